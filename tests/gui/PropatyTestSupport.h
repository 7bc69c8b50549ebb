#pragma once
// Helpers of the property dialog tests: a modal dialog worked on while its
// command waits for it, and holder files read back as the program reads them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>

#include "MainWindowTestSupport.h"
#include "model/HolderFileIO.h"
#include "model/MemoHolder.h"

namespace vrk::windowtest {

// Runs the command; as soon as its modal Dialog shows, act works on it (and
// must close it). The command's result.
template <class Dialog>
int withModal(const std::function<int()>& command, const std::function<void(Dialog&)>& act) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      seen = true;
      act(*dialog);
    }
  });
  const int result = command();
  EXPECT_TRUE(seen) << "the dialog did not show";
  return result;
}

// The fields of the holder file at path, as a fresh holder reads them.
inline StringList savedHolderFields(const std::string& path) {
  MemoHolder read;
  StringList errors;
  EXPECT_EQ(readHolderFile_(read, path, errors), 0) << path;
  return read.aFields;
}

inline std::string fieldOf(const StringList& fields, std::string_view key) {
  MemoBasic record;
  record.aFields = fields;
  return record.getField_(key);
}

// The questions the prompter was asked, as one text.
inline std::string askedTexts(const ScriptedPrompter& prompter) {
  std::string text;
  for (const Prompt& question : prompter.asked) text += question.text + "\n";
  return text;
}

}  // namespace vrk::windowtest

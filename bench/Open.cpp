// open: what start-up adds to loading. The window's side is everything the
// program does to show a memo file (the memo file, its current holder, the
// view); the peer's side is the holder reader alone on the same holder file
// plus a bare QListWidget given the names in one batch.
#include "Open.h"

#include <malloc.h>
#include <QApplication>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Bench.h"
#include "Views.h"
#include "commands/TFormMainRegular14.h"
#include "model/HolderFileIO.h"
#include "model/MemoHolder.h"
#include "platform/qt/QtSjis.h"
#include "shell/MemoFileUI.h"
#include "shell/Services.h"

namespace vrk::bench {
namespace {

constexpr int kHolders = 3;

std::string holderName(int i) { return "H" + std::to_string(i + 1); }

// Three holder files of n nodes together beside a memo file naming them,
// none loaded, the first current; answers the memo file's path.
std::string writeMemoFile(const std::string& dir, int n) {
  std::string mxa =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<File name=\"bench\">\r\n"
      "  <Field CurrentHolder=\"" +
      holderName(0) + "\" />\r\n";
  for (int i = 0; i < kHolders; ++i) {
    MemoHolder holder;
    generateHolder_(holder, n / kHolders + (i == 0 ? n % kHolders : 0), i + 1);
    if (holder.saveFile_(dir + "/" + holderName(i) + ".mxh") < 0)
      throw std::runtime_error("cannot write the holders in " + dir);
    mxa += "  <Holder name=\"" + holderName(i) +
           "\">\r\n    <Field FlagLoaded=\"false\" />\r\n  </Holder>\r\n";
  }
  const std::string path = dir + "/bench.mxa";
  std::ofstream(path, std::ios::binary) << mxa << "</File>\r\n";
  return path;
}

}  // namespace

int runOpenBench(const std::vector<std::string>& args) {
  int n = 100000;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--nodes") n = std::max(kHolders, std::stoi(args[i + 1]));

  // As in views: freed memory stays with the process, for both sides alike.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  const std::unique_ptr<QApplication> app = offscreenApplication_();

  const QTemporaryDir temp;
  if (!temp.isValid()) throw std::runtime_error("no temporary folder");
  const std::string dir = temp.path().toStdString();
  const std::string mxa = writeMemoFile(dir, n);
  const std::string firstHolder = dir + "/" + holderName(0) + ".mxh";

  RealServices real;
  std::unique_ptr<TFormMainRegular14> form;
  int loadedByWindow = 0;
  const double openS = bestOf(
      [&] {
        form.reset();
        form = TFormMainRegular14::create(real.services());
        form->show();
        QCoreApplication::processEvents();
      },
      [&] {
        if (form->_open_(mxa) != 0) throw std::runtime_error("the window cannot open " + mxa);
        QCoreApplication::processEvents();
      });
  for (int i = 0; i < form->getFile()->countOfHolders(); ++i)
    loadedByWindow += form->getFile()->holderAt_(i)->flagLoaded ? 1 : 0;
  const int shown = form->getFile()->holderAt_(0)->countOfNodes();
  form.reset();

  std::unique_ptr<MemoHolder> holder;
  std::unique_ptr<QListWidget> list;
  const double bareS = bestOf(
      [&] {
        list.reset();
        holder.reset();
        list = std::make_unique<QListWidget>();
        list->show();
        QCoreApplication::processEvents();
      },
      [&] {
        holder = std::make_unique<MemoHolder>();
        StringList errors;
        if (readHolderFile_(*holder, firstHolder, errors) != 0)
          throw std::runtime_error("cannot load " + firstHolder);
        QStringList texts;
        texts.reserve(holder->countOfNodes());
        for (int i = 0; i < holder->countOfNodes(); ++i)
          texts << sjisToQString(holder->nodeAt_(i)->getName());
        list->addItems(texts);
        QCoreApplication::processEvents();
      });

  const nlohmann::ordered_json out = {
      {"nodes", n},
      {"holders", kHolders},
      {"holders_loaded_by_window", loadedByWindow},
      {"nodes_shown", shown},
      {"open_s", openS},
      {"load_and_bare_fill_s", bareS},
      {"ratios", {{"open_vs_load_and_bare_fill", openS / bareS}}},
  };
  std::printf("%s\n", out.dump(2).c_str());
  return 0;
}

}  // namespace vrk::bench

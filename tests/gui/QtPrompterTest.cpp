// The file dialogs' filters: the stored "text|pattern" form as Qt's; message
// boxes with buttons of the caller's naming.
#include "platform/qt/QtPrompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace vrk {
namespace {

TEST(QtPrompter, PipeFiltersBecomeQtFilters) {
  const std::pair<const char*, const char*> cases[] = {
      {"MXA files (*.mxa)|*.mxa|MAZ files (*.maz)|*.maz|ALL files (*.*)|*.*",
       "MXA files (*.mxa);;MAZ files (*.maz);;ALL files (*)"},
      {"MXH files (*.mxh)|*.mxh| MHZ (*.mhz) | *.mhz | ALL files (*.*)|*.*",
       "MXH files (*.mxh);;MHZ (*.mhz);;ALL files (*)"},
      // The pattern of "compress Holder" is missing: its own parentheses stand in.
      {"Holder(*.mxh)|*.mxh|compress Holder(*.mhz)|ALL files (*.*)|*.*",
       "Holder (*.mxh);;compress Holder (*.mhz);;ALL files (*)"},
      {"JPEG(*.jpg)|*.jpg;*.jpe;*.jpeg|Text", "JPEG (*.jpg *.jpe *.jpeg);;Text (*)"},
      {"*.csv|Text(*.txt)|*.txt", "*.csv (*.csv);;Text (*.txt)"},
      {"CSV (*.csv);;All (*)", "CSV (*.csv);;All (*)"},
  };
  for (const auto& [pipe, qt] : cases) EXPECT_EQ(qtFileFilter_(pipe).toStdString(), qt) << pipe;
}

// The box shows the names, Enter takes the default one, Escape cancels.
TEST(QtPrompter, NamedButtonsShowTheirNames) {
  QtPrompter prompter("vrk");
  QStringList shown;
  const auto press = [&](Qt::Key key) {
    QTimer::singleShot(0, [&shown, key] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shown.clear();
      for (QAbstractButton* button : box->buttons()) shown << button->text();
      if (key == Qt::Key_Escape) {
        box->escapeButton()->click();
      } else {
        box->defaultButton()->click();
      }
    });
  };
  const StringList names{"Overwrite", "Save As", "Reload"};
  press(Qt::Key_Return);
  EXPECT_EQ(prompter.askNamed(BoxKind::Warning, "changed", names, 1), 1);
  for (const char* name : {"Overwrite", "Save As", "Reload"})
    EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name;
  EXPECT_EQ(shown.size(), 4);  // and Cancel
  press(Qt::Key_Escape);
  EXPECT_EQ(prompter.askNamed(BoxKind::Warning, "changed", names, 1), std::nullopt);
}

}  // namespace
}  // namespace vrk

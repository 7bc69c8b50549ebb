// Test main for the windows: one QApplication on the offscreen platform.
#include <gtest/gtest.h>
#include <QApplication>

#include "support/TestStateHome.h"
#include "web/qt/HtmlView.h"

int main(int argc, char** argv) {
  vrk::keepStateBesideTestProgram();
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  vrk::prepareHtmlViewsBeforeApplication();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

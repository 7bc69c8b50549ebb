// Test main for the web views: the engine prepared as the programs prepare
// it, on the offscreen platform.
#include <gtest/gtest.h>
#include <QApplication>

#include "support/TestStateHome.h"
#include "web/qt/HtmlView.h"

int main(int argc, char** argv) {
  vrk::keepStateBesideTestProgram();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  vrk::prepareHtmlViewsBeforeApplication();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

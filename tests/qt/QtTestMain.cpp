// Runs the Qt host's tests inside one QApplication with a CQtHost set. Listing the tests (as
// test discovery does at build time, without a display) must not create the application.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/QtApplication.h"
#include "platform/qt/QtHost.h"

using namespace quorvane;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  ConfigureQtProcess();
  CQtHost host;
  SetHost(&host);
  int result = RUN_ALL_TESTS();
  SetHost(nullptr);
  return result;
}

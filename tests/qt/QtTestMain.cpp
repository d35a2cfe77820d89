// Runs the Qt host's tests inside one QApplication with a CQtHost set. Listing the tests (as
// test discovery does at build time, without a display) must not create the application.
// On the offscreen platform the screen is 1600 by 1200 pixels, room for every window, unless
// --screen=WIDTHxHEIGHT asks for another size (the tests of a small screen).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/QtApplication.h"
#include "platform/qt/QtHost.h"

using namespace quorvane;

namespace {

// Takes --screen=WxH out of the arguments; the default size when it is absent.
std::string TakeScreenSize(int& argc, char** argv) {
  std::string size = "1600x1200";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--screen=", 9) == 0)
      size = argv[i] + 9;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  return size;
}

// The offscreen platform's configuration of one screen of that size, in a file of its own.
std::filesystem::path WriteScreenConfiguration(const std::string& size) {
  const std::size_t x = size.find('x');
  const int width = std::atoi(size.substr(0, x).c_str());
  const int height = x == std::string::npos ? 0 : std::atoi(size.substr(x + 1).c_str());
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("quorvane-qt-tests-screen-" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << "{\"screens\": [{\"name\": \"Offscreen\", \"x\": 0, \"y\": 0, \"width\": "
                      << width << ", \"height\": " << height
                      << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  const std::string screen = TakeScreenSize(argc, argv);
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::filesystem::path configuration;
  std::string platformArgument;
  std::vector<char*> arguments(argv, argv + argc);
  if (platform && std::string(platform) == "offscreen") {
    configuration = WriteScreenConfiguration(screen);
    platformArgument = "offscreen:configfile=" + configuration.string();
    arguments.push_back(const_cast<char*>("-platform"));
    arguments.push_back(platformArgument.data());
  }
  int qtArgc = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  int result = 0;
  {
    QApplication application(qtArgc, arguments.data());
    ConfigureQtProcess();
    CQtHost host;
    SetHost(&host);
    result = RUN_ALL_TESTS();
    SetHost(nullptr);
  }
  if (!configuration.empty()) std::filesystem::remove(configuration);
  return result;
}

// quorvane-icons FOLDER SIZE...: writes the program icon, drawn from its formula, into an
// icon theme's layout: FOLDER/<SIZE>x<SIZE>/apps/quorvane.png for every size given. Run at
// build time; the install copies FOLDER into the hicolor theme.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "packaging/IconPng.h"
#include "resources/ProgramIcon.h"

using namespace quorvane;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quorvane-icons FOLDER SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1) {
      std::fprintf(stderr, "quorvane-icons: %s is not a size\n", argv[i]);
      return 2;
    }
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "quorvane.png").string();
    if (!WriteIconPng(ProgramIconImage(size), path)) {
      std::fprintf(stderr, "quorvane-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

#pragma once
// A fresh folder under the system's temporary folder for one test, removed afterwards, with a
// helper that writes a file of given bytes into it.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace quorvane {

class CTempFolder {
 public:
  CTempFolder() {
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() /
             ("quorvane-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
  }
  ~CTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  std::string Path() const { return m_path.string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = m_path / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace quorvane

// A fresh directory for one test of the web package, removed with its
// contents when the object goes. Not thread-safe; owned by one test.
#ifndef TARNWAY_TESTS_WEB_SCRATCH_DIR_H_
#define TARNWAY_TESTS_WEB_SCRATCH_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnway::web {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "tarnway-web-XXXXXX")
            .string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = std::filesystem::canonical(tmpl).string();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string Join(std::string_view rel) const {
    return path_ + "/" + std::string(rel);
  }
  std::string Write(std::string_view rel, std::string_view content) const {
    std::filesystem::path p = Join(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  std::string MakeDir(std::string_view rel) const {
    std::filesystem::create_directories(Join(rel));
    return Join(rel);
  }

 private:
  std::string path_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_TESTS_WEB_SCRATCH_DIR_H_

// TempDir: a fresh directory under the system's temporary directory for one
// test, removed with everything in it when the object goes. Paths are
// absolute, with symbolic links resolved, so they compare equal to what the
// server reports. Header only (the end-to-end tests use it too); not
// thread-safe, owned by one test.
//
//   testing::TempDir dir("tarnway-zones");
//   dir.WriteFile("zones/a.wrj", "...");
#ifndef TARNWAY_TESTING_TEMP_DIR_H_
#define TARNWAY_TESTING_TEMP_DIR_H_

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnway::testing {

class TempDir {
 public:
  // Creates "<tmp>/<prefix>-XXXXXX"; throws std::system_error on failure.
  explicit TempDir(std::string_view prefix = "tarnway-test") {
    namespace fs = std::filesystem;
    std::string templ =
        (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX"))
            .string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = fs::canonical(buf.data()).string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }

  // The absolute path of `relative` inside the directory.
  std::string Join(std::string_view relative) const {
    return (std::filesystem::path(path_) / relative)
        .lexically_normal()
        .string();
  }

  // Writes `content` to the file `relative`, creating its directories;
  // returns the file's path. Throws std::system_error when it cannot.
  std::string WriteFile(std::string_view relative,
                        std::string_view content) const {
    std::filesystem::path path = Join(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      throw std::system_error(EIO, std::generic_category(), path.string());
    }
    return path.string();
  }

  // Creates the directory `relative` and its parents; returns its path.
  std::string MakeDir(std::string_view relative) const {
    std::string path = Join(relative);
    std::filesystem::create_directories(path);
    return path;
  }

  bool Exists(std::string_view relative) const {
    std::error_code ignored;
    return std::filesystem::exists(Join(relative), ignored);
  }

 private:
  std::string path_;
};

}  // namespace tarnway::testing

#endif  // TARNWAY_TESTING_TEMP_DIR_H_

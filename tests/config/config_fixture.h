// A fixture for configuration tests: a fresh temporary directory as the
// working directory, TARNWAY_DIR removed, default settings and the long log
// format, all put back afterwards. Header-only so every test file can use it.
#ifndef TARNWAY_CONFIG_CONFIG_FIXTURE_H_
#define TARNWAY_CONFIG_CONFIG_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "log/log.h"

namespace tarnway::config {

class ConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string templ =
        (fs::temp_directory_path() / "tarnway-config-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    dir_ = fs::canonical(buf.data()).string();
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    ::unsetenv("TARNWAY_DIR");
    ResetForTest();
    log::SetLongFormat(true);
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::current_path(old_cwd_, ignored);
    std::filesystem::remove_all(dir_, ignored);
    ::unsetenv("TARNWAY_DIR");
    ResetForTest();
    log::SetLongFormat(true);
  }

  // The absolute path of `relative` in the temporary directory.
  std::string Path(std::string_view relative) const {
    return (std::filesystem::path(dir_) / relative).lexically_normal().string();
  }

  // Writes a file (creating its directories) and returns its path.
  std::string WriteFile(std::string_view relative, std::string_view content) {
    std::filesystem::path path = Path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::string MakeDir(std::string_view relative) {
    std::filesystem::create_directories(Path(relative));
    return Path(relative);
  }

  bool Exists(std::string_view relative) const {
    return std::filesystem::exists(Path(relative));
  }

  // Replaces every "{D}" with the temporary directory.
  std::string Expand(std::string text) const {
    for (size_t at; (at = text.find("{D}")) != std::string::npos;) {
      text.replace(at, 3, dir_);
    }
    return text;
  }

  void SetEnv(const std::string& value) {
    ::setenv("TARNWAY_DIR", value.c_str(), 1);
  }

  std::string dir_;

 private:
  std::filesystem::path old_cwd_;
};

}  // namespace tarnway::config

#endif  // TARNWAY_CONFIG_CONFIG_FIXTURE_H_

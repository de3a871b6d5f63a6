// A fixture for configuration tests: a fresh temporary directory as the
// working directory, TARNWAY_DIR removed, default settings and the long log
// format, all put back afterwards. Header-only so every test file can use it.
#ifndef TARNWAY_CONFIG_CONFIG_FIXTURE_H_
#define TARNWAY_CONFIG_CONFIG_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "log/log.h"
#include "testing/data_dir.h"
#include "testing/temp_dir.h"

namespace tarnway::config {

class ConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<::tarnway::testing::TempDir>("tarnway-config");
    dir_ = temp_->Path();
    cwd_.emplace(dir_);
    ::unsetenv("TARNWAY_DIR");
    ResetForTest();
    log::SetLongFormat(true);
  }

  void TearDown() override {
    cwd_.reset();
    temp_.reset();
    ::unsetenv("TARNWAY_DIR");
    ResetForTest();
    log::SetLongFormat(true);
  }

  // The absolute path of `relative` in the temporary directory.
  std::string Path(std::string_view relative) const {
    return temp_->Join(relative);
  }

  // Writes a file (creating its directories) and returns its path.
  std::string WriteFile(std::string_view relative, std::string_view content) {
    return temp_->WriteFile(relative, content);
  }

  std::string MakeDir(std::string_view relative) {
    return temp_->MakeDir(relative);
  }

  bool Exists(std::string_view relative) const {
    return temp_->Exists(relative);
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
  std::unique_ptr<::tarnway::testing::TempDir> temp_;
  std::optional<::tarnway::testing::WorkingDir> cwd_;
};

}  // namespace tarnway::config

#endif  // TARNWAY_CONFIG_CONFIG_FIXTURE_H_

// The two pieces of set-up that tests touching files share.
// TempDataDir: a fresh temporary directory holding an empty "players"
// directory, made the data directory setting it is given (the server's
// config::Server.DataDir) for the life of the object.
// WorkingDir: a directory made the working directory for the life of the
// object (the debug commands and config.wrj's search use it).
// Header only; not thread-safe, owned by one test. The working directory is the
// process's: make and drop a WorkingDir while no other thread of the test runs.
//
//   testing::TempDataDir data(config::Server.DataDir, "tarnway-frontend");
//   testing::WorkingDir cwd(data.Path());
#ifndef TARNWAY_TESTING_DATA_DIR_H_
#define TARNWAY_TESTING_DATA_DIR_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "testing/temp_dir.h"

namespace tarnway::testing {

class TempDataDir {
 public:
  // `data_dir` must outlive the object; it gets its old value back.
  explicit TempDataDir(std::string& data_dir,
                       std::string_view prefix = "tarnway-players")
      : dir_(prefix), data_dir_(data_dir), old_data_dir_(data_dir) {
    dir_.MakeDir("players");
    data_dir_ = dir_.Path();
  }
  // A test may have taken the owner's rights to "players" away; without
  // them the directory could not be removed.
  ~TempDataDir() {
    std::error_code ignored;
    std::filesystem::permissions(Players(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    data_dir_ = old_data_dir_;
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  // Absolute, links resolved.
  const std::string& Path() const { return dir_.Path(); }
  std::filesystem::path Players() const { return dir_.Join("players"); }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string& data_dir_;
  std::string old_data_dir_;
};

class WorkingDir {
 public:
  // Throws std::filesystem::filesystem_error when `dir` cannot be entered.
  explicit WorkingDir(const std::filesystem::path& dir)
      : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // The old directory may be gone; the test has failed already then.
  ~WorkingDir() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace tarnway::testing

#endif  // TARNWAY_TESTING_DATA_DIR_H_

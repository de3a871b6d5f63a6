// The two start-up steps of Load that touch the file system, open to tests:
// finding and opening config.wrj, and probing whether the data directory
// keeps permission bits. Start-up thread only; OpenConfig reads TARNWAY_DIR
// and the working directory.
#ifndef TARNWAY_CONFIG_LOAD_H_
#define TARNWAY_CONFIG_LOAD_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnway::config {

// An open configuration file. Owns its descriptor; closes it when destroyed.
class ConfigFile {
 public:
  ConfigFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~ConfigFile();
  ConfigFile(ConfigFile&& other) noexcept;
  ConfigFile& operator=(ConfigFile&& other) noexcept;
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // The file's absolute, cleaned path.
  const std::string& Path() const { return path_; }

  // Everything from the current position to the end of the file, or up to
  // the first read error.
  std::string ReadAll();

  void Close();

 private:
  int fd_;
  std::string path_;
};

// What OpenConfig found: an open file, nothing and no error (no file wanted),
// or an error.
struct OpenResult {
  std::optional<ConfigFile> file;
  std::string error;  // empty unless looking for or opening the file failed
};

// Finds and opens the configuration file from TARNWAY_DIR:
// - unset or empty: config.wrj in the directory "data" under the working
//   directory;
// - NONE in any case: no file is wanted;
// - a path whose last element ends in exactly ".wrj": that file (a bare file
//   name is looked up in working-dir/data);
// - anything else names a directory (with or without a trailing "/"), which
//   holds config.wrj; so dir/TEST.WRJ is a directory.
// Logs "Found environment variable TARNWAY_DIR=..." when the variable is not
// empty and "Found configuration file: ..." once the file is open. A
// directory where the file should be is an error.
OpenResult OpenConfig();

// The result of the permission probe.
struct PermissionCheck {
  bool ok = false;    // permissions can be set in the directory
  std::string error;  // why not, or why the probe failed; empty when ok
};

// Probes `data_dir` with a file "check.tmp": creates it with mode 0666, sets
// 0660 and reads the mode back. ok only when 0660 stuck. The probe file is
// removed before returning (unless removing it was what failed).
PermissionCheck FilesystemCheck(std::string_view data_dir);

}  // namespace tarnway::config

#endif  // TARNWAY_CONFIG_LOAD_H_

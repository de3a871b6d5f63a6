// A fresh directory under the system's temporary directory for one test,
// removed with everything in it when the object goes. Paths are absolute,
// with symbolic links resolved, so they compare equal to what the server
// reports. Not thread-safe; owned by one test.
#ifndef TARNWAY_E2E_SUPPORT_TEMP_DIR_H_
#define TARNWAY_E2E_SUPPORT_TEMP_DIR_H_

#include <string>
#include <string_view>

namespace tarnway::e2e {

class TempDir {
 public:
  // Creates "<tmp>/<prefix>-XXXXXX"; throws std::system_error on failure.
  explicit TempDir(std::string_view prefix = "tarnway-e2e");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }

  // The absolute path of `relative` inside the directory.
  std::string Join(std::string_view relative) const;

  // Writes `content` to the file `relative`, creating its directories; returns
  // the file's path.
  std::string WriteFile(std::string_view relative,
                        std::string_view content) const;

  // Creates the directory `relative` and its parents; returns its path.
  std::string MakeDir(std::string_view relative) const;

  bool Exists(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TEMP_DIR_H_

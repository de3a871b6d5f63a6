// Finding and opening config.wrj from TARNWAY_DIR (see config/load.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/internal/path.h"
#include "config/load.h"
#include "log/log.h"
#include "text/strings.h"

namespace tarnway::config {
namespace {

using internal::absolutePath;
using internal::extension;
using internal::joinPath;
using internal::splitPath;
using internal::workingDir;

constexpr std::string_view kEnvVar = "TARNWAY_DIR";
constexpr std::string_view kDefaultFile = "config.wrj";
constexpr std::string_view kDefaultDir = "data";
constexpr std::string_view kExtension = ".wrj";

std::string errnoText(std::string_view op, const std::string& path, int err) {
  return std::string(op) + " " + path + ": " + std::strerror(err);
}

}  // namespace

ConfigFile::~ConfigFile() { Close(); }

// The source's descriptor becomes -1, so its destructor closes nothing and the file has one owner.
ConfigFile::ConfigFile(ConfigFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

ConfigFile& ConfigFile::operator=(ConfigFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

std::string ConfigFile::ReadAll() {
  std::string data;
  if (fd_ < 0) return data;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    // A signal may interrupt the read before any data arrives; that is no failure, so read again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // End of file, or an error: keep what was read.
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

// May be called again: once fd_ is -1 nothing is closed, so the destructor after an explicit Close
// cannot close a descriptor number since reused.
void ConfigFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

OpenResult OpenConfig() {
  OpenResult result;
  const char* env = std::getenv(kEnvVar.data());
  std::string value = env == nullptr ? "" : env;
  if (!value.empty()) {
    log::Printf("Found environment variable {}={}", kEnvVar, value);
  }

  auto [dir_view, file_view] = splitPath(value);
  std::string dir(dir_view);
  std::string file(file_view);

  // Only a bare NONE counts: /srv/none has a directory part and is treated as a path.
  if (dir.empty() && text::ToUpper(file) == "NONE") return result;

  // Only an exact ".wrj" names a file: "dir/TEST.WRJ" is a directory.
  if (!file.empty() && extension(file) != kExtension) {
    // "/srv/game" was split into "/srv/" and "game"; joining them back makes the whole value the
    // directory, and the cleared name selects config.wrj below.
    dir = joinPath(dir, file);
    file.clear();
  }

  // Still empty when the variable is unset or holds a bare file name: test.wrj becomes
  // data/test.wrj under the working directory.
  if (dir.empty()) {
    std::string cwd;
    if (!workingDir(cwd, result.error)) return result;
    dir = joinPath(cwd, kDefaultDir);
  }

  std::string path;
  if (!absolutePath(joinPath(dir, file.empty() ? kDefaultFile : file), path,
                    result.error)) {
    return result;
  }

  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = errnoText("open", path, errno);
    return result;
  }
  // A directory opens fine but can never be read as a configuration file;
  // say so now rather than load an empty one.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // The error number is taken before the close, which may overwrite errno.
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    result.error = errnoText("open", path, err);
    return result;
  }

  log::Printf("Found configuration file: {}", path);
  // The descriptor now belongs to the ConfigFile; the path is moved from, so it is logged first.
  result.file.emplace(fd, std::move(path));
  return result;
}

}  // namespace tarnway::config

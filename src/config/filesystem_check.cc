// The start-up permission probe (see config/load.h): some file systems
// cannot hold the 0660 mode the server gives the files it writes, and the
// server should know before it writes any.
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "config/internal/path.h"
#include "config/load.h"

namespace tarnway::config {
namespace {

constexpr std::string_view kProbe = "check.tmp";

std::string errnoText(std::string_view op, const std::string& path, int err) {
  return fmt::format("{} {}: {}", op, path, std::strerror(err));
}

}  // namespace

PermissionCheck FilesystemCheck(std::string_view data_dir) {
  PermissionCheck result;
  const std::string probe = internal::joinPath(data_dir, kProbe);

  if (::unlink(probe.c_str()) != 0 && errno != ENOENT) {
    result.error = errnoText("remove", probe, errno);
    return result;
  }

  // The mode asked for here is filtered by the umask; the explicit change
  // below is what must stick.
  int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    result.error = errnoText("open", probe, errno);
    return result;
  }
  struct stat st {};
  if (::fchmod(fd, 0660) != 0) {
    result.error = errnoText("chmod", probe, errno);
  } else if (::fstat(fd, &st) != 0) {
    result.error = errnoText("stat", probe, errno);
  }
  if (::close(fd) != 0 && result.error.empty()) {
    result.error = errnoText("close", probe, errno);
  }
  ::unlink(probe.c_str());
  if (!result.error.empty()) return result;

  if ((st.st_mode & 0777) == 0660) {
    result.ok = true;
  } else {
    result.error = fmt::format("Cannot set permissions to 0660: 0{:o}",
                               st.st_mode & 07777);
  }
  return result;
}

}  // namespace tarnway::config

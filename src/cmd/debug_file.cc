/*
 * Creates files for debug output, writes to them and closes them, logging each failure and also
 * returning its reason as text. NewDebugFile hands its descriptor to a DebugFile, whose destructor
 * closes it if Close was not called before.
 */
#include "cmd/debug_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "config/config.h"
#include "log/log.h"

namespace tarnway::cmd {

namespace {

// "<operation> <name>: <reason>" for the errno of a failed call.
std::string failure(std::string_view operation, const std::string& name) {
  // Reads errno, so it must run before another call can change it.
  return fmt::format("{} {}: {}", operation, name,
                     std::generic_category().message(errno));
}

}  // namespace

DebugFile::~DebugFile() { Close(); }

Error DebugFile::Write(std::string_view data) {
  // One write may take only part: 4 of 10 bytes leaves 6 for the next turn. A signal before any
  // byte is written just repeats the call.
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string reason = failure("write", name_);
      log::Printf("#DEBUG cannot write {}: {}", name_, reason);
      return reason;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return std::nullopt;
}

Error DebugFile::Close() {
  if (fd_ < 0) return std::nullopt;
  int fd = fd_;
  // Cleared before closing, so a later Close or the destructor cannot close a reused descriptor
  // number.
  fd_ = -1;
  // Linux releases the descriptor even when close reports an error, so it
  // is never retried.
  if (::close(fd) != 0) {
    std::string reason = failure("close", name_);
    log::Printf("#DEBUG cannot close {}: {}", name_, reason);
    return reason;
  }
  return std::nullopt;
}

std::unique_ptr<DebugFile> NewDebugFile(const std::string& name, Error* error) {
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::string reason = failure("open", name);
    log::Printf("#DEBUG cannot create {}: {}", name, reason);
    if (error) *error = reason;
    return nullptr;
  }
  // fchmod ignores the process's mask and also changes a file that already existed, whose bits
  // open leaves alone.
  if (config::Server.SetPermissions && ::fchmod(fd, 0660) != 0) {
    std::string reason = failure("chmod", name);
    ::close(fd);
    log::Printf("#DEBUG cannot chmod {}: {}", name, reason);
    if (error) *error = reason;
    return nullptr;
  }
  return std::make_unique<DebugFile>(name, fd);
}

}  // namespace tarnway::cmd

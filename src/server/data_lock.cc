#include "server/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "config/config.h"

namespace tarnway::server {
namespace {

std::atomic<int> held_fd{-1};
// The path locked, fixed before held_fd is set.
std::filesystem::path* const held_path = new std::filesystem::path;

}  // namespace

std::filesystem::path DataLockPath() {
  return std::filesystem::path(config::Server.DataDir) / "tarnway.lock";
}

bool AcquireDataLock(std::string* error) {
  const std::filesystem::path path = DataLockPath();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = errno == EWOULDBLOCK
                 ? "another server is using this data directory (" +
                       path.string() + " is locked)"
                 : "cannot lock " + path.string() + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 ||
      ::write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
    // The lock is what counts; the process ID is for people.
  }
  *held_path = path;
  held_fd.store(fd);
  return true;
}

int DataLockFd() { return held_fd.load(); }

bool AdoptDataLock(int fd, std::string* error) {
  const std::filesystem::path path = DataLockPath();
  struct stat held {};
  struct stat named {};
  if (fd < 0 || ::fstat(fd, &held) != 0) {
    *error = "no lock descriptor was handed over";
    return false;
  }
  if (::stat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    *error = "the descriptor handed over is not " + path.string();
    return false;
  }
  // Ours already: flock on the same open file description succeeds.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = "cannot lock " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  *held_path = path;
  held_fd.store(fd);
  return true;
}

void ReleaseDataLock() {
  int fd = held_fd.exchange(-1);
  if (fd < 0) return;
  // Removed while still locked, so no other process can lock the old file
  // in between and then lose it.
  ::unlink(held_path->c_str());
  ::close(fd);
}

bool DataLockHeld(const std::filesystem::path& lock_file) {
  int fd = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace tarnway::server

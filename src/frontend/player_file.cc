/*
 * Loads an account's player file with plain system calls and parses it as a record-jar. When the
 * open or the close fails, the status and the system's reason are set and the jar stays empty.
 */
#include "frontend/player_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <sstream>

#include "cmd/player_file.h"
#include "recordjar/decode/decode.h"

namespace tarnway::frontend {

PlayerFile ReadPlayerFile(std::string_view stem) {
  PlayerFile file;
  const std::string path = cmd::PlayerFilePath(stem, ".wrj").string();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.status = PlayerFile::Status::kOpenFailed;
    file.error = strerror(errno);
    return file;
  }
  std::string bytes;
  char chunk[8192];
  for (;;) {
    // A negative result with EINTR matches neither branch below, so a read interrupted by a signal
    // is tried again.
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      bytes.append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // the end, or an error: what was read is what there is
    }
  }
  if (::close(fd) != 0) {
    file.status = PlayerFile::Status::kCloseFailed;
    file.error = strerror(errno);
    return file;
  }
  std::istringstream in(std::move(bytes));
  file.jar = recordjar::Read(in, cmd::kPlayerFreeText);
  return file;
}

std::string CharacterName(const PlayerFile& file) {
  // A file that could not be opened has an empty jar, so this also keeps index 1 in range for it.
  if (file.jar.size() < 2) return {};
  auto it = file.jar[1].find("NAME");
  return it == file.jar[1].end() ? std::string()
                                 : recordjar::decode::String(it->second);
}

}  // namespace tarnway::frontend

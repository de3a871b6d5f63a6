// SAVE: writes the player's file. The records go to a temporary file that
// is flushed to disk and then renamed over the old file, so a reader (a
// login) sees the old file or the new one whole, and a failed save never
// damages what was there.
#include "cmd/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "attr/locate.h"
#include "attr/player.h"
#include "cmd/actor_locks.h"
#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "cmd/player_file.h"
#include "cmd/state.h"
#include "config/config.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "sync/mutex.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

constexpr std::string_view kOops =
    "Oops! There was an error saving. Please notify admin.";

std::string lastError() {
  return std::error_code(errno, std::generic_category()).message();
}

// A stem fit to name a file in the players directory: an account stem is
// 32 hexadecimal digits, but the value comes from a file, so nothing that
// could reach another directory is let through.
bool validStem(std::string_view stem) {
  return !stem.empty() && stem.front() != '.' &&
         stem.find_first_of(std::string_view("/\\\0", 3)) ==
             std::string_view::npos;
}

// Writes all of `bytes` to the file, flushes it to disk and closes it.
// False, with errno set, when any step fails; the descriptor is closed
// either way.
bool writeAndClose(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      int saved = errno;
      ::close(fd);
      errno = saved;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
  }
  return ::close(fd) == 0;
}

// Makes a finished rename last: flushes the directory entry. A failure
// here leaves the new file in place, so it is not reported.
void syncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Two saves of one player at once (SAVE typed while the autosave writes)
// would share the temporary file; the stripe of the stem keeps them apart.
sync::Mutex& stemMutex(std::string_view stem) {
  static std::array<sync::Mutex, 64> stripes;
  return stripes[std::hash<std::string_view>{}(stem) % stripes.size()];
}

// Writes the file for the stem; false after logging what failed. The old
// file is replaced only by a complete new one.
bool writePlayerFile(const std::string& stem, const std::string& bytes) {
  sync::MutexLock one_at_a_time(stemMutex(stem));
  const std::filesystem::path temp = PlayerFilePath(stem, ".tmp");
  const std::filesystem::path final_path = PlayerFilePath(stem, ".wrj");
  // Made with the mode player files get, so not even a moment with more.
  const mode_t mode = config::Server.SetPermissions ? 0660 : 0666;
  int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    log::Printf("Error saving player: {}, {}", temp.string(), lastError());
    return false;
  }
  // A half-written temporary file holds the password hash: never leave one.
  if (config::Server.SetPermissions && ::fchmod(fd, 0660) != 0) {
    std::string error = lastError();
    ::close(fd);
    ::unlink(temp.c_str());
    log::Printf("Error changing save file permissions: {}, {}", temp.string(),
                error);
    return false;
  }
  if (!writeAndClose(fd, bytes)) {
    std::string error = lastError();
    ::unlink(temp.c_str());
    log::Printf("Error saving player: {}, {}", temp.string(), error);
    return false;
  }
  if (::rename(temp.c_str(), final_path.c_str()) != 0) {
    std::string error = lastError();
    ::unlink(temp.c_str());
    log::Printf("Error renaming save file: {}, {}, {}", temp.string(),
                final_path.string(), error);
    return false;
  }
  syncDirectory(final_path.parent_path());
  return true;
}

}  // namespace

bool MarshalSave(has::Thing& actor, PreparedSave& out) {
  actor.SaveHooks();
  recordjar::Jar jar = PlayerJar(actor);

  auto account = jar.front().find("account");
  std::string stem = account == jar.front().end()
                         ? std::string()
                         : recordjar::decode::String(account->second);
  if (!validStem(stem)) {
    log::Printf("Error saving player: {}, invalid account", text::Quote(stem));
    return false;
  }
  std::ostringstream bytes;
  recordjar::Write(jar, bytes, kPlayerFreeText);
  out.stem = std::move(stem);
  out.bytes = std::move(bytes).str();
  return true;
}

void SendSaveAnswer(message::Buffer& actor, bool saved) {
  if (saved) {
    actor.SendGood("You have been saved.");
  } else {
    actor.SendBad(kOops);
  }
}

namespace {

// Writes the actor's file and logs the outcome; false, with the reason
// logged, when it could not be written.
bool writeSave(has::Thing& actor) {
  PreparedSave prepared;
  return MarshalSave(actor, prepared) && WritePrepared(prepared);
}

}  // namespace

std::optional<PreparedSave> PrepareSave(const has::ThingPtr& player) {
  if (!player || !attr::FindPlayer(*player).Found()) return std::nullopt;
  std::optional<std::optional<PreparedSave>> made =
      UnderActorLocks(player, [](has::Thing& p) {
        PreparedSave prepared;
        return MarshalSave(p, prepared) ? std::optional(std::move(prepared))
                                        : std::nullopt;
      });
  if (!made) return std::nullopt;
  return std::move(*made);
}

namespace {
std::atomic<uint64_t> files_written{0};
}  // namespace

bool WritePrepared(const PreparedSave& save) {
  if (!validStem(save.stem)) return false;
  if (!writePlayerFile(save.stem, save.bytes)) return false;
  files_written.fetch_add(1, std::memory_order_relaxed);
  log::Printf("Player saved: {}.wrj", save.stem);
  return true;
}

uint64_t FilesWritten() {
  return files_written.load(std::memory_order_relaxed);
}

bool SaveQuietly(const has::ThingPtr& player) {
  std::optional<PreparedSave> prepared = PrepareSave(player);
  return prepared && WritePrepared(*prepared);
}

void Save(State& s) {
  if (!attr::FindPlayer(*s.actor).Found()) {
    s.msg.Actor->SendBad("You are beyond saving.");
    return;
  }
  if (!s.scripting && s.runner != nullptr) {
    // The file is made here, under the location's lock, and written on the
    // blocking pool once the lock is released; the player hears the outcome
    // only when the file is on disk, and types nothing more meanwhile.
    auto prepared = std::make_shared<PreparedSave>();
    if (!MarshalSave(*s.actor, *prepared)) {
      SendSaveAnswer(*s.msg.Actor, false);
      return;
    }
    s.ok = true;
    auto written = std::make_shared<bool>(false);
    s.DeferAnswer(
        [prepared, written] { *written = WritePrepared(*prepared); },
        [written](message::Buffer& actor) { SendSaveAnswer(actor, *written); });
    return;
  }
  const bool saved = writeSave(*s.actor);
  SendSaveAnswer(*s.msg.Actor, saved);
  s.ok = saved;
}

void SavePlayer(const has::ThingPtr& player) {
  if (!player) return;
  if (attr::FindLocate(*player).Where()) {
    Parse(player, "SAVE");
    return;
  }
  // Not in the world yet: nothing else can reach it, so no lock is needed,
  // and the command loop would drop a command of an actor in no location.
  State s(player, "SAVE");
  s.msg.Allocate(nullptr, {});
  s.dispatchHandler();
  s.messenger();
}

bool SaveNewPlayer(const has::ThingPtr& player) {
  if (!player || !attr::FindPlayer(*player).Found()) return false;
  if (!writeSave(*player)) return false;
  // Told as SAVE tells it; in no location, so no lock is needed.
  State s(player, "SAVE");
  s.msg.Allocate(nullptr, {});
  SendSaveAnswer(*s.msg.Actor, true);
  s.messenger();
  return true;
}

int RemoveLeftoverSaves() {
  const std::filesystem::path dir = PlayerFilePath("", "").parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return 0;  // no players directory yet: nothing was saved
  int removed = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    std::error_code type_ec;
    if (path.extension() != ".tmp" || !it->is_regular_file(type_ec) ||
        it->is_symlink(type_ec)) {
      continue;
    }
    std::error_code remove_ec;
    if (std::filesystem::remove(path, remove_ec)) {
      log::Printf("Removed leftover temporary player file: {}", path.string());
      ++removed;
    } else if (remove_ec) {
      log::Printf("Error removing leftover temporary player file: {}, {}",
                  path.string(), remove_ec.message());
    }
  }
  if (ec) {
    log::Printf("Error listing {}: {}", dir.string(), ec.message());
  }
  return removed;
}

}  // namespace tarnway::cmd

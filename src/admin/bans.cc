/*
 * Keeps bans in memory, answers lookups by name or address from them, and writes them back as a
 * record file. The first call that needs the entries reads the file through ParseBanFile; later
 * calls work on memory until the data directory changes. Save copies the entries under the list's
 * lock, turns the copy into text with BanFileText and hands it to WriteFileDurably. Add and Remove
 * do not save, so a change outlasts the process only when Save follows it.
 */
#include "admin/bans.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "admin/connections.h"
#include "config/config.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "recordjar/recordjar.h"
#include "text/strings.h"

namespace tarnway::admin {
namespace {

constexpr std::string_view kHeader =
    "// The bans of this server, one record each, kept by the #BAN and #UNBAN\n"
    "// commands. Ban is character or address, Target the character's name\n"
    "// or the address (a CIDR block for many), Until when it runs out (none:\n"
    "// until lifted). Edit only while the server is stopped.\n";

sys_seconds systemNow() {
  return std::chrono::floor<std::chrono::seconds>(
      std::chrono::system_clock::now());
}

// The field's words joined by single spaces, without control characters:
// what the file's folding keeps of a value, so a ban reads back as it was
// written.
std::string field(const recordjar::Record& r, const std::string& name) {
  auto it = r.find(name);
  if (it == r.end()) return {};
  std::string printable;
  for (char c : it->second) {
    // As a signed char, a byte of 0x80 or above would be negative and pass for a control
    // character; the cast keeps UTF-8 letters whole.
    const auto u = static_cast<unsigned char>(c);
    printable.push_back(u < 0x20 || u == 0x7f ? ' ' : c);
  }
  std::string out;
  for (std::string_view word : text::SplitSpace(printable)) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string errnoText() { return std::strerror(errno); }

}  // namespace

bool Ban::Is(Kind k, std::string_view what) const {
  if (kind != k) return false;
  if (kind == Kind::kCharacter)
    return text::ToUpper(target) == text::ToUpper(what);
  return target == what;
}

bool Ban::operator==(const Ban& o) const {
  return kind == o.kind && target == o.target && by == o.by &&
         reason == o.reason && since == o.since && until == o.until;
}

std::string_view KindName(Ban::Kind kind) {
  return kind == Ban::Kind::kCharacter ? "character" : "address";
}

std::string BanNotice(const Ban& ban) {
  std::string out = ban.kind == Ban::Kind::kCharacter
                        ? "This character is banned from this server"
                        : "Connections from your address are banned from "
                          "this server";
  if (ban.until) out += " until " + recordjar::encode::DateTime(*ban.until);
  if (!ban.reason.empty()) out += ": " + ban.reason;
  out += ".";
  return out;
}

std::string BanFileText(const std::vector<Ban>& bans) {
  recordjar::Jar jar;
  for (const Ban& b : bans) {
    recordjar::Record r{{"ban", std::string(KindName(b.kind))},
                        {"target", b.target},
                        {"by", b.by},
                        {"since", recordjar::encode::DateTime(b.since)}};
    if (!b.reason.empty()) r["reason"] = b.reason;
    if (b.until) r["until"] = recordjar::encode::DateTime(*b.until);
    jar.push_back(std::move(r));
  }
  std::ostringstream out;
  out << kHeader;
  recordjar::Write(jar, out, "");
  return std::move(out).str();
}

std::vector<Ban> ParseBanFile(std::string_view text) {
  std::istringstream in{std::string(text)};
  recordjar::Jar jar = recordjar::Read(in, "");
  std::vector<Ban> bans;
  for (size_t i = 0; i < jar.size(); ++i) {
    const recordjar::Record& r = jar[i];
    Ban b;
    const std::string kind = text::ToLower(field(r, "BAN"));
    b.target = field(r, "TARGET");
    if (kind == "character") {
      b.kind = Ban::Kind::kCharacter;
    } else if (kind == "address") {
      b.kind = Ban::Kind::kAddress;
      std::optional<Networks::Block> block = ParseBlock(b.target);
      if (!block) {
        log::Warn("Ban file: record {} has an address that does not read: {}",
                  i + 1, text::Quote(b.target));
        continue;
      }
      b.block = *block;
      // Is compares address targets as text, so the block's own spelling replaces whatever the
      // file had.
      b.target = block->Text();
    } else {
      log::Warn("Ban file: record {} is no character or address ban: {}", i + 1,
                text::Quote(kind));
      continue;
    }
    if (b.target.empty()) {
      log::Warn("Ban file: record {} has no target", i + 1);
      continue;
    }
    b.by = field(r, "BY");
    b.reason = field(r, "REASON");
    std::string since = field(r, "SINCE");
    b.since =
        since.empty() ? sys_seconds{} : recordjar::decode::DateTime(since);
    std::string until = field(r, "UNTIL");
    if (!until.empty()) b.until = recordjar::decode::DateTime(until);
    bans.push_back(std::move(b));
  }
  return bans;
}

std::filesystem::path BanFilePath() {
  return std::filesystem::path(config::Server.DataDir) / "bans.wrj";
}

BanList::BanList(std::filesystem::path file, Now now)
    : fixed_(std::move(file)), now_(now ? std::move(now) : Now(systemNow)) {}

std::filesystem::path BanList::path() const {
  return fixed_.empty() ? BanFilePath() : fixed_;
}

// Runs first in the methods that use entries_, with mu_ held. When the path has changed, the
// entries give way to those of the new file, and additions not yet saved go with the old ones.
void BanList::loadIfNeeded() {
  std::filesystem::path want = path();
  if (loaded_once_ && want == loaded_) return;
  // Set before the file is opened, so a missing file counts as an empty list and is not looked for
  // again at each call.
  loaded_once_ = true;
  loaded_ = want;
  entries_.clear();
  std::ifstream in(want, std::ios::binary);
  if (!in) return;  // no file: no bans
  std::ostringstream bytes;
  bytes << in.rdbuf();
  for (Ban& b : ParseBanFile(bytes.str())) entries_.push_back({std::move(b)});
  log::Printf("Bans loaded: {} from {}", entries_.size(), want.string());
}

// Entries that ran out stay in entries_ until Save drops them, so the flag is what stops a second
// log line at the next lookup.
void BanList::noteExpired(sys_seconds now) {
  for (Entry& e : entries_) {
    if (e.expiry_logged || !e.ban.Expired(now)) continue;
    e.expiry_logged = true;
    log::Printf("Ban ran out: {} {}", KindName(e.ban.kind), e.ban.target);
  }
}

std::optional<Ban> BanList::CharacterBan(std::string_view name) {
  sync::MutexLock lock(mu_);
  loadIfNeeded();
  const sys_seconds now = now_();
  noteExpired(now);
  for (const Entry& e : entries_) {
    if (!e.ban.Expired(now) && e.ban.Is(Ban::Kind::kCharacter, name))
      return e.ban;
  }
  return std::nullopt;
}

std::optional<Ban> BanList::AddressBan(std::string_view address) {
  sync::MutexLock lock(mu_);
  loadIfNeeded();
  const sys_seconds now = now_();
  noteExpired(now);
  for (const Entry& e : entries_) {
    if (e.ban.kind == Ban::Kind::kAddress && !e.ban.Expired(now) &&
        e.ban.block.Contains(address))
      return e.ban;
  }
  return std::nullopt;
}

std::vector<Ban> BanList::List() {
  sync::MutexLock lock(mu_);
  loadIfNeeded();
  const sys_seconds now = now_();
  noteExpired(now);
  std::vector<Ban> out;
  for (const Entry& e : entries_)
    if (!e.ban.Expired(now)) out.push_back(e.ban);
  return out;
}

bool BanList::Add(Ban ban) {
  sync::MutexLock lock(mu_);
  loadIfNeeded();
  for (Entry& e : entries_) {
    if (e.ban.Is(ban.kind, ban.target)) {
      // The new ban takes the old one's place in the order, and the fresh Entry clears
      // expiry_logged so that its own end is logged too.
      e = {std::move(ban)};
      return true;
    }
  }
  entries_.push_back({std::move(ban)});
  return false;
}

std::optional<Ban> BanList::Remove(Ban::Kind kind, std::string_view target) {
  sync::MutexLock lock(mu_);
  loadIfNeeded();
  const sys_seconds now = now_();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!it->ban.Is(kind, target)) continue;
    Ban gone = std::move(it->ban);
    entries_.erase(it);
    // A ban that had run out is erased all the same but reported as none, because it was no longer
    // in force.
    if (gone.Expired(now)) return std::nullopt;
    return gone;
  }
  return std::nullopt;
}

bool BanList::Save() {
  // Held until the write is over: without it a slower Save could put an older snapshot over a
  // newer one, and both would write the same temporary file.
  sync::MutexLock one_at_a_time(save_mu_);
  std::vector<Ban> bans;
  std::filesystem::path file;
  {
    sync::MutexLock lock(mu_);
    loadIfNeeded();
    const sys_seconds now = now_();
    std::erase_if(entries_,
                  [now](const Entry& e) { return e.ban.Expired(now); });
    for (const Entry& e : entries_) bans.push_back(e.ban);
    // Taken under the same lock as the entries, so the snapshot goes to the file it belongs to
    // even if the data directory changes during the write.
    file = loaded_;
  }
  std::string error;
  if (!WriteFileDurably(file, BanFileText(bans), &error)) {
    log::Printf("Error writing the ban file: {}, {}", file.string(), error);
    return false;
  }
  return true;
}

BanList& Bans() {
  static BanList* list = new BanList;
  return *list;
}

namespace {

sync::Mutex lookup_mu;
std::function<bool(std::string_view)>* const lookup GUARDED_BY(lookup_mu) =
    new std::function<bool(std::string_view)>;

}  // namespace

void SetCharacterLookup(std::function<bool(std::string_view name)> known) {
  sync::MutexLock lock(lookup_mu);
  *lookup = std::move(known);
}

bool CharacterKnown(std::string_view name) {
  if (!Connected().Named(name).empty()) return true;
  std::function<bool(std::string_view)> known;
  {
    sync::MutexLock lock(lookup_mu);
    // Copied so that the call below runs without lookup_mu: the function may take its own locks or
    // call SetCharacterLookup without deadlock.
    known = *lookup;
  }
  return known && known(name);
}

bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error, int mode_wanted) {
  std::filesystem::path temp = path;
  // Beside the target, because rename replaces a file in one step only within one file system.
  temp += ".tmp";
  const mode_t mode = mode_wanted >= 0 ? static_cast<mode_t>(mode_wanted)
                      : config::Server.SetPermissions ? 0660
                                                      : 0666;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    *error = errnoText();
    return false;
  }
  size_t done = 0;
  // write may take only part: if 4096 of 10000 bytes go out, the next call starts at offset 4096.
  // An interrupted call is repeated; another failure leaves done short, which the check after the
  // loop turns into an error.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The flush must come before the rename; otherwise a crash could leave the new name on disk with
  // its data missing.
  bool ok = done == bytes.size() && ::fsync(fd) == 0;
  if (!ok) *error = errnoText();
  if (::close(fd) != 0 && ok) {
    ok = false;
    *error = errnoText();
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    *error = errnoText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is on disk only once the directory is.
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace tarnway::admin

// Load: the start-up sequence that applies config.wrj (see config/config.h).
#include "config/load.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "config/config.h"
#include "config/internal/checked.h"
#include "config/internal/path.h"
#include "config/random.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "text/colorize.h"
#include "text/fold.h"
#include "text/strings.h"

namespace tarnway::config {
namespace {

namespace decode = recordjar::decode;

// The record-jar free-text field of the configuration file: the free text of
// the record is the greeting.
constexpr std::string_view kGreetingField = "SERVER.GREETING";

// The connections per window the quota allows; fixed, only logged here.
constexpr int kQuotaConnections = 4;

using internal::CheckedBoolean;
using internal::CheckedDuration;
using internal::CheckedHost;
using internal::CheckedInteger;
using internal::CheckedPort;
using std::chrono::hours;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// The longest line a connection takes in, line feed not counted: an account
// ID or password longer than this can never be typed.
constexpr int64_t kMaxLine = 511;
// The longest period any setting is held to: a year, far from where deadline
// arithmetic on nanoseconds could overflow.
constexpr nanoseconds kMaxPeriod = hours(24 * 365);

// Reads a setting's text into its value: the key and the fallback are there
// for the log line of a value that does not read or is out of range.
template <class T>
using Parser = std::function<T(std::string_view key, std::string_view text,
                               const T& fallback)>;

Parser<nanoseconds> Duration(nanoseconds lo, nanoseconds hi) {
  return [lo, hi](std::string_view key, std::string_view text,
                  const nanoseconds& fallback) {
    return CheckedDuration(key, text, lo, hi, fallback);
  };
}

Parser<int64_t> Integer(int64_t lo, int64_t hi) {
  return [lo, hi](std::string_view key, std::string_view text,
                  const int64_t& fallback) {
    return CheckedInteger(key, text, lo, hi, fallback);
  };
}

Parser<bool> Boolean() { return CheckedBoolean; }

Parser<std::string> Port() { return CheckedPort; }

Parser<std::string> Host() { return CheckedHost; }

// Any text, white space around it dropped; nothing to reject.
Parser<std::string> Text() {
  return [](std::string_view, std::string_view text, const std::string&) {
    return std::string(text::TrimSpace(text));
  };
}

// The record's free text, unfolded and colourised once here.
Parser<std::string> Greeting() {
  return [](std::string_view, std::string_view text, const std::string&) {
    return text::Colorize(text::Unfold(decode::Bytes(text)));
  };
}

// One key of the file: the setting it writes, read by its parser, with the
// setting's default in a fresh settings group as the fallback.
struct Key {
  template <class Group, class T>
  Key(std::string_view key_name, Group& group, T Group::*field, Parser<T> parse)
      : name(key_name),
        set([value = &(group.*field), fallback = Group{}.*field,
             parse = std::move(parse)](std::string_view key,
                                       std::string_view text) {
          *value = parse(key, text, fallback);
        }) {}

  std::string_view name;  // upper case, as the reader gives field names
  std::function<void(std::string_view key, std::string_view text)> set;
};

// Every key the file may hold, with the range its setting is held to; a
// value that does not read or is out of range is logged and the built-in
// default used. DataDir and SetPermissions have none: start-up sets them.
// Built on first use, on the start-up thread.
std::span<const Key> keys() {
  using S = ServerSettings;
  static const Key kKeys[] = {
      {"SERVER.HOST", Server, &S::Host, Host()},
      {"SERVER.PORT", Server, &S::Port, Port()},
      {"SERVER.TLSPORT", Server, &S::TLSPort, Port()},
      {kGreetingField, Server, &S::Greeting, Greeting()},
      {"SERVER.IDLETIMEOUT", Server, &S::IdleTimeout,
       Duration(seconds(1), kMaxPeriod)},
      {"SERVER.MAXPLAYERS", Server, &S::MaxPlayers, Integer(1, 1'000'000)},
      {"SERVER.LOGCLIENT", Server, &S::LogClient, Boolean()},
      {"SERVER.AUTOSAVE", Server, &S::AutoSave,
       Duration(seconds(0), kMaxPeriod)},
      {"SERVER.IOTHREADS", Server, &S::IOThreads, Integer(0, 1024)},
      {"SERVER.NODELAY", Server, &S::NoDelay, Boolean()},
      {"QUOTA.WINDOW", Quota, &QuotaSettings::Window,
       Duration(seconds(0), kMaxPeriod)},
      {"QUOTA.TIMEOUT", Quota, &QuotaSettings::Timeout,
       Duration(seconds(0), kMaxPeriod)},
      {"QUOTA.STATS", Quota, &QuotaSettings::Stats,
       Duration(seconds(0), kMaxPeriod)},
      {"STATS.RATE", Stats, &StatsSettings::Rate,
       Duration(seconds(0), kMaxPeriod)},
      {"STATS.GC", Stats, &StatsSettings::GC, Boolean()},
      {"INVENTORY.CROWDSIZE", Inventory, &InventorySettings::CrowdSize,
       Integer(0, 1'000'000)},
      {"LOGIN.ACCOUNTLENGTH", Login, &LoginSettings::AccountLength,
       Integer(1, kMaxLine)},
      {"LOGIN.PASSWORDLENGTH", Login, &LoginSettings::PasswordLength,
       Integer(1, kMaxLine)},
      // Fewer than 16 random bytes would let equal passwords be told apart
      // too rarely; the top is what the salt maker allows.
      {"LOGIN.SALTLENGTH", Login, &LoginSettings::SaltLength,
       Integer(16, 4096)},
      {"LOGIN.HASHMEMORY", Login, &LoginSettings::HashMemory,
       Integer(kMinHashMemory, kMaxHashMemory)},
      {"LOGIN.HASHPASSES", Login, &LoginSettings::HashPasses,
       Integer(kMinHashPasses, kMaxHashPasses)},
      {"DEBUG.LONGLOG", Debug, &DebugSettings::LongLog, Boolean()},
      {"DEBUG.PANIC", Debug, &DebugSettings::Panic, Boolean()},
      {"DEBUG.ALLOWDUMP", Debug, &DebugSettings::AllowDump, Boolean()},
      {"DEBUG.ALLOWDEBUG", Debug, &DebugSettings::AllowDebug, Boolean()},
      {"DEBUG.EVENTS", Debug, &DebugSettings::Events, Boolean()},
      {"DEBUG.THINGS", Debug, &DebugSettings::Things, Boolean()},
      {"ADMIN.CHARACTERS", Admin, &AdminSettings::Characters, Text()},
      {"WEB.HOST", Web, &WebSettings::Host, Text()},
      {"WEB.PORT", Web, &WebSettings::Port, Port()},
      {"WEB.TLSPORT", Web, &WebSettings::TLSPort, Port()},
      {"WEB.ROOT", Web, &WebSettings::Root, Text()},
      // Read as networks where the page is set up (web/metrics_page.h).
      {"WEB.METRICS", Web, &WebSettings::Metrics, Text()},
      {"WEB.REQUESTRATE", Web, &WebSettings::RequestRate,
       Integer(1, 1'000'000)},
      {"TLS.CERT", TLS, &TLSSettings::Cert, Text()},
      {"TLS.KEY", TLS, &TLSSettings::Key, Text()},
      {"MSSP.NAME", Mssp, &MsspSettings::Name, Text()},
      {"MSSP.CONTACT", Mssp, &MsspSettings::Contact, Text()},
      {"MSSP.WEBSITE", Mssp, &MsspSettings::Website, Text()},
      {"MSSP.LOCATION", Mssp, &MsspSettings::Location, Text()},
      {"MSSP.LANGUAGE", Mssp, &MsspSettings::Language, Text()},
      {"MSSP.GENRE", Mssp, &MsspSettings::Genre, Text()},
      {"MSSP.STATUS", Mssp, &MsspSettings::Status, Text()},
      // Long enough for a browser to reconnect to the new process, short
      // enough that a token copied from a closed session is soon useless.
      {"REBOOT.RESUMETIME", Reboot, &RebootSettings::ResumeTime,
       Duration(seconds(1), hours(1))},
  };
  return kKeys;
}

const Key* findKey(std::string_view name) {
  for (const Key& key : keys()) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// Applies the first record; the file's later records are ignored. A file
// with no record at all (empty, or only comments) simply sets nothing.
void applyFile(ConfigFile& file) {
  // Reads everything into memory first, so the descriptor can be closed before any parsing. After
  // a read error ReadAll hands back what it had got so far, and that part is parsed.
  std::istringstream in(file.ReadAll());
  file.Close();
  // The same constant names the greeting's row in kKeys, so the free text arrives under a name
  // that findKey knows.
  recordjar::Jar jar = recordjar::Read(in, kGreetingField);
  if (jar.empty()) return;
  // Each field is applied on its own: an unknown name or a bad value costs only that one setting,
  // and the loop goes on with the next.
  for (const auto& [name, value] : jar.front()) {
    if (const Key* key = findKey(name)) {
      key->set(name, value);
    } else {
      log::Warn("Unknown setting {}: {}", name, value);
    }
  }
}

// Puts the quota settings into words for the log, so it must run after applyFile; before that it
// would describe the defaults.
void logQuota() {
  if (Quota.Window.count() == 0) {
    log::Printf("IP connection quotas are disabled.");
    return;
  }
  // With a window of 10 seconds and a timeout of 0, the other branch prints 10 seconds twice: as
  // the counting window and as the quiet time that resets it.
  if (Quota.Timeout.count() != 0) {
    log::Printf("Per IP connection quota is {} in {}, reset after {}.",
                kQuotaConnections, text::DurationString(Quota.Window),
                text::DurationString(Quota.Timeout));
  } else {
    log::Printf(
        "Per IP connection quota is {} in {}, reset after no connections for "
        "{}.",
        kQuotaConnections, text::DurationString(Quota.Window),
        text::DurationString(Quota.Window));
  }
  if (Quota.Stats.count() != 0) {
    log::Printf("Minimum quota statistics logging period is {}.",
                text::DurationString(Quota.Stats));
  } else {
    log::Printf("Quota statistics logging disabled.");
  }
}

}  // namespace

void Load() {
  log::SetLongFormat(true);
  log::Printf("Server started, logging using UTC timezone.");

  auto now = std::chrono::system_clock::now().time_since_epoch();
  SeedRandom(static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  OpenResult found = OpenConfig();
  if (!found.error.empty()) {
    log::Warn("Configuration file error: {}", found.error);
    return;
  }
  if (!found.file) {
    log::Printf("No configuration file used. Using defaults.");
    return;
  }

  ConfigFile& file = *found.file;
  Server.DataDir = internal::dirPath(file.Path());
  log::Printf("Loading: {}", file.Path());
  applyFile(file);
  log::Printf("Data Path: {}", Server.DataDir);

  PermissionCheck check = FilesystemCheck(Server.DataDir);
  Server.SetPermissions = check.ok;
  log::Printf("Set permissions on player account files: {}",
              text::BoolString(Server.SetPermissions));
  if (!check.error.empty()) {
    log::Warn("Error checking permissions, {}", check.error);
  }

  logQuota();
  if (!Admin.Characters.empty()) {
    log::Printf("Admin characters: {}", Admin.Characters);
  }
  if (!Admin.Characters.empty()) {
    log::Printf("Admin characters: {}", Admin.Characters);
  }

  if (!Debug.LongLog) {
    log::SetLongFormat(false);
    log::Printf("Switching to short log format.");
  }
}

}  // namespace tarnway::config

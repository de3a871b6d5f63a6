// Load: the start-up sequence that applies config.wrj (see config/config.h).
#include "config/load.h"

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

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

struct Key {
  std::string_view name;  // upper case, as the reader gives field names
  // A plain function pointer is enough because no setter captures anything: each writes straight
  // to a global settings group. The name is passed along for the checked readers; the plain text
  // setters ignore it.
  void (*set)(std::string_view name, std::string_view value);
};

using internal::CheckedBoolean;
using internal::CheckedDuration;
using internal::CheckedInteger;
using std::chrono::hours;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// The longest line a connection takes in, line feed not counted: an account
// ID or password longer than this can never be typed.
constexpr int64_t kMaxLine = 511;
// The longest period any setting is held to: a year, far from where deadline
// arithmetic on nanoseconds could overflow.
constexpr nanoseconds kMaxPeriod = hours(24 * 365);

// Every key the file may hold, with the range its setting is held to; a
// value that does not read or is out of range is logged and the built-in
// default (of a fresh settings group) used. DataDir and SetPermissions have
// none: start-up sets them.
const Key kKeys[] = {
    {"SERVER.HOST",
     [](std::string_view k, std::string_view v) {
       // The fallback comes from a freshly built ServerSettings, not from the current Server.Host,
       // so a bad value gives the built-in default whatever the field held before.
       Server.Host = internal::CheckedHost(k, v, ServerSettings{}.Host);
     }},
    {"SERVER.PORT",
     [](std::string_view k, std::string_view v) {
       Server.Port = internal::CheckedPort(k, v, ServerSettings{}.Port);
     }},
    {"SERVER.TLSPORT",
     [](std::string_view k, std::string_view v) {
       Server.TLSPort = internal::CheckedPort(k, v, ServerSettings{}.TLSPort);
     }},
    {kGreetingField,
     [](std::string_view, std::string_view v) {
       // Works from the inside out: the raw value becomes bytes, the bytes are unfolded, and only
       // the unfolded text is colorized. There is no range to check, so no default is involved.
       Server.Greeting = text::Colorize(text::Unfold(decode::Bytes(v)));
     }},
    {"SERVER.IDLETIMEOUT",
     [](std::string_view k, std::string_view v) {
       // Zero is refused here, unlike for the other periods in this table: 0 falls below the
       // one-second minimum and gives the default. The upper bound is 24 * 365 = 8760 hours.
       Server.IdleTimeout = CheckedDuration(k, v, seconds(1), kMaxPeriod,
                                            ServerSettings{}.IdleTimeout);
     }},
    {"SERVER.MAXPLAYERS",
     [](std::string_view k, std::string_view v) {
       Server.MaxPlayers =
           CheckedInteger(k, v, 1, 1'000'000, ServerSettings{}.MaxPlayers);
     }},
    {"SERVER.LOGCLIENT",
     [](std::string_view k, std::string_view v) {
       Server.LogClient = CheckedBoolean(k, v, ServerSettings{}.LogClient);
     }},
    {"SERVER.AUTOSAVE",
     [](std::string_view k, std::string_view v) {
       Server.AutoSave = CheckedDuration(k, v, seconds(0), kMaxPeriod,
                                         ServerSettings{}.AutoSave);
     }},
    {"SERVER.IOTHREADS",
     [](std::string_view k, std::string_view v) {
       Server.IOThreads =
           CheckedInteger(k, v, 0, 1024, ServerSettings{}.IOThreads);
     }},
    {"SERVER.NODELAY",
     [](std::string_view k, std::string_view v) {
       Server.NoDelay = CheckedBoolean(k, v, ServerSettings{}.NoDelay);
     }},
    {"QUOTA.WINDOW",
     [](std::string_view k, std::string_view v) {
       // Zero is a meaningful value: logQuota reports a zero window as quotas being disabled.
       Quota.Window = CheckedDuration(k, v, seconds(0), kMaxPeriod,
                                      QuotaSettings{}.Window);
     }},
    {"QUOTA.TIMEOUT",
     [](std::string_view k, std::string_view v) {
       // Zero means no separate reset time; logQuota then names the window as the quiet period.
       Quota.Timeout = CheckedDuration(k, v, seconds(0), kMaxPeriod,
                                       QuotaSettings{}.Timeout);
     }},
    {"QUOTA.STATS",
     [](std::string_view k, std::string_view v) {
       Quota.Stats =
           CheckedDuration(k, v, seconds(0), kMaxPeriod, QuotaSettings{}.Stats);
     }},
    {"STATS.RATE",
     [](std::string_view k, std::string_view v) {
       Stats.Rate =
           CheckedDuration(k, v, seconds(0), kMaxPeriod, StatsSettings{}.Rate);
     }},
    {"STATS.GC",
     [](std::string_view k, std::string_view v) {
       Stats.GC = CheckedBoolean(k, v, StatsSettings{}.GC);
     }},
    {"INVENTORY.CROWDSIZE",
     [](std::string_view k, std::string_view v) {
       Inventory.CrowdSize =
           CheckedInteger(k, v, 0, 1'000'000, InventorySettings{}.CrowdSize);
     }},
    {"LOGIN.ACCOUNTLENGTH",
     [](std::string_view k, std::string_view v) {
       // With kMaxLine at 511, a value of 512 is out of range and gives the default, so no length
       // is accepted that a typed line could not hold.
       Login.AccountLength =
           CheckedInteger(k, v, 1, kMaxLine, LoginSettings{}.AccountLength);
     }},
    {"LOGIN.PASSWORDLENGTH",
     [](std::string_view k, std::string_view v) {
       Login.PasswordLength =
           CheckedInteger(k, v, 1, kMaxLine, LoginSettings{}.PasswordLength);
     }},
    {"LOGIN.SALTLENGTH",
     [](std::string_view k, std::string_view v) {
       // Fewer than 16 random bytes would let equal passwords be told apart
       // too rarely; the top is what the salt maker allows.
       Login.SaltLength =
           CheckedInteger(k, v, 16, 4096, LoginSettings{}.SaltLength);
     }},
    {"DEBUG.LONGLOG",
     [](std::string_view k, std::string_view v) {
       Debug.LongLog = CheckedBoolean(k, v, DebugSettings{}.LongLog);
     }},
    {"DEBUG.PANIC",
     [](std::string_view k, std::string_view v) {
       Debug.Panic = CheckedBoolean(k, v, DebugSettings{}.Panic);
     }},
    {"DEBUG.ALLOWDUMP",
     [](std::string_view k, std::string_view v) {
       Debug.AllowDump = CheckedBoolean(k, v, DebugSettings{}.AllowDump);
     }},
    {"DEBUG.ALLOWDEBUG",
     [](std::string_view k, std::string_view v) {
       Debug.AllowDebug = CheckedBoolean(k, v, DebugSettings{}.AllowDebug);
     }},
    {"DEBUG.EVENTS",
     [](std::string_view k, std::string_view v) {
       Debug.Events = CheckedBoolean(k, v, DebugSettings{}.Events);
     }},
    {"DEBUG.THINGS",
     [](std::string_view k, std::string_view v) {
       Debug.Things = CheckedBoolean(k, v, DebugSettings{}.Things);
     }},
    {"WEB.HOST",
     [](std::string_view, std::string_view v) {
       // Unlike SERVER.HOST this text is only trimmed: no default is put back, so a blank value
       // replaces the setting with an empty string. The copy is needed because `v` is only a view.
       Web.Host = std::string(text::TrimSpace(v));
     }},
    {"WEB.PORT",
     [](std::string_view k, std::string_view v) {
       Web.Port = internal::CheckedPort(k, v, WebSettings{}.Port);
     }},
    {"WEB.TLSPORT",
     [](std::string_view k, std::string_view v) {
       Web.TLSPort = internal::CheckedPort(k, v, WebSettings{}.TLSPort);
     }},
    {"WEB.ROOT",
     [](std::string_view, std::string_view v) {
       Web.Root = std::string(text::TrimSpace(v));
     }},
    // Read as networks where the page is set up (web/metrics_page.h).
    {"WEB.METRICS",
     [](std::string_view, std::string_view v) {
       Web.Metrics = std::string(text::TrimSpace(v));
     }},
    {"TLS.CERT",
     [](std::string_view, std::string_view v) {
       TLS.Cert = std::string(text::TrimSpace(v));
     }},
    {"TLS.KEY",
     [](std::string_view, std::string_view v) {
       TLS.Key = std::string(text::TrimSpace(v));
     }},
    {"MSSP.NAME",
     [](std::string_view, std::string_view v) {
       Mssp.Name = std::string(text::TrimSpace(v));
     }},
    {"MSSP.CONTACT",
     [](std::string_view, std::string_view v) {
       Mssp.Contact = std::string(text::TrimSpace(v));
     }},
    {"MSSP.WEBSITE",
     [](std::string_view, std::string_view v) {
       Mssp.Website = std::string(text::TrimSpace(v));
     }},
    {"MSSP.LOCATION",
     [](std::string_view, std::string_view v) {
       Mssp.Location = std::string(text::TrimSpace(v));
     }},
    {"MSSP.LANGUAGE",
     [](std::string_view,
        std::string_view
            v) { Mssp.Language = std::string(text::TrimSpace(v)); }},
    {"MSSP.GENRE",
     [](std::string_view,
        std::string_view v) { Mssp.Genre = std::string(text::TrimSpace(v)); }},
    {"MSSP.STATUS",
     [](std::string_view,
        std::string_view v) { Mssp.Status = std::string(text::TrimSpace(v)); }},
};

// A linear scan with an exact, case-sensitive match, so a name in the table must be upper case to
// be found. The returned pointer refers to the static table and stays valid after the call.
const Key* findKey(std::string_view name) {
  for (const Key& key : kKeys) {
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

// Fills the global settings groups in a fixed order: logging and the random seed first, then the
// file, then what depends on its contents or its directory. The early returns leave the settings
// groups untouched.
void Load() {
  log::SetLongFormat(true);
  log::Printf("Server started, logging using UTC timezone.");

  auto now = std::chrono::system_clock::now().time_since_epoch();
  // Seeding comes before the early returns, so the generator is seeded even when no file is used.
  // The nanosecond count makes starts close together unlikely to share a seed.
  SeedRandom(static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  OpenResult found = OpenConfig();
  // The error must be tested before the file: on an error the file is empty too, and would
  // otherwise be logged as no file being used.
  if (!found.error.empty()) {
    log::Warn("Configuration file error: {}", found.error);
    return;
  }
  if (!found.file) {
    log::Printf("No configuration file used. Using defaults.");
    return;
  }

  ConfigFile& file = *found.file;
  // The data directory follows the file: /srv/game/test.wrj gives /srv/game. No key in kKeys
  // writes DataDir, so applying the file cannot change it.
  Server.DataDir = internal::dirPath(file.Path());
  log::Printf("Loading: {}", file.Path());
  applyFile(file);
  log::Printf("Data Path: {}", Server.DataDir);

  // The probe creates a file in the data directory, so DataDir must be set by now. Its failure is
  // not fatal: SetPermissions becomes false and start-up goes on.
  PermissionCheck check = FilesystemCheck(Server.DataDir);
  Server.SetPermissions = check.ok;
  log::Printf("Set permissions on player account files: {}",
              text::BoolString(Server.SetPermissions));
  if (!check.error.empty()) {
    log::Warn("Error checking permissions, {}", check.error);
  }

  logQuota();

  // Comes last so that the lines above use the long format whatever the file says. The early
  // returns leave the long format on.
  if (!Debug.LongLog) {
    log::SetLongFormat(false);
    log::Printf("Switching to short log format.");
  }
}

}  // namespace tarnway::config

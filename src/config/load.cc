// Load: the start-up sequence that applies config.wrj (see config/config.h).
#include "config/load.h"

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "config/config.h"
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
  void (*set)(std::string_view value);
};

// Every key the file may hold. DataDir and SetPermissions have none: start-up
// sets them.
constexpr Key kKeys[] = {
    {"SERVER.HOST",
     [](std::string_view v) { Server.Host = std::string(text::TrimSpace(v)); }},
    {"SERVER.PORT",
     [](std::string_view v) { Server.Port = std::string(text::TrimSpace(v)); }},
    {"SERVER.TLSPORT",
     [](std::string_view v) {
       Server.TLSPort = std::string(text::TrimSpace(v));
     }},
    {kGreetingField,
     [](std::string_view v) {
       Server.Greeting = text::Colorize(text::Unfold(decode::Bytes(v)));
     }},
    {"SERVER.IDLETIMEOUT",
     [](std::string_view v) { Server.IdleTimeout = decode::Duration(v); }},
    {"SERVER.MAXPLAYERS",
     [](std::string_view v) { Server.MaxPlayers = decode::Integer(v); }},
    {"SERVER.LOGCLIENT",
     [](std::string_view v) { Server.LogClient = decode::Boolean(v); }},
    {"QUOTA.WINDOW",
     [](std::string_view v) { Quota.Window = decode::Duration(v); }},
    {"QUOTA.TIMEOUT",
     [](std::string_view v) { Quota.Timeout = decode::Duration(v); }},
    {"QUOTA.STATS",
     [](std::string_view v) { Quota.Stats = decode::Duration(v); }},
    {"STATS.RATE",
     [](std::string_view v) { Stats.Rate = decode::Duration(v); }},
    {"STATS.GC", [](std::string_view v) { Stats.GC = decode::Boolean(v); }},
    {"INVENTORY.CROWDSIZE",
     [](std::string_view v) { Inventory.CrowdSize = decode::Integer(v); }},
    {"LOGIN.ACCOUNTLENGTH",
     [](std::string_view v) { Login.AccountLength = decode::Integer(v); }},
    {"LOGIN.PASSWORDLENGTH",
     [](std::string_view v) { Login.PasswordLength = decode::Integer(v); }},
    {"LOGIN.SALTLENGTH",
     [](std::string_view v) { Login.SaltLength = decode::Integer(v); }},
    {"DEBUG.LONGLOG",
     [](std::string_view v) { Debug.LongLog = decode::Boolean(v); }},
    {"DEBUG.PANIC",
     [](std::string_view v) { Debug.Panic = decode::Boolean(v); }},
    {"DEBUG.ALLOWDUMP",
     [](std::string_view v) { Debug.AllowDump = decode::Boolean(v); }},
    {"DEBUG.ALLOWDEBUG",
     [](std::string_view v) { Debug.AllowDebug = decode::Boolean(v); }},
    {"DEBUG.EVENTS",
     [](std::string_view v) { Debug.Events = decode::Boolean(v); }},
    {"DEBUG.THINGS",
     [](std::string_view v) { Debug.Things = decode::Boolean(v); }},
    {"WEB.HOST",
     [](std::string_view v) { Web.Host = std::string(text::TrimSpace(v)); }},
    {"WEB.PORT",
     [](std::string_view v) { Web.Port = std::string(text::TrimSpace(v)); }},
    {"WEB.TLSPORT",
     [](std::string_view v) { Web.TLSPort = std::string(text::TrimSpace(v)); }},
    {"WEB.ROOT",
     [](std::string_view v) { Web.Root = std::string(text::TrimSpace(v)); }},
    {"TLS.CERT",
     [](std::string_view v) { TLS.Cert = std::string(text::TrimSpace(v)); }},
    {"TLS.KEY",
     [](std::string_view v) { TLS.Key = std::string(text::TrimSpace(v)); }},
};

const Key* findKey(std::string_view name) {
  for (const Key& key : kKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// Applies the first record; the file's later records are ignored. A file
// with no record at all (empty, or only comments) simply sets nothing.
void applyFile(ConfigFile& file) {
  std::istringstream in(file.ReadAll());
  file.Close();
  recordjar::Jar jar = recordjar::Read(in, kGreetingField);
  if (jar.empty()) return;
  for (const auto& [name, value] : jar.front()) {
    if (const Key* key = findKey(name)) {
      key->set(value);
    } else {
      log::Printf("Unknown setting {}: {}", name, value);
    }
  }
}

void logQuota() {
  if (Quota.Window.count() == 0) {
    log::Printf("IP connection quotas are disabled.");
    return;
  }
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

  OpenResult found = openConfig();
  if (!found.error.empty()) {
    log::Printf("Configuration file error: {}", found.error);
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

  PermissionCheck check = filesystemCheck(Server.DataDir);
  Server.SetPermissions = check.ok;
  log::Printf("Set permissions on player account files: {}",
              text::BoolString(Server.SetPermissions));
  if (!check.error.empty()) {
    log::Printf("Error checking permissions, {}", check.error);
  }

  logQuota();

  if (!Debug.LongLog) {
    log::SetLongFormat(false);
    log::Printf("Switching to short log format.");
  }
}

}  // namespace tarnway::config

// The server's settings: plain global groups with built-in defaults,
// which Load may override from the first record of config.wrj at start-up. They
// are written only by Load, on the start-up thread before any other thread
// runs, and read without locking afterwards; nothing is reloaded while running.
#ifndef TARNWAY_CONFIG_CONFIG_H_
#define TARNWAY_CONFIG_CONFIG_H_

#include <chrono>
#include <cstdint>
#include <string>

namespace tarnway::config {

using std::chrono::nanoseconds;

struct ServerSettings {
  std::string Host = "127.0.0.1";  // listener address
  std::string Port = "4001";       // listener port
  std::string TLSPort = "0";       // TLS telnet listener port; 0 is off
  // Sent when a connection opens; already unfolded and colourised, so it
  // holds terminal escape sequences.
  std::string Greeting;
  nanoseconds IdleTimeout = std::chrono::minutes(10);  // input idle time-out
  int64_t MaxPlayers = 1024;  // player slots; message buffer pool size
  bool LogClient = false;     // log connections opening and closing
  // Every player in the game is saved once in each period, the saves spread
  // over it; 0 turns autosave off.
  nanoseconds AutoSave = std::chrono::minutes(5);
  int64_t IOThreads = 0;  // threads serving connections; 0: one per usable core
  // TCP no-delay on players' sockets. On: a player's answer is not held
  // back behind the acknowledgement of a message sent to them just before
  // (another player's doing), which otherwise costs a delayed ACK, ~40 ms.
  bool NoDelay = true;
  // Root of the zones and players directories: the directory of the
  // configuration file once one is loaded.
  std::string DataDir = ".";
  // Whether files the server writes get mode 0660; set by the start-up
  // permission probe, not by the file.
  bool SetPermissions = false;

  bool operator==(const ServerSettings&) const = default;
};

struct QuotaSettings {
  nanoseconds Window{0};   // per-address connection quota window; 0 is off
  nanoseconds Timeout{0};  // per-address quota reset time
  nanoseconds Stats{0};    // minimum period between quota statistics; 0 off

  bool operator==(const QuotaSettings&) const = default;
};

struct StatsSettings {
  nanoseconds Rate = std::chrono::seconds(10);  // 0 turns statistics off
  bool GC = false;  // force a memory collection before each sample

  bool operator==(const StatsSettings&) const = default;
};

struct InventorySettings {
  int64_t CrowdSize = 10;  // more players than this make a crowd

  bool operator==(const InventorySettings&) const = default;
};

// The range of the password hash's cost. The floor is the least that
// current guidance accepts for Argon2id (19 MiB, 2 passes); above the tops a
// login would take seconds and a few at once exhaust memory.
inline constexpr int64_t kMinHashMemory = 19;
inline constexpr int64_t kMaxHashMemory = 1024;
inline constexpr int64_t kMinHashPasses = 2;
inline constexpr int64_t kMaxHashPasses = 16;

struct LoginSettings {
  int64_t AccountLength = 10;   // minimum account ID length
  int64_t PasswordLength = 10;  // minimum password length
  int64_t SaltLength = 32;      // random salt bytes of the older hash form
  // What hashing one password costs (Argon2id): MiB of memory and passes
  // over it. At least kMinHashMemory and kMinHashPasses.
  int64_t HashMemory = 32;
  int64_t HashPasses = 2;

  bool operator==(const LoginSettings&) const = default;
};

struct DebugSettings {
  bool LongLog = false;     // keep the long log format after start-up
  bool Panic = false;       // let unexpected failures stop the process
  bool AllowDump = false;   // enable the dump commands
  bool AllowDebug = false;  // enable the debug command
  bool Events = false;      // log event scheduling
  bool Things = false;      // log creation and release of Things

  bool operator==(const DebugSettings&) const = default;
};

struct AdminSettings {
  // The characters with the admin role: names separated by spaces, matched
  // without regard to case. Empty: nobody is an admin.
  std::string Characters;

  bool operator==(const AdminSettings&) const = default;
};

struct WebSettings {
  std::string Host = "127.0.0.1";  // HTTP and WebSocket listener address
  std::string Port = "0";          // HTTP port; 0 is off
  std::string TLSPort = "0";       // HTTPS port; 0 is off
  std::string Root = "../web";     // the browser client, under DataDir
  // The client addresses /metrics answers: CIDR blocks separated by spaces.
  std::string Metrics = "127.0.0.0/8 ::1/128";
  // HTTP requests a second one address may make (twice as many in a
  // burst); more are answered 429. Apart from the game's connection quota.
  int64_t RequestRate = 20;

  bool operator==(const WebSettings&) const = default;
};

// The PEM files of both TLS listeners, under DataDir unless absolute.
struct TLSSettings {
  std::string Cert = "cert.pem";  // certificate chain, server's first
  std::string Key = "key.pem";    // its private key

  bool operator==(const TLSSettings&) const = default;
};

// What the server tells MUD directories (MSSP) besides the figures it knows
// itself (players, uptime, port, rooms, zones).
struct MsspSettings {
  std::string Name = "Tarnway";  // the game's name
  std::string Contact;           // an address players may write to
  std::string Website;
  std::string Location;  // where the server is, a country
  std::string Language = "English";
  std::string Genre = "Fantasy";
  std::string Status = "Alpha";  // Alpha, Closed Beta, Open Beta or Live

  bool operator==(const MsspSettings&) const = default;
};

// What a reboot (SIGHUP, #REBOOT) keeps for the players it cannot carry
// across: a browser player's one-time token to come back without the
// password is good for ResumeTime.
struct RebootSettings {
  std::chrono::nanoseconds ResumeTime = std::chrono::minutes(2);

  bool operator==(const RebootSettings&) const = default;
};

extern ServerSettings Server;
extern QuotaSettings Quota;
extern StatsSettings Stats;
extern InventorySettings Inventory;
extern LoginSettings Login;
extern DebugSettings Debug;
extern AdminSettings Admin;
extern WebSettings Web;
extern TLSSettings TLS;
extern MsspSettings Mssp;
extern RebootSettings Reboot;

// Loads the configuration: switches the log to the long format, seeds the
// shared random generator, finds config.wrj (see OpenConfig in
// config/load.h), applies its first record, probes file permissions in the
// data directory, logs the settings and, unless Debug.LongLog, switches the
// log to the short format. Never fails: problems are logged and defaults
// stay. Call once, first thing in main, before anything reads a setting.
void Load();

// Puts every setting back to its built-in default. For tests only.
void ResetForTest();

}  // namespace tarnway::config

#endif  // TARNWAY_CONFIG_CONFIG_H_

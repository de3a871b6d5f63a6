// Resume tokens: how a browser player comes back into the game after a
// reboot without typing the password. A connection that cannot cross the
// reboot's exec (a WebSocket) is given a one-time token for its account
// and character just before it is closed; the web client presents it on
// its new connection and the front end redeems it there.
//
// A token is 32 random bytes (libsodium's randombytes) in URL-safe base64,
// 43 characters. The store keeps only a hash of it (BLAKE2b), so the
// lookup compares hashes, which tells a guesser nothing about the token,
// and the hand-over records hold nothing that can be presented. A token is
// good once, within its lifetime (Reboot.ResumeTime), for the account and
// character it was issued to; issuing another for the same account
// replaces the earlier one. Kept only in memory (and, as hashes, in the
// reboot's hand-over file); at most a fixed number at once.
//
// Thread-safe: one mutex guards the store; nothing slow runs under it.
//
//   std::optional<std::string> t = ResumeTokens().Issue("alice", "Alice");
//   ResumeRedeemed r = ResumeTokens().Redeem(*t);  // kOk, "alice", "Alice"
//   ResumeTokens().Redeem(*t).status;              // kUsed
#ifndef TARNWAY_FRONTEND_RESUME_TOKENS_H_
#define TARNWAY_FRONTEND_RESUME_TOKENS_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "has/writer.h"
#include "recordjar/recordjar.h"
#include "sync/mutex.h"

namespace tarnway::frontend {

// The most tokens held at once: far more WebSocket players than a server
// takes, and a few megabytes at most.
inline constexpr size_t kMaxResumeTokens = 65536;

// The GMCP package that carries a token, from the server to the web client
// ({"token":"...","seconds":120}) and back ({"token":"..."}).
inline constexpr std::string_view kResumePackage = "Core.Resume";

struct ResumeRedeemed {
  enum class Status {
    kOk,       // account and character are set; the token is spent
    kUnknown,  // never issued (or not to this process), or malformed
    kUsed,     // redeemed before
    kExpired,  // its lifetime had passed
    kHeld,     // good, but not redeemed now: this process is rebooting
  };
  Status status = Status::kUnknown;
  std::string account;    // the account file stem
  std::string character;  // the character's name
};

// The status as a log line reads it: "ok", "unknown", "already used",
// "expired", "held".
std::string_view ResumeStatusText(ResumeRedeemed::Status status);

// The clocks a store reads: steady for the lifetimes, wall for the expiry
// times in the hand-over records (a monotonic time means nothing to another
// process, the wall clock does).
struct ResumeClocks {
  std::function<std::chrono::steady_clock::time_point()> steady =
      std::chrono::steady_clock::now;
  std::function<std::chrono::system_clock::time_point()> wall =
      std::chrono::system_clock::now;
};

class ResumeTokenStore {
 public:
  using Clocks = ResumeClocks;
  // lifetime is asked at every Issue and Import (the process's store reads
  // Reboot.ResumeTime); capacity bounds the tokens held.
  explicit ResumeTokenStore(std::function<std::chrono::nanoseconds()> lifetime,
                            size_t capacity = kMaxResumeTokens,
                            Clocks clocks = ResumeClocks());
  ResumeTokenStore(const ResumeTokenStore&) = delete;
  ResumeTokenStore& operator=(const ResumeTokenStore&) = delete;

  // A fresh token for the account's character, or nothing (logged) when the
  // store is full of live tokens or no random bytes could be had. Replaces
  // a token issued to the same account before.
  std::optional<std::string> Issue(std::string account, std::string character);
  // The account and character of the token, once: from then on the token
  // answers kUsed until its lifetime would have ended. While redeeming is
  // held, a good token answers kHeld (with its account) and stays good.
  ResumeRedeemed Redeem(std::string_view token);
  // No token is redeemed for the next `d` (replacing an earlier hold; zero
  // ends it): the tokens are for the process
  // the reboot is about to exec, and a browser that comes back before the
  // exec must not spend its token on this one. Should the exec fail, this
  // process honours them once the hold is over.
  void HoldRedeeming(std::chrono::nanoseconds d);

  // The live tokens (issued, not redeemed, not expired) as records of the
  // hand-over file: RESUMEHASH (the token's hash in hex), ACCOUNT,
  // CHARACTER and EXPIRES (a record-jar date and time, UTC).
  std::vector<recordjar::Record> Export();
  // Adds the records Export made, in another process: records that are
  // malformed or expired are skipped with a log line, and an expiry beyond
  // the lifetime from now is cut to it (a wall clock set back between the
  // two processes must not make a token live longer). Returns how many
  // were added.
  size_t Import(std::span<const recordjar::Record> records);

  // Tokens held now, redeemed ones waiting for their end included.
  size_t Size();

 private:
  struct Entry {
    std::string account;
    std::string character;
    std::chrono::steady_clock::time_point expires;
    bool used = false;
  };
  // Drops every entry whose lifetime has passed.
  void purgeLocked(std::chrono::steady_clock::time_point now) REQUIRES(mu_);
  // Adds the entry under the hash, replacing the account's earlier one;
  // false when the store is full of live entries.
  bool addLocked(std::string hash, Entry entry) REQUIRES(mu_);

  const std::function<std::chrono::nanoseconds()> lifetime_;
  const size_t capacity_;
  const Clocks clocks_;
  sync::Mutex mu_;
  // By the token's hash (raw bytes), and each account's hash.
  std::unordered_map<std::string, Entry> tokens_ GUARDED_BY(mu_);
  std::unordered_map<std::string, std::string> by_account_ GUARDED_BY(mu_);
  std::chrono::steady_clock::time_point held_until_ GUARDED_BY(mu_){};
};

// The process's store, with the lifetime Reboot.ResumeTime.
ResumeTokenStore& ResumeTokens();

// How long a reboot holds redeeming in the process it leaves: far longer
// than it takes to reach the exec.
inline constexpr std::chrono::seconds kRebootHold{10};

// The reboot calls this for a connection in the game that cannot cross
// the exec, before it tells it of the reboot and closes it: one whose client
// takes resume tokens (TakesResumeTokens: a WebSocket) is issued a token of
// the process's store for the account and character and sent it
// (SendResumeToken), and
// redeeming is held for kRebootHold; any other transport (TLS telnet,
// which has no client of ours to come back with it) gets nothing. Writes
// no text. Thread-safe.
void OfferResume(has::Writer& out, std::string_view account,
                 std::string_view character);

// Sends the token as GMCP Core.Resume {"token":"...","seconds":N}, N the
// lifetime Reboot.ResumeTime. Thread-safe.
void SendResumeToken(has::Writer& out, std::string_view token);

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_RESUME_TOKENS_H_

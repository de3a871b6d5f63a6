/*
 * Issues, keeps and redeems the single-use tokens that let a web client take its character back.
 * The client gets the token's text; the store keeps its hash as the key of tokens_, while
 * by_account_ leads from an account to the hash of its current token. Both maps change together
 * under mu_. OfferResume holds redeeming back, issues a token and sends it; Export and Import
 * carry unused, unexpired entries over as records; Redeem marks an entry used and names its
 * account and character.
 */
#include "frontend/resume_tokens.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <utility>

#include "config/config.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/wipe.h"

namespace tarnway::frontend {
namespace {

using std::chrono::nanoseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

constexpr size_t kTokenBytes = 32;
constexpr size_t kHashBytes = 32;
constexpr size_t kTokenChars = 43;  // 32 bytes in base64 without padding

constexpr std::string_view kHashField = "RESUMEHASH";
constexpr std::string_view kAccountField = "ACCOUNT";
constexpr std::string_view kCharacterField = "CHARACTER";
constexpr std::string_view kExpiresField = "EXPIRES";

bool sodiumReady() {
  // Thread-safe and idempotent; once is enough.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Only the 43 characters of URL-safe base64 can be a token: anything else
// is unknown without being hashed.
bool wellFormed(std::string_view token) {
  return token.size() == kTokenChars &&
         std::all_of(token.begin(), token.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                  (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

// Hashes the token's text as sent, not the bytes it decodes to, and without a key, so another
// process gets the same hash for the same token. An exported record would match nothing after a
// change here.
std::string hashOf(std::string_view token) {
  std::string hash(kHashBytes, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(),
                     reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return hash;
}

std::string hexOf(const std::string& bytes) {
  // sodium_bin2hex also writes a terminating NUL: 32 bytes need 65 characters here, and 64 remain
  // after the pop_back.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(),
                 reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size());
  hex.pop_back();
  return hex;
}

// The reverse of hexOf, and strict: 64 hex digits that decode to exactly 32 bytes with none left
// unread. Anything else gives nothing, so a damaged record cannot enter the map under a partial
// key.
std::optional<std::string> bytesOfHex(std::string_view hex) {
  std::string bytes(kHashBytes, '\0');
  size_t got = 0;
  const char* end = nullptr;
  if (hex.size() != kHashBytes * 2 ||
      sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()),
                     bytes.size(), hex.data(), hex.size(), nullptr, &got,
                     &end) != 0 ||
      got != kHashBytes || end != hex.data() + hex.size()) {
    return std::nullopt;
  }
  return bytes;
}

// A missing field reads as empty, so Import treats the two alike.
std::string field(const recordjar::Record& r, std::string_view name) {
  auto it = r.find(std::string(name));
  return it == r.end() ? std::string() : it->second;
}

}  // namespace

std::string_view ResumeStatusText(ResumeRedeemed::Status status) {
  switch (status) {
    case ResumeRedeemed::Status::kOk:
      return "ok";
    case ResumeRedeemed::Status::kUnknown:
      return "unknown";
    case ResumeRedeemed::Status::kUsed:
      return "already used";
    case ResumeRedeemed::Status::kExpired:
      return "expired";
    case ResumeRedeemed::Status::kHeld:
      return "held";
  }
  return "unknown";
}

ResumeTokenStore::ResumeTokenStore(std::function<nanoseconds()> lifetime,
                                   size_t capacity, Clocks clocks)
    : lifetime_(std::move(lifetime)),
      capacity_(capacity),
      clocks_(std::move(clocks)) {}

std::optional<std::string> ResumeTokenStore::Issue(std::string account,
                                                   std::string character) {
  if (!sodiumReady()) {
    log::Printf("No resume token for {}.wrj: libsodium did not start", account);
    return std::nullopt;
  }
  std::array<unsigned char, kTokenBytes> raw;
  randombytes_buf(raw.data(), raw.size());
  // The encoded length counts the terminating NUL: 44 for 32 bytes, cut to 43 below.
  std::string token(sodium_base64_ENCODED_LEN(
                        kTokenBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                    '\0');
  sodium_bin2base64(token.data(), token.size(), raw.data(), raw.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  sodium_memzero(raw.data(), raw.size());
  token.resize(kTokenChars);  // the terminating NUL goes

  const steady_clock::time_point now = clocks_.steady();
  // The account is copied, not moved, because the log line after a refusal still names it.
  Entry entry{.account = account,
              .character = std::move(character),
              .expires = now + lifetime_()};
  {
    sync::MutexLock lock(mu_);
    if (addLocked(hashOf(token), std::move(entry))) return token;
  }
  text::Wipe(token);
  log::Printf("No resume token for {}.wrj: {} tokens held already", account,
              capacity_);
  return std::nullopt;
}

// An account has at most one token: its older one goes first, used or not, which also frees a
// slot. With a capacity of 2 and tokens for A and B, a new one for A fits, while one for C is
// refused until an entry has expired.
bool ResumeTokenStore::addLocked(std::string hash, Entry entry) {
  mu_.AssertHeld();
  if (auto old = by_account_.find(entry.account); old != by_account_.end()) {
    tokens_.erase(old->second);
    by_account_.erase(old);
  }
  // Expired entries are swept only when the store is full, so an ordinary insert does not walk the
  // whole map.
  if (tokens_.size() >= capacity_) purgeLocked(clocks_.steady());
  if (tokens_.size() >= capacity_) return false;
  // This comes before the next line, which moves both the hash and the entry away.
  by_account_[entry.account] = hash;
  tokens_[std::move(hash)] = std::move(entry);
  return true;
}

void ResumeTokenStore::purgeLocked(steady_clock::time_point now) {
  mu_.AssertHeld();
  for (auto it = tokens_.begin(); it != tokens_.end();) {
    // A token whose time is exactly now counts as expired, as it does in Redeem and Export.
    if (it->second.expires > now) {
      ++it;
      continue;
    }
    // The account's link goes only if it names this very token; a link to another hash is left
    // alone.
    auto mine = by_account_.find(it->second.account);
    if (mine != by_account_.end() && mine->second == it->first) {
      by_account_.erase(mine);
    }
    it = tokens_.erase(it);
  }
}

ResumeRedeemed ResumeTokenStore::Redeem(std::string_view token) {
  ResumeRedeemed r;
  if (!wellFormed(token) || !sodiumReady()) return r;
  // Looked up by its hash: the comparisons the map makes are of hashes,
  // so their timing says nothing about the token.
  const std::string hash = hashOf(token);
  const steady_clock::time_point now = clocks_.steady();
  sync::MutexLock lock(mu_);
  auto it = tokens_.find(hash);
  if (it == tokens_.end()) return r;
  Entry& e = it->second;
  if (e.expires <= now) {
    r.status = ResumeRedeemed::Status::kExpired;
    // Copied before the purge, which erases the entry that e refers to.
    r.account = e.account;
    purgeLocked(now);
    return r;
  }
  r.account = e.account;
  // A used entry stays until it expires or is replaced, so a second try is told apart from an
  // unknown token.
  if (e.used) {
    r.status = ResumeRedeemed::Status::kUsed;
    return r;
  }
  // A held token is not marked used, so the client can present it again once the hold is over.
  if (now < held_until_) {
    r.status = ResumeRedeemed::Status::kHeld;
    return r;
  }
  // Set under the same lock as the check above: of two connections presenting one token at once,
  // only one gets kOk.
  e.used = true;
  r.status = ResumeRedeemed::Status::kOk;
  r.character = e.character;
  return r;
}

// The newest call decides, even when it ends the hold sooner: 10 seconds set at time 0, then 2
// seconds set at time 5, hold until 7.
void ResumeTokenStore::HoldRedeeming(nanoseconds d) {
  const steady_clock::time_point until = clocks_.steady() + d;
  sync::MutexLock lock(mu_);
  held_until_ = until;
}

std::vector<recordjar::Record> ResumeTokenStore::Export() {
  // Expiry is kept on the steady clock, whose readings mean nothing to another process, so it is
  // written as wall time. An entry with 90.4 seconds left at 12:00:00 is written as 12:01:31.
  const steady_clock::time_point now = clocks_.steady();
  const system_clock::time_point wall = clocks_.wall();
  std::vector<recordjar::Record> out;
  sync::MutexLock lock(mu_);
  for (const auto& [hash, e] : tokens_) {
    if (e.used || e.expires <= now) continue;
    // Whole seconds, rounded up: a token lives a little longer rather than
    // ending before the time it was given.
    auto expires =
        std::chrono::ceil<std::chrono::seconds>(wall + (e.expires - now));
    out.push_back(
        {{std::string(kHashField), hexOf(hash)},
         {std::string(kAccountField), e.account},
         {std::string(kCharacterField), e.character},
         {std::string(kExpiresField),
          recordjar::encode::DateTime(std::chrono::sys_seconds(expires))}});
  }
  return out;
}

size_t ResumeTokenStore::Import(std::span<const recordjar::Record> records) {
  const steady_clock::time_point now = clocks_.steady();
  const system_clock::time_point wall = clocks_.wall();
  const nanoseconds lifetime = lifetime_();
  size_t added = 0;
  sync::MutexLock lock(mu_);
  for (const recordjar::Record& r : records) {
    std::optional<std::string> hash = bytesOfHex(field(r, kHashField));
    std::string account = recordjar::decode::String(field(r, kAccountField));
    if (!hash || account.empty()) {
      log::Printf("Resume token record skipped: no hash or no account");
      continue;
    }
    const std::string expires_text = field(r, kExpiresField);
    nanoseconds left = expires_text.empty()
                           ? nanoseconds(0)
                           : recordjar::decode::DateTime(expires_text) - wall;
    // A record without an expiry has zero time left and is dropped here too.
    if (left <= nanoseconds(0)) {
      log::Printf("Resume token of {}.wrj skipped: expired", account);
      continue;
    }
    // The time left is capped at the configured lifetime: with a lifetime of 10 minutes, a record
    // claiming an hour gets 10 minutes. This also takes back what Export's rounding up could add
    // to a full lifetime.
    Entry entry{
        .account = account,
        .character = recordjar::decode::String(field(r, kCharacterField)),
        .expires = now + std::min(left, lifetime)};
    // A later record for the same account replaces the earlier one, yet both are counted, so the
    // result can be higher than the number of tokens gained.
    if (!addLocked(std::move(*hash), std::move(entry))) {
      log::Printf("Resume token of {}.wrj skipped: {} tokens held already",
                  account, capacity_);
      continue;
    }
    ++added;
  }
  return added;
}

size_t ResumeTokenStore::Size() {
  sync::MutexLock lock(mu_);
  return tokens_.size();
}

ResumeTokenStore& ResumeTokens() {
  // The lifetime is passed as a function, so each Issue and Import reads the setting as it stands
  // then.
  static ResumeTokenStore store([] { return config::Reboot.ResumeTime; });
  return store;
}

void OfferResume(has::Writer& out, std::string_view account,
                 std::string_view character) {
  if (!out.TakesResumeTokens()) return;
  // The hold is set before the token exists, so a client that answers at once cannot redeem it in
  // between. It stays set even if no token can be issued.
  ResumeTokens().HoldRedeeming(kRebootHold);
  std::optional<std::string> token =
      ResumeTokens().Issue(std::string(account), std::string(character));
  if (!token) return;
  SendResumeToken(out, *token);
  text::Wipe(*token);
  log::Printf("Resume token issued for {}.wrj", account);
}

// The lifetime is told in whole seconds, rounded down, so the client is not promised more than the
// setting gives. The JSON text contains the token and is therefore wiped after sending.
void SendResumeToken(has::Writer& out, std::string_view token) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      config::Reboot.ResumeTime);
  // Tokens are URL-safe base64; escaping keeps the JSON whole regardless.
  std::string json = "{\"token\":\"";
  for (char c : token) {
    if (c == '"' || c == '\\') json += '\\';
    json += c;
  }
  json += "\",\"seconds\":" + std::to_string(seconds.count()) + "}";
  out.SendGmcp(kResumePackage, json);
  text::Wipe(json);
}

}  // namespace tarnway::frontend

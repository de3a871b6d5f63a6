#include "frontend/password_hash.h"

#include <sodium.h>

#include <charconv>
#include <cstdint>

#include "config/config.h"
#include "frontend/secret.h"
#include "log/log.h"
#include "text/wipe.h"

namespace tarnway::frontend {
namespace {

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

bool sodiumReady() {
  // sodium_init may be called from any thread, any number of times; once
  // is enough.
  static const bool ready = [] {
    if (sodium_init() >= 0) return true;
    log::Printf("Error starting libsodium: passwords cannot be hashed");
    return false;
  }();
  return ready;
}

unsigned long long opsLimit() {
  return static_cast<unsigned long long>(config::Login.HashPasses);
}

size_t memLimit() {
  return static_cast<size_t>(config::Login.HashMemory) * 1024 * 1024;
}

// The number after `key` ("m=", "t=") in the parameter part of an Argon2id
// text, or nothing.
std::optional<uint64_t> costFigure(std::string_view params,
                                   std::string_view key) {
  size_t at = params.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const char* begin = params.data() + at + key.size();
  const char* end = params.data() + params.size();
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr == begin) return std::nullopt;
  return value;
}

// Whether the cost an Argon2id text asks for is one the settings could have
// made: memory (m, in KiB) and passes (t) no higher than their tops.
bool affordable(std::string_view stored) {
  // "$argon2id$v=19$m=19456,t=2,p=1$salt$hash": the parameters are the
  // third part.
  std::string_view rest = stored.substr(kArgon2idPrefix.size());
  const size_t version_end = rest.find('$');
  if (version_end == std::string_view::npos) return false;
  rest.remove_prefix(version_end + 1);
  const std::string_view params = rest.substr(0, rest.find('$'));
  const std::optional<uint64_t> m = costFigure(params, "m=");
  const std::optional<uint64_t> t = costFigure(params, "t=");
  return m && t && *m <= uint64_t{config::kMaxHashMemory} * 1024 &&
         *t <= uint64_t{config::kMaxHashPasses};
}

PasswordCheck checkArgon2id(std::string_view stored,
                            std::string_view password) {
  if (stored.size() >= crypto_pwhash_STRBYTES || !affordable(stored) ||
      !sodiumReady()) {
    return PasswordCheck::kDamaged;
  }
  const std::string text(stored);  // libsodium wants it NUL-terminated
  if (crypto_pwhash_str_verify(text.c_str(), password.data(),
                               password.size()) != 0) {
    return PasswordCheck::kWrong;
  }
  return crypto_pwhash_str_needs_rehash(text.c_str(), opsLimit(), memLimit()) ==
                 0
             ? PasswordCheck::kRight
             : PasswordCheck::kStale;
}

}  // namespace

bool IsArgon2id(std::string_view stored) {
  return stored.starts_with(kArgon2idPrefix);
}

std::optional<std::string> HashPassword(std::string_view password) {
  if (!sodiumReady()) return std::nullopt;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), opsLimit(),
                        memLimit()) != 0) {
    log::Printf("Error hashing a password: not enough memory for {} MiB",
                config::Login.HashMemory);
    return std::nullopt;
  }
  return std::string(out);
}

PasswordCheck CheckPassword(std::string_view stored, std::string_view salt,
                            std::string_view password) {
  if (IsArgon2id(stored)) return checkArgon2id(stored, password);
  // The older form: one SHA-512 of the salt and the password.
  Digest digest = SaltedHash(salt, password);
  std::string hash = EncodeHash(digest);
  text::Wipe(digest);
  const bool matches = SameBytes(hash, stored);
  text::Wipe(hash);
  return matches ? PasswordCheck::kStale : PasswordCheck::kWrong;
}

}  // namespace tarnway::frontend

// Stored password hashes. New ones are Argon2id in the PHC text form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash", libsodium's
// crypto_pwhash_str), with the cost of Login.HashMemory and Login.HashPasses.
// Files from before keep the older form (one SHA-512 over a salt field and
// the password, secret.h) and still verify; a right password against it, or
// against an Argon2id hash of another cost, is reported as stale so the
// caller can store a fresh hash. Hashing and checking an Argon2id hash take
// tens of milliseconds and megabytes of memory: call them on the blocking
// pool, never on an I/O thread. Thread-safe.
//
//   std::optional<std::string> stored = HashPassword(password);
//   PasswordCheck c = CheckPassword(*stored, /*salt=*/"", password);
#ifndef TARNWAY_FRONTEND_PASSWORD_HASH_H_
#define TARNWAY_FRONTEND_PASSWORD_HASH_H_

#include <optional>
#include <string>
#include <string_view>

namespace tarnway::frontend {

// What a password makes of a stored hash.
enum class PasswordCheck {
  kWrong,  // does not match
  kRight,  // matches, and the stored hash is as a new one would be
  kStale,  // matches, but the hash is of the older form or another cost
  // An Argon2id text that does not read, or whose cost is above what the
  // settings allow: never tried, since an edited file could otherwise make
  // a login take any amount of memory and time.
  kDamaged,
};

// Whether the stored text is of the Argon2id form.
bool IsArgon2id(std::string_view stored);

// A new stored hash of the password at the cost of the settings; empty when
// it cannot be made (out of memory; logged). Uses a fresh random salt of its
// own.
std::optional<std::string> HashPassword(std::string_view password);

// Checks the password against a stored hash: Argon2id by its own text, any
// other text as the older form with the salt (the SALT field's bytes). The
// comparison takes the same time wherever the bytes differ.
PasswordCheck CheckPassword(std::string_view stored, std::string_view salt,
                            std::string_view password);

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_PASSWORD_HASH_H_

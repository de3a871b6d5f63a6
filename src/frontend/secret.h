// Password material of the front end: account file stems (MD5), salted
// password hashes (SHA-512), their stored text form (URL-safe Base64 with
// padding), salts from the cryptographic random source, comparisons that take
// the same time whatever the bytes (text/wipe.h wipes them after use).
// Plain functions over OpenSSL's libcrypto; thread-safe.
#ifndef TARNWAY_FRONTEND_SECRET_H_
#define TARNWAY_FRONTEND_SECRET_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnway::frontend {

// A SHA-512 digest.
using Digest = std::array<unsigned char, 64>;

// The account file stem of an account ID: its MD5 digest as 32 lower-case
// hexadecimal digits.
std::string AccountStem(std::string_view account_id);

// The SHA-512 digest of the salt's bytes followed by the password's. The
// joined copy is wiped before returning.
Digest SaltedHash(std::string_view salt, std::string_view password);

// The digest in Base64 with the URL-safe alphabet and "=" padding (88
// characters): the PASSWORD field of a player file.
std::string EncodeHash(const Digest& digest);

// A salt of `length` characters from the cryptographic random source, each
// printable ASCII from "!" to "~": a random byte keeps its low 7 bits and
// gets bit 5 set; a space or delete is drawn again. Empty when the random
// source fails (a salt is never made short or predictable). The length is
// held to 0..kMaxSaltLength, so a mistaken setting cannot exhaust memory.
inline constexpr int64_t kMaxSaltLength = 4096;
std::optional<std::string> NewSalt(int64_t length);

// Whether the two are equal, comparing every byte whatever the first
// difference (only a difference in length answers early).
bool SameBytes(std::string_view a, std::string_view b);
bool SameDigest(const Digest& a, const Digest& b);

// A copy of the secret that is wiped when its last owner lets it go, for
// work handed to another thread however that ends; `secret` is wiped now.
std::shared_ptr<std::string> TakeSecret(std::string& secret);

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_SECRET_H_

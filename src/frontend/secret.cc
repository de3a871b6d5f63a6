/*
 * Wraps libcrypto's digest, random and comparison calls in functions that keep no state between
 * calls. Their results chain: a salt from NewSalt feeds SaltedHash, whose digest EncodeHash turns
 * into text or SameDigest compares. Working buffers that held a password or raw random bytes are
 * wiped before the return.
 */
#include "frontend/secret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

#include "text/wipe.h"

namespace tarnway::frontend {

std::string AccountStem(std::string_view account_id) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(account_id.data(), account_id.size(), md, &len, EVP_md5(),
             nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stem;
  stem.reserve(2 * len);
  for (unsigned int i = 0; i < len; ++i) {
    stem.push_back(kHex[md[i] >> 4]);
    stem.push_back(kHex[md[i] & 0xf]);
  }
  return stem;
}

Digest SaltedHash(std::string_view salt, std::string_view password) {
  // One buffer of the exact size, so no reallocation leaves a copy of the
  // password behind in freed memory.
  std::string joined;
  joined.reserve(salt.size() + password.size());
  joined.append(salt);
  joined.append(password);
  Digest digest{};
  unsigned int len = 0;
  EVP_Digest(joined.data(), joined.size(), digest.data(), &len, EVP_sha512(),
             nullptr);
  text::Wipe(joined);
  return digest;
}

std::string EncodeHash(const Digest& digest) {
  // 64 bytes need 4 * ((64 + 2) / 3) = 88 characters. EVP_EncodeBlock also writes a NUL after
  // them, which lands on the string's own terminator.
  std::string out(4 * ((digest.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          digest.data(), static_cast<int>(digest.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

std::optional<std::string> NewSalt(int64_t length) {
  length = std::clamp<int64_t>(length, 0, kMaxSaltLength);
  std::string salt;
  salt.reserve(static_cast<size_t>(length));
  std::array<unsigned char, 64> pool{};
  // Starting at the end of the pool makes the first pass fill it.
  size_t used = pool.size();
  while (salt.size() < static_cast<size_t>(length)) {
    if (used == pool.size()) {
      if (RAND_bytes(pool.data(), static_cast<int>(pool.size())) != 1) {
        text::Wipe(pool);
        text::Wipe(salt);
        return std::nullopt;
      }
      used = 0;
    }
    // 0x41 becomes 0x61 ('a'); 0x5f becomes 0x7f and is drawn again. With bit 5 forced on,
    // upper-case letters never occur: 62 characters remain, equally likely.
    unsigned char c = (pool[used++] & 0x7f) | 0x20;
    if (c == 0x20 || c == 0x7f) continue;  // drawn again
    salt.push_back(static_cast<char>(c));
  }
  text::Wipe(pool);
  return salt;
}

bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // An empty view may have a null data pointer, so it is not passed on.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool SameDigest(const Digest& a, const Digest& b) {
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::shared_ptr<std::string> TakeSecret(std::string& secret) {
  std::shared_ptr<std::string> copy(new std::string(secret),
                                    [](std::string* p) {
                                      text::Wipe(*p);
                                      delete p;
                                    });
  // Must follow the copy, since it destroys the source.
  text::Wipe(secret);
  return copy;
}

}  // namespace tarnway::frontend

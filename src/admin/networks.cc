/*
 * Parses CIDR blocks and tests addresses against them by comparing leading bits. Block words and
 * client addresses both go through readAddress, which brings them to one form: a family flag and
 * 16 bytes, with IPv4 in the first four. Since both families share that array, the flags must
 * agree before samePrefix may compare the bytes.
 */
#include "admin/networks.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <optional>

namespace tarnway::admin {
namespace {

struct Address {
  std::array<uint8_t, 16> bytes{};
  bool v6 = false;
};

// inet_pton needs a terminated string; addresses are short.
std::optional<Address> readAddress(std::string_view text) {
  // At most 64 characters, which leaves room in buf for the terminator.
  if (text.empty() || text.size() > 64) return std::nullopt;
  char buf[65];
  std::memcpy(buf, text.data(), text.size());
  buf[text.size()] = '\0';
  Address a;
  if (::inet_pton(AF_INET, buf, a.bytes.data()) == 1) return a;
  if (::inet_pton(AF_INET6, buf, a.bytes.data()) != 1) return std::nullopt;
  a.v6 = true;
  // ::ffff:a.b.c.d is an IPv4 client on a dual-stack socket.
  static constexpr uint8_t kMapped[12] = {0, 0, 0, 0, 0,    0,
                                          0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(a.bytes.data(), kMapped, sizeof kMapped) == 0) {
    std::memmove(a.bytes.data(), a.bytes.data() + 12, 4);
    std::memset(a.bytes.data() + 4, 0, 12);
    a.v6 = false;
  }
  return a;
}

bool samePrefix(const std::array<uint8_t, 16>& a,
                const std::array<uint8_t, 16>& b, int bits) {
  int whole = bits / 8;
  if (std::memcmp(a.data(), b.data(), static_cast<size_t>(whole)) != 0) {
    return false;
  }
  int rest = bits % 8;
  // Also keeps the index below in range: for 128 bits whole is 16, one past the last byte.
  if (rest == 0) return true;
  const uint8_t mask = static_cast<uint8_t>(0xff << (8 - rest));
  return (a[whole] & mask) == (b[whole] & mask);
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
         c == '\v';
}

}  // namespace

std::optional<Networks::Block> ParseBlock(std::string_view word) {
  std::string_view host = word;
  std::optional<int> prefix;
  if (size_t slash = word.find('/'); slash != std::string_view::npos) {
    host = word.substr(0, slash);
    std::string_view digits = word.substr(slash + 1);
    int n = -1;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() ||
        end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    prefix = n;
  }
  // A mapped IPv4 block would need its prefix moved too: keep blocks plain.
  if (host.find('.') != std::string_view::npos &&
      host.find(':') != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<Address> a = readAddress(host);
  if (!a) return std::nullopt;
  const int max = a->v6 ? 128 : 32;
  int bits = prefix.value_or(max);
  if (bits < 0 || bits > max) return std::nullopt;
  // Bits past the prefix are stored as given; samePrefix ignores them and Text clears them.
  return Networks::Block{a->bytes, a->v6, bits};
}

bool Networks::Block::Contains(std::string_view text) const {
  std::optional<Address> a = readAddress(text);
  return a && v6 == a->v6 && samePrefix(this->address, a->bytes, prefix);
}

std::string Networks::Block::Text() const {
  std::array<uint8_t, 16> masked{};
  for (int bit = 0; bit < prefix; ++bit) {
    const uint8_t m = static_cast<uint8_t>(0x80 >> (bit % 8));
    masked[bit / 8] |= static_cast<uint8_t>(address[bit / 8] & m);
  }
  char text[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(v6 ? AF_INET6 : AF_INET, masked.data(), text, sizeof text) ==
      nullptr) {
    return {};
  }
  std::string out = text;
  if (prefix != (v6 ? 128 : 32)) out += "/" + std::to_string(prefix);
  return out;
}

bool Networks::Contains(std::string_view address) const {
  // Read once here, then compared with each block, rather than parsed again by every
  // Block::Contains.
  std::optional<Address> a = readAddress(address);
  if (!a) return false;
  for (const Block& b : blocks_) {
    if (b.v6 == a->v6 && samePrefix(b.address, a->bytes, b.prefix)) {
      return true;
    }
  }
  return false;
}

Networks ParseNetworks(std::string_view text, std::vector<std::string>* bad) {
  std::vector<Networks::Block> blocks;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    // White space at the end of the text leaves an empty word, which is not a bad one.
    if (start == i) break;
    std::string_view word = text.substr(start, i - start);
    if (std::optional<Networks::Block> b = ParseBlock(word)) {
      blocks.push_back(*b);
    } else if (bad != nullptr) {
      bad->emplace_back(word);
    }
  }
  return Networks(std::move(blocks));
}

}  // namespace tarnway::admin

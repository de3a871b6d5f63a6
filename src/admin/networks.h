// Networks: a list of CIDR blocks ("127.0.0.0/8 ::1/128") and whether an
// address lies in one of them, for pages only some clients may read (the
// metrics) and for address bans. IPv4 and IPv6 blocks may be mixed; an IPv4
// address mapped into IPv6 ("::ffff:127.0.0.1") is matched as the IPv4 address
// it is. Immutable once parsed; Contains is thread-safe.
//
//   Networks allowed = ParseNetworks("10.0.0.0/8 ::1/128", &bad);
//   if (!allowed.Contains(ctx.remote_ip)) return Forbidden();
#ifndef TARNWAY_ADMIN_NETWORKS_H_
#define TARNWAY_ADMIN_NETWORKS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::admin {

class Networks {
 public:
  struct Block {
    std::array<uint8_t, 16> address{};  // IPv4 in the first four bytes
    bool v6 = false;
    int prefix = 0;  // leading bits that must match

    // Whether the address (as for Networks::Contains) is in the block.
    bool Contains(std::string_view address) const;
    // "10.0.0.0/8", "2001:db8::/32"; a block of one address without "/n"
    // ("192.0.2.7", "::1"). Bits past the prefix show as zero.
    std::string Text() const;
  };

  Networks() = default;
  explicit Networks(std::vector<Block> blocks) : blocks_(std::move(blocks)) {}

  // Whether the address (IPv4 dotted or IPv6 text, no port, no brackets)
  // is in any block. False for anything that does not read as an address.
  bool Contains(std::string_view address) const;
  bool Empty() const { return blocks_.empty(); }
  size_t Size() const { return blocks_.size(); }

 private:
  std::vector<Block> blocks_;
};

// Reads blocks separated by white space: "a.b.c.d/n" (n 0 to 32) or
// "ipv6/n" (n 0 to 128); an address without "/n" is a block of one. Each
// word that does not read is left out and appended to *bad (when given).
// Bits past the prefix are ignored ("10.1.2.3/8" is 10.0.0.0/8).
// One word as ParseNetworks reads it; empty when it does not read.
std::optional<Networks::Block> ParseBlock(std::string_view word);

Networks ParseNetworks(std::string_view text,
                       std::vector<std::string>* bad = nullptr);

}  // namespace tarnway::admin

#endif  // TARNWAY_ADMIN_NETWORKS_H_

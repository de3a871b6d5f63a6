// Builds the bytes of one WebSocket frame as a client sends it (masked), for
// tests that play a client on an in-memory stream. Pure.
#ifndef TARNWAY_TESTS_WEB_CLIENT_FRAME_H_
#define TARNWAY_TESTS_WEB_CLIENT_FRAME_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnway::web {

enum class Opcode : uint8_t {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
};

inline std::string ClientFrame(Opcode op, std::string_view payload,
                               bool fin = true, uint32_t key = 0x1f2e3d4c) {
  std::string f;
  f += static_cast<char>((fin ? 0x80 : 0) | static_cast<uint8_t>(op));
  uint64_t n = payload.size();
  if (n < 126) {
    f += static_cast<char>(0x80 | n);
  } else if (n <= 0xffff) {
    f += static_cast<char>(0x80 | 126);
    for (int shift = 8; shift >= 0; shift -= 8)
      f += static_cast<char>((n >> shift) & 0xff);
  } else {
    f += static_cast<char>(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8)
      f += static_cast<char>((n >> shift) & 0xff);
  }
  char mask[4];
  for (int i = 0; i < 4; ++i) mask[i] = static_cast<char>(key >> (24 - 8 * i));
  f.append(mask, 4);
  for (size_t i = 0; i < payload.size(); ++i) f += payload[i] ^ mask[i % 4];
  return f;
}

}  // namespace tarnway::web

#endif  // TARNWAY_TESTS_WEB_CLIENT_FRAME_H_

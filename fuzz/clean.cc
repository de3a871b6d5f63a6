// The input cleaner on any line: the result is never longer, holds no
// control byte, is valid UTF-8, cleaning it again changes nothing, and every
// byte past the new length is zero.
#include "comms/clean.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

using namespace tarnway;

namespace {

bool validUtf8(const char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80         ? 1
                 : (b >> 5) == 6  ? 2
                 : (b >> 4) == 14 ? 3
                 : (b >> 3) == 30 ? 4
                                  : 0;
    if (len == 0 || i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> line(data, data + size);
  const size_t n = comms::Clean(line);
  fuzz::Check(n <= size, "clean grew the line");
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    fuzz::Check(b >= 0x20 && b != 0x7F, "a control byte is left");
  }
  for (size_t i = n; i < size; ++i) {
    fuzz::Check(line[i] == 0, "a byte past the end is left");
  }
  fuzz::Check(validUtf8(line.data(), n), "invalid UTF-8 is left");
  std::vector<char> again(line.begin(), line.begin() + n);
  const size_t m = comms::Clean(again);
  fuzz::Check(
      m == n && std::equal(again.begin(), again.begin() + m, line.begin()),
      "cleaning twice changed the line");
  return 0;
}

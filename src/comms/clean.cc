#include "comms/clean.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/strings.h"
#include "text/wipe.h"

namespace tarnway::comms {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isCombiningMark(char32_t c) {
  auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return cat == UTF8PROC_CATEGORY_MN || cat == UTF8PROC_CATEGORY_ME;
}

// Removes the kept character before w (and, for a combining mark, the
// characters before it up to and including its base), zeroing the bytes.
// Returns the new write position. What is kept is always valid UTF-8.
size_t rubOut(std::span<char> line, size_t w) {
  const char* data = line.data();
  while (w > 0) {
    size_t size = 0;
    char32_t c = text::DecodeLastRune(std::string_view(data, w), &size);
    text::Wipe(line.subspan(w - size, size));
    w -= size;
    if (!isCombiningMark(c)) break;
  }
  return w;
}

}  // namespace

size_t Clean(std::span<char> line) {
  char* data = line.data();
  const size_t len = line.size();
  size_t w = 0;
  size_t r = 0;
  while (r < len) {
    auto b = static_cast<unsigned char>(data[r]);
    size_t n = 1;
    bool keep = false;
    if (b >= 32 && b <= 126) {
      keep = true;
    } else if (b == 8 || b == 127) {
      w = rubOut(line, w);
    } else if (b >= 128) {
      char32_t c = text::DecodeRune(std::string_view(data + r, len - r), &n);
      keep = c != kReplacement && !(c >= 0x80 && c <= 0x9F);
    }
    if (keep) {
      if (w != r) std::memmove(data + w, data + r, n);
      w += n;
    }
    // Zero what was read unless it now holds kept output (w <= r always).
    size_t from = std::max(r, keep ? w : r);
    if (from < r + n) text::Wipe(line.subspan(from, r + n - from));
    r += n;
  }
  return w;
}

}  // namespace tarnway::comms

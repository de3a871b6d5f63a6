/*
 * Copies text byte by byte, dropping each escape sequence whole, or as much of it as the text
 * holds.
 */
#include "comms/telnet/colour.h"

namespace tarnway::comms::telnet {

std::string StripColour(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\x1b') {
      out.push_back(text[i++]);
      continue;
    }
    ++i;
    if (i < text.size() && text[i] == '[') {
      ++i;
      // Parameter and intermediate bytes, then the final byte @ to ~.
      while (i < text.size() && (text[i] < 0x40 || text[i] > 0x7e) &&
             text[i] >= 0x20) {
        ++i;
      }
      // In ESC[1;31mHi the loop passes 1;31 and this takes the m; a newline met first is kept.
      if (i < text.size() && text[i] >= 0x40 && text[i] <= 0x7e) ++i;
    } else if (i < text.size()) {
      ++i;
    }
  }
  return out;
}

}  // namespace tarnway::comms::telnet

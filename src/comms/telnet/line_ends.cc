/*
 * Buffers the line being typed and hands it over once a CR or LF ends it. Byte steers by two
 * flags: after_cr_ swallows the second half of a pair, and passing_on_ bypasses the buffer for an
 * overlong line. Both release and Discard wipe the bytes they let go.
 */
#include "comms/telnet/line_ends.h"

#include <algorithm>

namespace tarnway::comms::telnet {
namespace {

void wipe(char* p, size_t n) {
  // A volatile pointer keeps the compiler from dropping the stores as dead.
  volatile char* v = p;
  for (size_t i = 0; i < n; ++i) v[i] = 0;
}

}  // namespace

LineEnds::~LineEnds() { wipe(held_, sizeof held_); }

void LineEnds::release(std::string& out) {
  out.append(held_, held_n_);
  wipe(held_, held_n_);
  held_n_ = 0;
}

void LineEnds::Byte(char c, std::string& out) {
  if (after_cr_) {
    after_cr_ = false;
    if (c == '\n' || c == '\0') return;
  }
  switch (c) {
    case '\r':
      release(out);
      out.append("\r\n");
      after_cr_ = true;
      passing_on_ = false;
      return;
    case '\n':
      release(out);
      out.push_back('\n');
      passing_on_ = false;
      return;
    default:
      if (passing_on_) {
        out.push_back(c);
        return;
      }
      held_[held_n_++] = c;
      if (held_n_ == kHold) {
        release(out);
        passing_on_ = true;
      }
  }
}

bool LineEnds::Discard() {
  bool any = held_n_ > 0;
  wipe(held_, held_n_);
  held_n_ = 0;
  return any;
}

void LineEnds::Restore(std::string_view held, bool after_cr) {
  Discard();
  // One short of kHold because Byte stores before it compares: with 512 already held, the next
  // byte would land past the array.
  held_n_ = std::min(held.size(), kHold - 1);
  held.copy(held_, held_n_);
  after_cr_ = after_cr;
  passing_on_ = false;
}

}  // namespace tarnway::comms::telnet

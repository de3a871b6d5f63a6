#include "comms/ring.h"

#include <fmt/format.h>

namespace tarnway::comms {

int64_t Ring::First() const {
  return Empty() ? 0 : elems[slot(static_cast<uint8_t>(start + 1))];
}

int64_t Ring::Last() const { return Empty() ? 0 : elems[slot(end)]; }

void Ring::FirstReplace(int64_t v) {
  if (!Empty()) elems[slot(static_cast<uint8_t>(start + 1))] = v;
}

void Ring::LastReplace(int64_t v) {
  if (!Empty()) elems[slot(end)] = v;
}

void Ring::Unshift(int64_t v) {
  // On a full ring slot start is the last value's slot: writing there
  // without dropping it first would leave a length of five.
  if (Full()) Popd();
  elems[slot(start)] = v;
  --start;
}

void Ring::Popd() {
  if (!Empty()) --end;
}

std::string Ring::String() const {
  std::string out = "[";
  for (uint8_t i = 1; i <= Len(); ++i) {
    if (i > 1) out += ' ';
    out += fmt::format("{}", elems[slot(static_cast<uint8_t>(start + i))]);
  }
  out += ']';
  return out;
}

}  // namespace tarnway::comms

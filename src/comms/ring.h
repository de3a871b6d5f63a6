// Ring: a fixed ring of four timestamps, the per-address memory of the
// connection quota. A plain value with no lock; a zero Ring is empty.
// The counters run freely and wrap at 256; a counter picks a slot by its two
// low bits. Values run from the first, at slot start+1, to the last, at slot
// end: new values go in at the first end, old ones leave at the last end.
#ifndef TARNWAY_COMMS_RING_H_
#define TARNWAY_COMMS_RING_H_

#include <cstdint>
#include <string>

namespace tarnway::comms {

struct Ring {
  int64_t elems[4] = {0, 0, 0, 0};
  uint8_t start = 0;
  uint8_t end = 0;

  static constexpr int Cap() { return 4; }
  int Len() const { return static_cast<uint8_t>(end - start); }
  bool Empty() const { return end == start; }
  bool Full() const { return Len() == Cap(); }

  // The first / last value, or 0 when empty.
  int64_t First() const;
  int64_t Last() const;
  // Overwrite the first / last value; nothing when empty.
  void FirstReplace(int64_t v);
  void LastReplace(int64_t v);
  // Puts v in as the new first value. On a full ring the last value is
  // dropped to make room, so the ring never holds more than four.
  void Unshift(int64_t v);
  // Drops the last value; nothing when empty.
  void Popd();
  // The values from first to last, "[1 2 3]"; "[]" when empty.
  std::string String() const;

 private:
  static int slot(uint8_t counter) { return counter & 3; }
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_RING_H_

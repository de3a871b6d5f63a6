// Wiping bytes that may hold a secret (a typed password, its digest) before
// their storage is let go, so no copy outlives its use. The writes are never
// optimised away. Plain functions; thread-safe on distinct buffers.
#ifndef TARNWAY_TEXT_WIPE_H_
#define TARNWAY_TEXT_WIPE_H_

#include <span>
#include <string>

namespace tarnway::text {

// Overwrites every byte with 0, in place.
void Wipe(std::span<char> bytes);
void Wipe(std::span<unsigned char> bytes);
// Wipes the string's bytes, then empties it (its storage is kept).
void Wipe(std::string& bytes);

}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_WIPE_H_

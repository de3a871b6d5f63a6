// Clean: strips one input line of everything a terminal user did not mean to
// send, in place. Pure; thread-safe on distinct buffers.
#ifndef TARNWAY_COMMS_CLEAN_H_
#define TARNWAY_COMMS_CLEAN_H_

#include <cstddef>
#include <span>

namespace tarnway::comms {

// Cleans line in place and returns its new length. Printable ASCII is kept;
// backspace and delete remove the character before them (and any combining
// marks, categories Mn and Me, together with their base); other control bytes
// (tab, CR and LF included), invalid UTF-8, U+FFFD and the C1 controls are
// dropped; other characters are kept whole. Every byte read or removed is
// overwritten with zero, so nothing of the input is left past the new length.
size_t Clean(std::span<char> line);

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_CLEAN_H_

// ErrorSlot: the first error that ended, or is ending, a connection. Shared by
// the connection's reader, its writer and every thread that writes to it; the
// lock makes look-and-record atomic, so the first error wins. Thread-safe.
#ifndef TARNWAY_COMMS_ERROR_SLOT_H_
#define TARNWAY_COMMS_ERROR_SLOT_H_

#include <optional>

#include "has/writer.h"
#include "sync/mutex.h"

namespace tarnway::comms {

class ErrorSlot {
 public:
  // The current error, if any (none once closed).
  std::optional<has::Error> Look() const;
  // Stores err when the slot is open and holds none; true when it did.
  bool Record(has::Error err);
  // True when an error is held.
  bool Holds() const;
  // True when an error is held and it is not temporary.
  bool Fatal() const;
  // Closes the slot for good: it then holds and records nothing.
  void Close();
  bool Closed() const;

 private:
  mutable sync::Mutex mu_;
  std::optional<has::Error> err_ GUARDED_BY(mu_);
  bool closed_ GUARDED_BY(mu_) = false;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_ERROR_SLOT_H_

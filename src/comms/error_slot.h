// ErrorSlot: the first error that ended, or is ending, a connection. Shared by
// the connection's reader, its writer and every thread that writes to it; the
// lock makes look-and-record atomic, so the first error wins; the questions
// every write asks (Closed, Fatal, Holds) read a copy of the state without
// it. Thread-safe.
#ifndef TARNWAY_COMMS_ERROR_SLOT_H_
#define TARNWAY_COMMS_ERROR_SLOT_H_

#include <atomic>
#include <cstdint>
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
  static constexpr uint8_t kHolds = 1, kFatal = 2, kClosed = 4;

  mutable sync::Mutex mu_;
  std::optional<has::Error> err_ GUARDED_BY(mu_);
  bool closed_ GUARDED_BY(mu_) = false;
  // What err_ and closed_ say, as kHolds, kFatal and kClosed; written under
  // mu_ with them, read without it.
  std::atomic<uint8_t> state_{0};
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_ERROR_SLOT_H_

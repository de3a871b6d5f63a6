// Stack traces of exceptions, captured where they are thrown. This package
// interposes __cxa_throw: every throw in the process records the throwing
// thread's call stack (a few microseconds) before the usual unwinding, so a
// failure caught at an event or connection boundary can be logged with the
// stack of its origin rather than of the catch. Thread-safe (per thread).
#ifndef TARNWAY_EVENT_THROW_TRACE_H_
#define TARNWAY_EVENT_THROW_TRACE_H_

#include <exception>
#include <string>

namespace tarnway::event {

// The trace of the exception being handled, for use inside a catch block:
// the frames recorded when it was thrown on this thread, one per line
// ("#N symbol"), demangled where possible. When the exception did not come
// from the last throw on this thread (it was rethrown from an
// exception_ptr, say), the caller's current stack is given instead and the
// first line says so. `caught` is the caught std::exception, or null.
std::string CaughtTrace(const std::exception* caught);

// What the exception being handled is, for use inside a catch block: the
// text of a std::exception, else "unknown failure of type T".
std::string CaughtValue(const std::exception* caught);

}  // namespace tarnway::event

#endif  // TARNWAY_EVENT_THROW_TRACE_H_

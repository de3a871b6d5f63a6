// Which thread runs a connection's event loop, for the "I/O thread only"
// rule: a method that touches a connection's unshared state begins with
// AssertInLoopThread(executor), which stops the process (sync/role_check.h)
// when it is called from any other thread. Thread-safe.
#ifndef TARNWAY_COMMS_LOOP_THREAD_H_
#define TARNWAY_COMMS_LOOP_THREAD_H_

#include <boost/asio/any_io_executor.hpp>
#include <source_location>

#include "sync/role_check.h"

namespace tarnway::comms {

// True when the calling thread is running the executor's event loop (inside
// its io_context's run, or its strand). An executor of a kind it cannot ask
// counts as true: the rule is then not checked.
bool InLoopThread(const boost::asio::any_io_executor& executor);

// The check; nothing when role checks are off.
inline void AssertInLoopThread(
    const boost::asio::any_io_executor& executor,
    std::source_location where = std::source_location::current()) {
  TARNWAY_CHECK_ROLE_AT(InLoopThread(executor), "I/O thread only", where);
}

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_LOOP_THREAD_H_

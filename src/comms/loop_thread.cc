/*
 * Unwraps the type-erased executor to the plain loop or strand inside it and asks that one, since
 * target gives null for any other type.
 */
#include "comms/loop_thread.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

namespace tarnway::comms {

bool InLoopThread(const boost::asio::any_io_executor& executor) {
  using IoExecutor = boost::asio::io_context::executor_type;
  if (const auto* io = executor.target<IoExecutor>()) {
    return io->running_in_this_thread();
  }
  if (const auto* strand = executor.target<boost::asio::strand<IoExecutor>>()) {
    return strand->running_in_this_thread();
  }
  return true;
}

}  // namespace tarnway::comms

#include "comms/io_pool.h"

#include <algorithm>

#include "log/log.h"

namespace tarnway::comms {

IoPool::IoPool(int n) {
  n = std::max(n, 1);
  for (int i = 0; i < n; ++i) {
    // Hint 1: each loop is run by exactly one thread, so Asio can leave out
    // the locking it needs for loops shared between threads.
    loops_.push_back(std::make_unique<boost::asio::io_context>(1));
    guards_.emplace_back(loops_.back()->get_executor());
  }
}

IoPool::~IoPool() {
  Stop();
  Join();
}

void IoPool::Start() {
  // The count follows the cores the process may use, which a pinning or a
  // container's cpuset changes: the log says what it came to.
  log::Printf("Running {} I/O threads", loops_.size());
  for (auto& loop : loops_) {
    threads_.emplace_back([l = loop.get()] { l->run(); });
  }
}

boost::asio::io_context& IoPool::Next() {
  return *loops_[next_.fetch_add(1, std::memory_order_relaxed) % loops_.size()];
}

void IoPool::Release() {
  for (auto& g : guards_) g.reset();
}

void IoPool::Stop() {
  for (auto& loop : loops_) loop->stop();
}

void IoPool::Join() {
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
}

}  // namespace tarnway::comms

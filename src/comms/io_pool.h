// IoPool: a fixed set of I/O threads, each running its own event loop (one
// io_context per thread), so a connection's reads, timers and sends all run
// on the one thread it was handed to. Connections are handed out round-robin.
// The thread count never changes while the pool runs.
//
// Thread-safe, except Start and Join, which belong to the owner's thread.
#ifndef TARNWAY_COMMS_IO_POOL_H_
#define TARNWAY_COMMS_IO_POOL_H_

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace tarnway::comms {

class IoPool {
 public:
  // n event loops (at least 1); no thread runs until Start.
  explicit IoPool(int n);
  // Stops and joins the threads if the owner has not.
  ~IoPool();
  IoPool(const IoPool&) = delete;
  IoPool& operator=(const IoPool&) = delete;

  // Starts one thread per loop. Once.
  void Start();
  // The next loop, round-robin. Thread-safe.
  boost::asio::io_context& Next();
  // The loop of index i (0 <= i < Size()).
  boost::asio::io_context& At(size_t i) { return *loops_[i]; }
  size_t Size() const { return loops_.size(); }
  // Lets the loops run out of work and stop: each thread ends when nothing
  // is left to do on it. Thread-safe.
  void Release();
  // Stops every loop at once (pending handlers are dropped). Thread-safe.
  void Stop();
  // Waits for the threads to end.
  void Join();

 private:
  using Guard =
      boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

  std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
  std::vector<Guard> guards_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> next_{0};
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_IO_POOL_H_

// Connection: one accepted TCP socket with its error slot and its bounded
// output queue. Write folds the text and queues it; the connection's own
// writer thread sends the queue with the write deadline, so no caller ever
// waits on this socket (inside a WakeBatch the writer is woken when the batch
// ends). Reading is for the connection's thread only.
// Shared (std::shared_ptr) by the client and whoever writes to the player.
#ifndef TARNWAY_COMMS_CONNECTION_H_
#define TARNWAY_COMMS_CONNECTION_H_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "comms/error_slot.h"
#include "comms/socket.h"
#include "has/writer.h"

namespace tarnway::comms {

// What one read gave: n bytes (n > 0), or an error.
struct ReadResult {
  size_t n = 0;
  std::optional<has::Error> err;
};

class WakeBatch;

class Connection : public has::Writer,
                   public std::enable_shared_from_this<Connection> {
 public:
  struct Limits {
    size_t output_limit;
    std::chrono::nanoseconds write_deadline;
    std::chrono::nanoseconds close_wait;
  };

  // Takes the socket and starts the writer thread.
  Connection(Fd fd, Limits limits);
  // Closes the socket if Close has not run.
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Folds non-empty text at 80 columns and queues it. Writes nothing and
  // reports nothing after an error that is not temporary, or after Close.
  // An overflowing queue records an error and returns it. Thread-safe;
  // never blocks on the network.
  has::WriteResult Write(std::string_view bytes) override;

  // Reads what is there, waiting until the deadline. A deadline already
  // passed times out at once. Owned by the connection's thread.
  ReadResult Read(std::span<char> buf,
                  std::chrono::steady_clock::time_point deadline);

  // The error slot. Errors that the writer thread or an overflow record also
  // wake a waiting Read (it then reports end of stream, which loses to the
  // first error). Thread-safe.
  ErrorSlot& Err() { return err_; }
  // "address:port" of the remote end.
  const std::string& Remote() const { return remote_; }

  // Waits up to close_wait for the queue to go out (not at all after an
  // error that is not temporary), stops the writer and closes the socket.
  // A peer that failed a write, or did not take the queue in time, is given
  // up on: the socket is closed at once, without lingering.
  // Returns the close error text. Owned by the connection's thread; once.
  std::optional<std::string> Close();

 private:
  friend class WakeBatch;

  void writerLoop();
  // Tells the writer thread that the queue may hold text.
  void wakeWriter() { wake_writer_.notify_one(); }
  // Sends all of data before the deadline; the error otherwise.
  std::optional<has::Error> sendAll(std::string_view data);
  // Records err and wakes the reader when it was the first.
  void fail(has::Error err);
  has::Error netError(const char* op, int err) const;

  Fd fd_;
  const Limits limits_;
  const std::string remote_;
  ErrorSlot err_;

  // Lock order: mu_ before the error slot's own lock.
  std::mutex mu_;
  std::condition_variable wake_writer_;  // queue_ filled or stop_ set
  std::condition_variable drained_;      // pending() fell to 0
  std::string queue_;                    // guarded by mu_
  size_t inflight_ = 0;                  // guarded by mu_: being sent
  bool stop_ = false;                    // guarded by mu_: no more Writes
  bool abandon_ = false;                 // guarded by mu_: drop the queue
  bool write_failed_ = false;            // guarded by mu_: a send failed
  bool socket_closed_ = false;           // guarded by mu_
  std::thread writer_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_CONNECTION_H_

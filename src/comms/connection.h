// Connection: the output side of one client connection and what its threads
// share: the Transport, the Presentation, the error slot and the bounded
// output queue. Any thread may write; the text is laid out by the
// Presentation and queued, and the connection's own I/O thread sends
// everything queued with one gathered write, under the write deadline. No
// writer ever waits on the socket. Inside a WakeBatch the send is scheduled
// when the batch ends, so one command's answers to a player leave together.
//
// Shared (std::shared_ptr) by the Client that reads from it and by whoever
// writes to the player. Methods say which thread may call them.
#ifndef TARNWAY_COMMS_CONNECTION_H_
#define TARNWAY_COMMS_CONNECTION_H_

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comms/error_slot.h"
#include "comms/out_chunk.h"
#include "comms/presentation.h"
#include "comms/transport.h"
#include "has/writer.h"
#include "sync/mutex.h"
#include "sync/thread_annotations.h"

namespace tarnway::comms {

class Connection : public has::Writer,
                   public std::enable_shared_from_this<Connection> {
 public:
  struct Limits {
    // Output that may wait in the queue; beyond it the connection ends. One
    // write is always taken when nothing is queued, whatever its size.
    size_t output_limit = 256 * 1024;
    std::chrono::nanoseconds write_deadline = std::chrono::seconds(10);
    // How long closing waits for queued output (the farewell) to go out.
    std::chrono::nanoseconds close_wait = std::chrono::seconds(10);
  };

  // Make it with std::make_shared: writes schedule sends through
  // shared_from_this. presentation null means PlainPresentation.
  Connection(std::unique_ptr<Transport> transport, Limits limits,
             std::unique_ptr<Presentation> presentation = nullptr);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // has::Writer. Thread-safe; never wait on the network. Text is laid out
  // by the Presentation and queued; nothing is queued or reported after an
  // error that is not temporary, or once closing has begun. An overflowing
  // queue records an error, ends the connection and is returned.
  has::WriteResult Write(std::string_view bytes) override;
  has::WriteResult WritePrompted(std::string_view text,
                                 std::string_view prompt) override;
  // The entries go out from their shared bytes, one chunk a run, when the
  // Presentation can leave them so (see Presentation::EncodeAroundLines).
  has::WriteResult WriteAroundLines(std::string_view before,
                                    std::span<const has::LinesRun> runs,
                                    std::string_view after,
                                    std::string_view prompt) override;
  void SetEcho(bool on) override;
  void SendGmcp(std::string_view package, std::string_view json) override;
  bool WantsGmcp(std::string_view package) override;
  // The Presentation's colour choice, for text written from now on.
  void SetColour(bool on) override;
  bool Colour() override;
  // Records a closed error with reason as its text (logged as it is) and
  // wakes the connection's I/O thread, which then closes the front end and
  // sends the farewell after what was already queued.
  void Hangup(std::string_view reason) override;
  // The Transport's kind and the Presentation's client name. Thread-safe.
  std::string TransportName() const override {
    return std::string(transport_->Kind());
  }
  std::string ClientName() override;
  // The Transport's. Thread-safe.
  bool CrossesReboot() const override { return transport_->CrossesReboot(); }
  bool TakesResumeTokens() const override {
    return transport_->TakesResumeTokens();
  }

  // The error slot. Thread-safe.
  ErrorSlot& Err() { return err_; }
  // Records err (first error wins) and, when it was the first, tells the
  // reading side through the wake handler. Thread-safe.
  void Fail(has::Error err);
  // Called on the I/O thread after an error was recorded by another side
  // (a failed or late write, an overflow, Hangup). Set once, on the I/O
  // thread, before the connection is handed to any writer.
  void SetWakeHandler(std::function<void()> wake) { wake_ = std::move(wake); }

  // "address:port" of the remote end. Thread-safe.
  const std::string& Remote() const { return transport_->Remote(); }
  // Remote() without the port (and without IPv6 brackets), for the limits
  // the front end keeps per address. Thread-safe.
  std::string PeerAddress() const override;
  boost::asio::any_io_executor Executor() { return executor_; }
  // The transport, for reading. I/O thread only.
  Transport& Stream() { return *transport_; }

  // Runs f on the Presentation under the output lock, so a protocol layer
  // changes its settings (a new fold width) in order with the text being
  // written. Thread-safe.
  void WithPresentation(const std::function<void(Presentation&)>& f);
  // Queues what the Presentation sends first (a telnet layer's offers).
  // Once, on the I/O thread, before anything else is written.
  void Start();
  // Decodes raw input with the Presentation, appending typed text to lines,
  // and queues its reply under the same lock, so a reply and text encoded
  // meanwhile by another thread leave in the order they were made (a
  // compressed stream needs it). I/O thread only.
  void Decode(std::string_view raw, std::string& lines);

  // Sends what is queued unless a send is in flight. I/O thread only.
  void Flush();
  // Stops taking writes and closes: waits up to close_wait for the queue to
  // go out (not at all after an error that is not temporary), then closes
  // the transport; a peer that failed a write or did not take the queue in
  // time is given up on (Transport::Abort). done gets the close error text.
  // I/O thread only; once.
  void Close(std::function<void(std::optional<std::string>)> done);

  // Before a reboot hands the socket over: stops taking writes (later ones
  // are dropped, as after closing), has the Presentation end what cannot
  // cross (Suspend), and calls done(true) once everything queued has been
  // sent, or done(false) when the connection failed meanwhile. Unsuspend
  // takes writes again after a hand-over that failed. I/O thread only;
  // Suspend once until Unsuspend.
  void Suspend(std::function<void(bool sent)> done);
  void Unsuspend();

  // For WakeBatch: schedules a send on the I/O thread. Thread-safe.
  void ScheduleFlush();

 private:
  // The body of every write: unless the connection failed or stops, runs
  // encode(Presentation&, Chunks& out) under mu_, queues what it wrote and
  // has it sent. An encode that returns a LinesSplice has the runs' shared
  // bytes queued where it says.
  template <typename Encode>
  has::WriteResult send(Encode encode, std::span<const has::LinesRun> runs = {})
      EXCLUDES(mu_);
  // Moves the chunks encoded into encoded_ to the queue, or reports an
  // overflow and drops them; mu_ held. With a splice, the runs' shared
  // bytes go in where it says.
  has::WriteResult queueLocked(bool* schedule,
                               std::optional<LinesSplice> splice = {},
                               std::span<const has::LinesRun> runs = {})
      REQUIRES(mu_);
  has::WriteResult finishWrite(has::WriteResult r, bool schedule,
                               std::optional<has::Error> overflow);
  void onWritten(const boost::system::error_code& ec);
  void onWriteDeadline(uint64_t generation);
  void finishClose();
  // Calls the Suspend handler when nothing is left to send.
  void suspended();
  has::Error netError(const char* op, int err) const;

  const std::unique_ptr<Transport> transport_;
  const boost::asio::any_io_executor executor_;
  const Limits limits_;
  ErrorSlot err_;
  std::function<void()> wake_;  // I/O thread only

  // Lock order: mu_ before the error slot's own lock. Every thread that
  // writes to the player takes it for the few microseconds of laying out
  // its text, so its waiters spin before they sleep.
  sync::Mutex mu_{sync::kSpinFirst};
  std::unique_ptr<Presentation> presentation_ GUARDED_BY(mu_);
  // What the write under way encoded; kept to reuse its capacity.
  Chunks encoded_ GUARDED_BY(mu_);
  // Waiting to be sent, one chunk each, as the Presentation made them.
  std::vector<OutChunk> queue_ GUARDED_BY(mu_);
  size_t queued_bytes_ GUARDED_BY(mu_) = 0;
  size_t inflight_bytes_ GUARDED_BY(mu_) = 0;
  bool flush_scheduled_ GUARDED_BY(mu_) = false;  // a Flush is posted
  bool stop_ GUARDED_BY(mu_) = false;             // closing: no more writes

  // I/O thread only.
  std::vector<OutChunk> inflight_;  // the buffers of the send under way
  std::vector<boost::asio::const_buffer> iov_;
  bool writing_ = false;
  bool write_failed_ = false;
  uint64_t write_generation_ = 0;
  boost::asio::steady_timer write_timer_;
  boost::asio::steady_timer close_timer_;
  std::function<void(std::optional<std::string>)> close_done_;
  std::function<void(bool)> suspend_done_;
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_CONNECTION_H_

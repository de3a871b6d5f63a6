// Client: serves one connection for its whole life on the connection's I/O
// thread: takes a player slot, creates the front end, reads input through
// the Presentation into lines of at most 512 bytes with the idle deadline,
// cleans each line and hands it to the front end, one at a time, and on the
// way out tells the user why the connection ends, logs the reason and gives
// the slot back. Its output is the Connection, which any thread may write to.
//
// Every method runs on the connection's I/O thread (the executor of its
// Transport); nothing there waits on the network or the disk. It is the
// connection's has::Runner, given to the front end it makes: disk work goes
// to the blocking pool, and no further line is handled, nor the connection
// closed, until every job handed off has come back. Held by std::shared_ptr:
// the server keeps it while it is open, and its pending operations keep it
// too.
#ifndef TARNWAY_COMMS_CLIENT_H_
#define TARNWAY_COMMS_CLIENT_H_

#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "comms/connection.h"
#include "comms/inbox.h"
#include "comms/line_buffer.h"
#include "comms/options.h"
#include "comms/session.h"
#include "has/runner.h"
#include "has/writer.h"
#include "log/log.h"

namespace tarnway::comms {

// The error recorded when no player slot is free. Temporary.
has::Error NoLeaseError();

// What a connection carries into a new process at a reboot, besides its
// Presentation's own state: the socket, and the input not handled yet.
struct HandedOver {
  int fd = -1;
  std::string remote;
  std::string unread;  // decoded input, lines typed ahead included
  std::string raw;     // bytes read but not decoded yet
};

// How a connection starts: with nothing (greeted), or taken over from an
// earlier process of this server (a reboot): the character to resume, if
// any, and its input not handled yet.
struct ClientStart {
  std::optional<ResumeTicket> ticket;
  std::string unread;
  std::string raw;
};

class Client : public std::enable_shared_from_this<Client>, public has::Runner {
 public:
  // Use NewClient. on_closed runs once, on the I/O thread, when the
  // connection has closed and its slot is back.
  Client(std::shared_ptr<Connection> conn, uint64_t seq,
         std::shared_ptr<const Options> opts, std::function<void()> on_closed);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The connection's output. Thread-safe (see Connection).
  const std::shared_ptr<Connection>& Conn() const { return conn_; }

  // Sets the socket up for play: slot, front end, greeting, then reading.
  // With a ticket the front end takes the user straight to its character
  // instead of the greeting (a connection handed over by a reboot); one it
  // cannot resume is greeted. Call once, on the I/O thread (NewClient posts
  // it there).
  void Start(ClientStart start = {});

  // A reboot: from now on no line is handled and no more is read; once the
  // disk work out is back, everything queued has been sent (Connection::
  // Suspend) and the read under way has ended, done gets what the new
  // process needs, on the I/O thread. It gets nothing when the connection
  // is closing, fails meanwhile, or its transport cannot cross exec.
  // CarryOn, after a hand-over that failed, goes on as before. On the I/O
  // thread; HandOver once until CarryOn.
  void HandOver(std::function<void(std::optional<HandedOver>)> done);
  void CarryOn();

  // Takes the user of a connection already serving straight to the
  // ticket's character (Session::Resume), as for a client that came back
  // with a resume token. False, doing nothing, while the connection is
  // closing or a line's disk work is out, or when the session cannot. On
  // the I/O thread.
  bool ResumeSession(const ResumeTicket& ticket);

  // has::Runner (Offload): work goes to the blocking pool in its lane
  // (inline without one), `then` comes back to this I/O thread. On the I/O
  // thread.
  int Pending() const override { return pending_; }

 private:
  void offload(has::Lane lane, std::function<void()> work,
               std::function<void()> then) override;
  // An unexpected failure: the exception, its text and the call trace of
  // where it was thrown.
  struct Failure {
    std::exception_ptr e;
    std::string what;
    std::string trace;
  };
  static Failure caught();

  // Where the connection is in its life. Lines are handled only while
  // serving; a failure or an error ends it, through finish, once the jobs
  // handed off are back.
  enum class Phase {
    kServing,  // handling buffered lines, or about to read
    kReading,  // a read is outstanding
    kBroken,   // an unexpected failure: closes once the jobs out are back
    kClosing,  // the front end is closing; farewell once its jobs are back
    kClosed,   // farewell told; the socket is closing
  };
  bool closing() const { return phase_ >= Phase::kClosing; }

  void leaseAcquire();
  // Handles buffered lines until one is missing, then reads.
  void next();
  // Takes one step from the buffered input; false when it needs more bytes.
  bool step();
  void handleLine();
  void read();
  void onRead(const boost::system::error_code& ec, size_t n);
  void armIdle();
  void onIdle(uint64_t generation);
  // Another thread recorded an error on the connection.
  void onWake();
  // Runs f for the front end: with the sends of what it writes batched
  // (WakeBatch), so each connection it writes to gets one send, scheduled
  // once f is done. An exception leaving f is this connection's unexpected
  // failure (failed); false then.
  template <typename F>
  bool run(F&& f);
  // Runs f; an exception leaving it is a failure and ends the connection.
  template <typename F>
  void guarded(F&& f);
  // The one way a caught failure goes: the connection is broken (unless it
  // is closing anyway), and the failure logged, or, with Debug.Panic, the
  // connection closed and the failure rethrown.
  void failed(const Failure& f);
  void logPanic(const Failure& f);
  // The closing sequence: front end, farewell, log line, then the socket.
  // The front end's closing may hand its save off; farewell, the rest,
  // then runs once that is back.
  void finish();
  void farewell();
  void closed(const std::optional<std::string>& close_err);
  // A job handed off has come back: runs its continuation, then goes on.
  void resume(const std::function<void()>& then, const Failure& failure);
  // The steps of HandOver after the disk work, after the output, after
  // the read; each goes on only when nothing is left of the one before.
  void handOverSend();
  void handOverRead();
  void handOverDone(bool ok);

  const std::shared_ptr<Connection> conn_;
  const std::shared_ptr<const Options> opts_;
  const log::Conn log_;
  std::function<void()> on_closed_;
  std::unique_ptr<Session> session_;
  Phase phase_ = Phase::kServing;
  int pending_ = 0;  // jobs handed off whose continuation has not run
  bool leased_ = false;
  bool skipping_ = false;  // input: throwing away the rest of a long line
  // A hand-over is under way: nothing is handled or read.
  bool holding_ = false;
  bool sent_ = false;  // everything queued went out
  std::function<void(std::optional<HandedOver>)> handed_;
  std::string held_raw_;                   // read while holding, not decoded
  std::optional<has::Error> closing_err_;  // why, as finish found it
  uint64_t idle_generation_ = 0;
  boost::asio::steady_timer idle_;
  char raw_[LineBuffer::kSize] = {};  // one read from the transport
  Inbox inbox_;                       // decoded bytes not yet in a line
  LineBuffer line_;
};

// Makes the client of a new connection with its sequence number and posts
// its Start (with the ticket, if any) to the transport's I/O thread.
// presentation null means plain text. Thread-safe.
std::shared_ptr<Client> NewClient(std::unique_ptr<Transport> transport,
                                  std::unique_ptr<Presentation> presentation,
                                  uint64_t seq,
                                  std::shared_ptr<const Options> opts,
                                  std::function<void()> on_closed,
                                  ClientStart start = {});

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_CLIENT_H_

// client: serves one accepted TCP connection for its whole life: takes a
// player slot, creates the front end, reads and cleans input lines with the
// idle time-out, hands them to the front end and, on the way out, tells the
// user why the connection ends, logs the reason and gives the slot back.
// Made on the listener's thread (newClient), then owned by the connection's
// own thread (process). Its output, the Connection, is shared and thread-safe.
#ifndef TARNWAY_COMMS_CLIENT_H_
#define TARNWAY_COMMS_CLIENT_H_

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "comms/connection.h"
#include "comms/options.h"
#include "comms/session.h"
#include "comms/socket.h"
#include "has/writer.h"
#include "log/log.h"

namespace tarnway::comms {

// The error recorded when no player slot is free. Temporary.
has::Error noLeaseError();

class client {
 public:
  // Use newClient.
  client(Fd fd, uint64_t seq, std::shared_ptr<const Options> opts);
  ~client();
  client(const client&) = delete;
  client& operator=(const client&) = delete;

  // Serves the connection until it ends, then closes it. Runs once, on the
  // connection's own thread.
  void process();
  // The connection's output (see Connection::Write). Thread-safe.
  has::WriteResult Write(std::string_view bytes) { return conn_->Write(bytes); }
  // Takes a player slot, or records noLeaseError.
  void leaseAcquire();

 private:
  friend std::unique_ptr<client> newClient(Fd fd, uint64_t seq,
                                           std::shared_ptr<const Options> opts);
  // An unexpected failure: the exception, its text and the call trace of
  // where it was thrown.
  struct Failure {
    std::exception_ptr e;
    std::string what;
    std::string trace;
  };
  static Failure caught();

  void start();
  void readLoop();
  // Logs a caught failure, or, with Debug.Panic, closes and rethrows it.
  void panicked(const Failure& f);
  void logPanic(const Failure& f);
  void close();

  std::shared_ptr<const Options> opts_;
  std::shared_ptr<Connection> conn_;
  log::Conn log_;
  std::unique_ptr<Session> frontend_;
  bool leased_ = false;
  bool closed_ = false;
  // A failure of the greeting, met on the listener's thread and handled
  // by process on the connection's.
  Failure start_failure_;
};

// Makes the client of an accepted connection with its sequence number: socket
// settings, error slot, slot, front end and greeting. Runs on the listener's
// thread and never waits on the network.
std::unique_ptr<client> newClient(Fd fd, uint64_t seq,
                                  std::shared_ptr<const Options> opts);

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_CLIENT_H_

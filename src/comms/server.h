// Server: the network edge. It binds the configured address, accepts
// connections on one of its I/O threads, turns away addresses over their
// quota and hands every other connection, round-robin, to one of a fixed pool
// of I/O threads (IoPool), where a Client serves it for its whole life. The
// thread count never grows with players.
//
// Orderly shutdown is built from three calls, from any thread:
//   server.Stop();                    // no new connections; Run returns
//   server.CloseAll("...");           // every connection ends with its
//                                     // front end closed and its farewell
//   server.WaitConnections(timeout);  // until every one has closed
// (saving players first is the caller's business: CloseAll closes each
// front end, which makes a player in the game quit.) The destructor does all
// three, then stops the I/O threads.
//
//   Server server(OptionsFromConfig());
//   if (!server.Open(host, port)) return 1;
//   server.Run();  // until Stop
#ifndef TARNWAY_COMMS_SERVER_H_
#define TARNWAY_COMMS_SERVER_H_

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "comms/client.h"
#include "comms/io_pool.h"
#include "comms/options.h"
#include "comms/presentation.h"
#include "comms/quota.h"
#include "comms/transport.h"
#include "stats/metrics.h"
#include "sync/mutex.h"
#include "sync/thread_annotations.h"

namespace tarnway::comms {

// Listens on host and port (Server.Host, Server.Port) with the options of
// the configuration and serves connections until the process ends. Returns
// false, with the reason logged, when the address cannot be resolved or
// listened on.
bool Listen(const std::string& host, const std::string& port);

// Makes the Presentation of a new connection (a telnet layer); null or an
// empty factory means plain text.
using PresentationFactory = std::function<std::unique_ptr<Presentation>()>;

class Server {
 public:
  explicit Server(Options opts);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Builds the address (an IPv6 host goes in square brackets), resolves it
  // and listens; logs "Accepting connections on: ..." with the bound address
  // and how players connect. Logs the reason and returns false when it
  // cannot. Owner's thread, before Start.
  bool Open(const std::string& host, const std::string& port);
  // The bound address ("127.0.0.1:4001") and port, once open.
  std::string Address() const;
  uint16_t Port() const;

  // The presentation of connections accepted from now on. Before Start.
  void SetPresentationFactory(PresentationFactory f) {
    presentation_ = std::move(f);
  }

  // Starts the I/O threads and accepting; returns at once. Once.
  void Start();
  // Start, then waits until Stop.
  void Run();
  // Stops accepting; Run returns. Open connections go on. Thread-safe.
  void Stop();
  // Ends every open connection as if its front end had closed with reason
  // as the logged text: the front end is closed and the farewell goes out
  // after what was queued. Thread-safe.
  void CloseAll(std::string_view reason);
  // Queues the text on every open connection, whatever its front end is
  // doing (greeting, login, menus, game), as the front end writes. For
  // notices to everyone, such as a shutdown. Thread-safe.
  void WriteAll(std::string_view text);
  // Waits until every connection started so far has closed, or the time
  // passed; true when none is left. Thread-safe.
  bool WaitConnections(
      std::chrono::nanoseconds timeout = std::chrono::nanoseconds::max());
  // Connections open now. Thread-safe.
  size_t Connections() const;

  // For other listeners (WebSocket): an I/O thread's loop to build a
  // transport on, round-robin. Thread-safe.
  boost::asio::io_context& NextContext() { return pool_.Next(); }
  // For other listeners: the loop their acceptors run on, which is the
  // thread Admit belongs to.
  boost::asio::io_context& AcceptContext() { return accept_loop_; }
  // Counts a connection another listener accepted against the per-address
  // quota like one of its own: true to serve it, false when its address is
  // over the quota (the socket is then refused with the usual text and
  // kept until that has gone). On AcceptContext's thread only.
  bool Admit(boost::asio::ip::tcp::socket& socket);
  // The presentation of a new telnet connection, for other listeners of
  // telnet connections (TLS). Thread-safe once started.
  std::unique_ptr<Presentation> NewPresentation() const {
    return presentation_ ? presentation_() : nullptr;
  }
  // Serves a connection accepted elsewhere like one of its own: it gets the
  // next sequence number, a player slot, the front end. The transport must
  // run on one of NextContext's loops; `kind` is what the metrics count it
  // as. Thread-safe.
  void Serve(std::unique_ptr<Transport> transport,
             std::unique_ptr<Presentation> presentation,
             stats::Transport kind = stats::Transport::kTelnet);

 private:
  void accept();
  void onAccept(const boost::system::error_code& ec,
                boost::asio::ip::tcp::socket socket);
  void refuse(boost::asio::ip::tcp::socket socket);
  void reapRefused(bool all);
  void closed(uint64_t seq);

  std::shared_ptr<const Options> opts_;
  IoPool pool_;  // first: outlives everything bound to its loops
  PresentationFactory presentation_;
  boost::asio::io_context& accept_loop_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer backoff_;  // acceptor's thread only
  boost::asio::steady_timer reaper_;   // acceptor's thread only
  AddressQuota quota_;                 // acceptor's thread only
  int failures_ = 0;                   // acceptor's thread only
  // Refused sockets kept until their refusal text has gone out.
  struct Refused {
    boost::asio::ip::tcp::socket socket;
    std::chrono::steady_clock::time_point since;
  };
  std::deque<Refused> refused_;  // acceptor's thread only
  bool started_ = false;         // owner's thread

  mutable sync::Mutex mu_;
  sync::CondVar changed_;  // stopped_ set or a connection closed
  uint64_t seq_ GUARDED_BY(mu_) = 0;
  bool stopped_ GUARDED_BY(mu_) = false;
  std::unordered_map<uint64_t, std::shared_ptr<Client>> clients_
      GUARDED_BY(mu_);
};

// Raises the soft limit of open files to the hard limit, so thousands of
// players are not cut off at 1024 descriptors, and logs the limit got.
// Returns it.
int64_t RaiseFileLimit();

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_SERVER_H_

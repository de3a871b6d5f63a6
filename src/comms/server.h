// Server: the network edge. It keeps a list of listeners (Acceptor), each
// on one address: the telnet one (Open) and any other a listener of its own
// kind adds (Listen: TLS, the web client). Every socket they accept is
// checked against the address bans (admin/bans.h) and counted against the
// per-address quota, turned away with the ban's or the quota's text, and
// otherwise handed, round-robin, to one of a fixed pool of I/O threads
// (IoPool), where its listener makes a connection of it and Serve gives it a
// Client for its whole life. The thread count never grows with players.
//
// Orderly shutdown is built from three calls, from any thread:
//   server.Stop();                    // every listener stops; Run returns;
//                                     // a connection handed to Serve from
//                                     // now on is closed at once
//   server.CloseAll("...");           // every connection ends with its
//                                     // front end closed and its farewell
//   server.WaitConnections(timeout);  // until every one has closed
// (CloseAll closes each front end, which makes a player in the game quit,
// and so saves it.) The destructor does all three, then stops the I/O
// threads, then lets the listeners go.
//
//   Server server(OptionsFromConfig());
//   if (!server.Open(host, port)) return 1;
//   server.Run();  // until Stop
#ifndef TARNWAY_COMMS_SERVER_H_
#define TARNWAY_COMMS_SERVER_H_

#include <atomic>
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
#include <variant>
#include <vector>

#include "comms/acceptor.h"
#include "comms/client.h"
#include "comms/io_pool.h"
#include "comms/memory_trim.h"
#include "comms/options.h"
#include "comms/presentation.h"
#include "comms/quota.h"
#include "comms/transport.h"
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

// Told +1 when a connection of one kind opens and -1 when it closes (the
// metrics' count by transport). Thread-safe; may be empty.
using CountConnection = std::function<void(int delta)>;

// Takes a socket a listener accepted and the quota let in, on the
// acceptor's thread; the socket is already on the I/O loop that will serve
// it.
using TakeSocket = std::function<void(boost::asio::ip::tcp::socket)>;

// Opens a listener on host and port whose sockets go to take: the
// listener, or why it could not listen. Server::Listen is one; a test may
// give its own.
using ListenFn = std::function<std::variant<Acceptor*, ListenError>(
    const std::string& host, const std::string& port, TakeSocket take)>;

class Server {
 public:
  explicit Server(Options opts);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the telnet listener on host and port (see Acceptor for the
  // rule); logs "Accepting connections on: ..." with the bound address and
  // how players connect. Logs the reason and returns false when it cannot.
  // Its connections are counted through count. Owner's thread, before
  // Start.
  bool Open(const std::string& host, const std::string& port,
            CountConnection count = {});
  // The telnet listener's bound address ("127.0.0.1:4001") and port, once
  // open.
  std::string Address() const;
  uint16_t Port() const;

  // Adds a listener on host and port whose admitted sockets go to take
  // (which the server keeps, with whatever it holds, until it is
  // destroyed); the listener, or why it could not listen (not logged).
  // Owner's thread, before Start.
  // With game_quota false its sockets skip the per-address quota: the web
  // listener's HTTP requests are no game sessions (a WebSocket is counted
  // when it is upgraded, through AskQuota).
  std::variant<Acceptor*, ListenError> Listen(const std::string& host,
                                              const std::string& port,
                                              TakeSocket take,
                                              bool game_quota = true);
  // Listen as a ListenFn. The server must outlive its use.
  ListenFn Listener(bool game_quota = true) {
    return [this, game_quota](const std::string& host, const std::string& port,
                              TakeSocket take) {
      return Listen(host, port, std::move(take), game_quota);
    };
  }
  // Counts a game session from ip that came another way (a WebSocket, once
  // upgraded) against the per-address quota, on the acceptor's thread, and
  // tells then whether to serve it (false: the address is over the quota).
  // then runs on the acceptor's thread. Thread-safe.
  void AskQuota(std::string ip, std::function<void(bool admitted)> then);

  // The presentation of telnet connections accepted from now on. Before
  // Start.
  void SetPresentationFactory(PresentationFactory f) {
    presentation_ = std::move(f);
  }

  // Starts the I/O threads and accepting; returns at once. Once.
  void Start();
  // Start, then waits until Stop.
  void Run();
  // Stops every listener; Run returns. Open connections go on; one handed
  // to Serve from now on is closed at once. Thread-safe.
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

  // Serves a connection a listener made: it gets the next sequence number,
  // a player slot, the front end, and count is told of it opening and
  // closing. After Stop it is closed at once instead, unserved (a TLS or
  // WebSocket handshake that finished late). The transport must run on the
  // loop of the socket its listener took. Thread-safe.
  void Serve(std::unique_ptr<Transport> transport,
             std::unique_ptr<Presentation> presentation,
             CountConnection count = {}, ClientStart start = {});

  // A reboot (server/reboot.h). HandOver holds every connection whose
  // socket can cross exec (Client::HandOver) and returns, for each one held
  // within the timeout, its output and what the new process needs; the
  // others go on as they are. Until CarryOn, a new game connection is
  // turned away with a text saying why, since it could not cross the exec.
  // CarryOn lets every held connection go on, after a hand-over that
  // failed. Thread-safe; not on an I/O thread.
  struct HandOff {
    std::shared_ptr<Connection> conn;
    HandedOver state;
  };
  std::vector<HandOff> HandOver(std::chrono::nanoseconds timeout);
  void CarryOn();
  // Serves the connected TCP socket `fd` that an earlier process of this
  // server handed over, as a telnet connection with the presentation
  // given, started as `start` says. False, with the reason logged, when
  // the descriptor is no connected stream socket (it is then left alone).
  // Thread-safe.
  bool Adopt(int fd, std::unique_ptr<Presentation> presentation,
             ClientStart start, CountConnection count = {});

 private:
  void admit(const TakeSocket& take, boost::asio::ip::tcp::socket socket,
             bool game_quota);
  // Sends the text, then closes the socket once it has gone (reapRefused).
  void refuse(boost::asio::ip::tcp::socket socket, std::string_view text);
  void reapRefused(bool all);
  void closed(uint64_t seq);

  std::shared_ptr<const Options> opts_;
  IoPool pool_;  // first: outlives everything bound to its loops
  // What a flood left goes back to the system; the allocator's part of a
  // trim runs on the blocking pool.
  MemoryTrim trim_{pool_, MemoryTrim::kPeriod, MemoryTrim::kThreshold, nullptr,
                   [this](std::function<void()> job) {
                     opts_->blocking->Post(std::move(job));
                   }};
  PresentationFactory presentation_;
  boost::asio::io_context& accept_loop_;
  boost::asio::steady_timer reaper_;  // acceptor's thread only
  AddressQuota quota_;                // acceptor's thread only
  // Refused sockets kept until their refusal text has gone out.
  struct Refused {
    boost::asio::ip::tcp::socket socket;
    std::chrono::steady_clock::time_point since;
  };
  std::deque<Refused> refused_;  // acceptor's thread only
  bool started_ = false;         // owner's thread
  // Every listener, in the order opened; the first is the telnet one once
  // Open succeeded. Changed on the owner's thread before Start only.
  std::vector<std::unique_ptr<Acceptor>> listeners_;
  Acceptor* telnet_ = nullptr;

  mutable sync::Mutex mu_;
  sync::CondVar changed_;  // stopped_ set or a connection closed
  uint64_t seq_ GUARDED_BY(mu_) = 0;
  bool stopped_ GUARDED_BY(mu_) = false;
  std::atomic<bool> handing_over_{false};  // HandOver until CarryOn
  std::unordered_map<uint64_t, std::shared_ptr<Client>> clients_
      GUARDED_BY(mu_);
  // Held by HandOver until CarryOn.
  std::vector<std::shared_ptr<Client>> held_ GUARDED_BY(mu_);
};

// Raises the soft limit of open files to the hard limit, so thousands of
// players are not cut off at 1024 descriptors, and logs the limit got.
// Returns it.
int64_t RaiseFileLimit();

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_SERVER_H_

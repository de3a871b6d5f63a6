/*
 * Accepts TCP connections, decides which to let in, and keeps a Client for each one served until
 * it closes. A socket passes from an Acceptor to admit, which checks bans, a reboot under way and
 * the quota, then to its listener's callback, which for telnet calls Serve; Serve files the Client
 * in clients_ and closed takes it out. The quota, the refused sockets and their timer have no lock
 * and belong to the acceptor's loop, so other threads post work there, while clients_, held_ and
 * stopped_ are guarded by mu_. Listeners must be opened before Start.
 */
#include "comms/server.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <csignal>
#include <utility>
#include <variant>

#include "admin/bans.h"
#include "comms/socket.h"
#include "comms/tcp_transport.h"
#include "log/log.h"

namespace tarnway::comms {
namespace {

using Clock = std::chrono::steady_clock;

// Goes straight to the socket in refuse, with no Presentation in between, so neither folding nor
// line-end conversion applies to it.
constexpr std::string_view kRefusal =
    "\x1b[31m\nToo many repeat connections. Please try again later.\n\n\x1b[0m";
constexpr std::string_view kRebooting =
    "\x1b[33m\nThe server is rebooting. Please connect again in a "
    "moment.\n\n\x1b[0m";
// A refused socket is closed once its peer has taken the refusal text, or
// after this long; at most this many wait at once.
constexpr auto kRefusedGrace = std::chrono::seconds(2);
constexpr size_t kMaxRefused = 64;
constexpr auto kReapEvery = std::chrono::milliseconds(20);

std::string connectHint(const boost::asio::ip::tcp::endpoint& ep) {
  auto addr = ep.address();
  std::string host;
  if (addr.is_unspecified()) {
    host = "127.0.0.1";  // every address: the local one works from here
  } else if (addr.is_v6() && addr.to_v6().is_v4_mapped()) {
    host = addr.to_v6().to_v4().to_string();
  } else {
    host = addr.to_string();
  }
  return "telnet " + host + " " + std::to_string(ep.port());
}

}  // namespace

// The Server is local: once Run returns, its destructor performs the whole shutdown before this
// function returns.
bool Listen(const std::string& host, const std::string& port) {
  Server s(OptionsFromConfig());
  if (!s.Open(host, port)) return false;
  s.Run();
  return true;
}

Server::Server(Options opts)
    : opts_([&] {
        // opts_ is declared before the other members, so these defaults are in place when pool_
        // and quota_ read them. After this the options are const and shared with every Client.
        if (!opts.leases) opts.leases = PlayerSlots();
        if (!opts.now) opts.now = SystemNow;
        if (!opts.blocking) opts.blocking = std::make_shared<BlockingPool>(4);
        return std::make_shared<const Options>(std::move(opts));
      }()),
      pool_(IoThreadCount(opts_->io_threads)),
      accept_loop_(pool_.At(0)),
      reaper_(accept_loop_),
      quota_(opts_->now, opts_->quota_window, opts_->quota_timeout,
             opts_->quota_stats) {
  // Writes use MSG_NOSIGNAL; this covers any other write to a dead socket.
  std::signal(SIGPIPE, SIG_IGN);
}

Server::~Server() {
  Stop();
  // Stop has already set stopped_, so Serve adds no more clients and clients_ can only shrink from
  // here.
  CloseAll("server stopping");
  // Without running I/O loops no connection could finish closing, and the wait would merely use up
  // its 30 seconds.
  if (started_) WaitConnections(std::chrono::seconds(30));
  // Disk work still queued (a save) is done before the loops go.
  opts_->blocking->Shutdown();
  pool_.Stop();
  pool_.Join();
  // Whatever did not close in time goes with the loops' pending handlers.
  std::unordered_map<uint64_t, std::shared_ptr<Client>> left;
  {
    sync::MutexLock lock(mu_);
    // Swapped out so that the clients are destroyed after mu_ is released, yet while the server's
    // members still exist.
    left.swap(clients_);
  }
}

bool Server::Open(const std::string& host, const std::string& port,
                  CountConnection count) {
  // The callback runs at each accept, on the acceptor's thread, and reads presentation_ without a
  // lock; that is why the factory has to be set before Start.
  auto opened =
      Listen(host, port, [this, count](boost::asio::ip::tcp::socket socket) {
        Serve(
            std::make_unique<TcpTransport>(std::move(socket), opts_->no_delay),
            presentation_ ? presentation_() : nullptr, count);
      });
  if (auto* err = std::get_if<ListenError>(&opened)) {
    if (err->resolving) {
      log::Printf("Error resolving local address: {}", err->why);
    } else {
      log::Printf("Error setting up listener: {}", err->why);
    }
    return false;
  }
  telnet_ = std::get<Acceptor*>(opened);
  log::Printf("Accepting connections on: {}", Address());
  log::Printf("Players connect with: {}", connectHint(telnet_->Bound()));
  return true;
}

std::variant<Acceptor*, ListenError> Server::Listen(const std::string& host,
                                                    const std::string& port,
                                                    TakeSocket take,
                                                    bool game_quota) {
  auto listener = std::make_unique<Acceptor>(
      accept_loop_,
      [this]() -> boost::asio::io_context& { return pool_.Next(); },
      [this, take = std::move(take),
       game_quota](boost::asio::ip::tcp::socket socket) {
        admit(take, std::move(socket), game_quota);
      });
  // A listener that fails to open is destroyed here and never enters listeners_. The pointer
  // returned below stays valid as the vector grows, because only the unique_ptrs move.
  if (auto err = listener->Open(host, port)) return *err;
  listeners_.push_back(std::move(listener));
  return listeners_.back().get();
}

std::string Server::Address() const {
  return telnet_ ? telnet_->Address() : std::string();
}

uint16_t Server::Port() const { return telnet_ ? telnet_->Port() : 0; }

void Server::Start() {
  if (started_) return;
  started_ = true;
  pool_.Start();
  trim_.Start();
}

void Server::Run() {
  Start();
  sync::MutexLock lock(mu_);
  changed_.Wait(lock, [this]() REQUIRES(mu_) { return stopped_; });
}

void Server::Stop() {
  {
    sync::MutexLock lock(mu_);
    // Makes Stop idempotent, which the destructor relies on when the owner has already stopped the
    // server.
    if (stopped_) return;
    stopped_ = true;
  }
  changed_.SignalAll();
  trim_.Stop();
  // Each listener closes on its loop's thread, which ends the accept under
  // way.
  for (auto& listener : listeners_) listener->Stop();
  // refused_ may be touched on the acceptor's loop only. Passing true drops every waiting socket
  // whatever its age, which also leaves the timer unarmed.
  boost::asio::post(accept_loop_, [this] { reapRefused(true); });
}

void Server::CloseAll(std::string_view reason) {
  sync::MutexLock lock(mu_);
  // closed takes mu_ and erases from this map, so Hangup must not run the close callback within
  // this call; it has to come later from the connection's own loop.
  for (auto& [seq, c] : clients_) c->Conn()->Hangup(reason);
}

void Server::WriteAll(std::string_view text) {
  sync::MutexLock lock(mu_);
  for (auto& [seq, c] : clients_) c->Conn()->Write(text);
}

bool Server::WaitConnections(std::chrono::nanoseconds timeout) {
  sync::MutexLock lock(mu_);
  auto done = [this]() REQUIRES(mu_) { return clients_.empty(); };
  // Adding the largest duration to the current time would overflow into a deadline in the past, so
  // "no limit" waits without one.
  if (timeout == std::chrono::nanoseconds::max()) {
    changed_.Wait(lock, done);
    return true;
  }
  return changed_.WaitUntil(
      lock, Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout),
      done);
}

size_t Server::Connections() const {
  sync::MutexLock lock(mu_);
  return clients_.size();
}

void Server::AskQuota(std::string ip, std::function<void(bool)> then) {
  boost::asio::post(accept_loop_,
                    [this, ip = std::move(ip), then = std::move(then)] {
                      // With quotas off the answer is true and nothing is recorded. Otherwise
                      // asking is itself what counts the session, so ask once per session.
                      then(!quota_.Enabled() || !quota_.Quota(ip));
                    });
}

void Server::admit(const TakeSocket& take, boost::asio::ip::tcp::socket socket,
                   bool game_quota) {
  const std::string ip = IPString(RemoteAddress(socket.native_handle()));
  // A banned address is refused whatever it connects to, before it counts
  // against the quota.
  if (std::optional<admin::Ban> ban = admin::Bans().AddressBan(ip)) {
    log::Printf("Connection refused, address banned: {} ({})", ip, ban->target);
    refuse(std::move(socket),
           "\x1b[31m\n" + admin::BanNotice(*ban) + "\n\n\x1b[0m");
    return;
  }
  // A game connection cannot cross the exec; an HTTP request (the web
  // listener's) would not read the text, and is simply cut then.
  if (game_quota && handing_over_.load()) {
    refuse(std::move(socket), kRebooting);
    return;
  }
  // Quota records the attempt, so it comes last: sockets turned away for a ban or a reboot use up
  // none of the address's four places. A fifth connection within the window is refused.
  if (game_quota && quota_.Enabled() && quota_.Quota(ip)) {
    refuse(std::move(socket), kRefusal);
    return;
  }
  take(std::move(socket));
}

void Server::Serve(std::unique_ptr<Transport> transport,
                   std::unique_ptr<Presentation> presentation,
                   CountConnection count, ClientStart start) {
  // The lock is held until the client is in clients_. A connection that closes at once makes
  // closed wait here; otherwise closed would find no entry, and the dead client added afterwards
  // would stay for good and block WaitConnections.
  sync::MutexLock lock(mu_);
  if (stopped_) {
    // A handshake that finished after Stop: CloseAll has been or is about
    // to be called, and nothing would ever hang this one up.
    log::Printf("Connection from {} closed: the server is stopping",
                transport->Remote());
    // Shared so that the close handler can hold the transport alive until the close has been
    // answered. Both calls are posted because the transport belongs to its own loop.
    std::shared_ptr<Transport> gone(std::move(transport));
    boost::asio::post(gone->Executor(), [gone] {
      gone->Abort();
      gone->AsyncClose([gone](std::optional<std::string>) {});
    });
    return;
  }
  const uint64_t seq = seq_++;
  // Counted before the client exists, so the matching -1 cannot arrive first.
  if (count) count(+1);
  auto c = NewClient(
      std::move(transport), std::move(presentation), seq, opts_,
      [this, seq, count] {
        if (count) count(-1);
        closed(seq);
      },
      std::move(start));
  clients_.emplace(seq, std::move(c));
}

std::vector<Server::HandOff> Server::HandOver(
    std::chrono::nanoseconds timeout) {
  handing_over_.store(true);
  std::vector<std::shared_ptr<Client>> all;
  {
    sync::MutexLock lock(mu_);
    for (auto& [seq, c] : clients_) all.push_back(c);
  }
  struct Answers {
    sync::Mutex mu;
    sync::CondVar done;
    size_t left GUARDED_BY(mu) = 0;
    std::vector<HandOff> got GUARDED_BY(mu);
    std::vector<std::shared_ptr<Client>> held GUARDED_BY(mu);
  };
  // Shared with the posted handlers, since one may answer after the time-out, when this call has
  // returned. With three connections of which two answer in time, left is still 1, and the third
  // writes its answer here harmlessly.
  auto answers = std::make_shared<Answers>();
  {
    sync::MutexLock lock(answers->mu);
    answers->left = all.size();
  }
  for (const std::shared_ptr<Client>& c : all) {
    boost::asio::post(c->Conn()->Executor(), [c, answers] {
      c->HandOver([c, answers](std::optional<HandedOver> h) {
        sync::MutexLock lock(answers->mu);
        if (h) answers->got.push_back({c->Conn(), std::move(*h)});
        // Clients that gave no state are kept too, and they also count down left, so one that
        // cannot cross does not cost the full time-out.
        answers->held.push_back(c);
        if (--answers->left == 0) answers->done.SignalAll();
      });
    });
  }
  std::vector<HandOff> got;
  {
    sync::MutexLock lock(answers->mu);
    answers->done.WaitUntil(
        lock,
        Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout),
        [&]() REQUIRES(answers->mu) { return answers->left == 0; });
    got = std::move(answers->got);
    answers->got.clear();
    // Lock order is answers->mu, then mu_; taking them the other way round elsewhere could
    // deadlock.
    sync::MutexLock held(mu_);
    held_ = std::move(answers->held);
    answers->held.clear();
  }
  return got;
}

void Server::CarryOn() {
  handing_over_.store(false);
  std::vector<std::shared_ptr<Client>> held;
  {
    sync::MutexLock lock(mu_);
    held.swap(held_);
  }
  {
    sync::MutexLock lock(mu_);
    // A client that is in both held_ and clients_ is posted twice, so Client::CarryOn must accept
    // a repeated call, and one on a client that was not held.
    for (auto& [seq, c] : clients_) held.push_back(c);
  }
  // Every connection, also one that answered after the time-out.
  for (const std::shared_ptr<Client>& c : held) {
    boost::asio::post(c->Conn()->Executor(), [c] { c->CarryOn(); });
  }
}

bool Server::Adopt(int fd, std::unique_ptr<Presentation> presentation,
                   ClientStart start, CountConnection count) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  int type = 0;
  socklen_t type_len = sizeof type;
  // Everything is checked before assign, because from then on the socket object owns the
  // descriptor and would close it. Adopted connections go directly to Serve, past the bans and the
  // quota.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_len) != 0 ||
      type != SOCK_STREAM ||
      (addr.ss_family != AF_INET && addr.ss_family != AF_INET6)) {
    log::Printf("Cannot take over descriptor {}: not a TCP socket", fd);
    return false;
  }
  boost::asio::ip::tcp::socket socket(pool_.Next());
  boost::system::error_code ec;
  socket.assign(addr.ss_family == AF_INET6 ? boost::asio::ip::tcp::v6()
                                           : boost::asio::ip::tcp::v4(),
                fd, ec);
  if (ec) {
    log::Printf("Cannot take over descriptor {}: {}", fd, ec.message());
    return false;
  }
  Serve(std::make_unique<TcpTransport>(std::move(socket), opts_->no_delay),
        std::move(presentation), std::move(count), std::move(start));
  return true;
}

void Server::closed(uint64_t seq) {
  // The entry may already be gone, when the destructor has swapped clients_ out; then there is
  // only the signal to give.
  std::shared_ptr<Client> gone;  // freed outside the lock
  {
    sync::MutexLock lock(mu_);
    auto it = clients_.find(seq);
    if (it != clients_.end()) {
      gone = std::move(it->second);
      clients_.erase(it);
    }
  }
  changed_.SignalAll();
}

void Server::refuse(boost::asio::ip::tcp::socket socket,
                    std::string_view text) {
  int s = socket.native_handle();
  ::shutdown(s, SHUT_RD);
  // The text fits any fresh socket's buffer; never wait for it here.
  (void)!::send(s, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  int off = 0;
  setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &off, sizeof off);
  // Linger with time 0 makes the final close drop the connection at once, whatever the peer does.
  linger lg{1, 0};
  setsockopt(s, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  ::shutdown(s, SHUT_WR);
  // Closing now, with linger 0, could reset the connection before the text
  // has left; keep the socket until it has (see reapRefused).
  if (refused_.size() >= kMaxRefused) refused_.pop_front();
  refused_.push_back({std::move(socket), Clock::now()});
  // Only the step from empty to one arms the timer; while sockets remain, reapRefused re-arms it
  // itself. At the cap the size goes 64, 63, 64, so it is not armed twice.
  if (refused_.size() == 1) {
    reaper_.expires_after(kReapEvery);
    reaper_.async_wait([this](boost::system::error_code ec) {
      if (!ec) reapRefused(false);
    });
  }
}

void Server::reapRefused(bool all) {
  auto now = Clock::now();
  for (auto it = refused_.begin(); it != refused_.end();) {
    bool gone = SendQueueDone(it->socket.native_handle());
    // Erasing destroys the socket, which closes it. A peer that takes nothing is dropped after
    // about 100 passes of 20 ms.
    if (all || gone || now - it->since >= kRefusedGrace) {
      it = refused_.erase(it);
    } else {
      ++it;
    }
  }
  if (!refused_.empty()) {
    reaper_.expires_after(kReapEvery);
    reaper_.async_wait([this](boost::system::error_code ec) {
      if (!ec) reapRefused(false);
    });
  }
}

// With a soft limit of 1024 and a hard limit of 4096 this returns 4096; if raising fails it
// returns the old 1024, and -1 if the limit cannot be read.
int64_t RaiseFileLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) {
    log::Printf("Open file limit unknown: {}", ErrnoText(errno));
    return -1;
  }
  if (lim.rlim_cur < lim.rlim_max) {
    rlimit raised = lim;
    raised.rlim_cur = lim.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      lim = raised;
    } else {
      log::Printf("Cannot raise the open file limit: {}", ErrnoText(errno));
    }
  }
  // RLIM_INFINITY is the largest unsigned value on Linux; a plain cast would turn it into -1, the
  // result that means failure.
  const int64_t got = lim.rlim_cur == RLIM_INFINITY
                          ? INT64_MAX
                          : static_cast<int64_t>(lim.rlim_cur);
  log::Printf("Open file limit: {} (about as many players)", got);
  return got;
}

}  // namespace tarnway::comms

#include "comms/listener.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>
#include <variant>

#include "comms/client.h"
#include "comms/quota.h"
#include "log/log.h"

namespace tarnway::comms {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kRefusal =
    "\x1b[31m\nToo many repeat connections. Please try again later.\n\n\x1b[0m";
// A refused socket is closed once its peer has taken the refusal text, or
// after this long; at most this many wait at once.
constexpr auto kRefusedGrace = std::chrono::seconds(2);
constexpr size_t kMaxRefused = 64;

}  // namespace

struct Listener::Live {
  std::mutex mu;
  std::condition_variable idle;
  int64_t count = 0;  // guarded by mu
};

void Listen(const std::string& host, const std::string& port) {
  Listener l(OptionsFromConfig());
  if (!l.Open(host, port)) return;
  l.Run();
}

Listener::Listener(Options opts) : live_(std::make_shared<Live>()) {
  if (!opts.leases) opts.leases = PlayerSlots();
  if (!opts.now) opts.now = SystemNow;
  opts_ = std::make_shared<const Options>(std::move(opts));
  // Writes use MSG_NOSIGNAL; this covers any other write to a dead socket.
  std::signal(SIGPIPE, SIG_IGN);
  wake_fd_ = Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

Listener::~Listener() {
  Stop();
  reapRefused(true);
  WaitConnections();
}

bool Listener::Open(const std::string& host, const std::string& port) {
  auto resolved = ResolveTCP(JoinHostPort(host, port));
  if (auto* why = std::get_if<std::string>(&resolved)) {
    log::Printf("Error resolving local address: {}", *why);
    return false;
  }
  auto fd = ListenTCP(std::get<comms::Address>(resolved));
  if (auto* why = std::get_if<std::string>(&fd)) {
    log::Printf("Error setting up listener: {}", *why);
    return false;
  }
  listen_fd_ = std::move(std::get<Fd>(fd));
  log::Printf("Accepting connections on: {}", Address());
  return true;
}

std::string Listener::Address() const {
  return AddressString(LocalAddress(listen_fd_.get()));
}

uint16_t Listener::Port() const {
  std::string a = Address();
  return static_cast<uint16_t>(std::stoul(a.substr(a.rfind(':') + 1)));
}

void Listener::Stop() {
  std::lock_guard<std::mutex> lock(mu_);
  stopping_ = true;
  uint64_t one = 1;
  if (wake_fd_.valid()) (void)!::write(wake_fd_.get(), &one, sizeof one);
}

void Listener::WaitConnections() {
  std::unique_lock<std::mutex> lock(live_->mu);
  live_->idle.wait(lock, [this] { return live_->count == 0; });
}

void Listener::Run() {
  quota q(opts_->now, opts_->quota_window, opts_->quota_timeout,
          opts_->quota_stats);
  seq_ = 0;
  int failures = 0;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stopping_) return;
    }
    pollfd p[2] = {{listen_fd_.get(), POLLIN, 0}, {wake_fd_.get(), POLLIN, 0}};
    ::poll(p, 2, pollTimeoutMs());
    reapRefused(false);
    if (!(p[0].revents & POLLIN)) continue;
    Fd fd(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd.valid()) {
      if (errno == EAGAIN || errno == EINTR) continue;
      log::Printf("Error accepting connection: {}", ErrnoText(errno));
      // Out of descriptors, say: do not spin on the log while it lasts.
      pause(std::chrono::milliseconds(
          std::min(1000, 5 << std::min(failures, 8))));
      ++failures;
      continue;
    }
    failures = 0;
    if (q.Enabled() && q.Quota(IPString(RemoteAddress(fd.get())))) {
      refuse(std::move(fd));
      continue;
    }
    serve(std::move(fd));
  }
}

void Listener::serve(Fd fd) {
  std::unique_ptr<client> c;
  try {
    c = newClient(std::move(fd), seq_++, opts_);
  } catch (const std::exception& e) {  // out of threads or memory
    log::Printf("Error starting connection: {}", e.what());
    return;
  }
  {
    std::lock_guard<std::mutex> lock(live_->mu);
    ++live_->count;
  }
  auto done = [live = live_] {
    std::lock_guard<std::mutex> lock(live->mu);
    if (--live->count == 0) live->idle.notify_all();
  };
  try {
    std::thread([c = std::move(c), done]() mutable {
      c->process();
      c.reset();
      done();
    }).detach();
  } catch (const std::system_error& e) {
    // No thread for it: the lambda, and the client with it, is gone; its
    // destructor has closed the connection and given the slot back.
    log::Printf("Error starting connection: {}", e.what());
    done();
  }
}

void Listener::refuse(Fd fd) {
  int s = fd.get();
  ::shutdown(s, SHUT_RD);
  // The text fits any fresh socket's buffer; never wait for it here.
  (void)!::send(s, kRefusal.data(), kRefusal.size(),
                MSG_NOSIGNAL | MSG_DONTWAIT);
  int off = 0;
  setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &off, sizeof off);
  linger lg{1, 0};
  setsockopt(s, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  ::shutdown(s, SHUT_WR);
  // Closing now, with linger 0, could reset the connection before the text
  // has left; keep the socket until it has (see reapRefused).
  if (refused_.size() >= kMaxRefused) refused_.pop_front();
  refused_.push_back({std::move(fd), Clock::now()});
}

void Listener::reapRefused(bool all) {
  auto now = Clock::now();
  for (auto it = refused_.begin(); it != refused_.end();) {
    int unsent = 0;
    bool gone = ioctl(it->fd.get(), SIOCOUTQ, &unsent) != 0 || unsent == 0;
    if (all || gone || now - it->since >= kRefusedGrace) {
      it = refused_.erase(it);
    } else {
      ++it;
    }
  }
}

int Listener::pollTimeoutMs() const { return refused_.empty() ? -1 : 20; }

void Listener::pause(std::chrono::milliseconds d) {
  pollfd p{wake_fd_.get(), POLLIN, 0};
  ::poll(&p, 1, static_cast<int>(d.count()));
}

}  // namespace tarnway::comms

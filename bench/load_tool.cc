// Whole-server load over loopback: N simulated players connect to a running
// server, each creates an account with random IDs, enters the game and plays
// a closed loop of looking, moving, talking, getting, dropping, inventory and
// examining. Once every client is in the game (or the set-up time is up) the
// tool measures for the given duration and prints commands per second and
// the latency, from sending a line to the prompt of its answer, as
// percentiles, overall and by command kind.
//
//   load_tool --port=4001 --clients=100 --duration=10
//
// --echo=1 plays against bench/echo_server (no account, no game: every line
// is answered by itself and the prompt end), the bare reference for the
// same client in the same run. --mix=read plays only LOOK, INVENTORY and
// WHO, which change nothing, so the crowd's cost is the server's alone;
// --mix=look only LOOK.
//
// --websocket=1 plays over the web listener's WebSocket (--port is then the
// Web.Port), with the same script, so the two transports compare.
//
// --quick-ack=1 acknowledges every read at once, which shows how much of the
// latency is the server's small writes waiting for delayed acknowledgements.
// bench/load_run.sh starts a fresh server for each client count.
//
// The server must allow the connections: MaxPlayers above the client count,
// Quota.Window 0, and enough open files on both sides (ulimit -n).
#include <arpa/inet.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "load_client.h"

namespace tarnway::bench {
namespace {

using namespace std::chrono_literals;

struct Args {
  std::string host = "127.0.0.1";
  int port = 4001;
  int clients = 10;
  int duration_s = 10;
  int threads = 0;       // 0: from the cores, at most 4
  int setup_limit = 64;  // clients creating accounts at once
  int setup_timeout_s = 120;
  int reply_timeout_s = 30;
  int quick_ack = 0;  // 1: acknowledge every read at once (diagnostic)
  int websocket = 0;  // 1: play over /ws of the web listener
  int echo = 0;       // 1: against the bare echo server
  Mix mix = Mix::kAll;
};

void usage() {
  std::fprintf(stderr,
               "usage: load_tool [--host=127.0.0.1] [--port=4001] "
               "[--clients=10] [--duration=10] [--threads=N] "
               "[--setup-limit=64] [--setup-timeout=120] "
               "[--reply-timeout=30] [--quick-ack=0|1] [--websocket=0|1] "
               "[--echo=0|1] [--mix=all|read|look]\n");
  std::exit(2);
}

bool parseInt(std::string_view text, int* out) {
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size() && *out >= 0;
}

Args parseArgs(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    size_t eq = arg.find('=');
    if (!arg.starts_with("--") || eq == std::string_view::npos) usage();
    std::string_view key = arg.substr(2, eq - 2), value = arg.substr(eq + 1);
    bool ok = true;
    if (key == "host") {
      a.host = std::string(value);
    } else if (key == "port") {
      ok = parseInt(value, &a.port);
    } else if (key == "clients") {
      ok = parseInt(value, &a.clients);
    } else if (key == "duration") {
      ok = parseInt(value, &a.duration_s);
    } else if (key == "threads") {
      ok = parseInt(value, &a.threads);
    } else if (key == "setup-limit") {
      ok = parseInt(value, &a.setup_limit) && a.setup_limit > 0;
    } else if (key == "setup-timeout") {
      ok = parseInt(value, &a.setup_timeout_s);
    } else if (key == "reply-timeout") {
      ok = parseInt(value, &a.reply_timeout_s) && a.reply_timeout_s > 0;
    } else if (key == "quick-ack") {
      ok = parseInt(value, &a.quick_ack) && a.quick_ack <= 1;
    } else if (key == "echo") {
      ok = parseInt(value, &a.echo) && a.echo <= 1;
    } else if (key == "mix") {
      ok = value == "read" || value == "all" || value == "look";
      a.mix = value == "read"   ? Mix::kRead
              : value == "look" ? Mix::kLook
                                : Mix::kAll;
    } else if (key == "websocket") {
      ok = parseInt(value, &a.websocket) && a.websocket <= 1;
    } else {
      ok = false;
    }
    if (!ok) usage();
  }
  if (a.threads == 0) {
    a.threads = static_cast<int>(
        std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
  }
  a.threads = std::max(1, std::min(a.threads, std::max(1, a.clients)));
  return a;
}

// Every client needs a descriptor; lift the soft limit as far as allowed.
void raiseFileLimit(int clients) {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
  lim.rlim_cur = lim.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_cur < static_cast<rlim_t>(clients) + 64) {
    std::fprintf(stderr,
                 "warning: open file limit %llu is low for %d clients\n",
                 static_cast<unsigned long long>(lim.rlim_cur), clients);
  }
}

// What the threads share: the measured window and the set-up permits.
struct Shared {
  sockaddr_in address{};
  std::atomic<int> setup_permits{0};
  std::atomic<int> entered{0};
  std::atomic<int> ended{0};  // clients that failed during set-up
  std::atomic<bool> window_open{false};
  std::atomic<bool> stop{false};
  Window window;  // written once before window_open is set
};

// One event loop over its share of the clients.
class Worker {
 public:
  Worker(Shared& shared, const Args& args, int first, int count)
      : shared_(shared), epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    std::random_device seeder;
    for (int i = 0; i < count; ++i) {
      uint64_t seed = (static_cast<uint64_t>(seeder()) << 32) ^ seeder();
      clients_.push_back(std::make_unique<LoadClient>(
          first + i, seed, std::chrono::seconds(args.reply_timeout_s),
          args.quick_ack == 1, args.websocket == 1, args.echo == 1, args.mix));
    }
    watching_out_.assign(clients_.size(), false);
    holding_permit_.assign(clients_.size(), false);
  }
  ~Worker() { ::close(epoll_); }

  void Run() {
    std::vector<epoll_event> events(256);
    Window window;  // the loop's own copy, taken when the window opens
    bool have_window = false;
    while (!shared_.stop.load()) {
      if (!have_window && shared_.window_open.load()) {
        window = shared_.window;
        have_window = true;
      }
      startClients();
      int n = ::epoll_wait(epoll_, events.data(),
                           static_cast<int>(events.size()), 50);
      for (int i = 0; i < n; ++i) {
        LoadClient& c = *clients_[events[i].data.u32];
        if (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) {
          c.OnWritable(tally_, window);
        }
        if (c.State() != LoadClient::Phase::kDone &&
            (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP))) {
          c.OnReadable(tally_, window);
        }
        settle(c, events[i].data.u32);
      }
      auto now = Clock::now();
      for (size_t i = 0; i < clients_.size(); ++i) {
        clients_[i]->CheckDeadline(now, tally_);
        settle(*clients_[i], static_cast<uint32_t>(i));
      }
    }
    for (auto& c : clients_) c->Close();
  }

  const Tally& Result() const { return tally_; }

 private:
  // Connects waiting clients while set-up permits last.
  void startClients() {
    while (next_ < clients_.size()) {
      int permits = shared_.setup_permits.load();
      if (permits <= 0) return;
      if (!shared_.setup_permits.compare_exchange_weak(permits, permits - 1)) {
        continue;
      }
      uint32_t index = static_cast<uint32_t>(next_++);
      LoadClient& c = *clients_[index];
      holding_permit_[index] = true;
      if (!c.Connect(shared_.address, tally_)) {
        settle(c, index);
        continue;
      }
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLOUT;
      ev.data.u32 = index;
      ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.Fd(), &ev);
      watching_out_[index] = true;
    }
  }

  // After a client's step: hands back its set-up permit once it has entered
  // or ended, and watches for output room only while it has output waiting.
  void settle(LoadClient& c, uint32_t index) {
    bool done = c.State() == LoadClient::Phase::kDone;
    if (holding_permit_[index] && (done || c.Entered())) {
      holding_permit_[index] = false;
      shared_.setup_permits.fetch_add(1);
      (c.Entered() ? shared_.entered : shared_.ended).fetch_add(1);
    }
    if (done) return;
    bool want = c.WantsWrite();
    if (want != watching_out_[index]) {
      epoll_event ev{};
      ev.events = EPOLLIN | (want ? static_cast<uint32_t>(EPOLLOUT) : 0u);
      ev.data.u32 = index;
      ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.Fd(), &ev);
      watching_out_[index] = want;
    }
  }

  Shared& shared_;
  int epoll_;
  std::vector<std::unique_ptr<LoadClient>> clients_;
  std::vector<bool> watching_out_;    // EPOLLOUT asked for
  std::vector<bool> holding_permit_;  // connected, not yet in the game
  size_t next_ = 0;
  Tally tally_;
};

double percentileMs(const std::vector<int64_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t rank = static_cast<size_t>(
      p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
  return static_cast<double>(sorted[rank]) / 1e6;
}

void report(const Args& args, Tally& total, double setup_s, double window_s) {
  std::sort(total.latencies_ns.begin(), total.latencies_ns.end());
  std::sort(total.setup_ns.begin(), total.setup_ns.end());
  const auto& l = total.latencies_ns;
  // In a closed loop the mean is the client count over the rate, whatever
  // the spread: it shows whether a lower median came from starving others.
  double sum_ns = 0;
  for (int64_t ns : l) sum_ns += static_cast<double>(ns);
  double mean_ms = l.empty() ? 0 : sum_ns / static_cast<double>(l.size()) / 1e6;
  std::printf("%8s %7s %8s %9s %9s %8s %8s %8s %8s %8s %10s %7s\n", "clients",
              "setup_s", "entered", "commands", "cmd/s", "mean_ms", "p50_ms",
              "p90_ms", "p99_ms", "max_ms", "notices/s", "failed");
  std::printf(
      "%8d %7.1f %8lld %9lld %9.0f %8.2f %8.2f %8.2f %8.2f %8.2f %10.0f "
      "%7lld\n",
      args.clients, setup_s, static_cast<long long>(total.entered),
      static_cast<long long>(total.commands),
      window_s > 0 ? static_cast<double>(total.commands) / window_s : 0,
      mean_ms, percentileMs(l, 50), percentileMs(l, 90), percentileMs(l, 99),
      l.empty() ? 0 : static_cast<double>(l.back()) / 1e6,
      window_s > 0 ? static_cast<double>(total.notices) / window_s : 0,
      static_cast<long long>(total.failed));
  std::printf(
      "account creation and entry (connect to first look): p50 %.1f ms, "
      "p99 %.1f ms, max %.1f ms\n",
      percentileMs(total.setup_ns, 50), percentileMs(total.setup_ns, 99),
      total.setup_ns.empty() ? 0 : total.setup_ns.back() / 1e6);
  for (auto& [kind, ns] : total.by_kind_ns) {
    std::sort(ns.begin(), ns.end());
    std::printf("  %-10s %9zu commands  p50 %8.2f  p99 %8.2f  max %8.2f ms\n",
                kind.c_str(), ns.size(), percentileMs(ns, 50),
                percentileMs(ns, 99), ns.empty() ? 0 : ns.back() / 1e6);
  }
  for (const auto& f : total.failures) std::printf("failure: %s\n", f.c_str());
}

int run(const Args& args) {
  raiseFileLimit(args.clients);
  Shared shared;
  shared.address.sin_family = AF_INET;
  shared.address.sin_port = htons(static_cast<uint16_t>(args.port));
  if (::inet_pton(AF_INET, args.host.c_str(), &shared.address.sin_addr) != 1) {
    std::fprintf(stderr, "load_tool: %s is not an IPv4 address\n",
                 args.host.c_str());
    return 2;
  }
  shared.setup_permits = args.setup_limit;

  std::vector<std::unique_ptr<Worker>> workers;
  for (int t = 0, first = 0; t < args.threads; ++t) {
    int count = args.clients / args.threads + (t < args.clients % args.threads);
    workers.push_back(std::make_unique<Worker>(shared, args, first, count));
    first += count;
  }
  auto began = Clock::now();
  std::vector<std::thread> threads;
  for (auto& w : workers) threads.emplace_back([&w] { w->Run(); });

  // Wait until every client is in the game or has failed.
  auto setup_deadline = began + std::chrono::seconds(args.setup_timeout_s);
  while (shared.entered.load() + shared.ended.load() < args.clients &&
         Clock::now() < setup_deadline) {
    std::this_thread::sleep_for(10ms);
  }
  auto opened = Clock::now();
  shared.window.start = opened;
  shared.window.end = opened + std::chrono::seconds(args.duration_s);
  shared.window_open = true;
  std::fprintf(stderr, "load_tool: %d clients in, measuring for %d s\n",
               shared.entered.load(), args.duration_s);
  std::this_thread::sleep_until(shared.window.end);
  // Answers in flight at the end are not counted; give them a moment to
  // arrive so the closing does not race them.
  std::this_thread::sleep_for(100ms);
  shared.stop = true;
  for (auto& t : threads) t.join();

  Tally total;
  for (auto& w : workers) total.Merge(w->Result());
  double setup_s = std::chrono::duration<double>(opened - began).count();
  report(args, total, setup_s, static_cast<double>(args.duration_s));
  return total.entered == 0 ? 1 : 0;
}

}  // namespace
}  // namespace tarnway::bench

int main(int argc, char** argv) {
  return tarnway::bench::run(tarnway::bench::parseArgs(argc, argv));
}

#include "comms/client.h"

#include <string>
#include <utility>

#include "comms/clean.h"
#include "comms/line_reader.h"
#include "comms/wake_batch.h"
#include "event/internal/throw_trace.h"

namespace tarnway::comms {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kTooMuch = "\x1b[31m\nYou type too much.\n\x1b[35m>";
constexpr std::string_view kIdle =
    "\x1b[31m\nIdle connection terminated by server.\n";
constexpr std::string_view kBusy =
    "\x1b[31m\nServer too busy. Please come back in a short while.\n";
constexpr std::string_view kGoodbye = "\x1b[33m\nBye bye...\n\n\x1b[0m";

Clock::time_point deadlineAfter(std::chrono::nanoseconds d) {
  // Clamped so that a huge idle time-out cannot overflow the time point.
  const auto kMax = std::chrono::hours(24 * 365 * 100);
  if (d > kMax) d = kMax;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(d);
}

std::string replaceAll(std::string s, const std::string& what,
                       std::string_view with) {
  if (what.empty()) return s;
  for (size_t pos = s.find(what); pos != std::string::npos;
       pos = s.find(what, pos + with.size())) {
    s.replace(pos, what.size(), with);
  }
  return s;
}

}  // namespace

// Must be called inside a catch block. The trace is the one recorded where
// the failure was thrown.
client::Failure client::caught() {
  Failure f;
  f.e = std::current_exception();
  try {
    throw;
  } catch (const std::exception& ex) {
    f.what = event::internal::CaughtValue(&ex);
    f.trace = event::internal::CaughtTrace(&ex);
  } catch (...) {
    f.what = event::internal::CaughtValue(nullptr);
    f.trace = event::internal::CaughtTrace(nullptr);
  }
  return f;
}

has::Error noLeaseError() {
  return has::Error(has::ErrorKind::kServerFull, "Server Full");
}

client::client(Fd fd, uint64_t seq, std::shared_ptr<const Options> opts)
    : opts_(std::move(opts)), log_(log::NewConn(seq)) {
  ApplyClientOptions(fd.get());
  conn_ = std::make_shared<Connection>(
      std::move(fd),
      Connection::Limits{opts_->output_limit, opts_->write_deadline,
                         opts_->close_wait});
}

client::~client() { close(); }

void client::leaseAcquire() {
  if (leased_) return;
  if (opts_->leases && opts_->leases->TryAcquire()) {
    leased_ = true;
    return;
  }
  conn_->Err().Record(noLeaseError());
}

std::unique_ptr<client> newClient(Fd fd, uint64_t seq,
                                  std::shared_ptr<const Options> opts) {
  auto c = std::make_unique<client>(std::move(fd), seq, std::move(opts));
  c->start();
  return c;
}

void client::start() {
  leaseAcquire();
  if (conn_->Err().Holds()) return;
  try {
    frontend_ = NewSession(log_, conn_);
    if (opts_->log_client) log_("connection from {}", conn_->Remote());
    // The empty first line makes the front end send its greeting.
    if (auto e = frontend_->Parse(std::string_view())) {
      conn_->Err().Record(std::move(*e));
    }
  } catch (...) {
    // This is the listener's thread: keep the failure for process, which
    // reports it where every other failure of the connection is reported.
    start_failure_ = caught();
  }
}

void client::process() {
  if (start_failure_.e) {
    panicked(std::exchange(start_failure_, Failure{}));
  } else {
    try {
      readLoop();
    } catch (...) {
      panicked(caught());
    }
  }
  close();
}

void client::panicked(const Failure& f) {
  if (opts_->panic) {
    close();
    std::rethrow_exception(f.e);  // uncaught: the process stops with its report
  }
  logPanic(f);
}

void client::logPanic(const Failure& f) {
  log_("CLIENT PANICKED:");
  log_("{}: {}", f.what, f.trace);
}

void client::readLoop() {
  LineReader reader(*conn_);
  while (frontend_ && !conn_->Err().Holds()) {
    LineReader::Result r = reader.ReadLine(deadlineAfter(opts_->idle_timeout));
    switch (r.status) {
      case LineReader::Status::kTooLong: {
        // Throw the whole over-long line away, up to its line feed. An error
        // met on the way shows at the next read.
        Wipe(r.data);
        LineReader::Result skip;
        do {
          skip = reader.ReadLine(deadlineAfter(opts_->idle_timeout));
          Wipe(skip.data);
        } while (skip.status == LineReader::Status::kTooLong);
        Write(kTooMuch);
        break;
      }
      case LineReader::Status::kError:
        Wipe(r.data);
        conn_->Err().Record(std::move(*r.err));
        break;
      case LineReader::Status::kLine: {
        size_t n = clean(r.data);
        std::optional<has::Error> e;
        {
          // The line's answers and what others see of it are queued under
          // the command's location locks; their writers wake once those are
          // released.
          WakeBatch batch;
          e = frontend_->Parse(std::string_view(r.data.data(), n));
        }
        Wipe(r.data);
        if (e) conn_->Err().Record(std::move(*e));
        break;
      }
    }
  }
}

void client::close() {
  if (closed_) return;
  closed_ = true;
  std::optional<has::Error> err = conn_->Err().Look();
  const bool idle = err && err->Kind() == has::ErrorKind::kTimeout;
  if (frontend_) {
    if (idle) Write("\n");
    try {
      WakeBatch batch;  // leaving the game tells the others there
      frontend_->Close();
    } catch (...) {
      // Closing must go on whatever the front end does: the slot and the
      // socket are given back below.
      if (opts_->panic) throw;
      logPanic(caught());
    }
    frontend_.reset();
  }
  if (idle) Write(kIdle);
  if (err && err->Kind() == has::ErrorKind::kServerFull) Write(kBusy);
  Write(kGoodbye);
  if (err) {
    switch (err->Kind()) {
      case has::ErrorKind::kEndOfStream:
        log_("connection error: connection dropped by remote client");
        break;
      case has::ErrorKind::kClosed:
        log_("{}", err->Text());
        break;
      default:
        log_("connection error: {}",
             opts_->log_client
                 ? err->Text()
                 : replaceAll(err->Text(), conn_->Remote(), "???"));
    }
  }
  if (auto close_err = conn_->Close()) {
    log_("error closing connection: {}", *close_err);
  } else {
    log_("connection closed");
  }
  if (leased_) {
    opts_->leases->Release();
    leased_ = false;
  }
  conn_->Err().Close();
}

}  // namespace tarnway::comms

#include "comms/client.h"

#include <fmt/format.h>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <string>
#include <utility>

#include "comms/clean.h"
#include "comms/loop_thread.h"
#include "comms/socket.h"
#include "comms/wake_batch.h"
#include "event/clock.h"
#include "event/throw_trace.h"

namespace tarnway::comms {
namespace {

constexpr std::string_view kTooMuch = "\x1b[31m\nYou type too much.\n\x1b[35m>";
constexpr std::string_view kIdle =
    "\x1b[31m\nIdle connection terminated by server.\n";
constexpr std::string_view kBusy =
    "\x1b[31m\nServer too busy. Please come back in a short while.\n";
constexpr std::string_view kGoodbye = "\x1b[33m\nBye bye...\n\n\x1b[0m";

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

has::Error NoLeaseError() {
  return has::Error(has::ErrorKind::kServerFull, "Server Full");
}

// Must be called inside a catch block. The trace is the one recorded where
// the failure was thrown.
Client::Failure Client::caught() {
  Failure f;
  f.e = std::current_exception();
  try {
    throw;
  } catch (const std::exception& ex) {
    f.what = event::CaughtValue(&ex);
    f.trace = event::CaughtTrace(&ex);
  } catch (...) {
    f.what = event::CaughtValue(nullptr);
    f.trace = event::CaughtTrace(nullptr);
  }
  return f;
}

Client::Client(std::shared_ptr<Connection> conn, uint64_t seq,
               std::shared_ptr<const Options> opts,
               std::function<void()> on_closed)
    : conn_(std::move(conn)),
      opts_(std::move(opts)),
      log_(log::NewConn(seq)),
      on_closed_(std::move(on_closed)),
      idle_(conn_->Executor()) {}

Client::~Client() {
  Wipe(raw_);
  // Only when the I/O thread was stopped under an open connection: the slot
  // still goes back.
  if (leased_) opts_->leases->Release();
}

std::shared_ptr<Client> NewClient(std::unique_ptr<Transport> transport,
                                  std::unique_ptr<Presentation> presentation,
                                  uint64_t seq,
                                  std::shared_ptr<const Options> opts,
                                  std::function<void()> on_closed,
                                  ClientStart start) {
  Connection::Limits limits{opts->output_limit, opts->write_deadline,
                            opts->close_wait};
  auto conn = std::make_shared<Connection>(std::move(transport), limits,
                                           std::move(presentation));
  auto c = std::make_shared<Client>(std::move(conn), seq, std::move(opts),
                                    std::move(on_closed));
  boost::asio::post(c->Conn()->Executor(), [c, start = std::move(start)] {
    c->Start(std::move(start));
  });
  return c;
}

void Client::leaseAcquire() {
  if (leased_) return;
  if (opts_->leases && opts_->leases->TryAcquire()) {
    leased_ = true;
    return;
  }
  conn_->Err().Record(NoLeaseError());
}

template <typename F>
bool Client::run(F&& f) {
  try {
    // Closed before the failure is handled: what f wrote is scheduled
    // first.
    WakeBatch batch;
    f();
    return true;
  } catch (...) {
    failed(caught());
    return false;
  }
}

template <typename F>
void Client::guarded(F&& f) {
  try {
    f();
  } catch (...) {
    failed(caught());
    finish();
  }
}

void Client::Start(ClientStart start) {
  AssertInLoopThread(conn_->Executor());
  conn_->SetWakeHandler([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->onWake();
  });
  conn_->Start();
  leaseAcquire();
  if (!conn_->Err().Holds()) {
    run([&] {
      session_ = NewSession(log_, conn_, *this);
      if (opts_->log_client) log_("connection from {}", conn_->Remote());
      // Input typed before a reboot is handled as if it came now.
      inbox_.Assign(std::move(start.unread));
      if (!start.raw.empty()) conn_->Decode(start.raw, inbox_.Back());
      Wipe(start.raw);
      if (start.ticket && session_->Resume(*start.ticket)) return;
      // The empty first line makes the front end send its greeting.
      if (auto e = session_->Parse(std::string_view())) {
        conn_->Err().Record(std::move(*e));
      }
    });
  }
  if (!closing()) armIdle();
  next();
}

bool Client::ResumeSession(const ResumeTicket& ticket) {
  AssertInLoopThread(conn_->Executor());
  if (closing() || !session_ || pending_ > 0 || phase_ == Phase::kBroken) {
    return false;
  }
  bool resumed = false;
  run([&] { resumed = session_->Resume(ticket); });
  // With its file being read the connection waits for it (resume); the
  // read under way, if any, goes on either way.
  if (pending_ == 0 && !closing()) armIdle();
  return resumed;
}

void Client::next() {
  guarded([&] {
    while (!closing()) {
      if (holding_) {
        if (pending_ == 0 && handed_) handOverSend();
        return;
      }
      if (pending_ > 0) return;  // resume goes on
      if (!session_ || phase_ == Phase::kBroken || conn_->Err().Holds()) {
        finish();
        return;
      }
      if (!step()) break;
    }
    if (!closing()) read();
  });
}

bool Client::step() {
  std::string_view in = inbox_.Pending();
  if (in.empty()) return false;
  const size_t before = in.size();
  bool more = true;
  if (skipping_) {
    // The rest of an over-long line goes up to its line feed; the idle
    // deadline is not renewed meanwhile, so endless text is idled out.
    if (LineBuffer::Skip(in)) {
      skipping_ = false;
      conn_->Write(kTooMuch);
      armIdle();
    } else {
      more = false;
    }
  } else {
    switch (line_.Take(in)) {
      case LineBuffer::Status::kNeedMore:
        more = false;
        break;
      case LineBuffer::Status::kTooLong:
        line_.Done();
        skipping_ = true;
        break;
      case LineBuffer::Status::kLine:
        inbox_.Take(before - in.size());
        handleLine();
        // The deadline for the next line starts once this one is done,
        // disk work included.
        if (pending_ == 0) armIdle();
        return true;
    }
  }
  inbox_.Take(before - in.size());
  return more;
}

void Client::handleLine() {
  std::span<char> line = line_.Line();
  size_t n = Clean(line);
  std::optional<has::Error> e;
  // The line's answers and what others see of it are queued under the
  // command's location locks; their sends are scheduled once it is done.
  // A failure leaves the connection broken: next closes it.
  run([&] { e = session_->Parse(std::string_view(line.data(), n)); });
  line_.Done();
  if (e) conn_->Err().Record(std::move(*e));
}

void Client::read() {
  if (phase_ != Phase::kServing || pending_ > 0) return;
  if (!inbox_.Empty()) return;  // still lines to hand out
  if (opts_->idle_timeout <= std::chrono::nanoseconds(0)) {
    // Every read times out at once.
    onIdle(idle_generation_);
    return;
  }
  phase_ = Phase::kReading;
  conn_->Stream().AsyncRead(
      boost::asio::buffer(raw_),
      [self = shared_from_this()](boost::system::error_code ec, size_t n) {
        self->onRead(ec, n);
      });
}

void Client::onRead(const boost::system::error_code& ec, size_t n) {
  AssertInLoopThread(conn_->Executor());
  if (phase_ == Phase::kReading) phase_ = Phase::kServing;
  if (holding_ && !closing()) {
    // Kept as it came, for the new process's presentation to decode; an
    // error is left for it (or for CarryOn's next read) to find again.
    if (!ec) held_raw_.append(raw_, n);
    Wipe(std::span<char>(raw_, n));
    if (sent_) handOverRead();
    return;
  }
  if (closing()) {
    Wipe(raw_);
    return;
  }
  if (ec) {
    Wipe(raw_);
    if (ec == boost::asio::error::eof) {
      conn_->Err().Record(
          has::Error(has::ErrorKind::kEndOfStream,
                     fmt::format("read {}: EOF", conn_->Remote())));
    } else {
      int err =
          ec.category() == boost::system::system_category() ? ec.value() : EIO;
      conn_->Err().Record(has::Error(
          err == ETIMEDOUT ? has::ErrorKind::kTimeout
                           : has::ErrorKind::kNetwork,
          fmt::format("read {}: {}", conn_->Remote(), ErrnoText(err))));
    }
    finish();
    return;
  }
  guarded([&] {
    conn_->Decode(std::string_view(raw_, n), inbox_.Back());
    Wipe(std::span<char>(raw_, n));
  });
  next();
}

void Client::armIdle() {
  const uint64_t generation = ++idle_generation_;
  if (opts_->idle_timeout <= std::chrono::nanoseconds(0)) return;
  idle_.expires_after(event::HeldToLongestWait(opts_->idle_timeout));
  idle_.async_wait(
      [weak = weak_from_this(), generation](boost::system::error_code ec) {
        if (ec) return;
        if (auto self = weak.lock()) self->onIdle(generation);
      });
}

void Client::onIdle(uint64_t generation) {
  AssertInLoopThread(conn_->Executor());
  if (closing() || pending_ > 0 || holding_ || generation != idle_generation_) {
    return;
  }
  conn_->Err().Record(has::Error(
      has::ErrorKind::kTimeout,
      fmt::format("read {}: {}", conn_->Remote(), ErrnoText(ETIMEDOUT))));
  finish();
}

void Client::onWake() {
  AssertInLoopThread(conn_->Executor());
  if (closing()) return;
  finish();
}

void Client::offload(has::Lane lane, std::function<void()> work,
                     std::function<void()> then) {
  AssertInLoopThread(conn_->Executor());
  ++pending_;
  auto job = [self = shared_from_this(), work = std::move(work),
              then = std::move(then)]() mutable {
    Failure failure;
    try {
      if (work) work();
    } catch (...) {
      failure = caught();
    }
    boost::asio::post(self->conn_->Executor(), [self, then = std::move(then),
                                                failure = std::move(failure)] {
      self->resume(then, failure);
    });
  };
  if (opts_->blocking) {
    opts_->blocking->Post(std::move(job), lane);
  } else {
    job();
  }
}

void Client::resume(const std::function<void()>& then, const Failure& failure) {
  AssertInLoopThread(conn_->Executor());
  --pending_;
  if (failure.e) {
    failed(failure);
  } else if (then) {
    run(then);
  }
  if (pending_ > 0) return;
  // What the front end held back for the jobs goes on, failed or not: a
  // closing must still free the account.
  if (session_) run([&] { session_->Settled(); });
  if (pending_ > 0) return;
  if (closing()) {
    // The front end's closing waited for its save: the rest of it now.
    if (phase_ == Phase::kClosing) farewell();
    return;
  }
  armIdle();
  next();
}

void Client::failed(const Failure& f) {
  if (!closing()) phase_ = Phase::kBroken;
  if (opts_->panic) {
    finish();
    std::rethrow_exception(f.e);  // uncaught: the process stops with its report
  }
  logPanic(f);
}

void Client::logPanic(const Failure& f) {
  log_("CLIENT PANICKED:");
  log_("{}: {}", f.what, f.trace);
}

void Client::finish() {
  AssertInLoopThread(conn_->Executor());
  // With disk work out, the front end must stay until it is back: resume
  // then finds the error and closes.
  if (closing() || pending_ > 0) return;
  if (holding_) {
    // Held for a reboot: the socket must stay open (and its descriptor
    // unused by anything else) until the exec, or until CarryOn finds the
    // error again and closes.
    handOverDone(false);
    return;
  }
  phase_ = Phase::kClosing;
  idle_.cancel();
  closing_err_ = conn_->Err().Look();
  const bool idle =
      closing_err_ && closing_err_->Kind() == has::ErrorKind::kTimeout;
  if (session_) {
    if (idle) conn_->Write("\n");
    // The player's save at closing goes to the blocking pool too; leaving
    // the game tells the others there. Closing goes on whatever the front
    // end does: the slot and the socket are given back below.
    run([&] { session_->Close(); });
    // The front end stays until its save is back; resume then goes on.
    if (pending_ > 0) return;
  }
  farewell();
}

void Client::farewell() {
  phase_ = Phase::kClosed;
  session_.reset();
  // Told and logged as it stood when the closing began.
  const std::optional<has::Error> err = std::move(closing_err_);
  const bool idle = err && err->Kind() == has::ErrorKind::kTimeout;
  if (idle) conn_->Write(kIdle);
  if (err && err->Kind() == has::ErrorKind::kServerFull) conn_->Write(kBusy);
  conn_->Write(kGoodbye);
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
  conn_->Close([self = shared_from_this()](std::optional<std::string> e) {
    self->closed(e);
  });
}

void Client::closed(const std::optional<std::string>& close_err) {
  if (leased_) {
    opts_->leases->Release();
    leased_ = false;
  }
  if (close_err) {
    log_("error closing connection: {}", *close_err);
  } else {
    log_("connection closed");
  }
  conn_->Err().Close();
  if (auto done = std::move(on_closed_)) done();
}

void Client::HandOver(std::function<void(std::optional<HandedOver>)> done) {
  AssertInLoopThread(conn_->Executor());
  if (closing() || holding_ || conn_->Stream().HandOverHandle() < 0 ||
      phase_ == Phase::kBroken) {
    done(std::nullopt);
    return;
  }
  holding_ = true;
  sent_ = false;
  handed_ = std::move(done);
  ++idle_generation_;  // no idle time-out while held
  idle_.cancel();
  // A line's disk work still out comes back first (resume calls next).
  if (pending_ == 0) handOverSend();
}

void Client::handOverSend() {
  conn_->Suspend([weak = weak_from_this()](bool sent) {
    auto self = weak.lock();
    if (!self || !self->handed_) return;
    if (!sent) {
      self->handOverDone(false);
      return;
    }
    self->sent_ = true;
    // Nothing is being written now: cancelling ends only the read.
    if (self->phase_ == Phase::kReading) {
      self->conn_->Stream().CancelRead();
    } else {
      self->handOverRead();
    }
  });
}

void Client::handOverRead() {
  if (phase_ == Phase::kReading) return;  // onRead comes back here
  handOverDone(true);
}

void Client::handOverDone(bool ok) {
  auto done = std::move(handed_);
  handed_ = nullptr;
  if (!done) return;
  if (!ok) {
    done(std::nullopt);
    return;
  }
  HandedOver h;
  h.fd = conn_->Stream().HandOverHandle();
  h.remote = conn_->Remote();
  std::span<char> partial = line_.Line();
  h.unread.assign(partial.data(), partial.size());
  h.unread.append(inbox_.Pending());
  h.raw = std::move(held_raw_);
  held_raw_.clear();
  done(std::move(h));
}

void Client::CarryOn() {
  AssertInLoopThread(conn_->Executor());
  if (!holding_) return;
  holding_ = false;
  sent_ = false;
  handed_ = nullptr;
  conn_->Unsuspend();
  if (!held_raw_.empty()) {
    guarded([&] { conn_->Decode(held_raw_, inbox_.Back()); });
    Wipe(held_raw_);
    held_raw_.clear();
  }
  if (closing()) return;
  armIdle();
  next();
}

}  // namespace tarnway::comms

/*
 * Lays out writes from different threads under mu_ and sends them from the connection's executor,
 * one gathered write at a time. A write passes through send, queueLocked and finishWrite, which
 * gets a Flush posted; Flush moves the queue to inflight_, and onWritten calls it again for
 * whatever arrived meanwhile. The send, close and suspend state outside mu_ belongs to the
 * executor's thread. Close and Suspend set stop_ before they queue the Presentation's last bytes,
 * then rely on onWritten to learn when those are sent.
 */
#include "comms/connection.h"

#include <fmt/format.h>

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <type_traits>
#include <utility>

#include "comms/loop_thread.h"
#include "comms/socket.h"
#include "comms/wake_batch.h"
#include "event/clock.h"

namespace tarnway::comms {
Connection::Connection(std::unique_ptr<Transport> transport, Limits limits,
                       std::unique_ptr<Presentation> presentation)
    : transport_(std::move(transport)),
      executor_(transport_->Executor()),
      limits_(limits),
      presentation_(presentation ? std::move(presentation)
                                 : std::make_unique<PlainPresentation>()),
      write_timer_(executor_),
      close_timer_(executor_) {}

// Posted flushes, sends and timer waits hold a shared pointer to this object, so none of them is
// pending when this runs.
Connection::~Connection() {
  // Normally closed long before; otherwise never linger on the way out.
  if (!closed_) transport_->Abort();
}

has::Error Connection::netError(const char* op, int err) const {
  auto kind =
      err == ETIMEDOUT ? has::ErrorKind::kTimeout : has::ErrorKind::kNetwork;
  return has::Error(kind,
                    fmt::format("{} {}: {}", op, Remote(), ErrnoText(err)));
}

void Connection::Fail(has::Error err) {
  // Record refuses a second error, so the wake is posted at most once. Posting also moves it to
  // the I/O thread, the one that may touch wake_.
  if (!err_.Record(std::move(err))) return;
  // The reading side must end now, not when its player next types or idles
  // out.
  boost::asio::post(executor_, [self = shared_from_this()] {
    if (self->wake_) self->wake_();
  });
}

namespace {

// The bytes of a run as the splice wants them.
std::string_view sharedBytes(const LinesSplice& splice,
                             const has::LinesRun& run) {
  return splice.crlf ? run.lines->CrlfLines(run.first, run.count)
                     : run.lines->Lines(run.first, run.count);
}

}  // namespace

has::WriteResult Connection::queueLocked(bool* schedule,
                                         std::optional<LinesSplice> splice,
                                         std::span<const has::LinesRun> runs) {
  size_t n = 0;
  for (const std::string& chunk : encoded_) n += chunk.size();
  if (splice) {
    for (const has::LinesRun& run : runs) n += sharedBytes(*splice, run).size();
  }
  if (n == 0) {
    encoded_.clear();
    return {};
  }
  // Bytes in flight count too. With a limit of 262144 and 200000 pending, a write of 70000 is
  // refused and one of 62144 still fits; with nothing pending, 300000 is taken.
  const size_t pending = queued_bytes_ + inflight_bytes_;
  if (pending != 0 && pending + n > limits_.output_limit) {
    encoded_.clear();
    return {0,
            has::Error(has::ErrorKind::kNetwork,
                       fmt::format("write {}: output queue full", Remote()))};
  }
  // Runs one step past the last chunk, so a splice can follow them all. With two chunks, at 1 puts
  // the runs between them, and at 5 is cut to 2 and puts them last.
  for (size_t i = 0; i <= encoded_.size(); ++i) {
    if (splice && std::min(splice->at, encoded_.size()) == i) {
      for (const has::LinesRun& run : runs) {
        const std::string_view bytes = sharedBytes(*splice, run);
        if (!bytes.empty()) queue_.emplace_back(run.lines, bytes);
      }
    }
    if (i < encoded_.size() && !encoded_[i].empty()) {
      queue_.emplace_back(std::move(encoded_[i]));
    }
  }
  encoded_.clear();
  queued_bytes_ += n;
  // The flag stays up until Flush runs, so writes made before then share one posted flush. A
  // caller that gets *schedule true must see to that flush, or later writes would not ask for one.
  if (!flush_scheduled_) {
    flush_scheduled_ = true;
    *schedule = true;
  }
  return {n, std::nullopt};
}

has::WriteResult Connection::finishWrite(has::WriteResult r, bool schedule,
                                         std::optional<has::Error> overflow) {
  if (schedule && !WakeBatch::Postpone(*this)) ScheduleFlush();
  if (overflow) Fail(*overflow);
  return r;
}

template <typename Encode>
has::WriteResult Connection::send(Encode encode,
                                  std::span<const has::LinesRun> runs) {
  if (err_.Closed() || err_.Fatal()) return {};
  bool schedule = false;
  has::WriteResult r;
  {
    sync::MutexLock lock(mu_);
    // Read under mu_, where Close and Suspend set it, so no text can slip in behind the
    // Presentation's closing bytes.
    if (stop_) return {};
    std::optional<LinesSplice> splice;
    // encoded_ is empty here, since each path that fills it clears it before letting go of mu_.
    // Encoding and queueing under one hold keeps the queue in the order the Presentation produced
    // it.
    if constexpr (std::is_void_v<decltype(encode(*presentation_, encoded_))>) {
      encode(*presentation_, encoded_);
    } else {
      splice = encode(*presentation_, encoded_);
    }
    r = queueLocked(&schedule, splice, runs);
  }
  return finishWrite(r, schedule, r.err);
}

has::WriteResult Connection::Write(std::string_view bytes) {
  if (bytes.empty()) return {};
  return send([&](Presentation& p, Chunks& out) { p.EncodeText(bytes, out); });
}

has::WriteResult Connection::WritePrompted(std::string_view text,
                                           std::string_view prompt) {
  if (text.empty() && prompt.empty()) return {};
  return send([&](Presentation& p, Chunks& out) {
    p.EncodePrompted(text, prompt, out);
  });
}

has::WriteResult Connection::WriteAroundLines(
    std::string_view before, std::span<const has::LinesRun> runs,
    std::string_view after, std::string_view prompt) {
  return send(
      [&](Presentation& p, Chunks& out) {
        return p.EncodeAroundLines(before, runs, after, prompt, out);
      },
      runs);
}

void Connection::SetEcho(bool on) {
  send([&](Presentation& p, Chunks& out) { p.EncodeEcho(on, out); });
}

void Connection::SendGmcp(std::string_view package, std::string_view json) {
  send([&](Presentation& p, Chunks& out) { p.EncodeGmcp(package, json, out); });
}

bool Connection::WantsGmcp(std::string_view package) {
  sync::MutexLock lock(mu_);
  return presentation_->WantsGmcp(package);
}

void Connection::SetColour(bool on) {
  sync::MutexLock lock(mu_);
  presentation_->SetColour(on);
}

bool Connection::Colour() {
  sync::MutexLock lock(mu_);
  return presentation_->Colour();
}

void Connection::Start() {
  send([](Presentation& p, Chunks& out) { p.Start(out); });
}

void Connection::Decode(std::string_view raw, std::string& lines) {
  AssertInLoopThread(executor_);
  bool schedule = false;
  has::WriteResult r;
  {
    sync::MutexLock lock(mu_);
    // Decoded even when the reply will be dropped, so the caller still gets the typed lines.
    presentation_->Decode(raw, lines, encoded_);
    if (stop_ || err_.Closed() || err_.Fatal()) {
      encoded_.clear();
      return;
    }
    r = queueLocked(&schedule);
  }
  finishWrite(r, schedule, r.err);
}

std::string Connection::PeerAddress() const {
  const std::string& remote = Remote();
  // The last colon is the port's, as an IPv6 host has colons of its own. With no colon, rfind
  // gives npos and the whole text is kept.
  std::string host = remote.substr(0, remote.rfind(':'));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return host;
}

void Connection::Hangup(std::string_view reason) {
  Fail(has::Error(has::ErrorKind::kClosed, std::string(reason)));
}

std::string Connection::ClientName() {
  sync::MutexLock lock(mu_);
  return presentation_->ClientName();
}

void Connection::WithPresentation(const std::function<void(Presentation&)>& f) {
  sync::MutexLock lock(mu_);
  f(*presentation_);
}

void Connection::ScheduleFlush() {
  boost::asio::post(executor_, [self = shared_from_this()] { self->Flush(); });
}

void Connection::Flush() {
  AssertInLoopThread(executor_);
  std::vector<OutChunk> take;
  {
    sync::MutexLock lock(mu_);
    // Cleared even when returning early, so a write made during a send can ask for a new flush.
    flush_scheduled_ = false;
    // A send under way takes the rest when it completes.
    if (writing_ || queue_.empty() || closed_) return;
    take.swap(queue_);
    // Moved within one hold of mu_, so a writer checking the limit sees the same total before and
    // after.
    inflight_bytes_ = queued_bytes_;
    queued_bytes_ = 0;
    // After end of stream or a network failure nothing more is sent.
    if (write_failed_ || err_.Fatal()) {
      inflight_bytes_ = 0;
      return;
    }
  }
  inflight_ = std::move(take);
  iov_.clear();
  iov_.reserve(inflight_.size());
  // These buffers point into inflight_, which must stay unchanged until onWritten clears both.
  for (const OutChunk& c : inflight_) iov_.emplace_back(c.data(), c.size());
  writing_ = true;
  const uint64_t generation = ++write_generation_;
  write_timer_.expires_after(event::HeldToLongestWait(limits_.write_deadline));
  write_timer_.async_wait(
      [self = shared_from_this(), generation](boost::system::error_code ec) {
        if (!ec) self->onWriteDeadline(generation);
      });
  transport_->AsyncWrite(
      iov_, [self = shared_from_this()](boost::system::error_code ec, size_t) {
        self->onWritten(ec);
      });
}

void Connection::onWriteDeadline(uint64_t generation) {
  // A timer that fires just as its send ends may run its handler after the cancel. If send 7 ended
  // and send 8 began, the late handler carries 7 and must not abort 8.
  if (!writing_ || generation != write_generation_) return;
  write_failed_ = true;
  // Recorded before Abort, so the error the broken send ends with cannot replace the timeout.
  Fail(netError("write", ETIMEDOUT));
  transport_->Abort();  // the send under way ends with an error now
}

void Connection::onWritten(const boost::system::error_code& ec) {
  writing_ = false;
  write_timer_.cancel();
  inflight_.clear();
  iov_.clear();
  {
    sync::MutexLock lock(mu_);
    inflight_bytes_ = 0;
  }
  if (ec) {
    write_failed_ = true;
    // Asio's eof lies outside the system category, so it is tested by itself. System codes are
    // errno values, which lets netError tell a timeout from other failures.
    if (ec == boost::asio::error::eof) {
      Fail(has::Error(has::ErrorKind::kEndOfStream,
                      fmt::format("write {}: EOF", Remote())));
    } else if (ec.category() == boost::system::system_category()) {
      Fail(netError("write", ec.value()));
    } else {
      Fail(has::Error(has::ErrorKind::kNetwork,
                      fmt::format("write {}: {}", Remote(), ec.message())));
    }
  }
  if (closed_) return;
  // Takes what was queued during the send and sets writing_ again if there was any, so closing
  // waits for another round. After a failure it discards the queue instead.
  Flush();
  if (closing_ && !writing_) finishClose();
  if (suspend_done_) suspended();
}

void Connection::Suspend(std::function<void(bool sent)> done) {
  AssertInLoopThread(executor_);
  {
    sync::MutexLock lock(mu_);
    stop_ = true;
    presentation_->Suspend(encoded_);
    // Queued without queueLocked, so the output limit cannot refuse these last bytes.
    for (std::string& last : encoded_) {
      if (last.empty()) continue;
      queued_bytes_ += last.size();
      queue_.push_back(std::move(last));
    }
    encoded_.clear();
  }
  suspend_done_ = std::move(done);
  Flush();
  // Reports at once when nothing is being sent; otherwise onWritten asks again.
  suspended();
}

void Connection::suspended() {
  bool left;
  {
    sync::MutexLock lock(mu_);
    left = !queue_.empty();
  }
  const bool failed = write_failed_ || err_.Fatal() || closed_;
  if (!failed && (writing_ || left)) return;
  // Taken out before the call, so it runs once and may itself set another handler.
  auto done = std::move(suspend_done_);
  suspend_done_ = nullptr;
  if (done) done(!failed);
}

void Connection::Unsuspend() {
  AssertInLoopThread(executor_);
  bool schedule = false;
  {
    sync::MutexLock lock(mu_);
    // Once closing has begun stop_ must stay set, or text could follow the Presentation's end.
    if (!stop_ || closing_) return;
    stop_ = false;
    presentation_->Unsuspend(encoded_);
    queueLocked(&schedule);
  }
  if (schedule) ScheduleFlush();
}

void Connection::Close(std::function<void(std::optional<std::string>)> done) {
  AssertInLoopThread(executor_);
  if (closing_) return;
  closing_ = true;
  close_done_ = std::move(done);
  {
    sync::MutexLock lock(mu_);
    stop_ = true;
    // The stream's own end (a compressed stream's) goes after the last text.
    presentation_->Finish(encoded_);
    for (std::string& last : encoded_) {
      if (last.empty() || err_.Fatal()) continue;
      queued_bytes_ += last.size();
      queue_.push_back(std::move(last));
    }
    encoded_.clear();
  }
  if (!err_.Fatal() && !write_failed_) {
    // Text whose send a batch on another thread still holds goes now.
    Flush();
    if (writing_) {
      close_timer_.expires_after(event::HeldToLongestWait(limits_.close_wait));
      close_timer_.async_wait(
          [self = shared_from_this()](boost::system::error_code ec) {
            if (!ec) self->finishClose();
          });
      return;
    }
  }
  finishClose();
}

void Connection::finishClose() {
  if (closed_) return;
  closed_ = true;
  close_timer_.cancel();
  // A send can still be under way here when close_wait ran out or a fatal error made Close skip
  // the wait.
  bool abandon = err_.Fatal() || write_failed_ || writing_;
  {
    sync::MutexLock lock(mu_);
    if (!queue_.empty()) abandon = true;
    queue_.clear();
    queued_bytes_ = 0;
  }
  if (abandon) {
    // Give up on the peer: break a send out of its wait and do not linger.
    transport_->Abort();
    write_timer_.cancel();
  }
  transport_->AsyncClose(
      [self = shared_from_this()](std::optional<std::string> err) {
        auto done = std::move(self->close_done_);
        if (done) done(std::move(err));
      });
}

}  // namespace tarnway::comms

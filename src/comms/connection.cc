#include "comms/connection.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "comms/wake_batch.h"
#include "text/fold.h"

namespace tarnway::comms {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFoldWidth = 80;

// Milliseconds until the deadline, rounded up, for poll.
int msUntil(Clock::time_point deadline) {
  auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<int64_t>(ms, INT_MAX));
}

Clock::time_point after(std::chrono::nanoseconds d) {
  auto now = Clock::now();
  // A huge setting must not overflow the time point.
  if (d > std::chrono::hours(24 * 365 * 100))
    d = std::chrono::hours(24 * 365 * 100);
  return now + std::chrono::duration_cast<Clock::duration>(d);
}

}  // namespace

Connection::Connection(Fd fd, Limits limits)
    : fd_(std::move(fd)),
      limits_(limits),
      remote_(AddressString(RemoteAddress(fd_.get()))) {
  writer_ = std::thread(&Connection::writerLoop, this);
}

Connection::~Connection() {
  if (writer_.joinable() || fd_.valid()) Close();
}

has::Error Connection::netError(const char* op, int err) const {
  auto kind =
      err == ETIMEDOUT ? has::ErrorKind::kTimeout : has::ErrorKind::kNetwork;
  return has::Error(kind,
                    fmt::format("{} {}: {}", op, remote_, ErrnoText(err)));
}

void Connection::fail(has::Error err) {
  if (!err_.Record(std::move(err))) return;
  // Wake the reader: a connection that failed must end now, not when its
  // player next types or idles out.
  std::lock_guard<std::mutex> lock(mu_);
  if (!socket_closed_) ::shutdown(fd_.get(), SHUT_RD);
}

has::WriteResult Connection::Write(std::string_view bytes) {
  if (err_.Closed() || err_.Fatal() || bytes.empty()) return {};
  std::string folded = text::Fold(bytes, kFoldWidth);
  bool taken = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (stop_) return {};
    size_t pending = queue_.size() + inflight_;
    if (pending == 0 || pending + folded.size() <= limits_.output_limit) {
      queue_ += folded;
      taken = true;
    }
  }
  if (taken) {
    // Woken outside mu_, and after the caller's locks when it batches: a
    // writer woken here may run in the caller's place.
    if (!WakeBatch::Postpone(*this)) wakeWriter();
    return {folded.size(), std::nullopt};
  }
  has::Error overflow(has::ErrorKind::kNetwork,
                      fmt::format("write {}: output queue full", remote_));
  fail(overflow);
  return {0, std::move(overflow)};
}

void Connection::writerLoop() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_writer_.wait(lock, [this] { return !queue_.empty() || stop_; });
    if (queue_.empty()) break;  // stopped and drained
    std::string chunk;
    chunk.swap(queue_);
    inflight_ = chunk.size();
    bool drop = abandon_;
    lock.unlock();
    // After end of stream or a network failure nothing more is sent.
    std::optional<has::Error> failed;
    if (!drop && !err_.Fatal()) failed = sendAll(chunk);
    if (failed) fail(std::move(*failed));
    lock.lock();
    if (failed) write_failed_ = true;
    inflight_ = 0;
    if (queue_.empty()) drained_.notify_all();
  }
}

std::optional<has::Error> Connection::sendAll(std::string_view data) {
  const auto deadline = after(limits_.write_deadline);
  while (!data.empty()) {
    ssize_t n = ::send(fd_.get(), data.data(), data.size(),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      return netError("write", errno);
    if (Clock::now() >= deadline) return netError("write", ETIMEDOUT);
    pollfd p{fd_.get(), POLLOUT, 0};
    if (::poll(&p, 1, msUntil(deadline)) < 0 && errno != EINTR)
      return netError("write", errno);
  }
  return std::nullopt;
}

ReadResult Connection::Read(std::span<char> buf, Clock::time_point deadline) {
  for (;;) {
    if (Clock::now() >= deadline) return {0, netError("read", ETIMEDOUT)};
    pollfd p{fd_.get(), POLLIN, 0};
    int rc = ::poll(&p, 1, msUntil(deadline));
    if (rc < 0 && errno != EINTR) return {0, netError("read", errno)};
    if (rc <= 0) continue;
    ssize_t n = ::recv(fd_.get(), buf.data(), buf.size(), MSG_DONTWAIT);
    if (n > 0) return {static_cast<size_t>(n), std::nullopt};
    if (n == 0) {
      return {0, has::Error(has::ErrorKind::kEndOfStream,
                            fmt::format("read {}: EOF", remote_))};
    }
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return {0, netError("read", errno)};
  }
}

std::optional<std::string> Connection::Close() {
  {
    std::unique_lock<std::mutex> lock(mu_);
    // After end of stream or a network failure nothing more goes out.
    const bool fatal = err_.Fatal();
    if (!fatal) {
      // Text whose wake-up a batch on another thread still holds goes now.
      wake_writer_.notify_one();
      drained_.wait_until(lock, after(limits_.close_wait),
                          [this] { return queue_.empty() && inflight_ == 0; });
    }
    stop_ = true;
    if (fatal || write_failed_ || !queue_.empty() || inflight_ != 0) {
      // Give up on the peer: drop the queue, break the writer out of its
      // wait for the socket, and do not linger on close either.
      abandon_ = true;
      queue_.clear();
      if (fd_.valid()) {
        ::shutdown(fd_.get(), SHUT_RDWR);
        linger off{0, 0};
        setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &off, sizeof off);
      }
    }
    wake_writer_.notify_all();
  }
  if (writer_.joinable()) writer_.join();
  {
    std::lock_guard<std::mutex> lock(mu_);
    socket_closed_ = true;
  }
  return fd_.Close();
}

}  // namespace tarnway::comms

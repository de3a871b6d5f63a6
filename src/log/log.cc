/*
 * Builds each log entry as a complete line in a local string, then hands it to the installed sink,
 * or to standard error, under one mutex. Replacing the sink takes the same mutex, so it waits for
 * an entry being delivered. The format flag and the warning count are atomics outside that lock.
 */
#include "log/log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "sync/mutex.h"

namespace tarnway::log {
namespace {

std::atomic<bool> long_format{true};
std::atomic<uint64_t> warnings{0};

sync::Mutex& sinkMutex() {
  static sync::Mutex m;
  return m;
}

// Read or replaced only with sinkMutex held.
std::function<void(std::string_view)>& sink() {
  static std::function<void(std::string_view)> s;
  return s;
}

// The file name without its directories, as the long format shows it.
std::string_view shortFile(const char* path) {
  std::string_view p(path);
  auto slash = p.rfind('/');
  return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

void writeAll(std::string_view line) {
  while (!line.empty()) {
    // write(2) may take only part of the line, so the loop goes on with the rest; an interrupted
    // call is repeated.
    ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // Nowhere left to report a failing log.
    }
    line.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

void Write(std::string_view message, const std::source_location& where) {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto secs = time_point_cast<seconds>(now);
  std::time_t t = system_clock::to_time_t(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);

  std::string line;
  line.reserve(message.size() + 64);
  fmt::format_to(std::back_inserter(line),
                 "{:04}/{:02}/{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900,
                 tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  if (long_format.load(std::memory_order_relaxed)) {
    // The part of the second that secs cut off: 345 microseconds past the second print as
    // ".000345".
    auto micros = duration_cast<microseconds>(now - secs).count();
    fmt::format_to(std::back_inserter(line), ".{:06} {}:{}: ", micros,
                   shortFile(where.file_name()), where.line());
  } else {
    line += ' ';
  }
  line += message;
  if (line.empty() || line.back() != '\n') line += '\n';

  // Taken only now, so threads can format in parallel. A sink runs with the mutex held and must
  // not log or call SetSink itself.
  sync::MutexLock lock(sinkMutex());
  if (sink()) {
    sink()(line);
  } else {
    writeAll(line);
  }
}

// Relaxed order is enough: the count guards no other data.
void CountWarning() { warnings.fetch_add(1, std::memory_order_relaxed); }

uint64_t Warnings() { return warnings.load(std::memory_order_relaxed); }

void ResetWarningsForTest() { warnings.store(0, std::memory_order_relaxed); }

void SetLongFormat(bool value) {
  long_format.store(value, std::memory_order_relaxed);
}

bool LongFormat() { return long_format.load(std::memory_order_relaxed); }

void SetSink(std::function<void(std::string_view line)> s) {
  sync::MutexLock lock(sinkMutex());
  sink() = std::move(s);
}

}  // namespace tarnway::log

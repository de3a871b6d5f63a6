// The shared logger: every entry is one whole line on standard error, written
// with one write(2) under a mutex, all times UTC. Start-up uses the long
// format (date, time with microseconds, source file:line); afterwards the
// short one (date and time). Thread-safe.
#ifndef TARNWAY_LOG_LOG_H_
#define TARNWAY_LOG_LOG_H_

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tarnway::log {

// A format string together with the place in the source that wrote it, so
// the long format can show the caller's file and line.
template <typename... Args>
struct Format {
  template <typename S>
  consteval Format(  // NOLINT: implicit on purpose, like a format string.
      const S& text,
      std::source_location where = std::source_location::current())
      : fmt(text), loc(where) {}
  fmt::format_string<Args...> fmt;
  std::source_location loc;
};

// Writes one entry: the message, then a line feed when it lacks one.
// Thread-safe.
void Write(std::string_view message,
           const std::source_location& where = std::source_location::current());

// Formats with {fmt} and writes one entry. Thread-safe.
template <typename... Args>
void Printf(Format<std::type_identity_t<Args>...> format, Args&&... args) {
  Write(fmt::format(format.fmt, std::forward<Args>(args)...), format.loc);
}

// Counts one warning without writing anything; Warn calls it. Thread-safe.
void CountWarning();

// Writes one entry like Printf and counts it as a warning: a problem in what
// the server was given (a setting, a zone, a record) that it worked around.
// `tarnway --check` fails when any was written. Thread-safe.
template <typename... Args>
void Warn(Format<std::type_identity_t<Args>...> format, Args&&... args) {
  CountWarning();
  Write(fmt::format(format.fmt, std::forward<Args>(args)...), format.loc);
}

// How many warnings were written since the start (or the last reset).
// Thread-safe.
uint64_t Warnings();

// Sets the warning count back to zero. For tests.
void ResetWarningsForTest();

// Chooses the long (true) or short (false) format. Start-up only.
void SetLongFormat(bool long_format);
bool LongFormat();

// Replaces where entries go: each whole line, line feed included, is handed
// to the sink. An empty function restores standard error. For tests.
void SetSink(std::function<void(std::string_view line)> sink);

// A logging function bound to a connection's sequence number: each entry is
// "[seq] " and the formatted text. Holds only its prefix; thread-safe.
class Conn {
 public:
  explicit Conn(uint64_t seq) : prefix_(fmt::format("[{}] ", seq)) {}

  template <typename... Args>
  void operator()(Format<std::type_identity_t<Args>...> format,
                  Args&&... args) const {
    std::string message = prefix_;
    fmt::format_to(std::back_inserter(message), format.fmt,
                   std::forward<Args>(args)...);
    Write(message, format.loc);
  }

  const std::string& Prefix() const { return prefix_; }

 private:
  std::string prefix_;
};

inline Conn NewConn(uint64_t seq) { return Conn(seq); }

}  // namespace tarnway::log

#endif  // TARNWAY_LOG_LOG_H_

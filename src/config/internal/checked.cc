/*
 * Turns a setting's text into a usable value or the caller's default. Durations, integers and
 * booleans are read by the record-jar decoder and then judged here; ports and hosts are trimmed
 * and kept as text. Rejected input passes through one shared logging helper, so a bad setting
 * costs a warning and not an error to the caller.
 */
#include "config/internal/checked.h"

#include <charconv>
#include <optional>

#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "text/strings.h"

namespace tarnway::config::internal {
namespace {

namespace decode = recordjar::decode;

void logInvalid(std::string_view key, std::string_view data,
                std::string_view want, std::string_view fallback) {
  log::Warn("Setting {} has invalid value {} (want {}), using default: {}", key,
            text::Quote(data), want, fallback);
}

}  // namespace

std::chrono::nanoseconds CheckedDuration(std::string_view key,
                                         std::string_view data,
                                         std::chrono::nanoseconds lo,
                                         std::chrono::nanoseconds hi,
                                         std::chrono::nanoseconds fallback) {
  const std::optional<std::chrono::nanoseconds> d = decode::ReadDuration(data);
  // Out of range means rejected, not clamped: with bounds of 1 to 10 minutes, 11 minutes gives the
  // fallback, not 10.
  if (d && *d >= lo && *d <= hi) return *d;
  logInvalid(key, data,
             "a duration from " + text::DurationString(lo) + " to " +
                 text::DurationString(hi),
             text::DurationString(fallback));
  return fallback;
}

// The fallback is returned without being held to lo and hi, so the caller must pass one that
// suits.
int64_t CheckedInteger(std::string_view key, std::string_view data, int64_t lo,
                       int64_t hi, int64_t fallback) {
  const std::optional<int64_t> i = decode::ReadInteger(data);
  if (i && *i >= lo && *i <= hi) return *i;
  logInvalid(
      key, data,
      "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
      std::to_string(fallback));
  return fallback;
}

bool CheckedBoolean(std::string_view key, std::string_view data,
                    bool fallback) {
  // The condition tests whether a value was read, not the value itself, so a valid false is
  // returned here and not logged as invalid.
  if (const std::optional<bool> b = decode::ReadBoolean(data)) return *b;
  logInvalid(key, data, "true or false", text::BoolString(fallback));
  return fallback;
}

std::string CheckedPort(std::string_view key, std::string_view data,
                        std::string_view fallback) {
  const std::string_view digits = text::TrimSpace(data);
  unsigned port = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, port);
  const bool all_digits =
      !digits.empty() &&
      digits.find_first_not_of("0123456789") == std::string_view::npos;
  // 70000 parses and fails the bound. 99999999999 overflows unsigned: from_chars reports an error
  // and leaves port at 0, which the bound alone would accept.
  if (all_digits && ec == std::errc() && ptr == end && port <= 65535) {
    return std::string(digits);
  }
  logInvalid(key, data, "a port from 1 to 65535", fallback);
  return std::string(fallback);
}

std::string CheckedHost(std::string_view key, std::string_view data,
                        std::string_view fallback) {
  const std::string_view host = text::TrimSpace(data);
  // Only emptiness is checked; a misspelt host passes.
  if (!host.empty()) return std::string(host);
  logInvalid(key, data, "a host name or address", fallback);
  return std::string(fallback);
}

}  // namespace tarnway::config::internal

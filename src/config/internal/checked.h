// Setting values read from config.wrj and held to what the server can work
// with: each function returns the value the data gives when it reads and is
// in range, else logs the key, the value as written and the default used,
// and returns the default. Pure apart from the log line; thread-safe.
#ifndef TARNWAY_CONFIG_INTERNAL_CHECKED_H_
#define TARNWAY_CONFIG_INTERNAL_CHECKED_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnway::config::internal {

// A duration from lo to hi, both included.
std::chrono::nanoseconds CheckedDuration(std::string_view key,
                                         std::string_view data,
                                         std::chrono::nanoseconds lo,
                                         std::chrono::nanoseconds hi,
                                         std::chrono::nanoseconds fallback);

// A decimal integer from lo to hi, both included.
int64_t CheckedInteger(std::string_view key, std::string_view data, int64_t lo,
                       int64_t hi, int64_t fallback);

// A boolean as the record-jar decoder reads one (empty is true).
bool CheckedBoolean(std::string_view key, std::string_view data, bool fallback);

// A TCP port: decimal digits from 1 to 65535, or 0 for one the system picks
// (tests listen so), white space around them ignored; returned trimmed.
std::string CheckedPort(std::string_view key, std::string_view data,
                        std::string_view fallback);

// A host to listen on: any text but an empty one; returned trimmed.
std::string CheckedHost(std::string_view key, std::string_view data,
                        std::string_view fallback);

}  // namespace tarnway::config::internal

#endif  // TARNWAY_CONFIG_INTERNAL_CHECKED_H_

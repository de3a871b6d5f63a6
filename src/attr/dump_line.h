// The head of a dump line of the attribute kinds in this folder: the
// object's address in hexadecimal and its type name, as in
// "0x5581a2b3c4d0 attr::Body". Pure; thread-safe.
#ifndef TARNWAY_ATTR_DUMP_LINE_H_
#define TARNWAY_ATTR_DUMP_LINE_H_

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace tarnway::attr {

inline std::string DumpHead(const void* object, std::string_view type) {
  return fmt::format("{} {}", fmt::ptr(object), type);
}

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_DUMP_LINE_H_

/*
 * Gives each decoder a fixed body: Bytes and String return a copy of their input unchanged, while
 * the others ignore it and return an empty or zero value. Nothing is logged or shared, and no call
 * depends on another.
 */
#include "recordjar/decode/decode.h"

namespace tarnway::recordjar::decode {

std::string Keyword(std::string_view) { return {}; }
std::vector<std::string> KeywordList(std::string_view) { return {}; }
std::map<std::string, std::string> PairList(std::string_view) { return {}; }
std::vector<std::string> StringList(std::string_view) { return {}; }
std::map<std::string, std::string> KeyedStringList(std::string_view) {
  return {};
}
std::string Bytes(std::string_view data) { return std::string(data); }
std::string String(std::string_view data) { return std::string(data); }
std::chrono::nanoseconds Duration(std::string_view) { return {}; }
std::chrono::sys_seconds DateTime(std::string_view) { return {}; }
bool Boolean(std::string_view) { return false; }
int64_t Integer(std::string_view) { return 0; }
bool IsSeparator(char32_t) { return false; }

}  // namespace tarnway::recordjar::decode

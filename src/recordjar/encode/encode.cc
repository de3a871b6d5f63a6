#include "recordjar/encode/encode.h"

namespace tarnway::recordjar::encode {

std::string Keyword(std::string_view) { return {}; }
std::string KeywordList(const std::vector<std::string>&) { return {}; }
std::string PairList(const std::map<std::string, std::string>&, char32_t) {
  return {};
}
std::string StringList(const std::vector<std::string>&) { return {}; }
std::string KeyedStringList(const std::map<std::string, std::string>&,
                            char32_t) {
  return {};
}
std::string Bytes(std::string_view data) { return std::string(data); }
std::string String(std::string_view text) { return std::string(text); }
std::string Duration(std::chrono::nanoseconds) { return "0s"; }
std::string DateTime(std::chrono::sys_seconds) { return {}; }
std::string Boolean(bool b) { return b ? "TRUE" : "FALSE"; }
std::string Integer(int64_t) { return "0"; }

}  // namespace tarnway::recordjar::encode

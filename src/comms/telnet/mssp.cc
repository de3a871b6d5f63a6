/*
 * Builds the MSSP body from the caller's variables first, then adds the built-in protocol ones
 * whose names the caller did not use.
 */
#include "comms/telnet/mssp.h"

#include <set>
#include <string_view>

#include "comms/telnet/codes.h"

namespace tarnway::comms::telnet {
namespace {

const MsspVars& protocolVars() {
  static const MsspVars kVars = {
      {"ANSI", "1"},
      {"GMCP", "1"},
      {"MCCP", "1"},
      {"UTF-8", "1"},
      {"MSDP", "0"},
      {"MSP", "0"},
      {"MXP", "0"},
      {"PUEBLO", "0"},
      {"VT100", "0"},
      {"XTERM 256 COLORS", "0"},
      {"XTERM TRUE COLORS", "0"},
  };
  return kVars;
}

void appendClean(std::string& out, std::string_view s) {
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    // A delimiter left inside a name or value would split it or end the field early for the
    // receiver.
    if (b == 0 || b == kMsspVar || b == kMsspVal || b == kIac) continue;
    out.push_back(c);
  }
}

void appendVar(std::string& out, const MsspVar& v) {
  out.push_back(static_cast<char>(kMsspVar));
  appendClean(out, v.name);
  out.push_back(static_cast<char>(kMsspVal));
  appendClean(out, v.value);
}

}  // namespace

std::string MsspBody(const MsspVars& vars) {
  std::string out;
  // The views point into vars, which outlives this set, so no names are copied.
  std::set<std::string_view> named;
  for (const MsspVar& v : vars) {
    // The name is cleaned before the test, so one made only of delimiter bytes is skipped too.
    std::string name;
    appendClean(name, v.name);
    if (name.empty()) continue;
    named.insert(v.name);
    appendVar(out, v);
  }
  for (const MsspVar& v : protocolVars()) {
    if (!named.contains(v.name)) appendVar(out, v);
  }
  return out;
}

}  // namespace tarnway::comms::telnet

/*
 * Parses GMCP message bodies from a client, remembers what it said about itself, and uses that to
 * filter outgoing packages. Receive checks the package name and the JSON, then stores the client's
 * name and version or hands list changes to supports, and still returns the message to its caller.
 * Wants later reads the list those changes built, and Restore replaces all of that state at once.
 */
#include "comms/telnet/gmcp.h"

#include <nlohmann/json.hpp>

namespace tarnway::comms::telnet {
namespace {

bool packageName(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  for (char c : s) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// "Char.Vitals" -> "Char".
std::string_view module(std::string_view package) {
  return package.substr(0, package.find('.'));
}

std::string shortText(const nlohmann::json& v) {
  if (!v.is_string()) return {};
  std::string s = v.get<std::string>();
  if (s.size() > 64) s.resize(64);
  return s;
}

}  // namespace

std::optional<GmcpMessage> Gmcp::Receive(std::string_view body) {
  size_t space = body.find(' ');
  std::string_view package = body.substr(0, space);
  // Without a space, find gives npos and the whole body is the package; npos + 1 would wrap to 0
  // and repeat the body as JSON, hence the separate case.
  std::string_view json = space == std::string_view::npos
                              ? std::string_view()
                              : body.substr(space + 1);
  if (!packageName(package)) return std::nullopt;
  if (!json.empty() && !nlohmann::json::accept(json)) return std::nullopt;
  if (package == "Core.Hello" && !json.empty()) {
    auto hello = nlohmann::json::parse(json, nullptr, false);
    if (hello.is_object()) {
      client_ = shortText(hello.value("client", nlohmann::json()));
      version_ = shortText(hello.value("version", nlohmann::json()));
    }
  } else if (package.starts_with("Core.Supports.")) {
    // 14 is the length of "Core.Supports.", so "Core.Supports.Add" leaves "Add".
    supports(package.substr(14), json);
  }
  return GmcpMessage{std::string(package), std::string(json)};
}

void Gmcp::supports(std::string_view verb, std::string_view json) {
  if (verb != "Set" && verb != "Add" && verb != "Remove") return;
  // Empty or malformed text gives a discarded value instead of an exception, so it fails the array
  // test and leaves the list untouched, even for Set.
  auto list = nlohmann::json::parse(json, nullptr, false);
  if (!list.is_array()) return;
  if (verb == "Set") supports_.clear();
  // Holds even for an empty array, after which Wants turns down everything outside Core.
  listed_ = true;
  for (const auto& item : list) {
    if (!item.is_string()) continue;
    const std::string& entry = item.get_ref<const std::string&>();
    // "Char 1": the name before the version.
    std::string name = entry.substr(0, entry.find(' '));
    if (!packageName(name)) continue;
    if (verb == "Remove") {
      supports_.erase(name);
    } else if (supports_.size() < kMaxSupports) {
      supports_.insert(std::move(name));
    }
  }
}

bool Gmcp::Wants(std::string_view package) const {
  if (!listed_ || module(package) == "Core") return true;
  // "Comm.Channel.Text" is wanted by "Comm", "Comm.Channel" or itself.
  for (size_t dot = package.find('.'); dot != std::string_view::npos;
       dot = package.find('.', dot + 1)) {
    if (supports_.contains(package.substr(0, dot))) return true;
  }
  return supports_.contains(package);
}

std::string Gmcp::Frame(std::string_view package, std::string_view json) {
  std::string body(package);
  if (!json.empty()) {
    body.push_back(' ');
    body.append(json);
  }
  return body;
}

void Gmcp::Restore(std::string client, std::string version, bool listed,
                   const std::vector<std::string>& supports) {
  client_ = std::move(client);
  version_ = std::move(version);
  listed_ = listed;
  supports_.clear();
  for (const std::string& p : supports) {
    if (supports_.size() >= kMaxSupports) break;
    supports_.insert(p);
  }
}

}  // namespace tarnway::comms::telnet

// A saved file is a fixed point: any bytes read as a player file, made into
// a character and saved, then logged in and saved again, give the same file
// both times. A save that changes what it is given (a dropped space, a
// trimmed line end) drifts a little further at every login.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "attr/register.h"
#include "attr/thing.h"
#include "cmd/player_file.h"
#include "fuzz_support.h"
#include "recordjar/recordjar.h"

using namespace tarnway;

namespace {

// The file a login of text then a save would write; none when text makes
// no character.
std::optional<std::string> loginAndSave(const std::string& text) {
  std::istringstream in(text);
  const recordjar::Jar jar = recordjar::Read(in, cmd::kPlayerFreeText);
  if (jar.size() < 2) return std::nullopt;
  has::ThingPtr player = cmd::AssemblePlayer(std::span(jar).subspan(1), 2);
  if (!player) return std::nullopt;
  std::ostringstream out;
  recordjar::Write(cmd::PlayerJar(*player), out, cmd::kPlayerFreeText);
  player->Free();
  return out.str();
}

// The file with each "#UID-..." reference renumbered in the order it first
// appears: a login gives every Thing a fresh UID, which is not a change.
std::string renumbered(const std::string& file) {
  constexpr std::string_view kUid = "#UID-";
  std::map<std::string, std::string> numbers;
  std::string out;
  size_t at = 0;
  for (size_t found; (found = file.find(kUid, at)) != std::string::npos;) {
    size_t end = found + kUid.size();
    while (end < file.size() &&
           std::isalnum(static_cast<unsigned char>(file[end]))) {
      ++end;
    }
    out.append(file, at, found - at);
    const auto [it, added] = numbers.try_emplace(
        file.substr(found, end - found), std::to_string(numbers.size()));
    out.append(kUid);
    out.append(it->second);
    at = end;
  }
  out.append(file, at);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  attr::RegisterMarshalers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t before = attr::ThingCount();
  const std::optional<std::string> first =
      loginAndSave(std::string(reinterpret_cast<const char*>(data), size));
  if (first) {
    const std::optional<std::string> second = loginAndSave(*first);
    fuzz::Check(second.has_value(), "a saved character did not read back");
    fuzz::CheckEqual(renumbered(*second), renumbered(*first),
                     "the second save");
  }
  fuzz::Check(attr::ThingCount() == before, "Things outlived the login");
  return 0;
}

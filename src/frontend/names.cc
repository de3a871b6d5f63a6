/*
 * Holds the map from lower-case name to account stem in memory and mirrors it in a file. Taken and
 * Reserve both take the mutex and call load first, which fills the map once for each data
 * directory, from the index or else from the player files. After that the map answers every
 * question, and the file is only added to by append; write replaces it whole after a rebuild.
 */
#include "frontend/names.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "cmd/player_file.h"
#include "config/config.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "text/strings.h"

namespace tarnway::frontend {

namespace {

constexpr std::string_view kIndexHeader =
    "// Character names and their accounts, kept by the server.\n";

// Folds only A to Z, whatever the locale; all other bytes stay as they are. Every key of the map
// passes through here, so lookups must too.
std::string lower(std::string_view name) {
  std::string out(recordjar::decode::String(name));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string field(const recordjar::Record& r, const std::string& name) {
  auto it = r.find(name);
  return it == r.end() ? std::string() : it->second;
}

}  // namespace

std::filesystem::path NameIndexPath() {
  return std::filesystem::path(config::Server.DataDir) / "player_names.wrj";
}

void NameIndex::load() {
  // A changed DataDir falls through, and the names of the old directory are dropped before the new
  // ones are read.
  if (loaded_ && dir_ == config::Server.DataDir) return;
  dir_ = config::Server.DataDir;
  loaded_ = true;
  owners_.clear();
  const std::filesystem::path path = NameIndexPath();
  std::ifstream in(path, std::ios::binary);
  if (in) {
    for (const recordjar::Record& r : recordjar::Read(in, "")) {
      std::string name = lower(field(r, "NAME"));
      std::string stem(recordjar::decode::String(field(r, "ACCOUNT")));
      // emplace keeps the first record of a name, so a later duplicate does not move it to another
      // account.
      if (!name.empty() && !stem.empty()) owners_.emplace(name, stem);
    }
    // An index that opens is taken as it stands, even with no names in it; only one that cannot be
    // opened leads to the rebuild.
    return;
  }
  // No index yet: every character of the player files, the first file of a
  // shared name keeping it.
  std::error_code ec;
  const std::filesystem::path players = std::filesystem::path(dir_) / "players";
  // With the error code the iterator does not throw: a missing directory simply gives no names.
  for (std::filesystem::directory_iterator it(players, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".wrj") continue;
    std::ifstream file(it->path(), std::ios::binary);
    recordjar::Jar jar = recordjar::Read(file, cmd::kPlayerFreeText);
    // The first record is the account and the second the character, so a shorter file has no name
    // to offer.
    if (jar.size() < 2) continue;
    std::string name = lower(field(jar[1], "NAME"));
    std::string stem(recordjar::decode::String(field(jar[0], "ACCOUNT")));
    if (stem.empty()) stem = it->path().stem().string();
    if (!name.empty()) owners_.emplace(name, stem);
  }
  if (!owners_.empty()) {
    log::Printf("Character name index rebuilt from the player files: {} names",
                owners_.size());
    write();
  }
}

void NameIndex::write() {
  recordjar::Jar jar;
  for (const auto& [name, stem] : owners_)
    jar.push_back({{"name", name}, {"account", stem}});
  std::ostringstream text;
  text << kIndexHeader;
  recordjar::Write(jar, text, "");
  const std::filesystem::path path = NameIndexPath();
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    if (!out) {
      log::Printf("Error writing the character name index: {}", tmp.string());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec)
    log::Printf("Error renaming the character name index: {}, {}",
                path.string(), ec.message());
}

void NameIndex::append(const std::string& name, std::string_view stem) {
  std::ostringstream text;
  recordjar::Write({{{"name", name}, {"account", std::string(stem)}}}, text,
                   "");
  const std::filesystem::path path = NameIndexPath();
  // Stays a newline for a new or empty file, so no separator is written there.
  char last = '\n';
  bool fresh = true;
  // Opened at its end, the file gives its size through tellg, and one step back gives the last
  // byte.
  if (std::ifstream old(path, std::ios::binary | std::ios::ate); old) {
    fresh = old.tellg() <= 0;
    if (!fresh && old.seekg(-1, std::ios::end)) old.get(last);
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (fresh) out << kIndexHeader;
  // A record cut short by a crash is closed off, not run into this one.
  if (last != '\n') out << "\n%%\n";
  out << text.str();
  out.flush();
  if (!out) {
    log::Printf("Error writing the character name index: {}", path.string());
  }
}

bool NameIndex::Taken(std::string_view name, std::string_view stem) {
  sync::MutexLock lock(mu_);
  load();
  auto it = owners_.find(lower(name));
  return it != owners_.end() && it->second != stem;
}

bool NameIndex::Reserve(std::string_view name, std::string_view stem) {
  sync::MutexLock lock(mu_);
  load();
  // Test and claim are one step under the mutex. If account A holds "bob", Reserve of "BOB" by A
  // is true and writes nothing, while by B it is false.
  auto [it, added] = owners_.emplace(lower(name), std::string(stem));
  if (!added) return it->second == stem;
  append(it->first, stem);
  return true;
}

NameIndex& Names() {
  static NameIndex* index = new NameIndex;  // never destroyed: see Accounts
  return *index;
}

}  // namespace tarnway::frontend

// Plays the bundled world (data/zones and data/config.wrj) on the real
// server: the zones load without a complaint, and a player who enters the
// game and follows every exit it is shown, opening doors that are in the
// way, finds every location of the zone files and can get back from each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"

namespace tarnway::e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const fs::path kData = fs::path(TARNWAY_SOURCE_DIR) / "data";
constexpr std::string_view kRed = "\x1b[31m";
// A player walks at most this many steps; the whole world takes about 160.
constexpr int kMaxSteps = 2000;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// zones/<name> -> content of every bundled zone file.
std::map<std::string, std::string> bundledZones() {
  std::map<std::string, std::string> zones;
  for (const auto& entry : fs::directory_iterator(kData / "zones")) {
    if (entry.path().extension() == ".wrj") {
      zones[entry.path().filename().string()] = readFile(entry.path());
    }
  }
  return zones;
}

// The bundled config.wrj as server options: its settings without the port
// and the statistics rate (the test server sets its own), without the web
// port (a fixed port would clash with a server already running) and its
// greeting.
TestServerOptions bundledOptions() {
  TestServerOptions options;
  options.zones = bundledZones();
  std::istringstream config(readFile(kData / "config.wrj"));
  std::string line;
  bool greeting = false;
  options.greeting.clear();
  while (std::getline(config, line)) {
    if (greeting) {
      options.greeting += line + "\n";
    } else if (line.empty()) {
      greeting = true;
    } else if (!line.starts_with("//") && !line.starts_with("Server.Port:") &&
               !line.starts_with("Stats.Rate:") &&
               !line.starts_with("Web.Port:")) {
      options.settings.push_back(line);
    }
  }
  return options;
}

struct Expected {
  std::set<std::string> names;        // of every location, as LOOK shows it
  std::set<std::string> start_names;  // of the locations players start in
  size_t locations = 0;
  size_t zones = 0;
};

// What the zone files hold: a record with an Exits field is a location; the
// first record of a file is the zone's header when it has a Zone field.
Expected expectedWorld(const std::map<std::string, std::string>& zones) {
  Expected want;
  for (const auto& [file, content] : zones) {
    std::istringstream in(content);
    recordjar::Jar jar = recordjar::Read(in, "DESCRIPTION");
    size_t first = 0;
    if (!jar.empty() && jar[0].contains("ZONE")) {
      if (jar[0].contains("DISABLED") &&
          recordjar::decode::Boolean(jar[0].at("DISABLED"))) {
        continue;
      }
      first = 1;
    }
    size_t here = 0;
    for (size_t i = first; i < jar.size(); ++i) {
      const recordjar::Record& r = jar[i];
      if (!r.contains("REF") || !(r.contains("EXITS") || r.contains("EXIT"))) {
        continue;
      }
      std::string name = r.contains("NAME")
                             ? recordjar::decode::String(r.at("NAME"))
                             : "Somewhere";
      if (!name.empty()) name[0] = static_cast<char>(std::toupper(name[0]));
      want.names.insert(name);
      if (r.contains("START")) want.start_names.insert(name);
      ++here;
    }
    want.locations += here;
    if (here > 0) ++want.zones;
  }
  return want;
}

// The text without colour escapes and with LF line ends.
std::string plain(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      size_t end = text.find('m', i);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (text[i] != '\r') {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// What a LOOK (or a move) showed: the location's name and the first line of
// its description identify it; the exit sentence lists its ways out.
struct Sight {
  std::string name;
  std::string first_line;
  std::vector<std::string> exits;
  bool operator<(const Sight& o) const {
    return std::tie(name, first_line) < std::tie(o.name, o.first_line);
  }
};

// The direction names of an exit sentence, or nullopt when the text has none.
std::optional<std::vector<std::string>> exitsOf(const std::string& line) {
  constexpr std::string_view kMany = "You can see exits ";
  constexpr std::string_view kOne = "The only exit you can see from here is ";
  constexpr std::string_view kNone =
      "You can see no immediate exits from here.";
  if (line == kNone) return std::vector<std::string>{};
  std::string list;
  if (line.starts_with(kOne)) {
    list = line.substr(kOne.size());
  } else if (line.starts_with(kMany)) {
    list = line.substr(kMany.size());
  } else {
    return std::nullopt;
  }
  if (list.ends_with('.')) list.pop_back();
  std::vector<std::string> out;
  for (size_t at = 0; at < list.size();) {
    size_t comma = list.find(", ", at);
    size_t andw = list.find(" and ", at);
    size_t end = std::min(comma, andw);
    out.push_back(list.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + (end == comma ? 2 : 5);
  }
  return out;
}

std::optional<Sight> parseSight(std::string_view write) {
  std::vector<std::string> ls = lines(plain(write));
  if (ls.size() < 3) return std::nullopt;
  Sight s{ls[0], ls[1], {}};
  for (auto it = ls.rbegin(); it != ls.rend(); ++it) {
    if (auto exits = exitsOf(*it)) {
      s.exits = std::move(*exits);
      return s;
    }
  }
  return std::nullopt;
}

// A player walking the world and the map it draws of it. Every edge on the
// map has been walked; the player always knows where it stands.
class Walker {
 public:
  explicit Walker(GameClient& game) : game_(game) {}

  // Takes in the location the player stands in.
  bool Arrive(std::string_view write) {
    auto s = parseSight(write);
    if (!s) return fail("not a location: " + Unix(write));
    here_ = *s;
    map_.try_emplace(here_);
    return true;
  }

  // Walks to the nearest location with an exit not yet taken and takes it;
  // false when every exit has been taken or a step failed.
  bool ExploreNext() {
    std::vector<std::string> route = routeToUnexplored();
    if (route.empty()) return false;
    for (const std::string& dir : route) {
      if (!step(dir)) return false;
    }
    return true;
  }

  const std::map<Sight, std::map<std::string, Sight>>& Map() const {
    return map_;
  }
  const std::string& Error() const { return error_; }
  int Steps() const { return steps_; }
  int DoorsOpened() const { return doors_opened_; }

 private:
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  std::vector<std::string> unexplored(const Sight& at) const {
    std::vector<std::string> out;
    const auto& known = map_.at(at);
    for (const std::string& dir : at.exits) {
      if (!known.contains(dir)) out.push_back(dir);
    }
    return out;
  }

  // Directions from here to the nearest location with an untaken exit, then
  // that exit; empty when there is none.
  std::vector<std::string> routeToUnexplored() const {
    std::map<Sight, std::vector<std::string>> route{{here_, {}}};
    std::deque<Sight> queue{here_};
    while (!queue.empty()) {
      Sight at = queue.front();
      queue.pop_front();
      if (auto open = unexplored(at); !open.empty()) {
        std::vector<std::string> r = route[at];
        r.push_back(open.front());
        return r;
      }
      for (const auto& [dir, to] : map_.at(at)) {
        if (route.contains(to)) continue;
        route[to] = route[at];
        route[to].push_back(dir);
        queue.push_back(to);
      }
    }
    return {};
  }

  // Moves one step, opening a door that blocks the way.
  bool step(const std::string& dir) {
    if (++steps_ > kMaxSteps) return fail("more than the most steps allowed");
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto got = game_.Command(dir);
      if (!got) return fail(game_.Error());
      if (got->find(kRed) == std::string::npos) {
        Sight from = here_;
        if (!Arrive(*got)) return false;
        map_[from].insert_or_assign(dir, here_);
        return true;
      }
      std::string text = plain(*got);
      size_t end = text.find(" is blocking your way.");
      size_t start = text.rfind(", ", end);
      if (end == std::string::npos || start == std::string::npos) {
        return fail("cannot go " + dir + " from " + here_.name + ": " + text);
      }
      std::string door = text.substr(start + 2, end - start - 2);
      auto opened = game_.Command("OPEN " + door);
      if (!opened) return fail(game_.Error());
      if (opened->find(kRed) != std::string::npos) {
        return fail("cannot open " + door + ": " + plain(*opened));
      }
      ++doors_opened_;
    }
    return fail("still blocked going " + dir + " from " + here_.name);
  }

  GameClient& game_;
  Sight here_;
  std::map<Sight, std::map<std::string, Sight>> map_;
  std::string error_;
  int steps_ = 0;
  int doors_opened_ = 0;
};

// The locations from which `to` cannot be reached over the walked edges.
std::vector<std::string> cannotReach(
    const std::map<Sight, std::map<std::string, Sight>>& map, const Sight& to) {
  std::set<Sight> reach{to};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [from, edges] : map) {
      if (reach.contains(from)) continue;
      for (const auto& [dir, dest] : edges) {
        if (reach.contains(dest)) {
          reach.insert(from);
          grew = true;
          break;
        }
      }
    }
  }
  std::vector<std::string> out;
  for (const auto& [at, edges] : map) {
    if (!reach.contains(at)) out.push_back(at.name);
  }
  return out;
}

class WorldWalkTest : public ::testing::Test {
 protected:
  TestServerOptions options_ = bundledOptions();
  Expected want_ = expectedWorld(options_.zones);
  TestServer server_{options_};
};

TEST_F(WorldWalkTest, BundledZonesLoadWithoutComplaint) {
  ASSERT_TRUE(server_.WaitForLog("Finished loading"));
  // Between these two lines the loader speaks only of what it is doing.
  const std::vector<std::string> kProgress = {
      "Searching for zones matching: ",
      "Loading ",
      "  Linking temporary store inventories",
      "  Linking temporary store locations",
      "  Checking exits",
      "  Linking exits",
      "  Copying (Inventory)",
      "  Copying (Location)",
      "  Closing down temporary store",
      "Loaded ",
      "  Linking zones",
      "  Detagging locations",
      "  Checking other side",
  };
  std::vector<std::string> messages = server_.LogMessages();
  auto begin = std::ranges::find(messages, "Loading zones");
  auto end = std::ranges::find(
      messages, "Finished loading " + std::to_string(want_.zones) + " zones.");
  ASSERT_NE(begin, messages.end());
  ASSERT_NE(end, messages.end()) << "a zone file added no zone";
  std::vector<std::string> complaints;
  for (auto it = std::next(begin); it != end; ++it) {
    bool progress = std::ranges::any_of(
        kProgress, [&](const std::string& p) { return it->starts_with(p); });
    if (!progress) complaints.push_back(*it);
  }
  EXPECT_THAT(complaints, IsEmpty());
  EXPECT_EQ(want_.zones, options_.zones.size());
  // Every setting of the bundled config.wrj and every field value of the
  // zones is known and readable.
  for (const std::string& m : messages) {
    for (std::string_view bad :
         {"Unknown setting", "invalid value", "nknown attribute"}) {
      EXPECT_THAT(m, Not(HasSubstr(bad)));
    }
  }
}

TEST_F(WorldWalkTest, TheGreetingKeepsTheRunsOfSpacesOfItsBanner) {
  auto c = server_.Connect();
  auto greeting = c->ReadUntil("create a new account");
  ASSERT_TRUE(greeting) << ::testing::PrintToString(c->Pending());
  EXPECT_THAT(*greeting, HasSubstr("~~~~~~~~   T A R N W A Y   ~~~~~~~~"));
  EXPECT_THAT(*greeting, Not(HasSubstr("\u2420")));
}

TEST_F(WorldWalkTest, EveryLocationIsFoundByFollowingExits) {
  ASSERT_GT(want_.locations, 0u);
  GameClient game(server_.Port());
  ASSERT_TRUE(game.Greeted()) << game.Error();
  // The penned animals' name, which a barrier denies, is no longer one a
  // new character may take; the walk has to get everywhere a player can go.
  Account account = MakeAccount(1, "walk");
  account.name = "Walker";
  ASSERT_TRUE(game.Create(account)) << game.Error();
  auto first = game.Enter();
  ASSERT_TRUE(first) << game.Error();

  Walker walker(game);
  ASSERT_TRUE(walker.Arrive(*first)) << walker.Error();
  const Sight start = *parseSight(*first);
  EXPECT_TRUE(want_.start_names.contains(start.name)) << start.name;
  while (walker.ExploreNext()) {
  }
  ASSERT_THAT(walker.Error(), IsEmpty())
      << "after " << walker.Steps() << " steps";

  std::set<std::string> found;
  for (const auto& [at, edges] : walker.Map()) found.insert(at.name);
  std::vector<std::string> missing, unexpected;
  std::ranges::set_difference(want_.names, found, std::back_inserter(missing));
  std::ranges::set_difference(found, want_.names,
                              std::back_inserter(unexpected));
  EXPECT_THAT(missing, IsEmpty()) << "not found from " << start.name;
  EXPECT_THAT(unexpected, IsEmpty()) << "not in the zone files";
  EXPECT_EQ(walker.Map().size(), want_.locations);
  // A player can get back to where it started from everywhere, so no
  // location is a trap, whichever start location a player is given.
  EXPECT_THAT(cannotReach(walker.Map(), start), IsEmpty());
  // Doors closed at start stand in the way and were opened.
  EXPECT_GE(walker.DoorsOpened(), 1);
  EXPECT_TRUE(game.Quit()) << game.Error();
}

// Things a description names that a lost "%%" once hid inside the record
// before them (the raven's, the cellar rat's): each can be examined where
// it stands. An admin goes straight there.
TEST(WorldFeaturesTest, WhatTheDescriptionsNameCanBeExamined) {
  TestServerOptions options = bundledOptions();
  options.settings.push_back("Admin.Characters: Walker");
  TestServer server(options);
  GameClient game(server.Port());
  ASSERT_TRUE(game.Greeted()) << game.Error();
  Account account = MakeAccount(2, "features");
  account.name = "Walker";
  ASSERT_TRUE(game.Create(account)) << game.Error();
  ASSERT_TRUE(game.Enter()) << game.Error();
  struct Feature {
    const char* location;
    const char* word;
    const char* text;  // from its description
  };
  for (const Feature& f :
       {Feature{"FELL_ROAD_FOOT", "walls", "Bracken pushes through"},
        Feature{"CHAPEL_LANE", "tower", "squat stone tower"}}) {
    SCOPED_TRACE(f.word);
    ASSERT_TRUE(game.Command(std::string("#GOTO ") + f.location))
        << game.Error();
    auto seen = game.Command(std::string("examine ") + f.word);
    ASSERT_TRUE(seen) << game.Error();
    EXPECT_THAT(*seen, HasSubstr(f.text));
  }
  EXPECT_TRUE(game.Quit()) << game.Error();
}

}  // namespace
}  // namespace tarnway::e2e

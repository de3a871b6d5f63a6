// Random command lines from several players at once in the bundled world,
// while a fake clock brings on resets, clean-ups, actions and doors closing:
// no exception leaves a command, nothing hangs, and afterwards every Thing
// is held by at most one inventory, the one its Locate names, and freeing
// the world brings the Thing count back to where it was. The lines are
// built from the real command words, the world's aliases and qualifiers,
// limits, stop words, junk bytes and very long words. Seeded, so a failure
// repeats; meant for the sanitizer builds too.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/description.h"
#include "attr/direction.h"
#include "attr/door.h"
#include "attr/gender.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/register.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "cmd/profiles.h"
#include "cmd/state.h"
#include "config/config.h"
#include "event/clock.h"
#include "event/fake_clock.h"
#include "event/queue.h"
#include "fixture.h"
#include "scoped_handlers.h"
#include "stats/player_list.h"
#include "testing/data_dir.h"
#include "testing/log_capture.h"
#include "testing/zone_damage.h"
#include "world.h"
#include "zones/zones.h"

#ifndef TARNWAY_SOURCE_DIR
#error "cmd_test needs TARNWAY_SOURCE_DIR, the top of the source tree"
#endif

namespace tarnway::cmd::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kPlayers = 6;
constexpr int kLinesPerPlayer = 1500;

// Every Thing in the inventory, in play or not, and inside them, depth
// first; `seen` stops a ring from being walked for ever.
void collect(has::Inventory& inventory, std::vector<has::ThingPtr>& out,
             std::set<const has::Thing*>& seen) {
  has::ThingList all = inventory.Everything();
  has::ThingList disabled = inventory.Disabled();
  all.insert(all.end(), disabled.begin(), disabled.end());
  for (const has::ThingPtr& t : all) {
    out.push_back(t);
    if (!seen.insert(t.get()).second) continue;
    has::Inventory& inside = attr::FindInventory(*t);
    if (inside.Found()) collect(inside, out, seen);
  }
}

// The words a line is made of, by kind.
struct Vocabulary {
  std::vector<std::string> commands;  // the filed words, "$" and "#" too
  std::vector<std::string> aliases;
  std::vector<std::string> qualifiers;
  std::vector<std::string> uids;
};

// What an actor last saw around it: the aliases and qualifiers of the
// Things in its location and its inventory (TESTNEAR fills it).
struct Near {
  std::vector<std::string> aliases;
  std::vector<std::string> qualifiers;
};

std::mutex near_mu;
std::map<const has::Thing*, Near> near_by_actor;  // GUARDED_BY(near_mu)

void addNear(const has::ThingList& things, Near& near) {
  for (const has::ThingPtr& t : things) {
    for (const std::string& a : attr::FindAlias(*t).Aliases())
      near.aliases.push_back(a);
    for (const std::string& q : attr::FindAlias(*t).Qualifiers())
      near.qualifiers.push_back(q.substr(0, q.find(':')));
  }
}

// TESTNEAR: records what the actor can name now, under its location's
// lock, so that the lines that follow name Things that are there.
void testNear(State& s) {
  Near near;
  if (s.where) addNear(s.where->Everything(), near);
  has::Inventory& own = attr::FindInventory(*s.actor);
  if (own.Found()) addNear(own.Contents(), near);
  std::lock_guard lock(near_mu);
  near_by_actor[s.actor.get()] = std::move(near);
}

Near nearOf(const has::Thing& actor) {
  std::lock_guard lock(near_mu);
  return near_by_actor[&actor];
}

const std::vector<std::string> kLimits = {"ALL",
                                          "0",
                                          "1",
                                          "2",
                                          "3",
                                          "-1",
                                          "1ST",
                                          "2ND",
                                          "3RD",
                                          "4TH",
                                          "0TH",
                                          "2-4",
                                          "4-2",
                                          "0-0",
                                          "1-",
                                          "-",
                                          "--",
                                          "1-1",
                                          "99999999999999999999",
                                          "99999999999999999999TH",
                                          "2-99999999999"};
const std::vector<std::string> kStop = {
    "A", "AN", "FROM", "IN", "INTO", "OF", "OUT", "SOME", "THE", "TO", "WITH"};
const std::vector<std::string> kOdd = {
    "$",   "#",     "$$",   "##",      "$FOO",    "#FOO",      ":",
    "+",   "\"",    "'",    "/",       "\\",      "%%",        "ON",
    "OFF", "START", "STOP", "CPUPROF", "MEMPROF", "BLOCKPROF", "HEAPDUMP"};
// The commands that name Things, for lines that make sense.
const std::vector<std::string> kVerbs = {
    "GET",       "GET",   "GET",     "DROP",    "DROP", "PUT",   "PUT",
    "TAKE",      "TAKE",  "JUNK",    "HOLD",    "WEAR", "WIELD", "REMOVE",
    "OPEN",      "CLOSE", "HIT",     "EXAMINE", "READ", "WHICH", "LOOK",
    "INVENTORY", "TELL",  "WHISPER", "SAY",     "N",    "S",     "E",
    "W",         "U",     "D",       "NE",      "SW",   "NW",    "SE"};

// Builds random lines from the vocabulary and what the actor saw last.
// Owned by one thread.
class LineMaker {
 public:
  LineMaker(const Vocabulary& words, uint32_t seed)
      : words_(words), rng_(seed) {}

  void SetNear(Near near) { near_ = std::move(near); }

  std::string Line() {
    for (;;) {
      std::string line = Next(5) == 0 ? anyWords() : sensible();
      if (Next(4) == 0) {
        for (char& c : line) c = static_cast<char>(std::tolower(c));
      }
      std::string upper = line;
      for (char& c : upper) c = static_cast<char>(std::toupper(c));
      // The forced failure of #DEBUG is for its own test.
      if (upper.find("PANIC") == std::string::npos) return line;
    }
  }

  uint32_t Next(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

 private:
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[Next(static_cast<uint32_t>(from.size()))];
  }

  // A verb and phrases that name Things, mostly ones that are there:
  // [limit] [qualifier] alias, joined by stop words now and then.
  std::string sensible() {
    std::string line = pick(kVerbs);
    int phrases = Next(3) == 0 ? 2 : 1;
    for (int i = 0; i < phrases; ++i) {
      if (i > 0) line += Next(2) == 0 ? " IN " : " ";
      if (Next(6) == 0) {
        line += " ALL";
        continue;
      }
      if (Next(5) == 0) line += " " + pick(kLimits);
      if (Next(3) == 0) {
        line += " " + (near_.qualifiers.empty() || Next(4) == 0
                           ? pick(words_.qualifiers)
                           : pick(near_.qualifiers));
      }
      line +=
          " " + (near_.aliases.empty() || Next(5) == 0 ? pick(words_.aliases)
                                                       : pick(near_.aliases));
    }
    return line;
  }

  // Words of every kind in any order.
  std::string anyWords() {
    std::string line;
    if (Next(20) != 0) line = pick(words_.commands);
    int more = static_cast<int>(Next(7));
    for (int i = 0; i < more; ++i) {
      line += Next(10) == 0 ? "   " : " ";
      line += word();
    }
    return line;
  }

  std::string word() {
    switch (Next(16)) {
      case 0:
      case 1:
        return pick(words_.commands);
      case 2:
      case 3:
        return pick(words_.aliases);
      case 4:
      case 5:
        return near_.aliases.empty() ? "ME" : pick(near_.aliases);
      case 6:
      case 7:
        return pick(words_.qualifiers);
      case 8:
      case 9:
        return pick(kLimits);
      case 10:
        return pick(kStop);
      case 11:
        return pick(words_.uids);
      case 12:
        return pick(kOdd);
      case 13: {  // junk bytes, NULs and broken UTF-8 included
        std::string junk;
        for (uint32_t n = Next(8) + 1; n > 0; --n)
          junk += static_cast<char>(Next(256));
        return junk;
      }
      case 14:
        if (Next(8) == 0) return std::string(600 + Next(3000), 'x');
        return pick(words_.aliases) + pick(words_.aliases);
      default:
        return "\xc3\xa9" + pick(words_.aliases) + "\xe2\x82";
    }
  }

  const Vocabulary& words_;
  Near near_;
  std::mt19937 rng_;
};

// A small, crowded world: three rooms, a door that shuts itself, nested
// containers, things to hold, wear and wield, spawning and waiting resets,
// quick clean-ups and a restless creature, so that random lines often name
// something that is there and the clock often fires.
constexpr std::string_view kDenseZone = R"(Zone: Dense
Ref: DENSE

A small crowded world.
%%
Ref: HALL
Name: The Hall
Start:
Exits: N→YARD D→CELLAR

A hall.
%%
Ref: YARD
Name: The Yard
Exits: S→HALL

A yard.
%%
Ref: CELLAR
Name: The Cellar
Exits: U→HALL

A cellar.
%%
Ref: TRAPDOOR
Name: a trapdoor
Aliases: TRAPDOOR DOOR
Narrative:
Door: EXIT→D RESET→20s
Location: HALL

A trapdoor.
%%
Ref: RED_BALL
Name: a red ball
Aliases: BALL +RED
Reset: AFTER→30s SPAWN→TRUE
Cleanup: AFTER→40s JITTER→10s
OnCleanup: The red ball rolls away.
Location: HALL

A red ball.
%%
Ref: BLUE_BALL
Name: a blue ball
Aliases: BALL +BLUE
Reset: AFTER→20s
OnReset: A blue ball bounces in.
Location: HALL
%%
Ref: GREEN_BALL
Name: a green ball
Aliases: BALL +GREEN
Location: YARD
%%
Ref: BAG
Name: a leather bag
Aliases: BAG +LEATHER
Holdable: HAND
Inventory: PEBBLE COIN
Reset: AFTER→45s WAIT→TRUE
Cleanup: AFTER→1m
Location: HALL
%%
Ref: BOX
Name: a wooden box
Aliases: BOX +WOODEN
Inventory: BAG_IN_BOX
Vetoes: GET→The box is nailed down.
Location: YARD
%%
Ref: BAG_IN_BOX
Name: a small bag
Aliases: BAG +SMALL
Inventory: MARBLE
Reset: AFTER→30s WAIT→TRUE
%%
Ref: MARBLE
Name: a marble
Aliases: MARBLE BALL +GLASS
Reset: AFTER→25s SPAWN→TRUE
Cleanup: AFTER→30s
%%
Ref: PEBBLE
Name: a pebble
Aliases: PEBBLE STONE
Reset: AFTER→15s SPAWN→TRUE
%%
Ref: COIN
Name: a copper coin
Aliases: COIN +COPPER
Reset: AFTER→10s
OnReset: A coin glints.
%%
Ref: CLOAK
Name: an oilskin cloak
Aliases: CLOAK +OILSKIN
Wearable: SHOULDER→2 BACK
Reset: AFTER→30s
Cleanup: AFTER→50s
Location: HALL
%%
Ref: SCARF
Name: a grey scarf
Aliases: SCARF +GREY
Wearable: NECK
Location: YARD
%%
Ref: STAFF
Name: an ash staff
Aliases: STAFF +ASH
Wieldable: HAND→2
Reset: AFTER→20s SPAWN→TRUE
Cleanup: AFTER→30s
Location: CELLAR
%%
Ref: KNIFE
Name: a knife
Aliases: KNIFE BLADE
Wieldable: HAND
Location: HALL
%%
Ref: LAMP
Name: a lamp
Aliases: LAMP LANTERN
Holdable: HAND
Location: CELLAR
%%
Ref: SIGN
Name: a sign
Aliases: SIGN
Narrative:
Writing: KEEP OUT
Vetoes: JUNK→The sign stays.
Location: YARD
%%
Ref: RAT
Name: a rat
Aliases: RAT +BROWN
Body: HEAD PAW→4 TAIL
Health: CURRENT→5 MAXIMUM→5
Action: AFTER→5s JITTER→5s
OnAction: $act squeaks.
        : N
        : S
        : U
        : D
Reset: AFTER→20s
Location: HALL
%%
Ref: CAT
Name: a cat
Aliases: CAT
Gender: female
Body: HEAD PAW→4 TAIL
Health: CURRENT→8 MAXIMUM→8
Action: AFTER→7s JITTER→3s
OnAction: $act purrs.
        : S
        : N
Vetoes: COMBAT→Not here.
Location: YARD
)";

enum class World {
  kBundled,  // data/zones as shipped
  kDense,    // kDenseZone
  kDamaged,  // data/zones with fields dropped, garbled and made into rings
};

struct Switches {
  const char* name;
  bool allow_dump;
  bool allow_debug;
  World world;
};

class RandomCommandsTest : public ::testing::TestWithParam<Switches> {
 protected:
  ScopedHandlers handlers_{{testNear, "TESTNEAR"}};

  static void SetUpTestSuite() {
    attr::RegisterMarshalers();
    Install();
  }

  void SetUp() override {
    things_before_ = attr::ThingCount();
    data_.emplace(config::Server.DataDir, "tarnway-random-cmd");
    dir_ = data_->Path();
    cwd_.emplace(dir_);  // where #DEBUG writes its files

    event::SetClockForTest(&clock_);
    switch (GetParam().world) {
      case World::kBundled:
        config::Server.DataDir =
            (fs::path(TARNWAY_SOURCE_DIR) / "data").string();
        break;
      case World::kDense:
        fs::create_directory(dir_ / "zones");
        std::ofstream(dir_ / "zones" / "dense.wrj", std::ios::binary)
            << kDenseZone;
        config::Server.DataDir = dir_.string();
        break;
      case World::kDamaged:
        writeDamagedWorld();
        config::Server.DataDir = dir_.string();
        break;
    }
    {
      tarnway::testing::LogCapture quiet;
      zones::Load();
    }
    // SAVE and QUIT write here, never into the source tree.
    config::Server.DataDir = dir_.string();
    config::Debug.AllowDump = GetParam().allow_dump;
    config::Debug.AllowDebug = GetParam().allow_debug;
  }

  void TearDown() override {
    {
      sync::MutexLock lock(ProfilesMutex());
      for (Profile& p : Profiles()) {
        if (p.running) p.stop();
        p.running = false;
      }
    }
    {
      std::lock_guard lock(near_mu);
      near_by_actor.clear();
    }
    cwd_.reset();
    data_.reset();
    event::SetClockForTest(nullptr);
    config::ResetForTest();
  }

  // The bundled zone files, most of them damaged, under dir_/zones.
  void writeDamagedWorld() {
    fs::create_directory(dir_ / "zones");
    const auto files = tarnway::testing::BundledZoneFiles(TARNWAY_SOURCE_DIR);
    tarnway::testing::ZoneDamage damage(3);
    for (const auto& [name, lines] : files) damage.Learn(lines);
    for (const auto& [name, lines] : files) {
      std::ofstream(dir_ / "zones" / name, std::ios::binary)
          << (damage.Next(4) == 0 ? tarnway::testing::JoinLines(lines)
                                  : damage.Damage(lines));
    }
  }

  // A character as account creation makes it, with its own account.
  has::ThingPtr newCharacter(int n, const std::shared_ptr<has::Writer>& out) {
    const std::string name = "Tester" + std::string(1, char('a' + n));
    auto player = attr::NewPlayer(out);
    player->Account().Set(fmt::format("{:032x}", n + 1), "hash", "salt",
                          std::chrono::sys_seconds(std::chrono::seconds(0)));
    return attr::NewThingWith(
        attr::NewName(name), attr::NewAlias({std::string_view(name), "PLAYER"}),
        attr::NewGender(static_cast<uint8_t>(n % 2 + 1)),
        attr::NewDescription("This is an adventurer, just like you!"),
        attr::NewInventory(), attr::NewHealth(30, 30, 2, 10),
        attr::NewDefaultBody(), std::move(player));
  }

  // Puts the character into the world at a start location, as entering
  // the game does: both inventories locked in ascending LockID order.
  static void enter(const has::ThingPtr& player) {
    has::InventoryPtr picked = attr::Start::Null().Pick();
    ASSERT_TRUE(picked);
    has::InventoryPtr where = picked->Outermost();
    has::Inventory& own = attr::FindInventory(*player);
    has::Inventory* first = where.get();
    has::Inventory* second = &own;
    if (second->LockID() < first->LockID()) std::swap(first, second);
    first->Lock();
    second->Lock();
    attr::FindPlayer(*player).SetPromptStyle(has::PromptStyle::kShort);
    has::Health& health = attr::FindHealth(*player);
    if (health.State().first == 0) health.Adjust(1);
    health.AutoUpdate(true);
    where->Add(player);
    where->Enable(*player);
    stats::Players().Add(*player);
    second->Unlock();
    first->Unlock();
    Script(player, "$POOF");
  }

  Vocabulary vocabulary() {
    Vocabulary v;
    // Other tests of this binary file handlers of their own, all named
    // TEST...; they expect worlds of their own.
    for (const std::string& w : CommandWords()) {
      if (w.find("TEST") == std::string::npos) v.commands.push_back(w);
    }
    std::set<std::string> aliases, qualifiers, uids;
    for (const has::ThingPtr& t : everything()) {
      for (const std::string& a : attr::FindAlias(*t).Aliases())
        aliases.insert(a);
      for (const std::string& q : attr::FindAlias(*t).Qualifiers()) {
        qualifiers.insert(q.substr(0, q.find(':')));
      }
      uids.insert(t->UID());
    }
    aliases.insert({"TESTERA", "TESTERB", "PLAYER", "ME", "SELF"});
    if (qualifiers.empty()) qualifiers.insert("RED");
    v.aliases.assign(aliases.begin(), aliases.end());
    v.qualifiers.assign(qualifiers.begin(), qualifiers.end());
    v.uids.assign(uids.begin(), uids.end());
    return v;
  }

  // Every Thing held anywhere in the world (a Thing held twice is listed
  // twice), the locations' Things first.
  std::vector<has::ThingPtr> everything() {
    std::vector<has::ThingPtr> out;
    std::set<const has::Thing*> seen;
    for (const auto& [key, zone] : zones::Zones()) {
      for (const auto& [ref, location] : zone.locations) {
        collect(attr::FindInventory(*location.thing), out, seen);
      }
    }
    return out;
  }

  // Each held Thing is held once, and its Locate names its holder.
  void checkWorld(const std::vector<has::ThingPtr>& players) {
    std::map<const has::Thing*, int> held;
    auto check = [&](has::Inventory& inventory, auto& self) -> void {
      has::ThingList all = inventory.Everything();
      has::ThingList disabled = inventory.Disabled();
      all.insert(all.end(), disabled.begin(), disabled.end());
      for (const has::ThingPtr& t : all) {
        EXPECT_FALSE(t->Freed()) << t->UID();
        if (++held[t.get()] > 1) {
          ADD_FAILURE() << t->UID() << " is held twice";
          continue;
        }
        EXPECT_EQ(attr::FindLocate(*t).Where().get(), &inventory) << t->UID();
        has::Inventory& inside = attr::FindInventory(*t);
        if (inside.Found()) self(inside, self);
      }
    };
    for (const auto& [key, zone] : zones::Zones()) {
      for (const auto& [ref, location] : zone.locations) {
        EXPECT_FALSE(attr::FindLocate(*location.thing).Where());
        check(attr::FindInventory(*location.thing), check);
      }
    }
    for (const has::ThingPtr& p : players) {
      if (!attr::FindLocate(*p).Where()) check(attr::FindInventory(*p), check);
    }
    EXPECT_LE(held.size(), attr::ThingCount() - things_before_);
  }

  event::FakeClock clock_;
  std::optional<tarnway::testing::TempDataDir> data_;
  std::optional<tarnway::testing::WorkingDir> cwd_;
  fs::path dir_;
  uint64_t things_before_ = 0;
};

TEST_P(RandomCommandsTest, NothingEscapesHangsOrIsHeldTwice) {
  const Vocabulary words = vocabulary();
  ASSERT_FALSE(words.aliases.empty());
  std::vector<has::ThingPtr> world = everything();

  std::vector<std::shared_ptr<RecordingWriter>> outs;
  for (int i = 0; i < kPlayers; ++i) {
    outs.push_back(std::make_shared<RecordingWriter>());
  }
  std::vector<has::ThingPtr> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(newCharacter(i, outs[i]));
    enter(players.back());
  }

  std::atomic<int> escaped{0};
  std::atomic<int> running{kPlayers};
  tarnway::testing::LogCapture log;  // the commands' log lines stay here
  auto run = std::async(std::launch::async, [&] {
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) {
      threads.emplace_back([&, p] {
        LineMaker lines(words, 1000 + p);
        for (int i = 0; i < kLinesPerPlayer; ++i) {
          if (i % 3 == 0) {
            Parse(players[p], "TESTNEAR");
            lines.SetNear(nearOf(*players[p]));
          }
          std::string line = lines.Line();
          try {
            if (lines.Next(25) == 0) {
              // A scripted line, as an event gives it to some Thing.
              Script(world[lines.Next(world.size())], line);
            } else {
              Parse(players[p], line);
            }
          } catch (const std::exception& e) {
            ++escaped;
            std::fprintf(stderr, "escaped: %s from %s\n", e.what(),
                         line.c_str());
          }
          // Killed or quit: back in, as the front end's menu allows.
          if (!attr::FindLocate(*players[p]).Where()) enter(players[p]);
          if (i % 50 == 0) outs[p]->Clear();
        }
        --running;
      });
    }
    // Time passes while they play: resets, clean-ups, actions, doors.
    std::mt19937 rng(7);
    while (running.load() > 0) {
      clock_.Advance(std::chrono::seconds(1 + rng() % 40));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& t : threads) t.join();
    event::Settle();
  });
  if (run.wait_for(std::chrono::seconds(240)) != std::future_status::ready) {
    std::fprintf(stderr, "hang: the commands did not finish\n");
    std::abort();
  }
  run.get();

  EXPECT_EQ(escaped.load(), 0);
  checkWorld(players);

  event::DiscardAllForTest();
  for (const has::ThingPtr& p : players) {
    stats::Players().Remove(*p);
    p->Free();
  }
  zones::ResetForTest();
  world.clear();  // a Thing taken out of the world goes with its last handle
  EXPECT_EQ(attr::ThingCount(), things_before_);
}

std::string switchesName(const ::testing::TestParamInfo<Switches>& p) {
  return p.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Switches, RandomCommandsTest,
    ::testing::Values(
        Switches{"DumpAndDebugOff", false, false, World::kBundled},
        Switches{"DumpAndDebugOn", true, true, World::kBundled},
        Switches{"DenseWorld", false, false, World::kDense},
        Switches{"DenseWorldDumpAndDebugOn", true, true, World::kDense},
        Switches{"DamagedWorld", true, true, World::kDamaged}),
    switchesName);

// The case the random lines turned up: a door side that had walked off (a
// scripted line sent it north) was closed by its own return while its
// other side was read in a location nobody had locked. Working a door now
// holds the locations of both its sides, wherever they are.
class DoorSidesTest : public CommandTest {};

TEST_F(DoorSidesTest, WorkingADoorHoldsTheLocationsOfBothItsSides) {
  has::ThingPtr hall = AddLocation("the hall");
  has::ThingPtr cellar = AddLocation("the cellar");
  has::ThingPtr yard = AddLocation("the yard");
  Link(hall, attr::kDown, cellar);
  Link(hall, attr::kNorth, yard);
  has::ThingPtr door =
      AddItem("a trapdoor", {"TRAPDOOR"}, hall,
              attr::NewDoor(attr::kDown, false, std::chrono::seconds(0),
                            std::chrono::seconds(0)));
  attr::FindDoor(*door).OtherSide();
  ASSERT_EQ(attr::FindDoor(*door).Sides().size(), 2u);
  Inv(hall)->Move(*door, *Inv(yard));
  has::ThingPtr bob = AddPlayer("Bob", yard);

  State s(bob, "open trapdoor");
  while (!s.sync()) {
  }
  EXPECT_TRUE(attr::FindDoor(*door).Opened());
  EXPECT_NE(std::find(s.locks.begin(), s.locks.end(), Inv(cellar)),
            s.locks.end());
  EXPECT_NE(std::find(s.locks.begin(), s.locks.end(), Inv(yard)),
            s.locks.end());
}

}  // namespace
}  // namespace tarnway::cmd::testing

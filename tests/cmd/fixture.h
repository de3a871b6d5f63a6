// The shared fixture of the command tests: a small world built per test
// (locations linked both ways, players whose connection is a recording
// writer, items), and Run, which carries out one line for an actor and
// leaves every player's delivered writes to be compared byte for byte;
// helpers that build those writes from coloured messages, and the case of
// a refusal table.
// Header only (tests/cmd builds only *_test.cc); owned by each test, used
// from the test's thread only.
//
//   has::ThingPtr hall = AddLocation("the hall");
//   has::ThingPtr bob = AddPlayer("Bob", hall);
//   has::ThingPtr ann = AddPlayer("Ann", hall);
//   Run(bob, "look");
//   EXPECT_EQ(Writes(bob), Lines{Prompted("\x1b[36mThe hall\x1b[0m\n...")});
//   EXPECT_EQ(Writes(ann), Lines{Seen({Yellow("Bob starts looking
//   around.")})});
#ifndef TARNWAY_TESTS_CMD_FIXTURE_H_
#define TARNWAY_TESTS_CMD_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "config/config.h"
#include "message/buffer.h"
#include "stats/player_list.h"
#include "text/strings.h"
#include "world.h"

namespace tarnway::cmd::testing {

using Lines = std::vector<std::string>;

// The text followed by the prompt of a player at the brief style without
// Health, as one delivery writes it.
inline std::string Prompted(std::string_view text) {
  return std::string(text) + std::string(kPrompt);
}

// One message as a buffer writes it: its colour, then its text.
inline std::string Red(std::string_view text) {
  return std::string(message::kRed) + std::string(text);
}
inline std::string Green(std::string_view text) {
  return std::string(message::kGreen) + std::string(text);
}
inline std::string Yellow(std::string_view text) {
  return std::string(message::kYellow) + std::string(text);
}

// The one write the actor receives for the messages, prompt included:
//   Reply({Green("You drop the ball."), Red("The pearl will not leave you.")})
inline std::string Reply(std::initializer_list<std::string> messages) {
  std::string out;
  for (const std::string& m : messages) {
    if (!out.empty()) out += "\n";
    out += m;
  }
  return Prompted(out + "\n");
}
// The one write another player in the location receives.
inline std::string Seen(std::initializer_list<std::string> messages) {
  std::string out;
  for (const std::string& m : messages) out += "\n" + m;
  return Prompted(out + "\n");
}

// A refusal: the case's name, the line typed and the one write the actor
// receives.
struct Refusal {
  const char* name;
  const char* line;
  std::string reply;
};

inline void PrintTo(const Refusal& r, std::ostream* os) { *os << r.line; }
inline std::string RefusalName(const ::testing::TestParamInfo<Refusal>& info) {
  return info.param.name;
}

// The fixture of a table of refusals on the world of `Fixture`:
//   using GetRefusalTest = Refusals<GetTest>;
//   TEST_P(GetRefusalTest, AnswersTheActorOnly) { Run(bob_, GetParam().line) }
template <class Fixture>
class Refusals : public Fixture,
                 public ::testing::WithParamInterface<Refusal> {};

class CommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Install(); }

  void TearDown() override {
    for (const auto& p : in_game_) stats::Players().Remove(*p);
    in_game_.clear();
    locations_.clear();  // Frees the world before the writers go.
    config::ResetForTest();
  }

  // A location with a name, an inventory and exits; descriptions optional.
  has::ThingPtr AddLocation(std::string name,
                            std::vector<std::string> descriptions = {}) {
    has::ThingPtr where = NewLocation(std::move(name));
    for (auto& d : descriptions) where->Add(attr::NewDescription(std::move(d)));
    locations_.push_back(where);
    return where;
  }

  // Links `from` to `to` in the direction and back in the opposite one.
  static void Link(const has::ThingPtr& from, uint8_t direction,
                   const has::ThingPtr& to) {
    attr::FindExits(*from).AutoLink(direction, Inv(to));
  }

  // A player named `name`, alias the name upper case (or the aliases
  // given), writing to a recording writer of this fixture, placed in
  // `where`.
  has::ThingPtr AddPlayer(std::string name, const has::ThingPtr& where,
                          std::vector<std::string> aliases = {}) {
    auto out = std::make_shared<RecordingWriter>();
    if (aliases.empty()) aliases.push_back(name);
    has::ThingPtr p = attr::NewThingWith(
        attr::NewName(std::move(name)), attr::NewAlias(aliases),
        attr::NewPlayer(out), attr::NewInventory());
    writers_[p.get()] = std::move(out);
    Place(p, where);
    return p;
  }

  // As AddPlayer, and listed in the game's player list until the test ends.
  has::ThingPtr AddPlayerInGame(std::string name, const has::ThingPtr& where) {
    has::ThingPtr p = AddPlayer(std::move(name), where);
    stats::Players().Add(*p);
    in_game_.push_back(p);
    return p;
  }

  // An item with a name and aliases (words starting with "+" are
  // qualifiers), in play in `where` (a location or any Thing with an
  // inventory); extra attributes may follow.
  template <typename... Attrs>
  static has::ThingPtr AddItem(std::string name,
                               const std::vector<std::string>& aliases,
                               const has::ThingPtr& where, Attrs&&... more) {
    has::ThingPtr item = attr::NewThingWith(attr::NewName(std::move(name)),
                                            attr::NewAlias(aliases),
                                            std::forward<Attrs>(more)...);
    Place(item, where);
    return item;
  }

  // Forgets what every player received so far, runs the line for the actor
  // as a player's input and returns what the actor received.
  Lines Run(const has::ThingPtr& actor, std::string_view line) {
    ClearWrites();
    Parse(actor, line);
    return Writes(actor);
  }
  // As Run, with the line given to Script ("$" commands allowed).
  std::string RunScript(const has::ThingPtr& actor, std::string_view line) {
    ClearWrites();
    return Script(actor, line);
  }

  // Every write the player received since the last Run or ClearWrites.
  Lines Writes(const has::ThingPtr& player) const {
    auto it = writers_.find(player.get());
    return it == writers_.end() ? Lines{} : it->second->Writes();
  }
  // Every GMCP message the player's connection was given, likewise.
  Lines Gmcp(const has::ThingPtr& player) const {
    auto it = writers_.find(player.get());
    return it == writers_.end() ? Lines{} : it->second->Gmcp();
  }
  bool Colour(const has::ThingPtr& player) const {
    auto it = writers_.find(player.get());
    return it == writers_.end() || it->second->Colour();
  }
  void ClearWrites() {
    for (auto& [thing, out] : writers_) out->Clear();
  }

 private:
  // Declared before the Things so that they outlive every Player.
  std::map<const has::Thing*, std::shared_ptr<RecordingWriter>> writers_;
  std::vector<has::ThingPtr> locations_;
  std::vector<has::ThingPtr> in_game_;
};

}  // namespace tarnway::cmd::testing

#endif  // TARNWAY_TESTS_CMD_FIXTURE_H_

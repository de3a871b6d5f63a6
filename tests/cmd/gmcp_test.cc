// The game's GMCP messages from the commands: Room.Info when a player looks
// around (and so after every move), Comm.Channel.Text to everyone who hears
// SAY, TELL, SHOUT and CHAT, and the COLOUR command's choice reaching the
// connection.
#include "cmd/gmcp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "attr/direction.h"
#include "fixture.h"

namespace tarnway::cmd::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GmcpTest : public CommandTest {
 protected:
  void SetUp() override {
    garden_ = AddLocation("the garden");
    hall_ = AddLocation("the hall");
    yard_ = AddLocation("the yard");
    Link(hall_, attr::kNorth, garden_);
    Link(garden_, attr::kNorth, yard_);
    bob_ = AddPlayerInGame("Bob", hall_);
    ann_ = AddPlayerInGame("Ann", hall_);
    cat_ = AddPlayerInGame("Cat", garden_);
    dan_ = AddPlayerInGame("Dan", yard_);
  }

  has::ThingPtr garden_, hall_, yard_, bob_, ann_, cat_, dan_;
};

// Locations of no zone file have number 0, and so have their exits.
TEST_F(GmcpTest, EveryMoveAndLookSendsRoomInfo) {
  Run(bob_, "n");
  EXPECT_THAT(Gmcp(bob_),
              ElementsAre(R"(Room.Info {"area":"","exits":{"n":0,"s":0},)"
                          R"("name":"the garden","num":0,"zone":""})"));
  Run(bob_, "look");
  EXPECT_EQ(Gmcp(bob_).size(), 1u);
  // Looking at something is not looking around.
  Run(bob_, "look cat");
  EXPECT_THAT(Gmcp(bob_), IsEmpty());
  EXPECT_THAT(Gmcp(cat_), IsEmpty());
  // A move that fails sends nothing.
  Run(bob_, "e");
  EXPECT_THAT(Gmcp(bob_), IsEmpty());
}

TEST_F(GmcpTest, WhatIsSaidReachesEveryHearer) {
  Run(bob_, "say hello there");
  EXPECT_THAT(Gmcp(bob_),
              ElementsAre(R"(Comm.Channel.Text {"channel":"say",)"
                          R"("talker":"Bob","text":"You say: hello there"})"));
  EXPECT_THAT(Gmcp(ann_),
              ElementsAre(R"(Comm.Channel.Text {"channel":"say",)"
                          R"("talker":"Bob","text":"Bob says: hello there"})"));
  EXPECT_THAT(Gmcp(cat_), IsEmpty());  // only hears talking nearby

  Run(bob_, "tell ann a \"secret\"");
  EXPECT_THAT(
      Gmcp(ann_),
      ElementsAre(R"(Comm.Channel.Text {"channel":"tell",)"
                  R"("talker":"Bob","text":"Bob says to you: a \"secret\""})"));
  EXPECT_THAT(
      Gmcp(bob_),
      ElementsAre(R"(Comm.Channel.Text {"channel":"tell",)"
                  R"("talker":"Bob","text":"You say to Ann: a \"secret\""})"));

  Run(bob_, "shout help");
  EXPECT_THAT(Gmcp(ann_),
              ElementsAre(R"(Comm.Channel.Text {"channel":"shout",)"
                          R"("talker":"Bob","text":"Bob shouts: help"})"));
  EXPECT_THAT(
      Gmcp(cat_),
      ElementsAre(R"(Comm.Channel.Text {"channel":"shout",)"
                  R"("talker":"Bob","text":"You hear someone shout: help"})"));
  EXPECT_THAT(Gmcp(dan_), IsEmpty());  // two moves away: only shouting

  Run(bob_, "chat anyone?");
  EXPECT_THAT(Gmcp(dan_),
              ElementsAre(R"(Comm.Channel.Text {"channel":"chat",)"
                          R"("talker":"Bob","text":"[Chat] Bob: anyone?"})"));
  EXPECT_THAT(Gmcp(bob_),
              ElementsAre(R"(Comm.Channel.Text {"channel":"chat",)"
                          R"("talker":"Bob","text":"[Chat] You: anyone?"})"));
}

TEST_F(GmcpTest, ColourOffAndOnForTheSession) {
  EXPECT_EQ(Run(bob_, "colour"),
            Lines{Reply({Yellow(
                "Colour is on. Use COLOUR ON or COLOUR OFF to change it.")})});
  EXPECT_EQ(Run(bob_, "colour off"),
            Lines{Reply({Yellow("Colour is now off.")})});
  EXPECT_FALSE(Colour(bob_));
  EXPECT_TRUE(Colour(ann_));
  EXPECT_EQ(Run(bob_, "color"),
            Lines{Reply({Yellow(
                "Colour is off. Use COLOUR ON or COLOUR OFF to change it.")})});
  EXPECT_EQ(Run(bob_, "color on"), Lines{Reply({Yellow("Colour is now on.")})});
  EXPECT_TRUE(Colour(bob_));
  EXPECT_EQ(Run(bob_, "colour pink"),
            Lines{Reply({Red("Use COLOUR ON or COLOUR OFF.")})});
  EXPECT_TRUE(Colour(bob_));
}

}  // namespace
}  // namespace tarnway::cmd::testing

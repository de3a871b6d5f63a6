// #DUMP, #UDUMP and #LDUMP: refused unless allowed, what they find and in
// which order, and the drawings they send or log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "attr/inventory.h"
#include "attr/name.h"
#include "fixture.h"
#include "testing/log_capture.h"
#include "text/tree/tree.h"

namespace tarnway::cmd {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::Lines;
using ::testing::Not;
using testing::Prompted;
using ::testing::StartsWith;

class DumpTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    config::Debug.AllowDump = true;
    hall_ = AddLocation("the hall");
    hall_->Add(attr::NewAlias({"HALL"}));
    bob_ = AddPlayer("Bob", hall_);
    ann_ = AddPlayer("Ann", hall_);
    ball_ = AddItem("a ball", {"BALL"}, hall_);
  }

  // The drawing #DUMP (plain) or #UDUMP (box) makes of the Thing, as the
  // actor receives it.
  static std::string drawing(const has::ThingPtr& thing, bool box) {
    text::Tree tree(78, 2, 13, box ? "│─├└␠" : "|-|`␠");
    thing->Dump(tree.Branch());
    return Prompted("\x1b[0m" + tree.Render() + "\n");
  }

  // The UID of the Thing the actor's #DUMP of the word shows first.
  std::string dumped(const has::ThingPtr& actor, const std::string& word) {
    Lines out = Run(actor, "#DUMP " + word);
    if (out.size() != 1) return "(" + std::to_string(out.size()) + " writes)";
    size_t at = out[0].find("uid: ");
    if (at == std::string::npos) return out[0];
    size_t end = out[0].find_first_of(" ,\n␠", at + 5);
    return out[0].substr(at + 5, end - at - 5);
  }

  has::ThingPtr hall_, bob_, ann_, ball_;
  tarnway::testing::LogCapture log_;
};

TEST_F(DumpTest, RefusedUnlessAllowed) {
  config::Debug.AllowDump = false;
  const std::string refusal = Prompted(
      "\x1b[31mThe #DUMP, #UDUMP and #LDUMP commands are not available. "
      "Server not running with configuration option Debug.AllowDump=true\n");
  for (const char* line :
       {"#DUMP BALL", "#UDUMP ball", "#LDUMP ball", "#dump"}) {
    EXPECT_EQ(Run(bob_, line), Lines{refusal}) << line;
    EXPECT_THAT(Writes(ann_), IsEmpty());
  }
  EXPECT_THAT(log_.Messages(), IsEmpty());
}

TEST_F(DumpTest, AsksWhatToDumpAndSaysWhenNothingIsThere) {
  EXPECT_EQ(Run(bob_, "#DUMP"),
            Lines{Prompted("\x1b[0mWhat do you want to dump?\n")});
  EXPECT_EQ(
      Run(bob_, "#udump xyzzy"),
      Lines{Prompted("\x1b[0mThere is nothing with alias 'XYZZY' to dump.\n")});
  EXPECT_THAT(Writes(ann_), IsEmpty());
}

TEST_F(DumpTest, DrawsTheThingForTheActorOnly) {
  Lines out = Run(bob_, "#DUMP " + ball_->UID());
  EXPECT_EQ(out, Lines{drawing(ball_, false)});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_THAT(out[0], HasSubstr("uid: " + ball_->UID()));
  EXPECT_THAT(out[0], HasSubstr("\"a ball\""));
  EXPECT_THAT(out[0], HasSubstr("`-␠"));
  EXPECT_THAT(Writes(ann_), IsEmpty());

  // The same outline with box-drawing lines.
  out = Run(bob_, "#UDUMP ball");
  EXPECT_EQ(out, Lines{drawing(ball_, true)});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_THAT(out[0], HasSubstr("└─␠"));
  EXPECT_THAT(out[0], Not(HasSubstr("`-")));
}

TEST_F(DumpTest, LogDumpSendsOnlyThePrompt) {
  EXPECT_EQ(Run(bob_, "#LDUMP ball"), Lines{std::string(testing::kPrompt)});
  std::vector<std::string> logged = log_.Messages();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_THAT(logged[0], StartsWith("Debug @ dump.cc:"));
  EXPECT_THAT(logged[0], HasSubstr(" (\"#LDUMP\")\n"));
  EXPECT_THAT(logged[0], HasSubstr("uid: " + ball_->UID()));
}

// Where the word is looked for, first found wins: in play here, disabled
// here, carried, the location itself.
TEST_F(DumpTest, SearchOrder) {
  has::ThingPtr carried_cup = AddItem("a tin cup", {"CUP", "TIN"}, bob_);
  has::ThingPtr hidden_cup = AddItem("a clay cup", {"CUP", "CLAY"}, hall_);
  attr::FindInventory(*hall_).Disable(*hidden_cup);
  has::ThingPtr hall_ball = AddItem("a hall ball", {"HALL"}, bob_);

  EXPECT_EQ(dumped(bob_, "ball"), ball_->UID());      // in play here
  EXPECT_EQ(dumped(bob_, "cup"), hidden_cup->UID());  // disabled beats carried
  EXPECT_EQ(dumped(bob_, "tin"), carried_cup->UID());
  EXPECT_EQ(dumped(bob_, "hall"), hall_ball->UID());  // carried beats place
  EXPECT_EQ(dumped(bob_, hall_->UID()), hall_->UID());
  EXPECT_EQ(dumped(bob_, "ann"), ann_->UID());
  EXPECT_EQ(dumped(bob_, "bob"), dumped(bob_, "BOB"));
  EXPECT_THAT(dumped(bob_, "bob"), Not(HasSubstr("nothing")));
}

// A location running a command is in no location: it finds itself.
TEST_F(DumpTest, LocationDumpsItself) {
  RunScript(hall_, "#LDUMP HALL");
  EXPECT_TRUE(log_.Contains("uid: " + hall_->UID()));
  log_.Clear();
  RunScript(hall_, "#LDUMP CUPBOARD");
  EXPECT_THAT(log_.Messages(), IsEmpty());
}

}  // namespace
}  // namespace tarnway::cmd

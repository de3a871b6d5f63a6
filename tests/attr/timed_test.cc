/*
 * Covers the timed attributes Action, Cleanup and Reset, and the texts that go with them.
 * Scheduling one queues a step on the fake clock, and when it falls due the Script hook records an
 * input such as "$RESET" with a UID, together with the Thing that acts. The tests step the clock
 * to just before the due moment and then onto it, so both early and late deliveries fail. The
 * parameterised tests further down need no clock: they read a field, write it back and compare the
 * text and the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "attr/action.h"
#include "attr/alias.h"
#include "attr/cleanup.h"
#include "attr/on_action.h"
#include "attr/on_text.h"
#include "attr/reset.h"
#include "config/random.h"
#include "scheduling_fixture.h"
#include "text/tree/tree.h"

namespace tarnway::attr::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Le;

// Reaches the timer through the concrete Reset, since the interface that FindReset returns has to
// be cast to get at it. The reference points into the attribute and must not outlive it.
const Timer& timing(const has::ThingPtr& t) {
  return static_cast<const Reset&>(FindReset(*t)).Timing();
}

class TimedTest : public ScheduledTest {
 protected:
  // The base SetUp comes first because it installs the fake clock and the Script hook. The room
  // acts for cleanups and resets, so it is freed at the end along with any steps still pending.
  void SetUp() override {
    ScheduledTest::SetUp();
    FreeAtEnd(room_);
  }

  has::ThingPtr room_ = NewLocation("a room");
};

TEST_F(TimedTest, ActionComesAfterAfterPlusJitter) {
  // A fixed seed makes the jitter the same on each run.
  config::SeedRandom(7);
  has::ThingPtr cat = NewThingWith(NewName("a cat"), NewAction(1min, 30s),
                                   NewOnAction({"purr"}));
  Place(cat, room_);
  FindAction(*cat).Schedule();
  auto& action = static_cast<const Action&>(FindAction(*cat));
  // A jitter of 30s may add from 0 to 29 whole seconds to the minute, which gives the range from
  // 60 to 89.
  EXPECT_THAT(action.Timing().Left(), AllOf(Ge(60s), Le(89s)));
  Advance(59s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  // 59 and 30 seconds make 89, the latest moment allowed, so the act must have come whatever the
  // jitter was.
  Advance(30s);
  std::vector<Delivery> got = TakeDeliveries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].input, "$ACTION purr");
  EXPECT_EQ(got[0].actor, cat);
}

// The cat is placed nowhere, which an action allows because the Thing itself is the actor.
// Cleanups and resets need a place.
TEST_F(TimedTest, ZeroAfterComesOneSecondLater) {
  has::ThingPtr cat = NewThingWith(NewAction(0s, 0s), NewOnAction({"yawn"}));
  FindAction(*cat).Schedule();
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("$ACTION yawn"));
}

// Texts can be missing in two ways, with no OnAction at all or with an empty one, and neither
// queues a step.
TEST_F(TimedTest, ActionWithoutTextsNeverSchedules) {
  has::ThingPtr statue = NewThingWith(NewAction(1s, 0s));
  FindAction(*statue).Schedule();
  has::ThingPtr mute = NewThingWith(NewAction(1s, 0s), NewOnAction({}));
  FindAction(*mute).Schedule();
  Advance(1h);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  EXPECT_FALSE(
      static_cast<const Action&>(FindAction(*statue)).Timing().Pending());
}

TEST_F(TimedTest, SchedulingWithoutTextsCallsOffThePendingAct) {
  has::ThingPtr cat = NewThingWith(NewAction(5s, 0s), NewOnAction({"purr"}));
  FindAction(*cat).Schedule();
  // The Thing stops acting: scheduling again calls off the step it had.
  has::AttributePtr texts = cat->Remove(&FindOnAction(*cat));
  ASSERT_NE(texts, nullptr);
  texts->Free();
  // There is no text to queue now, yet the call still has to drop the earlier step. Otherwise that
  // step would come due at five seconds, within the hour below.
  FindAction(*cat).Schedule();
  EXPECT_FALSE(static_cast<const Action&>(FindAction(*cat)).Timing().Pending());
  Advance(1h);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST(OnActionTest, PicksEachTextAboutEqually) {
  config::SeedRandom(42);
  auto on = NewOnAction({"one", "two", "three"});
  std::map<std::string, int> seen;
  for (int i = 0; i < 3000; ++i) ++seen[on->ActionText()];
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [text, n] : seen) {
    // 3000 draws over three texts average 1000 each, and the bounds allow 15 percent either way.
    // The fixed seed keeps the counts from varying between runs.
    EXPECT_THAT(n, AllOf(Ge(850), Le(1150))) << text;
  }
  EXPECT_EQ(OnAction::Null().ActionText(), "");
}

// The ball is named in the input by its UID, but the actor is the room whose inventory holds it.
TEST_F(TimedTest, CleanupRunsForTheOwnerOfThePlace) {
  has::ThingPtr ball = NewThingWith(NewName("a ball"), NewCleanup(10s, 0s));
  Place(ball, room_);
  FindCleanup(*ball).Schedule();
  EXPECT_TRUE(FindCleanup(*ball).Active());
  Advance(10s);
  std::vector<Delivery> got = TakeDeliveries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].input, "$CLEANUP " + ball->UID());
  EXPECT_EQ(got[0].actor, room_);
}

// The coin's ten seconds would run out well before the bag's minute. Scheduling the bag calls off
// the coin's step, and the coin then counts as active through the bag.
TEST_F(TimedTest, CleanupOfAContainerCallsOffItsContents) {
  has::ThingPtr bag =
      NewThingWith(NewName("a bag"), NewInventory(), NewCleanup(1min, 0s));
  has::ThingPtr coin = NewThingWith(NewName("a coin"), NewCleanup(10s, 0s));
  Place(coin, bag);
  FindCleanup(*coin).Schedule();  // put into the bag
  Place(bag, room_);
  FindCleanup(*bag).Schedule();  // the bag is dropped
  EXPECT_TRUE(FindCleanup(*coin).Active()) << "through its container";
  FindCleanup(*coin).Schedule();  // already covered: nothing
  // Two minutes pass both due times, so a step left over for the coin would show up as a second
  // input.
  Advance(2min);
  EXPECT_THAT(TakeInputs(), ElementsAre("$CLEANUP " + bag->UID()));
}

// A cleanup runs for the owner of the place a Thing is in. With no place there is no one to run
// it.
TEST_F(TimedTest, CleanupOfAThingThatIsNowhereSchedulesNothing) {
  has::ThingPtr ball = NewThingWith(NewCleanup(1s, 0s));
  FindCleanup(*ball).Schedule();
  Advance(1min);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST_F(TimedTest, ResetRunsForTheOwnerOfTheOrigin) {
  has::ThingPtr vase =
      NewThingWith(NewName("a vase"), NewReset(30s, 0s, false, false));
  // Place records the origin as well as putting the vase in the room, and the reset finds its
  // actor from that origin. Here both are the same room.
  Place(vase, room_);
  FindReset(*vase).Schedule();
  Advance(30s);
  std::vector<Delivery> got = TakeDeliveries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].input, "$RESET " + vase->UID());
  EXPECT_EQ(got[0].actor, room_);
}

TEST_F(TimedTest, SuspendAndResumeKeepTheTimeLeft) {
  has::ThingPtr vase = NewThingWith(NewReset(100s, 0s, false, false));
  Place(vase, room_);
  has::Reset& reset = FindReset(*vase);
  reset.Schedule();
  Advance(30s);
  reset.Suspend();
  EXPECT_FALSE(timing(vase).Pending());
  // 30 of the 100 seconds have gone, so 70 are kept while the reset is suspended, and the hour
  // that follows takes nothing off them.
  EXPECT_EQ(timing(vase).DueIn(), 70s);
  Advance(1h);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  reset.Resume();
  // Counting goes on from the kept 70 seconds: 69 bring nothing and one more brings the reset.
  Advance(69s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("$RESET " + vase->UID()));
}

// Neither attribute was ever scheduled, so no time is kept. Resume doesn't fall back on the full
// five seconds.
TEST_F(TimedTest, ResumeWithoutTimeLeftDoesNothing) {
  has::ThingPtr vase = NewThingWith(NewReset(5s, 0s, false, false));
  Place(vase, room_);
  has::ThingPtr cat = NewThingWith(NewAction(5s, 0s), NewOnAction({"purr"}));
  FindReset(*vase).Resume();
  FindAction(*cat).Resume();
  Advance(1h);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST_F(TimedTest, AbortCallsOffAndFreeToo) {
  has::ThingPtr vase = NewThingWith(NewReset(5s, 0s, false, false));
  Place(vase, room_);
  FindReset(*vase).Schedule();
  FindReset(*vase).Abort();
  has::ThingPtr cat = NewThingWith(NewAction(5s, 0s), NewOnAction({"purr"}));
  FindAction(*cat).Schedule();
  // Freeing the Thing calls off its pending act, which would otherwise arrive within the minute
  // below.
  cat->Free();
  Advance(1min);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST_F(TimedTest, SavingWritesTheTimeLeftAndReadingResumesIt) {
  has::ThingPtr vase = NewThingWith(NewReset(2min, 0s, false, true));
  Place(vase, room_);
  FindReset(*vase).Schedule();
  Advance(25s);
  // The field holds what remains of the two minutes after 25 seconds, 1M35S, beside the full delay
  // in AFTER.
  has::Field saved = FindReset(*vase).Marshal();
  EXPECT_EQ(saved, (has::Field{"reset",
                               "AFTER→2M DUE_IN→1M35S JITTER→0S SPAWN→FALSE "
                               "WAIT→TRUE"}));
  // Calls off the original so that the deliveries below can come only from the Thing that is read
  // back.
  FindReset(*vase).Abort();

  // The null Reset serves as the factory for reading a field. The new attribute holds the saved
  // time but queues nothing until Resume.
  has::ThingPtr back = NewThingWith(Reset::Null().Unmarshal(saved.second));
  Place(back, room_);
  EXPECT_TRUE(FindReset(*back).Wait());
  FindReset(*back).Resume();
  // 94 and 1 seconds make the 95 that were saved.
  Advance(94s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("$RESET " + back->UID()));
  // Delivered but not yet cleared by "$RESET": still counted as pending.
  EXPECT_THAT(FindReset(*back).Marshal().second, HasSubstr("DUE_IN→1S"));
}

// A copy takes the settings and the time left, 40 of 60 seconds after 20 have passed, but not the
// queued step or the spawned mark. Something has to resume it before it runs.
TEST_F(TimedTest, CopyKeepsTheTimeLeftAndIsNotScheduled) {
  has::ThingPtr vase = NewThingWith(NewReset(1min, 0s, true, false));
  Place(vase, room_);
  FindReset(*vase).Schedule();
  FindReset(*vase).Spawned();
  Advance(20s);
  has::AttributePtr copy = FindReset(*vase).Copy();
  auto& reset = static_cast<Reset&>(*copy);
  EXPECT_FALSE(reset.Timing().Pending());
  EXPECT_EQ(reset.Timing().DueIn(), 40s);
  EXPECT_EQ(reset.Timing().After(), 1min);
  EXPECT_TRUE(reset.Spawnable());
  EXPECT_FALSE(reset.IsSpawned());

  // Suspended: the copy takes the kept time.
  FindReset(*vase).Suspend();
  Advance(1h);
  EXPECT_EQ(static_cast<Reset&>(*FindReset(*vase).Copy()).Timing().DueIn(),
            40s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

// A Reset is unique when it is not spawnable. The null Reset is neither, and spawning from it
// gives nothing.
TEST(ResetFlagsTest, UniqueUnlessSpawnable) {
  EXPECT_TRUE(NewReset(1s, 0s, false, false)->Unique());
  EXPECT_FALSE(NewReset(1s, 0s, true, false)->Unique());
  EXPECT_FALSE(Reset::Null().Unique());
  EXPECT_FALSE(Reset::Null().Spawnable());
  EXPECT_EQ(Reset::Null().Spawn(), nullptr);
}

TEST_F(TimedTest, DumpShowsTheDueTimeAndItsSource) {
  has::ThingPtr vase = NewThingWith(NewReset(1min, 5s, true, false));
  Place(vase, room_);
  text::Tree idle;
  FindReset(*vase).Dump(idle.Branch());
  EXPECT_THAT(idle.Render(),
              HasSubstr("attr::Reset - after: 1m0s, jitter: 5s, spawn: true, "
                        "spawned: false, wait: false"));
  // Source tells where the due time comes from: "in" for an idle timer with its kept time, here
  // zero, and "at" once a step is queued.
  EXPECT_THAT(idle.Render(), HasSubstr("due: 0s, source: in"));
  FindReset(*vase).Schedule();
  text::Tree pending;
  FindReset(*vase).Dump(pending.Branch());
  EXPECT_THAT(pending.Render(), HasSubstr("source: at"));
}

struct FieldCase {
  // Becomes part of the test's name, so it must be unique within the suite and use only letters,
  // digits and underscores.
  const char* name;
  const char* kind;  // "action", "cleanup" or "reset"
  const char* data;
  // The field as written back: upper case, keys in a fixed order, and defaults filled in for keys
  // the data leaves out.
  const char* written;
  // Part of the message expected in the log. An empty string means that nothing at all may be
  // logged.
  const char* logged;
};

class TimedFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TimedFieldTest, ReadsAndWritesBack) {
  const FieldCase& c = GetParam();
  // Set up before Unmarshal so that it catches what reading the data logs.
  tarnway::testing::LogCapture logs;
  const has::Marshaler* proto = nullptr;
  if (std::string(c.kind) == "action") proto = &Action::Null();
  if (std::string(c.kind) == "cleanup") proto = &Cleanup::Null();
  if (std::string(c.kind) == "reset") proto = &Reset::Null();
  // A kind that matches none of the names above leaves no prototype, and the test stops here
  // instead of dereferencing null.
  ASSERT_NE(proto, nullptr);
  has::AttributePtr a = proto->Unmarshal(c.data);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Marshal(), (has::Field{c.kind, c.written}));
  if (*c.logged) {
    EXPECT_TRUE(logs.Contains(c.logged))
        << ::testing::PrintToString(logs.Messages());
  } else {
    EXPECT_THAT(logs.Messages(), IsEmpty());
  }
}

// Unknown keys are logged and dropped, and a bad duration or boolean is logged and read as zero or
// false; none of them makes reading fail. "due-in" is read like "due_in" and written with the
// underscore. A bare "spawn" means true, while DUE_IN is written only when there is time left.
INSTANTIATE_TEST_SUITE_P(
    Fields, TimedFieldTest,
    ::testing::Values(
        FieldCase{"Action", "action", "after→1m jitter→30s",
                  "AFTER→1M JITTER→30S", ""},
        FieldCase{"ActionDueInWithDash", "action", "after→1m due-in→20s",
                  "AFTER→1M DUE_IN→20S JITTER→0S", ""},
        FieldCase{"ActionUnknownKey", "action", "after→1m colour→red",
                  "AFTER→1M JITTER→0S",
                  "Action.unmarshal unknown attribute: \"COLOUR\": \"RED\""},
        FieldCase{"CleanupDueIn", "cleanup", "after→5m due_in→1m",
                  "AFTER→5M DUE_IN→1M JITTER→0S", ""},
        FieldCase{"CleanupUnknownKey", "cleanup", "spawn", "AFTER→0S JITTER→0S",
                  "Cleanup.unmarshal unknown attribute: \"SPAWN\": \"\""},
        FieldCase{"CleanupBadDuration", "cleanup", "after→later",
                  "AFTER→0S JITTER→0S", "Duration field has invalid value"},
        FieldCase{"ResetFlags", "reset", "after→1h spawn wait→false",
                  "AFTER→1H JITTER→0S SPAWN→TRUE WAIT→FALSE", ""},
        FieldCase{"ResetBadBoolean", "reset", "spawn→sometimes",
                  "AFTER→0S JITTER→0S SPAWN→FALSE WAIT→FALSE",
                  "Boolean field has invalid value \"SOMETIMES\""},
        FieldCase{"ResetUnknownKey", "reset", "delay→5s",
                  "AFTER→0S JITTER→0S SPAWN→FALSE WAIT→FALSE",
                  "Reset.unmarshal unknown attribute: \"DELAY\": \"5S\""}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Actions are split at colons and each piece is trimmed. The empty piece in "wave::" is dropped,
// so three texts remain, with their capitals kept. Writing joins them with a line break and a
// colon.
TEST(OnTextTest, TextsAreTrimmedAndWrittenUnderTheirKeywords) {
  has::AttributePtr on_action =
      OnAction::Null().Unmarshal(" smile : wave::  say Hello there ");
  EXPECT_THAT(static_cast<OnAction&>(*on_action).Actions(),
              ElementsAre("smile", "wave", "say Hello there"));
  EXPECT_EQ(on_action->Marshal(),
            (has::Field{"onaction", "smile\n: wave\n: say Hello there"}));
  has::AttributePtr on_reset =
      OnReset::Null().Unmarshal("  The vase is back.\n ");
  EXPECT_EQ(static_cast<OnReset&>(*on_reset).Text(), "The vase is back.");
  EXPECT_EQ(on_reset->Marshal(), (has::Field{"onreset", "The vase is back."}));
  // The constructor trims its text just as reading a field does.
  EXPECT_EQ(NewOnCleanup("  gone ")->Marshal(),
            (has::Field{"oncleanup", "gone"}));
  EXPECT_EQ(OnCleanup::Null().Text(), "");
}

}  // namespace
}  // namespace tarnway::attr::testing

// The DEBUG.EVENTS lines, byte for byte.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "event_fixture.h"

namespace tarnway::event::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LoggingTest : public EventTest {
 protected:
  // The base SetUp resets the configuration, so the switch has to be turned on after it; the other
  // way round it would be lost.
  void SetUp() override {
    EventTest::SetUp();
    config::Debug.Events = true;
  }
};

TEST_F(LoggingTest, QueuedThenDelivered) {
  auto q = Queue(MakeThing("T1", "rat"), "$RESET #7", 2s, 0s);
  Advance(2s);
  EXPECT_THAT(
      logs_.Messages(),
      ElementsAre("Event queued in 2s for T1: \"rat\" Input: \"$RESET #7\"",
                  "Event delivered (delayed 0s) for T1: \"rat\" Input: "
                  "\"$RESET #7\""));
}

TEST_F(LoggingTest, DeliveredLineGivesTheLateness) {
  auto q = Queue(MakeThing("T1", "rat"), "X", 2s, 0s);
  // The event was due at 2s and the clock jumps to 3.5s, so it is 1.5s late.
  Advance(3500ms);
  ASSERT_EQ(logs_.Messages().size(), 2u);
  EXPECT_EQ(logs_.Messages()[1],
            "Event delivered (delayed 1.5s) for T1: \"rat\" Input: \"X\"");
}

TEST_F(LoggingTest, QueuedLineGivesTheTotalDelay) {
  // Jitter below one second adds nothing, so 90s with 900ms gives exactly 1m30s and the expected
  // line needs no random seed.
  auto q = Queue(MakeThing("T1", "rat"), "X", 90s, 900ms);
  EXPECT_THAT(
      logs_.Messages(),
      ElementsAre("Event queued in 1m30s for T1: \"rat\" Input: \"X\""));
}

TEST_F(LoggingTest, CancelledBeforeDue) {
  auto q = Queue(MakeThing("T1", "door"), "CLOSE #3", 5s, 0s);
  logs_.Clear();
  q.cancel.Close();
  // Passing the due time shows that no delivered line follows the cancelled one.
  Advance(5s);
  EXPECT_THAT(
      logs_.Messages(),
      ElementsAre("Event cancelled for T1: \"door\" Input: \"CLOSE #3\""));
}

TEST_F(LoggingTest, ClosingAfterDeliveryLogsNothing) {
  auto q = Queue(MakeThing("T1", "door"), "CLOSE #3", 1s, 0s);
  Advance(1s);
  logs_.Clear();
  // The handle is still held but its event has run, so there is nothing left to call off.
  q.cancel.Close();
  EXPECT_THAT(logs_.Messages(), IsEmpty());
}

TEST_F(LoggingTest, NamelessThingIsUnknown) {
  auto q = Queue(MakeThing("T1"), "X", 1s, 0s);
  EXPECT_THAT(
      logs_.Messages(),
      ElementsAre("Event queued in 1s for T1: \"Unknown\" Input: \"X\""));
}

TEST_F(LoggingTest, WithoutHooksTheThingIsItsAddressAndUnknown) {
  SetFindName(nullptr);
  SetThingString(nullptr);
  // Kept in a local so that the address used in the expected line can be read after queueing.
  has::ThingPtr t = MakeThing("T1", "rat");
  auto q = Queue(t, "X", 1s, 0s);
  EXPECT_THAT(logs_.Messages(),
              ElementsAre(fmt::format("Event queued in 1s for {}: \"Unknown\" "
                                      "Input: \"X\"",
                                      static_cast<const void*>(t.get()))));
}

TEST_F(LoggingTest, NullThing) {
  auto q = Queue(nullptr, "X", 1s, 0s);
  EXPECT_THAT(
      logs_.Messages(),
      ElementsAre("Event queued in 1s for <nil>: \"Unknown\" Input: \"X\""));
}

TEST_F(LoggingTest, InputAndNameAreQuotedWithEscapes) {
  // Name and input are quoted alike: quote marks, tab and newline come out as backslash escapes,
  // which keeps the event on one log line.
  auto q = Queue(MakeThing("T1", "say \"hi\""), "CLOSE\t#1\n", 1s, 0s);
  EXPECT_THAT(
      logs_.Messages(),
      ElementsAre("Event queued in 1s for T1: \"say \\\"hi\\\"\" Input: "
                  "\"CLOSE\\t#1\\n\""));
}

TEST_F(LoggingTest, SettingIsReadOnceWhenQueued) {
  auto logged = Queue(MakeThing("T1"), "on", 1s, 0s);
  config::Debug.Events = false;
  // The setting is off when this event is queued and on again when it is delivered; it stays
  // silent, so the choice made at queueing travels with the event.
  auto silent = Queue(MakeThing("T1"), "off", 1s, 0s);
  config::Debug.Events = true;
  Advance(1s);
  EXPECT_THAT(
      logs_.Messages(),
      ElementsAre("Event queued in 1s for T1: \"Unknown\" Input: \"on\"",
                  "Event delivered (delayed 0s) for T1: \"Unknown\" "
                  "Input: \"on\""));
}

TEST_F(EventTest, EventsOffLogsNothing) {
  auto a = Queue(MakeThing("T1"), "a", 1s, 0s);
  auto b = Queue(MakeThing("T1"), "b", 5s, 0s);
  Advance(1s);
  // With b cancelled while waiting and a closed after its delivery, queueing, delivery, cancelling
  // and a late close are covered with the setting off.
  b.cancel.Close();
  a.cancel.Close();
  EXPECT_THAT(logs_.Messages(), IsEmpty());
}

}  // namespace
}  // namespace tarnway::event::testing

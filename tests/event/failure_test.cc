// A failing script is caught at the event boundary, logged with the stack
// of its throw, and the queue goes on; with DEBUG.PANIC the process stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "event_fixture.h"

namespace tarnway::event::testing {

// Named and external so the trace can show it.
[[gnu::noinline]] void ThrowFromScriptForTest(const std::string& input) {
  // An int has no what(), so this throw covers failures that do not derive from std::exception.
  if (input == "int") throw 42;
  throw std::runtime_error("kaboom");
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class FailureTest : public EventTest {
 protected:
  // The throw comes before the base class records the delivery, so a failed input does not show up
  // in TakeInputs; other inputs are recorded as usual.
  void OnScript(const has::ThingPtr& t, const std::string& input) override {
    if (input == "boom" || input == "int") ThrowFromScriptForTest(input);
    EventTest::OnScript(t, input);
  }
};

TEST_F(FailureTest, CaughtLoggedAndTheQueueGoesOn) {
  auto bad = Queue(MakeThing("T1", "rat"), "boom", 1s, 0s);
  auto good = Queue(MakeThing("T2", "cat"), "fine", 2s, 0s);
  Advance(1s);
  auto messages = logs_.Messages();
  // One failure gives two lines: a summary of the event, then the reason with its trace.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "EVENT PANICKED T1: \"rat\" Input: \"boom\"");
  EXPECT_THAT(messages[1],
              StartsWith("kaboom: stack trace where thrown:\n#0 "));
  EXPECT_THAT(messages[1], HasSubstr("ThrowFromScriptForTest"));

  // The clock now reaches 2s, when the second event is due; its delivery shows that the failure
  // did not stop the queue.
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("fine"));
  auto again = Queue(MakeThing("T2"), "later", 1s, 0s);
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("later"));
}

TEST_F(FailureTest, FailureOfAnyTypeIsCaught) {
  auto bad = Queue(MakeThing("T1"), "int", 1s, 0s);
  Advance(1s);
  auto messages = logs_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "EVENT PANICKED T1: \"Unknown\" Input: \"int\"");
  EXPECT_THAT(
      messages[1],
      StartsWith("unknown failure of type int: stack trace where thrown:"));
  EXPECT_THAT(messages[1], HasSubstr("ThrowFromScriptForTest"));
}

TEST_F(FailureTest, WithEventsLoggingTheDeliveryLineComesFirst) {
  config::Debug.Events = true;
  auto bad = Queue(MakeThing("T1", "rat"), "boom", 1s, 0s);
  Advance(1s);
  auto messages = logs_.Messages();
  // Queued, delivered, summary and trace make four lines, so the summary moves from index 0 to 2.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_THAT(messages[1], StartsWith("Event delivered"));
  EXPECT_EQ(messages[2], "EVENT PANICKED T1: \"rat\" Input: \"boom\"");
}

TEST_F(FailureTest, FailingNameHookStillReports) {
  // This hook throws whenever a name is asked for; the report must then fall back to "Unknown" and
  // still log both lines.
  SetFindName([](const has::ThingPtr&, const std::string&) -> std::string {
    throw std::logic_error("no name");
  });
  auto bad = Queue(MakeThing("T1"), "boom", 1s, 0s);
  Advance(1s);
  auto messages = logs_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "EVENT PANICKED T1: \"Unknown\" Input: \"boom\"");
}

using FailureDeathTest = FailureTest;

TEST_F(FailureDeathTest, PanicSettingStopsTheProcess) {
  // The threadsafe style starts the child by running the test binary again, since a plain fork
  // would copy only the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child process, so Panic is set there and the parent keeps its own
  // setting.
  EXPECT_DEATH(
      {
        config::Debug.Panic = true;
        auto bad = Queue(MakeThing("T1"), "boom", 1s, 0s);
        Advance(1s);
      },
      "kaboom");
}

}  // namespace
}  // namespace tarnway::event::testing

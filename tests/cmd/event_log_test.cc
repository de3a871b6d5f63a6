// The event log lines of Debug.Events name the Thing as the other debug lines
// do: its identity text and its name, once the commands are installed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "attr/name.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "config/config.h"
#include "event/queue.h"
#include "testing/log_capture.h"

namespace tarnway::cmd {
namespace {

TEST(EventLogTest, QueuedAndCancelledLinesNameTheThing) {
  Install();
  config::ResetForTest();
  config::Debug.Events = true;
  has::ThingPtr cat = attr::NewThingWith(attr::NewName("a grey cat"));
  const std::string label = cat->String() + ": \"a grey cat\" Input: \"$ACT\"";

  tarnway::testing::LogCapture log;
  event::Queued queued =
      event::Queue(cat, "$ACT", std::chrono::hours(1), std::chrono::seconds(0));
  queued.cancel.Close();
  EXPECT_TRUE(log.Contains("Event queued in 1h0m0s for " + label))
      << ::testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Contains("Event cancelled for " + label));
  EXPECT_NE(cat->String().find("attr::Thing"), std::string::npos);

  config::ResetForTest();
  cat->Free();
}

}  // namespace
}  // namespace tarnway::cmd

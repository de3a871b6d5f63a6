// The record keywords of exits, doors, barriers, bodies, usable items,
// timed behaviours and health reach their kinds through the registry, in
// any case, and each is written back under its own keyword.
#include <gtest/gtest.h>

#include <string>

#include "attr/register.h"
#include "attr/thing.h"
#include "testing/log_capture.h"

namespace tarnway::attr {
namespace {

struct KeywordCase {
  const char* name;
  const char* field;  // as a file may spell it
  const char* data;
  const char* written;  // the keyword Marshal gives
};

class WorldKeywordTest : public ::testing::TestWithParam<KeywordCase> {
 protected:
  void SetUp() override { RegisterMarshalers(); }
};

TEST_P(WorldKeywordTest, ReadsTheFieldAndWritesItsKeyword) {
  const KeywordCase& c = GetParam();
  tarnway::testing::LogCapture logs;
  has::ThingPtr thing = NewThing();
  recordjar::Record record = {{c.field, c.data}};
  Unmarshal(*thing, 1, record);
  EXPECT_FALSE(logs.Contains("Unknown attribute")) << c.field;
  ASSERT_EQ(thing->Attributes().size(), 1u);
  EXPECT_EQ(thing->Attributes()[0]->Marshal().first, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, WorldKeywordTest,
    ::testing::Values(
        KeywordCase{"Exits", "EXITS", "", "exit"},
        KeywordCase{"Exit", "EXIT", "", "exit"},
        KeywordCase{"Door", "DOOR", "exit→n", "door"},
        KeywordCase{"Barrier", "BARRIER", "exit→n", "barrier"},
        KeywordCase{"Body", "BODY", "hand→2", "body"},
        KeywordCase{"Holdable", "HOLDABLE", "hand", "holdable"},
        KeywordCase{"Wearable", "WEARABLE", "head", "wearable"},
        KeywordCase{"Wieldable", "WIELDABLE", "hand", "wieldable"},
        KeywordCase{"Holding", "HOLDING", "SWORD", "holding"},
        KeywordCase{"Wearing", "WEARING", "HAT", "wearing"},
        KeywordCase{"Wielding", "WIELDING", "AXE", "wielding"},
        KeywordCase{"Action", "ACTION", "after→1m", "action"},
        KeywordCase{"Cleanup", "CLEANUP", "after→1m", "cleanup"},
        KeywordCase{"Reset", "RESET", "after→1m spawn", "reset"},
        KeywordCase{"OnAction", "ONACTION", "smile", "onaction"},
        KeywordCase{"OnCleanup", "ONCLEANUP", "Gone.", "oncleanup"},
        KeywordCase{"OnReset", "ONRESET", "Back.", "onreset"},
        KeywordCase{"Health", "HEALTH", "cur→1 max→2", "health"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace tarnway::attr

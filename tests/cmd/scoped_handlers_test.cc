// Test-only commands leave the command table as they found it: a word new to
// it is unfiled again (no longer found, nor completed from a shorter word),
// and a real command a test shadowed gets its own handler back.
#include "scoped_handlers.h"

#include <gtest/gtest.h>

#include "cmd/cmd.h"
#include "cmd/handler.h"

namespace tarnway::cmd::testing {
namespace {

void stub(State&) {}

TEST(ScopedHandlersTest, NewWordsGoAndShadowedOnesComeBack) {
  Install();
  const Handler look = FindHandler("LOOK");
  ASSERT_NE(look, nullptr);
  {
    ScopedHandlers scoped{{stub, "look"}, {stub, "testword"}};
    EXPECT_EQ(FindHandler("LOOK"), &stub);
    EXPECT_EQ(FindHandler("TESTWORD"), &stub);
    EXPECT_EQ(ResolveCommandWord("TESTW"), "TESTWORD");
  }
  EXPECT_EQ(FindHandler("LOOK"), look);
  EXPECT_EQ(FindHandler("TESTWORD"), nullptr);
  EXPECT_EQ(ResolveCommandWord("TESTW"), "");
}

}  // namespace
}  // namespace tarnway::cmd::testing

// The inbox of decoded input: whatever the reads bring, it holds only what
// is not yet handled (a player typing a line a read for hours kept every
// line typed, until the connection closed).
#include "comms/inbox.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnway::comms {
namespace {

TEST(InboxTest, HoldsOnlyWhatIsNotYetHandled) {
  struct Case {
    const char* name;
    const char* read;   // what each read decodes to
    size_t take;        // bytes handled at each step, until none is left
    size_t held_after;  // what the inbox holds once it is all handled
  };
  for (const Case& c : {
           Case{"a whole line a read", "look\n", 5, 0},
           Case{"two lines a read, handled one by one", "n\ns\n", 2, 0},
           Case{"a line in pieces", "lo", 1, 0},
       }) {
    SCOPED_TRACE(c.name);
    Inbox inbox;
    for (int read = 0; read < 1000; ++read) {
      inbox.Back() += c.read;
      while (!inbox.Empty()) inbox.Take(c.take);
      ASSERT_EQ(inbox.Held(), c.held_after) << "after read " << read;
    }
  }
}

TEST(InboxTest, PendingIsWhatIsLeftInOrder) {
  Inbox inbox;
  inbox.Assign("typed before\nand after");
  EXPECT_EQ(inbox.Pending(), "typed before\nand after");
  inbox.Take(13);
  EXPECT_EQ(inbox.Pending(), "and after");
  inbox.Back() += "wards\n";
  EXPECT_EQ(inbox.Pending(), "and afterwards\n");
  EXPECT_FALSE(inbox.Empty());
  inbox.Take(inbox.Pending().size());
  EXPECT_TRUE(inbox.Empty());
  EXPECT_EQ(inbox.Held(), 0u);
}

}  // namespace
}  // namespace tarnway::comms

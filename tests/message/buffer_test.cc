#include "message/buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "has/writer.h"

namespace tarnway::message {
namespace {

// A writer that records every write it is given.
struct Recorder {
  std::vector<std::string> writes;
  void Write(std::string_view bytes) { writes.emplace_back(bytes); }
};

// The actor's buffer leaves out the line feed before its first message.
Buffer& actor(Buffer& b) {
  b.OmitLF(true);
  return b;
}

TEST(BufferTest, ActorSendThenSendBad) {
  Buffer b;
  actor(b).Send("You drop the ball.");
  b.SendBad("You can't.");
  // The colour code stands after the joining line feed, and the stored text has neither the reset
  // in front nor the line feed at the end; Deliver adds both.
  EXPECT_EQ(b.Text(), "You drop the ball.\n\x1b[31mYou can't.");
  EXPECT_EQ(b.Len(), 2);

  Recorder player;
  b.Deliver(player);
  ASSERT_EQ(player.writes.size(), 1u);
  EXPECT_EQ(player.writes[0],
            "\x1b[0mYou drop the ball.\n\x1b[31mYou can't.\n");
  EXPECT_EQ(b.Len(), 0);
  EXPECT_EQ(b.Text(), "");
}

// SendLines adds what as many Sends would, in an actor's buffer (no line
// feed before its first message) and an observer's, empty or not.
TEST(BufferTest, SendLinesIsSendOfEachLine) {
  for (bool omit_lf : {true, false}) {
    for (bool before : {false, true}) {
      Buffer one_by_one, at_once;
      one_by_one.OmitLF(omit_lf);
      at_once.OmitLF(omit_lf);
      if (before) {
        one_by_one.SendInfo("Who is here:");
        at_once.SendInfo("Who is here:");
      }
      one_by_one.Send("Ann");
      one_by_one.Send("Bob");
      // The block has a line feed before each line, and the count is passed separately. An empty
      // buffer with OmitLF must drop the first line feed and hold "Ann\nBob".
      at_once.SendLines("\nAnn\nBob", 2);
      // An empty block with count 0 must leave text and length as they were.
      at_once.SendLines("", 0);
      EXPECT_EQ(at_once.Text(), one_by_one.Text()) << omit_lf << before;
      EXPECT_EQ(at_once.Len(), one_by_one.Len());
    }
  }
  Buffer silent;
  silent.Silent(true);
  silent.SendLines("\nAnn", 1);
  EXPECT_EQ(silent.Len(), 0);
}

// A writer that takes shared lines as they are, and records what it was
// given as the one text it stands for.
struct SharedRecorder {
  std::vector<std::string> writes;
  int shared = 0;
  void Write(std::string_view bytes) { writes.emplace_back(bytes); }
  void WriteAroundLines(std::string_view before,
                        std::span<const has::LinesRun> runs,
                        std::string_view after) {
    EXPECT_TRUE(before.ends_with('\n'));
    ++shared;
    writes.push_back(has::ComposeAroundLines(before, runs, after));
  }
};

// SendShared stands for SendLines of the same entries, whatever comes
// before and after it, and whether the writer takes the lines shared, gets
// them copied in, or the text is read or continued first.
TEST(BufferTest, SendSharedIsSendLinesOfItsEntries) {
  auto names = std::make_shared<const has::SharedLines>("\nAnn\nBob\nCat\nDan");
  struct Step {
    size_t first, count;
  };
  struct Case {
    const char* name;
    bool omit_lf;
    bool before;  // a message first
    std::vector<Step> runs;
    bool after;   // messages after
    bool append;  // Append to the last entry
    int shared;   // deliveries with the lines kept shared
  } cases[] = {
      {"Alone", true, false, {{0, 4}}, false, false, 1},
      // The first entry is always copied in: nothing is left to share.
      {"OneEntry", true, false, {{2, 1}}, true, false, 0},
      {"TwoRunsAroundTheAsker", true, false, {{0, 1}, {2, 2}}, true, false, 1},
      {"AfterAMessage", true, true, {{0, 3}}, true, false, 1},
      {"Observer", false, false, {{1, 3}}, true, false, 1},
      {"ObserverAfterAMessage", false, true, {{0, 2}, {3, 1}}, false, false, 1},
      // Continuing the last entry needs the text whole.
      {"Continued", true, false, {{0, 4}}, false, true, 0},
      {"ContinuedThenMore", true, true, {{0, 2}, {3, 1}}, true, true, 0},
  };
  for (const Case& c : cases) {
    Buffer copied, shared;
    for (Buffer* b : {&copied, &shared}) {
      b->OmitLF(c.omit_lf);
      if (c.before) b->SendInfo("Who is here:");
    }
    for (const Step& r : c.runs) {
      copied.SendLines(names->Lines(r.first, r.count),
                       static_cast<int>(r.count));
      shared.SendShared({names, r.first, r.count});
    }
    for (Buffer* b : {&copied, &shared}) {
      if (c.append) b->Append("(away)");
      if (c.after) {
        b->Send("");
        b->Send("There are currently 3 other players.");
      }
    }
    EXPECT_EQ(shared.Len(), copied.Len()) << c.name;
    Recorder want;
    copied.Deliver(want);
    SharedRecorder got;
    shared.Deliver(got);
    EXPECT_EQ(got.writes, want.writes) << c.name;
    EXPECT_EQ(got.shared, c.shared) << c.name;
  }

  // A writer without WriteAroundLines, and the text read before delivery.
  for (bool read_first : {false, true}) {
    Buffer copied, shared;
    copied.SendLines(names->Lines(0, 4), 4);
    shared.SendShared({names, 0, 4});
    shared.Send("Four.");
    copied.Send("Four.");
    if (read_first) {
      EXPECT_EQ(shared.Text(), copied.Text());
    }
    Recorder want, got;
    copied.Deliver(want);
    shared.Deliver(got);
    EXPECT_EQ(got.writes, want.writes) << read_first;
  }
}

TEST(BufferTest, ObserverSendInfoHasNoReset) {
  Buffer b;
  b.SendInfo("Bob drops a ball.");
  Recorder one, two;
  b.Deliver(one, two);
  // The message sets its own colour, so no reset is needed in front. The second writer gets the
  // same text, so the buffer may be emptied only after both are served.
  std::vector<std::string> want{"\n\x1b[33mBob drops a ball.\n"};
  EXPECT_EQ(one.writes, want);
  EXPECT_EQ(two.writes, want);
}

TEST(BufferTest, ObserverPlainSendGetsReset) {
  Buffer b;
  b.Send("Bob arrives.");
  Recorder w;
  b.Deliver(w);
  // Text without a colour of its own gets the reset, placed before the leading line feed.
  EXPECT_EQ(w.writes, std::vector<std::string>{"\x1b[0m\nBob arrives.\n"});
}

TEST(BufferTest, SendGoodIsGreen) {
  Buffer b;
  actor(b).SendGood("You get ", "the ball", ".");
  Recorder w;
  b.Deliver(w);
  EXPECT_EQ(w.writes, std::vector<std::string>{"\x1b[32mYou get the ball.\n"});
}

TEST(BufferTest, EmptyObserverWritesNothingEmptyActorWritesEmpty) {
  Buffer observer;
  Recorder o;
  observer.Deliver(o);
  EXPECT_TRUE(o.writes.empty());

  Buffer a;
  Recorder w;
  actor(a).Deliver(w);
  // An actor without messages still gets one write, an empty string with no reset or line feed,
  // while an observer gets none.
  EXPECT_EQ(w.writes, std::vector<std::string>{""});
}

TEST(BufferTest, AppendContinuesTheLastMessage) {
  Buffer b;
  b.Send("Bob smiles");
  // Joined with one space and counted as part of the same message, so Len stays 1.
  b.Append("and grins.");
  EXPECT_EQ(b.Len(), 1);
  EXPECT_EQ(b.Text(), "\nBob smiles and grins.");
}

TEST(BufferTest, AppendAfterLineFeedAddsNoSpace) {
  Buffer b;
  actor(b).Send("It contains:\n");
  b.Append("a ball");
  EXPECT_EQ(b.Text(), "It contains:\na ball");
}

TEST(BufferTest, AppendStartsTheFirstMessage) {
  Buffer observer;
  // With nothing to continue, Append follows the same line feed rule as Send.
  observer.Append("Hello");
  EXPECT_EQ(observer.Len(), 1);
  EXPECT_EQ(observer.Text(), "\nHello");

  Buffer a;
  actor(a).Append("Hello");
  EXPECT_EQ(a.Text(), "Hello");
  a.Append("there");
  EXPECT_EQ(a.Text(), "Hello there");
}

TEST(BufferTest, SilentIgnoresSendAndAppend) {
  Buffer b;
  // Silent returns the previous setting, which lets a caller restore it.
  EXPECT_FALSE(b.Silent(true));
  b.Send("one");
  b.SendBad("two");
  b.Append("three");
  EXPECT_EQ(b.Len(), 0);
  EXPECT_EQ(b.Text(), "");
  EXPECT_TRUE(b.Silent(false));
  // What came while silent is lost, not held back, so this is the first message.
  b.Send("four");
  EXPECT_EQ(b.Text(), "\nfour");
}

TEST(BufferTest, DeliverKeepsFlags) {
  Buffer b;
  actor(b).Send("x");
  Recorder w;
  b.Deliver(w);
  b.Send("y");
  b.Deliver(w);
  // Had Deliver cleared OmitLF, the second write would have a line feed between the reset and "y".
  EXPECT_EQ(w.writes, (std::vector<std::string>{"\x1b[0mx\n", "\x1b[0my\n"}));
}

TEST(BufferTest, DeliverToCallsOnceOrNotAtAll) {
  Buffer b;
  int calls = 0;
  b.DeliverTo([&](std::string_view) { ++calls; });
  EXPECT_EQ(calls, 0);
  b.SendInfo("hi");
  b.DeliverTo([&](std::string_view text) {
    ++calls;
    EXPECT_EQ(text, "\n\x1b[33mhi\n");
  });
  EXPECT_EQ(calls, 1);
}

TEST(BufferTest, ResetClearsFlagsAndText) {
  Buffer b;
  b.OmitLF(true);
  b.Send("x");
  b.Silent(true);
  // Unlike Deliver, Reset clears the flags as well as the text.
  b.Reset();
  EXPECT_FALSE(b.OmitsLF());
  EXPECT_FALSE(b.IsSilent());
  EXPECT_EQ(b.Len(), 0);
  EXPECT_EQ(b.Text(), "");
}

}  // namespace
}  // namespace tarnway::message

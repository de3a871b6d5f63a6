// One player stops reading while others whisper to it in its room, so
// everything they say piles up for it. The talkers' answers must keep coming (a
// liveness bound, not a timing benchmark), and the silent connection must be
// ended once its output queue overflows or its write deadline passes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Far longer than any real wait; a reply that takes this long is stuck.
constexpr auto kReplyBound = 2s;
constexpr int kTalkers = 3;

// What the talkers say: long lines fill the silent player's queue quickly.
std::string chatter() {
  std::string words;
  while (words.size() < 440) words += "the tarn lies grey under the fell ";
  return words;
}

TEST(StallTest, SilentPlayerIsEndedWithoutHoldingUpOthers) {
  // The tiny zone has one start location, so everyone meets there.
  TestServer server;

  // The silent player connects first, so it is connection 0 in the log.
  Account silent_account = MakeAccount(0, "stall");
  GameClient silent(server.Port());
  ASSERT_TRUE(silent.Greeted() && silent.Create(silent_account))
      << silent.Error();
  ASSERT_TRUE(silent.Enter()) << silent.Error();

  std::vector<std::unique_ptr<GameClient>> talkers;
  for (int i = 1; i <= kTalkers; ++i) {
    auto t = std::make_unique<GameClient>(server.Port());
    ASSERT_TRUE(t->Greeted() && t->Create(MakeAccount(i, "stall")))
        << t->Error();
    ASSERT_TRUE(t->Enter()) << t->Error();
    talkers.push_back(std::move(t));
  }

  // From here on the silent player reads nothing. Each talker whispers long
  // lines to it in a loop of its own, waiting for every answer. A whisper
  // fills the silent player's queue, while the other talkers see only that
  // something was whispered: were they to hear every long line too, a talker
  // whose thread a loaded machine held back for a moment would have its own
  // queue overflow, and be ended as a slow reader, as it should be.
  struct Talk {
    int said = 0;
    std::string failure;  // empty while every answer came in time
  };
  std::vector<Talk> talks(talkers.size());
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const std::string words = chatter();
  for (size_t i = 0; i < talkers.size(); ++i) {
    threads.emplace_back([&, i] {
      GameClient& t = *talkers[i];
      Talk& talk = talks[i];
      while (!stop.load() && talk.failure.empty()) {
        std::string token = "t" + std::to_string(100000 + talk.said);
        auto answer = t.Command(
            "whisper " + silent_account.name + " " + token + " " + words,
            kReplyBound);
        if (!answer) {
          talk.failure = t.Error();
        } else if ((answer->find("You whisper to ") == std::string::npos ||
                    answer->find(": " + token) == std::string::npos) &&
                   // Once the server has ended it, it is no longer here.
                   answer->find("here to whisper to.") == std::string::npos) {
          talk.failure = "unexpected answer: " + Unix(*answer);
        }
        ++talk.said;
        // Still far faster than anyone types: the silent player's queue
        // fills within seconds, while a talker a loaded machine holds back
        // for a moment finds only a few lines waiting for it.
        std::this_thread::sleep_for(1ms);
      }
    });
  }
  bool ended = server.WaitForLog("[0] connection error: ", 1, 60s).has_value();
  stop = true;
  for (auto& t : threads) t.join();
  std::string log;
  for (const std::string& line : server.LogMessages()) log += line + "\n";
  for (size_t i = 0; i < talks.size(); ++i) {
    EXPECT_EQ(talks[i].failure, "")
        << "talker " << i << " was held up after " << talks[i].said
        << " lines; the server's log:\n"
        << log;
  }
  ASSERT_TRUE(ended) << "the silent connection was never ended";

  ASSERT_TRUE(server.WaitForLog("[0] connection closed", 1, 30s));
  std::vector<std::string> lines = ConnectionLines(server.LogMessages(), 0);
  auto error = std::ranges::find_if(lines, [](const std::string& l) {
    return l.starts_with("connection error: ");
  });
  ASSERT_NE(error, lines.end());
  // The server gave up on it; the player never closed its end.
  EXPECT_THAT(*error, Not(HasSubstr("dropped by remote client")));
  EXPECT_TRUE(silent.Tcp().ReadUntilClosed(30s).has_value())
      << "the server kept the silent connection open";

  // The others go on, and the silent player has been taken out of the room.
  for (auto& t : talkers) {
    auto answer = t->Command("say still here", kReplyBound);
    ASSERT_TRUE(answer) << t->Error();
    EXPECT_THAT(*answer, HasSubstr("You say: still here"));
    auto look = t->Command("look", kReplyBound);
    ASSERT_TRUE(look) << t->Error();
    EXPECT_THAT(*look, HasSubstr("Test Hall"));
    EXPECT_THAT(*look, Not(HasSubstr(silent_account.name)));
  }
  EXPECT_TRUE(server.Proc().Running());
  for (const auto& line : server.LogMessages()) {
    EXPECT_THAT(line, Not(HasSubstr("PANICKED")));
  }
}

}  // namespace
}  // namespace tarnway::e2e

// A browser that stops reading holds up nobody: one WebSocket player stops
// reading while telnet players talk in its room. The talkers' answers keep
// coming (a liveness bound, not a timing benchmark) and the silent
// connection is ended once its output queue overflows or its write
// deadline passes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/dialogue.h"
#include "e2e/support/test_server.h"
#include "e2e/support/ws_client.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kReplyBound = 2s;

TEST(WebStallTest, SilentBrowserIsEndedWithoutHoldingUpOthers) {
  uint16_t web_port = FreePort();
  TestServerOptions options;
  options.settings = {"Web.Port: " + std::to_string(web_port)};
  TestServer server(options);
  ASSERT_TRUE(server.WaitForLog("Web client at"));

  // The silent player is connection 0.
  WsClient silent(web_port);
  ASSERT_TRUE(silent.ReadUntil(kAccountAsk));
  for (auto [line, answer] :
       std::vector<std::pair<std::string, std::string_view>>{
           {"", kNewAccountAsk},
           {"silentbrowser", kNewPasswordAsk},
           {"silent password", kConfirmAsk},
           {"silent password", kNameAsk},
           {"Quiet", kGenderAsk},
           {"f", kMenuAsk},
           {"1", "The Test Hall"}}) {
    ASSERT_TRUE(silent.SendLine(line) && silent.ReadUntil(answer))
        << line << ": " << silent.Pending();
  }

  // One talker floods the room; a neighbour waits next door and must still
  // be answered at the end. Two talkers in the room would flood each other
  // as well, and a talker's own reading falling behind on a loaded machine
  // is not what this test is about.
  GameClient talker(server.Port());
  ASSERT_TRUE(talker.Greeted() && talker.Create(MakeAccount(1, "wstall")))
      << talker.Error();
  ASSERT_TRUE(talker.Enter()) << talker.Error();
  GameClient neighbour(server.Port());
  ASSERT_TRUE(neighbour.Greeted() && neighbour.Create(MakeAccount(2, "wstall")))
      << neighbour.Error();
  ASSERT_TRUE(neighbour.Enter()) << neighbour.Error();
  ASSERT_TRUE(neighbour.Command("e")) << neighbour.Error();

  std::string words;
  while (words.size() < 440) words += "the tarn lies grey under the fell ";
  std::string failure;  // empty while every answer came in time
  std::atomic<bool> stop{false};
  std::thread talk([&] {
    for (int n = 0; !stop.load() && failure.empty(); ++n) {
      std::string token = "t" + std::to_string(100000 + n);
      if (!talker.Command("say " + token + " " + words, kReplyBound)) {
        failure = talker.Error();
      }
    }
  });
  bool ended = server.WaitForLog("[0] connection error: ", 1, 60s).has_value();
  stop = true;
  talk.join();
  EXPECT_EQ(failure, "") << "the talker was held up";
  ASSERT_TRUE(ended) << "the silent browser was never ended";
  ASSERT_TRUE(server.WaitForLog("[0] connection closed", 1, 30s));

  auto look = talker.Command("look", kReplyBound);
  ASSERT_TRUE(look) << talker.Error();
  EXPECT_THAT(*look, Not(HasSubstr("Quiet")));
  EXPECT_TRUE(neighbour.Command("look", kReplyBound)) << neighbour.Error();
  for (const auto& line : server.LogMessages()) {
    EXPECT_THAT(line, Not(HasSubstr("PANICKED")));
  }
}

}  // namespace
}  // namespace tarnway::e2e

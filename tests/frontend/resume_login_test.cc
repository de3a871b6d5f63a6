// A browser coming back after a reboot: the resume line at the first prompt
// takes the character back into the game once; every other resume line is
// told, logged, and leaves the user at the login.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "frontend/login_limits.h"
#include "frontend/resume_tokens.h"
#include "frontend/secret.h"
#include "has/resume_line.h"
#include "testing/log_capture.h"

namespace tarnway::frontend::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kRefused =
    "Sorry, you could not be taken straight back into the game (that way "
    "back has been used or has expired). Please log in with your account "
    "ID and password.\n";

class ResumeLoginTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    AddStart("The Hall");
    Client& c = Connect();
    CreateAccount(c, "resume-account", "resume-password", "Rhea");
    c.fe->Close();  // saved and left, as a reboot leaves a browser player
    stem_ = AccountStem("resume-account");
  }

  // A greeted connection of the given kind.
  Client& ConnectAs(std::string kind) {
    Client& c = Connect();
    c.out->SetTransportName(std::move(kind));
    return c;
  }

  static std::string ResumeLine(std::string_view token) {
    return std::string(has::kResumeMark) + std::string(token);
  }

  std::string stem_;
  ::tarnway::testing::LogCapture log_;
};

TEST_F(ResumeLoginTest, ATokenTakesTheBrowserBackIntoTheGameOnce) {
  std::string token = ResumeTokens().Issue(stem_, "Rhea").value();

  Client& back = ConnectAs("WebSocket");
  std::string text = back.Text(ResumeLine(token));
  EXPECT_THAT(text, HasSubstr(kShimmer));
  EXPECT_THAT(text, HasSubstr("The Hall"));
  EXPECT_THAT(text, Not(HasSubstr("Password")));
  EXPECT_TRUE(log_.Contains("Resume token accepted for " + stem_ + ".wrj"));
  back.fe->Close();

  // The same token again, as a copy of it would be presented.
  Client& again = ConnectAs("WebSocket");
  EXPECT_EQ(again.Say(ResumeLine(token)),
            Lines{Red(kRefused) + "\n" + Delivery(kAccountPrompt)});
  EXPECT_TRUE(
      log_.Contains("Resume token refused: already used (" + stem_ + ".wrj)"));
}

TEST_F(ResumeLoginTest, OtherResumeLinesLeaveTheUserAtTheLogin) {
  std::string token = ResumeTokens().Issue(stem_, "Rhea").value();
  struct Case {
    const char* kind;
    std::string token;
    const char* logged;
  };
  for (const Case& c : {
           Case{"WebSocket", std::string(43, 'A'),
                "Resume token refused: unknown"},
           Case{"WebSocket", "", "Resume token refused: unknown"},
           // Typed over telnet: not looked at, so the token stays good.
           Case{"telnet+TLS", token,
                "Resume token refused: not a WebSocket connection"},
           Case{"telnet", token,
                "Resume token refused: not a WebSocket connection"},
       }) {
    log_.Clear();
    Client& client = ConnectAs(c.kind);
    EXPECT_EQ(client.Say(ResumeLine(c.token)),
              Lines{Red(kRefused) + "\n" + Delivery(kAccountPrompt)})
        << c.kind;
    EXPECT_TRUE(log_.Contains(c.logged)) << c.kind << ": " << c.logged;
    // The login goes on as usual.
    EXPECT_THAT(client.Text("resume-account"), HasSubstr(kPasswordPrompt));
  }
  EXPECT_THAT(ConnectAs("WebSocket+TLS").Text(ResumeLine(token)),
              HasSubstr(kShimmer));
}

TEST_F(ResumeLoginTest, AnAddressThatKeepsGuessingIsNotLookedAt) {
  std::string token = ResumeTokens().Issue(stem_, "Rhea").value();
  const std::string address = "192.0.2.7";
  for (int i = 0; i < kAddressFailures; ++i) Throttle().Failed(address);
  struct AtAddress : ::tarnway::testing::RecordingWriter {
    std::string PeerAddress() const override { return "192.0.2.7"; }
  };
  Client& guesser = Connect();
  auto out = std::make_shared<AtAddress>();
  out->SetTransportName("WebSocket");
  guesser.out = out;
  guesser.fe = New(log::NewConn(90), out);
  guesser.Say("");
  EXPECT_EQ(guesser.Say(ResumeLine(token)),
            Lines{Red(kRefused) + "\n" + Delivery(kAccountPrompt)});
  EXPECT_TRUE(log_.Contains("Resume token refused: too many failed logins"));
  // Not spent: from another address it still gets in.
  EXPECT_THAT(ConnectAs("WebSocket").Text(ResumeLine(token)),
              HasSubstr(kShimmer));
}

TEST_F(ResumeLoginTest, BackBeforeTheExecTheClientGetsItsTokenAgain) {
  std::string token = ResumeTokens().Issue(stem_, "Rhea").value();
  ResumeTokens().HoldRedeeming(std::chrono::seconds(10));
  Client& early = ConnectAs("WebSocket");
  EXPECT_EQ(early.Say(ResumeLine(token)),
            Lines{Yellow("The server is rebooting; you will be taken back "
                         "into the game in a moment.\n") +
                  "\n" + std::string(kPrompt)});
  EXPECT_THAT(early.out->Gmcp(),
              ::testing::ElementsAre("Core.Resume {\"token\":\"" + token +
                                     "\",\"seconds\":120}"));
  EXPECT_TRUE(early.fe->Closed());
  EXPECT_TRUE(log_.Contains("Resume token held for " + stem_ + ".wrj"));

  // Once the hold is over (an exec that failed) the same token gets in.
  ResumeTokens().HoldRedeeming(std::chrono::seconds(0));
  EXPECT_THAT(ConnectAs("WebSocket").Text(ResumeLine(token)),
              HasSubstr(kShimmer));
}

}  // namespace
}  // namespace tarnway::frontend::testing

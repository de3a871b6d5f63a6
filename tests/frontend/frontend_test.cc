// The front end core: greeting, delivery, closing, the main menu.
#include "frontend/frontend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.h"

namespace tarnway::frontend::testing {
namespace {

// The front end is built by hand because Connect would discard the write under test. The greeting
// is set before New and each case has its own recorder, so the single expected write is all that
// New and the first Parse send.
TEST_F(FrontendTest, GreetingAndAccountPromptComeInOneWrite) {
  struct Case {
    const char* name;
    std::string greeting;
    std::string write;
  } cases[] = {
      {"plain", "Hello",
       Delivery("\x1b[0mHello\n" + std::string(kAccountPrompt))},
      {"empty", "", Delivery("\x1b[0m\n" + std::string(kAccountPrompt))},
      // A greeting that starts with a colour gets no reset in front.
      {"coloured", "\x1b[36mHi\x1b[0m",
       Delivery("\x1b[36mHi\x1b[0m\n" + std::string(kAccountPrompt))},
  };
  for (const Case& c : cases) {
    config::Server.Greeting = c.greeting;
    auto out = std::make_shared<Recorder>();
    auto fe = New(log::NewConn(1), out);
    EXPECT_EQ(fe->Parse(""), std::nullopt);
    EXPECT_EQ(out->Writes(), Lines{c.write}) << c.name;
  }
}

TEST_F(FrontendTest, QuitAtTheAccountPromptClosesWithoutAWrite) {
  for (const char* line : {"quit", "Quit", "QUIT", " QUIT ", "qUiT"}) {
    Client& c = Connect();
    // Say clears the recorder before it parses, so the greeting from Connect is gone and an empty
    // result means that QUIT itself wrote nothing.
    EXPECT_EQ(c.Say(line), Lines{}) << line;
    ASSERT_TRUE(c.last.has_value()) << line;
    EXPECT_EQ(c.last->Kind(), has::ErrorKind::kClosed);
    EXPECT_EQ(c.last->Text(), "frontend closed");
    EXPECT_TRUE(c.last->Temporary());
    EXPECT_TRUE(c.fe->Closed());
  }
}

TEST_F(FrontendTest, AClosedFrontEndAnswersEveryLineWithTheClosedError) {
  Client& c = Connect();
  c.fe->Close();
  c.fe->Close();  // once is enough; twice does no harm
  for (const char* line : {"", "QUIT", "someone"}) {
    EXPECT_EQ(c.Say(line), Lines{});
    ASSERT_TRUE(c.last.has_value());
    EXPECT_EQ(c.last->Text(), "frontend closed");
  }
  // A write after closing reports zero bytes taken, and nothing reaches the connection's writer.
  EXPECT_EQ(c.fe->Write("anything").written, 0u);
  EXPECT_EQ(c.out->Writes(), Lines{});
}

TEST_F(FrontendTest, MainMenuChoices) {
  Client& c = Connect();
  CreateAccount(c, "menu-account", "menu-password", "Mona");
  // An empty line repeats only the prompt, not the menu text.
  EXPECT_EQ(c.Say(""), Lines{std::string(kPrompt)});
  // Choices are matched as text, not as numbers: read as numbers, "01" would be 1 and "00" would
  // be 0.
  for (const char* bad : {"01", "1.", "2", "one", "00"}) {
    EXPECT_EQ(c.Say(bad), Lines{Delivery(Red("Invalid option selected."))})
        << bad;
  }
  EXPECT_EQ(c.Say(" 0 "), Lines{});
  EXPECT_TRUE(c.fe->Closed());
}

TEST_F(FrontendTest, OneIsTrimmedBeforeItIsChosen) {
  AddStart("The Hall");
  int n = 0;
  for (const char* one : {"1", "1 ", " 1"}) {
    Client& c = Connect();
    ++n;
    // Each round needs an unused account ID. As n is raised first, the rounds create trim-account1
    // with Tomb, trim-account2 with Tomc and trim-account3 with Tomd.
    CreateAccount(c, "trim-account" + std::to_string(n), "trim-password",
                  std::string("Tom") + char('a' + n));
    std::string text = c.Text(one);
    EXPECT_THAT(text, ::testing::HasSubstr("The Hall")) << "'" << one << "'";
    c.fe->Close();
  }
}

}  // namespace
}  // namespace tarnway::frontend::testing

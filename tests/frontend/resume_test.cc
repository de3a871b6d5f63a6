// Taking a known account's character back into the game without a
// password: after a reboot, or for a client with a resume token.
#include "frontend/resume.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attr/inventory.h"
#include "fixture.h"
#include "frontend/accounts.h"
#include "frontend/secret.h"
#include "stats/player_list.h"
#include "testing/log_capture.h"

namespace tarnway::frontend::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ResumeTest : public FrontendTest {
 protected:
  // An account whose character was saved and left: no front end holds it.
  void Saved(std::string_view id, std::string_view name) {
    Client& c = Connect();
    CreateAccount(c, id, "resume-password", name);
    c.fe->Close();
  }
  // A front end that has sent nothing yet, as a connection handed over.
  Client& Fresh() {
    auto c = std::make_unique<Client>();
    c->fe = New(log::NewConn(100 + fresh_.size()), c->out);
    fresh_.push_back(std::move(c));
    return *fresh_.back();
  }
  void TearDown() override {
    fresh_.clear();
    FrontendTest::TearDown();
  }

 private:
  std::vector<std::unique_ptr<Client>> fresh_;
};

TEST_F(ResumeTest, TheCharacterIsBackInTheGameToldOnlyThatTheWorldShimmered) {
  has::ThingPtr hall = AddStart("The Hall");
  Saved("resume-account", "Rhea");
  Client& watcher = Connect();
  CreateAccount(watcher, "watch-account", "resume-password", "Wally");
  watcher.Say("1");
  watcher.out->Clear();

  Client& c = Fresh();
  EXPECT_TRUE(c.fe->Resume(AccountStem("resume-account"), "rhea"));
  const std::string text = [&] {
    std::string all;
    for (const std::string& w : c.out->Writes()) all += w;
    return all;
  }();
  // No greeting and no menu: the shimmer, then the LOOK with the prompt.
  EXPECT_THAT(text, Not(HasSubstr("Hello")));
  EXPECT_THAT(text, Not(HasSubstr("Main Menu")));
  const size_t shimmer = text.find(kShimmer);
  ASSERT_NE(shimmer, std::string::npos) << text;
  EXPECT_GT(text.find("The Hall", shimmer), shimmer);
  EXPECT_THAT(text, ::testing::EndsWith("\x1b[35m>"));
  EXPECT_EQ(attr::FindInventory(*hall).Players().size(), 2u);
  EXPECT_TRUE(Accounts().InUse(AccountStem("resume-account")));
  // Everyone comes back at once: nobody is told of the others.
  EXPECT_THAT(watcher.out->Writes(),
              Not(::testing::Contains(HasSubstr("cloud of smoke"))));

  // Every line is a command from now on, and a second resume is refused.
  EXPECT_THAT(c.Text("look"), HasSubstr("The Hall"));
  EXPECT_FALSE(c.fe->Resume(AccountStem("resume-account"), "Rhea"));
}

TEST_F(ResumeTest, IntoTheMenu) {
  AddStart("The Hall");
  Saved("menu-account", "Mira");
  Client& c = Fresh();
  EXPECT_TRUE(
      c.fe->Resume(AccountStem("menu-account"), "Mira", /*into_game=*/false));
  EXPECT_EQ(c.out->Writes(), Lines{Delivery("\x1b[0m" + std::string(kMenu))});
  EXPECT_EQ(stats::Players().Len(), 0u);
  EXPECT_THAT(c.Text("1"), HasSubstr("The Hall"));
}

TEST_F(ResumeTest, RefusedResumesStartAFreshLogin) {
  AddStart("The Hall");
  Saved("kept-account", "Kira");
  Saved("other-account", "Otto");
  LogIn("other-account", "resume-password");  // in use from now on

  struct Case {
    const char* name;
    const char* account;
    const char* character;
    std::string_view told;
    const char* logged;
  } cases[] = {
      {"no such account", "nobody-account", "Nobody", kResumeFailed,
       "its file cannot be read"},
      {"another character", "kept-account", "Otto", kResumeFailed,
       "its character is Kira, not Otto"},
      {"in use", "other-account", "Otto", "Account is already logged in.",
       "the account is in use"},
  };
  for (const Case& c : cases) {
    tarnway::testing::LogCapture log;
    Client& fresh = Fresh();
    EXPECT_TRUE(fresh.fe->Resume(AccountStem(c.account), c.character))
        << c.name;
    ASSERT_EQ(fresh.out->Writes().size(), 1u) << c.name;
    EXPECT_THAT(fresh.out->Writes()[0],
                ::testing::StartsWith("\x1b[31m" + std::string(c.told)))
        << c.name;
    EXPECT_THAT(fresh.out->Writes().at(0), HasSubstr(kAccountPrompt)) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    EXPECT_EQ(stats::Players().Len(), 0u) << c.name;
  }
  // The refusals freed what they took: the account logs in as usual.
  EXPECT_FALSE(Accounts().InUse(AccountStem("kept-account")));
  EXPECT_TRUE(Accounts().InUse(AccountStem("other-account")));
}

TEST_F(ResumeTest, NotOnceSomeoneHasLoggedInForABadStemOrOnceClosed) {
  AddStart("The Hall");
  Saved("first-account", "Fay");
  Saved("second-account", "Sol");
  Client& logged = LogIn("first-account", "resume-password");
  logged.out->Clear();
  EXPECT_FALSE(logged.fe->Resume(AccountStem("second-account"), "Sol"));
  EXPECT_EQ(logged.out->Writes(), Lines{});

  // A stem that could reach outside the players directory is no account.
  for (const char* bad : {"", "../players/x", ".hidden", "a/b"}) {
    EXPECT_FALSE(Fresh().fe->Resume(bad, "Sol")) << bad;
  }

  Client& closed = Fresh();
  closed.fe->Close();
  EXPECT_FALSE(closed.fe->Resume(AccountStem("second-account"), "Sol"));
  EXPECT_FALSE(Accounts().InUse(AccountStem("second-account")));
}

}  // namespace
}  // namespace tarnway::frontend::testing

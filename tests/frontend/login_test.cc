// Logging in: every refusal, and the account guard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/health.h"
#include "attr/name.h"
#include "fixture.h"
#include "frontend/accounts.h"
#include "frontend/secret.h"
#include "testing/log_capture.h"

namespace tarnway::frontend::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

constexpr std::string_view kId = "login-account";
constexpr std::string_view kPassword = "login-password";

// The refusal leads back to the account ID prompt, so that prompt is part of the text. The line
// feed inside the red belongs to the message and the one after it ends the coloured line; Delivery
// adds the last line feed and the input prompt.
const std::string kIncorrect = Red("Account ID or password is incorrect.\n") +
                               "\n" + std::string(kAccountPrompt);

class LoginTest : public FrontendTest {
 protected:
  // Runs the whole creation dialogue so that each test starts with a real player file on disk and
  // nobody holding the account. The closed client stays in the fixture's list, which is why later
  // connections are numbered from 1.
  void SetUp() override {
    FrontendTest::SetUp();
    Client& c = Connect();
    CreateAccount(c, kId, kPassword, "Lena", "f");
    c.fe->Close();  // the account is free again
  }
  // Serves both as the key in Accounts() and, with .wrj added, as the name of the player file.
  const std::string stem_ = AccountStem(kId);
};

TEST_F(LoginTest, RightPasswordLeadsToTheMenu) {
  tarnway::testing::LogCapture log;
  Client& c = Connect();
  EXPECT_EQ(c.Say(kId),
            Lines{Delivery("\x1b[0m" + std::string(kPasswordPrompt))});
  EXPECT_EQ(c.Say(kPassword), Lines{Delivery(Green("Welcome back Lena!") +
                                             "\n" + std::string(kMenu))});
  // The set-up's connection was number 0; this one is 1.
  EXPECT_THAT(log.Messages(), Contains("[1] Account login: " + stem_ + ".wrj"));
  // The account is held from the accepted password on, while the user is still in the menu, and
  // not only once the character is in the world.
  EXPECT_TRUE(Accounts().InUse(stem_));
  c.fe->Close();
  EXPECT_FALSE(Accounts().InUse(stem_));
}

// A wrong password and an unknown account get the same answer, so the user can't tell them apart;
// only the log says which it was. An ID in another case gives another stem, so it fails as a
// missing file and not as a wrong password.
TEST_F(LoginTest, Refusals) {
  struct Case {
    const char* name;
    std::string id;
    std::string password;
    std::string answer;  // after the reset the delivery starts with
    std::string log;     // empty: nothing logged
  } cases[] = {
      {"empty password cancels", std::string(kId), "",
       Yellow("Login cancelled.\n") + "\n" + std::string(kAccountPrompt), ""},
      {"wrong password", std::string(kId), "login-passwort", kIncorrect,
       "Password invalid for: " + AccountStem(kId) + ".wrj"},
      {"password in another case", std::string(kId), "LOGIN-PASSWORD",
       kIncorrect, "Password invalid for: " + AccountStem(kId) + ".wrj"},
      {"account ID in another case", "LOGIN-ACCOUNT", std::string(kPassword),
       kIncorrect,
       "Error opening account: " + AccountStem("LOGIN-ACCOUNT") + ".wrj"},
      {"no such account", "nobody-here", std::string(kPassword), kIncorrect,
       "Error opening account: " + AccountStem("nobody-here") + ".wrj"},
  };
  for (const Case& c : cases) {
    tarnway::testing::LogCapture log;
    // A new connection for each case keeps its count of failures at one at most, well short of the
    // third, which closes the connection.
    Client& client = Connect();
    client.Say(c.id);
    EXPECT_EQ(client.Say(c.password), Lines{Delivery(c.answer)}) << c.name;
    if (!c.log.empty()) {
      EXPECT_TRUE(log.Contains(c.log)) << c.name;
    }
    // A refused login must not leave the account held, or the correct login below would meet an
    // account in use.
    EXPECT_FALSE(Accounts().InUse(stem_)) << c.name;
    // Back at the account ID prompt: the right login still works.
    client.Say(kId);
    EXPECT_THAT(client.Text(kPassword), HasSubstr("Welcome back Lena!"))
        << c.name;
    // Without this the account would still be held in the next round, and the InUse check there
    // would fail.
    client.fe->Close();
  }
}

TEST_F(LoginTest, SurroundingSpaceOfThePasswordIsTrimmed) {
  Client& c = Connect();
  c.Say(kId);
  EXPECT_THAT(c.Text(std::string(kPassword) + " "),
              HasSubstr("Welcome back Lena!"));
}

// TryAdd succeeds only because SetUp closed its client. It claims the stem without any front end
// behind it, so the login finds the account taken but has nothing to take over.
TEST_F(LoginTest, AnAccountInUseWithoutACharacterIsRefused) {
  // Held by something that has no character to hand over (an account
  // being created, or a front end closing).
  ASSERT_TRUE(Accounts().TryAdd(stem_));
  tarnway::testing::LogCapture log;
  Client& second = Connect();
  second.Say(kId);
  EXPECT_EQ(second.Say(kPassword),
            Lines{Delivery(
                Red("Account is already logged in. If your connection to the "
                    "server was unceremoniously terminated you may need to "
                    "wait a while for the account to automatically logout.\n") +
                "\n" + std::string(kAccountPrompt))});
  EXPECT_TRUE(log.Contains("Account already logged in: " + stem_ + ".wrj"));
  // The test made the claim, so the test releases it. The refused client is back at the account ID
  // prompt and can try again on the same connection.
  Accounts().Remove(stem_);
  second.Say(kId);
  EXPECT_THAT(second.Text(kPassword), HasSubstr("Welcome back Lena!"));
}

// Unlike a bare claim in Accounts(), the first client has a character, even though it is only in
// the menu, so the second login succeeds instead of being refused.
TEST_F(LoginTest, ASecondLoginTakesOverTheCharacter) {
  Client& first = LogIn(kId, kPassword);
  // Drops what the first client's own login wrote, so that the single write counted below is the
  // notice of the takeover.
  first.out->Clear();
  tarnway::testing::LogCapture log;
  Client& second = Connect();
  second.Say(kId);
  EXPECT_THAT(second.Text(kPassword),
              HasSubstr("Welcome back Lena! You have taken over from your "
                        "other connection."));
  EXPECT_TRUE(log.Contains("Account taken over: " + stem_ + ".wrj"));
  // The first is told, and hears nothing more of the game.
  ASSERT_EQ(first.out->Writes().size(), 1u);
  EXPECT_THAT(first.out->Writes()[0],
              HasSubstr("Your account has been logged in from another"));
  EXPECT_TRUE(first.Say("1").empty());
  EXPECT_TRUE(first.fe->Closed());
  // Its closing left the account to the second.
  EXPECT_TRUE(Accounts().InUse(stem_));
  // The claim now belongs to the second client: closing the first kept it, and closing this one
  // must end it.
  second.fe->Close();
  EXPECT_FALSE(Accounts().InUse(stem_));
}

// Failures add up over one connection, even though the account ID is entered anew each time. The
// first two lead back to the account ID prompt; the third puts a goodbye in its place and closes.
TEST_F(LoginTest, TheThirdWrongPasswordClosesTheConnection) {
  Client& c = Connect();
  for (int i = 1; i <= 2; ++i) {
    c.Say(kId);
    EXPECT_EQ(c.Say("wrong-password"), Lines{Delivery(kIncorrect)}) << i;
  }
  c.Say(kId);
  EXPECT_EQ(c.Say("wrong-password"),
            Lines{Delivery(Red("Account ID or password is incorrect.\n") +
                           "\n" + Red("Too many failed logins. Goodbye.\n"))});
  EXPECT_TRUE(c.fe->Closed());
  EXPECT_TRUE(c.last.has_value());
}

// Replaces Lena's file with an account record alone, without the character record that should
// follow. The file has no password either, yet the answer is the corruption message and not the
// one for a wrong password.
TEST_F(LoginTest, AFileWithOneRecordIsCorrupted) {
  {
    // The inner block closes the stream, so the text is on disk before the login reads it.
    std::ofstream f(PlayerFile(stem_), std::ios::trunc);
    f << "Account: " << stem_ << "\n%%\n";
  }
  tarnway::testing::LogCapture log;
  Client& c = Connect();
  c.Say(kId);
  EXPECT_EQ(c.Say(kPassword),
            Lines{Delivery(Red("Sorry, there is a problem with your account, "
                               "please contact the admins.\n") +
                           "\n" + std::string(kAccountPrompt))});
  EXPECT_TRUE(log.Contains("Account file corrupted: " + stem_ + ".wrj"));
  EXPECT_FALSE(Accounts().InUse(stem_));
}

TEST_F(LoginTest, AnOldFileIsCompletedAndGetsFreshUIDs) {
  // A hand-made file: no PLAYER alias, no health, no body.
  const std::string salt = "saltsaltsalt";
  // The file must carry the same salt that went into this hash, or the right password would not
  // match.
  const std::string hash = EncodeHash(SaltedHash(salt, "old-password"));
  const std::string stem = AccountStem("old-account");
  {
    // The first record describes the account and the second the character, which refers to the
    // pebble in the third by its #UID-2. Each record ends with %%, and a blank line sets the
    // description apart from the fields.
    std::ofstream f(PlayerFile(stem), std::ios::trunc);
    f << "Account: " << stem << "\nPassword: " << hash << "\nSalt: " << salt
      << "\nCreated: Sun, 20 Dec 2026 11:26:55 +0000\n%%\n"
      << "Ref: #UID-1\nName: Olaf\nAliases: OLAF\nInventory: #UID-2\n\n"
      << "An old hand.\n%%\n"
      << "Ref: #UID-2\nName: a pebble\nAlias: PEBBLE\n%%\n";
  }
  Client& c = LogIn("old-account", "old-password");
  ASSERT_THAT(c.out->Writes(), Contains(HasSubstr("Welcome back Olaf!")));
  // In the game: the pebble is carried, and the short prompt shows the
  // health the login added.
  AddStart("The Hall");
  // The start location is needed only from here on: logging in ends in the menu, and choosing 1
  // looks for a place to enter.
  std::string entered = c.Text("1");
  EXPECT_THAT(entered, HasSubstr("The Hall"));
  EXPECT_THAT(entered, HasSubstr("H:\x1b[32m30"));
  EXPECT_THAT(c.Text("inventory"), HasSubstr("a pebble"));
}

// The file is named for copy-account but its Account field holds Lena's stem. If saving trusted
// the field, it would overwrite her file with Olaf.
TEST_F(LoginTest, AFileNamingAnotherAccountIsSavedUnderItsOwnName) {
  // A copy of another account's file: its account field names Lena's.
  const std::string salt = "saltsaltsalt";
  const std::string hash = EncodeHash(SaltedHash(salt, "copy-password"));
  const std::string stem = AccountStem("copy-account");
  {
    std::ofstream f(PlayerFile(stem), std::ios::trunc);
    f << "Account: " << stem_ << "\nPassword: " << hash << "\nSalt: " << salt
      << "\nCreated: Sun, 20 Dec 2026 11:26:55 +0000\n%%\n"
      << "Ref: #UID-1\nName: Olaf\nAliases: OLAF PLAYER\n%%\n";
  }
  auto read = [](const std::filesystem::path& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // Taken before the login, so that a change made at any step up to the save shows in the
  // comparison below.
  const std::string lena = read(PlayerFile(stem_));

  Client& c = LogIn("copy-account", "copy-password");
  AddStart("The Hall");
  // The character must be in the game first, because the menu would refuse "save" as an invalid
  // option.
  c.Say("1");
  EXPECT_THAT(c.Text("save"), HasSubstr("You have been saved."));
  EXPECT_EQ(read(PlayerFile(stem_)), lena);
  // Saving also corrects the field: the copy now names its own account.
  EXPECT_THAT(read(PlayerFile(stem)), HasSubstr("Account: " + stem));
}

}  // namespace
}  // namespace tarnway::frontend::testing

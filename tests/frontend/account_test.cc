// Account creation: the dialogue, every refusal, the file it writes.
#include "frontend/account.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/creature_names.h"
#include "attr/gender.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "fixture.h"
#include "frontend/accounts.h"
#include "frontend/names.h"
#include "frontend/password_hash.h"
#include "frontend/secret.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "testing/log_capture.h"

namespace tarnway::frontend::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The answer to an empty line at the account prompt. The dialogue test compares it whole, so every
// space and the two closing newlines count. The figure 10 is plain text here and doesn't follow
// config::Login.AccountLength.
const std::string kExplain =
    "Your account ID can be anything you can remember: an email address, a "
    "book title, a film title, a quote. You can use upper and lower case "
    "characters, numbers and symbols. The only restriction is it has to be at "
    "least 10 characters long.\n\nThis is NOT your character's name it is for "
    "your account ID for logging in only.\n";
// Cancelling leads back to the account prompt, not to an earlier creation step. The value is
// already wrapped by Delivery, so tests compare it as it stands, while kExplain and kBadName still
// need wrapping.
const std::string kCancelled =
    Delivery(Yellow("Account creation cancelled.\n") + "\n" +
             std::string(kAccountPrompt));
// The space before the final newline is part of the expected text. One message covers both
// bad-name cases below, the digit and the accent.
const std::string kBadName =
    "A character's name must only contain the upper or lower cased letters "
    "'a' through 'z'. Using other letters, such as those with accents, will "
    "make it harder for other players to interact with you if they cannot "
    "type your character's name. \n";

// Builds the expected delivery for a step that was accepted: such text opens with the ANSI reset
// code, where a refusal opens with Red and a cancellation with Yellow.
std::string Plain(std::string_view text) {
  return Delivery("\x1b[0m" + std::string(text));
}

// Callers must assert the size of the jar before indexing it, so that a file with too few records
// fails the test instead of being read past its end.
recordjar::Jar readJar(const std::filesystem::path& path) {
  std::ifstream in(path);
  return recordjar::Read(in, "description");
}

using AccountTest = FrontendTest;

// Walks one client through every step in order: account ID, password, confirmation, name, gender.
// Each answer must be exactly the prompt of the next step, and the file is read only after the
// gender has triggered the save.
TEST_F(AccountTest, TheWholeDialogue) {
  tarnway::testing::LogCapture log;
  Client& c = Connect();
  EXPECT_EQ(c.Say(""),
            Lines{Plain(kExplain + "\n" + std::string(kNewAccountPrompt))});
  EXPECT_EQ(c.Say("new-account"), Lines{Plain(kNewPasswordPrompt)});
  EXPECT_EQ(c.Say("new-password"), Lines{Plain(kConfirmPrompt)});
  EXPECT_EQ(c.Say("new-password"), Lines{Plain(kNamePrompt)});
  EXPECT_EQ(c.Say("Bob"),
            Lines{Plain("Would you like Bob to be male or female?")});
  // The stem derived from the ID, not the ID as typed, names the file and appears in the log line,
  // the account record and the in-use table.
  const std::string stem = AccountStem("new-account");
  // Two separate lines are expected. The saved notice is written out raw with its green code and
  // the prompt, while the welcome and the menu come as a Delivery.
  EXPECT_EQ(
      c.Say("m"),
      (Lines{"\x1b[32mYou have been saved.\n" + std::string(kPrompt),
             Delivery(Green("\nWelcome Bob!") + "\n" + std::string(kMenu))}));
  EXPECT_THAT(log.Messages(),
              Contains("[0] New account created: " + stem + ".wrj"));
  // Creating an account also logs the client in, so the ID counts as in use without a further
  // login.
  EXPECT_TRUE(Accounts().InUse(stem));

  // The file has the account record and the character.
  recordjar::Jar jar = readJar(PlayerFile(stem));
  ASSERT_GE(jar.size(), 2u);
  EXPECT_EQ(jar[0]["ACCOUNT"], stem);
  // The Argon2id form carries its own salt.
  const std::string stored = recordjar::decode::String(jar[0]["PASSWORD"]);
  // Pins the cost settings: 19456 KiB of memory, two passes, one lane. Only the start is compared
  // because the salt and the hash follow it. A change of cost in the hashing code has to be made
  // here too.
  EXPECT_THAT(stored, ::testing::StartsWith("$argon2id$v=19$m=19456,t=2,p=1$"));
  EXPECT_EQ(CheckPassword(stored, "", "new-password"), PasswordCheck::kRight);
  EXPECT_TRUE(recordjar::decode::String(jar[0]["SALT"]).empty());
  EXPECT_FALSE(jar[0]["CREATED"].empty());
  EXPECT_EQ(recordjar::decode::String(jar[1]["NAME"]), "Bob");
  EXPECT_EQ(recordjar::decode::Keyword(jar[1]["GENDER"]), "MALE");
  // The name is stored upper-cased as an alias, so "Bob" gives BOB. A superset check leaves room
  // for further aliases.
  EXPECT_THAT(recordjar::decode::KeywordList(jar[1]["ALIASES"]),
              ::testing::IsSupersetOf({"BOB", "PLAYER"}));
  EXPECT_THAT(jar[1]["DESCRIPTION"],
              HasSubstr("This is an adventurer, just like you!"));
  // Only the presence of these fields is checked, so their default values can change without
  // breaking this test.
  for (const char* f : {"INVENTORY", "HEALTH", "BODY"}) {
    EXPECT_TRUE(jar[1].contains(f)) << f;
  }
}

// Each case replays the accepted lines in `before`, then sends one bad line and expects the
// refusal followed by a prompt. "account-id" and "password-1" are exactly 10 bytes, so they pass
// where the 9 bytes of "123456789" fail. Differing passwords are the exception to repeating the
// step: they go back to the new password, not to the confirmation.
TEST_F(AccountTest, RefusalsRepeatTheStep) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // lines after the empty account ID
    std::string line;
    std::string answer;
  } cases[] = {
      {"account ID of 9 bytes",
       {},
       "123456789",
       Red("Account ID is too short. Needs to be 10 characters or longer.\n") +
           "\n" + std::string(kNewAccountPrompt)},
      {"password of 9 bytes",
       {"account-id"},
       "123456789",
       Red("Password is too short. Needs to be 10 characters or longer.\n") +
           "\n" + std::string(kNewPasswordPrompt)},
      {"passwords differ",
       {"account-id", "password-1"},
       "password-2",
       Red("Passwords do not match, please try again.\n") + "\n" +
           std::string(kNewPasswordPrompt)},
      {"name of 2 letters",
       {"account-id", "password-1", "password-1"},
       "Al",
       Red("The name 'Al' is too short.\n") + "\n" + std::string(kNamePrompt)},
      {"name with a digit",
       {"account-id", "password-1", "password-1"},
       "Bo1b",
       Red(kBadName) + "\n" + std::string(kNamePrompt)},
      {"name with an accent",
       {"account-id", "password-1", "password-1"},
       "Zo\xc3\xab",
       Red(kBadName) + "\n" + std::string(kNamePrompt)},
      {"unclear gender",
       {"account-id", "password-1", "password-1", "Bob"},
       "fem",
       Red("Please specify male or female.\n") +
           "\nWould you like Bob to be male or female?"},
  };
  // A new connection per case keeps the steps of one case out of the next. No case gets past the
  // gender question, so no account is created and the same ID and name can be used again.
  for (const Case& c : cases) {
    Client& client = Connect();
    client.Say("");
    for (const std::string& line : c.before) client.Say(line);
    EXPECT_EQ(client.Say(c.line), Lines{Delivery(c.answer)}) << c.name;
  }
}

TEST_F(AccountTest, ANameACreatureOfTheWorldAnswersToIsTaken) {
  // The creature names are state shared by the whole process, so names left by earlier code could
  // change which cases count as taken.
  attr::ClearCreatureNames();
  // The three Things differ in what marks them as a creature: the first has a body, the second has
  // a gender but no body, the third has neither. Only the first two may block names, which is why
  // "Ball" stays free although it is an alias.
  const has::ThingPtr things[] = {
      attr::NewThingWith(attr::NewName("Old Marta"),
                         attr::NewAlias({"MARTA", "LANDLADY"}),
                         attr::NewDefaultBody()),
      attr::NewThingWith(attr::NewName("the statue of Elsa"),
                         attr::NewAlias({"ELSA", "STATUE"}),
                         attr::NewGender(2)),
      attr::NewThingWith(attr::NewName("a ball"), attr::NewAlias({"BALL"})),
  };
  for (const has::ThingPtr& t : things) attr::AddCreatureNames(*t);
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {
      {"Marta", true}, {"marta", true}, {"Landlady", true},
      {"Elsa", true},  {"Ball", false}, {"Martha", false},
  };
  // "marta" shows that case is ignored, and "Martha" that a merely similar name is free. No
  // dialogue is finished, so every round can use the same account ID.
  for (const Case& k : cases) {
    Client& c = Connect();
    for (const char* line :
         {"", "creature-account", "password-1", "password-1"}) {
      c.Say(line);
    }
    // A taken name keeps the client at the name prompt; a free one moves on to the gender
    // question, which repeats the name in the case it was typed.
    const std::string want =
        k.taken ? Red(std::string("The name '") + k.name +
                      "' is already taken, please choose another.\n") +
                      "\n" + std::string(kNamePrompt)
                : "\x1b[0mWould you like " + std::string(k.name) +
                      " to be male or female?";
    EXPECT_EQ(c.Say(k.name), Lines{Delivery(want)}) << k.name;
  }
  for (const has::ThingPtr& t : things) t->Free();
  // Without this, Marta, Elsa and their aliases would stay taken for later tests in the same
  // process.
  attr::ClearCreatureNames();
}

// The limits are inclusive and come from the configuration: with a minimum of 3, "ab" is refused
// and "abc" accepted, and "pass" meets a minimum of 4 exactly. The refusal must quote the
// configured number. "Amy" also shows that three letters are enough for a name, where "Al" is too
// short.
TEST_F(AccountTest, LengthsAtTheirMinimumAreAccepted) {
  config::Login.AccountLength = 3;
  config::Login.PasswordLength = 4;
  Client& c = Connect();
  c.Say("");
  EXPECT_EQ(c.Say("ab"),
            Lines{Delivery(Red("Account ID is too short. Needs to be 3 "
                               "characters or longer.\n") +
                           "\n" + std::string(kNewAccountPrompt))});
  EXPECT_EQ(c.Say("abc"), Lines{Plain(kNewPasswordPrompt)});
  EXPECT_EQ(c.Say("pass"), Lines{Plain(kConfirmPrompt)});
  EXPECT_EQ(c.Say("pass"), Lines{Plain(kNamePrompt)});
  EXPECT_EQ(c.Say("Amy"),
            Lines{Plain("Would you like Amy to be male or female?")});
}

TEST_F(AccountTest, AMismatchAsksForANewPasswordAndStoresThatOne) {
  Client& c = Connect();
  // "other-pass" fails the confirmation of "first-pass", so the first "second-pass" answers the
  // new password prompt and the next one confirms it.
  for (const char* line : {"", "salt-account", "first-pass", "other-pass",
                           "second-pass", "second-pass", "Sam", "m"}) {
    c.Say(line);
  }
  recordjar::Jar jar = readJar(PlayerFile(AccountStem("salt-account")));
  ASSERT_GE(jar.size(), 1u);
  const std::string stored = recordjar::decode::String(jar[0]["PASSWORD"]);
  EXPECT_EQ(CheckPassword(stored, "", "second-pass"), PasswordCheck::kRight);
  // Neither password from the failed round may open the account, so nothing of that round may
  // reach the stored hash.
  for (const char* earlier : {"first-pass", "other-pass"}) {
    EXPECT_EQ(CheckPassword(stored, "", earlier), PasswordCheck::kWrong);
  }
}

TEST_F(AccountTest, AnEmptyLineCancelsTheFirstFourSteps) {
  const std::vector<std::string> steps = {"account-id", "password-1",
                                          "password-1"};
  // n is the number of steps answered before the empty line: 0 cancels at the account ID, 1 at the
  // password, 2 at the confirmation and 3 at the name. The bound is therefore <= and not <.
  for (size_t n = 0; n <= steps.size(); ++n) {
    Client& c = Connect();
    c.Say("");
    for (size_t i = 0; i < n; ++i) c.Say(steps[i]);
    EXPECT_EQ(c.Say(""), Lines{kCancelled}) << "after " << n << " steps";
  }
  // At the gender question an empty line only gives the prompt again.
  Client& c = Connect();
  for (const char* line : {"", "account-id", "password-1", "password-1", "Bob"})
    c.Say(line);
  EXPECT_EQ(c.Say(""), Lines{std::string(kPrompt)});
}

TEST_F(AccountTest, EitherGenderInItsFourSpellings) {
  int n = 0;
  for (const char* gender : {"f", "F", "female", "FEMALE", "m", "Male"}) {
    // n is raised before it is used, so the first account is gender-account-1 with the character
    // Gailb and the sixth is gender-account-6 with Gailg.
    const std::string id = "gender-account-" + std::to_string(++n);
    Client& c = Connect();
    // Each account its own character: names are unique.
    CreateAccount(c, id, "gender-password", std::string("Gail") + char('a' + n),
                  gender);
    recordjar::Jar jar = readJar(PlayerFile(AccountStem(id)));
    ASSERT_GE(jar.size(), 2u) << gender;
    // The first letter is enough to work out the expected value, since every spelling in the list
    // that begins with f or F means female.
    const bool female = std::string_view(gender).starts_with("f") ||
                        std::string_view(gender).starts_with("F");
    EXPECT_EQ(recordjar::decode::Keyword(jar[1]["GENDER"]),
              female ? "FEMALE" : "MALE")
        << gender;
  }
}

// The dialogue doesn't reveal a taken ID early: the steps up to the gender answer as usual, and
// only the save refuses it. "Otto" differs from "Finn" so that the name check can't stop the
// dialogue first.
TEST_F(AccountTest, ATakenAccountIDIsRefusedAfterTheGender) {
  Client& first = Connect();
  CreateAccount(first, "taken-account", "first-password", "Finn");
  // Closing the first client ends its use of the ID, so the refusal below has to come from the
  // account that exists on disk and not from a live login.
  first.fe->Close();
  std::ifstream before_in(PlayerFile(AccountStem("taken-account")));
  std::stringstream before;
  before << before_in.rdbuf();

  Client& c = Connect();
  for (const char* line :
       {"", "taken-account", "other-password", "other-password", "Otto"}) {
    c.Say(line);
  }
  EXPECT_EQ(c.Say("m"),
            Lines{Delivery(Red("The account ID you used is not available.\n") +
                           "\n" + std::string(kAccountPrompt))});
  std::ifstream after_in(PlayerFile(AccountStem("taken-account")));
  std::stringstream after;
  after << after_in.rdbuf();
  // The refused attempt must leave the existing file byte for byte as it was, and must not leave
  // the ID marked as in use, which would lock out the owner.
  EXPECT_EQ(after.str(), before.str());
  EXPECT_FALSE(Accounts().InUse(AccountStem("taken-account")));
}

TEST_F(AccountTest, AFailedFirstSaveCreatesNothingAndFreesTheID) {
  // A directory where the temporary file goes makes the first save fail
  // the way a full disk would, after the ID was found free.
  const std::string stem = AccountStem("unsaved-account");
  // Gives the player file's path with .tmp in place of its extension, the name the save writes to
  // first.
  std::filesystem::path blocker = PlayerFile(stem);
  blocker.replace_extension(".tmp");
  std::filesystem::create_directory(blocker);

  tarnway::testing::LogCapture log;
  Client& c = Connect();
  for (const char* line :
       {"", "unsaved-account", "some-password", "some-password", "Una"}) {
    c.Say(line);
  }
  EXPECT_EQ(c.Say("f"),
            Lines{Delivery(Red("Sorry, your account could not be created, "
                               "please try again later.\n") +
                           "\n" + std::string(kAccountPrompt))});
  EXPECT_TRUE(log.Contains("Error saving player: " + blocker.string()));
  EXPECT_THAT(log.Messages(), Contains("[0] New account not created: " + stem +
                                       ".wrj could not be written"));
  EXPECT_THAT(log.Messages(), Not(Contains(HasSubstr("New account created"))));
  // The ID is claimed before the save, so a failed save has to give it up again; otherwise the
  // second attempt below would be refused.
  EXPECT_FALSE(Accounts().InUse(stem));
  EXPECT_FALSE(std::filesystem::exists(PlayerFile(stem)));

  // Back at the account prompt, where the same ID can be created once the
  // disk has room again.
  std::filesystem::remove(blocker);
  for (const char* line :
       {"", "unsaved-account", "some-password", "some-password", "Una"}) {
    c.Say(line);
  }
  EXPECT_THAT(c.Text("f"), HasSubstr("Welcome Una!"));
  EXPECT_TRUE(std::filesystem::exists(PlayerFile(stem)));
  EXPECT_TRUE(Accounts().InUse(stem));
}

// Both clients are brought to the gender question one after the other, with the same ID and name.
// Only the last answer, which creates the account, is raced.
TEST_F(AccountTest, TwoConnectionsCreatingOneAccountAtOnceOneWins) {
  Client& a = Connect();
  Client& b = Connect();
  for (Client* c : {&a, &b}) {
    for (const char* line :
         {"", "race-account", "race-password", "race-password", "Rex"}) {
      c->Say(line);
    }
  }
  std::string a_text, b_text;
  // Each thread writes only its own string, and both are joined before the strings are read, so no
  // lock is needed.
  std::thread ta([&] { a_text = a.Text("m"); });
  std::thread tb([&] { b_text = b.Text("f"); });
  ta.join();
  tb.join();
  const bool a_won = a_text.find("Welcome Rex!") != std::string::npos;
  const bool b_won = b_text.find("Welcome Rex!") != std::string::npos;
  // On two bools this is an exclusive or: it fails if both clients win and also if neither does.
  EXPECT_NE(a_won, b_won);
  EXPECT_THAT(a_won ? b_text : a_text,
              HasSubstr("The account ID you used is not available."));
}

TEST(VerifyNameTest, OnlyAsciiLetters) {
  EXPECT_TRUE(VerifyName("Bob"));
  EXPECT_TRUE(VerifyName("zZaA"));
  // The accented letter is two bytes outside ASCII. "Bob\n" guards against a check that overlooks
  // a newline at the end, and the empty string must fail although it contains no bad letter.
  for (const char* bad : {"", "Bo b", "Bob1", "Bo-b", "Zo\xc3\xab", "Bob\n"}) {
    EXPECT_FALSE(VerifyName(bad)) << bad;
  }
}

}  // namespace
}  // namespace tarnway::frontend::testing

namespace tarnway::frontend::testing {
namespace {

// Character names across accounts.

TEST_F(AccountTest, ANameInUseByAnotherAccountIsRefusedInAnyCase) {
  Client& first = Connect();
  CreateAccount(first, "name-account-1", "name-password", "Nora");
  // With the first client gone, the name must be held by the record of existing characters, not by
  // a player who is logged in.
  first.fe->Close();
  Client& c = Connect();
  for (const char* line :
       {"", "name-account-2", "name-password", "name-password"})
    c.Say(line);
  EXPECT_EQ(c.Say("nORA"),
            Lines{Delivery(Red("The name 'nORA' is already taken, please "
                               "choose another.\n") +
                           "\n" + std::string(kNamePrompt))});
  // Only the name is asked again; the ID and password given before the refusal are kept, and the
  // account is created with them.
  c.Say("Nina");
  c.Say("f");
  EXPECT_TRUE(
      std::filesystem::exists(PlayerFile(AccountStem("name-account-2"))));
}

TEST_F(AccountTest, TheNameIndexIsReadBackAndRebuiltFromThePlayerFiles) {
  Client& c = Connect();
  CreateAccount(c, "index-account", "index-password", "Ivy");
  c.fe->Close();
  const std::string stem = AccountStem("index-account");
  // A fresh index, as after a restart, reads the file.
  {
    NameIndex restarted;
    // The second argument is the stem of the account that asks. A name is taken only for other
    // accounts, so the same lookup gives false for its owner.
    EXPECT_TRUE(restarted.Taken("IVY", "another"));
    EXPECT_FALSE(restarted.Taken("ivy", stem));  // its own name
  }
  // Without the file it is rebuilt from the player files and written.
  std::filesystem::remove(NameIndexPath());
  {
    // With the index file gone, "Ivy" can only come from the player file. Reserving "Ula" for
    // "another" then adds a name that has no player file.
    NameIndex rebuilt;
    EXPECT_TRUE(rebuilt.Taken("Ivy", "another"));
    EXPECT_FALSE(rebuilt.Reserve("ivY", "another"));
    EXPECT_TRUE(rebuilt.Reserve("Ula", "another"));
  }
  EXPECT_TRUE(std::filesystem::exists(NameIndexPath()));
  NameIndex again;
  // "ula" can be known here only through the written index, and it belongs to "another", so it is
  // taken for this stem.
  EXPECT_TRUE(again.Taken("ula", stem));
}

// Names are appended one record each; a record cut short by a crash does
// not swallow the next name.
TEST_F(AccountTest, NewNamesAreAppendedAndATornRecordIsClosedOff) {
  {
    NameIndex index;
    EXPECT_TRUE(index.Reserve("Olga", "stem-one"));
    EXPECT_TRUE(index.Reserve("Pia", "stem-two"));
  }
  {
    std::ofstream torn(NameIndexPath(), std::ios::binary | std::ios::app);
    // The record stops inside its second field name, with no newline or separator after it. Text
    // appended directly would run on from "Acc", so the next Reserve has to close the record off
    // first.
    torn << "   Name: quen\nAcc";
  }
  {
    NameIndex index;
    EXPECT_TRUE(index.Reserve("Rhea", "stem-three"));
  }
  NameIndex reread;
  // Checking each name against a stranger and against its owner proves that the name and its stem
  // were both read back, for the records before the torn one and the one after it.
  for (auto [name, stem] : std::vector<std::pair<const char*, const char*>>{
           {"olga", "stem-one"}, {"pia", "stem-two"}, {"rhea", "stem-three"}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(reread.Taken(name, "someone-else"));
    EXPECT_FALSE(reread.Taken(name, stem));
  }
}

}  // namespace
}  // namespace tarnway::frontend::testing

// Hashes of the older form, or of another cost, are replaced at a
// successful login, and only the hash changes in the file; the operators'
// SetAccountPassword writes the new form the same way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "config/config.h"
#include "fixture.h"
#include "frontend/password_hash.h"
#include "frontend/secret.h"
#include "frontend/set_password.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "testing/log_capture.h"

namespace tarnway::frontend::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Writes player files by hand, runs a login or SetAccountPassword against them, and reads the
// files back to see what changed. Each file is an account record followed by the character's
// records. storedHash gives the hash on disk and withoutHash all the rest, so comparing
// withoutHash before and after shows whether anything else moved. The log and the client's output
// tell which way the login went.
constexpr std::string_view kId = "upgrade-account";
constexpr std::string_view kPassword = "upgrade-password";
constexpr std::string_view kCreated = "Sun, 20 Dec 2026 11:26:55 +0000";

// A character carrying a pouch with a coin in it.
constexpr std::string_view kCharacter =
    "Ref: #UID-1\nName: Olga\nAliases: OLGA PLAYER\nGender: female\n"
    "Inventory: #UID-2\n\nAn old hand.\n%%\n"
    "Ref: #UID-2\nName: a pouch\nAliases: POUCH\nInventory: #UID-3\n\n"
    "A leather pouch.\n%%\n"
    "Ref: #UID-3\nName: a coin\nAliases: COIN\n\nA copper coin.\n%%\n";

// Parses the file anew on each call, so the tests compare what is on disk and not what the server
// holds in memory.
recordjar::Jar readJar(const std::filesystem::path& path) {
  std::ifstream in(path);
  return recordjar::Read(in, "description");
}

class PasswordUpgradeTest : public FrontendTest {
 protected:
  // Writes the account's file with the given password and salt fields.
  void writeFile(std::string_view password_field, std::string_view salt) {
    // Truncating matters where a test writes the same account again: the second case of the stale
    // hash test starts from its own hash, not from the one the first case left behind.
    std::ofstream f(PlayerFile(stem_), std::ios::trunc);
    f << "Account: " << stem_ << "\nPassword: " << password_field;
    // With an empty salt the field is left out altogether, as an Argon2id hash carries its salt
    // within its own text.
    if (!salt.empty()) f << "\nSalt: " << salt;
    f << "\nCreated: " << kCreated << "\n%%\n" << kCharacter;
  }
  std::string storedHash() {
    recordjar::Jar jar = readJar(PlayerFile(stem_));
    // The account is the first record. A file with no records gives an empty string instead of an
    // index past the end.
    return jar.empty() ? "" : recordjar::decode::String(jar[0]["PASSWORD"]);
  }
  // Everything in the file but the hash and the salt.
  recordjar::Jar withoutHash() {
    recordjar::Jar jar = readJar(PlayerFile(stem_));
    if (!jar.empty()) {
      // Both fields go because an upgrade replaces the one and drops the other; keeping SALT would
      // make the older form differ before and after. Only the account record is touched, so the
      // character's records are compared whole.
      jar[0].erase("PASSWORD");
      jar[0].erase("SALT");
    }
    return jar;
  }
  const std::string stem_ = AccountStem(kId);
};

TEST_F(PasswordUpgradeTest, AStaleHashIsReplacedAtLoginAndNothingElse) {
  struct Case {
    const char* name;
    std::string stored;
    std::string salt;
  } cases[] = {
      {"older form", EncodeHash(SaltedHash("saltsaltsalt", kPassword)),
       "saltsaltsalt"},
      {"argon2id of more passes",
       [] {
         // This runs while the table is being built, and the setting is back at the minimum before
         // the first login. The stored hash then has 3 passes against a setting of 2, which makes
         // it stale.
         config::Login.HashPasses = 3;
         std::string h = HashPassword(kPassword).value_or("");
         config::Login.HashPasses = config::kMinHashPasses;
         return h;
       }(),
       ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    writeFile(k.stored, k.salt);
    // Must be read before the login, which rewrites the file.
    const recordjar::Jar before = withoutHash();
    tarnway::testing::LogCapture log;
    {
      Client& c = LogIn(kId, kPassword);
      EXPECT_THAT(c.out->Writes(), Contains(HasSubstr("Welcome back Olga!")));
      EXPECT_TRUE(log.Contains("Password hash upgraded: " + stem_ + ".wrj"));
      // Closing frees the account for the second login below.
      c.fe->Close();
    }
    const std::string stored = storedHash();
    // The second case goes from 3 passes down to 2: an upgrade moves to the current cost, even
    // when the stored one is higher.
    EXPECT_THAT(stored, StartsWith("$argon2id$v=19$m=19456,t=2,p=1$"));
    EXPECT_EQ(CheckPassword(stored, "", kPassword), PasswordCheck::kRight);
    // The account, the character and what it carries read as before.
    EXPECT_EQ(withoutHash(), before);
    // withoutHash removes SALT from both sides, so the comparison above can't show a leftover
    // salt.
    EXPECT_EQ(readJar(PlayerFile(stem_))[0].count("SALT"), 0u);

    // Once upgraded: the same password logs in, with nothing more to do,
    // and a wrong one still fails.
    log.Clear();
    // The log was cleared just before, so an upgrade line found after this login could only come
    // from a second upgrade.
    Client& again = LogIn(kId, kPassword);
    EXPECT_THAT(again.out->Writes(), Contains(HasSubstr("Welcome back Olga!")));
    EXPECT_FALSE(log.Contains("Password hash upgraded"));
    AddStart("The Hall");
    again.Say("1");
    EXPECT_THAT(again.Text("inventory"), HasSubstr("a pouch"));
    EXPECT_THAT(again.Text("save"), HasSubstr("You have been saved."));
    again.fe->Close();
    EXPECT_EQ(storedHash(), stored);  // SAVE keeps the new hash

    // Differs from the right password only in the case of its last letter.
    Client& wrong = LogIn(kId, "upgrade-passworD");
    EXPECT_THAT(wrong.out->Writes(),
                Contains(HasSubstr("Account ID or password is incorrect.")));
    EXPECT_TRUE(log.Contains("Password invalid for: " + stem_ + ".wrj"));
    EXPECT_EQ(storedHash(), stored);
  }
}

TEST_F(PasswordUpgradeTest, AWrongPasswordLeavesAStaleHashAsItIs) {
  const std::string old_hash =
      EncodeHash(SaltedHash("saltsaltsalt", kPassword));
  writeFile(old_hash, "saltsaltsalt");
  Client& c = LogIn(kId, "not-the-password");
  EXPECT_THAT(c.out->Writes(),
              Contains(HasSubstr("Account ID or password is incorrect.")));
  // Rehashing before the password is known to match would store the wrong password and lock the
  // owner out.
  EXPECT_EQ(storedHash(), old_hash);
}

TEST_F(PasswordUpgradeTest, AHashAskingForTooMuchMemoryIsNeverTried) {
  std::string stored = HashPassword(kPassword).value_or("");
  stored.replace(stored.find("m=19456"), 7, "m=4194304");  // 4 GiB
  writeFile(stored, "");
  tarnway::testing::LogCapture log;
  // The password is the right one, so the refusal comes from the memory figure alone. The user is
  // told of a problem with the account, not of a wrong password.
  Client& c = LogIn(kId, kPassword);
  EXPECT_THAT(c.out->Writes(),
              Contains(HasSubstr("Sorry, there is a problem with your "
                                 "account, please contact the admins.")));
  EXPECT_TRUE(log.Contains("Account file corrupted: " + stem_ + ".wrj"));
  EXPECT_EQ(storedHash(), stored);
}

TEST_F(PasswordUpgradeTest, SetAccountPasswordWritesTheNewFormOnly) {
  writeFile(EncodeHash(SaltedHash("saltsaltsalt", kPassword)), "saltsaltsalt");
  const recordjar::Jar before = withoutHash();
  EXPECT_EQ(SetAccountPassword(stem_, "changed-password"),
            SetPasswordResult::kSet);
  // The empty salt and kRight together show the new form at the current cost; an older hash that
  // matched would give kStale.
  EXPECT_EQ(CheckPassword(storedHash(), "", "changed-password"),
            PasswordCheck::kRight);
  EXPECT_EQ(withoutHash(), before);
  // The old password has to stop working as soon as the new one is set.
  Client& old = LogIn(kId, kPassword);
  EXPECT_THAT(old.out->Writes(),
              Contains(HasSubstr("Account ID or password is incorrect.")));
  Client& c = LogIn(kId, "changed-password");
  EXPECT_THAT(c.out->Writes(), Contains(HasSubstr("Welcome back Olga!")));
}

TEST_F(PasswordUpgradeTest, SetAccountPasswordRefusesWhatIsNoAccount) {
  EXPECT_EQ(SetAccountPassword(AccountStem("nobody-account"), "a-password"),
            SetPasswordResult::kNoAccount);
  {
    // An account record without a Password field: the file exists, so the answer is kDamaged and
    // not kNoAccount, and no password is added to it.
    std::ofstream f(PlayerFile(stem_), std::ios::trunc);
    f << "Account: " << stem_ << "\n%%\n";
  }
  EXPECT_EQ(SetAccountPassword(stem_, "a-password"),
            SetPasswordResult::kDamaged);
  EXPECT_THAT(readJar(PlayerFile(stem_))[0].count("PASSWORD"), 0u);
}

}  // namespace
}  // namespace tarnway::frontend::testing

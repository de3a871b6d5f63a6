// Stored password hashes: Argon2id made at the settings' cost, the older
// SHA-512 form still checked, stale and damaged hashes told apart.
#include "frontend/password_hash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "frontend/secret.h"

namespace tarnway::frontend {
namespace {

using ::testing::StartsWith;

// Makes hashes with HashPassword and checks which PasswordCheck value CheckPassword gives for each
// stored form. SetUp puts the memory and pass settings at their minimum, so the hash text is
// predictable and a test can edit it. A hash counts as current or stale against those settings at
// the moment of the check. They are global, so TearDown resets them for whatever runs next.
class PasswordHashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ResetForTest();
    config::Login.HashMemory = config::kMinHashMemory;
    config::Login.HashPasses = config::kMinHashPasses;
  }
  void TearDown() override { config::ResetForTest(); }

  // The stored hash of the password at the given passes (the least memory).
  static std::string hashAt(int64_t passes, std::string_view password) {
    // HashPassword takes its cost from the global setting, so the old value goes back before
    // returning. Left at 3, it would make the hash of 3 passes read as kRight instead of kStale.
    const int64_t before = config::Login.HashPasses;
    config::Login.HashPasses = passes;
    std::optional<std::string> stored = HashPassword(password);
    config::Login.HashPasses = before;
    // A failed hash becomes an empty string. For the current hash, the find of "m=19456" then
    // gives npos and replace throws, so the failure can't go unnoticed.
    return stored.value_or("");
  }
};

TEST_F(PasswordHashTest, DefaultsGiveTheDocumentedCost) {
  // Undoes the minimums from SetUp, so the hash is made at the default settings.
  config::ResetForTest();
  std::optional<std::string> stored = HashPassword("default-password");
  ASSERT_TRUE(stored);
  EXPECT_THAT(*stored, StartsWith("$argon2id$v=19$m=32768,t=2,p=1$"));
  EXPECT_EQ(CheckPassword(*stored, "", "default-password"),
            PasswordCheck::kRight);
}

TEST_F(PasswordHashTest, EachHashHasItsOwnSalt) {
  // Two failures would be two empty optionals, which compare equal, so they fail the test as well.
  EXPECT_NE(HashPassword("same-password"), HashPassword("same-password"));
}

TEST_F(PasswordHashTest, WhatAPasswordMakesOfAStoredHash) {
  const std::string current = hashAt(config::kMinHashPasses, "right-password");
  const std::string other_cost = hashAt(3, "right-password");
  const std::string salt = "saltsaltsalt";
  const std::string old_form = EncodeHash(SaltedHash(salt, "right-password"));
  std::string too_costly = current;
  // The 7 is the length of "m=19456", and 2097152 KiB is 2 GiB. Salt and digest stay as made, so
  // kDamaged can only come from the memory figure.
  too_costly.replace(too_costly.find("m=19456"), 7, "m=2097152");

  // A stale hash with a wrong password must give kWrong, since kStale also says that the password
  // matched. In the last case substr(9) cuts off "$argon2id", so only the variant's name differs
  // from the current hash.
  struct Case {
    const char* name;
    std::string stored;
    std::string salt;
    std::string password;
    PasswordCheck want;
  } cases[] = {
      {"argon2id, right", current, "", "right-password", PasswordCheck::kRight},
      {"argon2id, other case", current, "", "Right-password",
       PasswordCheck::kWrong},
      {"argon2id, one byte more", current, "", "right-password ",
       PasswordCheck::kWrong},
      {"argon2id, empty", current, "", "", PasswordCheck::kWrong},
      // A salt field beside an Argon2id hash is ignored.
      {"argon2id with a salt field", current, salt, "right-password",
       PasswordCheck::kRight},
      {"argon2id of other passes, right", other_cost, "", "right-password",
       PasswordCheck::kStale},
      {"argon2id of other passes, wrong", other_cost, "", "wrong-password",
       PasswordCheck::kWrong},
      {"older form, right", old_form, salt, "right-password",
       PasswordCheck::kStale},
      {"older form, wrong", old_form, salt, "wrong-password",
       PasswordCheck::kWrong},
      {"older form, other salt", old_form, "pepperpepper", "right-password",
       PasswordCheck::kWrong},
      {"older form, empty hash", "", "", "", PasswordCheck::kWrong},
      {"memory above the top", too_costly, "", "right-password",
       PasswordCheck::kDamaged},
      {"unreadable parameters", "$argon2id$v=19$m=,t=2,p=1$c2FsdA$aGFzaA", "",
       "right-password", PasswordCheck::kDamaged},
      {"no parameters", "$argon2id$", "", "right-password",
       PasswordCheck::kDamaged},
      {"too long", current + std::string(200, 'A'), "", "right-password",
       PasswordCheck::kDamaged},
      // Only Argon2id is made here; another variant reads as the older form.
      {"argon2i", "$argon2i" + current.substr(9), "", "right-password",
       PasswordCheck::kWrong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckPassword(c.stored, c.salt, c.password), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tarnway::frontend

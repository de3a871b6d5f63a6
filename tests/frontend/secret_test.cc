// Account stems, salted hashes and their text form, salts and comparisons.
#include "frontend/secret.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tarnway::frontend {
namespace {

TEST(AccountStemTest, IsLowerCaseHexMD5OfTheBytesAsTyped) {
  EXPECT_EQ(AccountStem(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(AccountStem("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Account IDs are case-sensitive.
  EXPECT_NE(AccountStem("Abc"), AccountStem("abc"));
}

TEST(SaltedHashTest, HashesSaltThenPassword) {
  // SHA-512 of "abc", split between salt and password in two ways.
  const std::string abc =
      "3a81oZNherrMQXNJriBBMRLm-k6JqX6iCp7u5ktV05ohkpkqJ0_BqDa6PCOj_uu9RU1EI2Q"
      "86A4qmslPpUyknw==";
  EXPECT_EQ(EncodeHash(SaltedHash("a", "bc")), abc);
  EXPECT_EQ(EncodeHash(SaltedHash("ab", "c")), abc);
  EXPECT_NE(EncodeHash(SaltedHash("b", "ac")), abc);
}

TEST(EncodeHashTest, UsesTheUrlSafeAlphabetWithPadding) {
  Digest digest;
  digest.fill(0xfb);  // bits that give the last two digits of the alphabet
  std::string text = EncodeHash(digest);
  ASSERT_EQ(text.size(), 88u);
  EXPECT_EQ(text.substr(0, 8), "-_v7-_v7");
  EXPECT_EQ(text.substr(84), "-w==");
  EXPECT_EQ(text.find_first_of("+/"), std::string::npos);
}

TEST(NewSaltTest, HasTheLengthAndOnlyPrintableCharactersWithoutSpace) {
  // Low 7 bits with bit 5 set: 64 codes, less space and delete.
  std::set<char> seen;
  for (int i = 0; i < 200; ++i) {
    std::optional<std::string> salt = NewSalt(32);
    ASSERT_TRUE(salt.has_value());
    ASSERT_EQ(salt->size(), 32u);
    for (char c : *salt) {
      ASSERT_GE(c, '!');
      ASSERT_LE(c, '~');
      ASSERT_TRUE(c & 0x20) << c;
      seen.insert(c);
    }
  }
  // 6400 draws over 62 characters reach every one of them.
  EXPECT_EQ(seen.size(), 62u);
  EXPECT_NE(NewSalt(32), NewSalt(32));
}

TEST(NewSaltTest, LengthIsHeldToItsBounds) {
  EXPECT_EQ(NewSalt(0), std::string());
  EXPECT_EQ(NewSalt(-5), std::string());
  EXPECT_EQ(NewSalt(int64_t{1} << 40)->size(),
            static_cast<size_t>(kMaxSaltLength));
}

TEST(SameBytesTest, ComparesWholeTexts) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"", "", true},         {"abc", "abc", true}, {"abc", "abd", false},
      {"abc", "abcd", false}, {"", "a", false},     {"Abc", "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameBytes(c.a, c.b), c.same) << c.a << " vs " << c.b;
  }
  Digest a{}, b{};
  EXPECT_TRUE(SameDigest(a, b));
  b[63] = 1;
  EXPECT_FALSE(SameDigest(a, b));
}

}  // namespace
}  // namespace tarnway::frontend

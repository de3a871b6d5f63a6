/*
 * Checks that a Dictionary finds words whatever their letter case, counts a word once however it
 * is spelt, and can be filled while other threads search it. The first tests use one thread and
 * small sets; the last shares one object between a writer and three readers.
 */
#include "text/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tarnway::text {
namespace {

TEST(DictionaryTest, MatchesWithoutCase) {
  Dictionary d{"THE"};
  EXPECT_TRUE(d.Contains("the"));
  EXPECT_TRUE(d.Contains("The"));
  EXPECT_TRUE(d.Contains("THE"));
  EXPECT_FALSE(d.Contains("then"));
  EXPECT_FALSE(d.Contains(""));
}

TEST(DictionaryTest, AddingSameWordInOtherCaseChangesNothing) {
  Dictionary d{"THE"};
  d.Add("The");
  EXPECT_EQ(d.Size(), 1u);
  EXPECT_TRUE(d.Contains("the"));
}

TEST(DictionaryTest, AddsFromEveryForm) {
  Dictionary d(std::vector<std::string>{"a", "an"});
  d.Add({"at", "\u00e9t\u00e9"});
  d.Add(std::vector<std::string>{"to"});
  d.Add("in");
  // Upper case forms of words added in lower case; the accented one shows that matching goes
  // beyond ASCII.
  for (const char* w : {"A", "AN", "AT", "\u00c9T\u00c9", "TO", "IN"}) {
    EXPECT_TRUE(d.Contains(w)) << w;
  }
  EXPECT_EQ(d.Size(), 6u);
}

TEST(DictionaryTest, EmptySetHoldsNothing) {
  Dictionary d;
  EXPECT_FALSE(d.Contains("a"));
  EXPECT_EQ(d.Size(), 0u);
}

// Readers and a writer at once; meaningful under ThreadSanitizer.
TEST(DictionaryTest, ConcurrentAddAndContains) {
  Dictionary d{"seed"};
  std::vector<std::thread> threads;
  threads.emplace_back([&d] {
    for (int i = 0; i < 500; ++i) d.Add("w" + std::to_string(i));
  });
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&d] {
      for (int i = 0; i < 500; ++i) EXPECT_TRUE(d.Contains("SEED"));
    });
  }
  // Join before counting: the seed and 500 new words make 501 only when the writer has finished.
  for (auto& th : threads) th.join();
  EXPECT_EQ(d.Size(), 501u);
  EXPECT_TRUE(d.Contains("W499"));
}

}  // namespace
}  // namespace tarnway::text

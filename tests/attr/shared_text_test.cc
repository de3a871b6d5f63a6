// The texts and words copies of one template share: a copy reads, marshals
// and dumps as its original, holds the same bytes rather than its own, and
// copies made and dropped on many threads at once leave the text whole.
#include "attr/internal/shared_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;

TEST(SharedTextTest, HoldsItsTextAndCopiesShareIt) {
  const std::string cases[] = {"", "a", std::string("nul\0inside", 10),
                               std::string(100000, 'x')};
  for (const std::string& text : cases) {
    internal::SharedText a(text);
    internal::SharedText b = a;
    internal::SharedText c;
    c = b;
    EXPECT_EQ(a.View(), text);
    EXPECT_EQ(c.String(), text);
    EXPECT_EQ(a.Empty(), text.empty());
    EXPECT_EQ(a.View().data(), c.View().data());
    internal::SharedText moved = std::move(b);
    EXPECT_EQ(moved.View(), text);
  }
}

TEST(SharedTextTest, CopiesDroppedOnManyThreadsLeaveTheTextWhole) {
  const std::string text = "A thing made up for measuring how fast zones load.";
  internal::SharedText original(text);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&original, &text] {
      for (int i = 0; i < 10000; ++i) {
        internal::SharedText copy = original;
        ASSERT_EQ(copy.View(), text);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(original.View(), text);
}

// The attribute's dump line after its address.
std::string dumpOf(const has::Attribute& a) {
  text::tree::Tree tree(110, 20, 13);
  a.Dump(tree.Branch());
  std::string out = tree.Render();
  const size_t address = out.find("0x");
  return out.substr(out.find(' ', address) + 1);
}

// A template's copy, on another Thing, answers, marshals and dumps as the
// template does, and shares the template's bytes.
TEST(SharedTextTest, CopiesOfATemplateShareTheirTexts) {
  has::ThingPtr tmpl = NewThingWith(
      NewName("a small red ball"), NewAlias({"ball", "+red", "+small:ball"}),
      NewDescription("A small red ball, slightly worn."));
  tmpl->SetRef("BALL");
  has::ThingPtr copy = tmpl->DeepCopy();

  EXPECT_EQ(copy->Ref(), "BALL");
  EXPECT_EQ(copy->Ref().data(), tmpl->Ref().data());
  for (has::Thing* t : {tmpl.get(), copy.get()}) {
    EXPECT_EQ(FindName(*t).Text("?"), "a small red ball");
    EXPECT_EQ(FindName(*t).TheName("?"), "the small red ball");
    EXPECT_EQ(FindDescription(*t).Text(), "A small red ball, slightly worn.");
  }
  struct Case {
    const has::Attribute& original;
    const has::Attribute& copied;
    has::Field field;
    std::string dump;
  };
  const Case cases[] = {
      {FindName(*tmpl),
       FindName(*copy),
       {"name", "a small red ball"},
       "attr::Name - \"a small red ball\"\n"},
      {FindAlias(*tmpl),
       FindAlias(*copy),
       {"aliases", "+RED +SMALL:BALL BALL"},
       "attr::Alias - aliases: 2 [\"" + copy->UID() +
           "\", \"BALL\"], qualifiers: 2 [\"RED\", \"SMALL:BALL\"]\n"},
      {FindDescription(*tmpl),
       FindDescription(*copy),
       {"description", "A small red ball, slightly worn."},
       "attr::Description - \"A small red ball, slightly worn.\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.original.Marshal(), c.field);
    EXPECT_EQ(c.copied.Marshal(), c.field);
    EXPECT_EQ(dumpOf(c.copied), c.dump);
  }
}

// The UID an Alias answers to is its own Thing's, in sorted place among the
// words, and never written out.
TEST(SharedTextTest, ACopysAliasAnswersToItsOwnUIDOnly) {
  has::ThingPtr tmpl =
      NewThingWith(NewAlias({"ball", "!bang", "zebra", "+red"}));
  has::ThingPtr copy = tmpl->DeepCopy();
  const has::Alias& mine = FindAlias(*copy);
  EXPECT_TRUE(mine.HasAlias(copy->UID()));
  EXPECT_FALSE(mine.HasAlias(tmpl->UID()));
  EXPECT_TRUE(mine.HasAlias("ZEBRA"));
  EXPECT_THAT(mine.Aliases(),
              ElementsAre("!BANG", copy->UID(), "BALL", "ZEBRA"));
  EXPECT_EQ(mine.Marshal(), has::Field("aliases", "!BANG +RED BALL ZEBRA"));
  // Words that look like UIDs never stand for another Thing.
  has::ThingPtr odd = NewThingWith(NewAlias({"ball", "#UID-ZZZZZZ"}));
  EXPECT_FALSE(FindAlias(*odd).HasAlias("#UID-ZZZZZZ"));
  EXPECT_THAT(FindAlias(*odd).Aliases(), ElementsAre(odd->UID(), "BALL"));
}

}  // namespace
}  // namespace tarnway::attr

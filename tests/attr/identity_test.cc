// Name, Alias, Description, Writing, Narrative, Gender, Start and Locate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/gender.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "attr/writing.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Renders the attribute under a branch of a fresh tree, so that tests can search the text for the
// part they care about.
std::string dumpOf(const has::Attribute& a) {
  text::tree::Tree tree;
  a.Dump(tree.Branch());
  return tree.Render();
}

TEST(NameTest, TheNameMakesOnlyWholeArticlesDefinite) {
  // An article counts only in lower case, with a leading capital or all in capitals, so "aN egg"
  // and "SoMe eggs" stay as they are. It must be followed by a space: "a" alone, "a\tcat" and
  // "apple pie" are unchanged. The replacement takes the article's case, a lone "A" giving "The"
  // and not "THE", and further spaces are kept, as in "the  ox".
  const std::pair<const char*, const char*> cases[] = {
      {"a cat", "the cat"},
      {"A cat", "The cat"},
      {"An apple", "The apple"},
      {"an  ox", "the  ox"},
      {"Some gold coins", "The gold coins"},
      {"SOME COINS", "THE COINS"},
      {"AN OX", "THE OX"},
      {"a", "a"},
      {"Some", "Some"},
      {"Sam", "Sam"},
      {"aN egg", "aN egg"},
      {"SoMe eggs", "SoMe eggs"},
      {"the cat", "the cat"},
      {"apple pie", "apple pie"},
      {"a\tcat", "a\tcat"},
  };
  for (const auto& [name, want] : cases) {
    EXPECT_EQ(NewName(name)->TheName("x"), want) << name;
  }
}

TEST(NameTest, PresetStandsInForNullAndEmpty) {
  EXPECT_EQ(NewName("")->Text("someone"), "someone");
  EXPECT_EQ(Name::Null().Text("someone"), "someone");
  // The preset goes through the same article rule as a real name, so "a thing" comes back as "the
  // thing".
  EXPECT_EQ(Name::Null().TheName("a thing"), "the thing");
  EXPECT_EQ(NewName("a ball")->Marshal(), has::Field("name", "a ball"));
  auto read = Name::Null().Unmarshal("  a ball \n");
  EXPECT_EQ(static_cast<has::Name&>(*read).Text(""), "a ball");
  EXPECT_THAT(dumpOf(*NewName("a \"ball\"")),
              HasSubstr("attr::Name - \"a \\\"ball\\\"\""));
}

TEST(AliasTest, WordsMakeAliasesAndQualifiers) {
  // A leading + makes a qualifier. The empty word and the bare + are dropped, and the rest is
  // stored in upper case. Lookups do not change case, so callers must pass upper case: "CAT" is
  // found and "cat" is not.
  auto alias = NewAlias({"cat", "+black", "Felix", "", "+"});
  EXPECT_THAT(alias->Aliases(), UnorderedElementsAre("CAT", "FELIX"));
  EXPECT_THAT(alias->Qualifiers(), ElementsAre("BLACK"));
  EXPECT_TRUE(alias->HasAlias("CAT"));
  EXPECT_FALSE(alias->HasAlias("cat"));
  EXPECT_TRUE(alias->HasQualifier("BLACK"));
  EXPECT_EQ(alias->Marshal(), has::Field("aliases", "+BLACK CAT FELIX"));
}

TEST(AliasTest, BoundQualifiers) {
  // One word gives two entries: the alias BALL and the qualifier RED bound to it. RED then counts
  // only together with BALL, not as a qualifier by itself. The lookups of BAL and RE make sure
  // that a mere prefix does not match.
  auto alias = NewAlias({"+red:ball"});
  EXPECT_THAT(alias->Aliases(), ElementsAre("BALL"));
  EXPECT_THAT(alias->Qualifiers(), ElementsAre("RED:BALL"));
  EXPECT_TRUE(alias->HasQualifierForAlias("BALL", "RED"));
  EXPECT_FALSE(alias->HasQualifier("RED"));
  EXPECT_FALSE(alias->HasQualifierForAlias("BAL", "RED"));
  EXPECT_FALSE(alias->HasQualifierForAlias("BALL", "RE"));

  // With a second colon the word is not split: it stays whole as a qualifier and makes no alias.
  auto two_colons = NewAlias({"+a:b:c"});
  EXPECT_THAT(two_colons->Aliases(), IsEmpty());
  EXPECT_THAT(two_colons->Qualifiers(), ElementsAre("A:B:C"));
}

TEST(AliasTest, UnmarshalAndSingleEntryKeyword) {
  // The repeated "cat" counts once.
  auto read = Alias::Null().Unmarshal("cat +black Felix cat");
  auto& alias = static_cast<has::Alias&>(*read);
  EXPECT_THAT(alias.Aliases(), UnorderedElementsAre("CAT", "FELIX"));
  // The keyword is "alias" for a single entry and "aliases" for several.
  EXPECT_EQ(NewAlias({"ball"})->Marshal(), has::Field("alias", "BALL"));
  EXPECT_FALSE(Alias::Null().HasAlias("BALL"));
  EXPECT_THAT(Alias::Null().Aliases(), IsEmpty());
}

TEST(AliasTest, AnswersToItsThingsUIDAndFollowsAMove) {
  has::ThingPtr first = NewThingWith(NewAlias({"ball"}));
  has::Alias& alias = FindAlias(*first);
  EXPECT_TRUE(alias.HasAlias(first->UID()));
  // The UID is not written back.
  EXPECT_EQ(alias.Marshal(), has::Field("alias", "BALL"));

  has::ThingPtr second = NewThing();
  // Remove hands the attribute over to Add, so it stays alive and the reference taken above
  // remains valid. The UID it answers to comes from the Thing that holds it, so the first Thing's
  // UID stops matching after the move.
  second->Add(first->Remove(&alias));
  EXPECT_TRUE(alias.HasAlias(second->UID()));
  EXPECT_FALSE(alias.HasAlias(first->UID()));

  // A copy must answer to its own Thing's UID and not the source's, or two Things would answer to
  // one UID. The ordinary words are carried over.
  has::ThingPtr copy = second->Copy();
  EXPECT_TRUE(FindAlias(*copy).HasAlias(copy->UID()));
  EXPECT_FALSE(FindAlias(*copy).HasAlias(second->UID()));
  EXPECT_TRUE(FindAlias(*copy).HasAlias("BALL"));
}

TEST(AliasTest, DumpListsBothSets) {
  EXPECT_THAT(dumpOf(*NewAlias({"+red", "ball"})),
              HasSubstr("attr::Alias - aliases: 1 [\"BALL\"], qualifiers: 1 "
                        "[\"RED\"]"));
}

TEST(DescriptionTest, ReadTrimmedWrittenKeepingLineFeeds) {
  auto read = Description::Null().Unmarshal("  It is red.\n ");
  EXPECT_EQ(static_cast<has::Description&>(*read).Text(), "It is red.");
  EXPECT_EQ(NewDescription("One.\nTwo.")->Marshal(),
            has::Field("description", "One.\nTwo."));
  EXPECT_EQ(Description::Null().Text(), "");
}

// Added as First, Hello, Second, the plain descriptions come out in reverse, and the writing
// follows although it was added between them. Writing describes itself with a fixed remark instead
// of its own text, and the name is not listed at all.
TEST(DescriptionTest, FindAllDescriptionPutsPlainOnesFirstLastFirst) {
  has::ThingPtr t = NewThingWith(NewDescription("First."), NewWriting("Hello"),
                                 NewName("a sign"), NewDescription("Second."));
  std::vector<std::string> got;
  for (const has::Describer* d : FindAllDescription(*t)) {
    got.push_back(d->Describe());
  }
  EXPECT_THAT(
      got, ElementsAre("Second.", "First.", "It has something written on it."));
  EXPECT_THAT(FindAllDescription(*NewThing()), IsEmpty());
}

TEST(WritingTest, TextAndField) {
  auto read = Writing::Null().Unmarshal(" Keep out! ");
  EXPECT_EQ(static_cast<has::Writing&>(*read).Text(), "Keep out!");
  EXPECT_EQ(read->Marshal(), has::Field("writing", "Keep out!"));
  EXPECT_EQ(Writing::Null().Text(), "");
}

// Only the presence of the attribute matters: the text given to Unmarshal is dropped, yet the
// result is Found while the Null object is not.
TEST(NarrativeTest, MarkerWithEmptyField) {
  EXPECT_EQ(NewNarrative()->Marshal(), has::Field("narrative", ""));
  EXPECT_TRUE(Narrative::Null().Unmarshal("ignored")->Found());
  EXPECT_FALSE(Narrative::Null().Found());
}

TEST(GenderTest, ExactTableLookup) {
  // Blanks around the word are ignored, but spellings in odd mixed case such as "FeMale" or "mALE"
  // match nothing and fall back to It, as empty text does.
  const std::pair<const char*, const char*> cases[] = {
      {"female", "Female"}, {"F", "Female"}, {" f ", "Female"},
      {"MALE", "Male"},     {"m", "Male"},   {"It", "It"},
      {"FeMale", "It"},     {"IT", "It"},    {"mALE", "It"},
      {"", "It"},
  };
  for (const auto& [data, want] : cases) {
    auto read = Gender::Null().Unmarshal(data);
    EXPECT_EQ(static_cast<has::Gender&>(*read).Text(), want) << data;
  }
  EXPECT_EQ(Gender::Null().Text(), "It");
  // The numbers are 0 for It, 1 for Male and 2 for Female.
  EXPECT_EQ(NewGender(2)->Marshal(), has::Field("gender", "FEMALE"));
  EXPECT_EQ(NewGender(0)->Marshal(), has::Field("gender", "IT"));
  EXPECT_EQ(NewGender(1)->Copy()->Marshal(), has::Field("gender", "MALE"));
  EXPECT_THAT(dumpOf(*NewGender(1)), HasSubstr("attr::Gender - \"Male\""));
}

TEST(StartTest, RegistryFollowsEveryStartMade) {
  // The registry is shared by the whole process, so the checks compare against the count at the
  // start instead of fixed numbers.
  const size_t before = StartCount();
  has::ThingPtr room = NewThingWith(NewStart(), NewInventory());
  EXPECT_EQ(StartCount(), before + 1);
  has::ThingPtr copy = room->Copy();
  EXPECT_EQ(StartCount(), before + 2);
  // Free takes the Start off the registry at once, although the handle to its Thing still exists.
  copy->Free();
  EXPECT_EQ(StartCount(), before + 1);
  { auto loose = NewStart(); }
  // A Start that was never put in a Thing leaves the registry when its last handle goes.
  EXPECT_EQ(StartCount(), before + 1);
  EXPECT_EQ(NewStart()->Marshal(), has::Field("start", ""));
}

TEST(StartTest, PickWithOneStartAlwaysGivesIt) {
  // Pick chooses among all registered Starts, so one left over from elsewhere could be returned in
  // place of this room's. With none registered it gives nullptr.
  ASSERT_EQ(StartCount(), 0u) << "another test left a Start registered";
  EXPECT_EQ(Start::Null().Pick(), nullptr);
  has::ThingPtr room =
      NewThingWith(NewName("a square"), NewStart(), NewInventory());
  // Repeated because a single pick could be right by chance if there were other candidates.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Start::Null().Pick().get(), &FindInventory(*room));
  }
}

TEST(LocateTest, WhereNeverOutlivesTheLocation) {
  has::ThingPtr ball = NewThingWith(NewName("a ball"));
  {
    // Putting the ball into an inventory is what gives it its place; the test never adds a Locate
    // itself. The room's only handle ends with this block.
    has::ThingPtr room = NewThingWith(NewName("a room"), NewInventory(ball));
    has::Locate& locate = FindLocate(*ball);
    EXPECT_EQ(locate.Where().get(), &FindInventory(*room));
    // The origin reads Nowhere because being placed does not set one; that takes a call to
    // SetOrigin.
    EXPECT_THAT(dumpOf(locate),
                HasSubstr(fmt::format("attr::Locate - origin: Nowhere, "
                                      "where: {} \"a room\"",
                                      fmt::ptr(&FindInventory(*room)))));
    EXPECT_EQ(locate.Copy()->Found(), true);
  }
  // The room is gone; the ball, still held here, is nowhere.
  EXPECT_EQ(FindLocate(*ball).Where(), nullptr);
}

// Where and origin through the moves a Thing makes: placed at its origin,
// carried away (the origin stays), put back (one handle again), taken out
// of everything (the origin still stays), copied, and an origin that goes.
TEST(LocateTest, TheOriginStaysThroughEveryMove) {
  has::ThingPtr ball = NewThingWith(NewName("a ball"));
  has::ThingPtr home = NewThingWith(NewName("home"), NewInventory(ball));
  has::ThingPtr away = NewThingWith(NewName("away"), NewInventory());
  has::InventoryPtr h = FindInventory(*home).Ptr();
  has::InventoryPtr a = FindInventory(*away).Ptr();
  has::Locate& locate = FindLocate(*ball);
  // Makes the present place, home, the origin. From here on the steps call only SetWhere, so the
  // origin must stay at home in each of them.
  locate.SetOrigin(locate.Where());
  struct Step {
    const char* name;
    has::InventoryPtr set_where;
    has::InventoryPtr where, origin;
  };
  // Each step gives the place to set, then the where and origin expected after it. "Still away"
  // sets the same place twice, and "taken out" clears where while the origin stays.
  std::vector<Step> steps = {
      {"at home", h, h, h},
      {"carried away", a, a, h},
      {"still away", a, a, h},
      {"brought back", h, h, h},
      {"taken out", nullptr, nullptr, h},
      {"away again", a, a, h},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    locate.SetWhere(s.set_where);
    EXPECT_EQ(locate.Where(), s.where);
    EXPECT_EQ(locate.Origin(), s.origin);
    // A copy must carry both places over, including an origin that differs from where.
    auto copy = locate.Copy();
    EXPECT_EQ(static_cast<has::Locate&>(*copy).Where(), s.where);
    EXPECT_EQ(static_cast<has::Locate&>(*copy).Origin(), s.origin);
  }
  // The steps hold handles to the home inventory, which would keep it alive past the resets below
  // and spoil the last origin check.
  steps.clear();
  // The ball is away at this point. Changing or clearing the origin must not move it, so where is
  // still the away inventory afterwards.
  locate.SetOrigin(a);
  EXPECT_EQ(locate.Origin(), a);
  locate.SetOrigin(nullptr);
  EXPECT_EQ(locate.Origin(), nullptr);
  EXPECT_EQ(locate.Where(), a);

  // An origin whose place is gone is no origin.
  locate.SetWhere(h);
  locate.SetOrigin(h);
  // Carries the ball off again, so that home is only its origin when home goes away.
  locate.SetWhere(a);
  // Both handles have to go, the one to the inventory and the one to the Thing, before the place
  // is really gone. The origin then reads as nullptr, while where, which names another place, is
  // unaffected.
  h.reset();
  home.reset();
  EXPECT_EQ(locate.Origin(), nullptr);
  EXPECT_EQ(locate.Where(), a);
  away->Free();
}

TEST(LocateTest, NeverWrittenAndNullIsInert) {
  // An empty keyword marks a field that is not to be written; nothing can be read back either, so
  // Unmarshal gives nullptr.
  EXPECT_EQ(NewLocate(nullptr, nullptr)->Marshal().first, "");
  EXPECT_EQ(Locate::Null().Unmarshal("x"), nullptr);
  Locate::Null().SetWhere(nullptr);
  EXPECT_EQ(Locate::Null().Where(), nullptr);
}

TEST(LocateTest, FreeClearsWhereAndOrigin) {
  has::ThingPtr ball = NewThing();
  has::ThingPtr room = NewThingWith(NewInventory(ball));
  has::Locate& locate = FindLocate(*ball);
  locate.SetOrigin(locate.Where());
  // The room is still held here, so both places read as nullptr because Free cleared them and not
  // because the room had gone.
  locate.Free();
  EXPECT_EQ(locate.Where(), nullptr);
  EXPECT_EQ(locate.Origin(), nullptr);
}

}  // namespace
}  // namespace tarnway::attr

/*
 * Checks the table that leads from a record's field names to the attribute kinds that read them,
 * and the two directions built on it: Unmarshal, which fills a Thing from a record, and Marshal,
 * which writes one. The marshalers must be registered before a field can be looked up, so the
 * fixture does that first. Lookup uses upper-case names while Marshal writes lower-case ones, so a
 * round trip has to raise the keys in between.
 */
#include "attr/internal/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/register.h"
#include "attr/thing.h"
#include "attr/vetoes.h"
#include "testing/log_capture.h"
#include "text/strings.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RegistryTest : public ::testing::Test {
 protected:
  // Runs again for each test in the same process, so registering must bear repetition.
  void SetUp() override { RegisterMarshalers(); }
};

TEST_F(RegistryTest, KeywordsAreFiledUpperCase) {
  RegisterMarshalers();  // A second call changes nothing.
  const std::pair<const char*, const has::Marshaler*> cases[] = {
      {"NAME", &Name::Null()},           {"ALIAS", &Alias::Null()},
      {"ALIASES", &Alias::Null()},       {"INV", &Inventory::Null()},
      {"INVENTORY", &Inventory::Null()}, {"VETO", &Vetoes::Null()},
      {"VETOES", &Vetoes::Null()},       {"LOCATE", &Locate::Null()},
  };
  for (const auto& [keyword, want] : cases) {
    // Addresses are compared: both spellings of a kind must lead to the very same null attribute.
    EXPECT_EQ(internal::Marshalers(keyword), want) << keyword;
  }
  EXPECT_EQ(internal::Marshalers("COLOUR"), nullptr);
}

TEST_F(RegistryTest, UnmarshalDispatchesEveryFieldToItsKind) {
  has::ThingPtr t = NewThing();
  tarnway::testing::LogCapture log;
  Unmarshal(*t, 1,
            {{"REF", "red ball"},
             {"NAME", "  a red ball "},
             {"ALIAS", "ball"},
             {"ALIASES", "sphere orb"},
             {"DESCRIPTION", "It is red."},
             {"LOCATE", "anything"},
             {"PLAYER", ""},
             {"LOCATION", "L1"},
             {"ZONELINKS", "Z1"}});
  // LOCATE, PLAYER, LOCATION and ZONELINKS add no attribute, but they are known names, so they
  // must not be logged as unknown.
  EXPECT_THAT(log.Messages(), IsEmpty());
  // The reference is raised to upper case and loses its space.
  EXPECT_EQ(t->Ref(), "REDBALL");
  EXPECT_EQ(FindName(*t).Text(""), "a red ball");
  EXPECT_EQ(FindDescription(*t).Text(), "It is red.");
  EXPECT_FALSE(FindLocate(*t).Found());
  // Two alias fields make two Alias attributes; FindAlias sees the first
  // added, which of the two that is follows the record's field order.
  EXPECT_EQ(t->FindAttrs(Alias::Null()).size(), 2u);
  // Nine fields give four attributes: the name, two aliases and the description. REF goes to the
  // Thing itself.
  EXPECT_EQ(t->Attributes().size(), 4u);
}

TEST_F(RegistryTest, UnknownFieldsAreLoggedAndSkipped) {
  struct Case {
    const char* name;
    int record;
    const char* want;
  } cases[] = {
      {"numbered", 3, "[Record: 3] Unknown attribute: COLOUR"},
      {"unnumbered", -1, "Unknown attribute: COLOUR"},
  };
  for (const Case& c : cases) {
    has::ThingPtr t = NewThing();
    tarnway::testing::LogCapture log;
    Unmarshal(*t, c.record, {{"COLOUR", "red"}, {"NAME", "a ball"}});
    EXPECT_THAT(log.Messages(), ElementsAre(c.want)) << c.name;
    // An unknown field costs only itself; the rest of the record is still read.
    EXPECT_EQ(FindName(*t).Text(""), "a ball") << c.name;
  }
}

TEST_F(RegistryTest, MarshalThenUnmarshalGivesTheSameFields) {
  has::ThingPtr t = NewThingWith(NewName("a ball"), NewAlias({"ball", "+red"}),
                                 NewDescription("It is red."));
  recordjar::Record written = Marshal(*t);
  // The UID is written as the ref, and the aliases come out in upper case with "+RED" ahead of
  // "BALL", though they were given the other way round.
  EXPECT_EQ(written, (recordjar::Record{{"ref", t->UID()},
                                        {"name", "a ball"},
                                        {"aliases", "+RED BALL"},
                                        {"description", "It is red."}}));
  recordjar::Record upper;
  for (const auto& [k, v] : written) upper[text::ToUpper(k)] = v;
  has::ThingPtr back = NewThing();
  Unmarshal(*back, -1, upper);
  EXPECT_EQ(back->Ref(), t->UID());
  recordjar::Record again = Marshal(*back);
  // The refs must differ: `back` took the old UID as its ref, but Marshal writes its own new UID
  // there.
  again.erase("ref");
  written.erase("ref");
  EXPECT_EQ(again, written);
}

}  // namespace
}  // namespace tarnway::attr

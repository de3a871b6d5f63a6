/*
 * Checks how a set of vetoes is built, from field text or from NewVeto, and how Check then answers
 * for one command or a list of them. A null result means that nothing forbids the command. The
 * remaining tests cover writing back, copying, freeing and dumping.
 */
#include "attr/vetoes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attr/thing.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

using ::testing::HasSubstr;

// Unchecked cast, so the attribute must be a non-null attr::Vetoes.
const has::Vetoes& asVetoes(const has::AttributePtr& a) {
  return static_cast<const Vetoes&>(*a);
}

TEST(VetoesTest, ReadDropsItemsWithoutMessage) {
  has::AttributePtr read = Vetoes::Null().Unmarshal("get→No. : drop");
  has::ThingPtr actor = NewThing();
  has::VetoPtr veto = asVetoes(read).Check(*actor, "GET");
  ASSERT_NE(veto, nullptr);
  EXPECT_EQ(veto->Message(), "No.");
  EXPECT_EQ(asVetoes(read).Check(*actor, "DROP"), nullptr);
  // The command is stored in upper case, the message as written. A single veto goes under "veto",
  // several under "vetoes".
  EXPECT_EQ(read->Marshal(), has::Field("veto", "GET→No."));
}

// Reading removes the space as well as raising the case, so "Get Out" answers to GETOUT.
TEST(VetoesTest, CommandInKeywordForm) {
  has::AttributePtr read = Vetoes::Null().Unmarshal("Get Out→Leave it.");
  has::ThingPtr actor = NewThing();
  ASSERT_NE(asVetoes(read).Check(*actor, "GETOUT"), nullptr);
  EXPECT_EQ(asVetoes(read).Check(*actor, "GETOUT")->Message(), "Leave it.");
}

TEST(VetoesTest, FirstCommandWithAVetoAnswers) {
  auto vetoes = NewVetoes({NewVeto("GET", "Too heavy."),
                           NewVeto("drop", "Stays."), NewVeto("GET", "Nope.")});
  has::ThingPtr actor = NewThing();
  // The order of the commands asked about decides: TAKE has no veto, DROP has one, so GET is never
  // reached.
  EXPECT_EQ(vetoes->Check(*actor, {"TAKE", "DROP", "GET"})->Message(),
            "Stays.");
  EXPECT_EQ(vetoes->Check(*actor, "GET")->Message(), "Nope.");  // Later wins.
  EXPECT_EQ(vetoes->Check(*actor, "get"), nullptr);             // Exact match.
  EXPECT_EQ(vetoes->Check(*actor, {"TAKE"}), nullptr);
  EXPECT_EQ(Vetoes::Null().Check(*actor, "GET"), nullptr);
  EXPECT_EQ(vetoes->Marshal(),
            has::Field("vetoes", "DROP→Stays.\n: GET→Nope."));
}

TEST(VetoesTest, CopyIsIndependentAndFreeEmpties) {
  auto vetoes = NewVetoes({NewVeto("GET", "Too heavy.")});
  has::ThingPtr actor = NewThing();
  has::AttributePtr copy = vetoes->Copy();
  // Fetched before Free, to show that a veto already handed out outlives the set it came from.
  has::VetoPtr found = vetoes->Check(*actor, "GET");
  vetoes->Free();
  EXPECT_EQ(vetoes->Check(*actor, "GET"), nullptr);
  EXPECT_EQ(vetoes->Count(), 0u);
  EXPECT_EQ(found->Message(), "Too heavy.");  // Still valid.
  EXPECT_EQ(asVetoes(copy).Check(*actor, "GET")->Message(), "Too heavy.");
}

TEST(VetoesTest, DumpHasOneLinePerVeto) {
  auto vetoes = NewVetoes({NewVeto("GET", "No."), NewVeto("DROP", "Stays.")});
  text::tree::Tree tree;
  vetoes->Dump(tree.Branch());
  const std::string out = tree.Render();
  EXPECT_THAT(out, HasSubstr("attr::Vetoes - vetoes: 2\n"));
  EXPECT_THAT(out, HasSubstr("attr::Veto - cmd: \"DROP\", msg: \"Stays.\"\n"));
  EXPECT_THAT(out, HasSubstr("attr::Veto - cmd: \"GET\", msg: \"No.\"\n"));
}

}  // namespace
}  // namespace tarnway::attr

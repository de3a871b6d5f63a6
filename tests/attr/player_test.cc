/*
 * Checks what a player attribute sends to its connection, which commands it refuses, and how
 * account records are written and read. Most tests hang a player on a small Thing, call it, and
 * then read what a recording writer collected: Writes() for text and Gmcp() for structured
 * messages. The player finds its name and health through the Thing it belongs to, so the same
 * Write gives a different prompt or no vitals depending on the other attributes. Each test builds
 * its own writer, so counts of writes start at zero.
 */
#include "attr/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attr/health.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "attr/vetoes.h"
#include "fakes.h"
#include "testing/log_capture.h"
#include "text/strings.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using has::PromptStyle;

// Each wanted string is the text, a colour escape and then the prompt for that style. The escape
// is sent even for kNone, where no prompt characters follow it. The fake health supplies the 8 and
// 30 shown in the short and long forms.
TEST(PlayerTest, WriteSendsTextAndPromptInOneWrite) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  has::ThingPtr hero = NewThingWith(NewName("a hero"), NewPlayer(writer),
                                    std::make_unique<testing::FakeHealth>());
  has::Player& player = FindPlayer(*hero);
  struct Case {
    PromptStyle style;
    std::string want;
  } cases[] = {
      {PromptStyle::kBrief, "Hello\n\x1b[35m>"},
      {PromptStyle::kNone, "Hello\n\x1b[35m"},
      {PromptStyle::kShort, "Hello\n\x1b[35mH:8>"},
      {PromptStyle::kLong, "Hello\n\x1b[35mHealth: 8/30 >"},
  };
  // One player and one writer serve the whole loop, so writes pile up and back() is the one just
  // made.
  for (const Case& c : cases) {
    player.SetPromptStyle(c.style);
    has::WriteResult r = player.Write("Hello\n");
    EXPECT_EQ(writer->Writes().back(), c.want);
    // The count covers the prompt as well as the caller's text: for kBrief that is 6 bytes of
    // "Hello\n", 5 of colour escape and 1 for ">", 12 in all.
    EXPECT_EQ(r.written, c.want.size());
    EXPECT_FALSE(r.err.has_value());
  }
  // Four styles give four writes. A prompt sent separately from its text would raise this number.
  EXPECT_EQ(writer->Writes().size(), 4u);
}

TEST(PlayerTest, NewPlayerIsBriefAndSetPromptStyleReturnsTheOld) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  auto player = NewPlayer(writer);
  // The setter returns the style it replaces, so the first call reveals the style a new player
  // starts with.
  EXPECT_EQ(player->SetPromptStyle(PromptStyle::kLong), PromptStyle::kBrief);
  EXPECT_EQ(player->SetPromptStyle(PromptStyle::kNone), PromptStyle::kLong);
  // Without Health the prompt is the colour alone, then ">".
  player->SetPromptStyle(PromptStyle::kLong);
  player->Write("x");
  EXPECT_THAT(writer->Writes(), ElementsAre("x\x1b[35m>"));
}

TEST(PlayerTest, WriterErrorsReachTheCaller) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  writer->Fail();
  has::WriteResult r = NewPlayer(writer)->Write("x");
  // Stops the test here if there is no error, since the next line dereferences the optional.
  ASSERT_TRUE(r.err.has_value());
  EXPECT_EQ(r.err->Text(), "broken");
}

// Covers three ways a player has nowhere to write: it was freed, it is the null Player, or its
// writer no longer exists. The freed player reports zero bytes and no error, so callers can't tell
// this case from the error field.
TEST(PlayerTest, FreedNullAndOrphanedPlayersWriteNothing) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  auto freed = NewPlayer(writer);
  freed->Free();
  has::WriteResult r = freed->Write("x");
  EXPECT_EQ(r.written, 0u);
  EXPECT_FALSE(r.err.has_value());
  EXPECT_EQ(Player::Null().Write("x").written, 0u);
  EXPECT_THAT(writer->Writes(), IsEmpty());

  auto shared = std::make_shared<testing::RecordingWriter>();
  // The converted pointer is a temporary that dies with this statement, which leaves `shared` as
  // the only owner the test keeps. The reset below can end the writer only because the player
  // doesn't keep it alive.
  auto player = NewPlayer(std::shared_ptr<has::Writer>(shared));
  EXPECT_EQ(player->Write("a").written, 7u);  // "a", colour, ">"
  shared.reset();                             // The connection is gone.
  EXPECT_EQ(player->Write("b").written, 0u);
}

// The copy writes to the same writer and keeps kNone, which shows as a colour with no ">" after
// it. The account name set on the original is blank in the copy.
TEST(PlayerTest, CopyKeepsWriterAndStyleButNotTheAccount) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  auto player = NewPlayer(writer);
  player->SetPromptStyle(PromptStyle::kNone);
  player->Account().Set("stem", "hash", "salt", {});
  has::AttributePtr copy = player->Copy();
  auto& p = static_cast<has::Player&>(*copy);
  EXPECT_EQ(p.Account().account, "");
  p.Write("x");
  EXPECT_THAT(writer->Writes(), ElementsAre("x\x1b[35m"));
}

TEST(PlayerTest, VetoesJunkAndPutIn) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  has::ThingPtr elf = NewThingWith(NewName("a tall elf"), NewPlayer(writer));
  has::ThingPtr nameless = NewThingWith(NewPlayer(writer));
  const has::Player& player = FindPlayer(*elf);

  has::VetoPtr junk = player.Check(*elf, "JUNK");
  ASSERT_NE(junk, nullptr);
  EXPECT_EQ(junk->Command(), "JUNK");
  // The definite name, first letter upper case.
  EXPECT_EQ(junk->Message(), "The tall elf does not want to be junked!");
  // Several commands can be checked at once. PUT is not refused, so the veto names PUTIN, the one
  // that matched.
  has::VetoPtr putin = player.Check(*elf, {"PUT", "PUTIN"});
  ASSERT_NE(putin, nullptr);
  EXPECT_EQ(putin->Command(), "PUTIN");
  EXPECT_EQ(putin->Message(), "You can't put anything into the tall elf!");
  EXPECT_EQ(player.Check(*elf, "GET"), nullptr);
  // With no Name on the Thing, the message falls back to "Someone".
  EXPECT_EQ(FindPlayer(*nameless).Check(*elf, "JUNK")->Message(),
            "Someone does not want to be junked!");
  // A Thing that is no player is found with the null Player, which refuses
  // nothing.
  has::ThingPtr box = NewThingWith(NewName("a box"));
  EXPECT_EQ(FindPlayer(*box).Check(*elf, {"JUNK", "PUTIN"}), nullptr);
}

// A player marshals to an empty field name, and unmarshalling gives no attribute, so it takes no
// part in the saved fields of a Thing.
TEST(PlayerTest, NeverWrittenOrRead) {
  EXPECT_EQ(NewPlayer(nullptr)->Marshal().first, "");
  EXPECT_EQ(Player::Null().Unmarshal("x"), nullptr);
}

TEST(AccountTest, RecordRoundTrip) {
  has::Account account;
  // The spaces around the account name are trimmed, as the record below shows. The time is
  // 1700000000 seconds after the Unix epoch, written out in UTC as 22:13:20 on 14 November 2023.
  account.Set(" stem ", "hash", "salt",
              std::chrono::sys_seconds(std::chrono::seconds(1700000000)));
  recordjar::Record r = MarshalAccount(account);
  EXPECT_EQ(r.at("account"), "stem");
  EXPECT_EQ(r.at("created"), "Tue, 14 Nov 2023 22:13:20 +0000");

  recordjar::Record upper;
  // MarshalAccount writes lower-case keys while UnmarshalAccount is given upper-case ones, so the
  // round trip has to convert them in between.
  for (const auto& [k, v] : r) upper[text::ToUpper(k)] = v;
  has::Account back;
  UnmarshalAccount(upper, back);
  EXPECT_EQ(back.account, "stem");
  EXPECT_EQ(back.password, "hash");
  EXPECT_EQ(back.salt, "salt");
  EXPECT_EQ(back.created, account.created);

  // An Argon2id hash has no salt field beside it.
  account.Set("stem", "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA", "", {});
  EXPECT_FALSE(MarshalAccount(account).contains("salt"));
}

TEST(AccountTest, MissingCreatedIsNowAndLogged) {
  tarnway::testing::LogCapture log;
  has::Account back;
  // Floored to whole seconds because a creation time without fractions could otherwise compare as
  // earlier than a start taken within the same second.
  const auto before = std::chrono::floor<std::chrono::seconds>(
      std::chrono::system_clock::now());
  UnmarshalAccount({{"ACCOUNT", "stem"}}, back);
  EXPECT_GE(back.created, before);
  EXPECT_EQ(log.Messages().size(), 1u);
}

// The Thing's Vetoes and its player both answer as has::Vetoes, in the order they were added; the
// Name between them is passed over. The veto made for "get" also answers to "GET".
TEST(FindAllVetoesTest, EveryAttributeThatCanVetoInOrder) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  has::ThingPtr t = NewThingWith(NewVetoes({NewVeto("get", "No.")}),
                                 NewName("a hero"), NewPlayer(writer));
  std::vector<const has::Vetoes*> all = FindAllVetoes(*t);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->Check(*t, "GET")->Message(), "No.");
  EXPECT_EQ(all[1]->Check(*t, "JUNK")->Command(), "JUNK");
}

}  // namespace
}  // namespace tarnway::attr

namespace tarnway::attr {
namespace {

// Vitals go out with the first write and then only when they differ from those last sent. Here 30
// is sent once for two writes, and after the loss of 5 the value 25 is sent once for the next two.
TEST(PlayerTest, EachWriteSendsVitalsWhenHealthChanged) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  has::ThingPtr hero = NewThingWith(NewName("a hero"), NewPlayer(writer),
                                    NewHealth(30, 30, 0, 10));
  has::Player& player = FindPlayer(*hero);
  player.Write("one\n");
  player.Write("two\n");
  EXPECT_THAT(writer->Gmcp(),
              ElementsAre(R"(Char.Vitals {"hp":30,"maxhp":30})"));
  FindHealth(*hero).Adjust(-5);
  player.Write("ouch\n");
  player.Write("again\n");
  EXPECT_THAT(writer->Gmcp(),
              ElementsAre(R"(Char.Vitals {"hp":30,"maxhp":30})",
                          R"(Char.Vitals {"hp":25,"maxhp":30})"));
  // The text went as before, one write each.
  EXPECT_EQ(writer->Writes().size(), 4u);
}

// Text is still written to a player without Health, but no vitals message goes with it.
TEST(PlayerTest, NoHealthNoVitals) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  has::ThingPtr ghost = NewThingWith(NewName("a ghost"), NewPlayer(writer));
  FindPlayer(*ghost).Write("boo\n");
  EXPECT_THAT(writer->Gmcp(), IsEmpty());
}

}  // namespace
}  // namespace tarnway::attr

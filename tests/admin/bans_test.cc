// Bans: the ban file's text read back as it was written, records that do
// not read left out, and the list's answers as bans are set, replaced,
// lifted, run out and read again from the file.
#include "admin/bans.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/log_capture.h"
#include "testing/temp_dir.h"

namespace tarnway::admin {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A fixed start in whole seconds, so that bans and their notices compare exactly. The notice test
// spells this same instant out in words, so a change here has to be made there too.
const sys_seconds kSince{seconds(1'800'000'000)};

// Without `until` the ban lasts until it is lifted. `block` keeps its default, since the target of
// a character ban is just a name.
Ban characterBan(std::string name, std::string reason = "",
                 std::optional<sys_seconds> until = std::nullopt) {
  Ban b;
  b.kind = Ban::Kind::kCharacter;
  b.target = std::move(name);
  b.by = "Ann";
  b.reason = std::move(reason);
  b.since = kSince;
  b.until = until;
  return b;
}

// The target is taken from the parsed block, not from the argument, so that it has the block's own
// spelling and the round trip can compare whole bans.
Ban addressBan(std::string block, std::optional<sys_seconds> until = {}) {
  Ban b;
  b.kind = Ban::Kind::kAddress;
  // ParseBlock's result is dereferenced unchecked, so a block given to this helper has to be one
  // that reads.
  b.block = *ParseBlock(block);
  b.target = b.block.Text();
  b.by = "Ann";
  b.since = kSince;
  b.until = until;
  return b;
}

// `name` becomes part of the test's name, so it has to be unique in the suite and made of letters
// and digits.
struct RoundTrip {
  std::string name;
  std::vector<Ban> bans;
};

class BanFileRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(BanFileRoundTripTest, ReadsBackWhatWasWritten) {
  const std::vector<Ban>& bans = GetParam().bans;
  // Whole vectors are compared, so the order of the bans counts as well as their fields.
  EXPECT_EQ(ParseBanFile(BanFileText(bans)), bans);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BanFileRoundTripTest,
    ::testing::Values(
        RoundTrip{"None", {}},
        RoundTrip{"CharacterUntilLifted", {characterBan("Mallory")}},
        RoundTrip{"CharacterWithEndAndReason",
                  {characterBan("Mallory", "spamming the chat: again",
                                kSince + hours(24 * 7))}},
        // A reason long enough to be folded over lines, with a "%%" that
        // must not end the record.
        RoundTrip{"LongReason",
                  {characterBan("Mallory", std::string(150, 'x') + " %% end")}},
        RoundTrip{"OneAddress", {addressBan("192.0.2.7")}},
        RoundTrip{"Ipv4Block",
                  {addressBan("198.51.100.0/24", kSince + hours(1))}},
        RoundTrip{"Ipv6Block", {addressBan("2001:db8::/32")}},
        RoundTrip{"Several",
                  {characterBan("Mallory"), addressBan("192.0.2.0/24"),
                   characterBan("Eve", "alt of Mallory")}}),
    [](const auto& p) { return p.param.name; });

// Five records go in. The second has 300 as a byte of its address, the third an unknown kind and
// the fourth no target, so the first and the fifth remain.
TEST(BanFileTest, RecordsThatDoNotReadAreLoggedAndLeftOut) {
  testing::LogCapture log;
  std::vector<Ban> bans = ParseBanFile(
      "Ban: character\nTarget: Mallory\nBy: Ann\n%%\n"
      "Ban: address\nTarget: 300.1.2.3\n%%\n"
      "Ban: nobody\nTarget: Eve\n%%\n"
      "Ban: character\n%%\n"
      "Ban: address\nTarget: 10.1.2.3/8\n%%\n");
  ASSERT_EQ(bans.size(), 2u);
  EXPECT_EQ(bans[0].target, "Mallory");
  // Bits past the prefix are dropped, as the ban covers them anyway.
  EXPECT_EQ(bans[1].target, "10.0.0.0/8");
  // Records are numbered from 1, those left out included. The match is exact: the fifth record has
  // no By line and still logs nothing.
  EXPECT_THAT(log.Messages(),
              ElementsAre(HasSubstr("record 2 has an address"),
                          HasSubstr("record 3 is no character or address"),
                          HasSubstr("record 4 has no target")));
}

TEST(BanFileTest, AnEditedValueReadsAsItsWordsSoItWritesBackTheSame) {
  std::vector<Ban> bans = ParseBanFile(
      "Ban: character\nTarget: Mallory\nBy: Ann\n"
      "Reason: spam\tand  more\x01spam\n%%\n");
  ASSERT_EQ(bans.size(), 1u);
  // The tab, the double space and the control character each come back as one space.
  EXPECT_EQ(bans[0].reason, "spam and more spam");
  EXPECT_EQ(ParseBanFile(BanFileText(bans)), bans);
}

TEST(BanNoticeTest, SaysWhatIsBannedUntilWhenAndWhy) {
  EXPECT_EQ(BanNotice(characterBan("Mallory")),
            "This character is banned from this server.");
  // The notice does not ask whether the ban still holds: an end equal to its start is printed all
  // the same. The reason follows a colon; without one the sentence just ends.
  EXPECT_EQ(BanNotice(characterBan("Mallory", "spam", kSince)),
            "This character is banned from this server until Fri, 15 Jan "
            "2027 08:00:00 +0000: spam.");
  EXPECT_EQ(BanNotice(addressBan("192.0.2.7")),
            "Connections from your address are banned from this server.");
}

// The list asks a lambda for the time, so a test moves `now_` forward instead of sleeping.
class BanListTest : public ::testing::Test {
 protected:
  BanListTest() : list_(dir_.Join("bans.wrj"), [this] { return now_; }) {}

  // The order of these members matters: `list_` comes last, so the directory and the clock exist
  // before it is built and outlive it.
  testing::TempDir dir_{"tarnway-bans"};
  sys_seconds now_ = kSince;
  BanList list_;
};

TEST_F(BanListTest, AnswersForCharactersInAnyCaseAndAddressesInABlock) {
  list_.Add(characterBan("Mallory"));
  list_.Add(addressBan("192.0.2.0/24"));
  EXPECT_TRUE(list_.CharacterBan("mALLORY"));
  EXPECT_FALSE(list_.CharacterBan("Eve"));
  EXPECT_TRUE(list_.AddressBan("192.0.2.200"));
  // An IPv4 address mapped into IPv6 is matched against the IPv4 block.
  EXPECT_TRUE(list_.AddressBan("::ffff:192.0.2.1"));
  EXPECT_FALSE(list_.AddressBan("192.0.3.1"));
  EXPECT_FALSE(list_.AddressBan("not an address"));
}

TEST_F(BanListTest, ABanAgainReplacesTheFirstAndLiftingEndsIt) {
  EXPECT_FALSE(list_.Add(characterBan("Mallory")));
  // Add returns whether it replaced an earlier ban. Targets match without regard to case, so one
  // entry is left, with the newer reason.
  EXPECT_TRUE(list_.Add(characterBan("MALLORY", "again")));
  ASSERT_EQ(list_.List().size(), 1u);
  EXPECT_EQ(list_.List()[0].reason, "again");
  EXPECT_TRUE(list_.Remove(Ban::Kind::kCharacter, "mallory"));
  EXPECT_FALSE(list_.Remove(Ban::Kind::kCharacter, "mallory"));
  EXPECT_FALSE(list_.CharacterBan("Mallory"));
}

TEST_F(BanListTest, ABanRunsOutByItselfOnceLogged) {
  testing::LogCapture log;
  list_.Add(characterBan("Mallory", "", now_ + seconds(60)));
  EXPECT_TRUE(list_.CharacterBan("Mallory"));
  // The clock lands exactly on `until`, and the ban no longer holds: its last second is the one
  // before.
  now_ += seconds(60);
  EXPECT_FALSE(list_.CharacterBan("Mallory"));
  EXPECT_TRUE(list_.List().empty());
  // A ban that ran out is no ban to lift.
  EXPECT_FALSE(list_.Remove(Ban::Kind::kCharacter, "Mallory"));
  // A lookup, a listing and a lifting all follow the end, yet only one line is logged.
  EXPECT_THAT(log.Messages(), ElementsAre("Ban ran out: character Mallory"));
}

TEST_F(BanListTest, SavedBansAreReadBackWithoutThoseRunOut) {
  list_.Add(characterBan("Mallory", "spam"));
  list_.Add(addressBan("192.0.2.7", now_ + seconds(10)));
  list_.Add(addressBan("2001:db8::/32", now_ + hours(1)));
  now_ += seconds(10);
  ASSERT_TRUE(list_.Save());
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("bans.wrj.tmp")));

  // A second list on the same path and clock knows only what reached the file.
  BanList again(dir_.Join("bans.wrj"), [this] { return now_; });
  std::vector<Ban> bans = again.List();
  ASSERT_EQ(bans.size(), 2u);
  EXPECT_EQ(bans[0].target, "Mallory");
  EXPECT_TRUE(again.AddressBan("2001:db8::1"));
  EXPECT_FALSE(again.AddressBan("192.0.2.7"));
}

TEST_F(BanListTest, AFailedSaveKeepsTheOldFile) {
  list_.Add(characterBan("Mallory"));
  ASSERT_TRUE(list_.Save());
  // The temporary file cannot be made where a directory stands.
  std::filesystem::create_directory(dir_.Join("bans.wrj.tmp"));
  list_.Add(characterBan("Eve"));
  testing::LogCapture log;
  EXPECT_FALSE(list_.Save());
  EXPECT_THAT(log.Messages(),
              ElementsAre(HasSubstr("Error writing the ban file")));
  BanList again(dir_.Join("bans.wrj"), [this] { return now_; });
  // Only the ban from the first save is read back; Eve was added in memory, but the failed save
  // left the file as it was.
  EXPECT_EQ(again.List().size(), 1u);
}

}  // namespace
}  // namespace tarnway::admin

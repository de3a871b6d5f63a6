// The arguments of the admins' "#" commands, from the words as typed: what
// each command is to do, or the answer it gives instead.
#include "cmd/admin_args.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarnway::cmd {
namespace {

using std::chrono::seconds;
using Words = std::vector<std::string>;

// One row of the ban table: the words typed and what ParseBanArgs is to make of them. Rows are
// filled by position and stop at the last field that differs from its default, so a field added
// anywhere but the end shifts the values of existing rows.
struct BanCase {
  std::string name;
  Words input;
  bool address = false;
  std::string target = "";
  // nullopt stands for no duration given, which the comparison keeps apart from a duration of zero
  // seconds.
  std::optional<seconds> duration = std::nullopt;
  std::string reason = "";
  std::string error = "";  // a prefix of the error; empty: none
};

class BanArgsTest : public ::testing::TestWithParam<BanCase> {};

TEST_P(BanArgsTest, Parses) {
  const BanCase& c = GetParam();
  BanArgs a = ParseBanArgs(c.input);
  // A row that expects an error ends here, so its address, target, duration and reason are never
  // compared; the values written there only fill the positions before the error.
  if (!c.error.empty()) {
    // Cutting at position 0 cannot throw, even when the actual message is shorter than the
    // expected prefix; the comparison then simply fails and prints the whole message.
    EXPECT_EQ(a.error.substr(0, c.error.size()), c.error) << a.error;
    return;
  }
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.address, c.address);
  EXPECT_EQ(a.target, c.target);
  EXPECT_EQ(a.duration, c.duration);
  EXPECT_EQ(a.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BanArgsTest,
    ::testing::Values(
        BanCase{"NameOnly", {"Mallory"}, false, "Mallory"},
        BanCase{"NameDurationReason",
                {"Mallory", "7d", "spamming", "the", "chat"},
                false,
                "Mallory",
                seconds(7 * 86400),
                "spamming the chat"},
        BanCase{"ReasonWithoutDuration",
                {"Mallory", "for", "spam"},
                false,
                "Mallory",
                std::nullopt,
                "for spam"},
        BanCase{
            "Address", {"192.0.2.7", "1h"}, true, "192.0.2.7", seconds(3600)},
        BanCase{"BlockBitsDropped", {"10.1.2.3/8"}, true, "10.0.0.0/8"},
        BanCase{"Ipv6", {"2001:DB8::/32"}, true, "2001:db8::/32"},
        BanCase{"Nothing", {}, false, "", std::nullopt, "", "Ban whom?"},
        BanCase{"BadDuration",
                {"Mallory", "10x"},
                false,
                "",
                std::nullopt,
                "",
                "'10x' is not a duration"},
        BanCase{"BadAddress",
                {"300.1.2.3"},
                false,
                "",
                std::nullopt,
                "",
                "'300.1.2.3' is not an address or CIDR block"},
        BanCase{"BadPrefix",
                {"192.0.2.0/33"},
                false,
                "",
                std::nullopt,
                "",
                "'192.0.2.0/33' is not an address"},
        BanCase{"NoName",
                {"Mal-lory"},
                false,
                "",
                std::nullopt,
                "",
                "'Mal-lory' is neither a character's name nor an address."},
        BanCase{"ReasonTooLong",
                {"Mallory", std::string(201, 'x')},
                false,
                "",
                std::nullopt,
                "",
                "The reason is too long: at most 200"}),
    [](const auto& p) { return p.param.name; });

// Lifting a ban takes exactly one word: unlike a ban, it has no room for a duration or reason, so
// a second word is an error.
TEST(UnbanArgsTest, OneTargetOnly) {
  EXPECT_EQ(ParseUnbanArgs(Words{"Mallory"}).target, "Mallory");
  EXPECT_TRUE(ParseUnbanArgs(Words{"192.0.2.0/24"}).address);
  EXPECT_EQ(ParseUnbanArgs(Words{}).error,
            "Lift which ban? #UNBAN name, address or CIDR block.");
  EXPECT_EQ(ParseUnbanArgs(Words{"Mallory", "now"}).error,
            "#UNBAN takes one name, address or CIDR block.");
}

// One row of the shutdown table. A delay of zero means at once, and it is also the default, so no
// words and "0" are expected to give the same result.
struct ShutdownCase {
  std::string name;
  Words input;
  seconds delay = seconds(0);
  bool cancel = false;
  std::string reason = "";
  std::string error = "";
};

class ShutdownArgsTest : public ::testing::TestWithParam<ShutdownCase> {};

TEST_P(ShutdownArgsTest, Parses) {
  const ShutdownCase& c = GetParam();
  ShutdownArgs a = ParseShutdownArgs(c.input);
  // In a row without an expected error this compares two empty strings and passes whatever came
  // back; the full comparison after the return is what catches an unexpected error.
  EXPECT_EQ(a.error.substr(0, c.error.size()), c.error) << a.error;
  if (!c.error.empty()) return;
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.delay, c.delay);
  EXPECT_EQ(a.cancel, c.cancel);
  EXPECT_EQ(a.reason, c.reason);
}

// "cancel" cancels only when it stands alone; with another word after it, the whole line is a
// reason and the delay stays zero. "10m" gives 600 seconds, while "5x" is refused as a bad
// duration instead of starting a reason as "new" does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShutdownArgsTest,
    ::testing::Values(
        ShutdownCase{"Now", {}}, ShutdownCase{"ZeroIsNow", {"0"}},
        ShutdownCase{"Delay", {"10m"}, seconds(600)},
        ShutdownCase{"DelayReason",
                     {"5m", "new", "zones"},
                     seconds(300),
                     false,
                     "new zones"},
        ShutdownCase{
            "ReasonOnly", {"new", "zones"}, seconds(0), false, "new zones"},
        ShutdownCase{"Cancel", {"cancel"}, seconds(0), true},
        ShutdownCase{"CancelIsAWordOfAReasonToo",
                     {"cancel", "it"},
                     seconds(0),
                     false,
                     "cancel it"},
        ShutdownCase{"BadDelay",
                     {"5x"},
                     seconds(0),
                     false,
                     "",
                     "'5x' is not a duration"}),
    [](const auto& p) { return p.param.name; });

// The words after the name are joined with single blanks, keeping their case and punctuation. The
// name is required, the reason is not.
TEST(KickArgsTest, NameThenReasonAsTyped) {
  KickArgs a = ParseKickArgs(Words{"Mallory", "Be", "nice,", "please"});
  EXPECT_EQ(a.name, "Mallory");
  EXPECT_EQ(a.reason, "Be nice, please");
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(ParseKickArgs(Words{}).error,
            "Kick whom? #KICK name, then a reason if you like.");
  EXPECT_EQ(ParseKickArgs(Words{"Mallory", std::string(201, 'x')}).error,
            "The reason is too long: at most 200 characters.");
}

// No words at all are accepted and give an empty reason. There is no name to take off first, so
// the first word already belongs to the reason.
TEST(RebootArgsTest, TheReasonAsTypedWithinItsLimit) {
  EXPECT_EQ(ParseRebootArgs(Words{}).reason, "");
  EXPECT_EQ(ParseRebootArgs(Words{"new", "bridge,", "fell"}).reason,
            "new bridge, fell");
  EXPECT_EQ(ParseRebootArgs(Words{std::string(201, 'x')}).error,
            "The reason is too long: at most 200 characters.");
}

// Both sides of the limit are tried: kMaxWall characters pass and one more is refused. The inputs
// follow the constant but the expected message spells out 400, so a changed limit needs a changed
// message here.
TEST(WallArgsTest, TheTextAsTypedWithinItsLimit) {
  EXPECT_EQ(ParseWallArgs(Words{"Back", "in", "5", "minutes!"}).text,
            "Back in 5 minutes!");
  EXPECT_EQ(ParseWallArgs(Words{}).error,
            "Tell everyone what? #WALL and the text.");
  EXPECT_EQ(ParseWallArgs(Words{std::string(kMaxWall, 'x')}).error, "");
  EXPECT_EQ(ParseWallArgs(Words{std::string(kMaxWall + 1, 'x')}).error,
            "The text is too long: at most 400 characters.");
}

// The second argument is the question handed back as the error when no word was typed, so each
// caller can ask in its own terms; the answer to a second name is fixed.
TEST(NameArgsTest, OneNameOrTheQuestion) {
  EXPECT_EQ(ParseNameArgs(Words{"Ann"}, "Who?").name, "Ann");
  EXPECT_EQ(ParseNameArgs(Words{}, "Who?").error, "Who?");
  EXPECT_EQ(ParseNameArgs(Words{"Ann", "Bob"}, "Who?").error,
            "Give one name only.");
}

}  // namespace
}  // namespace tarnway::cmd

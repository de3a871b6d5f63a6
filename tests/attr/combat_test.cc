// The fighting kinds as zone files write them: Combat, Weapon and PvP read
// and written back, bad values logged and replaced by defaults, and the
// damage range of a blow.
#include "attr/combat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "attr/blows.h"
#include "attr/damage.h"
#include "attr/pvp.h"
#include "attr/weapon.h"
#include "testing/log_capture.h"

namespace tarnway::attr {
namespace {

using ::testing::IsEmpty;

// Pairs a text with what ReadDamage must return for it; nullopt means the text is refused. A lone
// count is a range of one value, so "3" reads as {3, 3}.
struct DamageCase {
  const char* text;
  std::optional<has::Damage> damage;
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, ReadsACountOrARange) {
  EXPECT_EQ(ReadDamage(GetParam().text), GetParam().damage);
}

// The refusals cover a reversed range (6-2), a missing end (-2 and 2-), a third number, no digits
// at all, a number too big for 64 bits, and 1000001, which would fit an int64_t but is still
// refused. Zero is a valid bound, as "0-0" shows.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamageTest,
    ::testing::Values(
        DamageCase{"3", has::Damage{3, 3}},
        DamageCase{"2-6", has::Damage{2, 6}},
        DamageCase{"0-0", has::Damage{0, 0}}, DamageCase{"6-2", std::nullopt},
        DamageCase{"-2", std::nullopt}, DamageCase{"2-", std::nullopt},
        DamageCase{"", std::nullopt}, DamageCase{"2-6-8", std::nullopt},
        DamageCase{"X", std::nullopt},
        DamageCase{"99999999999999999999", std::nullopt},
        DamageCase{"1000001", std::nullopt}),
    [](const auto& tc) {
      // Test names may hold only letters, digits and underscores, so "2-6" at index 1 becomes
      // Case1_2_6. The index keeps names distinct where two texts turn into the same letters. The
      // cast is needed because isalnum is undefined for a negative char.
      std::string name;
      for (char c : std::string(tc.param.text))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return "Case" + std::to_string(tc.index) + "_" + name;
    });

TEST(DamageRollTest, StaysInTheRangeAndReachesBothEnds) {
  bool low = false, high = false;
  // If the three values are equally likely, 200 rolls miss a given end with a chance of (2/3)^200,
  // so a failure here means the range is wrong rather than bad luck.
  for (int i = 0; i < 200; ++i) {
    int64_t d = RollDamage({2, 4});
    ASSERT_GE(d, 2);
    ASSERT_LE(d, 4);
    low = low || d == 2;
    high = high || d == 4;
  }
  EXPECT_TRUE(low && high);
}

// The proto is a kind's Null object, used only to call Unmarshal; written is the keyword and value
// that Marshal must give back.
struct FieldCase {
  const char* name;
  const has::Marshaler* proto;
  const char* data;
  has::Field written;
  const char* logged;
};

class CombatFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CombatFieldTest, ReadsAndWritesBack) {
  const FieldCase& c = GetParam();
  // Must exist before Unmarshal runs, since the messages to check are logged during that call.
  tarnway::testing::LogCapture logs;
  has::AttributePtr a = c.proto->Unmarshal(c.data);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Marshal(), c.written);
  // Looks at the first character: an empty string asks for no messages at all, while other text
  // only has to be among those logged.
  if (*c.logged) {
    EXPECT_TRUE(logs.Contains(c.logged))
        << ::testing::PrintToString(logs.Messages());
  } else {
    EXPECT_THAT(logs.Messages(), IsEmpty());
  }
}

// Keys and values come back in upper case with the keys in order, and a field that is missing or
// bad shows its default: "damage→lots" writes DAMAGE→1-4. Weapon has its own default, written as
// the single count 5. Blows differ: their case is kept and the entries are split over lines.
INSTANTIATE_TEST_SUITE_P(
    Fields, CombatFieldTest,
    ::testing::Values(
        FieldCase{"CombatInFull",
                  &Combat::Null(),
                  "damage→2-6 round→2s aggressive→true corpse→5m",
                  {"combat", "AGGRESSIVE→TRUE CORPSE→5M DAMAGE→2-6 ROUND→2S"},
                  ""},
        FieldCase{"CombatDefaults",
                  &Combat::Null(),
                  "",
                  {"combat", "AGGRESSIVE→FALSE CORPSE→2M DAMAGE→1-4 ROUND→3S"},
                  ""},
        FieldCase{"CombatBadDamage",
                  &Combat::Null(),
                  "damage→lots",
                  {"combat", "AGGRESSIVE→FALSE CORPSE→2M DAMAGE→1-4 ROUND→3S"},
                  "Combat.unmarshal bad value: \"DAMAGE\": \"LOTS\""},
        // Rounds come a second apart at the least: the event queue counts
        // whole seconds.
        FieldCase{"CombatRoundTooShort",
                  &Combat::Null(),
                  "round→0s",
                  {"combat", "AGGRESSIVE→FALSE CORPSE→2M DAMAGE→1-4 ROUND→3S"},
                  "Combat.unmarshal bad value: \"ROUND\": \"0S\""},
        FieldCase{"CombatUnknownKey",
                  &Combat::Null(),
                  "speed→9",
                  {"combat", "AGGRESSIVE→FALSE CORPSE→2M DAMAGE→1-4 ROUND→3S"},
                  "Combat.unmarshal unknown attribute: \"SPEED\": \"9\""},
        FieldCase{"Weapon",
                  &Weapon::Null(),
                  "damage→4-7",
                  {"weapon", "DAMAGE→4-7"},
                  ""},
        FieldCase{"WeaponBadDamage",
                  &Weapon::Null(),
                  "damage→7-4",
                  {"weapon", "DAMAGE→5"},
                  "Weapon.unmarshal bad value: \"DAMAGE\": \"7-4\""},
        FieldCase{"PvPOff", &PvP::Null(), "false", {"pvp", "FALSE"}, ""},
        FieldCase{"PvPOn", &PvP::Null(), "TRUE", {"pvp", "TRUE"}, ""},
        FieldCase{"Blows",
                  &Blows::Null(),
                  " bites : claws at ",
                  {"blows", "bites\n: claws at"},
                  ""}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Callers can ask the Null object directly, so a place without the attribute counts as allowing
// fights.
TEST(PvPTest, WhereNothingIsSaidPlayersMayFight) {
  EXPECT_FALSE(PvP::Null().Found());
  EXPECT_TRUE(PvP::Null().Allowed());
}

}  // namespace
}  // namespace tarnway::attr

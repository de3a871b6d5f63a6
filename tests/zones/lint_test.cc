// The linter over small loaded worlds: each case is one zone and exactly
// the findings it must log, with how many of them are warnings (a note is
// not one). A clean world logs nothing.
#include "zones/lint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "log/log.h"
#include "zones_fixture.h"

namespace tarnway::zones {
namespace {

struct LintCase {
  std::string name;
  std::string records;  // after the header and the two-room start below
  std::vector<std::string> findings;
  uint64_t warnings;
};

void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }

// A start hall and a yard east of it, joined both ways.
constexpr const char* kTwoRooms =
    "Zone: Lint\nRef: LINT\n%%\n"
    "Ref: HALL\nStart:\nName: the hall\nExits: E\u2192YARD\n%%\n"
    "Ref: YARD\nName: the yard\nExits: W\u2192HALL\n%%\n";

class LintTest : public ZonesFixture,
                 public ::testing::WithParamInterface<LintCase> {};

TEST_P(LintTest, LogsExactlyItsFindings) {
  const LintCase& c = GetParam();
  WriteZone("lint.wrj", std::string(kTwoRooms) + c.records);
  testing::LogCapture load_log;
  Load();
  ASSERT_FALSE(load_log.Contains("Warning"))
      << ::testing::PrintToString(load_log.Messages());
  log::ResetWarningsForTest();
  testing::LogCapture capture;
  Lint(Zones());
  EXPECT_EQ(capture.Messages(), c.findings);
  EXPECT_EQ(log::Warnings(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LintTest,
    ::testing::Values(
        LintCase{"Clean", "", {}, 0},
        LintCase{"UnreachableRoomAndWhatOnlyItLeadsTo",
                 "Ref: CELLAR\nName: the cellar\nExits: U\u2192VAULT\n%%\n"
                 "Ref: VAULT\nName: the vault\nExits: D\u2192CELLAR\n%%\n",
                 {"Location LINT:CELLAR (the cellar) cannot be reached from "
                  "any start location",
                  "Location LINT:VAULT (the vault) cannot be reached from any "
                  "start location"},
                 2},
        // A way out of the unreached room does not make it reachable.
        LintCase{"OneWayOutOfAnUnreachedRoom",
                 "Ref: LOFT\nName: the loft\nExits: D\u2192HALL\n%%\n",
                 {"Location LINT:LOFT (the loft) cannot be reached from any "
                  "start location",
                  "Note: one-way exit down from LINT:LOFT to LINT:HALL: no "
                  "exit leads back"},
                 1},
        // A drop into a pit with no way up is only a note, and the pit's
        // exit back into itself is none.
        LintCase{"OneWayIsANote",
                 "Ref: TOP\nStart:\nName: the top\nExits: D\u2192PIT\n%%\n"
                 "Ref: PIT\nName: the pit\nExits: U\u2192PIT\n%%\n",
                 {"Note: one-way exit down from LINT:TOP to LINT:PIT: no exit "
                  "leads back"},
                 0},
        // Scenery stays, and a container with a reset comes back: what
        // resets into either has somewhere to go.
        LintCase{"ResetIntoSceneryOrAResettingContainer",
                 "Ref: SHELF\nName: a shelf\nNarrative:\nInventory: CUP\n"
                 "Location: HALL\n%%\n"
                 "Ref: BOX\nName: a box\nReset: AFTER\u21921m\n"
                 "Inventory: CUP\nLocation: !YARD\n%%\n"
                 "Ref: CUP\nName: a cup\nReset: AFTER\u21921m\n%%\n",
                 {},
                 0},
        LintCase{"ResetIntoAContainerPlayersCanTakeAway",
                 "Ref: SACK\nName: a sack\nInventory: CUP\nLocation: HALL\n%%\n"
                 "Ref: CUP\nName: a cup\nReset: AFTER\u21921m\n%%\n",
                 {"CUP in SACK in LINT:HALL resets into a container that can "
                  "be gone: SACK has no reset of its own and is not scenery"},
                 1},
        LintCase{"ResetIntoAContainerNeverInPlay",
                 "Ref: CHEST\nName: a chest\nNarrative:\nInventory: CUP\n"
                 "Location: !YARD\n%%\n"
                 "Ref: CUP\nName: a cup\nReset: AFTER\u21921m\n%%\n",
                 {"CUP in CHEST in LINT:YARD resets into a container that can "
                  "be gone: CHEST has no reset of its own and is out of play"},
                 1},
        // Deeper down, the container that holds the Thing is the one that
        // matters.
        LintCase{"ResetTwoContainersDeep",
                 "Ref: SHELF\nName: a shelf\nNarrative:\nInventory: SACK\n"
                 "Location: HALL\n%%\n"
                 "Ref: SACK\nName: a sack\nInventory: CUP\n%%\n"
                 "Ref: CUP\nName: a cup\nReset: AFTER\u21921m\n%%\n",
                 {"CUP in SACK in LINT:HALL resets into a container that can "
                  "be gone: SACK has no reset of its own and is not scenery"},
                 1}),
    [](const auto& p) { return p.param.name; });

TEST_F(ZonesFixture, LintWarnsOfAWorldWithoutAStartLocation) {
  WriteZone("lint.wrj",
            "Zone: Lint\nRef: LINT\n%%\nRef: HALL\nName: the hall\n"
            "Exits: E\u2192HALL\n%%\n");
  Load();
  testing::LogCapture capture;
  Lint(Zones());
  EXPECT_EQ(capture.Messages(),
            std::vector<std::string>{"No start location: players have "
                                     "nowhere to enter the world."});
}

}  // namespace
}  // namespace tarnway::zones

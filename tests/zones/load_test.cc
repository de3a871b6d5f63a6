// Finding and reading zone files: headers, disabled and empty zones, file
// order, the final count and The Void.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/exits.h"
#include "attr/locate.h"
#include "attr/pvp.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "attr/vetoes.h"
#include "log/log.h"
#include "zones_fixture.h"

namespace tarnway::zones {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The lines logged while one file is assembled and reported loaded.
std::vector<std::string> Assembled(const std::string& file,
                                   const std::string& name,
                                   const std::string& ref) {
  // The steps do not depend on what the file yields: a zone of templates alone, with no location
  // to register, is expected to log all of these lines too and still leave the world to The Void.
  return {"Loading " + file + ": " + name + " (" + ref + ")",
          "  Linking temporary store inventories",
          "  Linking temporary store locations",
          "  Checking exits",
          "  Linking exits",
          "  Copying (Inventory)",
          "  Copying (Location)",
          "  Closing down temporary store",
          "Loaded " + file + ": " + name + " (" + ref + ")"};
}

// Joins the groups in the order given, so an expected log can mix single lines with whole runs
// such as Assembled. An empty group adds nothing.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Logged once per Load, after the last file and before the final count, even when The Void is the
// only zone. Tests that cut out the part about the files use its size to drop the tail, so a new
// world step must be added here.
const std::vector<std::string> kWorldSteps = {
    "  Linking zones", "  Detagging locations", "  Checking other side"};

// The keys come in the table's own order, not the order of loading, and the tests compare that
// order: ALPHA is expected before ZONE_0 although its file loads later.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (const auto& [key, zone] : Zones()) keys.push_back(key);
  return keys;
}

// L1 and L2 have exits and become locations; BALL has none and is only a template, which reaches
// the world through L1's Inventory. The last record has no closing %% and must be read all the
// same.
constexpr const char* kTwoRooms = R"(Zone: Test Zone
Ref: TEST
%%
Ref: L1
Name: Room one
Exits: E:L2
Inventory: BALL
%%
Ref: L2
Name: Room two
Exits: W:L1

The second
room.
%%
Ref: BALL
Name: a ball
Alias: BALL
)";

using LoadTest = ZonesFixture;

TEST_F(LoadTest, LogsEveryStepOfAZone) {
  WriteZone("test.wrj", kTwoRooms);
  std::vector<std::string> expected =
      Concat({{"Loading zones", "Searching for zones matching: " +
                                    (ZonesDir() / "*.wrj").string()},
              Assembled("test.wrj", "Test Zone", "TEST"),
              kWorldSteps,
              {"Finished loading 1 zones."}});
  EXPECT_THAT(LoadLogged(), ElementsAreArray(expected));

  ASSERT_THAT(Keys(), ElementsAre("TEST"));
  const Zone& zone = Zones().at("TEST");
  EXPECT_EQ(zone.ref, "TEST");
  EXPECT_EQ(zone.name, "Test Zone");
  // The store and the raw records serve only while the zone is assembled, so both must be empty
  // afterwards, while each location keeps its Thing.
  EXPECT_THAT(zone.store, IsEmpty());
  ASSERT_EQ(zone.locations.size(), 2u);
  for (const auto& [ref, l] : zone.locations) {
    EXPECT_THAT(l.record, IsEmpty()) << ref;
    EXPECT_FALSE(l.thing->UID().empty()) << ref;
    EXPECT_EQ(l.thing->Ref(), ref);
  }

  has::Thing& l1 = Location("TEST", "L1");
  has::Thing& l2 = Location("TEST", "L2");
  // An exit leads to the Inventory of the room beyond, not to its Thing, so the addresses of
  // inventories are compared.
  EXPECT_EQ(attr::FindExits(l1).LeadsTo(attr::kEast).get(), &Inv(l2));
  EXPECT_EQ(attr::FindExits(l2).LeadsTo(attr::kWest).get(), &Inv(l1));
  EXPECT_THAT(Names(Inv(l1).Contents()), ElementsAre("a ball"));
  // The free text is the description, its soft line break joined.
  EXPECT_EQ(attr::FindDescription(l2).Text(), "The second room.");
}

TEST_F(LoadTest, DataDirectoryWithoutZonesMakesTheVoid) {
  // Starts and warnings are counted for the whole process, so the test compares against the values
  // before loading instead of fixed numbers.
  const size_t starts = attr::StartCount();
  const uint64_t warnings = log::Warnings();
  EXPECT_THAT(LoadLogged(),
              ElementsAreArray(Concat({{"Loading zones",
                                        "Searching for zones matching: " +
                                            (ZonesDir() / "*.wrj").string(),
                                        VoidWarning()},
                                       kWorldSteps,
                                       {"Finished loading 1 zones."}})));

  // A world nobody can walk in is worth a warning: --check fails on it.
  EXPECT_EQ(log::Warnings(), warnings + 1);
  ASSERT_THAT(Keys(), ElementsAre("VOID"));
  const Zone& zone = Zones().at("VOID");
  // The key in the table and the zone's own reference differ here: the zone is filed under VOID
  // but has the reference and name that a file without a header gets when the table is empty.
  EXPECT_EQ(zone.ref, "ZONE_0");
  EXPECT_EQ(zone.name, "Unknown");
  ASSERT_EQ(zone.locations.count("VOID"), 1u);

  has::Thing& place = Location("VOID", "VOID");
  EXPECT_EQ(place.Ref(), "");
  EXPECT_EQ(attr::FindName(place).Text("?"), "The Void");
  EXPECT_EQ(attr::FindDescription(place).Text(),
            "You are in a dark void. Around you nothing. No stars, no light, "
            "no heat and no sound.");
  EXPECT_FALSE(attr::FindExits(place).Found());
  EXPECT_TRUE(attr::FindStart(place).Found());
  EXPECT_EQ(attr::StartCount(), starts + 1);
  // Pick chooses among all the starts there are, so its answer is certain only when this one has
  // no rivals.
  if (starts == 0) {
    EXPECT_EQ(attr::Start::Null().Pick().get(), &Inv(place));
  }

  // The void is scenery: it must be listed among the Narratives and not in Contents.
  has::ThingList scenery = Inv(place).Narratives();
  ASSERT_EQ(scenery.size(), 1u);
  EXPECT_THAT(Inv(place).Contents(), IsEmpty());
  EXPECT_EQ(attr::FindName(*scenery[0]).Text("?"), "the void");
  EXPECT_TRUE(attr::FindAlias(*scenery[0]).HasAlias("VOID"));
  EXPECT_EQ(attr::FindLocate(*scenery[0]).Where().get(), &Inv(place));
  has::VetoPtr veto;
  // Keeps the first veto found; once there is one, the remaining attributes are not asked.
  for (const has::Vetoes* v : attr::FindAllVetoes(*scenery[0])) {
    if (!veto) veto = v->Check(place, "EXAMINE");
  }
  ASSERT_NE(veto, nullptr);
  EXPECT_EQ(veto->Message(),
            "You try to examine the void but there is nothing to examine.");
}

TEST_F(LoadTest, ZonesDirectoryWithoutZoneFilesMakesTheVoid) {
  // Each of these holds a good zone, so reading any of them would put TEST in the table. The first
  // two do not end in .wrj, and the third does but lies in a subdirectory, which the search does
  // not enter.
  WriteZone("readme.txt", kTwoRooms);
  WriteZone("old.wrj.bak", kTwoRooms);
  std::filesystem::create_directories(ZonesDir() / "sub");
  WriteZone("sub/inner.wrj", kTwoRooms);
  std::vector<std::string> logged = LoadLogged();
  EXPECT_EQ(logged.back(), "Finished loading 1 zones.");
  EXPECT_THAT(Keys(), ElementsAre("VOID"));
}

TEST_F(LoadTest, DataDirectoryIsCleanedInThePattern) {
  // ZonesDir is built from the fixture's own copy of the path, which this change does not touch,
  // so the expected pattern stays the clean one. TearDown puts the old setting back.
  config::Server.DataDir += "/./";
  std::vector<std::string> logged = LoadLogged();
  ASSERT_GE(logged.size(), 2u);
  EXPECT_EQ(logged[1],
            "Searching for zones matching: " + (ZonesDir() / "*.wrj").string());
}

// One file's fate, told by what it logs between the search line and the
// world's linking steps, and by the zones it leaves in the table.
struct FileCase {
  std::string name;
  std::string content;
  // Leaves out the warning about The Void: the test adds it itself when VOID is the only key
  // expected.
  std::vector<std::string> logged;
  std::vector<std::string> keys;
};

class FileCaseTest : public ZonesFixture,
                     public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileCaseTest, LogsAndRegisters) {
  WriteZone("a.wrj", GetParam().content);
  std::vector<std::string> logged = LoadLogged();
  // Two opening lines, three world steps and the final count make six. With fewer, the range cut
  // out below would end before it begins.
  ASSERT_GE(logged.size(), 2u + kWorldSteps.size() + 1);
  std::vector<std::string> body(logged.begin() + 2,
                                logged.end() - kWorldSteps.size() - 1);
  std::vector<std::string> expected = GetParam().logged;
  if (GetParam().keys == std::vector<std::string>{"VOID"}) {
    expected.push_back(VoidWarning());
  }
  EXPECT_THAT(body, ElementsAreArray(expected));
  EXPECT_THAT(Keys(), ElementsAreArray(GetParam().keys));
  // The count is 1 in every case, because The Void counts as a zone when the file gives none.
  EXPECT_EQ(logged.back(), "Finished loading 1 zones.");
}

// The first case shows a reference being normalised: "dark wood" becomes DARKWOOD. Disabled with
// no value counts as true, and only an explicit false lets the zone load. The empty Exits field is
// what makes L1 a location; without it, as in OnlyTemplates, the record is a mere template.
INSTANTIATE_TEST_SUITE_P(
    Files, FileCaseTest,
    ::testing::Values(
        FileCase{"Disabled",
                 "Zone: Dark Wood\nRef: dark wood\nDisabled: true\n%%\n"
                 "Ref: L1\nExits:\n",
                 {"Disabled a.wrj: Dark Wood (DARKWOOD)"},
                 {"VOID"}},
        FileCase{"DisabledWithEmptyValue",
                 "Zone: Dark Wood\nRef: DARK\nDisabled:\n%%\nRef: L1\nExits:\n",
                 {"Disabled a.wrj: Dark Wood (DARK)"},
                 {"VOID"}},
        FileCase{"DisabledFalse",
                 "Zone: Dark Wood\nRef: DARK\nDisabled: false\n%%\n"
                 "Ref: L1\nExits:\n",
                 Assembled("a.wrj", "Dark Wood", "DARK"),
                 {"DARK"}},
        FileCase{"HeaderOnly",
                 "Zone: Dark Wood\nRef: DARK\n",
                 {"Ignoring empty zone: a.wrj"},
                 {"VOID"}},
        FileCase{"EmptyFile", "", {"Ignoring empty zone: a.wrj"}, {"VOID"}},
        FileCase{"OnlyComments",
                 "// nothing here\n%%\n",
                 {"Ignoring empty zone: a.wrj"},
                 {"VOID"}},
        FileCase{"HeaderWithoutRef",
                 "Zone: Dark Wood\n%%\nRef: L1\nExits:\n",
                 Assembled("a.wrj", "Dark Wood", "ZONE_0"),
                 {"ZONE_0"}},
        FileCase{"NoHeader",
                 "Ref: L1\nExits:\n%%\nRef: L2\nExits:\n",
                 Assembled("a.wrj", "Unknown", "ZONE_0"),
                 {"ZONE_0"}},
        FileCase{"OnlyTemplates",
                 "Zone: Shelf\nRef: SHELF\n%%\nRef: BALL\nName: a ball\n",
                 Assembled("a.wrj", "Shelf", "SHELF"),
                 {"VOID"}}),
    [](const auto& tc) { return tc.param.name; });

TEST_F(LoadTest, FilesLoadInByteOrderAndNumberHeaderlessZones) {
  // "Zone_0" is taken by the first header-less file registered; a file that
  // yields no location does not count.
  WriteZone("b.wrj", "Ref: L1\nExits:\n");
  // In byte order B comes before _, then a, then b. This file has no location, so it takes ZONE_0
  // without keeping it and _.wrj gets the same reference. With ZONE_0 and ALPHA in the table,
  // b.wrj becomes ZONE_2: zones with a header count towards the number as well.
  WriteZone("B.wrj", "Ref: BALL\n");
  WriteZone("_.wrj", "Ref: L1\nExits:\n");
  WriteZone("a.wrj", "Zone: Alpha\nRef: ALPHA\n%%\nRef: L1\nExits:\n");
  std::vector<std::string> loading;
  for (const std::string& m : LoadLogged()) {
    // Keeps one line per file; the "Loading" line names the same zone and would list each twice.
    if (m.starts_with("Loaded ")) loading.push_back(m);
  }
  EXPECT_THAT(loading, ElementsAre("Loaded B.wrj: Unknown (ZONE_0)",
                                   "Loaded _.wrj: Unknown (ZONE_0)",
                                   "Loaded a.wrj: Alpha (ALPHA)",
                                   "Loaded b.wrj: Unknown (ZONE_2)"));
  EXPECT_THAT(Keys(), ElementsAre("ALPHA", "ZONE_0", "ZONE_2"));
}

TEST_F(LoadTest, LaterZoneWithTheSameReferenceReplacesTheEarlier) {
  // Both zones have a start, so a difference of 1 after loading shows that the first zone's start
  // went away with it.
  const size_t starts = attr::StartCount();
  const uint64_t things = attr::ThingCount();
  WriteZone("a.wrj",
            "Zone: First\nRef: SAME\n%%\nRef: L1\nExits:\nStart:\n"
            "Inventory: BALL\n%%\nRef: BALL\n");
  WriteZone("b.wrj", "Zone: Second\nRef: SAME\n%%\nRef: L2\nExits:\nStart:\n");
  EXPECT_EQ(LoadLogged().back(), "Finished loading 1 zones.");
  ASSERT_THAT(Keys(), ElementsAre("SAME"));
  EXPECT_EQ(Zones().at("SAME").name, "Second");
  EXPECT_EQ(Zones().at("SAME").locations.count("L2"), 1u);
  EXPECT_EQ(Zones().at("SAME").locations.count("L1"), 0u);
  // The replaced zone is freed: its Start and its Things are gone.
  EXPECT_EQ(attr::StartCount(), starts + 1);
  // Only L2 remains. Were L1 and its ball still alive, the difference would be 3.
  EXPECT_EQ(attr::ThingCount(), things + 1);
}

TEST_F(LoadTest, UnreadableFilesAddNoZone) {
  std::filesystem::create_directories(ZonesDir());
  // A link to a target that does not exist matches the pattern but cannot be opened by any user,
  // which makes the failure repeatable without changing permissions.
  std::filesystem::create_symlink(ZonesDir() / "missing",
                                  ZonesDir() / "gone.wrj");
  // A directory with a matching name is not an error: it reads as a file without records and is
  // ignored as an empty zone.
  std::filesystem::create_directories(ZonesDir() / "dir.wrj");
  std::vector<std::string> logged = LoadLogged();
  std::vector<std::string> body(logged.begin() + 2,
                                logged.end() - kWorldSteps.size() - 1);
  EXPECT_THAT(body, ElementsAre("Ignoring empty zone: dir.wrj",
                                "Error loading gone.wrj: open " +
                                    (ZonesDir() / "gone.wrj").string() +
                                    ": No such file or directory",
                                VoidWarning()));
  EXPECT_THAT(Keys(), ElementsAre("VOID"));
}

TEST_F(LoadTest, ResetForTestFreesTheWholeWorld) {
  const uint64_t things = attr::ThingCount();
  const size_t starts = attr::StartCount();
  WriteZone("test.wrj", kTwoRooms);
  LoadLogged();
  EXPECT_EQ(attr::ThingCount(), things + 3);  // two rooms and one ball
  // TearDown calls this again on a world already empty, so a second call must do no harm.
  ResetForTest();
  EXPECT_THAT(Zones(), IsEmpty());
  EXPECT_EQ(attr::ThingCount(), things);
  EXPECT_EQ(attr::StartCount(), starts);
}

TEST_F(LoadTest, TheHeadersPvPIsTheRuleOfLocationsWithoutTheirOwn) {
  // L1 has no PvP field and takes FALSE from the header, while L2's own TRUE wins over it.
  WriteZone("fight.wrj", R"(Zone: Fight Zone
Ref: FIGHT
PvP: FALSE
%%
Ref: L1
Name: A quiet room
Exits: E:L2
%%
Ref: L2
Name: The ring
Exits: W:L1
PvP: TRUE
%%
)");
  WriteZone("plain.wrj", R"(Zone: Plain Zone
Ref: PLAIN
%%
Ref: P1
Name: A plain room
Exits: E:P1
%%
)");
  Load();
  EXPECT_FALSE(attr::FindPvP(Location("FIGHT", "L1")).Allowed());
  EXPECT_TRUE(attr::FindPvP(Location("FIGHT", "L2")).Allowed());
  // A zone that says nothing leaves its locations without the attribute.
  EXPECT_FALSE(attr::FindPvP(Location("PLAIN", "P1")).Found());
  // Without the attribute the answer is still yes, so Allowed alone could not tell an absent rule
  // from one set to TRUE; hence the check of Found before it.
  EXPECT_TRUE(attr::FindPvP(Location("PLAIN", "P1")).Allowed());
}

}  // namespace
}  // namespace tarnway::zones

// QUIT and SAVE: what a quitting player gives up and keeps, the player file
// and the character read back from it, saving a character that is in no
// location yet, and saves that fail without touching the file there was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/register.h"
#include "attr/reset.h"
#include "attr/usable_item.h"
#include "cmd/player_file.h"
#include "cmd/save.h"
#include "config/config.h"
#include "item_fixture.h"
#include "player_fixture.h"
#include "recordjar/encode/encode.h"
#include "stats/player_list.h"
#include "testing/log_capture.h"

namespace tarnway::cmd::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::minutes;

constexpr std::string_view kOops =
    "Oops! There was an error saving. Please notify admin.";

// The names of the Things, sorted.
std::vector<std::string> names(const has::ThingList& things) {
  std::vector<std::string> out;
  for (const auto& t : things) out.push_back(attr::FindName(*t).Text("?"));
  std::sort(out.begin(), out.end());
  return out;
}

// The one Thing called `name` in the list, or null.
has::ThingPtr named(const has::ThingList& things, std::string_view name) {
  for (const auto& t : things)
    if (attr::FindName(*t).Text("") == name) return t;
  return nullptr;
}

class QuitSaveTest : public ItemTest {
 protected:
  static void SetUpTestSuite() {
    ItemTest::SetUpTestSuite();
    attr::RegisterMarshalers();
  }
  void SetUp() override {
    ItemTest::SetUp();
    hall_ = AddLocation("the hall");
    bob_ = AddPlayerInGame("Bob", hall_);
    bob_->Add(attr::NewHealth(20, 30, 2, 10));
    bob_->Add(attr::NewDefaultBody());
    SetAccount(bob_);
    ann_ = AddPlayer("Ann", hall_);
  }

  // Bob's belongings: a torch he holds, a bag holding an apple and a
  // candle that is away until its reset (a spawned copy, so his to keep).
  void GiveBelongings() {
    has::ThingPtr torch = AddItem("a torch", {"TORCH"}, bob_);
    ASSERT_TRUE(attr::FindBody(*bob_).Hold(*attr::FindHoldable(*torch)));
    bag_ = AddItem("a bag", {"BAG"}, bob_, attr::NewInventory());
    AddItem("an apple", {"APPLE"}, bag_);
    candle_ = AddItem("a candle", {"CANDLE"}, bag_,
                      attr::NewReset(minutes(3), {}, true, false));
    SetOriginHere(candle_);
    attr::FindInventory(*bag_).Disable(*candle_);
    attr::FindReset(*candle_).Schedule();
  }

  TempDataDir data_;
  // Once the events have stopped: a pending step holds its Thing.
  void FreeWorld() override { FreeAll({hall_, bob_, ann_, bag_, candle_}); }

  has::ThingPtr hall_, bob_, ann_, bag_, candle_;
};

TEST_F(QuitSaveTest, QuitJunksUniqueThingsAndKeepsTheRest) {
  GiveBelongings();
  // A one-of-a-kind sword from the armoury, held, and a gem in the bag.
  has::ThingPtr armoury = AddLocation("the armoury");
  has::ThingPtr sword = AddItem("a sword", {"SWORD"}, armoury,
                                attr::NewReset(minutes(5), {}, false, false));
  has::ThingPtr gem = AddItem("a gem", {"GEM"}, armoury,
                              attr::NewReset(minutes(5), {}, false, false));
  SetOriginHere(sword);
  SetOriginHere(gem);
  attr::FindInventory(*armoury).Move(*sword, attr::FindInventory(*bob_));
  attr::FindInventory(*armoury).Move(*gem, attr::FindInventory(*bag_));
  ASSERT_TRUE(attr::FindBody(*bob_).Hold(*attr::FindHoldable(*sword)));

  // No prompt once he has left: only the prompt's colour.
  EXPECT_EQ(Run(bob_, "quit"),
            Lines{Yellow("You leave the gem behind.") + "\n" +
                  Yellow("You stop holding the sword.") + "\n" +
                  Yellow("You leave the sword behind.") + "\n" +
                  Green("You have been saved.") + "\n" +
                  Green("You leave this world behind.") + "\n\x1b[35m"});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob leaves the world.")})});
  EXPECT_EQ(WhereIs(bob_), nullptr);
  EXPECT_FALSE(InPlay(hall_, bob_));
  EXPECT_FALSE(stats::Players().Find(*bob_));
  EXPECT_EQ(names(Holds(bob_)), (std::vector<std::string>{"a bag", "a torch"}));
  EXPECT_EQ(names(Holds(bag_)), std::vector<std::string>{"an apple"});

  // What he carried that waits for a reset waits until he is back.
  Advance(minutes(5));
  EXPECT_TRUE(OutOfPlay(bag_, candle_));
  // The unique things are back where they came from.
  EXPECT_TRUE(InPlay(armoury, sword));
  EXPECT_TRUE(InPlay(armoury, gem));

  // What he kept is in his file.
  recordjar::Jar jar = ReadPlayerFile();
  std::vector<std::string> saved;
  for (size_t i = 1; i < jar.size(); ++i) saved.push_back(jar[i]["NAME"]);
  EXPECT_EQ(saved, (std::vector<std::string>{"Bob", "a torch", "a bag",
                                             "an apple", "a candle"}));
}

TEST_F(QuitSaveTest, TheFileHoldsAccountCharacterAndCollectables) {
  GiveBelongings();
  has::ThingPtr crown = AddItem("a crown", {"CROWN"}, bob_,
                                attr::NewReset(minutes(5), {}, false, false));
  ASSERT_TRUE(attr::FindBody(*bob_).Hold(*attr::FindHoldable(*crown)));
  tarnway::testing::LogCapture log;
  EXPECT_EQ(Run(bob_, "save"), Lines{Reply({Green("You have been saved.")})});
  EXPECT_TRUE(log.Contains("Player saved: " + std::string(kStem) + ".wrj"));
  EXPECT_FALSE(fs::exists(PlayerFilePath(kStem, ".tmp")));

  recordjar::Jar jar = ReadPlayerFile();
  ASSERT_EQ(jar.size(), 6u);
  EXPECT_EQ(jar[0]["ACCOUNT"], kStem);
  EXPECT_EQ(jar[0]["PASSWORD"], "hash");
  EXPECT_EQ(jar[0]["SALT"], "salt");
  EXPECT_EQ(jar[0]["CREATED"], "Mon, 01 Jan 2024 00:00:00 +0000");
  EXPECT_EQ(jar[1]["REF"], bob_->UID());
  // The crown is one of a kind: not saved, and not named by Bob's record.
  EXPECT_EQ(jar[1]["INVENTORY"],
            recordjar::encode::KeywordList(
                {named(Holds(bob_), "a torch")->UID(), bag_->UID()}));
  EXPECT_EQ(jar[3]["INVENTORY"],
            recordjar::encode::KeywordList(
                {named(Holds(bag_), "an apple")->UID(), "!" + candle_->UID()}));
  // He holds the crown too, but its name would point at no record.
  EXPECT_EQ(jar[1]["HOLDING"], recordjar::encode::KeywordList(
                                   {named(Holds(bob_), "a torch")->UID()}));
  EXPECT_TRUE(InPlay(bob_, crown));  // saving changes nothing in the world
}

TEST_F(QuitSaveTest, AFileReadBackGivesTheSameCharacter) {
  GiveBelongings();
  Run(bob_, "save");
  recordjar::Jar jar = ReadPlayerFile();
  has::ThingPtr back = AssemblePlayer(std::span(jar).subspan(1));
  ASSERT_TRUE(back);

  EXPECT_NE(back->UID(), bob_->UID());  // fresh UIDs
  EXPECT_EQ(attr::FindName(*back).Text(""), "Bob");
  EXPECT_EQ(attr::FindAlias(*back).Aliases(),
            (std::vector<std::string>{back->UID(), "BOB", "PLAYER"}));
  EXPECT_EQ(attr::FindHealth(*back).State(),
            (std::pair<int64_t, int64_t>{20, 30}));
  EXPECT_EQ(names(Holds(back)), (std::vector<std::string>{"a bag", "a torch"}));
  has::ThingPtr bag = named(Holds(back), "a bag");
  EXPECT_EQ(names(Holds(bag)), std::vector<std::string>{"an apple"});
  EXPECT_EQ(names(attr::FindInventory(*bag).Disabled()),
            std::vector<std::string>{"a candle"});
  EXPECT_EQ(attr::Marshal(*back)["body"], attr::Marshal(*bob_)["body"]);
  EXPECT_EQ(attr::FindBody(*back).Holding(),
            has::ThingList{named(Holds(back), "a torch")});
  back->Free();
}

// The order is what INVENTORY lists; a login that turned it round would
// change the file at every save.
TEST_F(QuitSaveTest, AFileReadBackKeepsTheOrderOfWhatIsCarried) {
  GiveBelongings();
  AddItem("a rope", {"ROPE"}, bob_);
  AddItem("a pear", {"PEAR"}, bag_);
  Run(bob_, "save");
  recordjar::Jar jar = ReadPlayerFile();
  has::ThingPtr back = AssemblePlayer(std::span(jar).subspan(1));
  ASSERT_TRUE(back);
  auto in_order = [](const has::ThingList& things) {
    std::vector<std::string> out;
    for (const auto& t : things) out.push_back(attr::FindName(*t).Text("?"));
    return out;
  };
  EXPECT_EQ(in_order(Holds(back)), in_order(Holds(bob_)));
  EXPECT_EQ(in_order(Holds(named(Holds(back), "a bag"))),
            in_order(Holds(bag_)));
  back->Free();
}

TEST_F(QuitSaveTest, ReadingCompletesAndSurvivesOddFiles) {
  // A bare character: no PLAYER alias, health or body; a bag that names
  // itself, the character and a missing ref, and a second bag naming the
  // same apple.
  recordjar::Jar jar = {
      {{"REF", "#1"},
       {"NAME", "Zed"},
       {"ALIAS", "ZED"},
       {"INVENTORY", "#2 #3"}},
      {{"REF", "#2"}, {"NAME", "a bag"}, {"INVENTORY", "#1 #2 #4 #9"}},
      {{"REF", "#3"}, {"NAME", "a box"}, {"INVENTORY", "#4"}},
      {{"REF", "#4"}, {"NAME", "an apple"}},
  };
  has::ThingPtr zed = AssemblePlayer(jar);
  ASSERT_TRUE(zed);
  EXPECT_TRUE(attr::FindAlias(*zed).HasAlias("PLAYER"));
  EXPECT_EQ(attr::FindHealth(*zed).State(),
            (std::pair<int64_t, int64_t>{30, 30}));
  EXPECT_EQ(attr::FindBody(*zed).Has(attr::DefaultBodySlots()), true);
  EXPECT_EQ(names(Holds(zed)), (std::vector<std::string>{"a bag", "a box"}));
  EXPECT_EQ(names(Holds(named(Holds(zed), "a bag"))),
            std::vector<std::string>{"an apple"});
  EXPECT_TRUE(Holds(named(Holds(zed), "a box")).empty());
  zed->Free();
  EXPECT_EQ(AssemblePlayer({}), nullptr);
}

TEST_F(QuitSaveTest, ACharacterInNoLocationIsSavedDirectly) {
  auto out = std::make_shared<RecordingWriter>();
  has::ThingPtr zed = NewPlayer("Zed", out);
  SetAccount(zed, "fedcba9876543210fedcba9876543210");
  // The command loop drops what an actor in no location types...
  Parse(zed, "save");
  EXPECT_TRUE(out->Writes().empty());
  // ...so account creation saves through SavePlayer.
  SavePlayer(zed);
  EXPECT_EQ(out->Writes(), Lines{Reply({Green("You have been saved.")})});
  EXPECT_EQ(ReadPlayerFile("fedcba9876543210fedcba9876543210")[1]["NAME"],
            "Zed");
  zed->Free();
}

TEST_F(QuitSaveTest, SetPermissionsGivesTheFileMode0660) {
  config::Server.SetPermissions = true;
  Run(bob_, "save");
  EXPECT_EQ(fs::status(PlayerFilePath(kStem, ".wrj")).permissions(),
            fs::perms(0660));
}

TEST_F(QuitSaveTest, StartUpRemovesWhatKilledSavesLeftBehind) {
  // A save killed before its rename leaves <stem>.tmp with the password
  // hash in it; only such regular files go.
  const fs::path players = PlayerFilePath(kStem, ".wrj").parent_path();
  std::ofstream(players / "0123456789abcdef0123456789abcdef.tmp") << "Salt: x";
  std::ofstream(players / "fedcba9876543210fedcba9876543210.tmp") << "";
  std::ofstream(players / "kept.wrj") << "Name: x\n";
  std::ofstream(players / "kept.tmp.wrj") << "Name: y\n";
  fs::create_directory(players / "odd.tmp");
  std::ofstream(players / "target") << "not mine";
  fs::create_symlink(players / "target", players / "link.tmp");

  tarnway::testing::LogCapture log;
  EXPECT_EQ(RemoveLeftoverSaves(), 2);
  EXPECT_TRUE(log.Contains(
      "Removed leftover temporary player file: " +
      (players / "0123456789abcdef0123456789abcdef.tmp").string()));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(players)) {
    left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"kept.tmp.wrj", "kept.wrj",
                                            "link.tmp", "odd.tmp", "target"}));
  EXPECT_EQ(RemoveLeftoverSaves(), 0);
}

// A save that fails: the setup breaks the data directory in its own way.
struct Failure {
  const char* name;
  std::function<void(const TempDataDir&)> breakIt;
  const char* log;  // the start of the log line
  bool needs_non_root = false;
};

class SaveFailureTest : public QuitSaveTest,
                        public ::testing::WithParamInterface<Failure> {};

TEST_P(SaveFailureTest, TheOldFileStaysAndThePlayerIsTold) {
  const Failure& f = GetParam();
  if (f.needs_non_root && ::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not stop the superuser";
  }
  const fs::path file = PlayerFilePath(kStem, ".wrj");
  { std::ofstream(file) << "old contents"; }
  f.breakIt(data_);

  tarnway::testing::LogCapture log;
  EXPECT_EQ(Run(bob_, "save"), Lines{Reply({Red(kOops)})});
  EXPECT_TRUE(log.Contains(f.log)) << ::testing::PrintToString(log.Messages());
  fs::permissions(data_.Players(), fs::perms::owner_all, fs::perm_options::add);
  if (fs::is_regular_file(file)) {
    EXPECT_EQ(FileText(file), "old contents");
  }
  EXPECT_FALSE(fs::is_regular_file(PlayerFilePath(kStem, ".tmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailureTest,
    ::testing::Values(Failure{"CannotCreate",
                              [](const TempDataDir&) {
                                fs::create_directory(
                                    PlayerFilePath(kStem, ".tmp"));
                              },
                              "Error saving player: "},
                      Failure{"DirectoryNotWritable",
                              [](const TempDataDir& d) {
                                fs::permissions(d.Players(), fs::perms(0555));
                              },
                              "Error saving player: ", true},
                      Failure{"CannotRename",
                              [](const TempDataDir&) {
                                fs::path file = PlayerFilePath(kStem, ".wrj");
                                fs::remove(file);
                                fs::create_directories(file / "in-the-way");
                              },
                              "Error renaming save file: "},
                      Failure{"NoPlayersDirectory",
                              [](const TempDataDir&) {
                                config::Server.DataDir += "/elsewhere";
                              },
                              "Error saving player: "}),
    [](const auto& p) { return std::string(p.param.name); });

// The account stem names the file, and it comes from a file itself: only a
// plain file name in the players directory is written.
TEST_F(QuitSaveTest, AnUnfitAccountStemIsNotWritten) {
  for (const char* stem : {"", "../escape", ".hidden", "a/b"}) {
    SCOPED_TRACE(stem);
    SetAccount(bob_, stem);
    tarnway::testing::LogCapture log;
    EXPECT_EQ(Run(bob_, "save"), Lines{Reply({Red(kOops)})});
    EXPECT_TRUE(log.Contains("Error saving player: "));
  }
  EXPECT_TRUE(fs::is_empty(data_.Players()));
  EXPECT_FALSE(fs::exists(data_.Players().parent_path() / "escape.wrj"));
}

TEST_F(QuitSaveTest, AFailedWriteLeavesTheOldFile) {
  const fs::path file = PlayerFilePath(kStem, ".wrj");
  { std::ofstream(file) << "old contents"; }
  // Files may not grow past 16 bytes for the moment: the write fails.
  struct sigaction ignore = {}, was = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &was);
  rlimit limit{}, saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  limit.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  tarnway::testing::LogCapture log;
  Lines reply = Run(bob_, "save");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &was, nullptr);

  EXPECT_EQ(reply, Lines{Reply({Red(kOops)})});
  EXPECT_TRUE(log.Contains("Error saving player: "));
  EXPECT_EQ(FileText(file), "old contents");
  EXPECT_FALSE(fs::exists(PlayerFilePath(kStem, ".tmp")));
}

TEST_F(QuitSaveTest, AQuietSaveWritesWhatSaveWritesAndTellsNobody) {
  GiveBelongings();
  Run(bob_, "save");
  const std::string typed = FileText(PlayerFilePath(kStem, ".wrj"));
  fs::remove(PlayerFilePath(kStem, ".wrj"));

  ClearWrites();
  tarnway::testing::LogCapture log;
  std::optional<PreparedSave> prepared = PrepareSave(bob_);
  ASSERT_TRUE(prepared.has_value());
  EXPECT_EQ(prepared->stem, kStem);
  // Made, not written: the disk is the caller's, outside every lock.
  EXPECT_FALSE(fs::exists(PlayerFilePath(kStem, ".wrj")));
  ASSERT_TRUE(WritePrepared(*prepared));
  EXPECT_EQ(FileText(PlayerFilePath(kStem, ".wrj")), typed);
  EXPECT_TRUE(log.Contains("Player saved: " + std::string(kStem) + ".wrj"));
  EXPECT_EQ(Writes(bob_), Lines{});
  EXPECT_TRUE(Writes(ann_).empty());

  fs::remove(PlayerFilePath(kStem, ".wrj"));
  EXPECT_TRUE(SaveQuietly(bob_));
  EXPECT_EQ(FileText(PlayerFilePath(kStem, ".wrj")), typed);
  EXPECT_TRUE(Writes(bob_).empty());
}

TEST_F(QuitSaveTest, AQuietSaveNeedsAPlayerInTheWorld) {
  has::ThingPtr ball = AddItem("a ball", {"BALL"}, hall_);
  EXPECT_FALSE(PrepareSave(ball).has_value());
  EXPECT_FALSE(PrepareSave(nullptr).has_value());
  auto out = std::make_shared<RecordingWriter>();
  has::ThingPtr zed = NewPlayer("Zed", out);  // in no location
  SetAccount(zed, "fedcba9876543210fedcba9876543210");
  EXPECT_FALSE(SaveQuietly(zed));
  SetAccount(bob_, "../escape");
  EXPECT_FALSE(SaveQuietly(bob_));
  EXPECT_TRUE(fs::is_empty(data_.Players()));
  // A player cannot type it.
  EXPECT_EQ(Run(bob_, "$preparesave"), Lines{Reply({Red("Ehh?")})});
  zed->Free();
}

// QUIT takes players out of the world; scripted for anything else it would
// leave the Thing in no inventory, never freed and never reset.
TEST_F(QuitSaveTest, QuitScriptedForAnItemOrCreatureChangesNothing) {
  has::ThingPtr basket =
      AddItem("a basket", {"BASKET"}, hall_, attr::NewInventory());
  has::ThingPtr fish = AddItem("a fish", {"FISH"}, basket);
  has::ThingPtr dog = AddItem("a dog", {"DOG"}, hall_);
  for (const has::ThingPtr& actor : {basket, fish, dog}) {
    SCOPED_TRACE(attr::FindName(*actor).Text("?"));
    RunScript(actor, "QUIT");
  }
  EXPECT_TRUE(InPlay(hall_, basket));
  EXPECT_TRUE(InPlay(basket, fish));
  EXPECT_TRUE(InPlay(hall_, dog));
  EXPECT_TRUE(Writes(ann_).empty());
}

TEST_F(QuitSaveTest, SavesOfOnePlayerAtOnceLeaveOneWholeFile) {
  // SAVE typed while the autosave writes: both use <stem>.tmp, so they must
  // take turns, and the file read back is always whole.
  GiveBelongings();
  Run(bob_, "save");
  const std::string whole = FileText(PlayerFilePath(kStem, ".wrj"));
  std::vector<std::thread> savers;
  for (int t = 0; t < 4; ++t) {
    savers.emplace_back([&] {
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(SaveQuietly(bob_));
    });
  }
  for (auto& t : savers) t.join();
  EXPECT_EQ(FileText(PlayerFilePath(kStem, ".wrj")), whole);
  EXPECT_FALSE(fs::exists(PlayerFilePath(kStem, ".tmp")));
}

}  // namespace
}  // namespace tarnway::cmd::testing

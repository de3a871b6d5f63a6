// The front end with a connection's runner (has/runner.h): a player's QUIT
// and the closing of a front end in the game write the file only once the
// command is done with its locks, and what waits for the file (QUIT's
// answer, the menu, freeing the account) comes after it, in order. The
// runner here holds every job until the test runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "attr/inventory.h"
#include "fixture.h"
#include "frontend/accounts.h"
#include "frontend/secret.h"
#include "has/runner.h"
#include "stats/player_list.h"
#include "testing/log_capture.h"
#include "text/strings.h"

namespace tarnway::frontend::testing {
namespace {

using ::testing::HasSubstr;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Stands for one connection's runner: while holding, jobs wait until the
// test runs them; otherwise both halves run at once. RunAll runs each one's
// work, then its continuation, as the connection does back on its own
// thread, and tells the front end once none is out; Work and Then run the
// halves of job i (in the order jobs came) separately, for a test of what
// happens between them.
class HeldOffload : public has::Runner {
 public:
  void offload(has::Lane lane, std::function<void()> work,
               std::function<void()> then) override {
    lanes.push_back(lane);
    if (!holding) {
      if (work) work();
      if (then) then();
      return;
    }
    jobs_.push_back({std::move(work), std::move(then)});
  }
  int Pending() const override {
    int n = 0;
    for (const Job& job : jobs_) n += job.done ? 0 : 1;
    return n;
  }
  // Every job handed off so far, run or not.
  size_t Jobs() const { return jobs_.size(); }
  void Work(size_t i) {
    Job& job = jobs_.at(i);
    if (job.worked) return;
    job.worked = true;
    if (job.work) job.work();
  }
  void Then(size_t i) {
    Work(i);
    if (jobs_.at(i).done) return;
    jobs_.at(i).done = true;
    std::function<void()> then = std::move(jobs_.at(i).then);
    // What the continuation hands off waits too.
    const bool was = holding;
    holding = true;
    if (then) then();
    holding = was;
    if (Pending() == 0 && fe != nullptr) fe->Settled();
  }
  // Forgets every job not run, as a connection whose loop stopped does.
  void Drop() { jobs_.clear(); }
  void RunAll() {
    for (size_t i = 0; i < jobs_.size(); ++i) Then(i);
  }

  bool holding = false;          // jobs wait for the test
  Frontend* fe = nullptr;        // told when none is out
  std::vector<has::Lane> lanes;  // of every job handed off, in order

 private:
  struct Job {
    std::function<void()> work, then;
    bool worked = false, done = false;
  };
  std::deque<Job> jobs_;  // a continuation may add more while one runs
};

class OffloadedFrontendTest : public FrontendTest {
 protected:
  void TearDown() override {
    // Nothing left waiting when the front ends go.
    for (auto& [fe, runner] : runners_) runner->RunAll();
    FrontendTest::TearDown();
  }
  // A new connection with a runner of its own.
  Client& Connected() {
    auto runner = std::make_unique<HeldOffload>();
    Client& c = Connect(runner.get());
    runner->fe = c.fe.get();
    runners_.emplace_back(c.fe.get(), std::move(runner));
    return c;
  }
  // A logged-in client in the menu.
  Client& Player(std::string_view id, std::string_view name) {
    Client& c = Connected();
    CreateAccount(c, id, kPassword, name);
    EXPECT_TRUE(Accounts().InUse(AccountStem(id))) << id;
    return c;
  }
  // The newest first: a front end may be made where a freed one was.
  HeldOffload& RunnerOf(const Client& c) {
    for (auto it = runners_.rbegin(); it != runners_.rend(); ++it)
      if (it->first == c.fe.get()) return *it->second;
    throw std::logic_error("a client without a runner");
  }
  // As Client::Say, with the client's jobs held until the test runs them.
  Lines Held(Client& c, std::string_view line) {
    HeldOffload& runner = RunnerOf(c);
    runner.holding = true;
    Lines said = c.Say(line);
    runner.holding = false;
    return said;
  }
  void CloseHeld(Client& c) {
    HeldOffload& runner = RunnerOf(c);
    runner.holding = true;
    c.fe->Close();
    runner.holding = false;
  }

  static constexpr std::string_view kPassword = "held-password";
  std::vector<std::pair<Frontend*, std::unique_ptr<HeldOffload>>> runners_;
};

TEST_F(OffloadedFrontendTest, QuitAnswersAndShowsTheMenuOnlyOnceTheFileIsOn) {
  has::ThingPtr hall = AddStart("The Hall");
  Client& walt = Player("walt-account", "Walt");
  walt.Say("1");
  Client& c = Player("hana-account", "Hana");
  const std::string stem = AccountStem("hana-account");
  // What QUIT gives without a runner: the texts the held one must give.
  c.Say("1");
  const Lines plain = c.Say("quit");
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_THAT(plain[0], HasSubstr("You have been saved."));
  c.Say("1");
  std::filesystem::remove(PlayerFile(stem));
  walt.out->Clear();

  tarnway::testing::LogCapture log;
  // Nothing yet, not even a prompt: the file is not written.
  EXPECT_EQ(Held(c, "quit"), Lines{});
  EXPECT_EQ(RunnerOf(c).Pending(), 1);
  EXPECT_FALSE(std::filesystem::exists(PlayerFile(stem)));
  EXPECT_FALSE(log.Contains("Player saved"));
  // She has left, the others saw it at once, and the location is free.
  EXPECT_EQ(attr::FindInventory(*hall).Players().size(), 1u);
  EXPECT_EQ(stats::Players().Len(), 1u);
  EXPECT_THAT(walt.out->Writes(),
              ::testing::Contains(HasSubstr("Hana leaves the world.")));
  EXPECT_THAT(walt.Text("look"), HasSubstr("The Hall"));

  RunnerOf(c).RunAll();
  EXPECT_TRUE(log.Contains("Player saved: " + stem + ".wrj"));
  EXPECT_TRUE(std::filesystem::exists(PlayerFile(stem)));
  // Her answer, then the menu: as without a runner.
  EXPECT_EQ(c.out->Writes(), plain);
  EXPECT_THAT(c.Text("1"), HasSubstr("The Hall"));
}

TEST_F(OffloadedFrontendTest, ClosingInTheGameFreesTheAccountAfterTheSave) {
  has::ThingPtr hall = AddStart("The Hall");
  Client& c = Player("drop-held-account", "Dora");
  c.Say("1");
  const std::string stem = AccountStem("drop-held-account");
  std::filesystem::remove(PlayerFile(stem));
  c.out->Clear();

  tarnway::testing::LogCapture log;
  CloseHeld(c);
  EXPECT_TRUE(c.fe->Closed());
  // Out of the world at once; the account held until the file is written,
  // so no login can read what was there before.
  EXPECT_TRUE(attr::FindInventory(*hall).Players().empty());
  EXPECT_EQ(stats::Players().Len(), 0u);
  EXPECT_TRUE(Accounts().InUse(stem));
  EXPECT_FALSE(std::filesystem::exists(PlayerFile(stem)));
  EXPECT_EQ(c.out->Writes(), Lines{});

  RunnerOf(c).RunAll();
  EXPECT_TRUE(log.Contains("Player saved: " + stem + ".wrj"));
  EXPECT_TRUE(std::filesystem::exists(PlayerFile(stem)));
  EXPECT_FALSE(Accounts().InUse(stem));
  // The user still sees what QUIT said, then nothing from the front end.
  ASSERT_EQ(c.out->Writes().size(), 1u);
  EXPECT_THAT(c.out->Writes()[0],
              HasSubstr("You have been saved.\n\x1b[32mYou leave this world "
                        "behind."));

  Client& again = LogIn("drop-held-account", kPassword);
  EXPECT_THAT(again.out->Writes(),
              ::testing::Contains(HasSubstr("Welcome back Dora!")));
}

TEST_F(OffloadedFrontendTest, ALoginWaitsForItsFileAndAnswersInOneDelivery) {
  Client& first = Player("wait-account", "Wes");
  first.Say("0");  // logged out again
  Client& c = Connected();
  c.Say("wait-account");
  EXPECT_EQ(Held(c, kPassword), Lines{});
  EXPECT_EQ(RunnerOf(c).Pending(), 1);
  RunnerOf(c).RunAll();
  ASSERT_EQ(c.out->Writes().size(), 1u);
  EXPECT_THAT(c.out->Writes()[0], HasSubstr("Welcome back Wes!"));
  EXPECT_THAT(c.out->Writes()[0], HasSubstr("Main Menu"));
}

TEST_F(OffloadedFrontendTest, AFrontEndGoneWithItsSaveStillOutFreesItsAccount) {
  AddStart("The Hall");
  for (bool closed_first : {false, true}) {
    SCOPED_TRACE(closed_first ? "closed, then gone" : "gone while quitting");
    const std::string id =
        closed_first ? "gone-closed-account" : "gone-account";
    Client& c = Player(id, closed_first ? "Gil" : "Gus");
    c.Say("1");
    if (closed_first) {
      CloseHeld(c);
    } else {
      Held(c, "quit");
    }
    ASSERT_EQ(RunnerOf(c).Pending(), 1);
    RunnerOf(c).Drop();
    c.fe.reset();
    EXPECT_FALSE(Accounts().InUse(AccountStem(id)));
    EXPECT_EQ(stats::Players().Len(), 0u);
  }
}

TEST_F(OffloadedFrontendTest, AnUpgradedHashIsOnDiskBeforeTheMenuShows) {
  const std::string stem = AccountStem("upgrade-held-account");
  const std::string old_form =
      "Account: " + stem +
      "\nPassword: " + EncodeHash(SaltedHash("saltsaltsalt", kPassword)) +
      "\nSalt: saltsaltsalt\n%%\nRef: #UID-1\nName: Una\n"
      "Aliases: UNA PLAYER\n%%\n";
  WriteFile(PlayerFile(stem), old_form);
  Client& c = Connected();
  c.Say("upgrade-held-account");
  HeldOffload& runner = RunnerOf(c);
  const size_t first = runner.Jobs();
  EXPECT_EQ(Held(c, kPassword), Lines{});
  runner.Then(first);  // read and checked: the new hash's write is out
  EXPECT_EQ(runner.Pending(), 1);
  EXPECT_EQ(c.out->Writes(), Lines{});
  EXPECT_EQ(FileText(PlayerFile(stem)), old_form);
  runner.RunAll();
  EXPECT_THAT(FileText(PlayerFile(stem)), HasSubstr("$argon2id$"));
  ASSERT_EQ(c.out->Writes().size(), 1u);
  EXPECT_THAT(c.out->Writes()[0], HasSubstr("Welcome back Una!"));
  EXPECT_THAT(c.out->Writes()[0], HasSubstr("Main Menu"));
}

// Hashing a password (a new account's, a login's check, an old hash's
// upgrade) goes to the hashing lane, so a storm of logins cannot hold every
// thread of the pool; every file read or written goes to the disk's.
TEST_F(OffloadedFrontendTest, PasswordsAreHashedInTheirLaneAndFilesInTheDisks) {
  using has::Lane;
  AddStart("The Hall");
  Client& c = Connected();
  CreateAccount(c, "lane-account", kPassword, "Lana");
  EXPECT_EQ(RunnerOf(c).lanes, (std::vector{Lane::kHash, Lane::kDisk}))
      << "account created";
  c.Say("1");
  RunnerOf(c).lanes.clear();
  c.Say("quit");
  c.Say("0");
  EXPECT_EQ(RunnerOf(c).lanes, std::vector{Lane::kDisk}) << "quit";

  const std::string stem = AccountStem("upgrade-lane-account");
  WriteFile(PlayerFile(stem),
            "Account: " + stem + "\nPassword: " +
                EncodeHash(SaltedHash("saltsaltsalt", kPassword)) +
                "\nSalt: saltsaltsalt\n%%\nRef: #UID-1\nName: Una\n"
                "Aliases: UNA PLAYER\n%%\n");
  for (auto [id, lanes] :
       {std::pair{"lane-account", std::vector{Lane::kHash}},
        std::pair{"upgrade-lane-account",
                  std::vector{Lane::kHash, Lane::kDisk}},
        std::pair{"no-such-lane-account", std::vector{Lane::kHash}}}) {
    SCOPED_TRACE(id);
    Client& login = Connected();
    login.Say(id);
    login.Say(kPassword);
    EXPECT_EQ(RunnerOf(login).lanes, lanes);
  }
}

// A login reads the file, then the account's other connection drops and
// its closing saves and frees the account, then the login gets the
// account: it reads the file again rather than bring back what was there
// before the save; and when that read fails, it lets the account go.
struct StaleReadCase {
  std::string_view id;
  std::string_view name, before;  // her name, and in the file from before
  bool gone;                      // the file is gone when the login reads again
};

TEST_F(OffloadedFrontendTest, ALoginThatReadTheFileBeforeAClosingSavedReadsIt) {
  AddStart("The Hall");
  for (StaleReadCase k :
       {StaleReadCase{"stale-read-account", "Dora", "Dori", false},
        StaleReadCase{"stale-gone-account", "Gina", "Gino", true}}) {
    SCOPED_TRACE(k.id);
    Client& dora = Player(k.id, k.name);
    dora.Say("1");
    const std::string stem = AccountStem(k.id);
    // The file as it was before her last save, told apart by its name.
    std::string before = FileText(PlayerFile(stem));
    const std::string name(k.name), old_name(k.before);
    for (auto [from, to] :
         {std::pair{name, old_name},
          std::pair{text::ToUpper(name), text::ToUpper(old_name)}}) {
      for (size_t at = before.find(from); at != std::string::npos;
           at = before.find(from, at))
        before.replace(at, from.size(), to);
    }
    WriteFile(PlayerFile(stem), before);

    Client& c = Connected();
    c.Say(k.id);
    HeldOffload& login = RunnerOf(c);
    HeldOffload& closing = RunnerOf(dora);
    const size_t first = login.Jobs();
    Held(c, kPassword);
    login.Work(first);                 // the login reads the file from before
    CloseHeld(dora);                   // her link drops: the closing saves
    closing.Then(closing.Jobs() - 1);  // written, and the account freed
    if (k.gone) std::filesystem::remove(PlayerFile(stem));
    login.Then(first);  // the login gets the account
    login.RunAll();
    std::string said;
    for (const std::string& w : c.out->Writes()) said += w;
    EXPECT_THAT(said, ::testing::Not(HasSubstr(k.before)));
    if (k.gone) {
      EXPECT_THAT(said, HasSubstr("there is a problem with your account"));
      EXPECT_FALSE(Accounts().InUse(stem));
    } else {
      EXPECT_THAT(said, HasSubstr("Welcome back " + name + "!"));
      EXPECT_TRUE(Accounts().InUse(stem));
    }
  }
}

}  // namespace
}  // namespace tarnway::frontend::testing

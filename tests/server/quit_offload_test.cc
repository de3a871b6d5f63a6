// QUIT's save and a closing connection's save, with the real front end and
// the real network edge in-process: the write goes to the blocking pool, so
// while the disk is held up the other players on the same I/O thread and in
// the same location play on, the quitting player hears nothing until the
// file is written, and a dropped player's account is freed, and its
// connection closed, only after its save.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attr/description.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/register.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "comms/blocking_pool.h"
#include "comms/leases.h"
#include "comms/loopback.h"
#include "comms/session.h"
#include "config/config.h"
#include "frontend/accounts.h"
#include "frontend/frontend.h"
#include "frontend/secret.h"
#include "testing/data_dir.h"
#include "testing/log_capture.h"

namespace tarnway::server {
namespace {

using comms::testing::TestClient;
using comms::testing::TestServer;
using comms::testing::WaitForLog;

constexpr std::string_view kPrompt = "\x1b[35m>";
constexpr std::string_view kMenu = "Select an option:\r\n\x1b[35m>";

// Forgets what came, sends the line and waits for text in the answer.
bool Say(TestClient& c, std::string_view line, std::string_view text) {
  c.Clear();
  c.Send(std::string(line) + "\n");
  return c.ReadUntil(text);
}

// Stands for a disk that does not answer: the pool's one thread waits on it
// until the test opens it, and every job queued behind it waits too.
class StuckDisk {
 public:
  explicit StuckDisk(comms::BlockingPool& pool) {
    std::promise<void> started;
    std::future<void> running = started.get_future();
    // The job keeps its own hold on the future: it may still be waking up
    // when this object is gone.
    pool.Post(
        [started = std::make_shared<std::promise<void>>(std::move(started)),
         opened = opened_] {
          started->set_value();
          opened.wait();
        });
    running.wait();
  }
  ~StuckDisk() { Open(); }
  void Open() {
    if (!open_) open_promise_.set_value();
    open_ = true;
  }

 private:
  std::promise<void> open_promise_;
  std::shared_future<void> opened_ = open_promise_.get_future().share();
  bool open_ = false;
};

class QuitOffloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    attr::RegisterMarshalers();
    cmd::Install();
  }
  void SetUp() override {
    config::ResetForTest();
    data_.emplace(config::Server.DataDir, "tarnway-quit-offload");
    config::Server.Greeting = "Hello";
    hall_ = attr::NewThingWith(
        attr::NewName("The Hall"), attr::NewDescription("A plain room."),
        attr::NewInventory(), attr::NewExits(), attr::NewStart());
    comms::SetFrontendFactory([](log::Conn log,
                                 std::shared_ptr<has::Writer> out,
                                 has::Runner& runner) {
      return comms::AdaptSession(
          frontend::New(std::move(log), std::move(out), &runner));
    });
    opts_.io_threads = 1;  // every player on the quitting player's thread
    opts_.blocking = pool_;
    opts_.leases = std::make_shared<comms::Leases>(16);
  }
  void TearDown() override {
    comms::SetFrontendFactory(nullptr);
    hall_->Free();
    config::ResetForTest();
  }

  // A new account's player in the game; returns its connection.
  std::unique_ptr<TestClient> Player(TestServer& server, std::string_view id,
                                     std::string_view name) {
    auto c = std::make_unique<TestClient>(server.Port());
    EXPECT_TRUE(c->ReadUntil("leave the server:\r\n\x1b[35m>"));
    for (auto [line, answer] :
         std::vector<std::pair<std::string_view, std::string_view>>{
             {"", "cancel:\r\n\x1b[35m>"},
             {id, "cancel:\r\n\x1b[35m>"},
             {kPassword, "cancel:\r\n\x1b[35m>"},
             {kPassword, "cancel:\r\n\x1b[35m>"},
             {name, "male or female?\r\n\x1b[35m>"},
             {"f", kMenu},
             {"1", "The Hall"}}) {
      EXPECT_TRUE(Say(*c, line, answer)) << line << ": " << c->Received();
    }
    EXPECT_TRUE(c->ReadUntil(kPrompt));
    return c;
  }

  static constexpr std::string_view kPassword = "offload-password";
  ::tarnway::testing::LogCapture log_;
  std::optional<::tarnway::testing::TempDataDir> data_;
  std::shared_ptr<comms::BlockingPool> pool_ =
      std::make_shared<comms::BlockingPool>(1);
  comms::Options opts_;
  has::ThingPtr hall_;
};

TEST_F(QuitOffloadTest, AQuitHeldUpByTheDiskHoldsUpNobodyElse) {
  TestServer server(opts_);
  auto ann = Player(server, "ann-account", "Ann");
  auto bob = Player(server, "bob-account", "Bob");
  const std::string stem = frontend::AccountStem("ann-account");
  log_.Clear();

  // She saw him come; nothing more is on its way to her.
  ann->Clear();
  ASSERT_TRUE(ann->ReadUntil("spluttering."));
  ASSERT_TRUE(ann->ReadUntil(kPrompt));

  StuckDisk disk(*pool_);
  ann->Clear();
  ann->Send("quit\n");
  // Bob sees her go, and plays on in the same location on the same thread.
  ASSERT_TRUE(bob->ReadUntil("Ann leaves the world."));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Say(*bob, "look", "The Hall")) << i;
    ASSERT_TRUE(bob->ReadUntil(kPrompt)) << i;
  }
  // Her file is not written, so she has heard nothing, not even a prompt.
  EXPECT_FALSE(log_.Contains("Player saved: " + stem + ".wrj"));
  // Anything sent to her went before Bob's answers, on the same thread.
  ann->ReadReady();
  EXPECT_EQ(ann->Received(), "");

  disk.Open();
  ASSERT_TRUE(ann->ReadUntil(kMenu)) << ann->Received();
  EXPECT_TRUE(log_.Contains("Player saved: " + stem + ".wrj"));
  const std::string held = ann->Received();
  // Her answer, in order, then the menu: what QUIT says without a wait.
  ASSERT_TRUE(Say(*bob, "quit", kMenu));
  EXPECT_EQ(held, bob->Received());
  const size_t saved = held.find("You have been saved.");
  const size_t left = held.find("You leave this world behind.");
  const size_t menu = held.find("Main Menu");
  EXPECT_LT(saved, left);
  EXPECT_LT(left, menu);
  EXPECT_NE(menu, std::string::npos);
  EXPECT_EQ(held.find("H:"), std::string::npos);  // no prompt of the game
}

TEST_F(QuitOffloadTest, ADroppedPlayerIsSavedBeforeItsAccountAndSlotGoBack) {
  TestServer server(opts_);
  auto ann = Player(server, "drop-account", "Dee");
  auto bob = Player(server, "stay-account", "Bob");
  const std::string stem = frontend::AccountStem("drop-account");
  // Her connection's log prefix, from her account's creation.
  std::string conn;
  for (const std::string& m : log_.Messages()) {
    if (m.find("New account created: " + stem) != std::string::npos)
      conn = m.substr(0, m.find(']') + 1);
  }
  ASSERT_FALSE(conn.empty());
  log_.Clear();

  {
    StuckDisk disk(*pool_);
    ann->Close();
    ASSERT_TRUE(bob->ReadUntil("Dee leaves the world."));
    ASSERT_TRUE(Say(*bob, "look", "The Hall"));
    // Saving: the account stays hers and her connection open until then.
    EXPECT_TRUE(frontend::Accounts().InUse(stem));
    EXPECT_FALSE(log_.Contains("Player saved: " + stem + ".wrj"));
    EXPECT_FALSE(log_.Contains(conn + " connection closed"));
  }
  ASSERT_TRUE(WaitForLog(log_, conn + " connection closed"));
  EXPECT_FALSE(frontend::Accounts().InUse(stem));
  const std::vector<std::string> messages = log_.Messages();
  auto find = [&](const std::string& text) {
    return std::find_if(messages.begin(), messages.end(),
                        [&](const std::string& m) {
                          return m.find(text) != std::string::npos;
                        });
  };
  auto saved = find("Player saved: " + stem + ".wrj");
  auto dropped = find(conn + " connection error: ");
  auto closed = find(conn + " connection closed");
  EXPECT_LT(saved, dropped);
  EXPECT_LT(dropped, closed);

  // Logged in again, from the file the closing wrote.
  TestClient again(server.Port());
  ASSERT_TRUE(again.ReadUntil("leave the server:\r\n\x1b[35m>"));
  ASSERT_TRUE(Say(again, "drop-account", "cancel:\r\n\x1b[35m>"));
  ASSERT_TRUE(Say(again, kPassword, kMenu)) << again.Received();
  EXPECT_NE(again.Received().find("Welcome back Dee!"), std::string::npos);
}

}  // namespace
}  // namespace tarnway::server

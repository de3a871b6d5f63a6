// Disk work handed off by a line (the connection's has::Runner) runs on the
// blocking pool: other players served by the same I/O thread go on
// meanwhile, the line's own connection handles nothing more until the work
// is back, its answer comes only after the work is done, and a connection
// that ends meanwhile waits for it before it closes.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "has/runner.h"
#include "loopback.h"

namespace tarnway::comms {
namespace {

using namespace testing;  // NOLINT: the loopback helpers
using tarnway::testing::LogCapture;

// Stands for the disk: the work waits until the test opens it.
struct Disk {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::promise<void> started;
};

// Echoes like EchoSession; "save" hands work off that waits on the disk
// and answers "saved" once it is back.
class SavingSession : public Session {
 public:
  SavingSession(std::shared_ptr<has::Writer> out, has::Runner& runner,
                Disk* disk)
      : out_(std::move(out)), runner_(runner), disk_(disk) {}
  std::optional<has::Error> Parse(std::string_view line) override {
    if (line == "save") {
      auto out = out_;
      Disk* disk = disk_;
      runner_.Offload(
          [disk] {
            disk->started.set_value();
            disk->opened.wait();
          },
          [out] { out->Write("saved\n"); });
      return std::nullopt;
    }
    out_->Write("echo:" + std::string(line) + "|\n");
    return std::nullopt;
  }
  void Close() override {}

 private:
  std::shared_ptr<has::Writer> out_;
  has::Runner& runner_;
  Disk* disk_;
};

class OffloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFrontendFactory([this](log::Conn, std::shared_ptr<has::Writer> out,
                              has::Runner& runner) {
      return std::make_unique<SavingSession>(std::move(out), runner, &disk_);
    });
    opts_.io_threads = 1;  // everyone on the saving player's thread
    opts_.leases = std::make_shared<Leases>(8);
  }
  void TearDown() override { SetFrontendFactory(nullptr); }

  LogCapture cap_;
  Disk disk_;
  Options opts_;
};

TEST_F(OffloadTest, OthersOnTheSameThreadAreServedWhileTheDiskWorks) {
  TestServer server(opts_);
  TestClient saver(server.Port());
  TestClient busy(server.Port());
  ASSERT_TRUE(saver.ReadUntil("echo:|\r\n"));  // the greeting
  saver.Clear();
  saver.Send("save\nafter\n");
  ASSERT_EQ(disk_.started.get_future().wait_for(std::chrono::seconds(10)),
            std::future_status::ready);
  // The disk is still shut: the other player's lines are answered anyway.
  for (int i = 0; i < 20; ++i) {
    busy.Send("look " + std::to_string(i) + "\n");
    ASSERT_TRUE(busy.ReadUntil("echo:look " + std::to_string(i) + "|")) << i;
  }
  // The saver's next line waits for the save, and nothing was answered.
  EXPECT_EQ(saver.Received(), "");
  disk_.open.set_value();
  ASSERT_TRUE(saver.ReadUntil("echo:after|"));
  EXPECT_EQ(saver.Received(), "saved\r\necho:after|\r\n");
}

TEST_F(OffloadTest, AConnectionThatEndsWhileTheDiskWorksClosesAfterIt) {
  TestServer server(opts_);
  {
    TestClient saver(server.Port());
    saver.Send("save\n");
    ASSERT_EQ(disk_.started.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
  }
  // Gone, but its session must stay until the work is back.
  TestClient other(server.Port());
  other.Send("ping\n");
  ASSERT_TRUE(other.ReadUntil("echo:ping|"));
  EXPECT_FALSE(cap_.Contains("[0] connection closed"));
  disk_.open.set_value();
  EXPECT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  EXPECT_TRUE(cap_.Contains("[0] connection error: "));
}

}  // namespace
}  // namespace tarnway::comms

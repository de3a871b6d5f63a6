// A client that never reads must hold up nobody: writes to it from any
// thread return at once, other connections' output keeps flowing, and the
// stalled connection ends when its queue overflows or its write deadline
// passes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"

namespace tarnway::comms {
namespace {

using namespace testing;  // NOLINT: the loopback helpers
using tarnway::testing::LogCapture;

// Remembers every connection's writer so the test can write to it from its
// own threads, as commands of other players do. Only weakly: a connection's
// timers must go before the server's event loops do, so the test's own
// references are locals that end before its server.
class Writers {
 public:
  void Install() {
    SetFrontendFactory(
        [this](log::Conn, std::shared_ptr<has::Writer> out, has::Runner&) {
          std::lock_guard<std::mutex> lock(mu_);
          all_.push_back(out);
          return std::make_unique<EchoSession>(std::move(out));
        });
  }
  std::shared_ptr<has::Writer> At(size_t i) {
    std::lock_guard<std::mutex> lock(mu_);
    return all_.at(i).lock();
  }

 private:
  std::mutex mu_;
  std::vector<std::weak_ptr<has::Writer>> all_;
};

class StallTest : public ::testing::Test {
 protected:
  void SetUp() override { writers_.Install(); }
  void TearDown() override { SetFrontendFactory(nullptr); }

  LogCapture cap_;
  Writers writers_;
  Options opts_;
};

// Writes to w until a Write reports an error; false if none came.
bool WriteUntilError(has::Writer& w, const std::string& chunk,
                     size_t max_bytes) {
  for (size_t sent = 0; sent < max_bytes; sent += chunk.size()) {
    if (w.Write(chunk).err) return true;
  }
  return false;
}

TEST_F(StallTest, OverflowEndsTheStalledConnectionOnly) {
  opts_.output_limit = 64 * 1024;
  TestServer server(opts_);
  // The small receive buffer fills soon; the client then never reads.
  TestClient stalled(server.Port(), 4096);
  TestClient healthy(server.Port());
  ASSERT_TRUE(healthy.ReadUntil("hello\r\n"));
  std::shared_ptr<has::Writer> to_stalled = writers_.At(0);
  std::shared_ptr<has::Writer> to_healthy = writers_.At(1);

  std::atomic<bool> overflowed{false};
  std::thread flood([&] {
    overflowed = WriteUntilError(*to_stalled, std::string(1000, 'x') + "\n",
                                 size_t{64} << 20);
  });
  // Meanwhile the other connection is served as usual, from this thread and
  // through its own reader.
  for (int i = 0; i < 20; ++i) {
    to_healthy->Write("ping " + std::to_string(i) + "\n");
    healthy.Send("line " + std::to_string(i) + "\n");
  }
  EXPECT_TRUE(healthy.ReadUntil("ping 19\r\n"));
  EXPECT_TRUE(healthy.ReadUntil("echo:line 19|\r\n"));
  flood.join();
  EXPECT_TRUE(overflowed);
  ASSERT_TRUE(
      WaitForLog(cap_, "[0] connection error: write ???: output queue full"));
  // After the failure nothing more is taken for the stalled connection.
  has::WriteResult after = to_stalled->Write("more");
  EXPECT_EQ(after.written, 0u);
  // The server gave up on the peer: closing does not wait for it either.
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  healthy.Send("still\n");
  EXPECT_TRUE(healthy.ReadUntil("echo:still|"));
}

TEST_F(StallTest, WriteDeadlineEndsTheStalledConnection) {
  opts_.output_limit = size_t{256} << 20;  // the deadline comes first
  opts_.write_deadline = std::chrono::milliseconds(200);
  opts_.close_wait = std::chrono::milliseconds(200);
  TestServer server(opts_);
  TestClient stalled(server.Port(), 4096);
  ASSERT_TRUE(stalled.ReadUntil("hello\r\n"));
  std::shared_ptr<has::Writer> w = writers_.At(0);
  // Enough to fill every buffer between the two ends; each Write returns at
  // once whatever the socket does.
  std::string chunk(1000, 'y');
  chunk += '\n';
  for (int i = 0; i < 4000; ++i) {
    if (w->Write(chunk).err) break;
  }
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection error: write ???: "));
  EXPECT_FALSE(cap_.Contains("output queue full"));
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
}

}  // namespace
}  // namespace tarnway::comms

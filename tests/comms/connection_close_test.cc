// Many threads writing to one connection while its I/O thread closes it:
// every write the connection took (written > 0) goes out whole and in each
// writer's order, nothing it refused does, and once it refuses a write it
// refuses every later one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comms/connection.h"
#include "fake_transport.h"

namespace tarnway::comms {
namespace {

using testing::FakeTransport;
using testing::Loop;
using testing::Sent;

TEST(ConnectionCloseTest, WritersRacingTheCloseLoseNothingTheyWereTold) {
  constexpr int kWriters = 8;
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Loop loop;
    auto sent = std::make_shared<Sent>();
    auto conn = std::make_shared<Connection>(
        std::make_unique<FakeTransport>(loop.Io(), sent),
        Connection::Limits{1 << 24, std::chrono::seconds(10),
                           std::chrono::seconds(10)});
    loop.Run([&] { conn->SetWakeHandler([] {}); });
    std::vector<int> taken(kWriters, 0);  // lines each writer had taken
    std::vector<bool> taken_after_refusal(kWriters, false);
    std::atomic<int> started{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&, w] {
        ++started;
        bool refused = false;
        // Far below the output limit even if the close came last: the
        // queue never overflows, so whatever was taken must go out.
        for (int k = 0; k < 20000; ++k) {
          std::string line = "w" + std::to_string(w) + " " + std::to_string(k) +
                             " some text to lay out\n";
          const bool ok = conn->Write(line).written > 0;
          if (ok && refused) taken_after_refusal[w] = true;
          if (!ok) {
            if (refused) break;  // asked twice: closed for good
            refused = true;
            continue;
          }
          taken[w] = k + 1;
        }
      });
    }
    while (started < kWriters) std::this_thread::yield();
    loop.Close(conn);
    for (std::thread& t : writers) t.join();

    std::vector<int> seen(kWriters, 0);
    std::istringstream lines(sent->Bytes());
    std::string line;
    int bad = 0;
    while (std::getline(lines, line)) {
      int w = -1, k = -1;
      char rest[64] = {};
      if (std::sscanf(line.c_str(), "w%d %d %63[^\r]", &w, &k, rest) != 3 ||
          w < 0 || w >= kWriters || k != seen[w] ||
          std::string(rest) != "some text to lay out" || line.back() != '\r') {
        if (++bad <= 3) ADD_FAILURE() << "line out of place: " << line;
        continue;
      }
      ++seen[w];
    }
    for (int w = 0; w < kWriters; ++w) {
      EXPECT_FALSE(taken_after_refusal[w]) << "writer " << w;
      EXPECT_EQ(seen[w], taken[w]) << "writer " << w;
    }
  }
}

}  // namespace
}  // namespace tarnway::comms

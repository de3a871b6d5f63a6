// The small shared pieces of a connection: the error slot, the player slot
// pool and the session adapter.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "comms/client.h"
#include "comms/error_slot.h"
#include "comms/leases.h"
#include "comms/session.h"

namespace tarnway::comms {
namespace {

using has::Error;
using has::ErrorKind;

TEST(ErrorSlot, FirstErrorWinsAndClosingEmptiesIt) {
  ErrorSlot slot;
  EXPECT_FALSE(slot.Holds());
  // Record returns true only when it stored the error; the refused second one leaves the first in
  // place.
  EXPECT_TRUE(slot.Record(Error(ErrorKind::kTimeout, "first")));
  EXPECT_FALSE(slot.Record(Error(ErrorKind::kNetwork, "second")));
  ASSERT_TRUE(slot.Look());
  EXPECT_EQ(slot.Look()->Text(), "first");
  EXPECT_FALSE(slot.Fatal());  // a time-out is temporary
  // Closing does more than empty the slot: it also bars it, so the late Record fails although
  // nothing is held.
  slot.Close();
  EXPECT_TRUE(slot.Closed());
  EXPECT_FALSE(slot.Look());
  EXPECT_FALSE(slot.Record(Error(ErrorKind::kNetwork, "late")));
}

TEST(ErrorSlot, OneWinnerAmongManyThreads) {
  ErrorSlot slot;
  std::vector<std::thread> threads;
  std::atomic<int> winners{0};
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, i] {
      if (slot.Record(Error(ErrorKind::kNetwork, std::to_string(i)))) ++winners;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(winners, 1);
  // Which thread wins varies from run to run, but all record kNetwork, so the slot is fatal
  // whichever it was.
  EXPECT_TRUE(slot.Fatal());
}

struct KindCase {
  ErrorKind kind;
  bool temporary;
};

TEST(Error, TemporaryKinds) {
  for (KindCase c : {KindCase{ErrorKind::kTimeout, true},
                     KindCase{ErrorKind::kServerFull, true},
                     KindCase{ErrorKind::kClosed, true},
                     KindCase{ErrorKind::kEndOfStream, false},
                     KindCase{ErrorKind::kNetwork, false}}) {
    EXPECT_EQ(Error(c.kind, "x").Temporary(), c.temporary)
        << static_cast<int>(c.kind);
  }
  EXPECT_EQ(NoLeaseError().Text(), "Server Full");
  EXPECT_TRUE(NoLeaseError().Temporary());
}

TEST(Leases, TakingNeverWaitsAndGivingBackFreesOne) {
  Leases pool(2);
  EXPECT_TRUE(pool.TryAcquire());
  EXPECT_TRUE(pool.TryAcquire());
  EXPECT_FALSE(pool.TryAcquire());
  pool.Release();
  EXPECT_EQ(pool.Free(), 1);
  EXPECT_TRUE(pool.TryAcquire());
  // A negative size acts as an empty pool, the same as zero.
  EXPECT_FALSE(Leases(-5).TryAcquire());
  EXPECT_FALSE(Leases(0).TryAcquire());
}

TEST(Leases, NeverHandsOutMoreThanItHas) {
  Leases pool(100);
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      // Eight threads make 50 attempts each, 400 for 100 leases, and none is given back, so
      // exactly 100 must succeed.
      for (int j = 0; j < 50; ++j)
        if (pool.TryAcquire()) ++taken;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(taken, 100);
  EXPECT_EQ(pool.Free(), 0);
}

// Anything with the two methods can be plugged in as a session.
struct Recorder {
  std::optional<has::Error> Parse(std::string_view line) {
    lines->emplace_back(line);
    return std::nullopt;
  }
  void Close() { *closed = true; }
  // Pointers, because the recorder itself is moved into the adapter: the test reads the results
  // from its own variables, which must outlive the session.
  std::vector<std::string>* lines;
  bool* closed;
};

TEST(AdaptSession, PassesParseAndClose) {
  std::vector<std::string> lines;
  bool closed = false;
  std::unique_ptr<Session> s =
      AdaptSession(std::make_unique<Recorder>(Recorder{&lines, &closed}));
  // Parse gives back nullopt, so a false result here shows that "no error" comes through the
  // adapter unchanged.
  EXPECT_FALSE(s->Parse("look"));
  s->Close();
  EXPECT_EQ(lines, std::vector<std::string>{"look"});
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace tarnway::comms

#include "message/pool.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/log_capture.h"

namespace tarnway::message {
namespace {

TEST(PoolTest, Capacity) {
  // The expected values fit four buffers per full 128 of the first argument, times the second:
  // 1024 gives 8 * 4 * 4 = 128, and 255 counts as one full 128, giving 1 * 4 * 2 = 8.
  EXPECT_EQ(PoolCapacity(1024, 4), 128u);
  EXPECT_EQ(PoolCapacity(127, 16), 0u);
  EXPECT_EQ(PoolCapacity(128, 1), 4u);
  EXPECT_EQ(PoolCapacity(255, 2), 8u);
  EXPECT_EQ(PoolCapacity(-5, 2), 0u);
  // A mistaken player limit must not make start-up ask for terabytes.
  EXPECT_EQ(PoolCapacity(int64_t{1} << 50, 16), kMaxPoolCapacity);
  // A plain product would pass the 64-bit range here, so the limit must hold without computing it.
  EXPECT_EQ(PoolCapacity(std::numeric_limits<int64_t>::max(), 4096),
            kMaxPoolCapacity);
}

TEST(PoolTest, NewPoolLogsItsCapacity) {
  testing::LogCapture log;
  auto pool = NewPool(1024, 4);
  EXPECT_EQ(pool->Capacity(), 128u);
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Allocated pool for 128 buffers"});
}

TEST(PoolTest, ReusesIdleBuffersCleared) {
  Pool pool(2);
  BufferPtr b = pool.Acquire();
  Buffer* raw = b.get();
  b->OmitLF(true);
  b->Silent(true);
  b->Send("x");
  pool.Release(std::move(b));
  BufferPtr again = pool.Acquire();
  // The same object must come back, or the checks below would merely look at a new buffer.
  EXPECT_EQ(again.get(), raw);
  EXPECT_FALSE(again->OmitsLF());
  EXPECT_FALSE(again->IsSilent());
  EXPECT_EQ(again->Len(), 0);
}

// An idle buffer keeps the storage of an ordinary command's text, and lets
// go of what one long text (a WHO of thousands) made it grow to.
TEST(PoolTest, IdleBuffersKeepOrdinaryStorageOnly) {
  struct Case {
    const char* name;
    size_t text;
    bool kept;
  };
  for (const Case& c : {Case{"short", 100, true},
                        Case{"at the bound", kIdleCapacity - 64, true},
                        Case{"long", 64 * 1024, false}}) {
    SCOPED_TRACE(c.name);
    Pool pool(1);
    BufferPtr b = pool.Acquire();
    b->Send(std::string(c.text, 'x'));
    const size_t grown = b->Capacity();
    pool.Release(std::move(b));
    BufferPtr again = pool.Acquire();
    EXPECT_EQ(again->Len(), 0);
    if (c.kept) {
      EXPECT_EQ(again->Capacity(), grown);
    } else {
      EXPECT_LE(again->Capacity(), kIdleCapacity);
    }
  }
}

TEST(PoolTest, NoRoomMakesAndDrops) {
  // Without capacity Acquire must still deliver, and Release has nowhere to keep the buffer.
  Pool pool(0);
  BufferPtr a = pool.Acquire();
  ASSERT_NE(a, nullptr);
  pool.Release(std::move(a));
  BufferPtr b = pool.Acquire();
  ASSERT_NE(b, nullptr);
  pool.Release(nullptr);  // nothing for none
}

TEST(PoolTest, FullPoolDropsSurplus) {
  Pool pool(2);
  std::vector<BufferPtr> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(pool.Acquire());
  std::set<Buffer*> released;
  // Addresses are noted before Release moves the pointers away.
  for (auto& b : taken) released.insert(b.get());
  for (auto& b : taken) pool.Release(std::move(b));
  // Two came back; the third acquire makes a new one.
  BufferPtr x = pool.Acquire(), y = pool.Acquire(), z = pool.Acquire();
  EXPECT_TRUE(released.count(x.get()));
  EXPECT_TRUE(released.count(y.get()));
  // One idle buffer must not go to two holders. The address of z is not checked, since the
  // allocator may reuse that of the dropped buffer.
  EXPECT_NE(x.get(), y.get());
}

TEST(PoolTest, ConcurrentAcquireRelease) {
  Pool pool(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&pool] {
      for (int i = 0; i < 5000; ++i) {
        BufferPtr b = pool.Acquire();
        // If two threads held the same buffer, one could find text in it or count two messages.
        EXPECT_EQ(b->Len(), 0);
        b->Send("owned by one thread");
        EXPECT_EQ(b->Len(), 1);
        pool.Release(std::move(b));
      }
    });
  }
  for (auto& t : threads) t.join();
}

TEST(PoolTest, SharedPoolHandsOutEmptyBuffers) {
  BufferPtr b = AcquireBuffer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Len(), 0);
  ReleaseBuffer(std::move(b));
  ReleaseBuffer(nullptr);

  // More than a thread keeps, each given back used: whether from the
  // thread's own or the ring, every one comes back as new.
  std::vector<BufferPtr> used;
  for (int i = 0; i < 20; ++i) {
    used.push_back(AcquireBuffer());
    used.back()->OmitLF(true);
    used.back()->Send(std::string(2 * kIdleCapacity, 'x'));
    used.back()->Silent(true);
  }
  for (BufferPtr& u : used) ReleaseBuffer(std::move(u));
  for (int i = 0; i < 20; ++i) {
    BufferPtr again = AcquireBuffer();
    EXPECT_EQ(again->Len(), 0);
    EXPECT_EQ(again->Text(), "");
    EXPECT_FALSE(again->OmitsLF());
    EXPECT_FALSE(again->IsSilent());
  }
}

}  // namespace
}  // namespace tarnway::message

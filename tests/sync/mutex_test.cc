// Mutex and MutexLock keep threads apart whether the waiters sleep at once
// or spin first, through a scope's Unlock and Lock and a CondVar's wait.
#include "sync/mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tarnway::sync {
namespace {

// Many threads add to one counter under the lock; a lost update shows as a
// short count.
int CountUnder(Mutex& mu) {
  constexpr int kThreads = 8;
  constexpr int kAdds = 20000;
  int count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kAdds; ++i) {
        MutexLock lock(mu);
        ++count;
        lock.Unlock();  // let go and take again within the scope
        lock.Lock();
        ++count;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  return count;
}

TEST(MutexTest, KeepsThreadsApartSpinningOrNot) {
  Mutex plain;
  Mutex spinning{kSpinFirst};
  EXPECT_EQ(CountUnder(plain), 2 * 8 * 20000);
  EXPECT_EQ(CountUnder(spinning), 2 * 8 * 20000);
}

TEST(MutexTest, ASpinningMutexWaitsOnACondVar) {
  Mutex mu{kSpinFirst};
  CondVar cv;
  bool ready = false;
  std::thread setter([&] {
    MutexLock lock(mu);
    ready = true;
    cv.SignalAll();
  });
  {
    MutexLock lock(mu);
    cv.Wait(lock, [&] { return ready; });
    EXPECT_TRUE(ready);
  }
  setter.join();
}

}  // namespace
}  // namespace tarnway::sync

#include "message/pool.h"

#include <thread>
#include <utility>
#include <vector>

#include "config/config.h"
#include "log/log.h"

namespace tarnway::message {

Pool::Pool(size_t capacity)
    : capacity_(capacity), cells_(new Cell[capacity > 0 ? capacity : 1]) {
  for (size_t i = 0; i < capacity_; ++i) {
    cells_[i].seq.store(i, std::memory_order_relaxed);
    cells_[i].buffer = nullptr;
  }
}

Pool::~Pool() {
  while (Buffer* b = pop()) delete b;
}

BufferPtr Pool::Acquire() {
  Buffer* b = pop();
  if (b == nullptr) return std::make_unique<Buffer>();
  BufferPtr buffer(b);
  buffer->Reset();
  return buffer;
}

void Pool::Release(BufferPtr buffer) {
  if (!buffer) return;
  buffer->Reset();  // Idle buffers hold no text from the last command.
  buffer->Shrink(kIdleCapacity);
  if (push(buffer.get())) buffer.release();
}

// A cell is free for the push at position p when its sequence is p, and
// full for the pop at position p when its sequence is p + 1. A cell whose
// sequence lags means the ring is full (push) or empty (pop): give up
// rather than wait.
bool Pool::push(Buffer* buffer) {
  if (capacity_ == 0) return false;
  size_t pos = tail_.load(std::memory_order_relaxed);
  for (;;) {
    Cell& cell = cells_[pos % capacity_];
    size_t seq = cell.seq.load(std::memory_order_acquire);
    auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
    if (diff == 0) {
      if (tail_.compare_exchange_weak(pos, pos + 1,
                                      std::memory_order_relaxed)) {
        cell.buffer = buffer;
        cell.seq.store(pos + 1, std::memory_order_release);
        return true;
      }
    } else if (diff < 0) {
      return false;
    } else {
      pos = tail_.load(std::memory_order_relaxed);
    }
  }
}

Buffer* Pool::pop() {
  if (capacity_ == 0) return nullptr;
  size_t pos = head_.load(std::memory_order_relaxed);
  for (;;) {
    Cell& cell = cells_[pos % capacity_];
    size_t seq = cell.seq.load(std::memory_order_acquire);
    auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos + 1);
    if (diff == 0) {
      if (head_.compare_exchange_weak(pos, pos + 1,
                                      std::memory_order_relaxed)) {
        Buffer* b = cell.buffer;
        cell.buffer = nullptr;
        cell.seq.store(pos + capacity_, std::memory_order_release);
        return b;
      }
    } else if (diff < 0) {
      return nullptr;
    } else {
      pos = head_.load(std::memory_order_relaxed);
    }
  }
}

size_t PoolCapacity(int64_t max_players, unsigned processors) {
  if (max_players < 128) return 0;
  // The ring's cells are made up front: a mistaken MaxPlayers in the
  // configuration must not ask for more memory than there is. Beyond the
  // cap, commands simply allocate the buffers the pool cannot hold.
  const size_t per_processor = static_cast<size_t>(max_players / 128) * 4;
  if (processors == 0) return 0;
  if (per_processor >= kMaxPoolCapacity / processors) return kMaxPoolCapacity;
  return per_processor * processors;
}

std::unique_ptr<Pool> NewPool(int64_t max_players, unsigned processors) {
  auto pool = std::make_unique<Pool>(PoolCapacity(max_players, processors));
  log::Printf("Allocated pool for {} buffers", pool->Capacity());
  return pool;
}

namespace {

Pool& sharedPool() {
  // Made on first use (SetupPool at start-up), after the configuration is
  // loaded; never destroyed, so buffers released by threads still running
  // at exit find it.
  static Pool* pool = [] {
    unsigned processors = std::thread::hardware_concurrency();
    return NewPool(config::Server.MaxPlayers, processors > 0 ? processors : 1)
        .release();
  }();
  return *pool;
}

}  // namespace

void SetupPool() { sharedPool(); }

namespace {

// A few idle buffers of the thread's own in front of the shared ring: a
// command takes and gives back three or four, and the ring's two counters
// are written by every core. Kept like the ring's (emptied, at most
// kIdleCapacity each) and freed with the thread.
constexpr size_t kThreadIdle = 8;

std::vector<BufferPtr>& threadIdle() {
  thread_local std::vector<BufferPtr> idle;
  return idle;
}

}  // namespace

BufferPtr AcquireBuffer() {
  std::vector<BufferPtr>& idle = threadIdle();
  if (idle.empty()) return sharedPool().Acquire();
  BufferPtr buffer = std::move(idle.back());
  idle.pop_back();
  return buffer;
}

void ReleaseBuffer(BufferPtr buffer) {
  if (!buffer) return;
  std::vector<BufferPtr>& idle = threadIdle();
  if (idle.size() >= kThreadIdle) {
    sharedPool().Release(std::move(buffer));
    return;
  }
  buffer->Reset();  // handed out as Pool::Acquire hands them out
  buffer->Shrink(kIdleCapacity);
  if (idle.capacity() == 0) idle.reserve(kThreadIdle);
  idle.push_back(std::move(buffer));
}

}  // namespace tarnway::message

// The bounded pool of idle message buffers, and the process-wide pool behind
// AcquireBuffer and ReleaseBuffer. Taking and returning are lock-free and
// never wait: an empty pool makes a new buffer, a full pool drops the one
// given back. Thread-safe.
#ifndef TARNWAY_MESSAGE_POOL_H_
#define TARNWAY_MESSAGE_POOL_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "message/buffer.h"

namespace tarnway::message {

using BufferPtr = std::unique_ptr<Buffer>;

// A bounded multi-producer, multi-consumer ring of idle buffers (each cell
// carries a sequence number telling whose turn it is, so neither side ever
// waits for the other).
class Pool {
 public:
  explicit Pool(size_t capacity);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // An empty buffer with both flags cleared: an idle one, or a new one when
  // none is idle. Thread-safe; never waits.
  BufferPtr Acquire();
  // Gives a buffer back; dropped when the pool is full; nothing for none.
  // A buffer kept idle holds at most kIdleCapacity bytes of storage.
  // Thread-safe; never waits.
  void Release(BufferPtr buffer);

  size_t Capacity() const { return capacity_; }

 private:
  struct Cell {
    std::atomic<size_t> seq;
    Buffer* buffer;
  };

  bool push(Buffer* buffer);
  Buffer* pop();

  const size_t capacity_;
  std::unique_ptr<Cell[]> cells_;
  alignas(64) std::atomic<size_t> head_{0};  // next cell to pop
  alignas(64) std::atomic<size_t> tail_{0};  // next cell to push
};

// The storage an idle buffer keeps: enough for the texts of most commands,
// so they do not allocate; a longer one's storage goes when it comes back.
inline constexpr size_t kIdleCapacity = 4096;

// The most idle buffers a pool holds, whatever the player limit.
inline constexpr size_t kMaxPoolCapacity = size_t{1} << 16;

// The pool capacity for a player limit and a processor count:
// (max_players / 128) * 4 * processors, at most kMaxPoolCapacity; 0 for
// fewer than 128 players.
size_t PoolCapacity(int64_t max_players, unsigned processors);

// Makes a pool sized from config::Server.MaxPlayers and the processor count
// and logs "Allocated pool for %d buffers".
std::unique_ptr<Pool> NewPool(int64_t max_players, unsigned processors);

// Creates the process-wide pool from the loaded configuration; call at
// start-up after config::Load. AcquireBuffer creates it on first use when
// this was not called.
void SetupPool();

// An empty buffer from the process-wide pool: one the calling thread gave
// back last (each thread keeps up to 8), else one from the shared ring.
// Thread-safe; never waits.
BufferPtr AcquireBuffer();
// Gives a buffer back to the process-wide pool (the calling thread's few,
// then the shared ring); nothing for none. Thread-safe; never waits.
void ReleaseBuffer(BufferPtr buffer);

}  // namespace tarnway::message

#endif  // TARNWAY_MESSAGE_POOL_H_

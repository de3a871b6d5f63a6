// SharedText: an immutable text behind one pointer, shared by reference
// count. Copies of one template (spawned items, resets, a zone's placed
// copies) hold their names and descriptions this way, so a million copies
// keep one string instead of a million. The empty text holds no block.
//
//   SharedText a("a small red ball");
//   SharedText b = a;  // the same block, one more reference
//   b.View();          // "a small red ball"
//
// Thread-safe: the text never changes after construction and the count is
// atomic, so any thread may copy, read or drop a SharedText it holds while
// others do the same with their copies of it.
#ifndef TARNWAY_ATTR_INTERNAL_SHARED_TEXT_H_
#define TARNWAY_ATTR_INTERNAL_SHARED_TEXT_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnway::attr::internal {

class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::string_view text);
  SharedText(const SharedText& other) noexcept : block_(other.block_) {
    if (block_ != nullptr) {
      block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
  }
  SharedText(SharedText&& other) noexcept : block_(other.block_) {
    other.block_ = nullptr;
  }
  SharedText& operator=(SharedText other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~SharedText() { release(); }

  std::string_view View() const {
    return block_ == nullptr ? std::string_view()
                             : std::string_view(block_->Chars(), block_->size);
  }
  std::string String() const { return std::string(View()); }
  bool Empty() const { return block_ == nullptr; }

 private:
  // The header of one allocation; the size bytes of text follow it,
  // without a terminator.
  struct Block {
    std::atomic<uint32_t> refs;
    uint32_t size;
    const char* Chars() const {
      return reinterpret_cast<const char*>(this + 1);
    }
  };

  void release() noexcept;

  Block* block_ = nullptr;
};

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_SHARED_TEXT_H_

// SharedValue<T>: an immutable T behind one pointer, shared by reference
// count, for the parts of an attribute that every copy of a template holds
// alike (an Alias's words). Eight bytes where std::shared_ptr takes sixteen;
// no weak references. A default-made SharedValue reads as T() and allocates
// nothing.
//
//   SharedValue<Words> a(Words{...});
//   SharedValue<Words> b = a;  // the same T, one more reference
//
// Thread-safe: the T never changes once made and the count is atomic, so
// threads may copy, read and drop their own SharedValues of one T at once.
#ifndef TARNWAY_ATTR_INTERNAL_SHARED_VALUE_H_
#define TARNWAY_ATTR_INTERNAL_SHARED_VALUE_H_

#include <atomic>
#include <cstdint>
#include <utility>

namespace tarnway::attr::internal {

template <class T>
class SharedValue {
 public:
  SharedValue() = default;
  explicit SharedValue(T value) : block_(new Block{{1}, std::move(value)}) {}
  SharedValue(const SharedValue& other) noexcept : block_(other.block_) {
    if (block_ != nullptr) {
      block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
  }
  SharedValue& operator=(const SharedValue& other) noexcept {
    SharedValue copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  ~SharedValue() {
    // The last holder frees; acquire so that it sees every other holder's
    // reads finished before their decrements.
    if (block_ != nullptr &&
        block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete block_;
    }
  }

  const T& operator*() const {
    return block_ != nullptr ? block_->value : empty();
  }
  const T* operator->() const { return &**this; }

 private:
  struct Block {
    std::atomic<uint32_t> refs;
    const T value;
  };

  static const T& empty() {
    static const T* value = new T();  // Never destroyed.
    return *value;
  }

  Block* block_ = nullptr;  // nullptr reads as T()
};

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_SHARED_VALUE_H_

#include "attr/internal/shared_text.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace tarnway::attr::internal {

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("SharedText: text too long");
  }
  void* raw = ::operator new(sizeof(Block) + text.size());
  block_ = new (raw) Block{{1}, static_cast<uint32_t>(text.size())};
  std::memcpy(static_cast<char*>(raw) + sizeof(Block), text.data(),
              text.size());
}

void SharedText::release() noexcept {
  if (block_ == nullptr) return;
  // The last holder frees; acquire so that it sees every other holder's
  // reads finished before their decrements.
  if (block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    ::operator delete(block_);
  }
  block_ = nullptr;
}

}  // namespace tarnway::attr::internal

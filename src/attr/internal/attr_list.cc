/*
 * Manages the block in which entry i of the kinds and entry i of the pointers describe the same
 * attribute. PushBack grows it through Reserve, and Take closes the gap in both arrays; both keep
 * held_kinds_ in step, since Find trusts it before looking at the block.
 */
#include "attr/internal/attr_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace tarnway::attr::internal {

AttrList::~AttrList() {
  for (size_t i = 0; i < size_; ++i) delete attrs()[i];
  ::operator delete(block_);
}

size_t AttrList::Find(has::Kind kind) const {
  if ((held_kinds_ & bit(kind)) == 0) return size_;
  const has::Kind* k = kinds();
  for (size_t i = 0; i < size_; ++i) {
    if (k[i] == kind) return i;
  }
  return size_;
}

void AttrList::Reserve(size_t n) {
  if (n <= capacity_) return;
  if (n > std::numeric_limits<uint16_t>::max()) {
    throw std::length_error("AttrList: too many attributes");
  }
  auto* block = static_cast<std::byte*>(
      ::operator new(kindBytes(n) + n * sizeof(has::Attribute*)));
  // An empty list may have no block yet, and memcpy must not be given null. The pointers' offset
  // depends on capacity_, so attrs() finds the old ones only until capacity_ changes below.
  if (size_ > 0) {
    std::memcpy(block, kinds(), size_ * sizeof(has::Kind));
    std::memcpy(block + kindBytes(n), attrs(), size_ * sizeof(has::Attribute*));
  }
  ::operator delete(block_);
  block_ = block;
  capacity_ = static_cast<uint16_t>(n);
}

void AttrList::PushBack(has::AttributePtr attribute) {
  // Most Things get one attribute after they are built (a Locate when put
  // somewhere), so grow by little.
  if (size_ == capacity_) {
    // Capacity goes 0, 2, 4, 6, 9, 13. At the limit Reserve returns without growing, which the
    // next test catches.
    Reserve(std::min<size_t>(std::numeric_limits<uint16_t>::max(),
                             size_ + std::max<size_t>(2, size_ / 2)));
    if (size_ == capacity_) {
      throw std::length_error("AttrList: too many attributes");
    }
  }
  kinds()[size_] = attribute->kind();
  held_kinds_ |= bit(attribute->kind());
  attrs()[size_] = attribute.release();
  ++size_;
}

has::AttributePtr AttrList::Take(size_t i) {
  has::AttributePtr out(attrs()[i]);
  std::memmove(kinds() + i, kinds() + i + 1,
               (size_ - i - 1) * sizeof(has::Kind));
  std::memmove(attrs() + i, attrs() + i + 1,
               (size_ - i - 1) * sizeof(has::Attribute*));
  --size_;
  // Rebuilt rather than clearing one bit, because another attribute of the same kind may remain.
  held_kinds_ = 0;
  for (size_t k = 0; k < size_; ++k) held_kinds_ |= bit(kinds()[k]);
  return out;
}

}  // namespace tarnway::attr::internal

// AttrList: a Thing's ordered attributes and the kind of each, in one heap
// block (the kinds first, so that a lookup scans a few bytes, then the
// attribute pointers) behind sixteen bytes, where two vectors took
// forty-eight and two blocks. It owns the attributes. Not synchronised: the
// Thing guards it with its lock.
#ifndef TARNWAY_ATTR_INTERNAL_ATTR_LIST_H_
#define TARNWAY_ATTR_INTERNAL_ATTR_LIST_H_

#include <cstddef>
#include <cstdint>

#include "has/attribute.h"

namespace tarnway::attr::internal {

class AttrList {
 public:
  AttrList() = default;
  AttrList(const AttrList&) = delete;
  AttrList& operator=(const AttrList&) = delete;
  // Deletes every attribute held.
  ~AttrList();

  size_t Size() const { return size_; }
  has::Kind KindAt(size_t i) const { return kinds()[i]; }
  has::Attribute* At(size_t i) const { return attrs()[i]; }
  // The index of the first attribute of the kind, or Size().
  size_t Find(has::Kind kind) const;

  // Room for n attributes in all, so that adding them allocates once.
  void Reserve(size_t n);
  void PushBack(has::AttributePtr attribute);
  // Takes the attribute at i out, keeping the order of the others.
  has::AttributePtr Take(size_t i);

 private:
  // The bytes the kinds take ahead of the pointers: a multiple of the
  // pointer's alignment.
  static size_t kindBytes(size_t capacity) {
    return (capacity + alignof(has::Attribute*) - 1) &
           ~(alignof(has::Attribute*) - 1);
  }
  has::Kind* kinds() const { return reinterpret_cast<has::Kind*>(block_); }
  has::Attribute** attrs() const {
    return reinterpret_cast<has::Attribute**>(block_ + kindBytes(capacity_));
  }

  std::byte* block_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_ATTR_LIST_H_

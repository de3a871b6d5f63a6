// AttrList: a Thing's ordered attributes and the kind of each, in one heap
// block (the kinds first, so that a lookup scans a few bytes, then the
// attribute pointers) behind sixteen bytes, where two vectors took
// forty-eight and two blocks, with a bit for each kind held, so that asking
// for a kind the Thing lacks (most lookups) reads no block at all. It owns
// the attributes; at most 65,535. Not synchronised: the Thing guards it
// with its lock.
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
  // Throws std::length_error beyond the most there may be.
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

  static uint32_t bit(has::Kind kind) {
    return uint32_t{1} << static_cast<unsigned>(kind);
  }
  static_assert(static_cast<unsigned>(has::Kind::kCount) <= 32,
                "a bit for every kind");

  std::byte* block_ = nullptr;
  uint16_t size_ = 0;
  uint16_t capacity_ = 0;
  uint32_t held_kinds_ = 0;  // bit(kind) set for each kind held
};

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_ATTR_LIST_H_

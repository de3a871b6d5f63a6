// The base of every attribute kind: the parent pointer under a small
// readers-writer lock, and the null flag. A kind is declared as
//   class Name : public Attribute<has::Name> { ... };
// and keeps one immutable null instance in a function-local static (its
// Found() is false; reading operations answer neutrally without a lock).
#ifndef TARNWAY_ATTR_ATTRIBUTE_H_
#define TARNWAY_ATTR_ATTRIBUTE_H_

#include "attr/internal/rwlock.h"
#include "has/attribute.h"
#include "has/thing.h"
#include "sync/shared_mutex.h"

namespace tarnway::attr {

// Passed to a kind's constructor to make its null attribute.
struct NullTag {};

template <class Interface>
class Attribute : public Interface {
 public:
  bool Found() const override { return !null_; }

  has::Thing* Parent() const override {
    sync::ReaderLock lock(mu_);
    return parent_;
  }
  has::ThingPtr ParentPtr() const override {
    has::Thing* p = Parent();
    return p ? p->weak_from_this().lock() : nullptr;
  }
  void SetParent(has::Thing* parent) override {
    if (null_) return;
    sync::WriterLock lock(mu_);
    parent_ = parent;
  }
  // Kinds override Free to release what they hold, then call this.
  void Free() override { SetParent(nullptr); }

 protected:
  Attribute() = default;
  explicit Attribute(NullTag) : null_(true) {}

  bool null() const { return null_; }

 private:
  // First, so that it fills the padding after the base's kind tag: the
  // world holds millions of attributes, and this keeps each 8 bytes smaller.
  const bool null_ = false;

 protected:
  // Guards parent_; kinds may use it for their own fields too.
  mutable internal::RWLock mu_;

 private:
  has::Thing* parent_ = nullptr;  // Owner; outlives us while we are in it.
};

// Finds the first attribute of Kind's kind in a Thing, or Kind's null
// attribute. Kind must provide `static Kind& Null()`.
template <class Kind, class Interface>
Interface& FindKind(const has::Thing& thing) {
  return static_cast<Interface&>(thing.FindAttr(Kind::Null()));
}

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ATTRIBUTE_H_

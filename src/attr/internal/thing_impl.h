// The Thing record: a UID, the reference of its file record and the ordered
// attribute list it owns, under a four-byte readers-writer lock. Made only by
// NewThing (attr/thing.h), shared through has::ThingPtr. After Free the list
// counts as absent, but the attribute objects stay allocated until the
// Thing's storage goes, so a reference found before Free never dangles.
#ifndef TARNWAY_ATTR_INTERNAL_THING_IMPL_H_
#define TARNWAY_ATTR_INTERNAL_THING_IMPL_H_

#include <atomic>
#include <string>
#include <vector>

#include "attr/internal/attr_list.h"
#include "attr/internal/rwlock.h"
#include "attr/internal/shared_text.h"
#include "has/thing.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr::internal {

class ThingImpl final : public has::Thing {
 public:
  explicit ThingImpl(std::string uid);
  ~ThingImpl() override;

  void Add(has::AttributePtr attribute) override;
  has::AttributePtr Remove(const has::Attribute* attribute) override;
  has::Attribute& FindAttr(has::Attribute& example) const override;
  std::vector<has::Attribute*> FindAttrs(
      const has::Attribute& example) const override;
  std::vector<has::Attribute*> Attributes() const override;

  const std::string& UID() const override { return uid_; }
  std::string_view Ref() const override { return ref_.View(); }
  void SetRef(std::string ref) override { ref_ = SharedText(ref); }

  has::ThingPtr Copy() const override { return copy(false); }
  has::ThingPtr DeepCopy() const override { return copy(true); }

  void Free() override;
  bool Freed() const override;
  void NotUnique() override;

  bool Collectable() const override;
  void SetOrigins() override;
  void LoadHooks() override;
  void ResetHooks() override;
  void SaveHooks() override;

  void Dump(text::tree::Node& node) const override;
  void DumpToLog(std::string_view label,
                 const std::source_location& where) const override;
  std::string String() const override;

  // Room for n attributes, so that building a Thing allocates its list once.
  void Reserve(size_t n);
  // Starts counting this Thing, and logs it under DEBUG.THINGS: NewThing
  // and Copy do, once it is built.
  void Finish();
  // Logs "Finalizing" when the storage goes.
  void LogFinalizing() { log_finalizing_ = true; }

 private:
  enum class Hook { kLoad, kReset, kSave };

  has::ThingPtr copy(bool deep) const;
  void runHooks(Hook hook);
  // Stops counting this Thing, once.
  void uncount();

  mutable RWLock mu_;
  bool freed_ GUARDED_BY(mu_) = false;  // the list counts as absent.
  bool log_finalizing_ = false;
  std::atomic<bool> counted_{false};
  std::string uid_;  // Cleared only by NotUnique, while loading.
  // Set only while loading; copies share their template's.
  SharedText ref_;
  // With the kind of each attribute in the same order: a lookup reads that
  // one short array instead of every attribute object in turn.
  AttrList attrs_ GUARDED_BY(mu_);
};

// ThingCount bookkeeping, under the counter's own lock.
void RaiseThingCount();
void LowerThingCount();

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_THING_IMPL_H_

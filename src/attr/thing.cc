#include "attr/thing.h"

#include <algorithm>
#include <exception>

#include "attr/internal/find_kind.h"
#include "attr/internal/thing_impl.h"
#include "attr/internal/type_name.h"
#include "attr/internal/uid.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "config/config.h"
#include "has/reset.h"
#include "log/log.h"
#include "sync/mutex.h"
#include "sync/shared_mutex.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace internal {
namespace {

sync::Mutex count_mu;
uint64_t thing_count GUARDED_BY(count_mu) = 0;

}  // namespace

void RaiseThingCount() {
  sync::MutexLock lock(count_mu);
  ++thing_count;
}

void LowerThingCount() {
  sync::MutexLock lock(count_mu);
  if (thing_count > 0) --thing_count;
}

ThingImpl::ThingImpl(std::string uid) : uid_(std::move(uid)) {}

ThingImpl::~ThingImpl() {
  if (log_finalizing_) log::Printf("Finalizing: {}", String());
  // A Thing dropped without Free is no longer in the world either.
  uncount();
}

void ThingImpl::Reserve(size_t n) {
  sync::WriterLock lock(mu_);
  attrs_.Reserve(n);
}

// Free, NotUnique and the destructor all come here; the flag makes sure that the count drops once
// for a Thing, whichever is first.
void ThingImpl::uncount() {
  if (counted_.exchange(false)) LowerThingCount();
}

void ThingImpl::Add(has::AttributePtr attribute) {
  if (!attribute) return;
  sync::WriterLock lock(mu_);
  // A freed Thing keeps what it is given, unparented, so that nothing
  // handed over is lost or found.
  if (!freed_) attribute->SetParent(this);
  attrs_.PushBack(std::move(attribute));
}

has::AttributePtr ThingImpl::Remove(const has::Attribute* attribute) {
  sync::WriterLock lock(mu_);
  if (freed_ || attribute == nullptr) return nullptr;
  for (size_t i = attrs_.Size(); i > 0; --i) {
    if (attrs_.At(i - 1) == attribute) {
      has::AttributePtr out = attrs_.Take(i - 1);
      out->SetParent(nullptr);
      return out;
    }
  }
  return nullptr;
}

has::Attribute& ThingImpl::FindAttr(has::Attribute& example) const {
  sync::ReaderLock lock(mu_);
  if (!freed_) {
    const size_t i = attrs_.Find(example.kind());
    if (i < attrs_.Size()) return *attrs_.At(i);
  }
  return example;
}

std::vector<has::Attribute*> ThingImpl::FindAttrs(
    const has::Attribute& example) const {
  std::vector<has::Attribute*> found;
  sync::ReaderLock lock(mu_);
  if (freed_) return found;
  const has::Kind kind = example.kind();
  for (size_t i = 0; i < attrs_.Size(); ++i) {
    if (attrs_.KindAt(i) == kind) found.push_back(attrs_.At(i));
  }
  return found;
}

std::vector<has::Attribute*> ThingImpl::Attributes() const {
  std::vector<has::Attribute*> all;
  sync::ReaderLock lock(mu_);
  if (freed_) return all;
  all.reserve(attrs_.Size());
  for (size_t i = 0; i < attrs_.Size(); ++i) all.push_back(attrs_.At(i));
  return all;
}

has::ThingPtr ThingImpl::copy(bool deep) const {
  // The UID comes once the attributes are copied, after those of the Things
  // an Inventory copies, as NewThing gives them.
  auto t = std::make_shared<ThingImpl>(std::string());
  {
    sync::ReaderLock lock(mu_);
    if (freed_) return nullptr;
    // A copy is made to be put somewhere, which gives it a Locate.
    const bool located = attrs_.Find(has::Kind::kLocate) < attrs_.Size();
    t->Reserve(attrs_.Size() + (located ? 0 : 1));
    // Straight into the new Thing, which nothing else can reach yet.
    for (size_t i = 0; i < attrs_.Size(); ++i) {
      const has::Attribute* a = attrs_.At(i);
      t->Add(deep ? a->Copy() : a->CopyShallow());
    }
  }
  t->uid_ = NextUID();
  t->ref_ = ref_;
  t->Finish();
  return t;
}

void ThingImpl::Finish() {
  if (!uid_.empty() && !counted_.exchange(true)) RaiseThingCount();
  if (config::Debug.Things) {
    LogFinalizing();
    log::Printf("NewThing: {}: {}", String(),
                text::Quote(FindName(*this).Text("?")));
  }
}

void ThingImpl::Free() {
  std::vector<has::Attribute*> list;
  {
    sync::WriterLock lock(mu_);
    if (freed_) {
      if (!uid_.empty()) log::Warn("Warning, already freed: {}", String());
      return;
    }
    freed_ = true;
    list.reserve(attrs_.Size());
    for (size_t i = 0; i < attrs_.Size(); ++i) list.push_back(attrs_.At(i));
  }
  // The attributes are freed outside the Thing's lock: an inventory frees
  // its contents and timed behaviours call off their events, and none of
  // that must run under its holder's lock. The objects stay in attrs_ (now
  // unreachable through FindAttr) until the storage goes.
  for (has::Attribute* a : list) a->Free();
  uncount();
}

bool ThingImpl::Freed() const {
  sync::ReaderLock lock(mu_);
  return freed_;
}

void ThingImpl::NotUnique() {
  if (uid_.empty()) return;
  // Uncounting goes with losing the UID, since ThingCount covers only Things that have one; Count
  // will not take it back afterwards.
  uncount();
  uid_.clear();
}

// A Thing that resets without spawning copies is the only one of its kind and must not be
// collected, and neither must a player. A spawnable Thing may be, as its Reset is not unique.
bool ThingImpl::Collectable() const {
  auto* reset = static_cast<has::Reset*>(FindByKind(*this, has::Kind::kReset));
  if (reset != nullptr && reset->Unique()) return false;
  return FindByKind(*this, has::Kind::kPlayer) == nullptr;
}

// Only a Thing with a Reset takes its present place as its origin. The walk goes on into the
// contents either way, including the disabled ones, which are out of view but still need an
// origin.
void ThingImpl::SetOrigins() {
  if (FindByKind(*this, has::Kind::kReset) != nullptr) {
    has::Locate& locate = FindLocate(*this);
    if (locate.Found()) locate.SetOrigin(locate.Where());
  }
  has::Inventory& inv = FindInventory(*this);
  if (!inv.Found()) return;
  for (const has::ThingPtr& t : inv.Everything()) t->SetOrigins();
  for (const has::ThingPtr& t : inv.Disabled()) t->SetOrigins();
}

void ThingImpl::LoadHooks() { runHooks(Hook::kLoad); }
void ThingImpl::ResetHooks() { runHooks(Hook::kReset); }
void ThingImpl::SaveHooks() { runHooks(Hook::kSave); }

void ThingImpl::runHooks(Hook hook) {
  auto has_step = [hook](const has::Attribute* a) {
    return hook == Hook::kLoad    ? a->HasLoadHook()
           : hook == Hook::kReset ? a->HasResetHook()
                                  : a->HasSaveHook();
  };
  std::vector<has::Attribute*> hooked;
  {
    // Most Things have no step: find that out without building a list
    // (loading a world asks every Thing).
    sync::ReaderLock lock(mu_);
    if (freed_) return;
    for (size_t i = 0; i < attrs_.Size(); ++i) {
      if (has_step(attrs_.At(i))) hooked.push_back(attrs_.At(i));
    }
  }
  if (hooked.empty()) return;
  // Contents before their holder, once however many of its attributes have
  // the step: running them per attribute multiplied the calls down a chain
  // of holders.
  for (const has::ThingPtr& t : FindInventory(*this).Contents()) {
    if (hook == Hook::kLoad) t->LoadHooks();
    if (hook == Hook::kReset) t->ResetHooks();
    if (hook == Hook::kSave) t->SaveHooks();
  }
  for (has::Attribute* a : hooked) {
    if (hook == Hook::kLoad) a->LoadHook();
    if (hook == Hook::kReset) a->ResetHook();
    if (hook == Hook::kSave) a->SaveHook();
  }
}

std::string ThingImpl::String() const {
  return fmt::format("{} attr::Thing - uid: {}", fmt::ptr(this), uid_);
}

void ThingImpl::Dump(text::tree::Node& node) const {
  // Collectable takes the read lock itself; never hold it twice.
  const bool collectable = Collectable();
  sync::ReaderLock lock(mu_);
  std::string name = "???";
  size_t count = 0;
  if (!freed_) {
    count = attrs_.Size();
    for (size_t i = 0; i < attrs_.Size(); ++i) {
      if (attrs_.KindAt(i) == has::Kind::kName) {
        name = static_cast<const has::Name&>(*attrs_.At(i)).Text("???");
      }
    }
  }
  text::tree::Node& line =
      node.Append("{} ({}), ref: {}, collectable: {}, attributes: {}", String(),
                  text::Quote(name), text::Quote(ref_.View()),
                  text::BoolString(collectable), count);
  if (freed_) return;
  text::tree::Node& branch = line.Branch();
  for (size_t i = 0; i < attrs_.Size(); ++i) {
    const has::Attribute* a = attrs_.At(i);
    try {
      a->Dump(branch);
    } catch (const std::exception& e) {
      branch.Append("{} {} - (error {})", fmt::ptr(a), TypeNameOf(*a),
                    e.what());
    } catch (...) {
      branch.Append("{} {} - (error unknown)", fmt::ptr(a), TypeNameOf(*a));
    }
  }
}

void ThingImpl::DumpToLog(std::string_view label,
                          const std::source_location& where) const {
  text::tree::Tree tree(110, 20, 13);
  Dump(tree.Branch());
  // The file without its directories, as the log's long format shows it.
  std::string_view file = where.file_name();
  if (size_t slash = file.rfind('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  log::Printf("Debug @ {}:{} ({})\n{}", file, where.line(), text::Quote(label),
              tree.Render());
}

}  // namespace internal

has::ThingPtr NewThing() { return NewThing({}); }

has::ThingPtr NewThing(std::vector<has::AttributePtr> attributes) {
  auto thing = std::make_shared<internal::ThingImpl>(internal::NextUID());
  thing->Reserve(attributes.size());
  // Shared before the attributes arrive, so that they can make owning
  // handles of their parent (an Inventory's handle for Locate).
  for (has::AttributePtr& a : attributes) thing->Add(std::move(a));
  thing->Finish();
  return thing;
}

uint64_t ThingCount() {
  sync::MutexLock lock(internal::count_mu);
  return internal::thing_count;
}

}  // namespace tarnway::attr

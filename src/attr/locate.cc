/*
 * Records the inventory a Thing is in and the one it started from, with one handle for both while
 * they are the same. origin_ is null, the shared marker or a handle of its own, and only
 * setOrigin, dropOwnOrigin and SetWhere change it, under mu_. Readers lock the weak handles and
 * get nullptr once an inventory is gone.
 */
#include "attr/locate.h"

#include <string>

#include "attr/dump_line.h"
#include "attr/name.h"
#include "sync/shared_mutex.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

// "0x... \"name\"" for an inventory, "Nowhere" for none.
std::string describeInventory(const has::InventoryPtr& inv) {
  if (!inv) return "Nowhere";
  has::Thing* parent = inv->Parent();
  std::string name =
      parent ? FindName(*parent).Text("no name!") : std::string("no name!");
  return fmt::format("{} {}", fmt::ptr(inv.get()), text::Quote(name));
}

}  // namespace

Locate& Locate::Null() {
  static Locate* null = new Locate(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Locate> NewLocate(const has::InventoryPtr& where,
                                  const has::InventoryPtr& origin) {
  return std::make_unique<Locate>(where, origin);
}

has::Locate& FindLocate(const has::Thing& thing) {
  return FindKind<Locate, has::Locate>(thing);
}

Locate::Locate(const has::InventoryPtr& where, const has::InventoryPtr& origin)
    : where_(where) {
  sync::WriterLock lock(mu_);
  // setOrigin compares the origin with where_, which the initializer has set by now.
  setOrigin(origin);
}

Locate::~Locate() {
  sync::WriterLock lock(mu_);
  dropOwnOrigin();
}

has::InventoryWeak* Locate::sameAsWhere() {
  // Only its address counts: it is compared, and neither locked nor deleted.
  static has::InventoryWeak* same = new has::InventoryWeak;  // Never destroyed.
  return same;
}

void Locate::dropOwnOrigin() {
  if (origin_ != sameAsWhere()) delete origin_;
  origin_ = nullptr;
}

void Locate::setOrigin(const has::InventoryPtr& origin) {
  dropOwnOrigin();
  if (!origin) return;
  if (has::InventoryPtr where = where_.lock(); where == origin) {
    origin_ = sameAsWhere();
  } else {
    origin_ = new has::InventoryWeak(origin);
  }
}

has::InventoryPtr Locate::Where() const {
  if (null()) return nullptr;
  sync::ReaderLock lock(mu_);
  return where_.lock();
}

has::InventoryPtr Locate::Origin() const {
  if (null()) return nullptr;
  sync::ReaderLock lock(mu_);
  if (origin_ == nullptr) return nullptr;
  if (origin_ == sameAsWhere()) return where_.lock();
  return origin_->lock();
}

void Locate::SetWhere(const has::InventoryPtr& where) {
  if (null()) return;
  sync::WriterLock lock(mu_);
  // When a Thing placed at A moves to B, the origin takes its copy of A before where_ is
  // overwritten with B. Moving back to A drops that copy and restores the marker.
  if (origin_ == sameAsWhere()) {
    if (where_.lock() == where) return;
    // Leaving the origin: it keeps a handle of its own.
    origin_ = new has::InventoryWeak(where_);
    where_ = where;
    return;
  }
  where_ = where;
  // Back at the origin (a reset brings it home): one handle again.
  if (origin_ != nullptr && where && origin_->lock() == where) {
    dropOwnOrigin();
    origin_ = sameAsWhere();
  }
}

void Locate::SetOrigin(const has::InventoryPtr& origin) {
  if (null()) return;
  sync::WriterLock lock(mu_);
  setOrigin(origin);
}

void Locate::Free() {
  if (null()) return;
  {
    sync::WriterLock lock(mu_);
    dropOwnOrigin();
    where_.reset();
  }
  Attribute::Free();
}

has::AttributePtr Locate::Copy() const {
  if (null()) return nullptr;
  // The constructor joins the two again when they are equal, so the copy of a Thing at its origin
  // needs just one handle too.
  return NewLocate(Where(), Origin());
}

void Locate::Dump(text::tree::Node& node) const {
  has::InventoryPtr origin = Origin();
  has::InventoryPtr where = Where();
  node.Append("{} - origin: {}, where: {}", DumpHead(this, "attr::Locate"),
              describeInventory(origin), describeInventory(where));
}

}  // namespace tarnway::attr

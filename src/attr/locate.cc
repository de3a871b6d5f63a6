/*
 * Remembers where a Thing is and where it came from, as weak handles under a lock. Inventory sets
 * Where as Things come, go or change hands; readers get an owning handle, or nullptr once the
 * inventory's Thing is gone.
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
  // An inventory without a parent Thing has no name to look up.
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

has::InventoryPtr Locate::Where() const {
  if (null()) return nullptr;
  sync::ReaderLock lock(mu_);
  // Locking the weak handle under mu_ keeps a concurrent SetWhere from changing it midway.
  return where_.lock();
}

has::InventoryPtr Locate::Origin() const {
  if (null()) return nullptr;
  sync::ReaderLock lock(mu_);
  return origin_.lock();
}

void Locate::SetWhere(const has::InventoryPtr& where) {
  if (null()) return;
  sync::WriterLock lock(mu_);
  where_ = where;
}

void Locate::SetOrigin(const has::InventoryPtr& origin) {
  if (null()) return;
  sync::WriterLock lock(mu_);
  origin_ = origin;
}

void Locate::Free() {
  if (null()) return;
  {
    // The inner scope releases mu_ before the base's Free runs.
    sync::WriterLock lock(mu_);
    where_.reset();
    origin_.reset();
  }
  Attribute::Free();
}

has::AttributePtr Locate::Copy() const {
  if (null()) return nullptr;
  // Both accessors take mu_ themselves, so it must not be held here.
  return NewLocate(Where(), Origin());
}

void Locate::Dump(text::tree::Node& node) const {
  // Owning handles keep both inventories alive while their names are read.
  has::InventoryPtr origin = Origin();
  has::InventoryPtr where = Where();
  node.Append("{} - origin: {}, where: {}", DumpHead(this, "attr::Locate"),
              describeInventory(origin), describeInventory(where));
}

}  // namespace tarnway::attr

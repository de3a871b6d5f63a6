// The interface of a Thing: a UID, the reference it had in its file, and an
// ordered list of attributes that it owns. Things are shared through
// ThingPtr; Free() cuts the references a Thing holds, breaking the cycles
// between Things, so storage goes when the last ThingPtr goes.
#ifndef TARNWAY_HAS_THING_H_
#define TARNWAY_HAS_THING_H_

#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"
#include "has/thing_ptr.h"

namespace tarnway::has {

class Thing : public std::enable_shared_from_this<Thing> {
 public:
  virtual ~Thing() = default;

  // Appends the attribute, making this Thing its parent. Takes the write
  // lock.
  virtual void Add(AttributePtr attribute) = 0;
  // Takes the very attribute object out again and hands it back (nullptr
  // when it is not held). Takes the write lock.
  virtual AttributePtr Remove(const Attribute* attribute) = 0;

  // First attribute of the example's kind, or the example itself. Takes the
  // read lock; does not allocate.
  virtual Attribute& FindAttr(Attribute& example) const = 0;
  // Every attribute of the example's kind, in order. Takes the read lock.
  virtual std::vector<Attribute*> FindAttrs(const Attribute& example) const = 0;
  // Every attribute, in order (a copy of the list). Takes the read lock.
  virtual std::vector<Attribute*> Attributes() const = 0;

  // Take no lock.
  virtual const std::string& UID() const = 0;
  virtual std::string_view Ref() const = 0;
  virtual void SetRef(std::string ref) = 0;

  // A new Thing with copies of the attributes but an empty Inventory.
  virtual ThingPtr Copy() const = 0;
  // A new Thing with copies of all attributes, inventory contents included.
  virtual ThingPtr DeepCopy() const = 0;

  // Releases the attributes; afterwards only Free, Freed, UID and Ref may be
  // used. Attribute objects stay allocated until the Thing's storage goes,
  // so a reference found before Free never dangles.
  virtual void Free() = 0;
  virtual bool Freed() const = 0;
  // Drops the UID and stops counting the Thing (templates kept for copying).
  virtual void NotUnique() = 0;

  // True when a player may keep the Thing. Requires the inventory locks.
  virtual bool Collectable() const = 0;
  // Records, recursively, where each resettable Thing starts.
  virtual void SetOrigins() = 0;
  virtual void LoadHooks() = 0;
  virtual void ResetHooks() = 0;
  virtual void SaveHooks() = 0;

  virtual void Dump(text::tree::Node& node) const = 0;
  virtual void DumpToLog(std::string_view label,
                         const std::source_location& where =
                             std::source_location::current()) const = 0;
  // The identity text for log lines: "0x... Type - uid: #UID-..".
  virtual std::string String() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_THING_H_

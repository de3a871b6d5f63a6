// The interface of Reset: a Thing goes back to its origin out of view and
// comes back into view after a delay; a spawnable Thing leaves a copy with
// its taker. No locks of its own: used by commands holding the inventory
// locks of the places involved.
#ifndef TARNWAY_HAS_RESET_H_
#define TARNWAY_HAS_RESET_H_

#include "has/attribute.h"
#include "has/thing_ptr.h"

namespace tarnway::has {

class Reset : public Attribute {
 public:
  Reset() : Attribute(Kind::kReset) {}

  // Schedules "$RESET <uid>" for the owner of the Thing's origin after AFTER
  // plus up to JITTER.
  virtual void Schedule() = 0;
  // Calls the pending reset off, keeping the time that was left.
  virtual void Suspend() = 0;
  // Schedules with the time that was left; nothing when none was left.
  virtual void Resume() = 0;
  // Calls the pending reset off.
  virtual void Abort() = 0;

  // Put off again while anything inside is still out of play.
  virtual bool Wait() const = 0;
  // Taking the Thing takes a copy: answers the copy (in the Thing's place,
  // enabled) and takes the Thing itself out of view until its reset; empty
  // when the Thing is not spawnable.
  virtual ThingPtr Spawn() = 0;
  virtual bool Spawnable() const = 0;
  // A real Reset without spawn: the Thing is one of a kind.
  virtual bool Unique() const = 0;
  // Marks / tells a copy made by spawning a container's contents.
  virtual void Spawned() = 0;
  virtual bool IsSpawned() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_RESET_H_

// The interface of Cleanup: an item left lying about is cleared away after a
// delay through the event queue. No locks of its own: used by commands
// holding the inventory locks of the places involved.
#ifndef TARNWAY_HAS_CLEANUP_H_
#define TARNWAY_HAS_CLEANUP_H_

#include "has/attribute.h"

namespace tarnway::has {

class Cleanup : public Attribute {
 public:
  Cleanup() : Attribute(Kind::kCleanup) {}

  // Schedules "$CLEANUP <uid>" for the owner of the place where the Thing
  // is, unless Active(); first calls off the clean-ups of its contents.
  virtual void Schedule() = 0;
  // True when this clean-up, or that of a container holding the Thing at
  // any depth, is pending.
  virtual bool Active() const = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Calls off this clean-up and those of everything inside the Thing.
  virtual void Abort() = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_CLEANUP_H_

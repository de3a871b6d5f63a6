// The interface of Door: one side of a door that blocks one exit of its
// location while closed. Both sides share one open/closed state. No locks of
// its own: the open and close commands hold the locks of both locations.
#ifndef TARNWAY_HAS_DOOR_H_
#define TARNWAY_HAS_DOOR_H_

#include <cstdint>
#include <vector>

#include "has/attribute.h"
#include "has/description.h"
#include "has/thing_ptr.h"
#include "has/vetoes.h"

namespace tarnway::has {

class Door : public Attribute, public Vetoes, public Describer {
 public:
  Door() : Attribute(Kind::kDoor) {}

  // The direction of the blocked exit (0-9).
  virtual uint8_t Direction() const = 0;
  virtual bool Opened() const = 0;
  virtual bool Closed() const = 0;
  // Switch the shared state; a switch away from the initial state schedules
  // the return when the door has a reset delay. Nothing on the null Door.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Creates the door's other side behind its exit, once. Zone loading only.
  virtual void OtherSide() = 0;
  // The Things of both sides that still exist (this side's alone for a
  // door without another side). The state may change only under the locks
  // of all their locations: a side can be carried or walked off.
  virtual std::vector<ThingPtr> Sides() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_DOOR_H_

// The interface of Action: a Thing acting on its own now and then through
// the event queue. No locks of its own: used by commands holding the
// inventory locks of the places involved.
#ifndef TARNWAY_HAS_ACTION_H_
#define TARNWAY_HAS_ACTION_H_

#include "has/attribute.h"

namespace tarnway::has {

class Action : public Attribute {
 public:
  Action() : Attribute(Kind::kAction) {}

  // Schedules the next act ("$ACTION " and an OnAction text) after AFTER
  // plus up to JITTER; nothing without an OnAction.
  virtual void Schedule() = 0;
  // Calls the pending act off, keeping the time that was left.
  virtual void Suspend() = 0;
  // Schedules with the time that was left; nothing when none was left.
  virtual void Resume() = 0;
  // Calls the pending act off.
  virtual void Abort() = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_ACTION_H_

// The owning handle of a Thing. Packages below the world model (the event
// queue) hold Things through this without knowing their interface.
#ifndef TARNWAY_HAS_THING_PTR_H_
#define TARNWAY_HAS_THING_PTR_H_

#include <memory>

namespace tarnway::has {

class Thing;
using ThingPtr = std::shared_ptr<Thing>;
using ThingWeak = std::weak_ptr<Thing>;

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_THING_PTR_H_

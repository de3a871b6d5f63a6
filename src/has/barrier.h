// The interface of Barrier: guards one exit, letting actors through or not
// by their aliases (as a veto of the move). Read-only after loading; no locks.
#ifndef TARNWAY_HAS_BARRIER_H_
#define TARNWAY_HAS_BARRIER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "has/attribute.h"
#include "has/vetoes.h"

namespace tarnway::has {

class Barrier : public Attribute, public Vetoes {
 public:
  Barrier() : Attribute(Kind::kBarrier) {}

  // The direction of the guarded exit (0-9).
  virtual uint8_t Direction() const = 0;
  // The upper-case alias words of each set, in no particular order.
  virtual std::vector<std::string> Allowed() const = 0;
  virtual std::vector<std::string> Denied() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_BARRIER_H_

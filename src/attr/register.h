// Files every attribute kind's prototype under its record keywords. Call
// once at start-up before anything is read (main and tests do); calling it
// again does nothing. Thread-safe.
#ifndef TARNWAY_ATTR_REGISTER_H_
#define TARNWAY_ATTR_REGISTER_H_

namespace tarnway::attr {

void RegisterMarshalers();

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_REGISTER_H_

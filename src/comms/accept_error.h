// What a failed accept means to a listener, shared by the telnet listener
// and the web acceptor so both treat the same results the same way.
// Thread-safe (no state).
#ifndef TARNWAY_COMMS_ACCEPT_ERROR_H_
#define TARNWAY_COMMS_ACCEPT_ERROR_H_

#include <boost/system/error_code.hpp>

namespace tarnway::comms {

enum class AcceptFailure {
  // Only the connection being accepted went away (the client gave up, a
  // firewall refused it, its network dropped) or a signal came: an expected
  // result, so the listener accepts again at once and logs nothing.
  kConnection,
  // Out of descriptors or memory: accepting again at once would only fail
  // again, so the listener logs it and pauses, longer while it lasts.
  kResources,
  // Anything else: logged, and the listener pauses before the next accept.
  kOther,
};

// The kind of a failed accept's error; an error outside the system
// category is kOther.
AcceptFailure ClassifyAcceptError(const boost::system::error_code& ec);

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_ACCEPT_ERROR_H_

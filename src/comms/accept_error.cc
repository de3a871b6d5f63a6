/*
 * Sorts the error of a failed accept into the three kinds a listener reacts to, by its errno value
 * alone.
 */
#include "comms/accept_error.h"

#include <cerrno>

namespace tarnway::comms {

AcceptFailure ClassifyAcceptError(const boost::system::error_code& ec) {
  // Values are only comparable with errno constants inside the system category; another category
  // may use the same number for something unrelated.
  if (ec.category() != boost::system::system_category()) {
    return AcceptFailure::kOther;
  }
  switch (ec.value()) {
    case ECONNABORTED:
    case ECONNRESET:
    case EINTR:
    case EAGAIN:
    case EPROTO:
    case EPERM:  // a firewall refused it
    case ENETDOWN:
    case ENETUNREACH:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENONET:
    case EOPNOTSUPP:
      return AcceptFailure::kConnection;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
      return AcceptFailure::kResources;
    default:
      return AcceptFailure::kOther;
  }
}

}  // namespace tarnway::comms

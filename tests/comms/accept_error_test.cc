#include "comms/accept_error.h"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <cerrno>
#include <cstring>

namespace tarnway::comms {
namespace {

boost::system::error_code systemError(int err) {
  return {err, boost::system::system_category()};
}

// The listeners accept again at once, quietly, on what a client or its
// network does; they log and pause only when this process runs short, or on
// what nobody expects.
TEST(ClassifyAcceptError, ExpectedResultsAreQuietResourcesAndTheRestPause) {
  struct Case {
    int err;
    AcceptFailure want;
  };
  const Case cases[] = {
      {ECONNABORTED, AcceptFailure::kConnection},
      {ECONNRESET, AcceptFailure::kConnection},
      {EPROTO, AcceptFailure::kConnection},
      {ENETDOWN, AcceptFailure::kConnection},
      {ENETUNREACH, AcceptFailure::kConnection},
      {EHOSTUNREACH, AcceptFailure::kConnection},
      {EPERM, AcceptFailure::kConnection},
      {EINTR, AcceptFailure::kConnection},
      {EAGAIN, AcceptFailure::kConnection},
      {EMFILE, AcceptFailure::kResources},
      {ENFILE, AcceptFailure::kResources},
      {ENOBUFS, AcceptFailure::kResources},
      {ENOMEM, AcceptFailure::kResources},
      {EBADF, AcceptFailure::kOther},
      {EINVAL, AcceptFailure::kOther},
      {ENOTSOCK, AcceptFailure::kOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyAcceptError(systemError(c.err)), c.want)
        << std::strerror(c.err);
  }
}

// Asio hands accept's errno over as its own named codes; they are the same.
TEST(ClassifyAcceptError, AsioNamedCodesAreTheSystemOnes) {
  EXPECT_EQ(ClassifyAcceptError(boost::asio::error::connection_aborted),
            AcceptFailure::kConnection);
  EXPECT_EQ(ClassifyAcceptError(boost::asio::error::no_descriptors),
            AcceptFailure::kResources);
  // Not an errno at all: nothing to recognise.
  EXPECT_EQ(ClassifyAcceptError(boost::asio::error::eof),
            AcceptFailure::kOther);
}

}  // namespace
}  // namespace tarnway::comms

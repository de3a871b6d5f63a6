// Acceptor (see comms/acceptor.h).
#include "comms/acceptor.h"

#include <sys/socket.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <utility>
#include <variant>

#include "comms/accept_error.h"
#include "comms/socket.h"
#include "log/log.h"

namespace tarnway::comms {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Takes off one enclosing pair of square brackets, so "[::1]" becomes "::1" and "[]" becomes the
// empty host; a lone bracket is left in place.
std::string bareHost(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    return host.substr(1, host.size() - 2);
  }
  return host;
}

}  // namespace

Acceptor::Acceptor(asio::io_context& context, PickContext pick,
                   OnAccept on_accept)
    : context_(context),
      pick_(std::move(pick)),
      on_accept_(std::move(on_accept)),
      acceptor_(context),
      backoff_(context) {}

Acceptor::~Acceptor() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
}

std::optional<ListenError> Acceptor::Open(const std::string& host,
                                          const std::string& port) {
  auto resolved = ResolveTCP(JoinHostPort(bareHost(host), port));
  if (auto* why = std::get_if<std::string>(&resolved)) {
    return ListenError{.resolving = true, .why = *why};
  }
  const comms::Address& at = std::get<comms::Address>(resolved);
  auto fd = ListenTCP(at);
  if (auto* why = std::get_if<std::string>(&fd)) {
    return ListenError{.resolving = false, .why = *why};
  }
  // The protocol handed to assign has to match the family of the socket ListenTCP made.
  auto protocol = at.storage.ss_family == AF_INET6 ? tcp::v6() : tcp::v4();
  boost::system::error_code ec;
  acceptor_.assign(protocol, std::get<Fd>(fd).Get(), ec);
  if (ec) return ListenError{.resolving = false, .why = ec.message()};
  // Given up only after assign succeeded: from here acceptor_ alone closes the descriptor, and on
  // the early return above it still belongs to the Fd.
  std::get<Fd>(fd).Release();
  // Read once here: once accepting runs, the socket belongs to its loop
  // (Stop closes it there), and reading it from another thread would race.
  tcp::endpoint bound = acceptor_.local_endpoint(ec);
  if (!ec) bound_ = bound;
  address_ = AddressString(LocalAddress(acceptor_.native_handle()));
  // Posted, not called, so that the first accept and its pick_ run on the loop, even when Open
  // comes before the loop runs.
  asio::post(context_, [this] { accept(); });
  return std::nullopt;
}

void Acceptor::Stop() {
  asio::post(context_, [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    backoff_.cancel();
  });
}

void Acceptor::accept() {
  // A backoff wait that expired just before Stop can still get here, since cancel no longer
  // reaches it.
  if (!acceptor_.is_open()) return;
  acceptor_.async_accept(
      pick_(), [this](boost::system::error_code ec, tcp::socket socket) {
        // An accept that succeeded before Stop closed the acceptor may be delivered after it; its
        // socket is then dropped, not handed on.
        if (ec == asio::error::operation_aborted || !acceptor_.is_open())
          return;
        if (!ec) {
          failures_ = 0;
          on_accept_(std::move(socket));
          accept();
          return;
        }
        AcceptFailure failure = ClassifyAcceptError(ec);
        if (failure == AcceptFailure::kConnection) {
          accept();
          return;
        }
        // Values of other categories are not errno numbers, so they are logged as EIO.
        int err = ec.category() == boost::system::system_category() ? ec.value()
                                                                    : EIO;
        log::Printf("Error accepting connection on {}: {}", Address(),
                    ErrnoText(err));
        // Out of descriptors, say: pause, growing to a second, rather than spin
        // on the log while it lasts.
        backoff_.expires_after(std::chrono::milliseconds(
            failure == AcceptFailure::kResources
                ? std::min(1000, 20 << std::min(failures_, 6))
                : 5));
        // Counted after the delay is chosen: resource failures in a row wait 20, 40, 80 and so on
        // to 640 ms, then 1000 (20 << 6 is 1280, cut by the min). kOther failures count too,
        // kConnection ones do not, and only a successful accept resets the count.
        ++failures_;
        backoff_.async_wait([this](boost::system::error_code wait_ec) {
          if (!wait_ec) accept();
        });
      });
}

}  // namespace tarnway::comms

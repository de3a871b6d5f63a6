// Acceptor (see web/acceptor.h).
#include "web/acceptor.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <utility>

#include "comms/accept_error.h"
#include "log/log.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

std::string bareHost(const std::string& host) {
  // The size test keeps a lone "[" or "]" and the empty string away from the substr arithmetic.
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

bool Acceptor::Open(const std::string& host, const std::string& port,
                    std::string_view what) {
  boost::system::error_code ec;
  tcp::resolver resolver(context_);
  auto found =
      resolver.resolve(bareHost(host), port, tcp::resolver::passive, ec);
  if (ec || found.empty()) {
    log::Printf("{} cannot resolve {}:{}: {}", what, host, port,
                ec ? ec.message() : "no address");
    return false;
  }
  // Only the first resolved address is bound, even when the name has several.
  tcp::endpoint at = found.begin()->endpoint();
  acceptor_.open(at.protocol(), ec);
  // Each step runs only if the one before succeeded, so ec still holds the first failure when it
  // is logged.
  if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_.bind(at, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    log::Printf("{} cannot listen on {}:{}: {}", what, host, port,
                ec.message());
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    return false;
  }
  // Posted rather than called, so that pick_ and the accept loop run on the context's thread.
  asio::post(context_, [this] { accept(); });
  return true;
}

tcp::endpoint Acceptor::Bound() const {
  boost::system::error_code ec;
  tcp::endpoint at = acceptor_.local_endpoint(ec);
  // Without an open socket this is the default endpoint, with port 0.
  return ec ? tcp::endpoint() : at;
}

std::string Acceptor::Address() const {
  tcp::endpoint at = Bound();
  std::string host = at.address().to_string();
  if (at.address().is_v6()) host = "[" + host + "]";
  return host + ":" + std::to_string(at.port());
}

void Acceptor::Stop() {
  // The acceptor and timer are not thread-safe, so they are touched only on the context's thread.
  // Cancelling the timer ends a pause without another accept.
  asio::post(context_, [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    backoff_.cancel();
  });
}

void Acceptor::accept() {
  // A pause may have run out just before Stop closed the acceptor; its handler then still arrives
  // without an error and must end here.
  if (!acceptor_.is_open()) return;
  // The new socket is bound to the context pick_ returns, while this handler runs on the
  // acceptor's own.
  acceptor_.async_accept(pick_(), [this](boost::system::error_code ec,
                                         tcp::socket socket) {
    // The second test covers an accept that completed before the close but is handled after it.
    // Returning without a new accept ends the loop.
    if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (!ec) {
      failures_ = 0;
      on_accept_(std::move(socket));
      accept();
      return;
    }
    // Only that one connection failed, so the next accept starts at once, without a pause or a log
    // line.
    if (comms::ClassifyAcceptError(ec) == comms::AcceptFailure::kConnection) {
      accept();
      return;
    }
    // Out of descriptors and the like: pause, growing to a second, rather
    // than spin on the log while it lasts.
    log::Printf("Error accepting connection on {}: {}", Address(),
                ec.message());
    // Pauses run 20, 40, 80 and so on to 640 ms, then 1000. Capping the shift at 6 keeps it from
    // overflowing, and a successful accept starts again at 20.
    backoff_.expires_after(std::chrono::milliseconds(
        std::min(1000, 20 << std::min(failures_, 6))));
    ++failures_;
    backoff_.async_wait([this](boost::system::error_code wait_ec) {
      if (!wait_ec) accept();
    });
  });
}

}  // namespace tarnway::web

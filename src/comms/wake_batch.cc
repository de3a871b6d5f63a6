#include "comms/wake_batch.h"

#include <boost/asio/dispatch.hpp>
#include <vector>

#include "comms/connection.h"

namespace tarnway::comms {
namespace {

// The calling thread's open batch: whether one is open and the connections
// whose sends wait for its end. Weak handles, since a connection may end
// while a batch that wrote to it is still open.
struct Pending {
  bool open = false;
  std::vector<std::weak_ptr<Connection>> conns;
};

thread_local Pending pending;

bool same(const std::weak_ptr<Connection>& a,
          const std::weak_ptr<Connection>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

WakeBatch::WakeBatch() : outermost_(!pending.open) { pending.open = true; }

WakeBatch::~WakeBatch() {
  if (!outermost_) return;
  pending.open = false;
  // Taken out first: a send started in place may write again (a failure)
  // and must not find the list half walked.
  std::vector<std::weak_ptr<Connection>> conns;
  conns.swap(pending.conns);
  for (const auto& weak : conns) {
    if (std::shared_ptr<Connection> conn = weak.lock()) {
      // In place on the connection's own I/O thread (the command's own
      // answer), posted to it otherwise.
      boost::asio::dispatch(conn->Executor(), [conn] { conn->Flush(); });
    }
  }
  conns.clear();
  if (pending.conns.empty()) pending.conns.swap(conns);  // keeps its room
}

bool WakeBatch::Postpone(Connection& conn) {
  if (!pending.open) return false;
  std::weak_ptr<Connection> weak = conn.weak_from_this();
  if (weak.expired()) return false;
  // A command writes to the same player several times in a row; any other
  // repeat only costs one more scheduling, which finds nothing to do.
  if (!pending.conns.empty() && same(pending.conns.back(), weak)) return true;
  try {
    pending.conns.push_back(std::move(weak));
  } catch (...) {
    return false;  // no room: schedule it at once instead
  }
  return true;
}

}  // namespace tarnway::comms

// #USERS: every connection, in the game or not, one line each: character
// (or "-"), stage, transport, remote address, the client's own name, idle
// time and time connected. Reads only the connection list, so it needs no
// lock beyond the actor's location that every command holds.
#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "admin/connections.h"
#include "admin/duration.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {
namespace {

// Shown as a space but never broken at, so the columns stay lined up.
constexpr std::string_view kHardSpace = "\u2420";
constexpr size_t kColumns = 7;
using Row = std::array<std::string, kColumns>;

std::string orDash(std::string s) { return s.empty() ? "-" : s; }

std::string since(admin::Link::Clock::time_point t,
                  admin::Link::Clock::time_point now) {
  return admin::DurationText(std::chrono::floor<std::chrono::seconds>(now - t));
}

// Each cell padded to its column's width; the last column is not.
std::string layOut(const Row& row, const std::array<size_t, kColumns>& width) {
  std::string line;
  for (size_t c = 0; c < kColumns; ++c) {
    line += row[c];
    if (c + 1 == kColumns) break;
    for (size_t pad = row[c].size(); pad < width[c] + 1; ++pad)
      line += kHardSpace;
  }
  return line;
}

}  // namespace

void Users(State& s) {
  const auto now = admin::Link::Clock::now();
  std::vector<Row> rows{{"Character", "State", "Transport", "Address", "Client",
                         "Idle", "Connected"}};
  for (const auto& link : admin::Connected().All()) {
    std::shared_ptr<has::Writer> out = link->Output();
    if (!out) continue;  // closing as we look
    rows.push_back({orDash(link->Character()),
                    std::string(admin::StageName(link->GetStage())),
                    orDash(out->TransportName()), orDash(out->PeerAddress()),
                    orDash(out->ClientName()), since(link->LastInput(), now),
                    since(link->Since(), now)});
  }
  std::array<size_t, kColumns> width{};
  for (const Row& r : rows)
    for (size_t c = 0; c < kColumns; ++c)
      width[c] = std::max(width[c], r[c].size());
  for (const Row& r : rows) s.msg.Actor->Send(layOut(r, width));
  const size_t n = rows.size() - 1;
  s.msg.Actor->SendInfo(std::to_string(n),
                        n == 1 ? " connection." : " connections.");
  s.ok = true;
}

}  // namespace tarnway::cmd

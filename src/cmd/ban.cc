// #BAN target [duration] [reason], #UNBAN target and #BANS: character and
// address bans (admin/bans.h). A ban takes effect at once: the banned
// character, or every connection from the banned addresses, is told and
// disconnected (a character in the game is saved as it quits). The ban
// file is written on the blocking pool once the command has let go of its
// locks, and the admin hears the answer when it is on disk. Every change
// is logged.
#include <chrono>
#include <string>

#include "admin/bans.h"
#include "admin/connections.h"
#include "admin/duration.h"
#include "admin/role.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"

namespace tarnway::cmd {
namespace {

using BanRecord = admin::Ban;

BanRecord::Kind kindOf(const BanArgs& args) {
  return args.address ? BanRecord::Kind::kAddress : BanRecord::Kind::kCharacter;
}

std::string describe(const BanRecord& b) {
  return std::string(b.kind == BanRecord::Kind::kCharacter ? "character "
                                                           : "address ") +
         b.target;
}

std::string untilText(const BanRecord& b, admin::sys_seconds now) {
  if (!b.until) return "until lifted";
  return "until " + recordjar::encode::DateTime(*b.until) + " (" +
         admin::DurationText(*b.until - now) + " left)";
}

// The actor's own address, or empty.
std::string ownAddress(const has::Thing& actor) {
  for (const auto& link : admin::Connected().All()) {
    if (link->Player().get() != &actor) continue;
    if (auto out = link->Output()) return out->PeerAddress();
  }
  return {};
}

// Whether banning the character would leave no admin free to lift it.
bool lastAdmin(std::string_view name) {
  if (!admin::IsAdminName(name)) return false;
  for (const std::string& a : admin::AdminNames()) {
    if (text::ToUpper(a) == text::ToUpper(name)) continue;
    if (!admin::Bans().CharacterBan(a)) return false;
  }
  return true;
}

// The refusal of a ban the actor may not set, or empty.
std::string refusal(const State& s, const BanArgs& args) {
  const std::string self = attr::FindName(*s.actor).Text("");
  if (!args.address) {
    if (text::ToUpper(args.target) == text::ToUpper(self))
      return "You cannot ban yourself.";
    if (!admin::CharacterKnown(args.target))
      return "There is no character called '" + args.target + "'.";
    if (lastAdmin(args.target))
      return args.target +
             " is the last admin free to lift bans: that ban is refused.";
    return {};
  }
  std::optional<admin::Networks::Block> block = admin::ParseBlock(args.target);
  const std::string own = ownAddress(*s.actor);
  if (block && !own.empty() && block->Contains(own))
    return "That would ban your own address (" + own + ").";
  return {};
}

// The connections the ban ends.
std::vector<std::shared_ptr<admin::Link>> affected(const BanRecord& ban) {
  if (ban.kind == BanRecord::Kind::kCharacter)
    return admin::Connected().Named(ban.target);
  std::vector<std::shared_ptr<admin::Link>> out;
  for (auto& link : admin::Connected().All()) {
    auto w = link->Output();
    if (w && ban.block.Contains(w->PeerAddress())) out.push_back(link);
  }
  return out;
}

// Writes the file once the locks are let go, then answers.
void saveThenAnswer(State& s, std::string done) {
  auto written = std::make_shared<bool>(false);
  s.DeferAnswer([written] { *written = admin::Bans().Save(); },
                [written, done = std::move(done)](message::Buffer& out) {
                  if (*written) {
                    out.SendGood(done);
                  } else {
                    out.SendBad(done,
                                " It is in force, but the ban file could not "
                                "be written: see the log.");
                  }
                });
}

}  // namespace

void Ban(State& s) {
  BanArgs args = ParseBanArgs(s.input);
  if (args.error.empty()) args.error = refusal(s, args);
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  const auto now = std::chrono::floor<std::chrono::seconds>(
      std::chrono::system_clock::now());
  admin::Ban ban;
  ban.kind = kindOf(args);
  ban.target = args.target;
  ban.by = attr::FindName(*s.actor).Text("an admin");
  ban.reason = args.reason;
  ban.since = now;
  if (args.duration) ban.until = now + *args.duration;
  if (ban.kind == BanRecord::Kind::kAddress)
    ban.block = *admin::ParseBlock(ban.target);
  const bool replaced = admin::Bans().Add(ban);
  log::Printf("#BAN: {} banned {} {}{}{}{}", ban.by, describe(ban),
              untilText(ban, now), replaced ? " (replacing a ban)" : "",
              ban.reason.empty() ? "" : ": ", ban.reason);

  const std::string notice = admin::BanNotice(ban);
  size_t ended = 0;
  for (const auto& link : affected(ban)) {
    admin::Disconnect(*link, notice, "banned by " + ban.by);
    ++ended;
  }
  std::string done = (replaced ? "Ban changed: " : "Banned: ") + describe(ban) +
                     ", " + untilText(ban, now) + ".";
  if (ended > 0)
    done += " " + std::to_string(ended) +
            (ended == 1 ? " connection ended." : " connections ended.");
  s.ok = true;
  saveThenAnswer(s, std::move(done));
}

void Unban(State& s) {
  BanArgs args = ParseUnbanArgs(s.input);
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  std::optional<admin::Ban> gone =
      admin::Bans().Remove(kindOf(args), args.target);
  if (!gone) {
    s.msg.Actor->SendBad("There is no ban on ", args.target, ".");
    return;
  }
  const std::string by = attr::FindName(*s.actor).Text("an admin");
  log::Printf("#UNBAN: {} lifted the ban on {} (set by {})", by,
              describe(*gone), gone->by);
  s.ok = true;
  saveThenAnswer(s, "Ban lifted: " + describe(*gone) + ".");
}

void Bans(State& s) {
  const auto now = std::chrono::floor<std::chrono::seconds>(
      std::chrono::system_clock::now());
  std::vector<admin::Ban> bans = admin::Bans().List();
  if (bans.empty()) {
    s.msg.Actor->SendInfo("Nobody is banned.");
    s.ok = true;
    return;
  }
  for (const admin::Ban& b : bans) {
    s.msg.Actor->Send(describe(b), ", ", untilText(b, now), ", by ", b.by,
                      b.reason.empty() ? "" : ": ", b.reason);
  }
  s.msg.Actor->SendInfo(std::to_string(bans.size()),
                        bans.size() == 1 ? " ban." : " bans.");
  s.ok = true;
}

}  // namespace tarnway::cmd

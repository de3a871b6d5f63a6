/*
 * Turns the typed words of admin commands into argument structs, and does the player lookup and
 * the move that such commands share. A parser fills a fresh struct and reports trouble through its
 * error field, so callers test that before they use the rest. Optional leading words, such as a
 * duration, are consumed by advancing a start index, and the words after it are joined into the
 * reason. NamedPlayer chains a parser to FindPlayerNamed and answers the actor itself.
 */
#include "cmd/admin_args.h"

#include "admin/duration.h"
#include "admin/networks.h"
#include "attr/name.h"
#include "cmd/state.h"
#include "stats/player_list.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {
namespace {

// The words from `from` on, joined with single spaces.
std::string rest(std::span<const std::string> input, size_t from) {
  std::string out;
  for (size_t i = from; i < input.size(); ++i) {
    // For {"Bob", "being", "rude"} and from 1 this builds "being rude"; a from at or past the end
    // leaves the result empty.
    if (!out.empty()) out += ' ';
    out += input[i];
  }
  return out;
}

std::string tooLong(std::string_view what, size_t max) {
  return std::string(what) + " is too long: at most " + std::to_string(max) +
         " characters.";
}

bool looksLikeAddress(std::string_view word) {
  return word.find_first_of(".:/") != std::string_view::npos;
}

// Whether the word could be a character's name: letters only (any script),
// as names are made.
bool looksLikeName(std::string_view word) {
  for (unsigned char c : word) {
    // Bytes from 0x80 up pass unchecked, which lets UTF-8 letters through, while an ASCII digit or
    // hyphen fails. The loop variable must be unsigned: as a signed char such bytes would be
    // negative and fall into the ASCII test.
    if (c < 0x80 && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  }
  return !word.empty();
}

// Reads the target word into args; false after setting the error.
bool readTarget(std::string_view word, BanArgs& args) {
  // The address test comes first, so "bob.smith" is answered as an unreadable address, not as a
  // bad name.
  if (looksLikeAddress(word)) {
    std::optional<admin::Networks::Block> block = admin::ParseBlock(word);
    if (!block) {
      args.error = "'" + std::string(word) +
                   "' is not an address or CIDR block that reads, such as "
                   "192.0.2.7, 192.0.2.0/24 or 2001:db8::/32.";
      return false;
    }
    args.address = true;
    // #BAN and #UNBAN both get their target here, so both hold an address in the block's own text
    // form, not as typed.
    args.target = block->Text();
    return true;
  }
  if (!looksLikeName(word)) {
    args.error = "'" + std::string(word) +
                 "' is neither a character's name nor an address.";
    return false;
  }
  args.address = false;
  args.target = std::string(word);
  return true;
}

// The words from `from` on as the reason; *error set when it is too long.
std::string readReason(std::span<const std::string> input, size_t from,
                       std::string* error) {
  std::string reason = rest(input, from);
  // Exactly kMaxReason still passes, and *error is left untouched unless the limit is exceeded.
  if (reason.size() > kMaxReason) *error = tooLong("The reason", kMaxReason);
  return reason;
}

}  // namespace

BanArgs ParseBanArgs(std::span<const std::string> input) {
  BanArgs args;
  if (input.empty()) {
    args.error =
        "Ban whom? #BAN name, address or CIDR block, then a duration and a "
        "reason if you like.";
    return args;
  }
  if (!readTarget(input[0], args)) return args;
  size_t next = 1;
  // A second word that does not look like a duration leaves next at 1 and so begins the reason.
  // One that looks like a duration but cannot be parsed is an error and never slips into the
  // reason.
  if (input.size() > 1 && admin::LooksLikeDuration(input[1])) {
    args.duration = admin::ParseDuration(input[1]);
    if (!args.duration) {
      args.error = admin::BadDurationText(input[1]);
      return args;
    }
    next = 2;
  }
  args.reason = readReason(input, next, &args.error);
  return args;
}

BanArgs ParseUnbanArgs(std::span<const std::string> input) {
  BanArgs args;
  if (input.empty()) {
    args.error = "Lift which ban? #UNBAN name, address or CIDR block.";
    return args;
  }
  if (input.size() > 1) {
    args.error = "#UNBAN takes one name, address or CIDR block.";
    return args;
  }
  // The result can be ignored because a failure is already recorded in args.error.
  readTarget(input[0], args);
  return args;
}

KickArgs ParseKickArgs(std::span<const std::string> input) {
  KickArgs args;
  if (input.empty()) {
    args.error = "Kick whom? #KICK name, then a reason if you like.";
    return args;
  }
  args.name = input[0];
  args.reason = readReason(input, 1, &args.error);
  return args;
}

RebootArgs ParseRebootArgs(std::span<const std::string> input) {
  RebootArgs args;
  args.reason = readReason(input, 0, &args.error);
  return args;
}

ShutdownArgs ParseShutdownArgs(std::span<const std::string> input) {
  ShutdownArgs args;
  if (input.empty()) return args;
  // CANCEL counts only when it stands alone; {"cancel", "that"} goes on to the delay and reason
  // steps.
  if (text::ToUpper(input[0]) == "CANCEL" && input.size() == 1) {
    args.cancel = true;
    return args;
  }
  size_t next = 0;
  if (admin::LooksLikeDuration(input[0])) {
    std::optional<std::chrono::seconds> d = admin::ParseDuration(input[0]);
    // A plain "0" is accepted even when ParseDuration yields nothing for it; value_or below then
    // makes it a delay of zero.
    if (input[0] != "0" && !d) {
      args.error = admin::BadDurationText(input[0]);
      return args;
    }
    args.delay = d.value_or(std::chrono::seconds(0));
    next = 1;
  }
  args.reason = readReason(input, next, &args.error);
  return args;
}

WallArgs ParseWallArgs(std::span<const std::string> input) {
  WallArgs args;
  args.text = rest(input, 0);
  if (args.text.empty()) {
    args.error = "Tell everyone what? #WALL and the text.";
  } else if (args.text.size() > kMaxWall) {
    args.error = tooLong("The text", kMaxWall);
  }
  return args;
}

NameArgs ParseNameArgs(std::span<const std::string> input,
                       std::string_view what) {
  NameArgs args;
  if (input.empty()) {
    args.error = std::string(what);
  } else if (input.size() > 1) {
    args.error = "Give one name only.";
  } else {
    args.name = input[0];
  }
  return args;
}

void MoveWithSmoke(State& s, has::Thing& thing, const has::InventoryPtr& from,
                   const has::InventoryPtr& to) {
  const std::string who =
      text::TitleFirst(attr::FindName(thing).Text("someone"));
  from->Move(thing, *to);
  // Either place may have no buffer, and its message is then dropped. When both inventories share
  // one outermost inventory, the same buffer gets both lines.
  if (message::Buffer* left = s.msg.Observers.Find(from->Outermost().get()))
    left->SendInfo(who, " disappears in a cloud of smoke.");
  if (message::Buffer* there = s.msg.Observers.Find(to->Outermost().get()))
    there->SendGood("There is a cloud of smoke from which ", who,
                    " emerges coughing and spluttering.");
}

has::ThingPtr NamedPlayer(State& s, std::string_view what) {
  NameArgs args = ParseNameArgs(s.input, what);
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return nullptr;
  }
  has::ThingPtr player = FindPlayerNamed(args.name);
  if (!player)
    s.msg.Actor->SendBad("Nobody called '", args.name, "' is in the game.");
  return player;
}

has::ThingPtr FindPlayerNamed(std::string_view name) {
  const std::string upper = text::ToUpper(name);
  for (const auto& p : stats::Players().Things(nullptr)) {
    // The first match wins, compared in upper case. The list hands out const pointers, so the cast
    // gives callers a Thing they can change.
    if (text::ToUpper(attr::FindName(*p).Text("")) == upper)
      return std::const_pointer_cast<has::Thing>(p);
  }
  return nullptr;
}

}  // namespace tarnway::cmd

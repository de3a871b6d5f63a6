/*
 * Keeps the two sides of a door in step by letting two Door attributes point at one DoorState, so
 * opening either side opens both. Open and Close go through set, which calls off a pending return
 * and queues a new scripted command when the door leaves its initial state. OtherSide makes the
 * second Thing from a copy of the first and puts it where the blocked exit leads, so the exits
 * must be linked before it runs. While the shared state is closed, Check vetoes a move in this
 * side's direction.
 */
#include "attr/door.h"

#include <map>

#include "attr/direction.h"
#include "attr/dump_line.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/vetoes.h"
#include "event/queue.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Door& Door::Null() {
  static Door null{NullTag{}};
  return null;
}

// For a door that starts closed, Open differs from the initial state and queues CLOSE with the
// Thing's UID; a later Close gets back to the initial state, so it cancels that event and queues
// nothing.
void Door::set(bool open) {
  // Asking for the state the door already has returns before the cancel, so a repeated Open does
  // not restart the running delay.
  if (!state_ || state_->open == open) return;
  state_->cancel.Close();
  state_->open = open;
  // A reset and jitter that add up to zero mean the door stays as it is put.
  if (state_->reset + state_->jitter == std::chrono::nanoseconds::zero() ||
      open == state_->init_open) {
    return;
  }
  has::ThingPtr thing = ParentPtr();
  if (!thing) return;
  event::Queued queued =
      event::Queue(thing, (open ? "CLOSE " : "OPEN ") + thing->UID(),
                   state_->reset, state_->jitter);
  state_->cancel = std::move(queued.cancel);
  state_->due = queued.due;
}

void Door::Open() { set(true); }
void Door::Close() { set(false); }

void Door::OtherSide() {
  if (!state_ || state_->other_side) return;
  has::ThingPtr door = ParentPtr();
  if (!door) {
    log::Warn("Door attribute has no parent");
    return;
  }
  std::string name = FindName(*door).Text("'door'");
  has::ThingPtr copy = door->DeepCopy();
  auto& other = static_cast<Door&>(FindDoor(*copy));
  // Found keeps the shared null Door from being written to. The copy swaps its own state for this
  // one and faces the other way; because other_side lives in the shared state, a later call on the
  // copy returns at once as well.
  if (other.Found()) {
    other.state_ = state_;
    other.direction_ = Opposite(direction_);
  }
  // Set before the checks below: the attempt is made once only.
  state_->other_side = true;

  has::InventoryPtr where = FindLocate(*door).Where();
  if (!where) {
    log::Warn("Parent of door {} is nowhere, cannot create other side",
              text::Quote(name));
    return;
  }
  // A missing location is turned into the null Exits, so the Found test below covers both cases.
  has::Thing* location = where->Parent();
  has::Exits& exits = location ? FindExits(*location) : Exits::Null();
  if (!exits.Found()) {
    log::Warn("Parent of door {} has no exits, cannot create other side",
              text::Quote(name));
    return;
  }
  has::InventoryPtr to = exits.LeadsTo(direction_);
  if (!to) {
    log::Warn("There is no exit {} for Door {} to block, cannot add other side",
              text::Quote(ToName(direction_)), text::Quote(name));
    return;
  }
  to->Add(copy);
  copy->SetOrigins();
  to->Enable(*copy);
  // Recorded last, so after a failed attempt both entries stay empty and Sides falls back to the
  // attribute's own parent.
  state_->sides[0] = door;
  state_->sides[1] = copy;
}

std::vector<has::ThingPtr> Door::Sides() const {
  std::vector<has::ThingPtr> sides;
  if (!state_) return sides;
  for (const has::ThingWeak& side : state_->sides) {
    if (has::ThingPtr t = side.lock()) sides.push_back(std::move(t));
  }
  if (sides.empty()) {
    if (has::ThingPtr self = ParentPtr()) sides.push_back(std::move(self));
  }
  return sides;
}

std::string Door::Describe() const {
  if (!state_) return "";
  return state_->open ? "It is open." : "It is closed.";
}

has::VetoPtr Door::Check(const has::Thing&,
                         std::span<const std::string_view> commands) const {
  if (!state_ || state_->open || commands.empty()) return nullptr;
  // A first word that is no direction, or names another one, passes without a veto; later words
  // are not looked at.
  std::optional<uint8_t> d = NormalizeDirection(commands.front());
  if (!d || *d != direction_) return nullptr;
  has::Thing* door = Parent();
  std::string name =
      door ? FindName(*door).Text("something") : std::string("something");
  return NewVeto(text::ToUpper(commands.front()),
                 "You cannot go " + std::string(ToName(direction_)) + ", " +
                     name + " is blocking your way.");
}

has::Field Door::Marshal() const {
  if (!state_) return {"door", ""};
  std::map<std::string, std::string> pairs = {
      {"exit", std::string(ToName(direction_))},
      {"jitter", recordjar::encode::Duration(state_->jitter)},
      {"open", recordjar::encode::Boolean(state_->init_open)},
      {"reset", recordjar::encode::Duration(state_->reset)},
  };
  return {"door", recordjar::encode::PairList(
                      pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Door::Unmarshal(std::string_view data) const {
  uint8_t direction = 0;
  bool open = false;
  std::chrono::nanoseconds reset{0}, jitter{0};
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    if (key == "EXIT") {
      // An unreadable direction becomes 0, the same as a missing EXIT.
      direction = NormalizeDirection(value).value_or(0);
    } else if (key == "OPEN") {
      open = recordjar::decode::Boolean(value);
    } else if (key == "RESET") {
      reset = recordjar::decode::Duration(value);
    } else if (key == "JITTER") {
      jitter = recordjar::decode::Duration(value);
    } else {
      log::Warn("Door.unmarshal unknown attribute: {}: {}", text::Quote(key),
                text::Quote(value));
    }
  }
  return NewDoor(direction, open, reset, jitter);
}

has::AttributePtr Door::Copy() const {
  if (!state_) return std::make_unique<Door>(NullTag{});
  return NewDoor(direction_, state_->init_open, state_->reset, state_->jitter);
}

void Door::Free() {
  if (null()) return;
  if (state_) state_->cancel.Close();
  // This drops just one reference: the other side keeps the state alive until it lets go too.
  state_.reset();
  Attribute::Free();
}

void Door::Dump(text::tree::Node& node) const {
  text::tree::Node& line =
      node.Append("{} - exit: {}", DumpHead(this, "attr::Door"),
                  text::Quote(ToName(direction_)));
  if (!state_) return;
  text::tree::Node& state = line.Branch().Append(
      "{} - reset: {}, jitter: {}, initially open: {}, open: {}",
      DumpHead(state_.get(), "attr::DoorState"),
      text::Quote(text::DurationString(state_->reset)),
      text::Quote(text::DurationString(state_->jitter)),
      text::BoolString(state_->init_open), text::BoolString(state_->open));
  std::chrono::nanoseconds left{0};
  if (state_->cancel) left = event::TimeLeft(state_->due);
  // Whole seconds are shown, cut off: 2.7 seconds left reads as 2. With nothing pending, left
  // stays zero and the line says expired.
  std::string due =
      left > std::chrono::nanoseconds::zero()
          ? text::DurationString(
                std::chrono::duration_cast<std::chrono::seconds>(left))
          : std::string("expired");
  state.Branch().Append("{} - due: {}",
                        DumpHead(&state_->due, "attr::DoorState"), due);
}

std::unique_ptr<Door> NewDoor(uint8_t direction, bool open,
                              std::chrono::nanoseconds reset,
                              std::chrono::nanoseconds jitter) {
  auto state = std::make_shared<DoorState>();
  state->reset = reset;
  state->jitter = jitter;
  state->init_open = open;
  // Both flags start equal, so a new door has no return pending.
  state->open = open;
  return std::make_unique<Door>(direction, std::move(state));
}

has::Door& FindDoor(const has::Thing& thing) {
  return FindKind<Door, has::Door>(thing);
}

}  // namespace tarnway::attr

// Negotiation (see comms/telnet/negotiation.h).
#include "comms/telnet/negotiation.h"

#include "comms/telnet/codes.h"

namespace tarnway::comms::telnet {

Negotiation::Negotiation(std::initializer_list<Allowed> allowed) {
  for (const Allowed& a : allowed) {
    us_allowed_[a.option] = a.us;
    him_allowed_[a.option] = a.him;
  }
}

std::optional<uint8_t> Negotiation::ask(State& s, bool on, uint8_t yes,
                                        uint8_t no) {
  // The server only asks from a settled state (it never changes its mind
  // while an answer is out), so the queued opposites of RFC 1143 are not
  // needed: a request while one is out is dropped.
  if (on && s == State::kNo) {
    s = State::kWantYes;
    return yes;
  }
  if (!on && s == State::kYes) {
    s = State::kWantNo;
    return no;
  }
  return std::nullopt;
}

Negotiation::Answer Negotiation::receive(State& s, bool on, bool allowed,
                                         uint8_t yes, uint8_t no) {
  switch (s) {
    case State::kNo:
      if (!on) return {};
      if (!allowed) return {.reply = no, .changed = std::nullopt};
      s = State::kYes;
      return {.reply = yes, .changed = true};
    case State::kYes:
      if (on) return {};
      s = State::kNo;
      return {.reply = no, .changed = false};
    case State::kWantYes:
      // The answer to our request, either way.
      s = on ? State::kYes : State::kNo;
      return {.reply = std::nullopt, .changed = on};
    case State::kWantNo:
      // Off is the answer we asked for; on answering an off is the other
      // end's mistake, and the option stays off.
      s = State::kNo;
      return {.reply = std::nullopt, .changed = false};
  }
  return {};
}

Negotiation::Answer Negotiation::bounded(State& s, uint8_t& ons, bool on,
                                         bool allowed, uint8_t yes,
                                         uint8_t no) {
  // Only a request the client starts is counted: the answer to one of the
  // server's own (a settled WantYes) costs nothing more.
  const bool request = on && s == State::kNo;
  if (request && ons >= kMaxOns) {
    if (ons == kMaxOns) {
      ++ons;
      return {
          .reply = std::nullopt, .changed = std::nullopt, .now_ignored = true};
    }
    return {};
  }
  Answer a = receive(s, on, allowed, yes, no);
  if (request && a.reply) ++ons;
  return a;
}

std::optional<uint8_t> Negotiation::Ask(uint8_t verb, uint8_t option) {
  if (verb == kWill || verb == kWont) {
    return ask(us_[option], verb == kWill, kWill, kWont);
  }
  return ask(him_[option], verb == kDo, kDo, kDont);
}

Negotiation::Answer Negotiation::Receive(uint8_t verb, uint8_t option) {
  if (verb == kDo || verb == kDont) {
    return bounded(us_[option], us_ons_[option], verb == kDo,
                   us_allowed_[option], kWill, kWont);
  }
  return bounded(him_[option], him_ons_[option], verb == kWill,
                 him_allowed_[option], kDo, kDont);
}

std::vector<Negotiation::Sides> Negotiation::Save() const {
  std::vector<Sides> out;
  for (size_t i = 0; i < us_.size(); ++i) {
    if (us_[i] == State::kNo && him_[i] == State::kNo) continue;
    out.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(us_[i]),
                   static_cast<uint8_t>(him_[i])});
  }
  return out;
}

void Negotiation::Restore(std::span<const Sides> sides) {
  auto state = [](uint8_t v) {
    return v <= static_cast<uint8_t>(State::kWantYes) ? static_cast<State>(v)
                                                      : State::kNo;
  };
  for (const Sides& s : sides) {
    us_[s.option] = state(s.us);
    him_[s.option] = state(s.him);
  }
}

}  // namespace tarnway::comms::telnet

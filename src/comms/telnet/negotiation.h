// Negotiation: the option states of one telnet connection, kept by the Q
// method of RFC 1143 so that no negotiation loops: each side of each option
// (the server's, "us", and the client's, "him") is off, on, or waiting for
// the answer to a change asked for; a change is answered once, a repeat of
// the state never, and an option a side may not enable is refused each time.
// Which options each side may enable is fixed at construction. A client
// that turns an option on again and again (each on may cost a table or a
// new compression stream) is answered kMaxOns times per side and option;
// later requests to turn it on are ignored, while turning it off is always
// honoured, so the two ends never disagree about an option that is on.
// Pure state, no I/O: each call says what to send and what changed. Not
// thread-safe: owned by its Telnet.
//
//   Negotiation q({{kOptEor, true, false}, ...});
//   if (auto verb = q.Ask(kWill, kOptEor)) send(IAC, *verb, kOptEor);
//   Negotiation::Answer a = q.Receive(kDo, kOptEor);  // a.reply, a.changed
#ifndef TARNWAY_COMMS_TELNET_NEGOTIATION_H_
#define TARNWAY_COMMS_TELNET_NEGOTIATION_H_

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace tarnway::comms::telnet {

class Negotiation {
 public:
  // An option a side may enable when asked: us (answering DO with WILL),
  // him (answering WILL with DO).
  struct Allowed {
    uint8_t option;
    bool us;
    bool him;
  };

  // The requests to turn one side of one option on that are answered.
  static constexpr uint8_t kMaxOns = 8;

  explicit Negotiation(std::initializer_list<Allowed> allowed);

  // What the server asks for itself: WILL or WONT (its side), DO or DONT
  // (the client's). The verb to send, or nothing when the state already is
  // or is being asked for.
  std::optional<uint8_t> Ask(uint8_t verb, uint8_t option);

  struct Answer {
    std::optional<uint8_t> reply;  // the verb to send back
    // The side's new state, when the option just went on or off.
    std::optional<bool> changed;
    // The first request to turn the option on past kMaxOns: ignored, as
    // every later one is, without a word.
    bool now_ignored = false;
  };
  // A WILL, WONT, DO or DONT from the client.
  Answer Receive(uint8_t verb, uint8_t option);

  // One option's two sides as a reboot carries them to the new process
  // (server/handover.h): 0 off, 1 on, 2 asked off, 3 asked on.
  struct Sides {
    uint8_t option;
    uint8_t us;
    uint8_t him;
  };
  // Every option with a side that is not off.
  std::vector<Sides> Save() const;
  // Sets those sides (the others stay as they are); a value out of range
  // is off. The counts of kMaxOns start afresh.
  void Restore(std::span<const Sides> sides);

  // Whether the side of the option is on.
  bool Us(uint8_t option) const { return us_[option] == State::kYes; }
  bool Him(uint8_t option) const { return him_[option] == State::kYes; }

 private:
  enum class State : uint8_t { kNo, kYes, kWantNo, kWantYes };

  // One side: its state, whether it may go on, and the verbs that say on
  // and off to the other end (WILL / WONT for us, DO / DONT for him).
  static std::optional<uint8_t> ask(State& s, bool on, uint8_t yes, uint8_t no);
  static Answer receive(State& s, bool on, bool allowed, uint8_t yes,
                        uint8_t no);
  // receive, counting the answered requests to turn the side on in `ons`.
  static Answer bounded(State& s, uint8_t& ons, bool on, bool allowed,
                        uint8_t yes, uint8_t no);

  std::array<State, 256> us_{};
  std::array<State, 256> him_{};
  std::array<bool, 256> us_allowed_{};
  std::array<bool, 256> him_allowed_{};
  std::array<uint8_t, 256> us_ons_{};
  std::array<uint8_t, 256> him_ons_{};
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_NEGOTIATION_H_

/*
 * Carries a timed attribute's pending step through suspend, resume, abort and free, and converts
 * its timer to and from record pairs. Suspend leaves the remaining time in the timer, and Resume
 * hands it to the kind's own schedule(). These four do nothing on a null attribute.
 */
#include "attr/timed.h"

#include "attr/dump_line.h"
#include "has/action.h"
#include "has/cleanup.h"
#include "has/reset.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

template <class Interface>
void Timed<Interface>::Suspend() {
  if (!this->null()) timer_.Suspend();
}

template <class Interface>
void Timed<Interface>::Resume() {
  if (this->null() || timer_.DueIn() == std::chrono::nanoseconds::zero()) {
    return;
  }
  // No jitter is added a second time: with 40s left and a jitter of 10s, the step is due in 40s,
  // not up to 50s.
  schedule(timer_.DueIn(), std::chrono::nanoseconds::zero());
}

template <class Interface>
void Timed<Interface>::Abort() {
  if (!this->null()) timer_.Abort();
}

template <class Interface>
void Timed<Interface>::Free() {
  if (this->null()) return;
  // The step is called off before the base class clears the parent.
  timer_.Abort();
  Attribute<Interface>::Free();
}

template <class Interface>
has::Field Timed<Interface>::marshalTimer(
    std::string name, std::map<std::string, std::string> more) const {
  timer_.MarshalInto(more);
  return {std::move(name),
          recordjar::encode::PairList(more, recordjar::encode::kPairDelimiter)};
}

template <class Interface>
void Timed<Interface>::dumpTimer(text::tree::Node& node, std::string_view type,
                                 std::string_view more) const {
  text::tree::Node& line =
      node.Append("{} - after: {}, jitter: {}{}", DumpHead(this, type),
                  text::DurationString(timer_.After()),
                  text::DurationString(timer_.Jitter()), more);
  timer_.DumpDue(line);
}

// The kinds built on Timed; their headers use these instances.
template class Timed<has::Action>;
// The template's bodies are in this file, so a new kind needs its own instance here to link.
template class Timed<has::Cleanup>;
template class Timed<has::Reset>;

Timer UnmarshalTimer(std::string_view data, std::string_view kind,
                     const std::function<bool(std::string_view key,
                                              std::string_view value)>& other) {
  Timer timer;
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    // The timer has first claim on each pair: AFTER stops here, while SPAWN goes on to Reset's
    // callback.
    if (timer.ParseKey(key, value)) continue;
    if (other && other(key, value)) continue;
    log::Warn("{}.unmarshal unknown attribute: {}: {}", kind, text::Quote(key),
              text::Quote(value));
  }
  return timer;
}

}  // namespace tarnway::attr

/*
 * Keeps current and maximum health up to date lazily: no timer runs, and the points due are worked
 * out from the wall clock when a caller asks. State, Adjust, Prompt and PromptAndState take the
 * writer lock, call regenerate, and only then use the figures. The time of the next step lives in
 * update_, which AutoUpdate sets back to 0 so that counting starts afresh. Marshal, Copy and Dump
 * take the reader lock and give the figures as last computed, without regenerating.
 */
#include "attr/health.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <map>

#include "attr/dump_line.h"
#include "attr/player.h"
#include "event/clock.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "sync/shared_mutex.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kYellow = "\x1b[33m";
constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kMagenta = "\x1b[35m";
// U+2420, the hard space that reaches the player as a blank.
constexpr std::string_view kHardSpace = "\u2420";

// Whole seconds, the unit of update_ and frequency_; the cast drops any fraction.
int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             event::GetClock().WallNow().time_since_epoch())
      .count();
}

// a + b, held at the bounds of int64_t instead of overflowing.
int64_t addSat(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  // A sum overflows only when both operands have the same sign, so the sign of b alone tells which
  // bound was passed.
  return b > 0 ? std::numeric_limits<int64_t>::max()
               : std::numeric_limits<int64_t>::min();
}

int64_t mulSat(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  // Zero never overflows a product, so equal signs here mean a result too large and different
  // signs one too small.
  return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max()
                            : std::numeric_limits<int64_t>::min();
}

}  // namespace

// One shared object stands for "no health". State, Adjust, AutoUpdate and the prompt methods
// return early for it, so callers can use it without a check and its fields stay as they are.
Health& Health::Null() {
  static Health null{NullTag{}};
  return null;
}

// Applies all steps due since the last call at once. The first call after AutoUpdate(true) only
// sets the first step one frequency ahead and adds nothing.
void Health::regenerate() {
  if (null() || !auto_update_ || frequency_ <= 0) return;
  int64_t now = nowSeconds();
  if (now < update_) return;
  if (update_ == 0) {
    update_ = now + frequency_;
    return;
  }
  int64_t elapsed = now - update_;
  // The step at update_ itself is due too, hence the + 1. With frequency 10, update_ 100 and now
  // 125, the steps at 100, 110 and 120 give 3, and the next falls at 125 + 10 - 5 = 130.
  int64_t steps = elapsed / frequency_ + 1;
  // Stay on the grid that started at the first reading.
  update_ = now + frequency_ - elapsed % frequency_;
  // Tested after update_ has moved on, so time spent at full health is used up and can't heal a
  // later wound in one go.
  if (current_ == maximum_) return;
  current_ = std::min(addSat(current_, mulSat(steps, regens_)), maximum_);
}

// Needs the writer lock although it looks like a read, because regenerate may change current_ and
// update_.
std::pair<int64_t, int64_t> Health::State() {
  if (null()) return {0, 0};
  sync::WriterLock lock(mu_);
  regenerate();
  return {current_, maximum_};
}

void Health::Adjust(int64_t amount) {
  if (null()) return;
  sync::WriterLock lock(mu_);
  // Steps already due count towards the old figure first. Otherwise damage to a Thing at full
  // health would be healed at the next reading by steps that fell before the blow.
  regenerate();
  // The upper bound is held at 0 or more because std::clamp is undefined when its low bound
  // exceeds its high one.
  current_ = std::clamp(addSat(current_, amount), int64_t{0},
                        std::max<int64_t>(maximum_, 0));
}

// Clearing update_ whichever way the switch goes means time spent switched off earns no points.
void Health::AutoUpdate(bool on) {
  if (null()) return;
  sync::WriterLock lock(mu_);
  auto_update_ = on;
  update_ = 0;
}

std::string Health::Prompt(has::PromptStyle style) {
  if (null() || style == has::PromptStyle::kNone ||
      style == has::PromptStyle::kBrief) {
    return "";
  }
  sync::WriterLock lock(mu_);
  regenerate();
  std::string out;
  promptLocked(style, out);
  return out;
}

// Gives figures and prompt under one lock, so both show the same moment. The state is filled for
// every style, while out is only appended to, and left alone for kNone and kBrief.
void Health::PromptAndState(has::PromptStyle style,
                            std::pair<int64_t, int64_t>& state,
                            std::string& out) {
  if (null()) {
    state = {0, 0};
    return;
  }
  sync::WriterLock lock(mu_);
  regenerate();
  state = {current_, maximum_};
  if (style == has::PromptStyle::kNone || style == has::PromptStyle::kBrief) {
    return;
  }
  promptLocked(style, out);
}

void Health::promptLocked(has::PromptStyle style, std::string& out) {
  const bool full = style == has::PromptStyle::kLong;
  out += full ? "Health: " : "H:";
  if (maximum_ != 0) {
    // Integer division rounds down: with a maximum of 30, 23 gives 76 and green, 22 gives 73 and
    // yellow, 7 gives 23 and red. The test for 0 above guards the division.
    int64_t percent = mulSat(current_, 100) / maximum_;
    out += percent > 75 ? kGreen : percent <= 25 ? kRed : kYellow;
  }
  // Written on every write to the player: the figures are made in place.
  char current[24], maximum[24];
  // std::to_chars writes no terminator, so the lengths must be kept. The longest int64_t takes 20
  // characters with its sign, which fits in 24.
  const size_t current_len = static_cast<size_t>(
      std::to_chars(current, current + sizeof(current), current_).ptr -
      current);
  const size_t maximum_len = static_cast<size_t>(
      std::to_chars(maximum, maximum + sizeof(maximum), maximum_).ptr -
      maximum);
  // Pads current to the width of maximum so the prompt doesn't shift as health changes: 7 of 30
  // gets one hard space, 30 of 30 none.
  for (size_t i = current_len; i < maximum_len; ++i) out += kHardSpace;
  out.append(current, current_len);
  out += kMagenta;
  if (full) {
    out += "/";
    out.append(maximum, maximum_len);
    out += " ";
  }
}

has::Field Health::Marshal() const {
  int64_t current, maximum;
  {
    // Only the two changing figures need the lock; regens_ and frequency_ are const, and the text
    // is built after it is released.
    sync::ReaderLock lock(mu_);
    current = current_;
    maximum = maximum_;
  }
  std::map<std::string, std::string> pairs = {
      {"current", recordjar::encode::Integer(current)},
      {"maximum", recordjar::encode::Integer(maximum)},
      {"regenerates", recordjar::encode::Integer(regens_)},
      {"frequency",
       recordjar::encode::Duration(std::chrono::seconds(frequency_))},
  };
  return {"health", recordjar::encode::PairList(
                        pairs, recordjar::encode::kPairDelimiter)};
}

// Builds a new Health and leaves this one untouched. Keys are matched in upper case; a figure
// whose key is absent stays 0, and an unknown key is logged and skipped.
has::AttributePtr Health::Unmarshal(std::string_view data) const {
  int64_t current = 0, maximum = 0, regens = 0, frequency = 0;
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    if (key == "CURRENT" || key == "CUR") {
      current = recordjar::decode::Integer(value);
    } else if (key == "MAXIMUM" || key == "MAX") {
      maximum = recordjar::decode::Integer(value);
    } else if (key == "REGENERATES" || key == "REGENS") {
      regens = recordjar::decode::Integer(value);
    } else if (key == "FREQUENCY" || key == "FREQ") {
      frequency = std::chrono::duration_cast<std::chrono::seconds>(
                      recordjar::decode::Duration(value))
                      .count();
    } else {
      log::Warn("Health.unmarshal unknown attribute: {}: {}", text::Quote(key),
                text::Quote(value));
    }
  }
  return NewHealth(current, maximum, regens, frequency);
}

has::AttributePtr Health::Copy() const {
  // The null Health has to be copied through NullTag, so that the copy is null as well.
  if (null()) return std::make_unique<Health>(NullTag{});
  sync::ReaderLock lock(mu_);
  return NewHealth(current_, maximum_, regens_, frequency_);
}

void Health::Dump(text::tree::Node& node) const {
  // Thing::Dump holds its Thing's read lock here, so this FindPlayer reads
  // it a second time; safe because a reader of RWLock never waits for a
  // waiting writer, only for a writer that holds the lock.
  has::Thing* thing = null() ? nullptr : Parent();
  std::string head = DumpHead(this, "attr::Health");
  sync::ReaderLock lock(mu_);  // after Parent, which takes it too
  // A player's figures are shown plain, those of other Things with a sign: 30 against +30.
  if (thing != nullptr && FindPlayer(*thing).Found()) {
    node.Append(
        "{} - current: {}, maximum: {}, regens: {}, frequency: {}, "
        "autoUpdate: {}",
        head, current_, maximum_, regens_, frequency_,
        text::BoolString(auto_update_));
  } else {
    node.Append(
        "{} - current: {:+}, maximum: {:+}, regens: {:+}, frequency: {:+}, "
        "autoUpdate: {}",
        head, current_, maximum_, regens_, frequency_,
        text::BoolString(auto_update_));
  }
}

std::unique_ptr<Health> NewHealth(int64_t current, int64_t maximum,
                                  int64_t regens, int64_t frequency) {
  return std::make_unique<Health>(current, maximum, regens, frequency);
}

std::unique_ptr<Health> NewPlayerHealth() { return NewHealth(30, 30, 2, 10); }

has::Health& FindHealth(const has::Thing& thing) {
  return FindKind<Health, has::Health>(thing);
}

}  // namespace tarnway::attr

#include "attr/player.h"

#include <fmt/format.h>

#include "attr/dump_line.h"
#include "attr/internal/find_kind.h"
#include "attr/name.h"
#include "attr/vetoes.h"
#include "has/health.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "sync/shared_mutex.h"
#include "text/list.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

// The ANSI escape sequence for magenta text; it opens the prompt in every style, kNone included.
constexpr std::string_view kPromptColour = "\x1b[35m";

// A missing field reads as an empty string, so callers can decode the result without a test of
// their own.
std::string findField(const recordjar::Record& record, const char* name) {
  auto it = record.find(name);
  return it == record.end() ? std::string() : it->second;
}

}  // namespace

Player& Player::Null() {
  static Player* null = new Player(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Player> NewPlayer(const std::shared_ptr<has::Writer>& writer) {
  return std::make_unique<Player>(writer);
}

has::Player& FindPlayer(const has::Thing& thing) {
  return FindKind<Player, has::Player>(thing);
}

void Player::Redirect(const std::shared_ptr<has::Writer>& writer) {
  sync::WriterLock lock(mu_);
  writer_ = writer;
}

has::WriteResult Player::Write(std::string_view bytes) {
  return writePrompted([&](has::Writer& w, std::string_view prompt) {
    return w.WritePrompted(bytes, prompt);
  });
}

has::WriteResult Player::WriteAroundLines(std::string_view before,
                                          std::span<const has::LinesRun> runs,
                                          std::string_view after) {
  return writePrompted([&](has::Writer& w, std::string_view prompt) {
    return w.WriteAroundLines(before, runs, after, prompt);
  });
}

template <typename F>
has::WriteResult Player::writePrompted(F write) {
  if (null()) return {};
  has::PromptStyle style;
  {
    sync::ReaderLock lock(mu_);
    style = style_;
  }
  // Made for every write to the player, so in a buffer of this thread's
  // that keeps its capacity: no write reaches another Player::Write on the
  // same thread before the prompt is used.
  thread_local std::string prompt;
  prompt.assign(kPromptColour);
  std::string vitals;
  // The Thing owns this attribute, so it is there for the whole call; a
  // counted handle would only bounce its count between the writing cores.
  if (const has::Thing* self = Parent()) {
    if (auto* health = static_cast<has::Health*>(
            internal::FindByKind(*self, has::Kind::kHealth))) {
      std::pair<int64_t, int64_t> figures;
      health->PromptAndState(style, figures, prompt);
      const auto [current, maximum] = figures;
      // Read first: nearly every write finds the figures already sent, and
      // a plain read leaves the cache line shared among the writing threads.
      if (sent_health_.load(std::memory_order_relaxed) != current ||
          sent_max_health_.load(std::memory_order_relaxed) != maximum) {
        const bool changed = sent_health_.exchange(current) != current;
        if (sent_max_health_.exchange(maximum) != maximum || changed) {
          vitals = fmt::format(R"({{"hp":{},"maxhp":{}}})", current, maximum);
        }
      }
    }
  }
  if (style != has::PromptStyle::kNone) prompt.push_back('>');

  has::WriteResult result;
  withWriter([&](has::Writer& w) {
    if (!vitals.empty()) w.SendGmcp("Char.Vitals", vitals);
    result = write(w, std::string_view(prompt));
  });
  return result;
}

// When the Writer has expired f is not called, so callers set their default result beforehand. f
// runs with mu_ held and must not call back into methods of this Player that lock it.
template <typename F>
void Player::withWriter(F f) {
  if (null()) return;
  // The shared lock is held through the call so that Free, which takes it
  // exclusively, cannot drop the Writer while it is in use.
  sync::ReaderLock lock(mu_);
  if (std::shared_ptr<has::Writer> writer = writer_.lock()) f(*writer);
}

void Player::SendGmcp(std::string_view package, std::string_view json) {
  withWriter([&](has::Writer& w) { w.SendGmcp(package, json); });
}

bool Player::WantsGmcp(std::string_view package) {
  bool wants = false;
  withWriter([&](has::Writer& w) { wants = w.WantsGmcp(package); });
  return wants;
}

void Player::SetColour(bool on) {
  withWriter([&](has::Writer& w) { w.SetColour(on); });
}

// Stays true when there is no Writer to ask.
bool Player::Colour() {
  bool on = true;
  withWriter([&](has::Writer& w) { on = w.Colour(); });
  return on;
}

// Returns the style that was replaced, so a caller can put it back later.
has::PromptStyle Player::SetPromptStyle(has::PromptStyle style) {
  if (null()) return has::PromptStyle::kNone;
  sync::WriterLock lock(mu_);
  return std::exchange(style_, style);
}

has::VetoPtr Player::Check(const has::Thing&,
                           std::span<const std::string_view> commands) const {
  // The null Player stands for a Thing that is no player: nothing to refuse.
  if (null()) return nullptr;
  // The first JUNK or PUTIN in the list decides the veto; other commands are passed over.
  for (std::string_view command : commands) {
    if (command != "JUNK" && command != "PUTIN") continue;
    has::Thing* self = Parent();
    // Without a parent, the null Name makes TheName return "Someone" unchanged.
    has::Name& name = self ? FindName(*self) : Name::Null();
    if (command == "JUNK") {
      return NewVeto("JUNK", text::TitleFirst(name.TheName("Someone")) +
                                 " does not want to be junked!");
    }
    return NewVeto("PUTIN", "You can't put anything into " +
                                name.TheName("Someone") + "!");
  }
  return nullptr;
}

void Player::Free() {
  if (null()) return;
  {
    // The exclusive lock waits for running withWriter calls; later ones find an empty handle and
    // do nothing.
    sync::WriterLock lock(mu_);
    writer_.reset();
  }
  Attribute::Free();
}

has::AttributePtr Player::Copy() const {
  if (null()) return nullptr;
  sync::ReaderLock lock(mu_);
  // If the Writer has already expired, lock() gives null and the copy starts without one.
  auto copy = std::make_unique<Player>(writer_.lock());
  sync::WriterLock copy_lock(copy->mu_);  // Not yet shared: never waits.
  copy->style_ = style_;
  return copy;
}

void Player::Dump(text::tree::Node& node) const {
  node.AppendText(DumpHead(this, "attr::Player"));
}

recordjar::Record MarshalAccount(const has::Account& account) {
  namespace encode = recordjar::encode;
  recordjar::Record record = {{"account", encode::String(account.account)},
                              {"password", encode::String(account.password)},
                              {"created", encode::DateTime(account.created)}};
  // Only the older hash form has a salt of its own; an Argon2id hash
  // carries it inside.
  if (!account.salt.empty()) record["salt"] = encode::String(account.salt);
  return record;
}

void UnmarshalAccount(const recordjar::Record& record, has::Account& account) {
  namespace decode = recordjar::decode;
  account.Set(decode::String(findField(record, "ACCOUNT")),
              decode::String(findField(record, "PASSWORD")),
              decode::String(findField(record, "SALT")),
              decode::DateTime(findField(record, "CREATED")));
}

}  // namespace tarnway::attr

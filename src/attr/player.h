// Player: the attribute of a player's character. It sends the player's text
// with the prompt through the connection's Writer, which it does not own: a
// weak handle locked for each write, so a closed connection's Writer is
// simply gone. Write and
// SetPromptStyle are thread-safe; Free waits for writes under way, so a
// Writer is never used after Free returns. Each write also sends GMCP
// Char.Vitals when the health changed since the last one sent. The account is
// filled by the connection's thread before the player enters the game.
#ifndef TARNWAY_ATTR_PLAYER_H_
#define TARNWAY_ATTR_PLAYER_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "has/player.h"
#include "has/writer.h"
#include "recordjar/recordjar.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr {

class Player final : public Attribute<has::Player> {
 public:
  // The Writer is used while `writer` still holds it.
  explicit Player(const std::shared_ptr<has::Writer>& writer)
      : writer_(writer) {}
  explicit Player(NullTag) : Attribute(NullTag{}) {}
  static Player& Null();

  has::WriteResult Write(std::string_view bytes) override;
  has::WriteResult WriteAroundLines(std::string_view before,
                                    std::span<const has::LinesRun> runs,
                                    std::string_view after) override;
  has::PromptStyle SetPromptStyle(has::PromptStyle style) override;
  has::Account& Account() override { return account_; }
  void SendGmcp(std::string_view package, std::string_view json) override;
  bool WantsGmcp(std::string_view package) override;
  void SetColour(bool on) override;
  bool Colour() override;

  using has::Vetoes::Check;
  // JUNK and PUTIN of a player are always refused.
  has::VetoPtr Check(const has::Thing& actor,
                     std::span<const std::string_view> commands) const override;

  // From now on writes go to `writer` (a login that takes the character
  // over from another connection). Thread-safe.
  void Redirect(const std::shared_ptr<has::Writer>& writer);

  // Drops the Writer, then clears the parent.
  void Free() override;
  // Same Writer and style, a new empty account.
  has::AttributePtr Copy() const override;
  // Never written.
  has::Field Marshal() const override { return {}; }
  // A PLAYER field makes no attribute: login adds the Player itself.
  has::AttributePtr Unmarshal(std::string_view) const override {
    return nullptr;
  }
  void Dump(text::tree::Node& node) const override;

 private:
  std::weak_ptr<has::Writer> writer_ GUARDED_BY(mu_);
  // Calls f with the Writer, under the shared lock; not after Free.
  template <typename F>
  void withWriter(F f);
  // Builds the prompt (and the vitals GMCP when they changed), then calls
  // write(Writer&, prompt) with the Writer; {} when there is none.
  template <typename F>
  has::WriteResult writePrompted(F write);

  has::PromptStyle style_ GUARDED_BY(mu_) = has::PromptStyle::kBrief;
  // The health last sent as GMCP Char.Vitals: a change sends it again.
  // Racing writers may both send it, which does no harm.
  std::atomic<int64_t> sent_health_{-1};
  std::atomic<int64_t> sent_max_health_{-1};
  has::Account account_;
};

// A Player writing to `writer` (none when null), prompt style brief, an
// empty account.
std::unique_ptr<Player> NewPlayer(const std::shared_ptr<has::Writer>& writer);

// The Thing's Player, or the null Player.
has::Player& FindPlayer(const has::Thing& thing);

// The account record of a player file: "account", "password", "salt"
// (trimmed; left out when empty) and "created" (an RFC 1123 date-time).
recordjar::Record MarshalAccount(const has::Account& account);
// Reads ACCOUNT, PASSWORD, SALT and CREATED; a missing or bad CREATED gives
// the current time and a logged line.
void UnmarshalAccount(const recordjar::Record& record, has::Account& account);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_PLAYER_H_

// The interface of Player: the attribute that makes a Thing a player's
// character. It carries the connection's output stream (not owned), the
// prompt style and the account details, and vetoes JUNK and PUTIN of the
// player. Write may be called from any thread that delivers to the player
// (the Writer serialises); the style is changed by the player's own commands
// under the location lock; the account is filled by the connection's thread
// before the player enters the game.
#ifndef TARNWAY_HAS_PLAYER_H_
#define TARNWAY_HAS_PLAYER_H_

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "has/attribute.h"
#include "has/prompt_style.h"
#include "has/vetoes.h"
#include "has/writer.h"

namespace tarnway::has {

// The account details of a player file.
struct Account {
  std::string account;   // the account file stem
  std::string password;  // the stored password hash
  std::string salt;      // the salt of the hash
  std::chrono::sys_seconds created{};

  // Sets the four fields at once.
  void Set(std::string account_stem, std::string password_hash,
           std::string salt_text, std::chrono::sys_seconds created_at) {
    account = std::move(account_stem);
    password = std::move(password_hash);
    salt = std::move(salt_text);
    created = created_at;
  }
};

class Player : public Attribute, public Vetoes {
 public:
  Player() : Attribute(Kind::kPlayer) {}

  // Sends the bytes followed by the prompt in one write and returns that
  // write's result. The null Player and a freed one write nothing and
  // return 0 and no error.
  virtual WriteResult Write(std::string_view bytes) = 0;
  // Write of before, the runs' entries and after (see
  // Writer::WriteAroundLines), the shared entries left shared.
  virtual WriteResult WriteAroundLines(std::string_view before,
                                       std::span<const LinesRun> runs,
                                       std::string_view after) {
    return Write(ComposeAroundLines(before, runs, after));
  }
  // Sets the style and returns the previous one.
  virtual PromptStyle SetPromptStyle(PromptStyle style) = 0;
  // The account details; the null Player has an empty one.
  virtual has::Account& Account() = 0;
  // Out-of-band data and settings of the connection (see Writer): a GMCP
  // message, and the player's colour choice. Thread-safe; nothing on the
  // null Player (which says colour is on).
  virtual void SendGmcp(std::string_view /*package*/,
                        std::string_view /*json*/) {}
  virtual bool WantsGmcp(std::string_view /*package*/) { return false; }
  virtual void SetColour(bool /*on*/) {}
  virtual bool Colour() { return true; }
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_PLAYER_H_

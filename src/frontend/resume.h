// The way into the game without the login dialogue, for a user whose
// account is already known: a connection handed over across a reboot (the
// new process puts each character back where it stood), or a browser that
// came back with a resume token after one. The account's file is read on
// the blocking pool, as at login; its character must still be the one
// named. Owned through the step the front end holds; the connection's
// thread only. Frontend::Resume (frontend.h) starts it.
#ifndef TARNWAY_FRONTEND_RESUME_H_
#define TARNWAY_FRONTEND_RESUME_H_

#include <memory>
#include <string>
#include <string_view>

#include "frontend/frontend.h"

namespace tarnway::frontend {

struct PlayerFile;

// What a user is told when the character cannot be taken back into the
// game; the login dialogue starts after it.
inline constexpr std::string_view kResumeFailed =
    "Sorry, your character could not be put back into the game. Please log "
    "in again.\n";

class Resumption : public std::enable_shared_from_this<Resumption> {
 public:
  // `fe` outlives the state: it holds the state through its step or the
  // disk work it handed off.
  Resumption(Frontend& fe, std::string stem, std::string character,
             bool into_game)
      : fe_(fe),
        stem_(std::move(stem)),
        character_(std::move(character)),
        into_game_(into_game) {}

  // Takes the account and hands the read of its file off.
  void start();

 private:
  // The file is read: the character made and put in the game (or the menu).
  void admit(const PlayerFile& file);
  // Tells the user, logs why and starts a fresh login; the account is freed
  // if this resumption had taken it.
  void refuse(std::string_view told, std::string_view why);

  Frontend& fe_;
  const std::string stem_;
  const std::string character_;
  const bool into_game_;
};

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_RESUME_H_

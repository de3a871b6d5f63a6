// Session: what a connection drives, one input line at a time: its front end.
// The front end lives above this package, so it is plugged in at start-up
// through a factory; AdaptSession wraps any type with the same methods. A
// Session belongs to its connection and is used only by the connection's I/O
// thread; disk work it hands off goes through the connection's Runner, which
// it is given when it is made.
#ifndef TARNWAY_COMMS_SESSION_H_
#define TARNWAY_COMMS_SESSION_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "has/runner.h"
#include "has/writer.h"
#include "log/log.h"

namespace tarnway::comms {

// A user who needs no login: the account (file stem) and character a
// connection carried across a reboot, or a resume token stood for.
// into_game false: the user was in the main menu.
struct ResumeTicket {
  std::string account;
  std::string character;
  bool into_game = true;
};

class Session {
 public:
  virtual ~Session() = default;
  // Handles one cleaned input line; an error ends the connection (the front
  // end's closed error is temporary, so the farewell still goes out).
  virtual std::optional<has::Error> Parse(std::string_view line) = 0;
  // Ends the session for good (a player in the game is made to quit). Work
  // it hands off meanwhile keeps the connection open until it is back.
  virtual void Close() = 0;
  // Every job handed off through the runner is back and its continuation
  // has run (or its work failed): what the session held back meanwhile (its
  // texts, the rest of its closing) goes on now. Called after Parse or Close
  // only when they handed work off.
  virtual void Settled() {}
  // Takes the user straight to the ticket's character, without the login
  // dialogue (frontend::Frontend::Resume); false when the session cannot
  // (someone is logged in already). Like Parse, it may hand work off. The
  // default cannot.
  virtual bool Resume(const ResumeTicket& /*ticket*/) { return false; }
};

// Makes the Session of a new connection. The Writer is the connection's
// output; it stays valid as long as the shared_ptr is held, and writes to it
// after the connection closed do nothing. The Runner is the connection's
// and outlives the Session.
using SessionFactory = std::function<std::unique_ptr<Session>(
    log::Conn, std::shared_ptr<has::Writer>, has::Runner&)>;

// Installs the factory every new connection uses. Call at start-up, before
// listening (tests may swap it between cases while no connection is open).
void SetFrontendFactory(SessionFactory factory);

// A Session from the installed factory; without one, a session that ignores
// its input and writes nothing (for tests of this package only).
std::unique_ptr<Session> NewSession(log::Conn log,
                                    std::shared_ptr<has::Writer> out,
                                    has::Runner& runner);

// Wraps anything with Parse(std::string_view) -> std::optional<has::Error>
// and Close(), and Settled() and Resume(account, character, into_game) if it
// has them, as a Session, e.g. the front end.
template <typename T>
std::unique_ptr<Session> AdaptSession(std::unique_ptr<T> impl) {
  class Adapter : public Session {
   public:
    explicit Adapter(std::unique_ptr<T> t) : t_(std::move(t)) {}
    std::optional<has::Error> Parse(std::string_view line) override {
      return t_->Parse(line);
    }
    void Close() override { t_->Close(); }
    void Settled() override {
      if constexpr (requires { t_->Settled(); }) t_->Settled();
    }
    bool Resume(const ResumeTicket& ticket) override {
      if constexpr (requires {
                      t_->Resume(ticket.account, ticket.character,
                                 ticket.into_game);
                    }) {
        return t_->Resume(ticket.account, ticket.character, ticket.into_game);
      } else {
        return false;
      }
    }

   private:
    std::unique_ptr<T> t_;
  };
  return std::make_unique<Adapter>(std::move(impl));
}

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_SESSION_H_

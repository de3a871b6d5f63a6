// Session: what a connection drives, one input line at a time: its front end.
// The front end lives below this package, so it is plugged in at start-up
// through a factory; AdaptSession wraps any type with the same two methods.
// A Session belongs to its connection and is used only by the connection's
// I/O thread.
#ifndef TARNWAY_COMMS_SESSION_H_
#define TARNWAY_COMMS_SESSION_H_

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "has/writer.h"
#include "log/log.h"

namespace tarnway::comms {

class Session {
 public:
  virtual ~Session() = default;
  // Handles one cleaned input line; an error ends the connection (the front
  // end's closed error is temporary, so the farewell still goes out).
  virtual std::optional<has::Error> Parse(std::string_view line) = 0;
  // Ends the session for good (a player in the game is made to quit).
  virtual void Close() = 0;
};

// Makes the Session of a new connection. The Writer is the connection's
// output; it stays valid as long as the shared_ptr is held, and writes to it
// after the connection closed do nothing.
using SessionFactory = std::function<std::unique_ptr<Session>(
    log::Conn, std::shared_ptr<has::Writer>)>;

// Installs the factory every new connection uses. Call at start-up, before
// listening (tests may swap it between cases while no connection is open).
void SetFrontendFactory(SessionFactory factory);

// A Session from the installed factory; without one, a session that ignores
// its input and writes nothing (for tests of this package only).
std::unique_ptr<Session> NewSession(log::Conn log,
                                    std::shared_ptr<has::Writer> out);

// Wraps anything with Parse(std::string_view) -> std::optional<has::Error>
// and Close() as a Session, e.g. the front end.
template <typename T>
std::unique_ptr<Session> AdaptSession(std::unique_ptr<T> impl) {
  class Adapter : public Session {
   public:
    explicit Adapter(std::unique_ptr<T> t) : t_(std::move(t)) {}
    std::optional<has::Error> Parse(std::string_view line) override {
      return t_->Parse(line);
    }
    void Close() override { t_->Close(); }

   private:
    std::unique_ptr<T> t_;
  };
  return std::make_unique<Adapter>(std::move(impl));
}

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_SESSION_H_

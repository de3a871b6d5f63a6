// The connections an operator sees: every front end registers a Link for
// its whole life, in the game or not, with the stage it is at (login,
// menu, game), its character once there is one, when it connected and when
// its last line came. #USERS lists them, #WALL writes to them, #KICK and
// the bans end them. The Links do not own the connections: a Link holds the
// connection's Writer only until its front end closes.
//
// Thread-safe: each Link has its own small lock; the list has one mutex,
// held only to add, remove or copy the list.
//
//   auto link = admin::Connected().Add(output);   // the front end is made
//   link->SetStage(admin::Stage::kMenu);
//   admin::Connected().Remove(*link);             // the front end closed
#ifndef TARNWAY_ADMIN_CONNECTIONS_H_
#define TARNWAY_ADMIN_CONNECTIONS_H_

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "has/thing.h"
#include "has/thing_ptr.h"
#include "has/writer.h"
#include "sync/mutex.h"

namespace tarnway::admin {

enum class Stage { kLogin, kMenu, kGame };

// "login", "menu", "game".
std::string_view StageName(Stage stage);

class Link {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Link(std::shared_ptr<has::Writer> output);
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  void SetStage(Stage stage);
  Stage GetStage() const;
  // The character of the connection (null: none yet, or no more).
  void SetPlayer(const has::ThingPtr& player);
  has::ThingPtr Player() const;
  // The character's name, or empty.
  std::string Character() const;
  // A line came in now.
  void Touch();
  Clock::time_point Since() const { return since_; }
  Clock::time_point LastInput() const;
  // The connection's output; null once the front end closed.
  std::shared_ptr<has::Writer> Output() const;
  // The front end has closed: the output is let go.
  void Drop();

 private:
  const Clock::time_point since_ = Clock::now();
  mutable sync::Mutex mu_;
  std::shared_ptr<has::Writer> output_ GUARDED_BY(mu_);
  std::weak_ptr<has::Thing> player_ GUARDED_BY(mu_);
  std::string character_ GUARDED_BY(mu_);
  Stage stage_ GUARDED_BY(mu_) = Stage::kLogin;
  Clock::time_point last_input_ GUARDED_BY(mu_) = since_;
};

class Links {
 public:
  Links() = default;
  Links(const Links&) = delete;
  Links& operator=(const Links&) = delete;

  // A new Link for the output, listed until Remove.
  std::shared_ptr<Link> Add(std::shared_ptr<has::Writer> output);
  // Unlists the link and drops its output; nothing when it is not listed.
  void Remove(const Link& link);
  // Every listed link, in the order they were added.
  std::vector<std::shared_ptr<Link>> All() const;
  // The links whose character has the name (any case).
  std::vector<std::shared_ptr<Link>> Named(std::string_view name) const;
  size_t Size() const;

 private:
  mutable sync::Mutex mu_;
  std::vector<std::shared_ptr<Link>> links_ GUARDED_BY(mu_);
};

// The process's connections.
Links& Connected();

// Writes the text to every listed connection: to a character in the game
// through its Player (with its prompt after it), to the others as it is.
// Returns how many it was written to. The connection of `except`'s
// character (null: none) is left out.
size_t TellEveryone(std::string_view text, const has::Thing* except = nullptr);

// Tells the connection the text (red, on a line of its own) and ends it
// once that has gone out; its front end then closes as after a dropped
// link (a character in the game quits, and so is saved), logging `why`.
// Nothing when it has closed already.
void Disconnect(const Link& link, std::string_view told, std::string_view why);

}  // namespace tarnway::admin

#endif  // TARNWAY_ADMIN_CONNECTIONS_H_

// The front end of one connection: the dialogue around the game (greeting,
// login, account creation, main menu) as a small state machine driven one
// input line at a time, and, in the game, the hand-over of every line to
// command processing. It owns the player's character while the user is
// logged in. Owned and used by its connection's thread only; the Writer it
// is given is the connection, which other threads may also write to.
//
//   auto fe = frontend::New(log::NewConn(7), connection, &runner);
//   fe->Parse("");         // greeting and account ID prompt
//   fe->Parse("my id");    // password prompt ...
//   fe->Close();           // a player in the game is made to QUIT first
#ifndef TARNWAY_FRONTEND_FRONTEND_H_
#define TARNWAY_FRONTEND_FRONTEND_H_

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "has/lane.h"
#include "has/runner.h"
#include "has/thing_ptr.h"
#include "has/writer.h"
#include "log/log.h"
#include "message/buffer.h"
#include "message/pool.h"

namespace tarnway::admin {
class Link;
}

namespace tarnway::frontend {

struct Seat;
struct PlayerFile;

// The error of a closed front end: "frontend closed", temporary (the
// connection still says goodbye).
has::Error ClosedError();

// The prompt every delivery of the front end ends with (magenta ">").
inline constexpr std::string_view kPrompt = "\x1b[35m>";

class Frontend {
 public:
  // The step that handles the next input line: the state.
  using Step = std::function<void()>;

  // Takes a buffer from the pool with omitLF set; the first step sends the
  // greeting. `output` is the connection; `runner` is its runner, which
  // must outlive the front end, or null: disk work then runs at once.
  Frontend(log::Conn log, std::shared_ptr<has::Writer> output,
           has::Runner* runner);
  // Closes the front end if that has not happened yet.
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Handles one input line: trims it, runs the installed step, delivers what
  // the step collected in one write, wipes the line. Returns the closed
  // error once the front end is closed, at once and without doing anything
  // when it already was. When the step handed disk work off (a login's
  // read), its texts wait for Settled.
  std::optional<has::Error> Parse(std::string_view input);
  // The bytes followed by the prompt, in one write to the connection;
  // nothing (0 bytes, no error) once closed.
  has::WriteResult Write(std::string_view bytes);
  // Closes for good: a player still in the game is made to QUIT (and so is
  // saved), the account is freed for another login, the character freed.
  // Idempotent. With a runner QUIT's save is handed off, and the account
  // and the character are freed only once the file is on disk, in Settled:
  // the caller keeps the front end until its work is back. Without one,
  // everything is done on return.
  void Close();
  // Every job handed off through the runner is back (comms::Session): the
  // texts a step held back are delivered, or a closing that waited for its
  // save is finished.
  void Settled();

  bool Closed() const { return err_.has_value(); }

  // Takes the user straight to the character of the account (its file
  // stem, as the front end and the saved file know it) without the login
  // dialogue (frontend/resume.h): after a
  // reboot, or for a client that came back with a resume token. The
  // character's name must be `character` (any case). into_game puts it
  // where it was saved in the game (or at a start location) with "The world
  // shimmers and settles around you." and a LOOK; otherwise it goes to the
  // main menu. An account in use, a file that cannot be read or names
  // another character, or a banned character is told and given a fresh
  // login. Returns false, doing nothing, for an account that is not a stem
  // (32 lower-case hex digits), once a user has logged in here, while a
  // step's disk work is out, or once closed. As Parse, its texts
  // may wait for Settled.
  bool Resume(std::string_view account, std::string_view character,
              bool into_game = true);

 private:
  friend class Login;
  friend class Account;
  friend class Game;
  friend class Resumption;

  // The texts as one message of the step's buffer, uncoloured, or coloured
  // with the colour reset after them. Nothing without a buffer (in the game).
  template <typename... Texts>
  void send(const Texts&... texts) {
    if (buf_) buf_->Send(std::string_view(texts)...);
  }
  template <typename... Texts>
  void sendColored(std::string_view color, const Texts&... texts) {
    if (buf_) buf_->Send(color, std::string_view(texts)..., message::kReset);
  }
  template <typename... Texts>
  void sendRed(const Texts&... texts) {
    sendColored(message::kRed, texts...);
  }
  template <typename... Texts>
  void sendGreen(const Texts&... texts) {
    sendColored(message::kGreen, texts...);
  }
  template <typename... Texts>
  void sendYellow(const Texts&... texts) {
    sendColored(message::kYellow, texts...);
  }

  void setNext(Step step) { next_ = std::move(step); }
  // Disk work of a step (has/runner.h): work runs on the blocking pool, in
  // the lane given (kHash for password hashing), then `then` back on the
  // connection's thread, whose texts are delivered as the step's would be,
  // in Settled. Without a runner both run at once.
  void later(std::function<void()> work, std::function<void()> then,
             has::Lane lane = has::Lane::kDisk);
  // True while work handed off is out: what the front end has to say, and
  // its closing, wait for Settled.
  bool waiting() const { return runner_ != nullptr && runner_->Pending() > 0; }
  // The steps of Close that wait for the disk: the account freed for
  // another login, the character freed.
  void finishClose();
  // A buffer from the pool with omitLF set, or back to the pool.
  void acquireBuffer();
  void releaseBuffer();

  // The steps of this record: the greeting, a fresh login (the account ID
  // prompt), and the main menu.
  void greetingDisplay();
  void startLogin();
  void menuDisplay();
  void menuProcess();

  // Takes a character still in the world out of it after QUIT failed to.
  void forceLeave();
  // Files this front end's character for its account, so that a later login
  // may take it over. Needs player_ and account_.
  void seatPlayer();
  // Makes the character of the account file read for account_, with its
  // Player attribute writing to this connection, and seats it (player_).
  void takeCharacter(const PlayerFile& file);
  // Takes over the character of the account's other front end: true when it
  // did (this front end then has the character, in the game or the menu).
  bool takeOver(const std::string& stem);

  std::shared_ptr<has::Writer> output_;
  has::Runner* runner_;       // the connection's, or null
  message::BufferPtr buf_;    // none while in the game and once closed
  bool close_waits_ = false;  // Close is done but for finishClose
  std::string input_;         // the trimmed line; wiped after each step
  Step next_;
  has::ThingPtr player_;
  std::string account_;      // the account file stem once logged in
  int wrong_passwords_ = 0;  // wrong passwords on this connection
  std::optional<has::Error> err_;
  log::Conn log_;
  std::shared_ptr<Seat> seat_;
  // What operators see of this connection (admin/connections.h).
  std::shared_ptr<admin::Link> link_;
};

// A front end for a new connection; runner as for the constructor.
std::unique_ptr<Frontend> New(log::Conn log,
                              std::shared_ptr<has::Writer> output,
                              has::Runner* runner = nullptr);

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_FRONTEND_H_

#include "frontend/frontend.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "admin/connections.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/location_locks.h"
#include "attr/player.h"
#include "cmd/cmd.h"
#include "config/config.h"
#include "frontend/accounts.h"
#include "frontend/login.h"
#include "frontend/secret.h"
#include "has/inventory.h"
#include "has/thing.h"
#include "stats/player_list.h"
#include "text/strings.h"
#include "text/wipe.h"

namespace tarnway::frontend {

// Lines are at most 511 bytes after cleaning: with this much room the input
// is never reallocated, so no unwiped copy of a password is left behind.
constexpr size_t kInputRoom = 512;

has::Error ClosedError() {
  return has::Error(has::ErrorKind::kClosed, "frontend closed");
}

Frontend::Frontend(log::Conn log, std::shared_ptr<has::Writer> output,
                   has::Runner* runner)
    : output_(std::move(output)),
      runner_(runner),
      log_(std::move(log)),
      seat_(std::make_shared<Seat>()),
      link_(admin::Connected().Add(output_)) {
  {
    sync::MutexLock lock(seat_->mu);
    seat_->output = output_;
  }
  acquireBuffer();
  input_.reserve(kInputRoom);
  next_ = [this] { greetingDisplay(); };
}

Frontend::~Frontend() {
  try {
    // The connection is going (its loop stopped under it): nothing more can
    // be handed to it, so a QUIT not run yet saves here.
    runner_ = nullptr;
    Close();
    // The connection went without its job coming back (its loop stopped):
    // the account and the character are freed all the same.
    if (close_waits_) {
      close_waits_ = false;
      finishClose();
    }
  } catch (const std::exception& e) {
    log_("error closing the front end: {}", e.what());
  } catch (...) {
    log_("error closing the front end");
  }
}

std::unique_ptr<Frontend> New(log::Conn log,
                              std::shared_ptr<has::Writer> output,
                              has::Runner* runner) {
  return std::make_unique<Frontend>(std::move(log), std::move(output), runner);
}

std::optional<has::Error> Frontend::Parse(std::string_view input) {
  if (err_) return err_;
  link_->Touch();
  // Another connection has the character now: nothing more from this one.
  if (seat_->Taken()) {
    Close();
    return err_;
  }
  {
    struct WipeInput {
      std::string& s;
      ~WipeInput() { text::Wipe(s); }
    } wipe{input_};
    input_.assign(text::TrimSpace(input));
    // A copy, so the step's state lives on while the step installs another.
    Step step = next_;
    if (step) step();
  }
  // With disk work out nothing is delivered now (not even a prompt):
  // Settled delivers the step's texts once the disk is done.
  if (buf_ && !waiting()) buf_->Deliver(*this);
  return err_;
}

void Frontend::later(std::function<void()> work, std::function<void()> then,
                     has::Lane lane) {
  has::Offload(runner_, std::move(work), std::move(then), lane);
}

void Frontend::Settled() {
  if (close_waits_) {
    close_waits_ = false;
    finishClose();
  } else if (buf_) {
    buf_->Deliver(*this);
  }
}

has::WriteResult Frontend::Write(std::string_view bytes) {
  if (err_ || !output_) return {};
  return output_->WritePrompted(bytes, kPrompt);
}

void Frontend::Close() {
  if (err_) return;
  err_ = ClosedError();

  bool taken;
  {
    sync::MutexLock lock(seat_->mu);
    taken = seat_->taken;
    seat_->closing = true;  // from now on not to be taken over
  }
  std::exception_ptr failure;
  if (taken) {
    // The character, its place in the world and its account belong to the
    // front end that took it over.
    player_.reset();
    account_.clear();
  } else if (player_ && stats::Players().Find(*player_)) {
    // Leaving properly: QUIT saves the character and takes it out of the
    // world and the player list.
    try {
      cmd::Parse(player_, "QUIT", runner_);
    } catch (...) {
      failure = std::current_exception();
    }
    forceLeave();
  }
  if (waiting()) {
    // The file is not on disk yet: until it is, the account stays in use,
    // so that a new login cannot read the old file and lose what was played.
    close_waits_ = true;
  } else {
    finishClose();
  }
  // Reported by the connection, which logs it with its trace.
  if (failure) std::rethrow_exception(failure);
}

void Frontend::finishClose() {
  if (buf_) buf_->Deliver(*this);  // closed: writes nothing
  admin::Connected().Remove(*link_);
  Accounts().Remove(account_);
  account_.clear();
  releaseBuffer();
  output_.reset();
  next_ = nullptr;
  text::Wipe(input_);
  if (player_) {
    player_->Free();
    player_.reset();
  }
  {
    sync::MutexLock lock(seat_->mu);
    seat_->player.reset();
    seat_->output.reset();
  }
}

void Frontend::forceLeave() {
  // A character freed while still in a location would stay there as a
  // ghost, so if QUIT failed it is taken out here.
  bool listed = stats::Players().Find(*player_);
  has::InventoryPtr where = attr::FindLocate(*player_).Where();
  if (!listed && !where) return;
  log_("taking the character out of the world after QUIT failed");
  for (int tries = 0; where && tries < 3; ++tries) {
    {
      has::InventoryPtr outermost = where->Outermost();
      attr::LocationLocks lock(*outermost);
      if (attr::FindLocate(*player_).Where() == where) {
        where->Disable(*player_);
        where->Remove(*player_);
      }
    }
    where = attr::FindLocate(*player_).Where();  // moved meanwhile: again
  }
  if (where) attr::FindLocate(*player_).SetWhere(nullptr);
  if (listed) stats::Players().Remove(*player_);
}

void Frontend::seatPlayer() {
  {
    sync::MutexLock lock(seat_->mu);
    seat_->player = player_;
  }
  link_->SetPlayer(player_);
  Accounts().SetSeat(account_, seat_);
}

bool Frontend::takeOver(const std::string& stem) {
  std::shared_ptr<Seat> old = Accounts().SeatOf(stem);
  if (!old || old == seat_) return false;
  has::ThingPtr player;
  std::shared_ptr<has::Writer> old_output;
  {
    sync::MutexLock lock(old->mu);
    if (old->closing || old->taken || !old->player) return false;
    old->taken = true;
    player = old->player;
    old_output = old->output;
  }
  account_ = stem;
  player_ = player;
  seatPlayer();
  // From here on the character's texts come to this connection.
  if (auto* p = dynamic_cast<attr::Player*>(&attr::FindPlayer(*player)))
    p->Redirect(output_);
  if (old_output) {
    old_output->Write(
        "\n\x1b[31mYour account has been logged in from another connection, "
        "which has taken over your character. Goodbye.\x1b[0m\n");
    old_output->Hangup("account taken over by another login");
  }
  log_("Account taken over: {}.wrj", stem);
  return true;
}

void Frontend::acquireBuffer() {
  if (buf_) return;
  buf_ = message::AcquireBuffer();
  buf_->OmitLF(true);
}

void Frontend::releaseBuffer() {
  if (buf_) message::ReleaseBuffer(std::move(buf_));
  buf_.reset();
}

void Frontend::greetingDisplay() {
  send(config::Server.Greeting);
  startLogin();
}

void Frontend::startLogin() {
  link_->SetStage(admin::Stage::kLogin);
  auto login = std::make_shared<Login>(*this);
  login->accountDisplay();
}

}  // namespace tarnway::frontend

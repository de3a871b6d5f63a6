#include "frontend/login.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "admin/bans.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "cmd/gmcp.h"
#include "cmd/player_file.h"
#include "frontend/account.h"
#include "frontend/accounts.h"
#include "frontend/game.h"
#include "frontend/login_limits.h"
#include "frontend/password_hash.h"
#include "frontend/player_file.h"
#include "frontend/resume_tokens.h"
#include "frontend/secret.h"
#include "frontend/set_password.h"
#include "has/lane.h"
#include "has/resume_line.h"
#include "has/thing.h"
#include "recordjar/decode/decode.h"
#include "text/strings.h"
#include "text/wipe.h"

namespace tarnway::frontend {
namespace {

constexpr std::string_view kIncorrect =
    "Account ID or password is incorrect.\n";
constexpr std::string_view kCorrupted =
    "Sorry, there is a problem with your account, please contact the "
    "admins.\n";
constexpr std::string_view kResumeRefused =
    "Sorry, you could not be taken straight back into the game (that way "
    "back has been used or has expired). Please log in with your account "
    "ID and password.\n";
constexpr std::string_view kResumeHeld =
    "The server is rebooting; you will be taken back into the game in a "
    "moment.\n";
constexpr std::string_view kInUse =
    "Account is already logged in. If your connection to the server was "
    "unceremoniously terminated you may need to wait a while for the account "
    "to automatically logout.\n";

std::string field(const recordjar::Record& record, const std::string& name) {
  auto it = record.find(name);
  return it == record.end() ? std::string() : it->second;
}

}  // namespace

// What the blocking pool finds out for a login.
struct LoginAttempt {
  PlayerFile file;
  PasswordCheck check = PasswordCheck::kWrong;
  std::string verified;  // the stored hash the password was checked against
  std::optional<std::string> fresh;  // its replacement, when it was stale
};

namespace {

// Reads the account's file and checks the password against it; wipes the
// password. Runs on the blocking pool.
void checkOnPool(LoginAttempt& attempt, std::string_view stem,
                 std::string& password) {
  attempt.file = ReadPlayerFile(stem);
  if (attempt.file.status == PlayerFile::Status::kOpenFailed) {
    // As long as a wrong password of an account that exists, so the time
    // of the answer does not tell which account IDs exist.
    HashPassword(password);
  } else if (attempt.file.status == PlayerFile::Status::kOk &&
             attempt.file.jar.size() >= 2) {
    const recordjar::Record& account_record = attempt.file.jar.front();
    attempt.verified = text::TrimSpace(field(account_record, "PASSWORD"));
    attempt.check = CheckPassword(
        attempt.verified,
        recordjar::decode::Bytes(field(account_record, "SALT")), password);
    if (attempt.check == PasswordCheck::kStale) {
      attempt.fresh = HashPassword(password);
    }
  }
  text::Wipe(password);
}

}  // namespace

void Login::accountDisplay() {
  fe_.send(
      "Enter your account ID or just press enter to create a new account, "
      "enter QUIT to leave the server:");
  fe_.setNext([self = shared_from_this()] { self->accountProcess(); });
}

void Login::passwordDisplay() {
  fe_.send(
      "Enter the password for your account ID or just press enter to "
      "cancel:");
  fe_.output_->SetEcho(false);  // the client hides what is typed
  fe_.setNext([self = shared_from_this()] { self->passwordProcess(); });
}

void Login::accountProcess() {
  const std::string& input = fe_.input_;
  if (std::string_view token; has::ResumeLineToken(input, &token)) {
    resumeProcess(token);
    return;
  }
  if (input.empty()) {
    auto account = std::make_shared<Account>(fe_);
    account->explainAccountDisplay();
    return;
  }
  if (text::ToUpper(input) == "QUIT") {
    fe_.Close();
    return;
  }
  account_ = AccountStem(input);
  passwordDisplay();
}

void Login::resumeProcess(std::string_view token) {
  // Only the web client is given tokens; a resume line from anywhere else
  // was typed, and is not looked at.
  const bool websocket = fe_.output_ && fe_.output_->TakesResumeTokens();
  // An address that keeps guessing waits, for tokens as for passwords.
  if (std::chrono::seconds wait = Throttle().Wait(peer());
      websocket && wait.count() > 0) {
    fe_.log_("Resume token refused: too many failed logins from this address");
    refuse(kResumeRefused);
    return;
  }
  ResumeRedeemed r;
  if (websocket) r = ResumeTokens().Redeem(token);
  if (r.status == ResumeRedeemed::Status::kOk) {
    fe_.log_("Resume token accepted for {}.wrj", r.account);
    if (fe_.Resume(r.account, r.character)) return;
    fe_.log_("Resume of {}.wrj not started", r.account);
  }
  if (r.status == ResumeRedeemed::Status::kHeld) {
    // Back before the exec: the token is for the new process. The client
    // gets it again and comes back once this connection is gone.
    fe_.log_("Resume token held for {}.wrj: the server is rebooting",
             r.account);
    SendResumeToken(*fe_.output_, token);
    fe_.sendYellow(kResumeHeld);
    if (fe_.buf_) fe_.buf_->Deliver(fe_);
    fe_.output_->Hangup("server rebooting");
    fe_.Close();
    return;
  }
  if (!websocket) {
    fe_.log_("Resume token refused: not a WebSocket connection");
  } else if (r.status != ResumeRedeemed::Status::kOk) {
    fe_.log_("Resume token refused: {}{}", ResumeStatusText(r.status),
             r.account.empty() ? "" : " (" + r.account + ".wrj)");
    // A guessed token counts as a guessed password would.
    if (r.status == ResumeRedeemed::Status::kUnknown) Throttle().Failed(peer());
  }
  refuse(kResumeRefused);
}

void Login::refuse(std::string_view text) {
  fe_.sendRed(text);
  fe_.startLogin();
}

std::string Login::peer() const {
  return fe_.output_ ? fe_.output_->PeerAddress() : std::string();
}

void Login::wrong() {
  Throttle().Failed(peer());
  if (++fe_.wrong_passwords_ < kWrongPerConnection) {
    refuse(kIncorrect);
    return;
  }
  fe_.log_("Too many failed logins, closing the connection");
  fe_.sendRed(kIncorrect);
  fe_.sendRed("Too many failed logins. Goodbye.\n");
  // Told before closing: a closed front end writes nothing. The step may
  // run after the disk work, outside Parse, so the connection is asked to
  // end as well.
  if (fe_.buf_) fe_.buf_->Deliver(fe_);
  if (fe_.output_) fe_.output_->Hangup("too many failed logins");
  fe_.Close();
}

void Login::passwordProcess() {
  fe_.output_->SetEcho(true);
  std::string& input = fe_.input_;
  if (input.empty()) {
    fe_.sendYellow("Login cancelled.\n");
    fe_.startLogin();
    return;
  }

  if (std::chrono::seconds wait = Throttle().Wait(peer()); wait.count() > 0) {
    text::Wipe(input);
    fe_.log_("Login refused: too many failed logins from this address");
    refuse("Too many failed logins from your address. Please wait " +
           std::to_string(wait.count()) + " seconds and try again.\n");
    return;
  }

  // The file is read and the password checked on the blocking pool, in
  // its hashing lane: a storm of logins must leave a thread to the saves.
  // The password waits in a copy that is wiped however the login ends.
  auto attempt = std::make_shared<LoginAttempt>();
  std::shared_ptr<std::string> password = TakeSecret(input);
  const uint64_t releases = Accounts().Releases(account_);
  fe_.later([attempt, password,
             stem = account_] { checkOnPool(*attempt, stem, *password); },
            [self = shared_from_this(), attempt, releases] {
              self->passwordCheck(attempt, releases);
            },
            has::Lane::kHash);
}

void Login::passwordCheck(const std::shared_ptr<LoginAttempt>& attempt,
                          uint64_t releases) {
  const PlayerFile& file = attempt->file;
  if (file.status == PlayerFile::Status::kOpenFailed) {
    fe_.log_("Error opening account: {}.wrj", account_);
    wrong();
    return;
  }
  if (file.status == PlayerFile::Status::kCloseFailed) {
    fe_.log_("Error closing account: {}.wrj", account_);
    refuse(kIncorrect);
    return;
  }
  if (file.jar.size() < 2) {
    fe_.log_("Account file corrupted: {}.wrj", account_);
    refuse(kCorrupted);
    return;
  }
  if (attempt->check == PasswordCheck::kDamaged) {
    fe_.log_("Account file corrupted: {}.wrj has an unusable password hash",
             account_);
    refuse(kCorrupted);
    return;
  }
  if (attempt->check == PasswordCheck::kWrong) {
    fe_.log_("Password invalid for: {}.wrj", account_);
    wrong();
    return;
  }

  // Told only once the password has shown the account is theirs.
  if (std::optional<admin::Ban> ban =
          admin::Bans().CharacterBan(CharacterName(file))) {
    fe_.log_("Login refused, character banned: {}.wrj ({})", account_,
             ban->target);
    refuse(admin::BanNotice(*ban) + "\n");
    return;
  }

  if (!Accounts().TryAdd(account_)) {
    // A dropped link or another device: this login takes the character
    // over where it is, and the other connection is told and closed.
    if (fe_.takeOver(account_)) {
      has::ThingPtr player = fe_.player_;
      fe_.sendGreen("Welcome back ", attr::FindName(*player).Text("Someone"),
                    "! You have taken over from your other connection.");
      if (attr::FindLocate(*player).Where()) {
        auto game = std::make_shared<Game>(fe_);
        game->enter();  // already in the world: carries on where it is
      } else {
        fe_.menuDisplay();
      }
      return;
    }
    fe_.log_("Account already logged in: {}.wrj", account_);
    refuse(kInUse);
    return;
  }
  fe_.account_ = account_;
  if (Accounts().Releases(account_) != releases) {
    // Freed while the file was read: the closing that freed it had just
    // written it, so what was read may be the file from before, without
    // what was last played. Read again, now that the account is ours.
    auto again = std::make_shared<LoginAttempt>();
    again->verified = std::move(attempt->verified);
    again->fresh = std::move(attempt->fresh);
    fe_.later([again, stem = account_] { again->file = ReadPlayerFile(stem); },
              [self = shared_from_this(), again] { self->welcome(again); });
    return;
  }
  welcome(attempt);
}

void Login::welcome(const std::shared_ptr<LoginAttempt>& attempt) {
  PlayerFile& file = attempt->file;
  if (file.status != PlayerFile::Status::kOk || file.jar.size() < 2) {
    // Read well a moment ago: given up, and the account freed again.
    fe_.log_("Account file corrupted: {}.wrj", account_);
    Accounts().Remove(account_);
    fe_.account_.clear();
    refuse(kCorrupted);
    return;
  }
  // Only the hash the password was checked against is replaced: a file
  // read again whose password has changed meanwhile keeps it.
  recordjar::Record& account_record = file.jar.front();
  if (!attempt->fresh ||
      text::TrimSpace(field(account_record, "PASSWORD")) != attempt->verified) {
    admit(file);
    return;
  }
  StorePassword(account_record, *attempt->fresh);
  // Written before the character can play, so no later SAVE of it can be
  // overtaken by this older copy.
  auto written = std::make_shared<bool>(false);
  fe_.later(
      [attempt, written, stem = account_] {
        *written = WritePlayerJar(stem, attempt->file.jar);
      },
      [self = shared_from_this(), attempt, written] {
        if (*written) {
          self->fe_.log_("Password hash upgraded: {}.wrj", self->account_);
        } else {
          // The hash in memory is the new one: the next save stores it.
          self->fe_.log_("Password hash not upgraded: {}.wrj", self->account_);
        }
        self->admit(attempt->file);
      });
}

void Frontend::takeCharacter(const PlayerFile& file) {
  const recordjar::Record& account_record = file.jar.front();
  auto player_attr = attr::NewPlayer(output_);
  attr::UnmarshalAccount(account_record, player_attr->Account());
  // SAVE names the file by this field. Only the stem the file was found
  // under is guarded as in use, so a copied or edited file that names
  // another account must not be saved over that account's file.
  player_attr->Account().account = account_;
  has::ThingPtr player = cmd::AssemblePlayer(
      std::span<const recordjar::Record>(file.jar).subspan(1));
  player->Add(std::move(player_attr));
  player_ = player;
  seatPlayer();
}

void Login::admit(const PlayerFile& file) {
  fe_.takeCharacter(file);
  const has::ThingPtr& player = fe_.player_;
  fe_.sendGreen("Welcome back ", attr::FindName(*player).Text("Someone"), "!");
  cmd::GmcpCharName(*player);
  fe_.log_("Account login: {}.wrj", account_);
  fe_.menuDisplay();
}

}  // namespace tarnway::frontend

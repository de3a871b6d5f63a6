#include "frontend/account.h"

#include <errno.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/creature_names.h"
#include "attr/description.h"
#include "attr/gender.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "cmd/gmcp.h"
#include "cmd/player_file.h"
#include "cmd/save.h"
#include "config/config.h"
#include "frontend/accounts.h"
#include "frontend/names.h"
#include "frontend/password_hash.h"
#include "has/lane.h"
#include "sync/mutex.h"
#include "text/strings.h"
#include "text/wipe.h"

namespace tarnway::frontend {

namespace {

// Names are told apart without regard to case: "ann" is Ann's.
std::string nameTaken(std::string_view name) {
  return "The name '" + std::string(name) +
         "' is already taken, please choose another.\n";
}

}  // namespace

// Compares against ASCII ranges, so the result does not depend on the locale: "Ann" passes, while
// "Ann2", "Ann Lee" and the empty string fail.
bool VerifyName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

Account::~Account() {
  text::Wipe(confirm_);
  text::Wipe(confirm_salt_);
}

// The handler holds a shared_ptr to this object, so the Account stays alive while it waits for
// input. The object must therefore already be owned by a shared_ptr when a prompt is shown.
template <void (Account::*Process)()>
void Account::install() {
  fe_.setNext([self = shared_from_this()] { ((*self).*Process)(); });
}

// An empty line ends the dialogue. On true the user is already back at login, so the caller must
// return without installing another step.
bool Account::cancelled() {
  if (!fe_.input_.empty()) return false;
  fe_.sendYellow("Account creation cancelled.\n");
  fe_.startLogin();
  return true;
}

void Account::explainAccountDisplay() {
  fe_.send(
      "Your account ID can be anything you can remember: an email address, a "
      "book title, a film title, a quote. You can use upper and lower case "
      "characters, numbers and symbols. The only restriction is it has to be "
      "at least ",
      std::to_string(config::Login.AccountLength),
      " characters long.\n\nThis is NOT your character's name it is for your "
      "account ID for logging in only.\n");
  newAccountDisplay();
}

void Account::newAccountDisplay() {
  fe_.send(
      "Enter text to use for your new account ID or just press enter to "
      "cancel:");
  install<&Account::newAccountProcess>();
}

void Account::newAccountProcess() {
  if (cancelled()) return;
  const std::string& input = fe_.input_;
  // The size is in bytes, so a letter encoded in several bytes counts more than once.
  if (static_cast<int64_t>(input.size()) < config::Login.AccountLength) {
    fe_.sendRed("Account ID is too short. Needs to be ",
                std::to_string(config::Login.AccountLength),
                " characters or longer.\n");
    newAccountDisplay();
    return;
  }
  // From here on only this stem is kept; it names the player file and is the key for the
  // reservation in write.
  account_ = AccountStem(input);
  newPasswordDisplay();
}

void Account::newPasswordDisplay() {
  fe_.send(
      "Enter a password to use for your account ID or just press enter to "
      "cancel:");
  fe_.output_->SetEcho(false);  // the client hides what is typed
  install<&Account::newPasswordProcess>();
}

void Account::newPasswordProcess() {
  fe_.output_->SetEcho(true);
  if (cancelled()) return;
  std::string& input = fe_.input_;
  if (static_cast<int64_t>(input.size()) < config::Login.PasswordLength) {
    text::Wipe(input);
    fe_.sendRed("Password is too short. Needs to be ",
                std::to_string(config::Login.PasswordLength),
                " characters or longer.\n");
    newPasswordDisplay();
    return;
  }
  std::optional<std::string> salt = NewSalt(config::Login.SaltLength);
  if (!salt) {
    text::Wipe(input);
    fe_.log_("Error making a salt: the random source failed");
    fe_.sendRed(
        "Sorry, accounts cannot be created right now, please try again "
        "later.\n");
    fe_.startLogin();
    return;
  }
  // Only compared with the confirmation: the stored hash is made once the
  // two agree.
  text::Wipe(confirm_salt_);
  confirm_salt_ = std::move(*salt);
  confirm_ = SaltedHash(confirm_salt_, input);
  text::Wipe(input);
  confirmPasswordDisplay();
}

void Account::confirmPasswordDisplay() {
  fe_.send(
      "Enter your password again to confirm or just press enter to cancel:");
  fe_.output_->SetEcho(false);
  install<&Account::confirmPasswordProcess>();
}

void Account::confirmPasswordProcess() {
  fe_.output_->SetEcho(true);
  if (cancelled()) return;
  std::string& input = fe_.input_;
  Digest again = SaltedHash(confirm_salt_, input);
  const bool same = SameDigest(again, confirm_);
  text::Wipe(again);
  text::Wipe(confirm_);
  if (!same) {
    text::Wipe(input);
    fe_.sendRed("Passwords do not match, please try again.\n");
    newPasswordDisplay();
    return;
  }
  // Hashed on the blocking pool: it takes memory and time on purpose.
  auto hashed = std::make_shared<std::optional<std::string>>();
  fe_.later([hashed, password = TakeSecret(
                         input)] { *hashed = HashPassword(*password); },
            [self = shared_from_this(), hashed] {
              self->passwordHashed(std::move(*hashed));
            },
            has::Lane::kHash);
}

void Account::passwordHashed(std::optional<std::string> stored) {
  if (!stored) {
    fe_.sendRed(
        "Sorry, accounts cannot be created right now, please try again "
        "later.\n");
    fe_.startLogin();
    return;
  }
  stored_ = std::move(*stored);
  nameDisplay();
}

void Account::nameDisplay() {
  fe_.send("Enter a name for your character or just press enter to cancel:");
  install<&Account::nameProcess>();
}

void Account::nameProcess() {
  if (cancelled()) return;
  const std::string& input = fe_.input_;
  if (input.size() <= 2) {
    fe_.sendRed("The name '", input, "' is too short.\n");
    nameDisplay();
    return;
  }
  if (!VerifyName(input)) {
    fe_.sendRed(
        "A character's name must only contain the upper or lower cased "
        "letters 'a' through 'z'. Using other letters, such as those with "
        "accents, will make it harder for other players to interact with you "
        "if they cannot type your character's name. \n");
    nameDisplay();
    return;
  }
  // A creature's name too: a player named Marta would read as Old Marta.
  if (Names().Taken(input, account_) || attr::IsCreatureName(input)) {
    fe_.sendRed(nameTaken(input));
    nameDisplay();
    return;
  }
  name_ = input;
  genderDisplay();
}

void Account::genderDisplay() {
  fe_.send("Would you like ", name_, " to be male or female?");
  install<&Account::genderProcess>();
}

void Account::genderProcess() {
  const std::string gender = text::ToUpper(fe_.input_);
  if (gender.empty()) return;  // only the prompt again; no way out here
  if (gender == "M" || gender == "MALE") {
    gender_ = "MALE";
  } else if (gender == "F" || gender == "FEMALE") {
    gender_ = "FEMALE";
  } else {
    fe_.sendRed("Please specify male or female.\n");
    genderDisplay();
    return;
  }
  write();
}

void Account::write() {
  const std::string path = cmd::PlayerFilePath(account_, ".wrj").string();
  {
    // The ID is reserved under the lock, and the lock is let go before the
    // file is written: two connections creating one account ID cannot both
    // succeed, a login to it is refused while it is being made, and no
    // other login or close waits on this player's disk.
    AccountSet& accounts = Accounts();
    sync::MutexLock lock(accounts.Mu());
    struct stat st;
    const bool absent = ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
    if (!absent || accounts.InUseHeld(account_)) {
      fe_.sendRed("The account ID you used is not available.\n");
      fe_.startLogin();
      return;
    }
    accounts.AddHeld(account_);
  }

  // Checked again as it is taken: another connection may have chosen the
  // name since.
  if (!Names().Reserve(name_, account_)) {
    Accounts().Remove(account_);  // reserved just above, for nothing
    fe_.sendRed(nameTaken(name_));
    nameDisplay();
    return;
  }
  fe_.account_ = account_;

  auto player_attr = attr::NewPlayer(fe_.output_);
  player_attr->Account().Set(account_, stored_, "",
                             std::chrono::floor<std::chrono::seconds>(
                                 std::chrono::system_clock::now()));

  has::ThingPtr player = attr::NewThingWith(
      attr::NewName(name_), attr::NewAlias({std::string_view(name_), "PLAYER"}),
      attr::NewGender(gender_ == "MALE" ? 1 : 2),
      attr::NewDescription("This is an adventurer, just like you!"),
      attr::NewInventory(), attr::NewHealth(30, 30, 2, 10),
      attr::NewDefaultBody(), std::move(player_attr));
  fe_.player_ = player;
  fe_.seatPlayer();

  // Written on the blocking pool; nothing else can reach the character yet.
  auto saved = std::make_shared<bool>(false);
  fe_.later([player, saved] { *saved = cmd::SaveNewPlayer(player); },
            [self = shared_from_this(), player, saved] {
              self->created(player, *saved);
            });
}

void Account::created(const has::ThingPtr& player, bool saved) {
  // The account exists only once its file does: a failed first save (a
  // full disk, say; the reason is in the log) leaves nothing behind, and
  // the ID is free for another try.
  if (!saved) {
    fe_.log_("New account not created: {}.wrj could not be written", account_);
    // The frontend lets go of its reference first; the one passed in by the callback still keeps
    // the Thing alive for Free.
    fe_.player_.reset();
    player->Free();
    Accounts().Remove(account_);  // no file: no login came in between
    fe_.account_.clear();
    fe_.sendRed(
        "Sorry, your account could not be created, please try again "
        "later.\n");
    fe_.startLogin();
    return;
  }
  fe_.log_("New account created: {}.wrj", account_);
  fe_.sendGreen("\nWelcome ", attr::FindName(*player).Text("Someone"), "!");
  cmd::GmcpCharName(*player);
  fe_.menuDisplay();
}

}  // namespace tarnway::frontend

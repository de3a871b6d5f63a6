#include "frontend/resume.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "admin/bans.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/gmcp.h"
#include "frontend/accounts.h"
#include "frontend/game.h"
#include "frontend/player_file.h"
#include "frontend/secret.h"
#include "text/strings.h"

namespace tarnway::frontend {

bool Frontend::Resume(std::string_view account, std::string_view character,
                      bool into_game) {
  // Only a front end nobody has logged in to yet, and not while the disk
  // works for a step of the dialogue.
  if (err_ || player_ || !account_.empty() || waiting()) return false;
  // A stem names the file and nothing else: what could be a path is not one.
  const bool stem = account.size() == 32 &&
                    std::all_of(account.begin(), account.end(), [](char c) {
                      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                    });
  if (!stem) return false;
  auto resumption = std::make_shared<Resumption>(
      *this, std::string(account), std::string(character), into_game);
  // The step of the dialogue it interrupts is dropped: the account ID or
  // password typed halfway no longer counts.
  setNext(nullptr);
  resumption->start();
  if (buf_ && !waiting()) buf_->Deliver(*this);
  return true;
}

void Resumption::start() {
  if (!Accounts().TryAdd(stem_)) {
    refuse(
        "Account is already logged in. If your connection to the server was "
        "unceremoniously terminated you may need to wait a while for the "
        "account to automatically logout.\n",
        "the account is in use");
    return;
  }
  fe_.account_ = stem_;
  auto file = std::make_shared<PlayerFile>();
  fe_.later([file, stem = stem_] { *file = ReadPlayerFile(stem); },
            [self = shared_from_this(), file] { self->admit(*file); });
}

void Resumption::admit(const PlayerFile& file) {
  if (fe_.Closed()) return;
  if (file.status != PlayerFile::Status::kOk || file.jar.size() < 2) {
    refuse(kResumeFailed, "its file cannot be read");
    return;
  }
  const std::string name = CharacterName(file);
  // A file replaced meanwhile by another character's is not that one.
  if (text::ToUpper(name) != text::ToUpper(character_)) {
    refuse(kResumeFailed, "its character is " + name + ", not " + character_);
    return;
  }
  if (std::optional<admin::Ban> ban = admin::Bans().CharacterBan(name)) {
    refuse(admin::BanNotice(*ban) + "\n", "the character is banned");
    return;
  }
  fe_.takeCharacter(file);
  cmd::GmcpCharName(*fe_.player_);
  fe_.log_("Account resumed: {}.wrj", stem_);
  if (!into_game_) {
    fe_.menuDisplay();
    return;
  }
  auto game = std::make_shared<Game>(fe_);
  game->enter(Game::Arrival::kShimmer);
  // No start location to go to: Game told the user; the menu follows.
  if (!attr::FindLocate(*fe_.player_).Where()) fe_.menuDisplay();
}

void Resumption::refuse(std::string_view told, std::string_view why) {
  fe_.log_("Resume refused for {}.wrj: {}", stem_, why);
  if (fe_.account_ == stem_) {
    Accounts().Remove(stem_);
    fe_.account_.clear();
  }
  fe_.sendRed(told);
  fe_.startLogin();
}

}  // namespace tarnway::frontend

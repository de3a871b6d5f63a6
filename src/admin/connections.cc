/*
 * Registers open connections so that other code can list them, find them by character name, write
 * to them and end them. Named and TellEveryone work on the copy that All makes, taking each Link's
 * own lock only briefly. A link in such a copy can close meanwhile; its Output is then null, and
 * writers pass it over.
 */
#include "admin/connections.h"

#include <algorithm>
#include <utility>

#include "attr/name.h"
#include "attr/player.h"
#include "text/strings.h"

namespace tarnway::admin {

std::string_view StageName(Stage stage) {
  switch (stage) {
    case Stage::kLogin:
      return "login";
    case Stage::kMenu:
      return "menu";
    case Stage::kGame:
      return "game";
  }
  return "login";
}

Link::Link(std::shared_ptr<has::Writer> output) : output_(std::move(output)) {}

void Link::SetStage(Stage stage) {
  sync::MutexLock lock(mu_);
  stage_ = stage;
}

Stage Link::GetStage() const {
  sync::MutexLock lock(mu_);
  return stage_;
}

void Link::SetPlayer(const has::ThingPtr& player) {
  // The name is read outside the link's lock: a Name takes its own.
  std::string name = player ? attr::FindName(*player).Text("") : "";
  sync::MutexLock lock(mu_);
  player_ = player;
  character_ = std::move(name);
}

has::ThingPtr Link::Player() const {
  sync::MutexLock lock(mu_);
  // Null once the character has been freed: the link holds it weakly and does not keep it alive.
  return player_.lock();
}

std::string Link::Character() const {
  sync::MutexLock lock(mu_);
  return character_;
}

void Link::Touch() {
  auto now = Clock::now();
  sync::MutexLock lock(mu_);
  last_input_ = now;
}

Link::Clock::time_point Link::LastInput() const {
  sync::MutexLock lock(mu_);
  return last_input_;
}

std::shared_ptr<has::Writer> Link::Output() const {
  sync::MutexLock lock(mu_);
  return output_;
}

void Link::Drop() {
  std::shared_ptr<has::Writer> gone;  // let go outside the lock
  sync::MutexLock lock(mu_);
  gone = std::move(output_);
  player_.reset();
}

std::shared_ptr<Link> Links::Add(std::shared_ptr<has::Writer> output) {
  auto link = std::make_shared<Link>(std::move(output));
  sync::MutexLock lock(mu_);
  links_.push_back(link);
  return link;
}

void Links::Remove(const Link& link) {
  std::shared_ptr<Link> gone;
  {
    sync::MutexLock lock(mu_);
    auto it = std::find_if(links_.begin(), links_.end(),
                           [&](const auto& l) { return l.get() == &link; });
    if (it == links_.end()) return;
    // Keeps the link alive past the erase, so the reference passed in stays good and Drop can run
    // without the list's lock.
    gone = std::move(*it);
    links_.erase(it);
  }
  gone->Drop();
}

std::vector<std::shared_ptr<Link>> Links::All() const {
  sync::MutexLock lock(mu_);
  return links_;
}

std::vector<std::shared_ptr<Link>> Links::Named(std::string_view name) const {
  const std::string upper = text::ToUpper(name);
  std::vector<std::shared_ptr<Link>> out;
  // The loop runs over a copy of the list, so moving a pointer out leaves links_ whole. Links
  // without a character are skipped, so an empty name finds none.
  for (auto& l : All()) {
    std::string c = l->Character();
    if (!c.empty() && text::ToUpper(c) == upper) out.push_back(std::move(l));
  }
  return out;
}

size_t Links::Size() const {
  sync::MutexLock lock(mu_);
  return links_.size();
}

Links& Connected() {
  static Links* links = new Links;
  return *links;
}

size_t TellEveryone(std::string_view text, const has::Thing* except) {
  size_t told = 0;
  for (const auto& link : Connected().All()) {
    std::shared_ptr<has::Writer> out = link->Output();
    if (!out) continue;
    has::ThingPtr player = link->Player();
    // Without the null test, a call that excepts nobody would skip the links that have no player,
    // since their pointer is null too.
    if (except != nullptr && player.get() == except) continue;
    if (player && link->GetStage() == Stage::kGame) {
      attr::FindPlayer(*player).Write(text);
    } else {
      out->Write(text);
    }
    ++told;
  }
  return told;
}

}  // namespace tarnway::admin

namespace tarnway::admin {

void Disconnect(const Link& link, std::string_view told, std::string_view why) {
  // The local pointer keeps the writer alive if the front end drops the link between the two
  // calls. The link stays listed until Remove is called for it.
  std::shared_ptr<has::Writer> out = link.Output();
  if (!out) return;
  out->Write("\n\x1b[31m" + std::string(told) + "\x1b[0m\n");
  out->Hangup(why);
}

}  // namespace tarnway::admin

/*
 * Set, Get and LinkedTo scan one unsorted vector, so their cost grows with the entries kept. Set
 * keeps at most one entry per source; the readers pass over dead ends without erasing them, which
 * is left to prune, run when Set appends. The three tables at the end are separate, each with its
 * own lock.
 */
#include "cmd/player_links.h"

#include <algorithm>

namespace tarnway::cmd {

bool PlayerLinks::Entry::Is(const has::Thing& other) const {
  if (id != &other) return false;
  std::weak_ptr<const has::Thing> w = other.weak_from_this();
  // A new Thing may get the address of one that has gone, so the owners must match too; the stored
  // weak handle keeps the old control block from being reused.
  return !from.owner_before(w) && !w.owner_before(from);
}

void PlayerLinks::Set(const has::Thing& from, const has::ThingPtr& to) {
  sync::MutexLock lock(mu_);
  auto it = std::find_if(links_.begin(), links_.end(),
                         [&](const Entry& e) { return e.Is(from); });
  if (!to) {
    if (it != links_.end()) links_.erase(it);
    return;
  }
  if (it != links_.end()) {
    it->to = to;
    return;
  }
  links_.push_back({&from, from.weak_from_this(), to});
  if (links_.size() >= prune_at_) prune();
}

has::ThingPtr PlayerLinks::Get(const has::Thing& from) const {
  sync::MutexLock lock(mu_);
  for (const Entry& e : links_) {
    if (!e.Is(from)) continue;
    has::ThingPtr to = e.to.lock();
    return to && !to->Freed() ? to : nullptr;
  }
  return nullptr;
}

std::vector<const has::Thing*> PlayerLinks::LinkedTo(
    const has::Thing& to) const {
  std::vector<const has::Thing*> out;
  sync::MutexLock lock(mu_);
  for (const Entry& e : links_) {
    has::ThingPtr target = e.to.lock();
    // An expired target is null and so differs from &to, which keeps Freed from being called on
    // null.
    if (target.get() != &to || target->Freed()) continue;
    std::shared_ptr<const has::Thing> from = e.from.lock();
    if (!from || from->Freed()) continue;
    out.push_back(from.get());
  }
  return out;
}

size_t PlayerLinks::Len() const {
  sync::MutexLock lock(mu_);
  return links_.size();
}

// If 10 of 16 entries stay, the next scan comes at 20; if 5 stay, at 16.
void PlayerLinks::prune() {
  std::erase_if(links_, [](const Entry& e) {
    std::shared_ptr<const has::Thing> from = e.from.lock();
    has::ThingPtr to = e.to.lock();
    return !from || from->Freed() || !to || to->Freed();
  });
  // The next scan waits until the table has doubled, so adding stays
  // cheap on average however many links are live.
  prune_at_ = std::max<size_t>(16, links_.size() * 2);
}

PlayerLinks& Follows() {
  static PlayerLinks* links = new PlayerLinks;  // Lives for the whole run.
  return *links;
}

PlayerLinks& LastTellers() {
  static PlayerLinks* links = new PlayerLinks;  // Lives for the whole run.
  return *links;
}

PlayerLinks& SavedPlaces() {
  static PlayerLinks* links = new PlayerLinks;  // Lives for the whole run.
  return *links;
}

}  // namespace tarnway::cmd

#include "stats/player_list.h"

#include <algorithm>

#include "attr/name.h"
#include "log/log.h"
#include "sync/mutex.h"

namespace tarnway::stats {
namespace {

constexpr size_t kReclaimedRoom = 10;

}  // namespace

bool PlayerList::Entry::Is(const has::Thing& other) const {
  if (id != &other) return false;
  std::weak_ptr<const has::Thing> w = other.weak_from_this();
  return !thing.owner_before(w) && !w.owner_before(thing);
}

void PlayerList::Add(const has::Thing& player) {
  sync::MutexLock lock(mu_);
  list_.push_back({&player, player.weak_from_this()});
}

void PlayerList::Remove(const has::Thing& player) {
  sync::MutexLock lock(mu_);
  auto it = std::find_if(list_.begin(), list_.end(),
                         [&](const Entry& e) { return e.Is(player); });
  if (it != list_.end()) list_.erase(it);
  if (!list_.empty()) return;
  log::Printf("Last one out reclaims the player list: {} slots reclaimed",
              list_.capacity());
  std::vector<Entry> fresh;
  fresh.reserve(kReclaimedRoom);
  list_.swap(fresh);
}

bool PlayerList::Find(const has::Thing& player) const {
  sync::MutexLock lock(mu_);
  return std::any_of(list_.begin(), list_.end(),
                     [&](const Entry& e) { return e.Is(player); });
}

std::vector<std::string> PlayerList::List(const has::Thing* omit) const {
  sync::MutexLock lock(mu_);
  std::vector<std::string> names;
  names.reserve(list_.size());
  for (const Entry& e : list_) {
    if (e.id == omit) continue;
    std::shared_ptr<const has::Thing> player = e.thing.lock();
    // A character whose storage has gone without leaving the list has no
    // name left to read.
    if (!player) continue;
    names.push_back(attr::FindName(*player).Text("Someone"));
  }
  return names;
}

std::vector<std::shared_ptr<const has::Thing>> PlayerList::Things(
    const has::Thing* omit) const {
  sync::MutexLock lock(mu_);
  std::vector<std::shared_ptr<const has::Thing>> things;
  things.reserve(list_.size());
  for (const Entry& e : list_) {
    if (e.id == omit) continue;
    if (auto player = e.thing.lock()) things.push_back(std::move(player));
  }
  return things;
}

size_t PlayerList::Len() const {
  sync::MutexLock lock(mu_);
  return list_.size();
}

PlayerList& Players() {
  static PlayerList* players = new PlayerList;  // Never destroyed.
  return *players;
}

}  // namespace tarnway::stats

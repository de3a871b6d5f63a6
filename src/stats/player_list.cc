/*
 * Keeps the listed players and a cached snapshot of their names behind one mutex. Add, and a
 * Remove that finds its player, drop the cache; the next List or ForEachRun rebuilds it under the
 * mutex, then reads its own reference unlocked. A published snapshot is not modified, so readers
 * still holding an old one are unaffected by later changes.
 */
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
  // Neither handle ordering before the other means both share one owner; two empty handles also
  // compare equal, leaving the address to decide.
  return !thing.owner_before(w) && !w.owner_before(thing);
}

void PlayerList::Add(const has::Thing& player) {
  sync::MutexLock lock(mu_);
  list_.push_back({&player, player.weak_from_this()});
  names_.reset();
}

void PlayerList::Remove(const has::Thing& player) {
  sync::MutexLock lock(mu_);
  auto it = std::find_if(list_.begin(), list_.end(),
                         [&](const Entry& e) { return e.Is(player); });
  if (it != list_.end()) {
    list_.erase(it);
    names_.reset();
  }
  // Reached even when nothing was erased, so removing an unlisted player from an empty list still
  // logs and replaces the storage.
  if (!list_.empty()) return;
  log::Printf("Last one out reclaims the player list: {} slots reclaimed",
              list_.capacity());
  std::vector<Entry> fresh;
  fresh.reserve(kReclaimedRoom);
  // The old storage moves into fresh and is freed on return, still under the mutex.
  list_.swap(fresh);
}

bool PlayerList::Find(const has::Thing& player) const {
  sync::MutexLock lock(mu_);
  return std::any_of(list_.begin(), list_.end(),
                     [&](const Entry& e) { return e.Is(player); });
}

std::shared_ptr<const PlayerList::Names> PlayerList::names() const {
  if (names_) return names_;
  auto fresh = std::make_shared<Names>();
  fresh->ids.reserve(list_.size());
  std::string lines;
  for (const Entry& e : list_) {
    std::shared_ptr<const has::Thing> player = e.thing.lock();
    // A character whose storage has gone without leaving the list has no
    // name left to read.
    if (!player) continue;
    // The id and its line are added together, after the skip above, so index i means the same
    // player in both.
    fresh->ids.push_back(e.id);
    lines.push_back('\n');
    lines.append(attr::FindName(*player).Text("Someone"));
  }
  fresh->lines = std::make_shared<const has::SharedLines>(std::move(lines));
  names_ = std::move(fresh);
  return names_;
}

std::shared_ptr<const PlayerList::Names> PlayerList::snapshot() const {
  sync::MutexLock lock(mu_);
  return names();
}

std::vector<std::string> PlayerList::List(const has::Thing* omit) const {
  const std::shared_ptr<const Names> names = snapshot();
  std::vector<std::string> out;
  out.reserve(names->ids.size());
  for (size_t i = 0; i < names->ids.size(); ++i) {
    if (names->ids[i] == omit) continue;
    out.emplace_back(names->lines->Entry(i));
  }
  return out;
}

size_t PlayerList::ForEachRun(
    const has::Thing* omit,
    const std::function<void(const has::LinesRun&)>& run) const {
  const std::shared_ptr<const Names> names = snapshot();
  const size_t n = names->ids.size();
  size_t count = 0;
  size_t first = 0;  // the first entry of the stretch under way
  // Runs one step past the end so that the last stretch is closed too. With three ids and the
  // second omitted, i=1 passes on entry 0, i=3 passes on entry 2, and the count is 2.
  for (size_t i = 0; i <= n; ++i) {
    if (i < n && names->ids[i] != omit) continue;
    if (i > first) {
      run(has::LinesRun{names->lines, first, i - first});
      count += i - first;
    }
    first = i + 1;
  }
  return count;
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
  // Counts entries whose Thing has gone as well, so it can exceed what List or Things returns.
  return list_.size();
}

PlayerList& Players() {
  static PlayerList* players = new PlayerList;  // Never destroyed.
  return *players;
}

}  // namespace tarnway::stats

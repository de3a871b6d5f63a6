#include "attr/fights.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "attr/locate.h"
#include "event/cancel.h"
#include "event/queue.h"
#include "sync/mutex.h"

namespace tarnway::attr {
namespace {

struct Entry {
  // The fighter itself: a Thing gone and another made at its address must
  // not find the old entry.
  std::weak_ptr<has::Thing> self;
  std::weak_ptr<has::Thing> target;
  const has::Thing* target_key = nullptr;
  event::Cancel round;
};

class Table {
 public:
  void Start(const has::ThingPtr& fighter, const has::ThingPtr& target,
             std::chrono::nanoseconds round) {
    event::Queued next = event::Queue(fighter, std::string(kRoundCommand),
                                      round, std::chrono::nanoseconds::zero());
    std::vector<event::Cancel> closing;
    {
      sync::MutexLock lock(mu_);
      auto [it, fresh] = entries_.try_emplace(fighter.get());
      if (fresh) size_.store(entries_.size(), std::memory_order_release);
      Entry& e = it->second;
      if (!fresh) {
        closing.push_back(std::move(e.round));
        unaim(fighter.get(), e.target_key);
      }
      e.self = fighter;
      e.target = target;
      e.target_key = target.get();
      e.round = std::move(next.cancel);
      aimed_.emplace(target.get(), fighter.get());
      // Entries whose fighter left the world unseen are dropped now and
      // then, so that the table never grows with them.
      if (entries_.size() >= next_prune_) {
        prune(closing);
        next_prune_ = std::max<size_t>(kFirstPrune, 2 * entries_.size());
      }
    }
    closeAll(closing);
  }

  has::ThingPtr Opponent(const has::Thing& fighter) {
    std::vector<event::Cancel> closing;
    has::ThingPtr target;
    {
      sync::MutexLock lock(mu_);
      if (const Entry* e = find(fighter, closing)) target = e->target.lock();
    }
    closeAll(closing);
    return target;
  }

  bool InFight(const has::Thing& thing) {
    std::vector<event::Cancel> closing;
    bool in_fight;
    {
      sync::MutexLock lock(mu_);
      in_fight = find(thing, closing) != nullptr || !attackersOf(thing).empty();
    }
    closeAll(closing);
    return in_fight;
  }

  std::vector<has::ThingPtr> Attackers(const has::Thing& thing) {
    sync::MutexLock lock(mu_);
    return attackersOf(thing);
  }

  void Stop(const has::Thing& fighter) {
    event::Cancel round;
    {
      sync::MutexLock lock(mu_);
      round = take(&fighter);
    }
    round.Close();
  }

  void End(const has::Thing& thing) {
    // Every move ends the mover's fights: where nobody fights, that costs
    // no lock. A fight of this Thing began under the lock of the place
    // where it is, which the caller holds, so it is counted by now.
    if (size_.load(std::memory_order_acquire) == 0) return;
    std::vector<event::Cancel> rounds;
    {
      sync::MutexLock lock(mu_);
      rounds.push_back(take(&thing));
      auto [first, last] = aimed_.equal_range(&thing);
      std::vector<const has::Thing*> fighters;
      for (auto it = first; it != last; ++it) fighters.push_back(it->second);
      for (const has::Thing* f : fighters) rounds.push_back(take(f));
    }
    closeAll(rounds);
  }

  int64_t Count() {
    std::vector<event::Cancel> closing;
    int64_t count;
    {
      sync::MutexLock lock(mu_);
      prune(closing);
      count = static_cast<int64_t>(entries_.size());
    }
    closeAll(closing);
    return count;
  }

 private:
  static constexpr size_t kFirstPrune = 64;

  // Whether the entry still stands for a fight. A fighter that is in no
  // inventory has left the world: its round, when it comes, runs no
  // handler (cmd::State::sync), so nothing else would end its fight. The
  // same holds for a Thing gone and another made at its address.
  static bool alive(const has::Thing* key, const Entry& e) {
    has::ThingPtr self = e.self.lock();
    return self.get() == key && !self->Freed() &&
           FindLocate(*self).Where() != nullptr;
  }

  // Drops every entry that no longer stands for a fight; their rounds go
  // to `closing`, to be called off once the mutex is let go.
  void prune(std::vector<event::Cancel>& closing) REQUIRES(mu_) {
    std::vector<const has::Thing*> dead;
    for (const auto& [key, e] : entries_)
      if (!alive(key, e)) dead.push_back(key);
    for (const has::Thing* key : dead) closing.push_back(take(key));
  }

  // The live entry of the Thing, or null (a stale one is dropped, its
  // round put in `closing`).
  Entry* find(const has::Thing& fighter, std::vector<event::Cancel>& closing)
      REQUIRES(mu_) {
    auto it = entries_.find(&fighter);
    if (it == entries_.end()) return nullptr;
    if (!alive(&fighter, it->second)) {
      closing.push_back(take(&fighter));
      return nullptr;
    }
    return &it->second;
  }

  static void closeAll(std::vector<event::Cancel>& rounds) {
    for (event::Cancel& c : rounds) c.Close();
  }

  std::vector<has::ThingPtr> attackersOf(const has::Thing& thing)
      REQUIRES(mu_) {
    std::vector<has::ThingPtr> out;
    auto [first, last] = aimed_.equal_range(&thing);
    for (auto it = first; it != last; ++it) {
      auto e = entries_.find(it->second);
      if (e == entries_.end() || !alive(e->first, e->second)) continue;
      has::ThingPtr target = e->second.target.lock();
      has::ThingPtr fighter = e->second.self.lock();
      if (target.get() == &thing && fighter) out.push_back(std::move(fighter));
    }
    return out;
  }

  // Removes the fighter's entry; hands back its round to be called off.
  event::Cancel take(const has::Thing* fighter) REQUIRES(mu_) {
    auto it = entries_.find(fighter);
    if (it == entries_.end()) return {};
    event::Cancel round = std::move(it->second.round);
    unaim(fighter, it->second.target_key);
    entries_.erase(it);
    size_.store(entries_.size(), std::memory_order_release);
    return round;
  }

  void unaim(const has::Thing* fighter, const has::Thing* target)
      REQUIRES(mu_) {
    auto [first, last] = aimed_.equal_range(target);
    for (auto it = first; it != last; ++it) {
      if (it->second == fighter) {
        aimed_.erase(it);
        return;
      }
    }
  }

  sync::Mutex mu_;
  std::unordered_map<const has::Thing*, Entry> entries_ GUARDED_BY(mu_);
  // Target -> its fighters: who must stop when a target goes.
  std::unordered_multimap<const has::Thing*, const has::Thing*> aimed_
      GUARDED_BY(mu_);
  size_t next_prune_ GUARDED_BY(mu_) = kFirstPrune;
  // entries_.size(), for End's look without the lock.
  std::atomic<size_t> size_{0};
};

Table& table() {
  static Table* t = new Table;  // Never destroyed: events may outlive main.
  return *t;
}

}  // namespace

void StartRound(const has::ThingPtr& fighter, const has::ThingPtr& target,
                std::chrono::nanoseconds round) {
  if (!fighter || !target) return;
  table().Start(fighter, target, round);
}

has::ThingPtr Opponent(const has::Thing& fighter) {
  return table().Opponent(fighter);
}

bool InFight(const has::Thing& thing) { return table().InFight(thing); }

std::vector<has::ThingPtr> Attackers(const has::Thing& thing) {
  return table().Attackers(thing);
}

void StopFighting(const has::Thing& fighter) { table().Stop(fighter); }

void EndFights(const has::Thing& thing) { table().End(thing); }

int64_t FightCount() { return table().Count(); }

}  // namespace tarnway::attr

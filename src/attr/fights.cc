#include "attr/fights.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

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
    event::Cancel old;
    {
      sync::MutexLock lock(mu_);
      auto [it, fresh] = entries_.try_emplace(fighter.get());
      Entry& e = it->second;
      if (!fresh) {
        old = std::move(e.round);
        unaim(fighter.get(), e.target_key);
      }
      e.self = fighter;
      e.target = target;
      e.target_key = target.get();
      e.round = std::move(next.cancel);
      aimed_.emplace(target.get(), fighter.get());
    }
    old.Close();
  }

  has::ThingPtr Opponent(const has::Thing& fighter) {
    sync::MutexLock lock(mu_);
    const Entry* e = find(fighter);
    return e ? e->target.lock() : nullptr;
  }

  bool InFight(const has::Thing& thing) {
    sync::MutexLock lock(mu_);
    return find(thing) != nullptr || !attackersOf(thing).empty();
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
    std::vector<event::Cancel> rounds;
    {
      sync::MutexLock lock(mu_);
      rounds.push_back(take(&thing));
      auto [first, last] = aimed_.equal_range(&thing);
      std::vector<const has::Thing*> fighters;
      for (auto it = first; it != last; ++it) fighters.push_back(it->second);
      for (const has::Thing* f : fighters) rounds.push_back(take(f));
    }
    for (event::Cancel& c : rounds) c.Close();
  }

  int64_t Count() {
    sync::MutexLock lock(mu_);
    return static_cast<int64_t>(entries_.size());
  }

 private:
  // The live entry of the Thing, or null (a stale one is dropped).
  Entry* find(const has::Thing& fighter) REQUIRES(mu_) {
    auto it = entries_.find(&fighter);
    if (it == entries_.end()) return nullptr;
    if (it->second.self.lock().get() != &fighter) {
      unaim(&fighter, it->second.target_key);
      entries_.erase(it);
      return nullptr;
    }
    return &it->second;
  }

  std::vector<has::ThingPtr> attackersOf(const has::Thing& thing)
      REQUIRES(mu_) {
    std::vector<has::ThingPtr> out;
    auto [first, last] = aimed_.equal_range(&thing);
    for (auto it = first; it != last; ++it) {
      auto e = entries_.find(it->second);
      if (e == entries_.end()) continue;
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

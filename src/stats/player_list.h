// The list of player characters in the game right now, in the order they
// entered. It refers to the Things without owning them (weak handles), so a
// character that is gone is never touched; Things are told apart by
// identity. One mutex serialises every call; it is taken after any
// inventory locks and released before returning. List reads a snapshot of
// the names made once per change of the list, so WHO from every player at
// once holds the mutex only to take it. Thread-safe.
//
//   stats::Players().Add(*character);   // entering the game
//   stats::Players().List(&actor);      // WHO: everybody else's names
#ifndef TARNWAY_STATS_PLAYER_LIST_H_
#define TARNWAY_STATS_PLAYER_LIST_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "has/shared_lines.h"
#include "has/thing.h"
#include "sync/mutex.h"

namespace tarnway::stats {

class PlayerList {
 public:
  PlayerList() = default;
  PlayerList(const PlayerList&) = delete;
  PlayerList& operator=(const PlayerList&) = delete;

  // Appends the player; no check for duplicates.
  void Add(const has::Thing& player);
  // Removes the first entry that is this player. When the list is then
  // empty (found or not) logs the reclaim line and starts again with room
  // for 10.
  void Remove(const has::Thing& player);
  // Whether the player is listed.
  bool Find(const has::Thing& player) const;
  // The Names (preset "Someone") of every listed player except `omit`
  // (nullptr omits nobody), in list order; names are read when first asked
  // for after the list changed (a character whose storage went without
  // leaving the list is left out from then on).
  std::vector<std::string> List(const has::Thing* omit) const;
  // The same names as shared lines, each after a line feed ("\nAnn\nBob"),
  // made once per change of the list: run is called with each stretch of
  // names between the omitted ones (once when `omit` is not listed), so
  // WHO sends a thousand names without copying them. The mutex is not held
  // while it runs. Returns the count.
  size_t ForEachRun(const has::Thing* omit,
                    const std::function<void(const has::LinesRun&)>& run) const;
  // Every listed player still alive, except `omit`, in list order.
  std::vector<std::shared_ptr<const has::Thing>> Things(
      const has::Thing* omit) const;
  // The number of listed players.
  size_t Len() const;

 private:
  struct Entry {
    const has::Thing* id;  // Identity only; never dereferenced.
    std::weak_ptr<const has::Thing> thing;  // Locked to read the name.

    // The same object: the same address and, for a shared Thing, the same
    // owner, so a new Thing at a reused address is not mistaken for it.
    bool Is(const has::Thing& other) const;
  };

  // The listed players as a snapshot has them: identities and copies of
  // the names, so WHO from a thousand players at once reads nothing that
  // another core writes (a Thing's reference counts). Entry i of lines is
  // ids[i]'s name.
  struct Names {
    std::vector<const has::Thing*> ids;  // Identity only; never dereferenced.
    std::shared_ptr<const has::SharedLines> lines;
  };

  // The names of the list as it is now; made when first asked for after a
  // change.
  std::shared_ptr<const Names> names() const REQUIRES(mu_);
  // The snapshot, taken under the mutex.
  std::shared_ptr<const Names> snapshot() const EXCLUDES(mu_);

  mutable sync::Mutex mu_;
  std::vector<Entry> list_ GUARDED_BY(mu_);
  mutable std::shared_ptr<const Names> names_ GUARDED_BY(mu_);
};

// The process's player list.
PlayerList& Players();

}  // namespace tarnway::stats

#endif  // TARNWAY_STATS_PLAYER_LIST_H_

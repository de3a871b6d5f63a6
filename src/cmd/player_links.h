// PlayerLinks: one player's link to another, such as whom a player follows
// or who last told it something. Both ends are weak handles told apart by
// identity, so a link never keeps a character alive and a character that
// has gone reads as no link. Entries whose players have gone are dropped as
// the table grows, so it holds at most about twice the links in use. One
// mutex serialises every call; it may be taken under location locks and
// takes no other lock. Thread-safe.
//
//   Follows().Set(*ann, bob);              // Ann follows Bob
//   has::ThingPtr leader = Follows().Get(*ann);
#ifndef TARNWAY_CMD_PLAYER_LINKS_H_
#define TARNWAY_CMD_PLAYER_LINKS_H_

#include <memory>
#include <vector>

#include "has/thing.h"
#include "has/thing_ptr.h"
#include "sync/mutex.h"

namespace tarnway::cmd {

class PlayerLinks {
 public:
  PlayerLinks() = default;
  PlayerLinks(const PlayerLinks&) = delete;
  PlayerLinks& operator=(const PlayerLinks&) = delete;

  // Links `from` to `to`, replacing its earlier link; a null `to` clears.
  // `from` must be owned by a ThingPtr.
  void Set(const has::Thing& from, const has::ThingPtr& to);
  // The Thing `from` is linked to, or null when none or it has gone (or
  // been freed).
  has::ThingPtr Get(const has::Thing& from) const;
  // Every Thing still here that is linked to `to` (those following a
  // leader), by identity, in the order they were linked. One lock for them
  // all.
  std::vector<const has::Thing*> LinkedTo(const has::Thing& to) const;
  // Clears the link of `from`.
  void Clear(const has::Thing& from) { Set(from, nullptr); }
  // The number of entries kept (for tests of the bound).
  size_t Len() const;

 private:
  struct Entry {
    const has::Thing* id;  // Identity only; never dereferenced.
    std::weak_ptr<const has::Thing> from;
    std::weak_ptr<has::Thing> to;
    bool Is(const has::Thing& other) const;
  };
  // Drops the entries whose ends have gone.
  void prune() REQUIRES(mu_);

  mutable sync::Mutex mu_;
  std::vector<Entry> links_ GUARDED_BY(mu_);
  size_t prune_at_ GUARDED_BY(mu_) = 16;
};

// Whom each player follows (FOLLOW).
PlayerLinks& Follows();
// Who last told each player something (TELL, REPLY).
PlayerLinks& LastTellers();
// The location each character was last saved in while in the game, or
// read from its file: where it enters the game again.
PlayerLinks& SavedPlaces();

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_PLAYER_LINKS_H_

// Msg is the set of message buffers of one command: the actor's, the
// participant's and one observer buffer per location the command holds.
// Buffers maps locations to observer buffers without owning them; the Msg
// owns every buffer it hands out and gives them back to the pool in
// Deallocate. A Msg belongs to one command at a time and has no lock.
#ifndef TARNWAY_MESSAGE_MSG_H_
#define TARNWAY_MESSAGE_MSG_H_

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "has/inventory.h"
#include "message/buffer.h"
#include "message/pool.h"

namespace tarnway::message {

// A mapping from outermost inventory (a location) to its observer buffer.
// Holds the inventories (keeping their Things alive) but not the buffers.
class Buffers {
 public:
  using Entry = std::pair<has::InventoryPtr, Buffer*>;

  // The buffer of the inventory, or nullptr.
  Buffer* Find(const has::Inventory* where) const;
  // Files the buffer under the inventory, replacing an earlier one.
  void Put(has::InventoryPtr where, Buffer* buffer);
  void Clear() { entries_.clear(); }
  // Takes this thread's spare storage for the entries, or gives the
  // entries' storage back as the spare (emptying the mapping): for the
  // Msg of every command.
  void TakeSpare();
  void GiveSpare();

  bool Empty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // SendInfo on every buffer.
  template <typename... Texts>
  void SendInfo(const Texts&... texts) const {
    for (const auto& [where, buffer] : entries_) buffer->SendInfo(texts...);
  }

  // Sets every buffer's silent flag; returns the buffers that were silent
  // and those that were not (each empty when none).
  std::pair<Buffers, Buffers> Silent(bool flag) const;

  // A new mapping with the entries of the given inventories that exist in
  // this one, in the order given (each at most once).
  Buffers Filter(std::initializer_list<const has::Inventory*> where) const;
  Buffers Filter(std::span<const has::InventoryPtr> where) const;

 private:
  std::vector<Entry> entries_;  // few: one per location of a command
};

class Msg {
 public:
  Msg();
  ~Msg();
  Msg(const Msg&) = delete;
  Msg& operator=(const Msg&) = delete;

  // Makes sure the buffers exist. On the first call the actor buffer (with
  // omitLF) and the participant buffer; on every call an observer buffer
  // for each inventory of `locks` that has none yet, made silent when that
  // inventory is crowded (decided once, when the buffer is made). Observer
  // becomes the buffer of `where`.
  void Allocate(const has::Inventory* where,
                std::span<const has::InventoryPtr> locks);
  // Gives every buffer back to the pool and clears the fields.
  void Deallocate();

  // The actor's and the participant's buffers: set by Allocate, swapped by
  // a command run as the participant.
  BufferPtr Actor;
  BufferPtr Participant;
  // The observer buffer of `where`. Never null after Allocate: when
  // `where` is not locked (an actor that is a location) it points at a
  // silent buffer of this Msg whose text goes nowhere.
  Buffer* Observer = nullptr;
  // One observer buffer per locked inventory.
  Buffers Observers;

 private:
  std::vector<BufferPtr> observers_;  // owns the buffers of Observers
  Buffer nowhere_;                    // Observer when `where` is not locked
};

}  // namespace tarnway::message

#endif  // TARNWAY_MESSAGE_MSG_H_

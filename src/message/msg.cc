/*
 * Gives a command its message buffers and maps each locked location to the one for its observers.
 * Allocate draws buffers from the pool, keeps ownership in observers_ and files raw pointers in
 * Observers, so the two must be filled and emptied together. It may run again as more locations
 * are locked. Deallocate returns the buffers, and the destructor runs it before giving up the
 * vectors' storage as spares.
 */
#include "message/msg.h"

#include "sync/thread_spare.h"

namespace tarnway::message {

Buffer* Buffers::Find(const has::Inventory* where) const {
  for (const auto& [inv, buffer] : entries_)
    if (inv.get() == where) return buffer;
  return nullptr;
}

void Buffers::Put(has::InventoryPtr where, Buffer* buffer) {
  for (auto& entry : entries_) {
    if (entry.first == where) {
      entry.second = buffer;
      return;
    }
  }
  entries_.emplace_back(std::move(where), buffer);
}

std::pair<Buffers, Buffers> Buffers::Silent(bool flag) const {
  std::pair<Buffers, Buffers> result;
  for (const auto& entry : entries_) {
    // The call returns the earlier flag, so a caller can later restore just the group it changed.
    bool was = entry.second->Silent(flag);
    (was ? result.first : result.second).entries_.push_back(entry);
  }
  return result;
}

Buffers Buffers::Filter(
    std::initializer_list<const has::Inventory*> where) const {
  Buffers out;
  for (const has::Inventory* w : where) {
    // Skips a repeated inventory: asking for A, B, A yields A, B.
    if (out.Find(w) != nullptr) continue;
    for (const auto& entry : entries_)
      if (entry.first.get() == w) out.entries_.push_back(entry);
  }
  return out;
}

Buffers Buffers::Filter(std::span<const has::InventoryPtr> where) const {
  Buffers out;
  for (const auto& w : where) {
    if (out.Find(w.get()) != nullptr) continue;
    for (const auto& entry : entries_)
      if (entry.first == w) out.entries_.push_back(entry);
  }
  return out;
}

namespace {

struct ObserversSpare {};

}  // namespace

Msg::Msg()
    : observers_(sync::TakeSpare<std::vector<BufferPtr>, ObserversSpare>()) {
  nowhere_.Silent(true);
  Observers.TakeSpare();
}

Msg::~Msg() {
  Deallocate();
  sync::GiveSpare<std::vector<BufferPtr>, ObserversSpare>(observers_);
  Observers.GiveSpare();
}

void Buffers::TakeSpare() {
  entries_ = sync::TakeSpare<std::vector<Entry>, Buffers>();
}

void Buffers::GiveSpare() {
  sync::GiveSpare<std::vector<Entry>, Buffers>(entries_);
}

void Msg::Allocate(const has::Inventory* where,
                   std::span<const has::InventoryPtr> locks) {
  // A null Actor marks a new or deallocated Msg; otherwise the existing buffers stay in use.
  if (!Actor) {
    Actor = AcquireBuffer();
    Actor->OmitLF(true);
    Participant = AcquireBuffer();
    Observers.Clear();
  }
  for (const auto& inv : locks) {
    if (!inv || Observers.Find(inv.get()) != nullptr) continue;
    BufferPtr buffer = AcquireBuffer();
    // Nobody in a crowd hears what the others there do.
    if (inv->Crowded()) buffer->Silent(true);
    // The raw pointer outlives growth of observers_, which moves the unique_ptr and not the
    // Buffer. It must be taken before the move below empties `buffer`.
    Observers.Put(inv, buffer.get());
    observers_.push_back(std::move(buffer));
  }
  // Looked up on every call, so a location locked only now takes over from nowhere_.
  Buffer* found = where != nullptr ? Observers.Find(where) : nullptr;
  Observer = found != nullptr ? found : &nowhere_;
}

void Msg::Deallocate() {
  ReleaseBuffer(std::move(Actor));
  ReleaseBuffer(std::move(Participant));
  Actor.reset();
  Participant.reset();
  Observer = nullptr;
  Observers.Clear();
  for (auto& buffer : observers_) ReleaseBuffer(std::move(buffer));
  observers_.clear();
  nowhere_.Clear();
  // Callers can reach this buffer through Observer and change its flag, so it is silenced again
  // for the next Allocate.
  nowhere_.Silent(true);
}

}  // namespace tarnway::message

// A container's storage kept per thread for the next user: objects made and
// dropped for every command (a command's lock list, its message buffers'
// list) take the storage the last one on their thread left instead of
// allocating their own. Header only. Each thread has its own spare for each
// Container and Tag; a nested user simply finds none and allocates.
//
//   State::State() : locks(sync::TakeSpare<Locks, LocksTag>()) {}
//   State::~State() { sync::GiveSpare<Locks, LocksTag>(locks); }
#ifndef TARNWAY_SYNC_THREAD_SPARE_H_
#define TARNWAY_SYNC_THREAD_SPARE_H_

namespace tarnway::sync {

namespace internal {
template <typename Container, typename Tag>
Container& spare() {
  thread_local Container c;
  return c;
}
}  // namespace internal

// An empty container, with this thread's spare storage when there is one.
template <typename Container, typename Tag>
Container TakeSpare() {
  Container c;
  c.swap(internal::spare<Container, Tag>());
  return c;
}

// Empties c and keeps its storage as this thread's spare, unless the spare
// already has more; c is left empty either way.
template <typename Container, typename Tag>
void GiveSpare(Container& c) {
  c.clear();
  Container& s = internal::spare<Container, Tag>();
  if (c.capacity() > s.capacity()) s.swap(c);
}

}  // namespace tarnway::sync

#endif  // TARNWAY_SYNC_THREAD_SPARE_H_

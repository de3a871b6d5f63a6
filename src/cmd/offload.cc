/*
 * Routes slow work through a per-thread runner pointer, or runs it inline when that is null.
 */
#include "cmd/offload.h"

#include <utility>

namespace tarnway::cmd {
namespace {

thread_local OffloadRunner* current = nullptr;

}  // namespace

ScopedOffload::ScopedOffload(OffloadRunner* runner) : previous_(current) {
  current = runner;
}

// Scopes must end in reverse order of creation, or an outdated pointer is put back.
ScopedOffload::~ScopedOffload() { current = previous_; }

bool CanOffload() { return current != nullptr; }

OffloadRunner* CurrentOffload() { return current; }

void Offload(std::function<void()> work, std::function<void()> then) {
  if (current != nullptr) {
    current->Offload(std::move(work), std::move(then));
    return;
  }
  // Calling an empty std::function would throw.
  if (work) work();
  if (then) then();
}

}  // namespace tarnway::cmd

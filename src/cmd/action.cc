// $ACTION: a creature or item acts out one of its texts (a command line,
// often "$act ...") and then schedules its next act. Scripted only: the
// event of its Action attribute runs it.
#include "attr/action.h"

#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Action(State& s) {
  const size_t locks = s.locks.size();
  s.scriptAll(JoinWords(s.input));
  // The act asked for a lock: it runs again with it, and the next act is
  // scheduled then, once.
  if (s.locks.size() != locks) return;
  attr::FindAction(*s.actor).Schedule();
  s.ok = true;
}

}  // namespace tarnway::cmd

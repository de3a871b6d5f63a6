// The package's start-up, and the handler of the empty word.
#include "cmd/cmd.h"

#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/internal/stop_words.h"
#include "cmd/state.h"
#include "event/queue.h"
#include "message/pool.h"

namespace tarnway::cmd {

void Install() {
  // Build the read-only tables now rather than on a player's first line.
  FindHandler("");
  internal::IsStopWord("a");
  message::SetupPool();
  event::SetScript([](const has::ThingPtr& thing, const std::string& input) {
    Script(thing, input);
  });
  // The event log lines (Debug.Events) name a Thing as the other debug
  // lines do: its identity text and its name.
  event::SetThingString(
      [](const has::ThingPtr& thing) { return thing->String(); });
  event::SetFindName([](const has::ThingPtr& thing, const std::string& preset) {
    return attr::FindName(*thing).Text(preset);
  });
}

// An empty line: nothing happens, but the player gets a fresh prompt.
void Cmd(State& s) { s.ok = true; }

}  // namespace tarnway::cmd

// #DUMP, #UDUMP and #LDUMP: the full inner state of one Thing as an
// outline, drawn for the player (plain or box-drawing lines) or written to
// the log. Only when Debug.AllowDump is on. Everything it can find lies in
// the actor's location (or is the location, or the actor itself when that
// is a location), whose lock every command holds.
#include <exception>
#include <string>
#include <string_view>

#include "attr/alias.h"
#include "attr/inventory.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "config/config.h"
#include "text/tree/tree.h"

namespace tarnway::cmd {

namespace {

// Vertical, horizontal, tee, elbow and the hard space (U+2420), which the
// way to the player keeps apart from ordinary spaces.
constexpr std::string_view kPlainStyle = "|-|`\u2420";
constexpr std::string_view kBoxStyle = "\u2502\u2500\u251c\u2514\u2420";

// The Thing the word (an alias or a UID) names, first found wins: in play
// or disabled in the actor's location, carried by the actor, the location
// itself, or the actor when it is a location running the command.
has::ThingPtr findDumpable(const State& s, std::string_view word) {
  if (s.where) {
    if (has::ThingPtr t = s.where->Search(word)) return t;
    if (has::ThingPtr t = s.where->SearchDisabled(word)) return t;
  }
  if (has::ThingPtr t = attr::FindInventory(*s.actor).Search(word)) return t;
  if (s.where) {
    has::Thing* location = s.where->Parent();
    if (location != nullptr && attr::FindAlias(*location).HasAlias(word))
      return location->shared_from_this();
  } else if (attr::FindAlias(*s.actor).HasAlias(word)) {
    return s.actor;
  }
  return nullptr;
}

void dump(State& s) {
  if (s.words.empty()) {
    s.msg.Actor->Send("What do you want to dump?");
    return;
  }
  const std::string& word = s.words[0];
  has::ThingPtr thing = findDumpable(s, word);
  if (!thing) {
    s.msg.Actor->Send("There is nothing with alias '", word, "' to dump.");
    return;
  }
  if (s.cmd == "#LDUMP") {
    thing->DumpToLog("#LDUMP");
  } else {
    text::Tree tree(78, 2, 13,
                    std::string(s.cmd == "#UDUMP" ? kBoxStyle : kPlainStyle));
    thing->Dump(tree.Branch());
    s.msg.Actor->Send(tree.Render());
  }
  s.ok = true;
}

}  // namespace

void Dump(State& s) {
  if (!config::Debug.AllowDump) {
    s.msg.Actor->SendBad(
        "The #DUMP, #UDUMP and #LDUMP commands are not available. Server not "
        "running with configuration option Debug.AllowDump=true");
    return;
  }
  try {
    dump(s);
  } catch (const std::exception& e) {
    // A dump that goes wrong is the administrator's news, not a reason to
    // end the connection.
    s.msg.Actor->SendBad("Error dumping ", s.input.empty() ? "" : s.input[0],
                         ": ", e.what());
  } catch (...) {
    s.msg.Actor->SendBad("Error dumping ", s.input.empty() ? "" : s.input[0],
                         ": unknown failure");
  }
}

}  // namespace tarnway::cmd

// HELP and its texts: the topics an operator keeps in record-jar files under
// DataDir/help (one record a topic: its name, the words it answers to, a
// one-line summary and the text as free text), read once for a data
// directory and then shared read-only (a topic marked "Admin: true" is
// shown, and listed, to admins only); and the hint that an unknown command
// gives a player once per stay in the game. Thread-safe.
//
//   Topic: LOOK
//   Words: L LOOK
//   Summary: look around, at something, into something or along an exit
//
//   LOOK shows where you are ...
#ifndef TARNWAY_CMD_HELP_H_
#define TARNWAY_CMD_HELP_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "has/thing.h"

namespace tarnway::cmd {

class State;

struct HelpTopic {
  std::string name;                // upper case, as listed
  std::vector<std::string> words;  // upper case; the name among them
  std::string summary;
  std::string text;  // unfolded: paragraphs, and lines that start indented
  int order = kCommandOrder;  // a lower order is listed first
  bool admin = false;         // shown to admins only (Admin: true)
  // The order of a command's topic; the topics for newcomers come before.
  static constexpr int kCommandOrder = 100;
};

struct HelpIndex {
  std::vector<HelpTopic> topics;  // listing order
  // The topic a word (upper case) names, or nullptr.
  const HelpTopic* Find(std::string_view word) const;
};

// The topics of the directory's *.wrj files, in listing order (by order,
// then name). A topic without a name or text is left out and logged; a
// missing directory gives none.
HelpIndex ReadHelp(const std::filesystem::path& dir);

// The topics of DataDir/help, read on first use for that data directory.
std::shared_ptr<const HelpIndex> HelpTopics();

// After "Eh?": the hint to type HELP, to a player that has not had it in
// this stay in the game.
void SendHelpHint(State& s);
// The player has left the world: a later stay gets the hint again.
void ForgetHelpHint(const has::Thing& player);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_HELP_H_

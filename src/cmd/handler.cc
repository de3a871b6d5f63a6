/*
 * Maps command words to handler functions and turns a player's shortened word into a filed one.
 * FindHandler matches whole words only; ResolveCommandWord completes a shortening when it can mean
 * just one command, and AmbiguousAnswer words a question when it could mean several. All of them
 * work on one table, built at first use. Nothing here locks it, so AddHandler and RemoveHandler
 * must not run while another thread uses the table.
 */
#include "cmd/handler.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "attr/direction.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

// is_transparent, together with std::equal_to<>, lets find take a string_view without first
// building a std::string.
struct Hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    return std::hash<std::string_view>{}(s);
  }
};
using Registry =
    std::unordered_map<std::string, Handler, Hash, std::equal_to<>>;

void fileHandler(Registry& registry, Handler handler,
                 std::initializer_list<std::string_view> words) {
  // Words are filed in upper case, so "$act" is found as "$ACT". A word filed twice keeps the
  // later handler.
  for (std::string_view w : words) registry[text::ToUpper(w)] = handler;
}

// The table: every command filed under its words. A word not in it answers
// "Eh?". Words beginning with "$" run only from scripts and events;
// words beginning with "#" are administrative.
Registry& registry() {
  // Built once, even if several threads arrive together, and never deleted, so it can still be
  // used while other statics are destroyed at exit.
  static Registry* table = [] {
    auto* r = new Registry;
    fileHandler(*r, Cmd, {""});
    fileHandler(*r, Look, {"L", "LOOK"});
    fileHandler(*r, Examine, {"X", "EXAM", "EXAMINE"});
    fileHandler(*r, Inventory, {"I", "INV", "INVENTORY"});
    fileHandler(*r, Which, {"WHICH"});
    fileHandler(*r, Read, {"READ"});
    fileHandler(*r, Who, {"WHO"});
    fileHandler(*r, Commands, {"COMMANDS"});
    fileHandler(*r, Help, {"HELP", "?"});
    fileHandler(*r, Version, {"VERSION"});
    fileHandler(*r, Prompt, {"/prompt"});
    fileHandler(*r, Colour, {"COLOUR", "COLOR"});
    fileHandler(*r, Move,
                {"N",         "NE",        "E",         "SE",        "S",
                 "SW",        "W",         "NW",        "U",         "D",
                 "NORTH",     "NORTHEAST", "EAST",      "SOUTHEAST", "SOUTH",
                 "SOUTHWEST", "WEST",      "NORTHWEST", "UP",        "DOWN"});
    fileHandler(*r, Go, {"GO"});
    fileHandler(*r, ListExits, {"EXITS"});
    fileHandler(*r, Follow, {"FOLLOW"});
    fileHandler(*r, Where, {"WHERE"});
    fileHandler(*r, Score, {"SCORE"});
    fileHandler(*r, Equipment, {"EQ", "EQUIPMENT"});
    fileHandler(*r, SocialAct,
                {"SMILE", "NOD", "WAVE", "BOW", "GRIN", "LAUGH"});
    fileHandler(*r, Say, {"SAY", "\"", "'"});
    fileHandler(*r, Emote, {"EMOTE", ":"});
    fileHandler(*r, Chat, {"CHAT"});
    fileHandler(*r, Shout, {"SHOUT"});
    fileHandler(*r, Tell, {"TELL", "TALK"});
    fileHandler(*r, Reply, {"R", "REPLY"});
    fileHandler(*r, Whisper, {"WHISPER"});
    fileHandler(*r, Sneeze, {"SNEEZE"});
    fileHandler(*r, Act, {"$act"});
    fileHandler(*r, Get, {"GET"});
    fileHandler(*r, Drop, {"DROP"});
    fileHandler(*r, Put, {"PUT"});
    fileHandler(*r, Give, {"GIVE"});
    fileHandler(*r, Take, {"TAKE"});
    fileHandler(*r, Junk, {"JUNK"});
    fileHandler(*r, Hold, {"HOLD"});
    fileHandler(*r, Wear, {"WEAR"});
    fileHandler(*r, Wield, {"WIELD"});
    fileHandler(*r, Remove, {"REMOVE"});
    fileHandler(*r, Open, {"OPEN"});
    fileHandler(*r, Close, {"CLOSE"});
    fileHandler(*r, Hit, {"HIT", "KILL", "K"});
    fileHandler(*r, Flee, {"FLEE"});
    fileHandler(*r, Consider, {"CONSIDER"});
    fileHandler(*r, Fight, {"$FIGHT"});
    fileHandler(*r, Action, {"$action"});
    fileHandler(*r, Cleanup, {"$cleanup"});
    fileHandler(*r, Reset, {"$reset"});
    fileHandler(*r, Poof, {"$POOF"});
    fileHandler(*r, Shimmer, {"$SHIMMER"});
    fileHandler(*r, Quit, {"QUIT"});
    fileHandler(*r, QuitInFull, {"QUI"});  // Q and QU complete to it
    fileHandler(*r, Save, {"SAVE"});
    fileHandler(*r, Debug, {"#DEBUG"});
    fileHandler(*r, Dump, {"#DUMP", "#UDUMP", "#LDUMP"});
    fileHandler(*r, Users, {"#USERS"});
    fileHandler(*r, Wall, {"#WALL"});
    fileHandler(*r, Kick, {"#KICK"});
    fileHandler(*r, Ban, {"#BAN"});
    fileHandler(*r, Unban, {"#UNBAN"});
    fileHandler(*r, Bans, {"#BANS"});
    fileHandler(*r, Goto, {"#GOTO"});
    fileHandler(*r, Reboot, {"#REBOOT"});
    fileHandler(*r, Summon, {"#SUMMON"});
    fileHandler(*r, WhereIs, {"#WHERE"});
    fileHandler(*r, Shutdown, {"#SHUTDOWN"});
    return r;
  }();
  return *table;
}

// Whether a player's shortening may stand for the word. Leaving the game by
// a slip of the keyboard would surprise: QUIT is typed whole.
bool completable(std::string_view word) {
  // With QUIT left out, Q and QU find only QUI and so reach QuitInFull.
  return !word.empty() && word[0] != '$' && word[0] != '#' && word != "QUIT";
}

}  // namespace

// Takes over a word that is already filed. RemoveHandler then drops the word altogether and does
// not bring the former handler back.
void AddHandler(Handler handler,
                std::initializer_list<std::string_view> words) {
  fileHandler(registry(), handler, words);
}

void RemoveHandler(std::initializer_list<std::string_view> words) {
  Registry& r = registry();
  for (std::string_view w : words) r.erase(text::ToUpper(w));
}

// Does not change the case of the word, so the caller passes it in upper case; "look" would give
// nullptr.
Handler FindHandler(std::string_view word) {
  const Registry& r = registry();
  auto it = r.find(word);
  return it == r.end() ? nullptr : it->second;
}

std::string ResolveCommandWord(std::string_view typed) {
  const Registry& r = registry();
  // A whole word wins over longer ones it begins: S is south although SAY and SCORE start with it.
  // Words with "$" or "#" can pass only here, as the next line turns away their shortenings.
  if (r.find(typed) != r.end()) return std::string(typed);
  if (typed.empty() || typed[0] == '$' || typed[0] == '#') return {};
  // The views point at the table's own keys and hold only while no word is removed.
  std::vector<std::pair<std::string_view, Handler>> begun;
  for (const auto& [word, handler] : r) {
    if (!completable(word)) continue;
    if (word.size() > typed.size() && word.starts_with(typed))
      begun.emplace_back(word, handler);
  }
  if (begun.empty()) return {};
  // Shortest first, so that the loop below need only compare neighbours. Words of equal length may
  // fall in either order: neither can begin with the other, so the loop rejects them both ways.
  std::sort(begun.begin(), begun.end(), [](const auto& a, const auto& b) {
    return a.first.size() < b.first.size();
  });
  // One command: one handler, and each word a shorter spelling of the next
  // (EXAM, EXAMINE), so SOUTH, SOUTHEAST and SOUTHWEST stay apart.
  for (size_t i = 1; i < begun.size(); ++i) {
    if (begun[i].second != begun[0].second ||
        !begun[i].first.starts_with(begun[i - 1].first))
      return {};
  }
  // The longest spelling stands for the command: EXA finds EXAM and EXAMINE, both filed to
  // Examine, and gives EXAMINE.
  return std::string(begun.back().first);
}

// Empty when the word resolves or fewer than two commands fit. SOU gives "Did you mean SOUTH,
// SOUTHEAST or SOUTHWEST?".
std::string AmbiguousAnswer(std::string_view typed) {
  if (!ResolveCommandWord(typed).empty()) return {};
  std::vector<std::pair<std::string_view, Handler>> begun;
  for (const auto& [word, handler] : registry()) {
    if (completable(word) && word.size() > typed.size() &&
        word.starts_with(typed))
      begun.emplace_back(word, handler);
  }
  // One word for each command: a spelling another begun word of the same
  // command lengthens (EXAM, EXAMINE) gives way to it, but each direction
  // is a way of its own (SOUTH, SOUTHEAST).
  std::vector<std::string> could;
  for (const auto& [word, handler] : begun) {
    // For EX the begun words are EXAM, EXAMINE and EXITS; EXAM is dropped because EXAMINE has the
    // same handler and lengthens it, which leaves EXAMINE and EXITS to ask about.
    bool longer = !attr::NormalizeDirection(word) &&
                  std::any_of(begun.begin(), begun.end(), [&](const auto& b) {
                    return b.second == handler &&
                           b.first.size() > word.size() &&
                           b.first.starts_with(word);
                  });
    if (!longer) could.emplace_back(word);
  }
  if (could.size() < 2) return {};
  // The table has no order of its own, so sorting keeps the answer the same each time.
  std::sort(could.begin(), could.end());
  std::string answer = "Did you mean ";
  for (size_t i = 0; i < could.size(); ++i) {
    if (i > 0) answer += i + 1 == could.size() ? " or " : ", ";
    answer += could[i];
  }
  return answer + "?";
}

// Copies every key, the empty word and the "$" and "#" words included, in no set order; a caller
// that wants fewer or sorted words sees to that itself.
std::vector<std::string> CommandWords() {
  std::vector<std::string> words;
  for (const auto& [word, handler] : registry()) words.push_back(word);
  return words;
}

}  // namespace tarnway::cmd

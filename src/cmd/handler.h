// The command registry: every command handler filed under its command words
// (upper case). One table in handler.cc lists them all; it is built on first
// use (cmd::Install at start-up) and only read afterwards, so lookups from
// any number of threads need no lock.
//
// Adding a command: write src/cmd/<name>.cc defining the handler declared
// below (void Look(State& s) { ... }) and add its line to the table in
// handler.cc. A handler follows the locking contract of State (state.h).
#ifndef TARNWAY_CMD_HANDLER_H_
#define TARNWAY_CMD_HANDLER_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "has/thing.h"

namespace tarnway::cmd {

class State;

// A command handler: carries out one command for the state. It may run
// several times for one command (once per pass of the command loop).
using Handler = void (*)(State& s);

// The handlers, one source file each. Only those in the table of handler.cc
// are filed; a word without a handler answers "Eh?".
void Cmd(State& s);         // the empty word: cmd.cc
void Look(State& s);        // L, LOOK (and its word forms)
void Examine(State& s);     // X, EXAM, EXAMINE
void Inventory(State& s);   // I, INV, INVENTORY
void Which(State& s);       // WHICH
void Read(State& s);        // READ
void Who(State& s);         // WHO
void Commands(State& s);    // COMMANDS
void Version(State& s);     // VERSION
void Prompt(State& s);      // /PROMPT
void Colour(State& s);      // COLOUR, COLOR
void Move(State& s);        // the twenty direction words
void Say(State& s);         // SAY, ", '
void Shout(State& s);       // SHOUT
void Tell(State& s);        // TELL, TALK
void Whisper(State& s);     // WHISPER
void Sneeze(State& s);      // SNEEZE
void Act(State& s);         // $ACT
void Get(State& s);         // GET
void Drop(State& s);        // DROP
void Put(State& s);         // PUT
void Take(State& s);        // TAKE
void Junk(State& s);        // JUNK
void Hold(State& s);        // HOLD
void Wear(State& s);        // WEAR
void Wield(State& s);       // WIELD
void Remove(State& s);      // REMOVE
void Open(State& s);        // OPEN
void Close(State& s);       // CLOSE
void Hit(State& s);         // HIT, KILL, K
void Flee(State& s);        // FLEE
void Consider(State& s);    // CONSIDER
void Fight(State& s);       // $FIGHT: a round of a fight
void Action(State& s);      // $ACTION
void Cleanup(State& s);     // $CLEANUP
void Reset(State& s);       // $RESET
void Poof(State& s);        // $POOF
void Shimmer(State& s);     // $SHIMMER
void Quit(State& s);        // QUIT
void Save(State& s);        // SAVE
void Help(State& s);        // HELP, ?
void Emote(State& s);       // EMOTE, :
void Give(State& s);        // GIVE
void Chat(State& s);        // CHAT
void Debug(State& s);       // #DEBUG
void Dump(State& s);        // #DUMP, #UDUMP, #LDUMP
void Go(State& s);          // GO
void ListExits(State& s);   // EXITS
void Follow(State& s);      // FOLLOW
void Where(State& s);       // WHERE
void Score(State& s);       // SCORE
void Equipment(State& s);   // EQ, EQUIPMENT
void SocialAct(State& s);   // SMILE, NOD, WAVE, BOW, GRIN, LAUGH
void Reply(State& s);       // R, REPLY
void QuitInFull(State& s);  // QUI: QUIT must be typed whole
// The admins' words (admin/role.h): users.cc, wall.cc, kick.cc, ban.cc,
// goto.cc, summon.cc, where_is.cc, shutdown.cc.
void Users(State& s);     // #USERS
void Wall(State& s);      // #WALL
void Kick(State& s);      // #KICK
void Ban(State& s);       // #BAN
void Unban(State& s);     // #UNBAN
void Bans(State& s);      // #BANS
void Goto(State& s);      // #GOTO
void Summon(State& s);    // #SUMMON
void WhereIs(State& s);   // #WHERE
void Shutdown(State& s);  // #SHUTDOWN
void Reboot(State& s);    // #REBOOT

// Whether the actor may use the filed word (upper case): any word but the
// "#" ones, which are for admins only; #DEBUG and the #DUMP family are for
// everyone while Admin.Characters names nobody (their Debug settings still
// decide). A word refused answers as an unknown word does. Thread-safe.
bool MayUse(const has::Thing& actor, std::string_view word);

// Files the handler under each word, upper-cased; a word filed again is
// replaced. Start-up only (and tests, before any command runs): not safe
// while commands run.
void AddHandler(Handler handler, std::initializer_list<std::string_view> words);

// Unfiles each word, upper-cased; a word not filed is skipped. For tests
// that file commands of their own; as AddHandler, not safe while commands
// run.
void RemoveHandler(std::initializer_list<std::string_view> words);

// The handler filed under the upper-case word, or nullptr. Thread-safe.
Handler FindHandler(std::string_view word);

// The filed word a player's word stands for: the word itself when it is
// filed; otherwise the one word it begins (EXA for EXAMINE, VERS for
// VERSION), where words that are spellings of one command count as one
// (EXAM, EXAMINE: the longest stands). Empty when it begins none, several
// commands, or several directions (SOU); "$" and "#" words and QUIT are
// never completed. Thread-safe.
std::string ResolveCommandWord(std::string_view typed);

// For a player's word that begins several commands (SA: SAVE and SAY), the
// answer that names them ("Did you mean SAVE or SAY?"), each command once
// by its longest spelling and each direction on its own; empty when the
// word is filed, stands for one command or begins none. Thread-safe.
std::string AmbiguousAnswer(std::string_view typed);

// Every filed command word, in no particular order (the empty word
// included). Thread-safe.
std::vector<std::string> CommandWords();

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_HANDLER_H_

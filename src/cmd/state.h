// State is the working record of one command: who runs it, its words, the
// locations it holds or wants locked, and its message buffers. It is made by
// Parse or Script for one line, lives only for that call and is private to
// the thread that runs it.
//
// The locking contract of a handler: first find every inventory it will
// touch and check each with CanLock; call AddLock for each that is missing
// and, if it called AddLock at all, return at once, before changing anything
// in the world or writing any message. The command loop then takes the
// larger set (ascending LockID) and runs the handler again from its start.
//
//   void Get(State& s) {
//     ...
//     if (!s.CanLock(container)) { s.AddLock(container); return; }
//     ...
//     s.msg.Actor->SendGood("You get ", name, ".");
//     s.msg.Observer->SendInfo(who, " picks up ", name, ".");
//     s.ok = true;
//   }
#ifndef TARNWAY_CMD_STATE_H_
#define TARNWAY_CMD_STATE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "has/inventory.h"
#include "has/runner.h"
#include "has/thing.h"
#include "has/thing_ptr.h"
#include "message/msg.h"

namespace tarnway::cmd {

class State {
 public:
  // A fresh state for the actor with the line tokenised and an empty lock
  // list (room for two).
  State(has::ThingPtr actor, std::string_view line);
  // Leaves the lock list's storage to the thread's next command.
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Who or what carries out the command: a player, a creature, an item or
  // a location.
  has::ThingPtr actor;
  // The inventory the actor is in, as found when the locks were last
  // checked; empty for an actor in no inventory.
  has::InventoryPtr where;
  // A second party a handler names; receives the participant buffer.
  has::ThingPtr participant;
  // The words as typed (case kept, stop words kept), without the first.
  std::vector<std::string> input;
  // The command word, upper case ("" for an empty line).
  std::string cmd;
  // The words after the command word, upper case, stop words removed.
  std::vector<std::string> words;
  // Set by a handler when the command succeeded.
  bool ok = false;
  // Set for scripted commands and commands run inside commands: allows the
  // "$" commands.
  bool scripting = false;
  // The runner of the actor's connection for a player's own line (Parse
  // with one), else null: disk work then runs at once.
  has::Runner* runner = nullptr;
  // The outermost inventories this command holds or wants, ascending
  // LockID, no duplicates.
  std::vector<has::InventoryPtr> locks;
  // The message buffers of this command.
  message::Msg msg;

  // True when the inventory is none (nullptr or the null Inventory) or its
  // outermost inventory is in `locks`: only then may a handler touch it.
  bool CanLock(const has::Inventory* inventory) const;
  bool CanLock(const has::Inventory& inventory) const {
    return CanLock(&inventory);
  }
  bool CanLock(const has::InventoryPtr& inventory) const {
    return CanLock(inventory.get());
  }
  // Asks for the inventory's outermost inventory to be locked; nothing for
  // none or one already asked for. The handler must return straight after.
  void AddLock(has::Inventory* inventory);
  void AddLock(has::Inventory& inventory) { AddLock(&inventory); }
  void AddLock(const has::InventoryPtr& inventory) { AddLock(inventory.get()); }

  // Runs the texts, joined with single spaces, as a command inside this
  // one, under the locks of the current pass. The actor, participant and
  // observer buffers hear it only when their flag is true (a buffer
  // already silent stays silent). `ok` is left as the inner command sets
  // it; the outer command's words and flags are restored. An inner AddLock
  // makes the outer handler run again with the larger set.
  template <typename... Texts>
  void script(bool to_actor, bool to_participant, bool to_observers,
              const Texts&... texts) {
    scriptLine(to_actor, to_participant, to_observers, joinTexts({texts...}));
  }
  template <typename... Texts>
  void scriptAll(const Texts&... texts) {
    script(true, true, true, texts...);
  }
  template <typename... Texts>
  void scriptActor(const Texts&... texts) {
    script(true, false, false, texts...);
  }
  template <typename... Texts>
  void scriptNone(const Texts&... texts) {
    script(false, false, false, texts...);
  }
  // Runs the texts as a command of the participant: actor and participant,
  // and their buffers, swap places for the inner command (scriptAll).
  // Nothing when there is no participant.
  template <typename... Texts>
  void asParticipant(const Texts&... texts) {
    asParticipantLine(joinTexts({texts...}), true);
  }
  // As asParticipant, heard by the participant alone (it looks around
  // after being moved, and nobody sees it start).
  template <typename... Texts>
  void asParticipantAlone(const Texts&... texts) {
    asParticipantLine(joinTexts({texts...}), false);
  }

  // Holds the actor's answer back until `work` (the disk) is done: once the
  // command has let go of every lock, work is handed to the runner, and its
  // continuation adds the rest of the answer with `finish`, then delivers
  // the actor's buffer, everything the command said to it first. Meant for
  // a player's own line (not scripted) with a runner; without one both run
  // at once, still after the locks are let go. A pass that asks for more
  // locks drops it, so call it when no more will be asked for.
  void DeferAnswer(std::function<void()> work,
                   std::function<void(message::Buffer&)> finish);

  // The command loop's steps (also used by tests).
  // Splits the line into input, cmd and words; a line without words leaves
  // cmd and words as they are.
  void tokenizeInput(std::string_view line);
  // One pass: lock, check where the actor is, dispatch, deliver to the
  // others, unlock, then deliver the actor's answer. True when the command
  // is done.
  bool sync();
  // Runs the handler filed under cmd ("Eh?", "Ehh?" when there is none or
  // a player typed a "$" command).
  void dispatchHandler();
  // Delivers the buffers to the players who should see them, then gives
  // them back. Requires every lock in `locks`.
  void messenger();

 private:
  // The two halves of messenger: the actor's own buffer (needs no lock),
  // and the participant's and observers' (need every lock in `locks`).
  void deliverToActor();
  void deliverToOthers();
  // deliverToActor for an answer held back by DeferAnswer.
  void deliverToActorLater();

  static std::string joinTexts(std::initializer_list<std::string_view> texts);
  void scriptLine(bool to_actor, bool to_participant, bool to_observers,
                  std::string line);
  void asParticipantLine(std::string line, bool to_others);
  bool holds(const has::Inventory* outermost) const;

  // What DeferAnswer holds back; empty otherwise.
  std::function<void()> deferred_work_;
  std::function<void(message::Buffer&)> deferred_finish_;
};

// A player's line with the short forms of speech made words of their own:
// "'hello" and "\"hello" become "' hello" and "\" hello" (SAY), and ":waves"
// becomes ": waves" (EMOTE).
// Any other line is returned as it is.
std::string SplitShortSpeech(std::string_view line);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_STATE_H_

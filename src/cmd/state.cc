#include "cmd/state.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "attr/exits.h"
#include "attr/locate.h"
#include "attr/location_locks.h"
#include "attr/player.h"
#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "cmd/help.h"
#include "cmd/internal/stop_words.h"
#include "message/pool.h"
#include "stats/metrics.h"
#include "sync/thread_spare.h"
#include "text/strings.h"

namespace tarnway::cmd {

std::string SplitShortSpeech(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
    ++start;
  std::string out(line);
  if (start + 1 < line.size() &&
      (line[start] == '\'' || line[start] == '"' || line[start] == ':') &&
      line[start + 1] != ' ')
    out.insert(start + 1, " ");
  return out;
}

namespace {

struct LocksSpare {};
struct PlayersSpare {};
struct TypedSpare {};
using Typed = std::vector<std::string_view>;

}  // namespace

State::State(has::ThingPtr who, std::string_view line)
    : actor(std::move(who)),
      locks(sync::TakeSpare<std::vector<has::InventoryPtr>, LocksSpare>()) {
  locks.reserve(2);
  tokenizeInput(line);
}

State::~State() {
  sync::GiveSpare<std::vector<has::InventoryPtr>, LocksSpare>(locks);
}

void State::tokenizeInput(std::string_view line) {
  // The words as typed, in storage this thread keeps (most lines are a
  // word or two): only what the state keeps is copied.
  Typed typed = sync::TakeSpare<Typed, TypedSpare>();
  text::SplitSpaceInto(line, typed);
  if (typed.empty()) {
    input.clear();
  } else {
    size_t first = 0;  // the first word that is not a stop word
    while (first < typed.size() && internal::IsStopWord(typed[first])) ++first;
    words.clear();
    if (first == typed.size()) {
      input.assign(typed.begin(), typed.end());
      cmd = "Eh?";  // No handler is filed under it: the actor hears "Eh?".
    } else {
      cmd = text::ToUpper(typed[first]);
      for (size_t i = first + 1; i < typed.size(); ++i) {
        if (!internal::IsStopWord(typed[i]))
          words.push_back(text::ToUpper(typed[i]));
      }
      // What was typed after the first word, stop words and all.
      input.assign(typed.begin() + 1, typed.end());
    }
  }
  sync::GiveSpare<Typed, TypedSpare>(typed);
}

bool State::CanLock(const has::Inventory* inventory) const {
  if (inventory == nullptr || !inventory->Found()) return true;
  has::InventoryPtr outermost =
      const_cast<has::Inventory*>(inventory)->Outermost();
  return holds(outermost.get());
}

bool State::holds(const has::Inventory* outermost) const {
  for (const auto& l : locks)
    if (l.get() == outermost) return true;
  return false;
}

void State::AddLock(has::Inventory* inventory) {
  if (inventory == nullptr || !inventory->Found()) return;
  has::InventoryPtr outermost = inventory->Outermost();
  if (!outermost || holds(outermost.get())) return;
  // Keep the list in ascending LockID order: locks are always taken in that
  // order, so no two commands can wait for each other in a cycle.
  uint64_t id = outermost->LockID();
  auto at = std::find_if(locks.begin(), locks.end(),
                         [id](const auto& l) { return l->LockID() > id; });
  locks.insert(at, std::move(outermost));
}

void State::dispatchHandler() {
  if (!cmd.empty() && cmd[0] == '$' && !scripting) {
    msg.Actor->SendBad("Ehh?");
    return;
  }
  Handler handler = FindHandler(cmd);
  if (!handler && !scripting) {
    // A player's shortening of a command word runs as the whole word, so
    // vetoes and directions see the word they are written for.
    std::string whole = ResolveCommandWord(cmd);
    if (!whole.empty()) {
      cmd = std::move(whole);
      handler = FindHandler(cmd);
    }
  }
  // An admin's word is refused to everyone else as if it were not filed,
  // so trying it tells a player nothing.
  if (handler && !MayUse(*actor, cmd)) handler = nullptr;
  if (handler) {
    handler(*this);
  } else if (std::string could = scripting ? "" : AmbiguousAnswer(cmd);
             !could.empty()) {
    msg.Actor->SendBad(could);
  } else {
    msg.Actor->SendBad("Eh?");
    if (!scripting) SendHelpHint(*this);
  }
}

bool State::sync() {
  {
    // Released, in reverse, however we leave.
    attr::LocationLocks guard(locks);

    // The actor may have been moved since the locks were chosen: follow it.
    has::InventoryPtr now = attr::FindLocate(*actor).Where();
    if (now != where || !CanLock(now)) {
      where = std::move(now);
      locks.clear();
      AddLock(where);
      return false;
    }
    // An actor in no inventory has left the world, unless it is a location
    // itself (clean-ups and resets): its handler asks for what it needs.
    if (!where && !attr::FindExits(*actor).Found()) return true;

    msg.Allocate(where.get(), locks);
    size_t wanted = locks.size();
    deferred_work_ = nullptr;  // a pass that asked for more locks starts anew
    deferred_finish_ = nullptr;
    dispatchHandler();
    if (locks.size() > wanted) return false;
    deliverToOthers();
  }
  // The actor's own answer is this command's alone (its buffer belongs to
  // the command), so it is laid out and queued after the locks are let go:
  // in a crowd the next player's command need not wait while a long answer
  // (WHO of a thousand names) is folded.
  if (deferred_finish_) {
    deliverToActorLater();
  } else {
    deliverToActor();
  }
  msg.Deallocate();
  return true;
}

void State::DeferAnswer(std::function<void()> work,
                        std::function<void(message::Buffer&)> finish) {
  deferred_work_ = std::move(work);
  deferred_finish_ = std::move(finish);
}

void State::deliverToActorLater() {
  // The buffer leaves the Msg with what the command said so far, and goes
  // back to the pool once the continuation is done with it (or dropped).
  std::shared_ptr<message::Buffer> answer(
      msg.Actor.release(), [](message::Buffer* b) {
        message::ReleaseBuffer(message::BufferPtr(b));
      });
  has::Offload(runner, std::move(deferred_work_),
               [who = actor, answer, finish = std::move(deferred_finish_)] {
                 finish(*answer);
                 has::Player& player = attr::FindPlayer(*who);
                 if (player.Found()) answer->Deliver(player);
               });
  deferred_work_ = nullptr;
  deferred_finish_ = nullptr;
}

void State::messenger() {
  deliverToActor();
  deliverToOthers();
  msg.Deallocate();
}

void State::deliverToActor() {
  has::Player& player = attr::FindPlayer(*actor);
  // Even an empty delivery writes the prompt: every line is answered.
  if (player.Found()) msg.Actor->Deliver(player);
}

void State::deliverToOthers() {
  if (participant && msg.Participant->Len() > 0) {
    has::Player& other = attr::FindPlayer(*participant);
    if (other.Found()) msg.Participant->Deliver(other);
  }

  for (const auto& [inventory, buffer] : msg.Observers) {
    if (buffer->Len() == 0) continue;
    // Only locations held now may be written to; a buffer of a location
    // left behind between passes is empty unless a handler broke its
    // contract, and its text would then go to players we hold no lock for.
    if (!holds(inventory.get())) {
      buffer->Clear();
      continue;
    }
    // In storage this thread keeps: a delivery never starts another.
    has::ThingList players = sync::TakeSpare<has::ThingList, PlayersSpare>();
    inventory->PlayersInto(players);
    buffer->DeliverTo([&](std::string_view text) {
      for (const auto& p : players) {
        if (p == actor || p == participant) continue;
        attr::FindPlayer(*p).Write(text);
      }
    });
    sync::GiveSpare<has::ThingList, PlayersSpare>(players);
  }
}

std::string State::joinTexts(std::initializer_list<std::string_view> texts) {
  std::string line;
  bool first = true;
  for (std::string_view t : texts) {
    if (!first) line.push_back(' ');
    line.append(t);
    first = false;
  }
  return line;
}

void State::scriptLine(bool to_actor, bool to_participant, bool to_observers,
                       std::string line) {
  // Everything saved here is put back on the way out, also when the inner
  // command throws.
  struct Restore {
    State& s;
    std::vector<std::string> input, words;
    std::string cmd;
    bool scripting, actor_silent, participant_silent, observers;
    message::Buffers were_not_silent;
    ~Restore() {
      s.msg.Actor->Silent(actor_silent);
      s.msg.Participant->Silent(participant_silent);
      if (!observers) were_not_silent.Silent(false);
      s.input = std::move(input);
      s.words = std::move(words);
      s.cmd = std::move(cmd);
      s.scripting = scripting;
    }
  } restore{*this,
            std::move(input),
            std::move(words),
            std::move(cmd),
            scripting,
            msg.Actor->IsSilent(),
            msg.Participant->IsSilent(),
            to_observers,
            {}};

  if (!to_actor) msg.Actor->Silent(true);
  if (!to_participant) msg.Participant->Silent(true);
  if (!to_observers)
    restore.were_not_silent = msg.Observers.Silent(true).second;

  // A line without words runs the empty-word handler rather than the outer
  // command again inside itself.
  input.clear();
  words.clear();
  cmd.clear();
  tokenizeInput(line);
  ok = false;
  scripting = true;
  dispatchHandler();
}

void State::asParticipantLine(std::string line, bool to_others) {
  if (!participant) return;
  struct Swap {
    State& s;
    explicit Swap(State& state) : s(state) { swap(); }
    ~Swap() { swap(); }
    void swap() {
      std::swap(s.actor, s.participant);
      std::swap(s.msg.Actor, s.msg.Participant);
    }
  } swapped(*this);
  scriptLine(true, to_others, to_others, std::move(line));
}

void Parse(const has::ThingPtr& actor, std::string_view line,
           has::Runner* runner) {
  if (!actor) return;
  const auto start = std::chrono::steady_clock::now();
  State s(actor, SplitShortSpeech(line));
  s.runner = runner;
  while (!s.sync()) {
  }
  stats::CommandRun(false, std::chrono::steady_clock::now() - start);
}

std::string Script(const has::ThingPtr& actor, std::string_view line) {
  if (!actor) return {};
  const auto start = std::chrono::steady_clock::now();
  State s(actor, line);
  s.scripting = true;
  while (!s.sync()) {
  }
  stats::CommandRun(true, std::chrono::steady_clock::now() - start);
  return s.cmd;
}

}  // namespace tarnway::cmd

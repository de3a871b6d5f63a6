// Dispatch, the command loop's passes and locking, delivery, and commands
// run inside commands, with test handlers filed through the registry.
#include "cmd/state.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "attr/direction.h"
#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "config/config.h"
#include "scoped_handlers.h"
#include "world.h"

namespace tarnway::cmd {
namespace {

using testing::Inv;
using testing::kPrompt;
using testing::NewLocation;
using testing::NewPlayer;
using testing::Place;
using testing::RecordingWriter;
using testing::WhereIs;
using Writes = std::vector<std::string>;
using Words = std::vector<std::string>;

// Expected text of one complete write. Text and prompt are compared as one string, so a stray
// newline, a missing colour or a second write makes the test fail.
std::string withPrompt(std::string_view text) {
  return std::string(text) + std::string(kPrompt);
}

// What the test handlers saw, one entry per run.
struct Probe {
  // Counted by record, so handlers that do not call it, such as outer and quietObserver, leave no
  // trace here.
  int runs = 0;
  // The LockIDs held during each run, in the order of State::locks.
  std::vector<std::vector<uint64_t>> lock_ids;
  // Kept for comparing addresses; null when the actor was in no Inventory.
  std::vector<has::Inventory*> wheres;
  std::vector<Words> words;
  // State::ok as outer found it right after its inner command, which shows whether the inner
  // result comes through.
  bool inner_ok = false;
  Words outer_words_after;
  std::string outer_cmd_after;
  // Set by a test before it calls Parse, and read by the handlers that need a participant or a
  // further location.
  has::ThingPtr target;  // a Thing a handler works on
  has::ThingPtr inner_actor;
};
// Handlers are given nothing but the State, so tests and handlers pass values through this one
// global. SetUp and TearDown both reset it.
Probe probe;

// Copies IDs and words instead of keeping references, because locks and words can change from one
// pass to the next.
void record(State& s) {
  ++probe.runs;
  std::vector<uint64_t> ids;
  for (const auto& l : s.locks) ids.push_back(l->LockID());
  probe.lock_ids.push_back(ids);
  probe.wheres.push_back(s.where.get());
  probe.words.push_back(s.words);
}

// Sends one message to each audience.
void talk(State& s) {
  record(s);
  s.msg.Actor->Send("actor text");
  // Without a participant this text goes nowhere: "testtalk" on its own gives Bob just the actor
  // text.
  s.msg.Participant->Send("participant text");
  s.msg.Observer->SendInfo("observer text");
  s.ok = true;
}

// Moves the actor north, asking for the neighbour's lock first.
void north(State& s) {
  record(s);
  has::Thing* here = s.where->Parent();
  has::InventoryPtr to = attr::FindExits(*here).LeadsTo(attr::kNorth);
  // The first pass holds just the actor's own location, so this asks for the other and returns
  // before anything is moved or sent. The handler is then run again from the top, this time with
  // both locks. CanLock is true for null too, so the room must have a north exit.
  if (!s.CanLock(to)) {
    s.AddLock(to);
    return;
  }
  s.where->Move(*s.actor, *to);
  s.msg.Actor->SendGood("You go north.");
  s.msg.Observer->SendInfo("Someone leaves north.");
  // Observer speaks to the room Bob started in; Filter picks out the buffer of the one he enters,
  // which exists because that room is locked too.
  s.msg.Observers.Filter({to.get()}).SendInfo("Someone arrives.");
  s.ok = true;
}

// First run: asks for the north location. Second: another command (played
// by this handler, under the right locks) moves the actor north and a third
// location is asked for. Later runs report where they ran.
void follow(State& s) {
  record(s);
  has::InventoryPtr to =
      attr::FindExits(*s.where->Parent()).LeadsTo(attr::kNorth);
  // probe.runs was just raised by record, so it is 1 on the first pass.
  if (probe.runs == 1) {
    s.AddLock(to);
    return;
  }
  if (probe.runs == 2) {
    // From here s.where no longer names the place the actor is in. The loop has to notice this
    // before the next run, although all the handler does is ask for another lock.
    s.where->Move(*s.actor, *to);
    s.AddLock(Inv(probe.target));
    return;
  }
  s.msg.Actor->Send("here");
}

// Sets the participant before talk sends, so that the participant text has someone to go to.
void setParticipant(State& s) {
  s.participant = probe.target;
  talk(s);
}

void inner(State& s) {
  record(s);
  probe.inner_actor = s.actor;
  s.msg.Actor->Send("inner actor");
  s.msg.Participant->Send("inner participant");
  s.msg.Observer->Send("inner observer");
  // The caller picks the outcome by the first word: "ok" arrives as OK and succeeds, anything else
  // or no word fails.
  s.ok = !s.words.empty() && s.words[0] == "OK";
}

// Runs TESTINNER in the way named by the first word, then notes ok, words and cmd to show what the
// inner command left behind.
void outer(State& s) {
  s.participant = probe.target;
  std::string how = s.words.empty() ? "ALL" : s.words[0];
  if (how == "ALL") s.scriptAll("TESTINNER", "ok");
  if (how == "ACTOR") s.scriptActor("TESTINNER", "ok");
  if (how == "NONE") s.scriptNone("TESTINNER", "fail");
  if (how == "PARTICIPANT") s.asParticipant("TESTINNER", "ok");
  if (how == "EMPTY") s.scriptAll("");
  probe.inner_ok = s.ok;
  probe.outer_words_after = s.words;
  probe.outer_cmd_after = s.cmd;
}

// An observer buffer silent before a quiet script stays silent after it;
// the others speak again.
void quietObserver(State& s) {
  // Plain "testquiet" has no words, so the observer buffer is silent before the script starts;
  // "testquiet loud" leaves it open.
  s.msg.Observer->Silent(s.words.empty() || s.words[0] != "LOUD");
  s.scriptNone("TESTINNER");
  // Sent after the script, so these two lines show which buffers were given their voice back.
  s.msg.Observer->Send("after");
  s.msg.Actor->Send("after");
}

void fail(State&) { throw std::runtime_error("handler bug"); }

void scripted(State& s) {
  record(s);
  s.msg.Actor->Send("scripted");
}

class StateTest : public ::testing::Test {
 protected:
  // One handler is filed in lower case on purpose, so CommandWordsIgnoreCase covers the filing as
  // well as the typed line.
  testing::ScopedHandlers handlers_{
      {talk, "testtalk"},           {north, "TESTNORTH"},
      {follow, "TESTFOLLOW"},       {setParticipant, "TESTPARTICIPANT"},
      {inner, "TESTINNER"},         {outer, "TESTOUTER"},
      {quietObserver, "TESTQUIET"}, {fail, "TESTFAIL"},
      {scripted, "$TESTSCRIPTED"}};

  // Called once before the first test of a suite, thus ahead of the handlers_ member. ScriptTest
  // inherits it and has it called for its own suite too.
  static void SetUpTestSuite() { Install(); }

  void SetUp() override {
    probe = Probe{};
    // Made in this order so that north has the lower LockID.
    north_ = NewLocation("North room");
    south_ = NewLocation("South room");
    attr::FindExits(*south_).AutoLink(attr::kNorth, Inv(north_));
    bob_ = NewPlayer("bob", bob_out_);
    ann_ = NewPlayer("ann", ann_out_);
    cat_ = NewPlayer("cat", cat_out_);
    // Bob and Ann start together and Cat alone to the north, so Cat shows what reaches the other
    // room.
    Place(bob_, south_);
    Place(ann_, south_);
    Place(cat_, north_);
  }
  void TearDown() override {
    // The crowd size is global configuration; left lowered, it would silence observers in later
    // tests.
    config::Inventory.CrowdSize = 10;
    probe = Probe{};
  }

  has::ThingPtr north_, south_, bob_, ann_, cat_;
  // Shared with the player, so the test can go on reading what the connection was sent.
  std::shared_ptr<RecordingWriter> bob_out_ =
      std::make_shared<RecordingWriter>();
  std::shared_ptr<RecordingWriter> ann_out_ =
      std::make_shared<RecordingWriter>();
  std::shared_ptr<RecordingWriter> cat_out_ =
      std::make_shared<RecordingWriter>();
};

TEST_F(StateTest, EmptyLineAnswersWithPromptOnly) {
  Parse(bob_, "");
  Parse(bob_, "   ");
  // Each empty line gives a write of its own, holding just the prompt. Ann gets no write at all,
  // not even a prompt.
  EXPECT_EQ(bob_out_->Writes(), (Writes{withPrompt(""), withPrompt("")}));
  EXPECT_TRUE(ann_out_->Writes().empty());
}

TEST_F(StateTest, UnknownWordsAnswerEhAndTheFirstHintsAtHelp) {
  Parse(bob_, "xyzzy");
  Parse(bob_, "the");
  std::string eh = withPrompt("\x1b[31mEh?\n");
  // The hint is part of the same write as the first "Eh?", ahead of the prompt.
  std::string hinted = withPrompt(
      "\x1b[31mEh?\n\x1b[33mNew here? Type HELP for the topics, or HELP and "
      "a command.\n");
  // The second unknown line gets the bare answer: the hint is given once, not at each mistake.
  EXPECT_EQ(bob_out_->Writes(), (Writes{hinted, eh}));
  // Scripted lines never hint.
  Script(cat_, "xyzzy");
  EXPECT_TRUE(cat_out_->Writes().empty() ||
              cat_out_->Writes().back().find("HELP") == std::string::npos);
}

TEST_F(StateTest, CommandWordsIgnoreCase) {
  // The leading "a" is skipped, so TESTTALK is still taken as the command word.
  for (const char* line : {"testtalk", "TestTalk", "a TESTTALK"})
    Parse(bob_, line);
  EXPECT_EQ(probe.runs, 3);
}

TEST_F(StateTest, DollarCommandsOnlyFromScripts) {
  Parse(bob_, "$testscripted");
  Parse(bob_, "$action x");
  // The refusal of a "$" word is spelled "Ehh?" and carries no hint, unlike that of an unknown
  // word.
  std::string ehh = withPrompt("\x1b[31mEhh?\n");
  EXPECT_EQ(bob_out_->Writes(), (Writes{ehh, ehh}));
  EXPECT_EQ(probe.runs, 0);

  bob_out_->Clear();
  // The same line succeeds through Script. The result is the command word in upper case, and the
  // output still goes to Bob.
  EXPECT_EQ(Script(bob_, "$testscripted now"), "$TESTSCRIPTED");
  EXPECT_EQ(probe.runs, 1);
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("\x1b[0mscripted\n")});
  // The word is returned even when no handler is filed for it; a null actor gives an empty string.
  EXPECT_EQ(Script(bob_, "$unfiled"), "$UNFILED");
  EXPECT_EQ(Script(nullptr, "$testscripted"), "");
}

TEST_F(StateTest, DeliversToEachAudience) {
  probe.target = ann_;
  // cat joins bob and ann in the south room.
  attr::FindInventory(*north_).Move(*cat_, *Inv(south_));
  Parse(bob_, "testparticipant");
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("\x1b[0mactor text\n")});
  // The one who acted gets text from the start of the line; the others get a newline first. Send
  // puts its colour code before that newline, SendInfo after it.
  EXPECT_EQ(ann_out_->Writes(),
            Writes{withPrompt("\x1b[0m\nparticipant text\n")});
  EXPECT_EQ(cat_out_->Writes(),
            Writes{withPrompt("\n\x1b[33mobserver text\n")});
}

TEST_F(StateTest, ParticipantThatIsNoPlayerGetsNothing) {
  has::ThingPtr rat = testing::NewItem("a rat", "rat");
  Place(rat, south_);
  probe.target = rat;
  Parse(bob_, "testparticipant");
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("\x1b[0mactor text\n")});
  // Having a participant that cannot read does not change who observes: Ann still gets the
  // observer text.
  EXPECT_EQ(ann_out_->Writes(),
            Writes{withPrompt("\n\x1b[33mobserver text\n")});
}

TEST_F(StateTest, CrowdedLocationHearsNothing) {
  config::Inventory.CrowdSize = 1;  // bob and ann make a crowd
  Parse(bob_, "testtalk");
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("\x1b[0mactor text\n")});
  EXPECT_TRUE(ann_out_->Writes().empty());
}

TEST_F(StateTest, SecondPassHoldsBothLocksInOrder) {
  Parse(bob_, "testnorth");
  ASSERT_EQ(probe.runs, 2);
  uint64_t n = Inv(north_)->LockID(), s = Inv(south_)->LockID();
  // Without this the order check below would prove nothing, as the south lock is both the first
  // taken and the one expected last.
  ASSERT_LT(n, s);
  EXPECT_EQ(probe.lock_ids[0], (std::vector<uint64_t>{s}));
  // North was asked for second but stands first: locks are kept by ascending LockID, not in the
  // order of asking.
  EXPECT_EQ(probe.lock_ids[1], (std::vector<uint64_t>{n, s}));
  EXPECT_EQ(WhereIs(bob_), Inv(north_));
  // One answer from the second pass only; both rooms hear of it.
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("\x1b[32mYou go north.\n")});
  EXPECT_EQ(ann_out_->Writes(),
            Writes{withPrompt("\n\x1b[33mSomeone leaves north.\n")});
  EXPECT_EQ(cat_out_->Writes(),
            Writes{withPrompt("\n\x1b[33mSomeone arrives.\n")});
}

TEST_F(StateTest, ActorMovedBetweenPassesIsFollowed) {
  has::ThingPtr third = NewLocation("Third room");
  probe.target = third;
  Parse(bob_, "testfollow");
  ASSERT_EQ(probe.runs, 3);
  EXPECT_EQ(probe.wheres[0], Inv(south_).get());
  // Run 1 is in the south room and asks for north. Run 2 holds both, moves Bob north and asks for
  // the third room. Run 3 starts from where Bob is now.
  EXPECT_EQ(probe.wheres[2], Inv(north_).get());
  // Just the new location's lock is held. The south lock and the third room asked for in run 2 are
  // dropped, as they belonged to the old place.
  EXPECT_EQ(probe.lock_ids[2], (std::vector<uint64_t>{Inv(north_)->LockID()}));
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("\x1b[0mhere\n")});
}

TEST_F(StateTest, ActorInNoInventoryDoesNothing) {
  auto out = std::make_shared<RecordingWriter>();
  // Never placed anywhere, so there is no Inventory to lock and the line is dropped without even a
  // prompt.
  has::ThingPtr ghost = NewPlayer("ghost", out);
  Parse(ghost, "testtalk");
  Parse(ghost, "");
  EXPECT_EQ(probe.runs, 0);
  EXPECT_TRUE(out->Writes().empty());
}

TEST_F(StateTest, LocationActorRunsWithoutLock) {
  // A location is in no Inventory either, but unlike the ghost it does run the command, with a
  // null where and no locks.
  Script(south_, "testtalk");
  ASSERT_EQ(probe.runs, 1);
  EXPECT_EQ(probe.wheres[0], nullptr);
  EXPECT_TRUE(probe.lock_ids[0].empty());
  // The observer text of an actor in no location goes nowhere.
  EXPECT_TRUE(bob_out_->Writes().empty());
  EXPECT_TRUE(ann_out_->Writes().empty());
}

TEST_F(StateTest, HandlerFailureReleasesLocksDeliversNothing) {
  // The exception passes through Parse to the caller; it is not swallowed by the loop.
  EXPECT_THROW(Parse(bob_, "testfail"), std::runtime_error);
  EXPECT_TRUE(bob_out_->Writes().empty());
  // Would never return if the pass had kept the lock.
  Inv(south_)->Lock();
  Inv(south_)->Unlock();
  Parse(bob_, "");
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("")});
}

TEST_F(StateTest, CanLockAndAddLock) {
  // Built by hand without the command loop, so it starts with no locks and none is really taken.
  State s(bob_, "");
  has::ThingPtr box =
      attr::NewThingWith(attr::NewName("a box"), attr::NewInventory());
  Place(box, south_);
  // Null counts as lockable, so asking about it never sends a handler round for another pass.
  EXPECT_TRUE(s.CanLock(nullptr));
  // The box lies in the south room, and that room's lock is the one that covers it.
  EXPECT_FALSE(s.CanLock(attr::FindInventory(*box)));
  s.AddLock(attr::FindInventory(*box));  // its outermost: the south room
  EXPECT_TRUE(s.CanLock(attr::FindInventory(*box)));
  EXPECT_TRUE(s.CanLock(Inv(south_)));
  s.AddLock(Inv(south_));  // no duplicate
  s.AddLock(nullptr);
  s.AddLock(Inv(north_));
  // Four further calls add just one lock: the south room is there already and null is ignored.
  // North, added last, is sorted to the front.
  ASSERT_EQ(s.locks.size(), 2u);
  EXPECT_EQ(s.locks[0], Inv(north_));
  EXPECT_EQ(s.locks[1], Inv(south_));
  // A Thing without an Inventory gives the null one: nothing to lock.
  EXPECT_TRUE(s.CanLock(attr::FindInventory(*testing::NewItem("x", "x"))));
}

// One way of running TESTINNER from TESTOUTER, with the writes expected for each of the three
// players. The ok field is what outer sees afterwards.
struct ScriptCase {
  const char* name;
  const char* line;
  Writes bob, ann, cat;  // bob acts; ann is participant; cat observes
  bool ok;
};

class ScriptTest : public StateTest,
                   public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptTest, Audiences) {
  const ScriptCase& c = GetParam();
  probe.target = ann_;
  // Cat joins the other two, so each audience has exactly one player.
  attr::FindInventory(*north_).Move(*cat_, *Inv(south_));
  Parse(bob_, c.line);
  EXPECT_EQ(bob_out_->Writes(), c.bob);
  EXPECT_EQ(ann_out_->Writes(), c.ann);
  EXPECT_EQ(cat_out_->Writes(), c.cat);
  EXPECT_EQ(probe.inner_ok, c.ok);
  // The inner command had its own command word; outer must find its own back.
  EXPECT_EQ(probe.outer_cmd_after, "TESTOUTER");
}

// Defined ahead of kScriptCases, which copies it: objects built at run time in one source file are
// built in order of definition.
const std::string kPromptOnly(kPrompt);
// A silenced actor still gets his prompt, as in None. That case passes "fail", so its false result
// shows that silence does not hide the outcome.
const ScriptCase kScriptCases[] = {
    {"All",
     "testouter all",
     {withPrompt("\x1b[0minner actor\n")},
     {withPrompt("\x1b[0m\ninner participant\n")},
     {withPrompt("\x1b[0m\ninner observer\n")},
     true},
    {"ActorOnly",
     "testouter actor",
     {withPrompt("\x1b[0minner actor\n")},
     {},
     {},
     true},
    {"None", "testouter none", {kPromptOnly}, {}, {}, false},
    // The participant runs it: ann hears the actor text, bob what was
    // meant for the participant.
    {"AsParticipant",
     "testouter participant",
     {withPrompt("\x1b[0minner participant\n")},
     {withPrompt("\x1b[0m\ninner actor\n")},
     {withPrompt("\x1b[0m\ninner observer\n")},
     true},
    // A line without words runs the empty-word handler, which succeeds.
    {"EmptyLine", "testouter empty", {kPromptOnly}, {}, {}, true},
};

// The case names become part of the test names, so each must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Variants, ScriptTest,
                         ::testing::ValuesIn(kScriptCases),
                         [](const auto& p) { return p.param.name; });

TEST_F(StateTest, ScriptRestoresOuterWordsAndFlags) {
  probe.target = ann_;
  Parse(bob_, "testouter actor");
  EXPECT_EQ(probe.outer_words_after, Words{"ACTOR"});
  ASSERT_EQ(probe.words.size(), 1u);
  // The inner command saw just the word handed to it, not outer's ACTOR. Outer does not call
  // record, hence the single entry.
  EXPECT_EQ(probe.words[0], Words{"OK"});
}

TEST_F(StateTest, AsParticipantSwapsActorsBack) {
  probe.target = ann_;
  Parse(bob_, "testouter participant");
  EXPECT_EQ(probe.inner_actor, ann_);
  // This clears the target too, so the second line runs with no participant.
  probe = Probe{};
  Parse(bob_, "testouter all");
  EXPECT_EQ(probe.inner_actor, bob_);
}

TEST_F(StateTest, ScriptNoneRestoresSilentFlags) {
  Parse(bob_, "testquiet");
  // "inner actor" is missing but "after" is there: the actor buffer was quiet during the script
  // and no longer.
  EXPECT_EQ(bob_out_->Writes(), Writes{withPrompt("\x1b[0mafter\n")});
  EXPECT_TRUE(ann_out_->Writes().empty());
  Parse(bob_, "testquiet loud");
  EXPECT_EQ(ann_out_->Writes(), Writes{withPrompt("\x1b[0m\nafter\n")});
}

}  // namespace
}  // namespace tarnway::cmd

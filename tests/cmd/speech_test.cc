// SAY, SHOUT, SNEEZE, TELL/TALK, WHISPER and $ACT on a line of four
// locations, west to east: the room the speaker is in, one, two and three
// moves away. Whole writes compared, colours and prompt included.
#include <gtest/gtest.h>

#include <string>

#include "attr/direction.h"
#include "fixture.h"

namespace tarnway::cmd::testing {
namespace {

// Each test has one player act through Run or RunScript and compares the whole list of writes.
// others() then gives what the bystanders got, so a message that carries too far fails as surely
// as a missing one.
class SpeechTest : public CommandTest {
 protected:
  void SetUp() override {
    // The speaker's room is made last, so every neighbour's lock comes
    // before its own and the neighbours are locked on a later pass.
    has::ThingPtr three = AddLocation("the far room");
    has::ThingPtr two = AddLocation("the yard");
    one_ = AddLocation("the porch");
    here_ = AddLocation("the hall");
    // The links make a chain, so a player's distance from Bob in moves is the number of links
    // between their rooms.
    Link(here_, attr::kEast, one_);
    Link(one_, attr::kEast, two);
    Link(two, attr::kEast, three);
    // Three players share the hall: Bob speaks, Ann is the one spoken to, and Fay shows what a
    // bystander gets. The crowd tests rely on this count of three.
    bob_ = AddPlayer("Bob", here_);
    ann_ = AddPlayer("Ann", here_);
    fay_ = AddPlayer("Fay", here_);
    near_ = AddPlayer("Near", one_);
    far_ = AddPlayer("Far", two);
    away_ = AddPlayer("Away", three);
  }

  // What each of the others received, in the order ann, fay, near, far,
  // away.
  std::vector<Lines> others() const {
    // Writes hands over what has gathered and leaves nothing behind, so a second call straight
    // after this one gives five empty lists.
    return {Writes(ann_), Writes(fay_), Writes(near_), Writes(far_),
            Writes(away_)};
  }

  // The two farther rooms stay local to SetUp because no test adds anything to them.
  has::ThingPtr here_, one_, bob_, ann_, fay_, near_, far_, away_;
};

TEST_F(SpeechTest, SayIsHeardHereAndTalkingNearby) {
  EXPECT_EQ(Run(bob_, "say The cat is in the box"),
            Lines{Reply({Green("You say: The cat is in the box")})});
  // Ann and Fay are both in the hall, so one expected list serves for both.
  Lines said{Seen({Yellow("Bob says: The cat is in the box")})};
  // One move away the words and the speaker are lost and just the fact of talking is left; from
  // two moves on there is nothing.
  EXPECT_EQ(
      others(),
      (std::vector<Lines>{
          said, said, {Seen({Yellow("You hear talking nearby.")})}, {}, {}}));
}

TEST_F(SpeechTest, SayAloneStillHeardNearby) {
  // Near needs a listener in the porch, or the say would get the answer meant for someone alone.
  has::ThingPtr alone = AddPlayer("Cid", one_);
  EXPECT_EQ(Run(near_, "say hello?"), Lines{Reply({Green("You say: hello?")})});
  // Cid hears Near; now Near leaves and Cid talks to nobody.
  EXPECT_EQ(Writes(alone), Lines{Seen({Yellow("Near says: hello?")})});
  // Near goes from the porch to the yard. That leaves Cid alone, yet with Near still one move
  // away.
  Run(near_, "e");
  // The answer changes when nobody shares the room, but the sound still goes out to the neighbours
  // on both sides.
  EXPECT_EQ(Run(alone, "SAY Anyone?"),
            Lines{Reply({Yellow("Talking to yourself again?")})});
  // The hall is one move from the porch, so Near's earlier say was heard here too. The single
  // write expected is that of Cid's say, which holds because what came before the last Run is
  // gone.
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("You hear talking nearby.")})});
  EXPECT_EQ(Writes(near_), Lines{Seen({Yellow("You hear talking nearby.")})});
}

TEST_F(SpeechTest, DoubleQuoteMarkSaysWithOrWithoutSpace) {
  for (const char* line : {"\" hello", "\"hello"}) {
    EXPECT_EQ(Run(bob_, line), Lines{Reply({Green("You say: hello")})});
    EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob says: hello")})});
  }
}

TEST_F(SpeechTest, EmptyMessagesAreRefused) {
  // The answer is the whole write, so the colour of a refusal is checked along with its words.
  struct Case {
    const char* line;
    std::string answer;
  };
  // "say the" counts as empty because a lone THE is no message, and "talk to ann" finds Ann
  // because TO is passed over. NEAR fails like ZED although that player exists: the search stays
  // in the speaker's room. An unknown name comes back in upper case as it was matched, a found one
  // as the player's own name.
  for (const Case& c : {
           Case{"say", Reply({Yellow("What did you want to say?")})},
           Case{"say the", Reply({Yellow("What did you want to say?")})},
           Case{"shout", Reply({Yellow("You go to shout something...")})},
           Case{"tell", Reply({Yellow("You go to tell someone something...")})},
           Case{"talk", Reply({Yellow("Who did you want to talk to?")})},
           Case{"tell zed hello",
                Reply({Red("There is no 'ZED' here to talk to.")})},
           Case{"talk near hello",
                Reply({Red("There is no 'NEAR' here to talk to.")})},
           Case{"tell Ann", Reply({Red("What did you want to tell Ann?")})},
           Case{"talk to ann",
                Reply({Yellow("What did you want say to Ann?")})},
           Case{"whisper",
                Reply({Yellow("You go to whisper something to someone...")})},
           Case{"whisper zed psst",
                Reply({Red("There is no 'ZED' here to whisper to.")})},
           Case{"whisper ann",
                Reply({Red("What did you want to whisper to Ann?")})},
       }) {
    EXPECT_EQ(Run(bob_, c.line), Lines{c.answer}) << c.line;
    // Five empty lists: a refused message must not be heard by the others, not even as talking
    // nearby.
    EXPECT_EQ(others(), std::vector<Lines>(5)) << c.line;
  }
}

TEST_F(SpeechTest, ShoutCarriesTwoMoves) {
  EXPECT_EQ(Run(bob_, "shout Help me!"),
            Lines{Reply({Green("You shout: Help me!")})});
  Lines shouted{Seen({Yellow("Bob shouts: Help me!")})};
  // Detail falls off with each move: speaker and words in the hall, words without the speaker in
  // the porch, just the noise in the yard, nothing in the far room.
  EXPECT_EQ(others(), (std::vector<Lines>{
                          shouted,
                          shouted,
                          {Seen({Yellow("You hear someone shout: Help me!")})},
                          {Seen({Yellow("You hear shouting nearby.")})},
                          {}}));
}

TEST_F(SpeechTest, SneezeCarriesTwoMoves) {
  // The word after SNEEZE changes nothing in the answer.
  EXPECT_EQ(Run(bob_, "sneeze loudly"),
            Lines{Reply({Green("You sneeze. Aaahhhccchhhooo!")})});
  Lines sneezed{Seen({Yellow("You see Bob sneeze.")})};
  EXPECT_EQ(others(),
            (std::vector<Lines>{sneezed,
                                sneezed,
                                {Seen({Yellow("You hear a loud sneeze.")})},
                                {Seen({Yellow("You hear a sneeze.")})},
                                {}}));
}

TEST_F(SpeechTest, CrowdsHearNothing) {
  // A room is a crowd when it holds more players than CrowdSize. With 1, the hall (3) and the
  // porch (2) are crowds, while Far alone in the yard is not and still hears.
  config::Inventory.CrowdSize = 1;  // the hall (three) is a crowd
  AddPlayer("Cid", one_);           // and so is the porch (two)
  // The crowd silences the listeners, not the answer to the one who shouts.
  EXPECT_EQ(Run(bob_, "shout Fire"), Lines{Reply({Green("You shout: Fire")})});
  EXPECT_EQ(
      others(),
      (std::vector<Lines>{
          {}, {}, {}, {Seen({Yellow("You hear shouting nearby.")})}, {}}));
}

TEST_F(SpeechTest, TellSpeaksToOneAndOthersHear) {
  EXPECT_EQ(Run(bob_, "tell Ann Meet me in the garden"),
            Lines{Reply({Green("You say to Ann: Meet me in the garden")})});
  // Fay gets the full message with Ann's name in it, so TELL is not private. The porch hears the
  // same talking as for SAY.
  EXPECT_EQ(others(),
            (std::vector<Lines>{
                {Seen({Yellow("Bob says to you: Meet me in the garden")})},
                {Seen({Yellow("Bob says to Ann: Meet me in the garden")})},
                {Seen({Yellow("You hear talking nearby.")})},
                {},
                {}}));
  // TALK takes the same path, and it works without TO before the name.
  EXPECT_EQ(Run(bob_, "talk fay hi"),
            Lines{Reply({Green("You say to Fay: hi")})});
}

TEST_F(SpeechTest, TellMessageStartsAfterTheName) {
  // The first ANN is used up as the name; the second stays in the message, in the case it was
  // typed.
  EXPECT_EQ(Run(bob_, "TELL ANN hello ann"),
            Lines{Reply({Green("You say to Ann: hello ann")})});
  // THE before the name is skipped, but in the next line THE after the name belongs to the message
  // and is kept.
  EXPECT_EQ(Run(bob_, "tell the ann hello"),
            Lines{Reply({Green("You say to Ann: hello")})});
  EXPECT_EQ(Run(bob_, "tell ann the end of it"),
            Lines{Reply({Green("You say to Ann: the end of it")})});
}

TEST_F(SpeechTest, TellPicksTheLaterOfTwoWithTheAlias) {
  // Annie enters the hall after Ann and also answers to ANN, so the two compete for the same word.
  has::ThingPtr annie = AddPlayer("Annie", here_, {"ANNIE", "ANN"});
  EXPECT_EQ(Run(bob_, "tell ann hi"),
            Lines{Reply({Green("You say to Annie: hi")})});
  EXPECT_EQ(Writes(annie), Lines{Seen({Yellow("Bob says to you: hi")})});
  // Ann was passed over, so she gets the bystander's version with Annie's name.
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob says to Annie: hi")})});
}

TEST_F(SpeechTest, WhisperReachesOnlyThisRoom) {
  EXPECT_EQ(
      Run(bob_, "whisper ann The password is swordfish"),
      Lines{Reply({Green("You whisper to Ann: The password is swordfish")})});
  // Fay learns that Bob whispered and to whom, but not the words. Unlike TELL, nothing reaches the
  // porch.
  EXPECT_EQ(
      others(),
      (std::vector<Lines>{
          {Seen({Yellow("Bob whispers to you: The password is swordfish")})},
          {Seen({Yellow("Bob whispers something to Ann.")})},
          {},
          {},
          {}}));
}

TEST_F(SpeechTest, ActIsScriptedOnly) {
  // Typed by a player, the command is refused and nobody else sees a thing.
  EXPECT_EQ(Run(bob_, "$act grins"), Lines{Reply({Red("Ehh?")})});
  EXPECT_EQ(others(), std::vector<Lines>(5));

  // RunScript returns the command word in upper case, without the rest of the line.
  EXPECT_EQ(RunScript(bob_, "$act grins widely"), "$ACT");
  // The actor reads the same third person sentence as the room; there is no "You" form.
  EXPECT_EQ(Writes(bob_), Lines{Reply({Yellow("Bob grins widely")})});
  EXPECT_EQ(others(), (std::vector<Lines>{{Seen({Yellow("Bob grins widely")})},
                                          {Seen({Yellow("Bob grins widely")})},
                                          {},
                                          {},
                                          {}}));
  RunScript(bob_, "$act");
  EXPECT_EQ(Writes(bob_),
            Lines{Reply({Yellow("What was it that you wanted to act out?")})});
}

TEST_F(SpeechTest, ActOfACreature) {
  // The actor here is an item and not a player. Its name "a black cat" opens the sentence as "The
  // black cat".
  has::ThingPtr cat = AddItem("a black cat", {"CAT"}, here_);
  RunScript(cat, "$act purrs.");
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("The black cat purrs.")})});

  config::Inventory.CrowdSize = 2;  // three players: a crowd
  RunScript(cat, "$act purrs.");
  EXPECT_EQ(Writes(bob_), Lines{});
}

}  // namespace
}  // namespace tarnway::cmd::testing

// GET, DROP, PUT and TAKE on a small world: the whole writes the actor and
// the others in the location receive, colours and prompt included, and
// where the items end up.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "attr/body.h"
#include "attr/cleanup.h"
#include "attr/narrative.h"
#include "attr/reset.h"
#include "attr/usable_item.h"
#include "item_fixture.h"

namespace tarnway::cmd::testing {
namespace {

using namespace std::chrono_literals;

// GET

class GetTest : public ItemWorld {
 protected:
  // The items are picked to serve the refusal table as well. Two share the alias BALL and differ
  // by a qualifier, so "red ball" names one, "all ball" names both and "3rd ball" asks for more
  // than there are. The coin lies in the bag rather than directly in the hall, which is why "get
  // coin" is answered as if it were unknown.
  void SetUp() override {
    ItemWorld::SetUp();
    red_ = AddItem("a red ball", {"BALL", "+RED"}, hall_);
    blue_ = AddItem("a blue ball", {"BALL", "+BLUE"}, hall_);
    // A vetoing item supplies the refusal text itself, and the actor gets it word for word. The
    // rock below is refused through its Narrative attribute instead and gets the general "For some
    // reason" answer.
    statue_ = AddItem("a statue", {"STATUE"}, hall_,
                      Vetoing("GET", "The statue is far too heavy to lift."));
    AddItem("a rock", {"ROCK"}, hall_, attr::NewNarrative());
    has::ThingPtr bag = AddItem("a bag", {"BAG"}, hall_, attr::NewInventory());
    AddItem("a coin", {"COIN"}, bag);
  }
  has::ThingPtr red_, blue_, statue_;
};

// The actor reads "the red ball" while the onlooker reads "a red ball". Cid is expected to have no
// write at all, which is an empty list and not a list holding an empty string.
TEST_F(GetTest, PicksUpAndOthersHereSeeIt) {
  EXPECT_EQ(Run(bob_, "get the red ball"),
            Lines{Reply({Green("You get the red ball.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob get a red ball.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_EQ(WhereIs(red_), Inv(bob_));
  // Checked besides WhereIs, so that an item listed both with Bob and in the hall would be caught.
  EXPECT_FALSE(InPlay(hall_, red_));
}

// The line splits into four phrases: "blue ball", "xyzzy", "statue" and "red ball". A qualifier
// belongs to the alias that follows it. All four answers arrive in one write, hence a single
// Reply.
TEST_F(GetTest, AnswersEveryPhraseInTypedOrder) {
  // A refusal in the middle does not stop the phrases after it.
  EXPECT_EQ(Run(bob_, "get blue ball xyzzy statue red ball"),
            Lines{Reply({Green("You get the blue ball."),
                         Red("You see no 'XYZZY' to get."),
                         Red("The statue is far too heavy to lift."),
                         Green("You get the red ball.")})});
  // Ann is told of the two items that were picked up; the unknown word and the vetoed statue leave
  // no trace in her write.
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob get a blue ball."),
                                      Yellow("You see Bob get a red ball.")})});
  // The blue ball is expected first because it was typed first, although SetUp put the red one
  // into the hall before it.
  EXPECT_EQ(Holds(bob_), (has::ThingList{blue_, red_}));
}

TEST_F(GetTest, AllTakesEveryMatch) {
  // "all ball" has no qualifier, so it matches both balls. The expected list follows the order in
  // which SetUp added them.
  Run(bob_, "get all ball");
  EXPECT_EQ(Holds(bob_), (has::ThingList{red_, blue_}));
}

using GetRefusalTest = Refusals<GetTest>;

// Runs once per row of the table, each time on a freshly built world, so no row can depend on what
// another did. Bob starts with nothing in GetTest, so an empty list shows that nothing was picked
// up.
TEST_P(GetRefusalTest, AnswersTheActorOnly) {
  ExpectRefused(GetParam());
  EXPECT_EQ(Holds(bob_), has::ThingList{});
}

// RefusalName turns the first member of each row into the end of the test's name, as in
// Get/GetRefusalTest.AnswersTheActorOnly/NoWords. It must therefore be unique within the table and
// made of letters, digits or underscores, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(
    Get, GetRefusalTest,
    ::testing::Values(
        Refusal{"NoWords", "get",
                Reply({Yellow("You go to get... something?")})},
        Refusal{"Unknown", "get xyzzy",
                Reply({Red("You see no 'XYZZY' to get.")})},
        Refusal{"NotEnough", "get 3rd ball",
                Reply({Red("You don't see that many 'BALL' to get.")})},
        Refusal{"Oneself", "get bob",
                Reply({Yellow("Trying to pick yourself up by your "
                              "bootlaces?")})},
        Refusal{"AnotherPlayer", "get ann",
                Reply({Red("Ann does not want to be picked up!")})},
        Refusal{"Narrative", "get rock",
                Reply({Red("For some reason you cannot get the rock.")})},
        Refusal{"VetoedByItem", "get statue",
                Reply({Red("The statue is far too heavy to lift.")})},
        Refusal{"InsideAContainer", "get coin",
                Reply({Red("You see no 'COIN' to get.")})}),
    RefusalName);

// Three vetoes compete. The statue answers with its own text although the hall objects too, and
// the red ball, which has no veto, gets the hall's. Bob's text must not appear, since one refusal
// per item is reported.
TEST_F(GetTest, ItemVetoesBeforeLocationBeforeActor) {
  hall_->Add(Vetoing("GET", "Nothing leaves the hall."));
  bob_->Add(Vetoing("GET", "Your fingers are numb."));
  EXPECT_EQ(Run(bob_, "get statue red ball"),
            Lines{Reply({Red("The statue is far too heavy to lift."),
                         Red("Nothing leaves the hall.")})});
}

// With no veto on the ball or the hall, the actor's own is the one that answers, and the ball
// stays where it was.
TEST_F(GetTest, ActorVeto) {
  bob_->Add(Vetoing("GET", "Your fingers are numb."));
  EXPECT_EQ(Run(bob_, "get red ball"),
            Lines{Reply({Red("Your fingers are numb.")})});
  EXPECT_TRUE(InPlay(hall_, red_));
}

TEST_F(GetTest, WithoutAnInventoryNothingCanBeCarried) {
  has::ThingPtr dee = AddPlayerWithoutInventory();
  // Parse is called directly because Dee's writes are read from dee_out_, whereas Run returns what
  // the fixture's own map of writers recorded.
  Parse(dee, "get red ball");
  EXPECT_EQ(dee_out_->Writes(),
            Lines{Reply({Red("You can't carry anything!")})});
  EXPECT_TRUE(InPlay(hall_, red_));
}

// Getting the torch leaves Bob with a different Thing that has its own UID and no Reset, while the
// original goes out of play. After 20 seconds in all the original is back in the hall, so both
// torches exist at the end.
TEST_F(GetTest, SpawnableItemGivesACopyAndComesBackAfterItsReset) {
  has::ThingPtr torch = AddItem("a torch", {"TORCH"}, hall_,
                                attr::NewReset(20s, 0s, true, false));
  SetOriginHere(torch);
  EXPECT_EQ(Run(bob_, "get torch"),
            Lines{Reply({Green("You get the torch.")})});

  has::ThingList carried = Holds(bob_);
  // An assertion that ends the test, because carried[0] below would read past the end of an empty
  // list.
  ASSERT_EQ(carried.size(), 1u);
  const has::ThingPtr& copy = carried[0];
  EXPECT_NE(copy, torch);
  EXPECT_NE(copy->UID(), torch->UID());
  EXPECT_FALSE(attr::FindReset(*copy).Found());
  EXPECT_TRUE(OutOfPlay(hall_, torch));

  // One second short of the reset delay of 20s, so nothing may have been delivered yet. The next
  // Advance adds up with this one to exactly 20s.
  Advance(19s);
  EXPECT_EQ(DeliveredSoFar(), std::vector<Delivered>{});
  Advance(1s);
  EXPECT_EQ(DeliveredSoFar(),
            (std::vector<Delivered>{{hall_, "$RESET " + torch->UID()}}));
  EXPECT_TRUE(InPlay(hall_, torch));
  // The original's return must not take the copy away from Bob.
  EXPECT_EQ(Holds(bob_), carried);
}

// DROP

class DropTest : public ItemWorld {
 protected:
  // Bob carries all three items from the start. The refusal test below counts on exactly three, so
  // adding or removing one here means changing that number too.
  void SetUp() override {
    ItemWorld::SetUp();
    ball_ = AddItem("a red ball", {"BALL"}, bob_, attr::NewCleanup(30s, 0s));
    apple_ = AddItem("an apple", {"APPLE"}, bob_);
    pearl_ = AddItem("a black pearl", {"PEARL"}, bob_,
                     Vetoing("DROP", "The pearl will not leave you."));
  }
  has::ThingPtr ball_, apple_, pearl_;
};

TEST_F(DropTest, PutsDownAndStartsTheCleanup) {
  EXPECT_EQ(Run(bob_, "drop ball"),
            Lines{Reply({Green("You drop the red ball.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob drops a red ball.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_TRUE(InPlay(hall_, ball_));

  Advance(30s);
  // Guards the [0] below against an empty list. Just the first delivery is compared, so the test
  // does not fix what may follow it.
  ASSERT_FALSE(DeliveredSoFar().empty());
  EXPECT_EQ(DeliveredSoFar()[0],
            (Delivered{hall_, "$CLEANUP " + ball_->UID()}));
}

// Of the four phrases the pearl is vetoed and "xyzzy" matches nothing, yet the apple and the ball
// after them are still dropped. Ann reads of those two in one write.
TEST_F(DropTest, AnswersEveryPhraseInTypedOrder) {
  EXPECT_EQ(Run(bob_, "drop pearl apple xyzzy ball"),
            Lines{Reply({Red("The pearl will not leave you."),
                         Green("You drop the apple."),
                         Red("You have no 'XYZZY' to drop."),
                         Green("You drop the red ball.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob drops an apple."),
                                      Yellow("Bob drops a red ball.")})});
  EXPECT_EQ(Holds(bob_), has::ThingList{pearl_});
}

using DropRefusalTest = Refusals<DropTest>;

TEST_P(DropRefusalTest, AnswersTheActorOnly) {
  ExpectRefused(GetParam());
  EXPECT_EQ(Holds(bob_).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Drop, DropRefusalTest,
    ::testing::Values(
        Refusal{"NoWords", "drop",
                Reply({Yellow("You go to drop... something?")})},
        Refusal{"Unknown", "drop xyzzy",
                Reply({Red("You have no 'XYZZY' to drop.")})},
        Refusal{"NotEnough", "drop 2nd apple",
                Reply({Red("You don't have that many 'APPLE' to drop.")})},
        Refusal{"VetoedByItem", "drop pearl",
                Reply({Red("The pearl will not leave you.")})}),
    RefusalName);

// Ann carries nothing, so the answer is the general one and does not name 'BALL', as it would for
// a player who carries other things.
TEST_F(DropTest, NothingToDrop) {
  EXPECT_EQ(Run(ann_, "drop ball"),
            Lines{Reply({Red("You don't have anything to drop.")})});
}

// The order is the reverse of GET, where the location's veto comes before the actor's. First the
// hall objects alone and its text is given; then Bob objects as well and his text replaces it.
TEST_F(DropTest, ActorVetoesBeforeLocation) {
  hall_->Add(Vetoing("DROP", "No littering in the hall."));
  EXPECT_EQ(Run(bob_, "drop apple"),
            Lines{Reply({Red("No littering in the hall.")})});
  bob_->Add(Vetoing("DROP", "You cling to it."));
  EXPECT_EQ(Run(bob_, "drop apple"), Lines{Reply({Red("You cling to it.")})});
  EXPECT_EQ(WhereIs(apple_), Inv(bob_));
}

// PUT

class PutTest : public ItemWorld {
 protected:
  // The balls are split on purpose: the red one is carried, the blue one lies on the floor. "put
  // apple all ball" finds both, so a container is looked for in both places. The bag is carried
  // while the chest and the box stand in the hall, which gives the cleanup tests one container of
  // each kind.
  void SetUp() override {
    ItemWorld::SetUp();
    ball_ = AddItem("a red ball", {"BALL", "+RED"}, bob_,
                    attr::NewCleanup(30s, 0s));
    apple_ = AddItem("an apple", {"APPLE"}, bob_, attr::NewCleanup(30s, 0s));
    bag_ = AddItem("a bag", {"BAG"}, bob_, attr::NewInventory());
    AddItem("a black pearl", {"PEARL"}, bob_,
            Vetoing("PUT", "The pearl will not leave you."));
    chest_ = AddItem("a chest", {"CHEST"}, hall_, attr::NewInventory());
    AddItem("a blue ball", {"BALL", "+BLUE"}, hall_);
    // A container refuses under "PUTIN", whereas an item that will not be put away refuses under
    // "PUT", as the pearl does.
    AddItem("a box", {"BOX"}, hall_, attr::NewInventory(),
            Vetoing("PUTIN", "The box is nailed shut."));
  }
  has::ThingPtr ball_, apple_, bag_, chest_;
};

// The last phrase names the container and those before it the items. The word between them is
// optional: other tests type "in" or leave it out.
TEST_F(PutTest, PutsEachItemIntoACarriedContainer) {
  EXPECT_EQ(Run(bob_, "put red ball apple into bag"),
            Lines{Reply({Green("You put the red ball into the bag."),
                         Green("You put the apple into the bag.")})});
  // The others are told once, whatever went in.
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("You see Bob put something into a bag.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_EQ(Holds(bag_), (has::ThingList{ball_, apple_}));

  // What a player carries is not cleaned away.
  Advance(60s);
  // Both items have a cleanup of 30s, so 60s would have been enough for either to be delivered had
  // it been started.
  EXPECT_EQ(DeliveredSoFar(), std::vector<Delivered>{});
}

TEST_F(PutTest, IntoAContainerOnTheFloorStartsTheCleanup) {
  EXPECT_EQ(Run(bob_, "put apple in chest"),
            Lines{Reply({Green("You put the apple into the chest.")})});
  Advance(30s);
  // The message goes to the chest, which holds the apple, and not to the hall in which the chest
  // stands.
  EXPECT_EQ(DeliveredSoFar(),
            (std::vector<Delivered>{{chest_, "$CLEANUP " + apple_->UID()}}));
}

TEST_F(PutTest, AContainerGoesInWithWhatItHolds) {
  has::ThingPtr coin = AddItem("a coin", {"COIN"}, bag_);
  // The bag is a container too, but as the first of two phrases it is the item to be moved.
  Run(bob_, "put bag chest");
  EXPECT_EQ(Holds(chest_), has::ThingList{bag_});
  EXPECT_EQ(Holds(bag_), has::ThingList{coin});
  // Only what lies directly in the chest can be taken out of it.
  EXPECT_EQ(Run(bob_, "take coin chest"),
            Lines{Reply({Red("The chest does not seem to contain 'COIN'.")})});
  EXPECT_EQ(Run(bob_, "take bag chest"),
            Lines{Reply({Green("You take the bag out of the chest.")})});
  EXPECT_EQ(Holds(bag_), has::ThingList{coin});
}

// Kept out of the refusal table because Ann is told as well, while the rows there expect an answer
// to the actor alone.
TEST_F(PutTest, AContainerIntoItselfIsAParadox) {
  EXPECT_EQ(
      Run(bob_, "put bag bag"),
      Lines{Reply({Yellow("It might be interesting to put a bag inside "
                          "itself, but probably paradoxical as well.")})});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("Bob seems to be trying to turn a bag into a "
                               "paradox.")})});
  EXPECT_EQ(WhereIs(bag_), Inv(bob_));
}

using PutRefusalTest = Refusals<PutTest>;

// Both containers start empty, so an item that went in despite a refusal would show up here.
TEST_P(PutRefusalTest, AnswersTheActorOnly) {
  ExpectRefused(GetParam());
  EXPECT_EQ(Holds(bag_), has::ThingList{});
  EXPECT_EQ(Holds(chest_), has::ThingList{});
}

// A single phrase is answered by what it matches: "put apple" asks for a container, "put bag" asks
// for something to put in it. In "put apple red ball" the qualifier joins the last two words, so
// the red ball is the intended container and is refused as one.
INSTANTIATE_TEST_SUITE_P(
    Put, PutRefusalTest,
    ::testing::Values(
        Refusal{"NoWords", "put",
                Reply({Yellow("You go to put something into something "
                              "else...")})},
        Refusal{"UnknownAlone", "put xyzzy",
                Reply({Red("You have no 'XYZZY' to put into anything.")})},
        Refusal{"UnknownContainer", "put apple xyzzy",
                Reply({Red("You see no 'XYZZY' to put things into.")})},
        Refusal{"NotEnoughAlone", "put 3rd ball",
                Reply({Red("You don't have that many 'BALL' to put into "
                           "anything.")})},
        Refusal{"NotEnoughContainers", "put apple 3rd ball",
                Reply({Red("You don't see that many 'BALL' to put things "
                           "into.")})},
        Refusal{"SeveralAlone", "put all ball",
                Reply({Red("You go to put things into... something?")})},
        Refusal{"SeveralContainers", "put apple all ball",
                Reply({Red("You can only put things into one container at a "
                           "time.")})},
        Refusal{"NoContainerNamed", "put apple",
                Reply({Red("What did you want to put an apple into?")})},
        Refusal{"OnlyAContainerNamed", "put bag",
                Reply({Red("Did you want to put something into a bag?")})},
        Refusal{"NotAContainer", "put apple red ball",
                Reply({Red("A red ball isn't something you can put things "
                           "in.")})},
        Refusal{"IntoAPlayer", "put apple ann",
                Reply({Red("You can't put anything into Ann!")})},
        Refusal{"ContainerVeto", "put apple box",
                Reply({Red("The box is nailed shut.")})},
        Refusal{"UnknownItem", "put xyzzy bag",
                Reply({Red("You have no 'XYZZY' to put into the bag.")})},
        Refusal{"NotEnoughItems", "put 2nd apple bag",
                Reply({Red("You don't have that many 'APPLE' to put into the "
                           "bag.")})},
        Refusal{"ItemVeto", "put pearl bag",
                Reply({Red("The pearl will not leave you.")})}),
    RefusalName);

// TAKE

class TakeTest : public ItemWorld {
 protected:
  // The refusal test counts on five things in the chest (gem, coin, pearl, rune and sigil) and on
  // two with Bob (apple and red ball). The second ball lies in the hall so that "all ball" matches
  // more than one possible container.
  void SetUp() override {
    ItemWorld::SetUp();
    chest_ = AddItem("a chest", {"CHEST"}, hall_, attr::NewInventory());
    gem_ = AddItem("a gem", {"GEM"}, chest_);
    coin_ = AddItem("a coin", {"COIN"}, chest_);
    AddItem("a black pearl", {"PEARL"}, chest_,
            Vetoing("TAKE", "The pearl is stuck fast."));
    AddItem("a rune", {"RUNE"}, chest_, attr::NewNarrative());
    AddItem("a sigil", {"SIGIL"}, chest_, attr::NewNarrative());
    // The container's veto goes by "TAKEOUT", the item's by "TAKE", so the ring is refused because
    // of its box.
    box_ = AddItem("a box", {"BOX"}, hall_, attr::NewInventory(),
                   Vetoing("TAKEOUT", "The box is sealed."));
    AddItem("a ring", {"RING"}, box_);
    AddItem("an apple", {"APPLE"}, bob_);
    AddItem("a red ball", {"BALL"}, bob_);
    AddItem("a blue ball", {"BALL"}, hall_);
  }
  has::ThingPtr chest_, gem_, coin_, box_;
};

TEST_F(TakeTest, TakesOutAndRummagesOnceForAllUnknownWords) {
  EXPECT_EQ(Run(bob_, "take xyzzy gem plugh coin frob out of the chest"),
            Lines{Reply({Red("The chest does not seem to contain 'XYZZY'."),
                         Green("You take the gem out of the chest."),
                         Red("The chest does not seem to contain 'PLUGH'."),
                         Green("You take the coin out of the chest."),
                         Red("The chest does not seem to contain 'FROB'.")})});
  // Three unknown words give one rummaging message and two items taken give one taking message.
  // The rummaging comes first, whatever the order of the phrases.
  EXPECT_EQ(
      Writes(ann_),
      Lines{Seen({Yellow("You see Bob rummage around in a chest."),
                  Yellow("You see Bob take something out of a chest.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_EQ(WhereIs(gem_), Inv(bob_));
  EXPECT_EQ(WhereIs(coin_), Inv(bob_));
}

// Bob gets one refusal per item, Ann a single message for both. As she is told something,
// narratives are tested here and not in the refusal table.
TEST_F(TakeTest, NarrativesGiveTroubleOnce) {
  EXPECT_EQ(
      Run(bob_, "take rune sigil chest"),
      Lines{Reply({Red("For some reason you cannot take the rune from the "
                       "chest."),
                   Red("For some reason you cannot take the sigil from the "
                       "chest.")})});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("You see Bob having trouble removing something "
                               "from a chest.")})});
}

TEST_F(TakeTest, WithoutAnInventoryThereIsNowhereToPutIt) {
  has::ThingPtr dee = AddPlayerWithoutInventory();
  Parse(dee, "take gem chest");
  EXPECT_EQ(dee_out_->Writes(),
            Lines{Reply({Red("You have nowhere to put the gem if you remove "
                             "it from the chest.")})});
  EXPECT_EQ(WhereIs(gem_), Inv(chest_));
}

// A creature with an inventory works as a container for TAKE. Removing the club must also end its
// use by the goblin's body, not just move it.
TEST_F(TakeTest, ACreatureLetsGoOfWhatIsTakenFromIt) {
  has::ThingPtr goblin = AddItem("a goblin", {"GOBLIN"}, hall_,
                                 attr::NewInventory(), attr::NewDefaultBody());
  has::ThingPtr club =
      AddItem("a club", {"CLUB"}, goblin, attr::NewWieldable({"HAND"}));
  // Without this the last check would prove nothing, since Using would be false for a club that
  // was never wielded.
  ASSERT_TRUE(attr::FindBody(*goblin).Wield(attr::FindWieldable(*club)));
  EXPECT_EQ(Run(bob_, "take club goblin"),
            Lines{Reply({Green("You take the club out of the goblin.")})});
  EXPECT_FALSE(attr::FindBody(*goblin).Using(*club));
}

using TakeRefusalTest = Refusals<TakeTest>;

// The counts show that nothing left the chest or reached Bob; they depend on the numbers of items
// set up above.
TEST_P(TakeRefusalTest, AnswersTheActorOnly) {
  ExpectRefused(GetParam());
  EXPECT_EQ(Holds(chest_).size(), 5u);
  EXPECT_EQ(Holds(bob_).size(), 2u);
}

// "take 3rd chest" alone gets the same question as an unknown word, but after an item it is
// answered as too few containers. The apple gives the same refusal alone or after an item, since
// it can hold nothing.
INSTANTIATE_TEST_SUITE_P(
    Take, TakeRefusalTest,
    ::testing::Values(
        Refusal{"NoWords", "take",
                Reply({Yellow("You go to take something out of something "
                              "else...")})},
        Refusal{"UnknownAlone", "take xyzzy",
                Reply({Red("What did you want to take 'XYZZY' out of?")})},
        Refusal{"UnknownContainer", "take gem xyzzy",
                Reply({Red("You see no 'XYZZY' to take things out of.")})},
        Refusal{"NotEnoughAlone", "take 3rd chest",
                Reply({Red("What did you want to take 'CHEST' out of?")})},
        Refusal{"NotEnoughContainers", "take gem 3rd chest",
                Reply({Red("You don't see that many 'CHEST' to take things "
                           "out of.")})},
        Refusal{"SeveralAlone", "take all ball",
                Reply({Red("You go to take things out of... something?")})},
        Refusal{"SeveralContainers", "take gem all ball",
                Reply({Red("You can only take things from one container at a "
                           "time.")})},
        Refusal{"OnlyAContainerNamed", "take chest",
                Reply({Red("Did you want to take something from the "
                           "chest?")})},
        Refusal{"NotAContainer", "take gem apple",
                Reply({Red("You cannot take anything from the apple.")})},
        Refusal{"NotAContainerAlone", "take apple",
                Reply({Red("You cannot take anything from the apple.")})},
        Refusal{"ContainerVeto", "take ring box",
                Reply({Red("The box is sealed.")})},
        Refusal{"NotEnoughItems", "take 2nd gem chest",
                Reply({Red("There are not that many 'GEM' to take from the "
                           "chest.")})},
        Refusal{"ItemVeto", "take pearl chest",
                Reply({Red("The pearl is stuck fast.")})}),
    RefusalName);

}  // namespace
}  // namespace tarnway::cmd::testing

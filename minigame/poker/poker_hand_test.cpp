// The hand over card work objects: deal, exchange, judging, the double-up
// and the cards' slides, in the game's pools.
#include "minigame/poker/poker_hand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/bindings/action_table.h"
#include "ui/window/window_test_util.h"

namespace MG2 {
namespace {

using MGUtility::HeapTree;
using MGUtility::HeapTreeNode;

// Drives Hand on real pools, cards and a real deck but without a layout, so the checks read ids,
// flags and motion straight from the record. The fixture builds a fresh tree and deck for each
// test; Stack fixes the order of the draws and Settle runs frames until the cards rest. Sounds are
// gathered in a global because SetSoundPlayer takes a plain function pointer, which can't carry
// the fixture along.
std::vector<int32_t> gSounds;
void RecordSound(int32_t index) { gSounds.push_back(index); }

class PokerHand : public testing::Test {
 protected:
  void SetUp() override {
    // The list outlives a single test, so sounds of the one before have to go.
    gSounds.clear();
    tree.CreatePools(3);
    tree.AddPool(160, 640);
    tree.AddPool(320, 320);
    tree.AddPool(640, 160);
    game = tree.Alloc(200, nullptr);
    deck = decks.Create(game);
    ASSERT_NE(deck, nullptr);
    hand.SetSoundPlayer(RecordSound);
    // The homes lie 160 apart on one height: slot 0 at x = 200, slot 3 at 680, slot 4 at 840.
    for (int i = 0; i < kHandSize; ++i) hand.SetHomePosition(i, 200.0f + 160.0f * i, 480.0f, 0.0f);
  }
  // The deck deals these ids first, in order.
  void Stack(std::vector<int32_t> first) {
    // The ids given must be distinct and within 0 to 53, since they index this list. The rest
    // follow in rising order: {5, 17} deals 5, 17, 0, 1, 2 and so on.
    std::vector<bool> used(54);
    for (int32_t id : first) used[id] = true;
    for (int32_t id = 0; id < 54; ++id)
      if (!used[id]) first.push_back(id);
    for (int i = 0; i < 54; ++i) deck->cards.ids[i] = uint32_t(first[i]);
    deck->cards.drawn = 0;
  }
  // Frames until every card of the hand rests.
  int Settle(HandRecord* h) {
    int frames = 0;
    auto moving = [h] {
      for (CardObject* c : h->cards)
        if (c && c->motion.moving) return true;
      for (CardObject* c : h->doubleUp)
        if (c && c->motion.moving) return true;
      return false;
    };
    // The cap ends the loop when a card never comes to rest, so a broken move shows up as a failed
    // check and not as a hang.
    while (moving() && frames < 200) {
      hand.UpdateObjects(h);
      ++frames;
    }
    return frames;
  }
  HeapTree tree;
  HeapTreeNode* game = nullptr;
  DeckManager decks{&tree};
  DeckObject* deck = nullptr;
  // The deck object doesn't exist until SetUp has run, so the hand starts without one and each
  // test passes it in through SetDeckManager.
  Hand hand{&tree, &decks, nullptr};
};

TEST_F(PokerHand, DealTakesFiveCardsAndSlidesThemHomeInHalfTheTime) {
  hand.SetDeckManager(&decks, deck);
  Stack({5, 17, 30, 44, 52});
  HandRecord* h = hand.Create(game, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->node.name, "hand");
  EXPECT_EQ(h->node.parent, game);
  // 54 cards less five leaves 49: the eleven double-up cards take nothing from the deck until they
  // are dealt.
  EXPECT_EQ(decks.GetRemaining(deck), 49);
  const int32_t ids[5] = {5, 17, 30, 44, 52};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(h->cards[i], nullptr);
    EXPECT_EQ(h->cards[i]->id, ids[i]);
    EXPECT_EQ(h->cards[i]->node.parent, &h->node);
    // No frame has run yet, so the card still stands at the left edge, already at its home's
    // height.
    EXPECT_EQ(h->cards[i]->motion.position[0], 0.0f);
    EXPECT_EQ(h->cards[i]->motion.position[1], 480.0f);
    EXPECT_TRUE(hand.HasCard(h, ids[i]));
  }
  EXPECT_FALSE(hand.HasCard(h, 6));
  for (CardObject* c : h->doubleUp) {
    ASSERT_NE(c, nullptr);
    // An undealt card reads id 0, which is also the ace of spades. The strength tells them apart:
    // 0 here, 14 for a dealt ace.
    EXPECT_EQ(c->id, 0);
    EXPECT_EQ(c->strength, 0);
  }
  EXPECT_EQ(hand.GetCursor(h), 0);
  EXPECT_EQ(hand.GetJudged(h), -1);
  const int frames = Settle(h);
  EXPECT_GE(frames, 15);  // 0.5 s moves done in 0.25 s of play
  EXPECT_LE(frames, 16);
  // Exact equality holds only if a finished move lands on its target and not merely close to it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h->cards[i]->motion.position[0], 200.0f + 160.0f * i);
  EXPECT_TRUE(gSounds.empty());
}

TEST_F(PokerHand, ExchangeDiscardsAndReplacesTheFlaggedCards) {
  hand.SetDeckManager(&decks, deck);
  // 2S 7H 9D JC KS, then 7S 7D.
  Stack({1, 19, 34, 49, 12, 6, 32});
  // Ids run by suit in steps of 13, in the order spades, hearts, diamonds, clubs, with the ace
  // first: 19 = 13 + 6 is the 7 of hearts, 49 = 39 + 10 the jack of clubs.
  HandRecord* h = hand.Create(game, 0);
  Settle(h);
  EXPECT_EQ(hand.Judge(h, true), kNoHand);
  EXPECT_EQ(hand.GetJudged(h), -1);
  // Nothing flagged: nothing moves, no sound.
  hand.Discard(h, false);
  EXPECT_TRUE(gSounds.empty());
  // Slots 0 and 3 hold the 2 and the jack. Trading them for 7S and 7D beside the 7H in slot 1
  // makes the three of a kind judged below.
  h->changeFlags[0] = 1;
  h->changeFlags[3] = 1;
  hand.Discard(h, false);
  EXPECT_EQ(gSounds, std::vector<int32_t>{kSoundDiscard});
  EXPECT_TRUE(h->cards[0]->motion.moving);
  EXPECT_FALSE(h->cards[1]->motion.moving);
  EXPECT_EQ(h->cards[3]->motion.target[0], 1500.0f);
  EXPECT_EQ(h->cards[3]->motion.target[1], 480.0f);
  Settle(h);
  // With 0 attempts the stacked order comes through as it is: slot 0 takes 6, slot 3 takes 32.
  hand.DrawReplacements(h, 0);
  EXPECT_EQ(gSounds, (std::vector<int32_t>{kSoundDiscard, kSoundReplace}));
  EXPECT_EQ(h->cards[0]->id, 6);
  EXPECT_EQ(h->cards[3]->id, 32);
  EXPECT_EQ(h->cards[0]->motion.position[0], 0.0f);
  EXPECT_EQ(h->cards[3]->motion.position[0], 0.0f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hand.GetChangeFlag(h, i), 0);
  Settle(h);
  EXPECT_EQ(h->cards[3]->motion.position[0], 680.0f);
  EXPECT_EQ(hand.Judge(h, false), kThreeOfAKind);
  EXPECT_EQ(hand.GetJudged(h), kThreeOfAKind);
  // Discarding all flags every card.
  gSounds.clear();
  hand.Discard(h, true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hand.GetChangeFlag(h, i), 1);
  EXPECT_EQ(gSounds, std::vector<int32_t>{kSoundDiscard});
  // All five flags are 1 at this point, so the 0 for slots 5 and -1 comes from the range check.
  EXPECT_EQ(hand.GetChangeFlag(h, 5), 0);
  EXPECT_EQ(hand.GetChangeFlag(h, -1), 0);
}

TEST_F(PokerHand, DoubleUpDealsComparesAndSweeps) {
  hand.SetDeckManager(&decks, deck);
  // Hand cards first, then the double-up: AS, 7H, 7D, joker, KC.
  Stack({1, 2, 3, 4, 5, 0, 19, 32, 52, 51});
  // Create uses up the first five stacked ids, so double-up card i gets entry 5 + i: card 3 gets
  // 52, the joker.
  HandRecord* h = hand.Create(game, 0);
  Settle(h);
  hand.DealDoubleUpCard(h, 0);
  EXPECT_EQ(h->doubleUp[0]->id, 0);
  EXPECT_EQ(h->doubleUp[0]->strength, 14);
  EXPECT_EQ(h->doubleUp[0]->motion.position[0], 1500.0f);
  EXPECT_EQ(h->doubleUp[0]->motion.target[0], 401.0f);
  Settle(h);
  hand.DealDoubleUpCard(h, 1);
  EXPECT_EQ(h->doubleUp[1]->motion.target[0], 737.0f);
  EXPECT_EQ(h->doubleUp[1]->motion.target[1], 307.0f);
  Settle(h);
  EXPECT_EQ(h->doubleUp[1]->motion.position[0], 737.0f);
  // 7 after an ace: low wins, high loses.
  EXPECT_FALSE(hand.CompareDoubleUp(h, 1, true));
  EXPECT_TRUE(hand.CompareDoubleUp(h, 1, false));
  hand.MoveToBase(h, 1);
  Settle(h);
  EXPECT_EQ(h->doubleUp[1]->motion.position[0], 401.0f);
  // No Settle is needed before the comparisons that follow, as CompareDoubleUp reads ids and not
  // positions.
  hand.DealDoubleUpCard(h, 2);
  EXPECT_EQ(h->doubleUp[1]->motion.target[0], 401.0f);
  // 7 after 7: both win.
  EXPECT_TRUE(hand.CompareDoubleUp(h, 2, true));
  EXPECT_TRUE(hand.CompareDoubleUp(h, 2, false));
  hand.DealDoubleUpCard(h, 3);
  // The joker beats the 7.
  EXPECT_TRUE(hand.CompareDoubleUp(h, 3, true));
  EXPECT_FALSE(hand.CompareDoubleUp(h, 3, false));
  hand.SweepDoubleUp(h, 3, true);
  EXPECT_EQ(h->doubleUp[3]->motion.target[0], -220.0f);
  EXPECT_EQ(h->doubleUp[2]->motion.target[0], -220.0f);
  hand.SweepDoubleUp(h, 0, false);  // no card before card 0
  // Index 0 without both meets neither condition in SweepDoubleUp, so the card stays at the base.
  EXPECT_EQ(h->doubleUp[0]->motion.position[0], 401.0f);
  EXPECT_FALSE(h->doubleUp[0]->motion.moving);
  // Indices outside 0-10 are ignored; card 0 has nothing to compare with.
  const uint32_t drawn = deck->cards.drawn;
  hand.DealDoubleUpCard(h, 11);
  hand.DealDoubleUpCard(h, -1);
  hand.MoveToBase(h, 11);
  hand.SweepDoubleUp(h, 11, true);
  // The index check comes before the draw, so a rejected deal doesn't cost the deck a card.
  EXPECT_EQ(deck->cards.drawn, drawn);
  EXPECT_FALSE(hand.CompareDoubleUp(h, 0, true));
  EXPECT_FALSE(hand.CompareDoubleUp(h, 0, false));
  EXPECT_FALSE(hand.CompareDoubleUp(h, 11, true));
}

TEST_F(PokerHand, ReleaseFreesTheCardsThenTheRecord) {
  hand.SetDeckManager(&decks, deck);
  HandRecord* h = hand.Create(game, 7);
  EXPECT_EQ(h->value, 7);
  // The pointers are copied because Release nulls the record's slots. The order is that of
  // creation, which makes the last double-up card the end of the record's subtree.
  std::vector<CardObject*> cards(h->cards, h->cards + 5);
  cards.insert(cards.end(), h->doubleUp, h->doubleUp + kDoubleUpCards);
  EXPECT_EQ(HeapTree::LastDescendant(&h->node), &cards.back()->node);
  hand.Release(h);
  // These reads come before any new Alloc, which could hand the same elements out again.
  for (CardObject* c : cards) EXPECT_EQ(c->node.used, 0u);
  EXPECT_EQ(h->node.used, 0u);
  // The deck stays, the game's list ends with it.
  EXPECT_EQ(HeapTree::LastDescendant(game), &deck->node);
}

TEST_F(PokerHand, MissingCardsAndHandsAreSkipped) {
  // Every element taken but one 320-byte one: the record comes, no card does.
  while (tree.Alloc(160, nullptr)) {
  }
  // The deck's own element is the one given back, which is why the hand is told of no deck object
  // next. The record takes that element and leaves none for its cards.
  tree.Free(&deck->node);
  hand.SetDeckManager(&decks, nullptr);
  HandRecord* h = hand.Create(game, 0);
  ASSERT_NE(h, nullptr);
  for (CardObject* c : h->cards) EXPECT_EQ(c, nullptr);
  for (CardObject* c : h->doubleUp) EXPECT_EQ(c, nullptr);
  h->changeFlags[2] = 1;
  hand.Discard(h, true);
  // Without a deck object this returns at once, whatever the flags say.
  hand.DrawReplacements(h, 3);
  EXPECT_EQ(hand.Judge(h, false), kFiveOfAKind);  // five cards never given an id read alike
  hand.DealDoubleUpCard(h, 1);
  hand.SweepDoubleUp(h, 1, true);
  EXPECT_FALSE(hand.CompareDoubleUp(h, 1, true));
  hand.UpdateObjects(h);
  EXPECT_TRUE(gSounds.empty());
  hand.Release(h);
  // Release gave back the record's element and this takes it again, so the next Create finds no
  // room and returns null.
  ASSERT_NE(tree.Alloc(300, nullptr), nullptr);
  EXPECT_EQ(hand.Create(game, 0), nullptr);
  // No hand at all.
  EXPECT_EQ(hand.GetCursor(nullptr), -1);
  EXPECT_EQ(hand.GetJudged(nullptr), -1);
  EXPECT_EQ(hand.Judge(nullptr, false), -1);
  EXPECT_EQ(hand.GetChangeFlag(nullptr, 0), 0);
  EXPECT_FALSE(hand.HasCard(nullptr, 0));
  EXPECT_FALSE(hand.CompareDoubleUp(nullptr, 1, true));
  hand.Discard(nullptr, true);
  hand.DrawReplacements(nullptr, 3);
  hand.DealDoubleUpCard(nullptr, 1);
  hand.UpdateObjects(nullptr);
  hand.Release(nullptr);
}

TEST_F(PokerHand, SelectCardsReadsTheUiActions) {
  window_test::FakeInput fake;
  auto& in = window_test::Input();
  hand.SetDeckManager(&decks, deck);
  HandRecord* h = hand.Create(game, 0);
  // flags holds the expected change flags, slot 0 first, with '1' for a card to be exchanged.
  struct Step {
    std::vector<int32_t> pressed, repeat;
    int32_t device;
    int32_t cursor;
    const char* flags;
    int32_t result;
  };
  // The steps share one hand, so each starts from the cursor and flags the one before left. The
  // cursor wraps both ways: left from 0 goes to 4, right from 4 to 0. ACTION_Artres_Use flags all
  // five from "00001" and clears them when all are set. In the last step the confirm flags slot 0
  // before the leader action is weighed, so the result is 1, exchange, where the same action with
  // no flag gave 2.
  const Step steps[] = {
      {{}, {ACTION_Select_Menu_Item_Left}, ui::window::kDeviceKeyboard, 4, "00000", 0},
      {{ACTION_Confirm}, {}, ui::window::kDeviceKeyboard, 4, "00001", 0},
      // Zoom buttons move the cursor only while the mouse is in use.
      {{ACTION_Zoom_Out}, {}, ui::window::kDeviceKeyboard, 4, "00001", 0},
      {{ACTION_Zoom_Out}, {}, ui::window::kDeviceMouse, 0, "00001", 0},
      {{ACTION_Zoom_In}, {}, ui::window::kDeviceMouse, 4, "00001", 0},
      {{}, {ACTION_Select_Menu_Item_Right}, ui::window::kDeviceKeyboard, 0, "00001", 0},
      // Pressed but not repeating: the menu arrows move nothing.
      {{ACTION_Select_Menu_Item_Right}, {}, ui::window::kDeviceKeyboard, 0, "00001", 0},
      {{ACTION_Artres_Use}, {}, ui::window::kDeviceKeyboard, 0, "11111", 0},
      {{ACTION_Artres_Use}, {}, ui::window::kDeviceKeyboard, 0, "00000", 0},
      {{ACTION_Change_Leader}, {}, ui::window::kDeviceKeyboard, 0, "00000", 2},
      {{ACTION_Confirm, ACTION_Change_Leader}, {}, ui::window::kDeviceKeyboard, 0, "10000", 1},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    in.pressed = s.pressed;
    in.repeat_actions = s.repeat;
    in.device = s.device;
    EXPECT_EQ(hand.SelectCards(h), s.result);
    EXPECT_EQ(hand.GetCursor(h), s.cursor);
    std::string flags;
    for (int i = 0; i < kHandSize; ++i) flags += char('0' + hand.GetChangeFlag(h, i));
    EXPECT_EQ(flags, s.flags);
    // A mark shows for a card that is kept, and only while the choice is still open; a result of 1
    // or 2 hides all five.
    for (int i = 0; i < kHandSize; ++i) EXPECT_EQ(hand.HoldVisible(i), s.result == 0 && flags[i] == '0') << i;
  }
  // Cursor moves and toggles sound 0 and 2; the rest is silent.
  EXPECT_EQ(gSounds, (std::vector<int32_t>{0, 2, 0, 0, 0, 2, 2, 2}));
  EXPECT_EQ(hand.SelectCards(nullptr), 0);
}

}  // namespace
}  // namespace MG2

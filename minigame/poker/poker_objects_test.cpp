// The deck and card work objects in the game's pools.
#include "minigame/poker/poker_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/crt.h"

namespace MG2 {
namespace {

using MGUtility::HeapTree;
using MGUtility::HeapTreeNode;

// Runs the deck and card managers against a real HeapTree with three pools of 160, 320 and
// 640-byte elements. SetUp allocates one parent node, game, under which the tests create their
// objects, and both managers share that tree. PoolOf maps an object's address back to the pool it
// came from, which lets the tests check placement as well as behaviour. The tests cover dealing,
// id checks, a full pool and the timing of slides.
class PokerObjects : public testing::Test {
 protected:
  void SetUp() override {
    tree.CreatePools(3);
    tree.AddPool(160, 640);
    tree.AddPool(320, 320);
    tree.AddPool(640, 160);
    // At 200 bytes the parent is too big for a 160-byte element, so all 640 of those stay free for
    // cards.
    game = tree.Alloc(200, nullptr);
    ASSERT_NE(game, nullptr);
  }
  int PoolOf(const void* p) const {
    for (uint32_t i = 0; i < tree.GetPoolCount(); ++i) {
      const MGUtility::HeapTreePool* pool = tree.GetPool(i);
      // The end of the buffer is exclusive, and the product is widened to 64 bits before
      // multiplying so that a large pool cannot wrap.
      if (p >= pool->buffer && p < pool->buffer + uint64_t(pool->elementSize) * pool->elementCount) return int(i);
    }
    return -1;
  }
  HeapTree tree;
  HeapTreeNode* game = nullptr;
  DeckManager decks{&tree};
  CardManager cards{&tree};
};

TEST_F(PokerObjects, DeckLivesInTheSecondPoolAndDeals) {
  DeckObject* deck = decks.Create(game);
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(PoolOf(deck), 1);
  EXPECT_STREQ(deck->node.name, "deck");
  EXPECT_EQ(deck->node.parent, game);
  EXPECT_EQ(decks.GetRemaining(deck), 54);
  EXPECT_EQ(decks.Draw(deck), 0);
  EXPECT_EQ(decks.Draw(deck), 1);
  // Two cards are drawn, so 2 + 51 = 53 is below 54 and passes, while 2 + 52 = 54 does not.
  EXPECT_TRUE(decks.HasRoom(deck, 51));
  EXPECT_FALSE(decks.HasRoom(deck, 52));
  engine::srand(11);
  decks.Shuffle(deck);
  DeckCards reference;
  DeckReset(reference);
  // Seeding again replays the same random numbers. Both decks also start in id order, since
  // drawing only moves the count, so the shuffled ids must match.
  engine::srand(11);
  DeckShuffle(reference);
  EXPECT_EQ(std::memcmp(deck->cards.ids, reference.ids, sizeof reference.ids), 0);
  EXPECT_EQ(decks.GetRemaining(deck), 54);
  decks.Release(deck);
  EXPECT_EQ(deck->node.used, 0u);
  EXPECT_EQ(game->next, nullptr);
}

TEST_F(PokerObjects, CardsTakeValidIdsOnly) {
  struct Case {
    int32_t createId, setId;
    int32_t id, suit, rank, strength;
  };
  // Each row creates with one id and then sets another. In the row 54 then 27 the first is refused
  // and the second gives diamond rank 27 - 26 + 1 = 2; in 12 then 54 the card stays the spade
  // king.
  const Case cases[] = {
      {0, -1, 0, 0, 1, 14},  {12, 54, 12, 0, 13, 13}, {52, 100, 52, 4, 0, 15}, {-1, -1, 0, 0, 0, 0},
      {54, 27, 27, 2, 2, 2}, {40, 53, 53, 4, 0, 15},  {7, 39, 39, 3, 1, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.createId << " then " << c.setId);
    CardObject* card = cards.Create(game, c.createId);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(PoolOf(card), 0);
    EXPECT_STREQ(card->node.name, "card");
    EXPECT_EQ(cards.GetShownFlag(card), 1);
    cards.SetId(card, c.setId);
    EXPECT_EQ(cards.GetId(card), c.id);
    EXPECT_EQ(cards.GetSuit(card), c.suit);
    EXPECT_EQ(cards.GetRank(card), c.rank);
    EXPECT_EQ(cards.GetStrength(card), c.strength);
    cards.Release(card);
  }
  // Without a card.
  EXPECT_EQ(cards.GetId(nullptr), -1);
  EXPECT_EQ(cards.GetSuit(nullptr), -1);
  EXPECT_EQ(cards.GetRank(nullptr), -1);
  EXPECT_EQ(cards.GetStrength(nullptr), -1);
  EXPECT_EQ(cards.GetShownFlag(nullptr), 0);
  cards.SetId(nullptr, 3);
  cards.MoveToXYZ(nullptr, 1, 2, 3, 0.5f);
  cards.SetPositionXYZ(nullptr, 1, 2, 3);
  cards.Release(nullptr);
  EXPECT_EQ(decks.Draw(nullptr), -1);
  EXPECT_EQ(decks.GetRemaining(nullptr), 0);
  EXPECT_FALSE(decks.HasRoom(nullptr, 0));
  decks.Shuffle(nullptr);
  decks.Release(nullptr);
}

TEST_F(PokerObjects, CardsFillTheFirstPoolThenSpillAndFailAsNull) {
  std::vector<CardObject*> made;
  // The modulo keeps the ids valid, and 640 cards use up the first pool exactly.
  for (int i = 0; i < 640; ++i) made.push_back(cards.Create(game, i % 54));
  for (CardObject* c : made) ASSERT_EQ(PoolOf(c), 0);
  EXPECT_EQ(PoolOf(cards.Create(game, 5)), 1);
  // A tree walk from the game reaches every card.
  int visited = 0;
  for (HeapTreeNode* n = game->next; n && HeapTree::IsDescendant(n, game); n = n->next) ++visited;
  // The 640 cards plus the one that spilled into the second pool.
  EXPECT_EQ(visited, 641);
  // A tree without pools cannot supply an element, so Create has to pass on the null.
  HeapTree empty;
  CardManager none(&empty);
  EXPECT_EQ(none.Create(nullptr, 3), nullptr);
  DeckManager noDecks(&empty);
  EXPECT_EQ(noDecks.Create(nullptr), nullptr);
  CardManager noTree(nullptr);
  EXPECT_EQ(noTree.Create(nullptr, 3), nullptr);
}

TEST_F(PokerObjects, TwoStepsAFrameArriveInHalfTheDuration) {
  // The hand's frame: one tree walk and then each card once more.
  CardObject* a = cards.Create(game, 0);
  CardObject* b = cards.Create(game, 1);
  cards.SetPositionXYZ(a, 0, 400, 0);
  cards.MoveToXYZ(a, 640, 400, 0, 0.5f);
  const float target[3] = {-220, 307, 0};
  cards.SetPositionXYZ(b, 1500, 307, 0);
  cards.MoveTo(b, target, 0.0f);  // 0 s means 0.1 s
  int frames = 0;
  int bArrived = -1;
  // The limit of 100 ends the loop if a card never arrives.
  while ((a->motion.moving || b->motion.moving) && frames < 100) {
    // Each card steps twice a frame, here and in UpdateOne. The 0.5 s slide is 30 steps or 15
    // frames and the 0.1 s slide 6 steps or 3 frames; rounding in the remaining time may cost one
    // frame more.
    HeapTree::UpdateTree(game, -1);
    HeapTree::UpdateOne(&a->node);
    HeapTree::UpdateOne(&b->node);
    ++frames;
    if (!b->motion.moving && bArrived < 0) bArrived = frames;
  }
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 16);
  EXPECT_GE(bArrived, 3);
  EXPECT_LE(bArrived, 4);
  // Exact comparison holds because the last step copies the target instead of adding a share.
  EXPECT_EQ(a->motion.position[0], 640.0f);
  EXPECT_EQ(a->motion.position[1], 400.0f);
  EXPECT_EQ(b->motion.position[0], -220.0f);
}

}  // namespace
}  // namespace MG2

// Card table, hand judging with jokers, deck shuffle, the luck-assisted draw
// and the double-up.
#include "minigame/poker/poker_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/crt.h"

namespace MG2 {
namespace {

using Hand5 = std::array<int32_t, kHandSize>;

// "AS" ace of spades .. "TD" ten of diamonds, "KC" king of clovers; "X" and
// "Y" the two jokers.
int32_t ParseCard(const std::string& t) {
  // The jokers are matched before anything else because a one-letter token has no suit character,
  // so t.at(1) would throw on it.
  if (t == "X") return kJokerFirst;
  if (t == "Y") return kJokerSecond;
  const std::string ranks = "A23456789TJQK", suits = "SHDC";
  const size_t r = ranks.find(t.at(0)), s = suits.find(t.at(1));
  EXPECT_NE(r, std::string::npos) << t;
  EXPECT_NE(s, std::string::npos) << t;
  // Ids run suit by suit with the ace first in each suit, so "TD" is 2 * 13 + 9 = 35 and "KC" is 3
  // * 13 + 12 = 51.
  return int32_t(s * 13 + r);
}

Hand5 ParseHand(const char* text) {
  std::istringstream in(text);
  Hand5 h{};
  for (int32_t& id : h) {
    // The string starts empty for each slot. If the text holds fewer than five cards, it stays
    // empty and t.at(0) in ParseCard throws, so a short hand fails instead of being padded with id
    // 0.
    std::string t;
    in >> t;
    id = ParseCard(t);
  }
  return h;
}

// Rank counts from 1 at the ace, while strength lifts the ace to 14 and puts both jokers above it
// at 15. Id 37, for example, is 2 * 13 + 11, which gives suit 2 and rank 12, the queen of
// diamonds. The last two rows sit just outside 0 to 53 and must give -1 and a null face.
TEST(PokerCards, TableGivesSuitRankStrengthAndFace) {
  struct Row {
    int32_t id, suit, rank, strength;
    const char* face;
  };
  const Row rows[] = {
      {0, 0, 1, 14, "TEX_SPADEA"},   {1, 0, 2, 2, "TEX_SPADE2"},     {9, 0, 10, 10, "TEX_SPADE10"},
      {10, 0, 11, 11, "TEX_SPADEJ"}, {12, 0, 13, 13, "TEX_SPADEK"},  {13, 1, 1, 14, "TEX_HEARTA"},
      {25, 1, 13, 13, "TEX_HEARTK"}, {26, 2, 1, 14, "TEX_DIAMONDA"}, {37, 2, 12, 12, "TEX_DIAMONDQ"},
      {39, 3, 1, 14, "TEX_CLOVERA"}, {51, 3, 13, 13, "TEX_CLOVERK"}, {52, 4, 0, 15, "TEX_JOKER1"},
      {53, 4, 0, 15, "TEX_JOKER2"},  {-1, -1, -1, -1, nullptr},      {54, -1, -1, -1, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(CardSuitOf(r.id), r.suit);
    EXPECT_EQ(CardRankOf(r.id), r.rank);
    EXPECT_EQ(CardStrengthOf(r.id), r.strength);
    if (r.face)
      EXPECT_STREQ(CardFaceTextureEntry(r.id), r.face);
    else
      EXPECT_EQ(CardFaceTextureEntry(r.id), nullptr);
  }
  // Every face entry is distinct and names its card's suit.
  const char* suitNames[] = {"SPADE", "HEART", "DIAMOND", "CLOVER", "JOKER"};
  for (int32_t a = 0; a < kCardCount; ++a) {
    EXPECT_NE(std::strstr(CardFaceTextureEntry(a), suitNames[CardSuitOf(a)]), nullptr) << a;
    for (int32_t b = a + 1; b < kCardCount; ++b) EXPECT_STRNE(CardFaceTextureEntry(a), CardFaceTextureEntry(b));
  }
}

TEST(PokerCards, CategoriesPayTheirMultipliers) {
  // Indexed by category, from no hand up to five of a kind. Flush and full house share the
  // multiplier 7, so a category cannot be worked back from its payout.
  const int32_t multipliers[] = {0, 1, 2, 3, 5, 7, 7, 10, 20, 50, 100};
  const char* textures[] = {"TEX_NOHAND",        "TEX_ONEPAIR",    "TEX_TWOPAIR",    "TEX_THREEOFAKIND",
                            "TEX_STRAIGHT",      "TEX_FLUSH",      "TEX_FULLHOUSE",  "TEX_FOUROFAKIND",
                            "TEX_STRAIGHTFLUSH", "TEX_ROYALFLUSH", "TEX_FIVEOFAKIND"};
  for (int32_t c = 0; c < kHandCategoryCount; ++c) {
    EXPECT_EQ(HandMultiplier(c), multipliers[c]) << c;
    EXPECT_STREQ(HandResultTextureEntry(c), textures[c]) << c;
  }
  // -1 and 11 are the first values outside the table on either side. They must pay nothing and
  // name no texture.
  EXPECT_EQ(HandMultiplier(-1), 0);
  EXPECT_EQ(HandMultiplier(11), 0);
  EXPECT_EQ(HandResultTextureEntry(-1), nullptr);
  EXPECT_EQ(HandResultTextureEntry(11), nullptr);
}

TEST(PokerJudge, HandsJudgeToTheirCategories) {
  struct Case {
    const char* hand;
    int32_t category;
  };
  // The rows mix card orders because judging must not depend on slot order. An ace ends a straight
  // at either end but does not link king to two, so "QS KH AS 2S 3D" is no hand. A joker may copy
  // a card already held, which is how five of a kind arises. When several readings fit, the
  // highest category counts: "X Y AS AH KS" is four aces, not a straight or a full house.
  const Case cases[] = {
      // Without jokers.
      {"AS TS JS QS KS", kRoyalFlush},
      {"KH QH AH TH JH", kRoyalFlush},
      {"AS TH JS QS KS", kStraight},
      {"AS 2S 3S 4S 5S", kStraightFlush},
      {"5D 3D AD 4D 2D", kStraightFlush},
      {"AS 2H 3S 4S 5S", kStraight},
      {"5S 3H 4D 2C AS", kStraight},
      {"TS JH QD KC AS", kStraight},
      {"9S TS JS QS KS", kStraightFlush},
      {"9H TS JS QS KS", kStraight},
      {"QS KH AS 2S 3D", kNoHand},
      {"JS QS KS AS 2S", kFlush},
      {"AS AH AD AC KS", kFourOfAKind},
      {"4S 4H 4D 4C 2S", kFourOfAKind},
      {"KS AS KH AH KD", kFullHouse},
      {"3S 3H 5D 5C 5S", kFullHouse},
      {"2S 7S 9S JS KS", kFlush},
      {"2S 2H 2D 9C KS", kThreeOfAKind},
      {"9C 2H KS 2S 2D", kThreeOfAKind},
      {"2S 2H 9D 9C KS", kTwoPair},
      {"KS 2H KD 9C 2S", kTwoPair},
      {"2S 2H 9D TC KS", kOnePair},
      {"3S 5H 5D 9C KS", kOnePair},
      {"3S 5H 9D KC KS", kOnePair},
      {"2S 4H 9D TC KS", kNoHand},
      {"2S 3H 4D 5C 7S", kNoHand},
      // One joker.
      {"AS AH AD AC X", kFiveOfAKind},
      {"Y AS AH AD AC", kFiveOfAKind},
      {"X AS KS QS JS", kRoyalFlush},
      {"X 2S 3S 4S 6S", kStraightFlush},
      {"X 2S 3H 4S 6S", kStraight},
      {"X QS KH AS 2S", kOnePair},
      {"X 2S 7S 9S KS", kFlush},
      {"X 2S 7H 9S KS", kOnePair},
      {"X 2S 2H 9S KS", kThreeOfAKind},
      {"X 2S 2H 9S 9H", kFullHouse},
      {"X 2S 2H 2D 9H", kFourOfAKind},
      // Two jokers.
      {"X Y 2S 2H 7D", kFourOfAKind},
      {"2S X 7D Y 2H", kFourOfAKind},
      {"X Y 2S 2H 2D", kFiveOfAKind},
      {"X Y 2S 7H 9S", kThreeOfAKind},
      {"X Y 2S 7S 9S", kFlush},
      {"X Y 5S 7S 9S", kStraightFlush},
      {"X Y AS KS QS", kRoyalFlush},
      {"X Y AS AH KS", kFourOfAKind},
      {"X Y AS 2S 3S", kStraightFlush},
      {"X Y AS 2S 3H", kStraight},
      {"X Y QS KH 2D", kThreeOfAKind},
  };
  for (const Case& c : cases) {
    const Hand5 h = ParseHand(c.hand);
    EXPECT_EQ(JudgeHand(h.data()), c.category) << c.hand;
  }
}

TEST(PokerJudge, JokersTakeEveryPlainCardInTurnAndGetTheirIdsBack) {
  struct Case {
    const char* hand;
    size_t evaluations;
  };
  // Each joker multiplies the work by the 52 plain cards: none gives 1 evaluation, one gives 52
  // and two give 52 * 52 = 2704. Cards already in the hand are not skipped, and a joker does not
  // stand in for another joker.
  const Case cases[] = {{"AS 2H 3D 4C 6S", 1}, {"AS 2H X 4C 6S", 52}, {"Y 2H X 4C 6S", 2704}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand);
    const Hand5 h = ParseHand(c.hand);
    std::vector<Hand5> seen;
    // The callback copies the five ids at once, so the record does not depend on what the pointer
    // shows after the call. It returns 0 for each hand, so no high result could cut the search
    // short.
    JudgeHandWith(h.data(), [&](const int32_t* e) {
      Hand5 copy;
      std::copy(e, e + kHandSize, copy.begin());
      seen.push_back(copy);
      return 0;
    });
    // This is an ASSERT because the loop below reads the joker ids out of the index k, which means
    // nothing if the count is wrong.
    ASSERT_EQ(seen.size(), c.evaluations);
    for (size_t k = 0; k < seen.size(); ++k) {
      // The first joker's slot is the outer loop, each slot in id order.
      Hand5 expect = h;
      int jokerSeen = 0;
      for (int i = 0; i < kHandSize; ++i) {
        if (!IsJoker(h[i])) continue;
        // With two jokers, k is read as a two-digit number in base 52. For k = 105 the first joker
        // slot holds 105 / 52 = 2 and the second 105 % 52 = 1. "First" means the lower slot,
        // whichever joker lies there, as the hand starting with "Y" shows.
        expect[i] = c.evaluations == 2704 ? (jokerSeen == 0 ? int32_t(k / 52) : int32_t(k % 52)) : int32_t(k);
        ++jokerSeen;
      }
      ASSERT_EQ(seen[k], expect) << k;
    }
  }
  // The best evaluation wins whichever substitution gives it.
  const Hand5 h = ParseHand("X 2H 3D 4C 6S");
  // The joker is in slot 0 and passes 17 (five of hearts, worth 9) before 30 (five of diamonds,
  // worth 4). Getting 9 shows that neither the later 4 nor the closing 1s replace the best result
  // so far.
  EXPECT_EQ(JudgeHandWith(h.data(), [](const int32_t* e) { return e[0] == 17 ? 9 : e[0] == 30 ? 4 : 1; }), 9);
}

TEST(PokerJudge, EveryJokerFreeHandGivesThePublishedCounts) {
  int64_t counts[kHandCategoryCount] = {};
  int32_t h[kHandSize];
  // Each index starts one above the previous one, so a set of five cards is judged once and not in
  // its 120 orders. That makes 2598960 hands.
  for (h[0] = 0; h[0] < 52; ++h[0])
    for (h[1] = h[0] + 1; h[1] < 52; ++h[1])
      for (h[2] = h[1] + 1; h[2] < 52; ++h[2])
        for (h[3] = h[2] + 1; h[3] < 52; ++h[3])
          for (h[4] = h[3] + 1; h[4] < 52; ++h[4]) ++counts[JudgeHand(h)];
  // The counts add up to 2598960. The 4 royal flushes are kept apart from the other 36 straight
  // flushes, and five of a kind is 0 because it needs a joker.
  const int64_t expected[kHandCategoryCount] = {1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 36, 4, 0};
  for (int c = 0; c < kHandCategoryCount; ++c) EXPECT_EQ(counts[c], expected[c]) << c;
}

TEST(PokerDeck, ResetDrawAndRoom) {
  DeckCards deck;
  DeckReset(deck);
  EXPECT_EQ(DeckRemaining(deck), 54);
  for (int32_t i = 0; i < 54; ++i) {
    // DeckHasRoom asks for strictly more cards than the number given. A full deck of 54 has no
    // room for 54 but has room for 53, and an empty deck has no room even for 0. The limit on
    // luck-assisted deals rests on this.
    EXPECT_EQ(DeckHasRoom(deck, 54 - i), false);
    EXPECT_EQ(DeckHasRoom(deck, 53 - i), true);
    EXPECT_EQ(DeckDraw(deck), i);
    EXPECT_EQ(DeckRemaining(deck), 53 - i);
  }
  EXPECT_EQ(DeckDraw(deck), -1);
  EXPECT_EQ(DeckRemaining(deck), 0);
  EXPECT_FALSE(DeckHasRoom(deck, 0));
}

// The generator the game shares, written out: state * 214013 + 2531011,
// result bits 16-30.
struct Lcg {
  uint32_t state;
  int Next() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The state advances
    // before the result is taken, and the mask keeps results within 0 to 32767.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
  }
};

TEST(PokerDeck, ShuffleSwapsEachSlotWithARandomOne) {
  for (unsigned seed : {1u, 7u, 12345u, 0xDEADBEEFu}) {
    SCOPED_TRACE(seed);
    DeckCards deck;
    DeckReset(deck);
    // A count other than 0 is set here so that the check for 0 further down proves the shuffle
    // puts drawn cards back into play.
    deck.drawn = 9;
    engine::srand(seed);
    DeckShuffle(deck);
    Lcg lcg{seed};
    uint32_t expect[54];
    for (uint32_t i = 0; i < 54; ++i) expect[i] = i;
    // The partner slot is picked from all 54 slots on each step, not just from those still ahead,
    // so a card can move several times or be swapped with itself. Narrowing the range would change
    // the order that a given seed produces.
    for (uint32_t i = 0; i < 54; ++i) std::swap(expect[i], expect[uint32_t(lcg.Next()) % 54]);
    for (int i = 0; i < 54; ++i) EXPECT_EQ(deck.ids[i], expect[i]) << i;
    EXPECT_EQ(deck.drawn, 0u);
    // 54 draws, no more: the next result is the generator's 55th.
    EXPECT_EQ(engine::rand(), lcg.Next());
    // A second shuffle starts from the shuffled order.
    engine::srand(seed);
    DeckShuffle(deck);
    uint32_t again[54];
    std::copy(expect, expect + 54, again);
    Lcg lcg2{seed};
    for (uint32_t i = 0; i < 54; ++i) std::swap(again[i], again[uint32_t(lcg2.Next()) % 54]);
    for (int i = 0; i < 54; ++i) EXPECT_EQ(deck.ids[i], again[i]) << i;
    // Sorting must give back 0 to 53, which shows that the swaps neither lose nor double a card.
    std::sort(again, again + 54);
    for (uint32_t i = 0; i < 54; ++i) EXPECT_EQ(again[i], i);
  }
}

TEST(PokerDraw, AttemptCountFollowsLuck) {
  // Luck 0 (and below) gives a plain exchange without touching the generator.
  for (int32_t luck : {0, -5, INT32_MIN}) {
    // Seeding first makes the generator's use visible: if the call had taken a number, the next
    // rand() would be the second result of seed 3 and not the first.
    engine::srand(3);
    EXPECT_EQ(DrawAttemptCount(luck), 0);
    Lcg lcg{3};
    EXPECT_EQ(engine::rand(), lcg.Next());
  }
  // 1 to 9: one attempt, one draw (s).
  for (int32_t luck = 1; luck <= 9; ++luck) {
    engine::srand(uint32_t(luck));
    EXPECT_EQ(DrawAttemptCount(luck), 1) << luck;
    Lcg lcg{uint32_t(luck)};
    lcg.Next();
    EXPECT_EQ(engine::rand(), lcg.Next()) << luck;
  }
  // The draws come in the order c, s, t; luck above 100 counts as 100.
  for (int32_t luck : {10, 19, 20, 57, 99, 100, 250}) {
    for (unsigned seed = 1; seed < 200; ++seed) {
      engine::srand(seed);
      const int32_t got = DrawAttemptCount(luck);
      // Luck splits into tens q and units r, with r raised to at least 1 so that it can serve as a
      // divisor. Luck 57 gives q = 5 and r = 7, so c is 0 to 4, s is 0 to 6 and t is 0 to 4.
      const int32_t l = std::min(luck, 100), q = l / 10;
      const int32_t r = std::max(l - 10 * q, 1);
      Lcg lcg{seed};
      const int32_t c = lcg.Next() % q;
      // At luck 100 the units are 0, which would pin s to 0, so s is drawn from 0 to 9 instead.
      const int32_t s = q >= 10 ? lcg.Next() % 10 : lcg.Next() % r;
      const int32_t t = lcg.Next() % q;
      // The extra attempt needs t + 2s < q. With q = 5, t = 2 and s = 1 give 3 < 1 + 3 and earn
      // it, while s = 2 does not. q - s can fall below zero, so the comparison has to stay signed.
      // Luck 10 leaves c, s and t at 0 and therefore gives 2 attempts each time.
      ASSERT_EQ(got, t + s < q - s ? c + 2 : c + 1) << luck << " " << seed;
      ASSERT_EQ(engine::rand(), lcg.Next()) << luck << " " << seed;
    }
  }
  // Luck 100 gives every count from 1 to 11 and no other.
  bool seen[12] = {};
  engine::srand(99);
  for (int k = 0; k < 5000; ++k) {
    const int32_t n = DrawAttemptCount(100);
    // The bounds are ASSERTs because n indexes seen[] right after them.
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 11);
    seen[n] = true;
  }
  for (int n = 1; n <= 11; ++n) EXPECT_TRUE(seen[n]) << n;
}

// A deck that deals the given ids first, in order, then the rest.
DeckCards StackedDeck(const std::vector<const char*>& hands, uint32_t drawn) {
  DeckCards deck;
  std::vector<int32_t> order;
  for (const char* text : hands) {
    std::istringstream in(text);
    std::string t;
    while (in >> t) order.push_back(ParseCard(t));
  }
  std::vector<bool> used(54);
  for (int32_t id : order) used[id] = true;
  for (int32_t id = 0; id < 54; ++id)
    if (!used[id]) order.push_back(id);
  // A card named twice in the texts would be pushed twice and make the order longer than 54, so
  // this catches a badly written test deck.
  EXPECT_EQ(order.size(), 54u);
  for (int i = 0; i < 54; ++i) deck.ids[i] = uint32_t(order[i]);
  // The caller passes the number of leading cards that count as dealt already. With 5, the first
  // hand in the list is out of play and the next draw starts at the sixth card.
  deck.drawn = drawn;
  return deck;
}

TEST(PokerDraw, PlainExchangeTakesTheNextCardsInSlotOrder) {
  DeckCards deck = StackedDeck({"2S 7H 9D JC KS", "3H 5D"}, 5);
  Hand5 h = ParseHand("2S 7H 9D JC KS");
  const uint8_t flags[5] = {0, 1, 0, 0, 1};
  // Zero attempts selects the plain exchange: flagged slots are filled from left to right, so 3H
  // goes to slot 1 and 5D to slot 4, and the drawn count goes from 5 to 7.
  DrawReplacementIds(h.data(), flags, 0, deck);
  EXPECT_EQ(h, ParseHand("2S 3H 9D JC 5D"));
  EXPECT_EQ(deck.drawn, 7u);
  // An empty deck leaves the slot as it was.
  deck.drawn = 53;
  const uint8_t all[5] = {1, 1, 1, 1, 1};
  const int32_t last = int32_t(deck.ids[53]);
  DrawReplacementIds(h.data(), all, 0, deck);
  // One card is left for five flagged slots. Slot 0 takes it, slot 1 keeps the 3H from the first
  // exchange, and the drawn count stops at 54.
  EXPECT_EQ(h[0], last);
  EXPECT_EQ(h[1], ParseCard("3H"));
  EXPECT_EQ(deck.drawn, 54u);
}

TEST(PokerDraw, AttemptsKeepTheBestDealAndALaterTieWins) {
  const uint8_t flags[5] = {0, 0, 0, 1, 1};
  struct Case {
    std::initializer_list<const char*> deals;  // after the dealt hand
    int32_t attempts;
    const char* result;
    uint32_t drawn;
  };
  // Every attempt deals fresh cards into the flagged slots, so the drawn count ends at 5 + 2 *
  // attempts whichever deal is kept. Only the category is compared: in the fourth row a late pair
  // of twos replaces a pair of eights.
  const Case cases[] = {
      // Pair, flush, pair: the flush stays, all three deals stay drawn.
      {{"2H 2C", "4S 6S", "7D 7C"}, 3, "2S 8S JS 4S 6S", 11},
      // Only the first two attempts run.
      {{"2H 2C", "4S 6S", "7D 7C"}, 2, "2S 8S JS 4S 6S", 9},
      {{"2H 2C", "4S 6S", "7D 7C"}, 1, "2S 8S JS 2H 2C", 7},
      // One-pair deals: the last wins the tie, a weaker one after it does not.
      {{"2H 5C", "8C 3D", "4D 2D"}, 3, "2S 8S JS 4D 2D", 11},
      {{"2H 5C", "8C 3D", "4D 9C"}, 3, "2S 8S JS 8C 3D", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // The hand already held heads the deck, so none of its cards can turn up again in the deals
    // that follow.
    std::vector<const char*> stack = {"2S 8S JS 3C 9H"};
    stack.insert(stack.end(), c.deals.begin(), c.deals.end());
    DeckCards deck = StackedDeck(stack, 5);
    Hand5 h = ParseHand("2S 8S JS 3C 9H");
    DrawReplacementIds(h.data(), flags, c.attempts, deck);
    EXPECT_EQ(h, ParseHand(c.result));
    EXPECT_EQ(deck.drawn, c.drawn);
  }
}

TEST(PokerDraw, AttemptsStopWhenTheDeckRunsShort) {
  const uint8_t all[5] = {1, 1, 1, 1, 1};
  const uint8_t two[5] = {1, 0, 0, 0, 1};
  struct Case {
    const uint8_t* flags;
    uint32_t drawnBefore;
    int32_t attempts;
    uint32_t drawnAfter;
  };
  // A deal of n cards needs more than n left. With two flagged slots, 51 drawn leaves 3, so one
  // deal runs and ends at 53, while 52 drawn leaves exactly 2 and no deal runs. A plain exchange
  // has no such reserve and can take the last card.
  const Case cases[] = {
      // A fresh deal: nine deals of five fit while n + 1 cards remain.
      {all, 5, 11, 50},  {all, 5, 3, 20},   {all, 44, 11, 49},  // one deal, then 5 left: no room for 5 + 1
      {all, 49, 11, 49},                                        // none at all
      {two, 5, 11, 27},  {two, 50, 11, 52}, {two, 51, 11, 53}, {two, 52, 11, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawnBefore << " " << c.attempts);
    engine::srand(5);
    DeckCards deck;
    DeckReset(deck);
    DeckShuffle(deck);
    deck.drawn = c.drawnBefore;
    Hand5 h = {0, 1, 2, 3, 4};
    const Hand5 before = h;
    DrawReplacementIds(h.data(), c.flags, c.attempts, deck);
    EXPECT_EQ(deck.drawn, c.drawnAfter);
    if (c.drawnAfter == c.drawnBefore) EXPECT_EQ(h, before);
    // The kept slots never change; the replaced ones come from the deals.
    for (int i = 0; i < 5; ++i) {
      if (!c.flags[i]) {
        EXPECT_EQ(h[i], before[i]);
      } else if (c.drawnAfter != c.drawnBefore) {
        const uint32_t* from = deck.ids + c.drawnBefore;
        const uint32_t* to = deck.ids + c.drawnAfter;
        // Which deal won depends on the shuffle, so the card is looked for in the whole stretch
        // drawn by this call. Reaching the end of the range means it was not found.
        EXPECT_NE(std::find(from, to, uint32_t(h[i])), to) << i;
      }
    }
  }
}

TEST(PokerDoubleUp, StrengthDecidesAndTiesWinBothWays) {
  struct Case {
    const char* newCard;
    const char* previous;
    bool highWins, lowWins;
  };
  // Aces count high, so a two after an ace is lower, and a joker beats an ace. Equal strengths,
  // two jokers included, win whichever way the player called.
  const Case cases[] = {
      {"AS", "KS", true, false}, {"2S", "AH", false, true}, {"X", "AS", true, false},
      {"AS", "Y", false, true},  {"7S", "7H", true, true},  {"X", "Y", true, true},
      {"AD", "AC", true, true},  {"TS", "9S", true, false}, {"2C", "3C", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.newCard << " after " << c.previous);
    EXPECT_EQ(DoubleUpWins(ParseCard(c.newCard), ParseCard(c.previous), true), c.highWins);
    EXPECT_EQ(DoubleUpWins(ParseCard(c.newCard), ParseCard(c.previous), false), c.lowWins);
  }
  // An invalid id has strength -1, which a bare comparison would take for a very low card: -1
  // after an ace would win a low call, and an ace after 54 a high one. Both must be refused.
  EXPECT_FALSE(DoubleUpWins(-1, 0, false));
  EXPECT_FALSE(DoubleUpWins(0, 54, true));
}

TEST(PokerMotion, MovesArriveLinearlyAfterTheirDuration) {
  struct Case {
    float duration;
    int arrivalStep;  // the step that lands on the target, at the latest
  };
  // A step is 1/60 second, so 0.5 seconds takes 30 steps, or 31 if rounding leaves a sliver of
  // time over. A zero duration is replaced by 0.1 seconds, about 6 steps, while a negative one
  // lands on the first step.
  const Case cases[] = {{0.5f, 31}, {0.0f, 7}, {1.0f / 60.0f, 1}, {-1.0f, 1}, {0.25f, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    CardMotion m{};
    m.position[0] = 0;
    m.position[1] = 300;
    const float target[3] = {600, 300, 0};
    CardMotionMoveTo(m, target, c.duration);
    EXPECT_EQ(m.moving, 1u);
    EXPECT_FLOAT_EQ(m.remaining, c.duration == 0.0f ? 0.1f : c.duration);
    const float total = c.duration == 0.0f ? 0.1f : c.duration;
    int step = 0;
    // The cap of 100 steps turns a card that does not arrive into a failed check instead of an
    // endless loop.
    while (m.moving && step < 100) {
      CardMotionStep(m);
      ++step;
      if (m.moving) {
        // Linear: after k steps the card is k/60 of the way per second.
        EXPECT_NEAR(m.position[0], 600.0f * std::min(1.0f, step / 60.0f / total), 0.5f) << step;
        EXPECT_FLOAT_EQ(m.position[1], 300.0f);
      }
    }
    EXPECT_LE(step, c.arrivalStep);
    EXPECT_GE(step, c.arrivalStep - 1);
    // The comparison is exact, so arrival has to put the card on the target itself and not merely
    // close to it by adding a last increment.
    EXPECT_EQ(m.position[0], 600.0f);
    EXPECT_EQ(m.position[2], 0.0f);
    // A stopped card stays put.
    CardMotionStep(m);
    EXPECT_EQ(m.position[0], 600.0f);
  }
  // Two steps a frame arrive in half the time.
  CardMotion m{};
  const float target[3] = {100, 0, 0};
  CardMotionMoveTo(m, target, 0.5f);
  int frames = 0;
  while (m.moving && frames < 100) {
    CardMotionStep(m);
    CardMotionStep(m);
    ++frames;
  }
  // The 30 or 31 steps fall two to a frame, which gives 15 or 16 frames. If the card lands on the
  // first step of a frame, the second one does nothing.
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 16);
  // A duration that is not a number lands at once.
  CardMotion n{};
  // Comparisons with NaN are false, so a card that waited for its remaining time to drop to zero
  // or below would move forever. This pins down that such a card stops on its first step.
  CardMotionMoveTo(n, target, nanf(""));
  CardMotionStep(n);
  EXPECT_EQ(n.moving, 0u);
  EXPECT_EQ(n.position[0], 100.0f);
}

}  // namespace
}  // namespace MG2

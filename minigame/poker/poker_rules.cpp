// Card table, deck, hand judging, the luck-assisted draw and the double-up.
#include "minigame/poker/poker_rules.h"

#include <cmath>
#include <utility>

#include "engine/crt.h"

namespace MG2 {

namespace {

// Each suit's first and last id; a card's rank is id - first + 1, 0 for a
// joker.
struct SuitRange {
  int32_t suit;
  int32_t first;
  int32_t last;
};
// The ranges adjoin and cover 0 to 53, so each valid id matches exactly one row. Id 27 falls in 26
// to 38 and is the diamond of rank 27 - 26 + 1 = 2.
constexpr SuitRange kSuits[] = {
    {kSuitSpade, 0, 12}, {kSuitHeart, 13, 25}, {kSuitDiamond, 26, 38}, {kSuitClover, 39, 51}, {kSuitJoker, 52, 53},
};

// Indexed by card id, so the order must follow kSuits: index 13 is the heart ace and index 52 the
// first joker.
const char* const kFaceEntries[kCardCount] = {
    "TEX_SPADEA",    "TEX_SPADE2",   "TEX_SPADE3",   "TEX_SPADE4",   "TEX_SPADE5",   "TEX_SPADE6",   "TEX_SPADE7",
    "TEX_SPADE8",    "TEX_SPADE9",   "TEX_SPADE10",  "TEX_SPADEJ",   "TEX_SPADEQ",   "TEX_SPADEK",   "TEX_HEARTA",
    "TEX_HEART2",    "TEX_HEART3",   "TEX_HEART4",   "TEX_HEART5",   "TEX_HEART6",   "TEX_HEART7",   "TEX_HEART8",
    "TEX_HEART9",    "TEX_HEART10",  "TEX_HEARTJ",   "TEX_HEARTQ",   "TEX_HEARTK",   "TEX_DIAMONDA", "TEX_DIAMOND2",
    "TEX_DIAMOND3",  "TEX_DIAMOND4", "TEX_DIAMOND5", "TEX_DIAMOND6", "TEX_DIAMOND7", "TEX_DIAMOND8", "TEX_DIAMOND9",
    "TEX_DIAMOND10", "TEX_DIAMONDJ", "TEX_DIAMONDQ", "TEX_DIAMONDK", "TEX_CLOVERA",  "TEX_CLOVER2",  "TEX_CLOVER3",
    "TEX_CLOVER4",   "TEX_CLOVER5",  "TEX_CLOVER6",  "TEX_CLOVER7",  "TEX_CLOVER8",  "TEX_CLOVER9",  "TEX_CLOVER10",
    "TEX_CLOVERJ",   "TEX_CLOVERQ",  "TEX_CLOVERK",  "TEX_JOKER1",   "TEX_JOKER2",
};

struct CategoryRow {
  int32_t multiplier;
  const char* texture;
};
// Indexed by HandCategory, so the rows must stay in the order of that enum. Flush and full house
// pay the same, but remain separate rows for their textures.
constexpr CategoryRow kCategories[kHandCategoryCount] = {
    {0, "TEX_NOHAND"},         {1, "TEX_ONEPAIR"},     {2, "TEX_TWOPAIR"},       {3, "TEX_THREEOFAKIND"},
    {5, "TEX_STRAIGHT"},       {7, "TEX_FLUSH"},       {7, "TEX_FULLHOUSE"},     {10, "TEX_FOUROFAKIND"},
    {20, "TEX_STRAIGHTFLUSH"}, {50, "TEX_ROYALFLUSH"}, {100, "TEX_FIVEOFAKIND"},
};

// Suit and rank of every id, worked out once from the ranges above.
struct CardTable {
  int8_t suit[kCardCount];
  int8_t rank[kCardCount];
  // The arrays are zeroed first because, before C++20, a constexpr constructor has to initialise
  // every member.
  constexpr CardTable() : suit(), rank() {
    for (const SuitRange& r : kSuits)
      for (int32_t id = r.first; id <= r.last; ++id) {
        suit[id] = int8_t(r.suit);
        rank[id] = int8_t(r.suit == kSuitJoker ? 0 : id - r.first + 1);
      }
  }
};
constexpr CardTable kCardTable;

// Null for an id in no range, which CardSuitOf and CardRankOf turn into -1.
const SuitRange* RangeOf(int32_t id) {
  for (const SuitRange& r : kSuits)
    if (id >= r.first && id <= r.last) return &r;
  return nullptr;
}

}  // namespace

bool IsValidCardId(int32_t id) { return id >= 0 && id < kCardCount; }
bool IsJoker(int32_t id) { return id == kJokerFirst || id == kJokerSecond; }

int32_t CardSuitOf(int32_t id) {
  const SuitRange* r = RangeOf(id);
  return r ? r->suit : -1;
}

int32_t CardRankOf(int32_t id) {
  const SuitRange* r = RangeOf(id);
  if (!r) return -1;
  return r->suit == kSuitJoker ? 0 : id - r->first + 1;
}

int32_t CardStrengthOf(int32_t id) {
  const int32_t rank = CardRankOf(id);
  // The invalid case is taken out first, so that -1 is not returned as if it were a rank.
  if (rank < 0) return -1;
  if (rank == 0) return 15;
  return rank == 1 ? 14 : rank;
}

const char* CardFaceTextureEntry(int32_t id) { return IsValidCardId(id) ? kFaceEntries[id] : nullptr; }

int32_t HandMultiplier(int32_t category) {
  return category >= 0 && category < kHandCategoryCount ? kCategories[category].multiplier : 0;
}

const char* HandResultTextureEntry(int32_t category) {
  return category >= 0 && category < kHandCategoryCount ? kCategories[category].texture : nullptr;
}

void DeckReset(DeckCards& deck) {
  for (int32_t i = 0; i < kCardCount; ++i) deck.ids[i] = uint32_t(i);
  deck.drawn = 0;
}

void DeckShuffle(DeckCards& deck) {
  for (int32_t i = 0; i < kCardCount; ++i) {
    // The cast to unsigned keeps the index within 0 to 53 whatever the sign of the random number.
    // Since slots are only swapped, each id stays in the deck exactly once.
    const uint32_t j = uint32_t(engine::rand()) % uint32_t(kCardCount);
    std::swap(deck.ids[i], deck.ids[j]);
  }
  deck.drawn = 0;
}

int32_t DeckDraw(DeckCards& deck) {
  // Testing before the increment keeps drawn at 54 at most and the index inside the array.
  if (deck.drawn >= uint32_t(kCardCount)) return -1;
  return int32_t(deck.ids[deck.drawn++]);
}

// The sum is formed in 64 bits, so a large n cannot wrap round and pass.
bool DeckHasRoom(const DeckCards& deck, int32_t n) { return int64_t(deck.drawn) + n < kCardCount; }

int32_t DeckRemaining(const DeckCards& deck) {
  return deck.drawn >= uint32_t(kCardCount) ? 0 : kCardCount - int32_t(deck.drawn);
}

// Sorts the cards by rank, counts equal ranks, tests for flush and run, then returns the first
// category that fits. Jokers must already be replaced, as JudgeHandWith does; a joker left in
// would count as a card of rank 0.
int32_t EvaluateHand(const int32_t ids[kHandSize]) {
  int32_t s[kHandSize], r[kHandSize];
  for (int i = 0; i < kHandSize; ++i) {
    const bool valid = IsValidCardId(ids[i]);
    s[i] = valid ? kCardTable.suit[ids[i]] : 0;
    r[i] = valid ? kCardTable.rank[ids[i]] : 0;
  }
  for (int i = 0; i < kHandSize - 1; ++i)
    for (int j = kHandSize - 1; j > i; --j)
      if (r[j] < r[i]) {
        // Suit and rank move together so that s and r keep describing the same card.
        std::swap(r[i], r[j]);
        std::swap(s[i], s[j]);
      }
  // Group counts, kept at the index of each group's first card.
  int32_t g[kHandSize] = {1, 0, 0, 0, 0};
  int open = 0;
  // open is the index where the current group of equal ranks began. Sorted ranks 3 3 7 7 7 give g
  // = {2, 0, 3, 0, 0}, one pair and one three.
  for (int k = 1; k < kHandSize; ++k) {
    if (r[k] == r[open]) {
      ++g[open];
    } else {
      open = k;
      g[k] = 1;
    }
  }
  bool flush = true, run = true;
  for (int k = 1; k < kHandSize; ++k) {
    flush = flush && s[k] == s[0];
    run = run && r[k] == r[k - 1] + 1;
  }
  // An ace has rank 1, so ten to ace sorts as 1 10 11 12 13 and fails the run test; it needs this
  // check of its own.
  const bool broadway = r[0] == 1 && r[1] == 10 && r[2] == 11 && r[3] == 12 && r[4] == 13;
  int fours = 0, threes = 0, twos = 0;
  for (int32_t c : g) {
    fours += c == 4;
    threes += c == 3;
    twos += c == 2;
  }
  // The tests go from the highest category down and the order matters. A joker may copy a card
  // already held, so a hand can be a flush and hold a pair at once, and must be returned as the
  // flush.
  if (g[0] == 5) return kFiveOfAKind;
  if (flush && broadway) return kRoyalFlush;
  if (flush && run) return kStraightFlush;
  if (fours) return kFourOfAKind;
  if (threes && twos) return kFullHouse;
  if (flush) return kFlush;
  if (run || broadway) return kStraight;
  if (threes) return kThreeOfAKind;
  if (twos == 2) return kTwoPair;
  if (twos) return kOnePair;
  return kNoHand;
}

int32_t JudgeHand(const int32_t ids[kHandSize]) {
  return JudgeHandWith(ids, [](const int32_t* h) { return EvaluateHand(h); });
}

// Luck 37 gives q = 3, c in 0 to 2, s in 0 to 6 and t in 0 to 2. With c = 2, s = 1 and t = 0 the
// test 0 + 1 < 3 - 1 holds and the result is 4; with s = 2 it fails and the result is 3.
int32_t DrawAttemptCount(int32_t luck) {
  const int32_t l = luck < 0 ? 0 : luck > 100 ? 100 : luck;
  if (l == 0) return 0;
  const int32_t q = l / 10;
  // The random calls run in the order c, s, t, and c and t are skipped below luck 10. Another
  // order would give other results for the same seed.
  const int32_t c = q > 0 ? engine::rand() % q : 0;
  int32_t r = l - 10 * q;
  // A multiple of 10 leaves r = 0, which would make the modulo below divide by zero.
  if (r <= 0) r = 1;
  const int32_t s = q >= 10 ? engine::rand() % 10 : engine::rand() % r;
  const int32_t t = q > 0 ? engine::rand() % q : 0;
  return t + s < q - s ? c + 2 : c + 1;
}

void DrawReplacementIds(int32_t ids[kHandSize], const uint8_t changeFlags[kHandSize], int32_t attempts,
                        DeckCards& deck) {
  int32_t n = 0;
  for (int i = 0; i < kHandSize; ++i) n += changeFlags[i] != 0;
  if (attempts <= 0) {
    for (int i = 0; i < kHandSize; ++i) {
      if (!changeFlags[i]) continue;
      const int32_t id = DeckDraw(deck);
      if (id >= 0) ids[i] = id;
    }
    return;
  }
  // Without a single deal the hand stays as it is.
  int32_t best[kHandSize];
  for (int i = 0; i < kHandSize; ++i) best[i] = ids[i];
  // Below kNoHand, so the first deal is taken whatever it is worth. The original hand is not
  // judged, and the result can be weaker than it.
  int32_t bestCategory = -1;
  int32_t trial[kHandSize];
  // The kept cards stay in trial, so each deal is judged as a complete hand.
  for (int i = 0; i < kHandSize; ++i) trial[i] = ids[i];
  // The room check also ensures that DeckDraw cannot return -1 inside the loop. With n = 3 and 50
  // drawn, 53 < 54 allows a deal; with 51 drawn the loop stops.
  for (int32_t a = 0; a < attempts && DeckHasRoom(deck, n); ++a) {
    for (int i = 0; i < kHandSize; ++i)
      if (changeFlags[i]) trial[i] = DeckDraw(deck);
    const int32_t category = JudgeHand(trial);
    if (category >= bestCategory) {
      bestCategory = category;
      for (int i = 0; i < kHandSize; ++i) best[i] = trial[i];
    }
  }
  for (int i = 0; i < kHandSize; ++i)
    if (changeFlags[i]) ids[i] = best[i];
}

bool DoubleUpWins(int32_t newId, int32_t previousId, bool high) {
  const int32_t a = CardStrengthOf(newId);
  const int32_t b = CardStrengthOf(previousId);
  // Without this check an invalid id, at strength -1, would count as the weakest card and win a
  // low call.
  if (a < 0 || b < 0) return false;
  // A king against an ace compares 13 with 14, so low wins and high loses.
  return high ? a >= b : a <= b;
}

// The slide starts from wherever the card is now, so a call during a slide redirects it without a
// jump. A negative duration is kept and arrives at the next step.
void CardMotionMoveTo(CardMotion& motion, const float target[3], float duration) {
  for (int i = 0; i < 3; ++i) motion.target[i] = target[i];
  motion.remaining = duration == 0.0f ? 0.1f : duration;
  motion.moving = 1;
}

void CardMotionStep(CardMotion& motion) {
  if (!motion.moving) return;
  // A duration that is not a finite number arrives at once rather than
  // spreading NaN over the position.
  if (!(motion.remaining > kCardStepSeconds) || !std::isfinite(motion.remaining)) {
    // Copying the target removes the rounding error gathered over the steps.
    for (int i = 0; i < 3; ++i) motion.position[i] = motion.target[i];
    motion.moving = 0;
  } else {
    // The share is taken of the distance still left, which gives an even speed. For 640 units in
    // 0.5 s the first step covers 1/30 of 640, about 21.3, and the second 1/29 of the remaining
    // 618.7, again about 21.3.
    const float share = kCardStepSeconds / motion.remaining;
    for (int i = 0; i < 3; ++i) motion.position[i] += (motion.target[i] - motion.position[i]) * share;
  }
  // Also runs on the arriving step, so remaining may end below zero; moving, not remaining, tells
  // whether a slide is active.
  motion.remaining -= kCardStepSeconds;
}

}  // namespace MG2

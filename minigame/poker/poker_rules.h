// The rules of the card mini-game: the 54 cards, the deck and its shuffle,
// judging a five-card hand with up to two jokers, the payouts, the
// luck-assisted replacement draw and the double-up comparison. Everything
// here works on card ids; the card, deck and hand work objects build on it.
#pragma once
#include <cstdint>

namespace MG2 {

// Card ids 0-51 are the four suits of thirteen ranks (ace = rank 1 .. king =
// rank 13) in the suit order below; 52 and 53 are the jokers (rank 0).
constexpr int32_t kCardCount = 54;
constexpr int32_t kJokerFirst = 52;
constexpr int32_t kJokerSecond = 53;
constexpr int32_t kHandSize = 5;

enum CardSuit : int32_t { kSuitSpade = 0, kSuitHeart = 1, kSuitDiamond = 2, kSuitClover = 3, kSuitJoker = 4 };

bool IsValidCardId(int32_t id);
bool IsJoker(int32_t id);
// -1 for an id outside 0-53.
int32_t CardSuitOf(int32_t id);
int32_t CardRankOf(int32_t id);
// The double-up strength: 14 for an ace, the rank for 2 to 13, 15 for a joker.
int32_t CardStrengthOf(int32_t id);
// The layout's texture entry of the card's face ("TEX_SPADEA" .. "TEX_JOKER2"),
// null for an id outside 0-53.
const char* CardFaceTextureEntry(int32_t id);

// Hand categories, weakest first; the category selects the payout multiplier
// and the result texture.
enum HandCategory : int32_t {
  kNoHand = 0,
  kOnePair = 1,
  kTwoPair = 2,
  kThreeOfAKind = 3,
  kStraight = 4,
  kFlush = 5,
  kFullHouse = 6,
  kFourOfAKind = 7,
  kStraightFlush = 8,
  kRoyalFlush = 9,
  kFiveOfAKind = 10,
};
constexpr int32_t kHandCategoryCount = 11;

// The payout is bet x multiplier; 0 for a category outside 0-10.
int32_t HandMultiplier(int32_t category);
// "TEX_NOHAND" .. "TEX_FIVEOFAKIND"; null for a category outside 0-10.
const char* HandResultTextureEntry(int32_t category);

// The deck: all 54 ids and how many have been drawn (0-54).
struct DeckCards {
  uint32_t ids[kCardCount];
  uint32_t drawn;
};

// Ids 0..53 in order, nothing drawn.
void DeckReset(DeckCards& deck);
// For each slot i from 0 to 53, swaps slot i with slot engine::rand() % 54;
// then nothing is drawn. Jokers included, the whole deck every time.
void DeckShuffle(DeckCards& deck);
// The next id, or -1 once all 54 are drawn.
int32_t DeckDraw(DeckCards& deck);
// Whether n more cards can be drawn with at least one left over:
// drawn + n < 54.
bool DeckHasRoom(const DeckCards& deck, int32_t n);
int32_t DeckRemaining(const DeckCards& deck);

// Judges five cards without jokers. An id outside 0-53 reads as suit 0 and
// rank 0, as a card that was never given an id.
int32_t EvaluateHand(const int32_t ids[kHandSize]);
// Judges five cards, each joker standing for whichever of the 52 plain cards
// gives the best category (cards already in the hand included). At most two
// jokers are wild; the deck holds no more.
int32_t JudgeHand(const int32_t ids[kHandSize]);
// JudgeHand with the evaluation of each joker-free hand handed to `evaluate`:
// the first joker's slot takes ids 0-51 in turn and, for each, the second
// joker's slot ids 0-51 (52 evaluations for one joker, 2,704 for two).
template <class Evaluate>
int32_t JudgeHandWith(const int32_t ids[kHandSize], Evaluate&& evaluate) {
  int32_t h[kHandSize];
  int jokers[2] = {0, 0};
  int jokerCount = 0;
  for (int i = 0; i < kHandSize; ++i) {
    h[i] = ids[i];
    if (IsJoker(ids[i]) && jokerCount < 2) jokers[jokerCount++] = i;
  }
  if (jokerCount == 0) return evaluate(static_cast<const int32_t*>(h));
  int32_t best = -1;
  for (int32_t a = 0; a < kJokerFirst; ++a) {
    h[jokers[0]] = a;
    if (jokerCount == 1) {
      const int32_t c = evaluate(static_cast<const int32_t*>(h));
      if (c > best) best = c;
      continue;
    }
    for (int32_t b = 0; b < kJokerFirst; ++b) {
      h[jokers[1]] = b;
      const int32_t c = evaluate(static_cast<const int32_t*>(h));
      if (c > best) best = c;
    }
  }
  return best;
}

// The number of replacement draws the party leader's luck earns: 0 for luck
// 0 (a plain exchange), 1 for 1 to 9, up to 11 at luck 100. Luck is clamped
// to 0..100. Draws from engine::rand.
int32_t DrawAttemptCount(int32_t luck);

// Replaces the ids of the slots whose change flag is non-zero. With 0
// attempts each flagged slot takes the next card of the deck. Otherwise the
// flagged slots are dealt afresh up to `attempts` times, while the deck still
// has n + 1 cards left (n = flagged slots), and the best judged deal is kept,
// a later deal winning a tie; the cards of the other deals stay drawn. A slot
// keeps its id when the deck cannot give it a card.
void DrawReplacementIds(int32_t ids[kHandSize], const uint8_t changeFlags[kHandSize], int32_t attempts,
                        DeckCards& deck);

// The double-up: the new card against the previous one. Choosing high wins
// when the new card is at least as strong, choosing low when it is at most
// as strong; equal strengths win both ways. Invalid ids never win.
bool DoubleUpWins(int32_t newId, int32_t previousId, bool high);

// A card's slide across the screen: MoveTo sets a target and a duration in
// seconds (exactly 0 becomes 0.1 s; one that is not a finite number lands
// at the next step); each Step advances one 1/60 s.
struct CardMotion {
  float position[3];
  uint32_t moving;
  float remaining;
  float target[3];
};
constexpr float kCardStepSeconds = 1.0f / 60.0f;
void CardMotionMoveTo(CardMotion& motion, const float target[3], float duration);
void CardMotionStep(CardMotion& motion);

}  // namespace MG2

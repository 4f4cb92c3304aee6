// The battle scripts' card table, hand ranking and card commands.
#include "battle/action/card_commands.h"

#include <cstring>
#include <initializer_list>

#include "base/bytes.h"
#include "battle/action/command_conventions.h"
#include "battle/core/battle_math.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {
using script::commands::IntArg;
using script::commands::IntResult;

// The index is the card number, with the joker's 0 first. An ace is number 1 but takes force 13,
// above the king's 12, so strength comparisons must go through this table and not through the
// number.
constexpr uint8_t kForceOfNumber[14] = {14, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int32_t kFirstJoker = 52;
// A deck may hold each joker once; a third makes a hand the rules do not rank.
constexpr int32_t kMostJokers = 2;

// Sorts n small values ascending, by key, keeping equal ones in order.
template <typename T, typename Key>
void SortSmall(T* v, int n, Key key) {
  // The strict comparison stops at an equal key, which keeps the sort stable: two jokers standing
  // for the same number stay in the order they were dealt.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && key(v[j]) < key(v[j - 1]); --j) {
      const T t = v[j];
      v[j] = v[j - 1];
      v[j - 1] = t;
    }
}

bool IsJoker(uint8_t id) { return id >= kFirstJoker; }

// The keys of an ace-high straight end in the ace's force.
bool IsAceHighStraight(const PokerScore& s) {
  // The rank test is needed because a plain flush with an ace also has 13 as its first key.
  // A-2-3-4-5 fails on the key, which is the five's force 4, so its ace is displayed first.
  return (s.rank == 4 || s.rank == 8 || s.rank == 9) && s.keys[0] == kForceOfNumber[1];
}

PokerScore Score(int32_t rank, std::initializer_list<int32_t> keys) {
  // Keys not listed stay 0, so hands of one rank compare equal in the places that rank does not
  // use. The list may hold at most five keys.
  PokerScore s;
  s.rank = rank;
  int i = 0;
  for (int32_t k : keys) s.keys[i++] = k;
  return s;
}
}  // namespace

CardInfo GetCardInfo(int32_t id) {
  // Jokers leave before the division, which would otherwise give them a fifth suit. For id 38, 38
  // / 13 + 1 is suit 3 and 38 % 13 + 1 is number 13, a king of force 12.
  if (id >= kFirstJoker) return CardInfo{0, kJokerNumber, kForceOfNumber[kJokerNumber]};
  const uint8_t number = uint8_t(id % 13 + 1);
  return CardInfo{uint8_t(id / 13 + 1), number, kForceOfNumber[number]};
}

bool PokerBeats(const PokerScore& a, const PokerScore& b) {
  // Keys mean different things under different ranks, so they are compared just between hands of
  // the same rank.
  if (a.rank != b.rank) return a.rank > b.rank;
  for (int i = 0; i < 5; ++i)
    if (a.keys[i] != b.keys[i]) return a.keys[i] > b.keys[i];
  return false;
}

PokerScore ScorePokerCards(const uint8_t cards[5]) {
  uint8_t numbers[5], forces[5];
  bool flush = true;
  const uint8_t suit = GetCardInfo(cards[0]).suit;
  for (int i = 0; i < 5; ++i) {
    const CardInfo c = GetCardInfo(cards[i]);
    numbers[i] = c.number;
    forces[i] = c.force;
    flush = flush && c.suit == suit;
  }
  // The two arrays are sorted apart, so the same index no longer means the same card. Numbers
  // ascend to bring equal cards together and expose runs; forces descend to give a flush its keys
  // from the strongest card down.
  SortSmall(numbers, 5, [](uint8_t n) { return n; });
  SortSmall(forces, 5, [](uint8_t f) { return -int(f); });
  // Equal numbers grouped: the force of the largest group, of a three, and
  // of the pairs (higher force first).
  int32_t five = -1, four = -1, three = -1, pairs[2] = {-1, -1}, pairCount = 0;
  // Each pass takes one run of equal numbers, from i up to j. Numbers 1, 1, 3, 5, 5 give runs of
  // two, one and two, leaving pair forces 13 and 4.
  for (int i = 0; i < 5;) {
    int j = i;
    while (j < 5 && numbers[j] == numbers[i]) ++j;
    const int32_t force = kForceOfNumber[numbers[i]];
    switch (j - i) {
      case 5: five = force; break;
      case 4: four = force; break;
      case 3: three = force; break;
      case 2: pairs[pairCount++] = force; break;
      default: break;
    }
    i = j;
  }
  // Runs are met in number order, which is force order except for the ace. Queens and kings arrive
  // as 11, 12 and are exchanged; aces and fives arrive as 13, 4 and stay.
  if (pairCount == 2 && pairs[1] > pairs[0]) {
    const int32_t t = pairs[0];
    pairs[0] = pairs[1];
    pairs[1] = t;
  }
  // The ace sorts first as number 1, so ten to ace is not consecutive by number and has to be
  // matched as a whole.
  static constexpr uint8_t kRoyal[5] = {1, 10, 11, 12, 13};
  const bool royal = std::memcmp(numbers, kRoyal, 5) == 0;
  bool consecutive = true;
  for (int i = 1; i < 5; ++i) consecutive = consecutive && numbers[i] == numbers[i - 1] + 1;
  const bool straight = royal || consecutive;
  // The last number is the highest, so A-2-3-4-5 gets the five's force 4 and is the lowest
  // straight. The value has no meaning when the hand is not a straight.
  const int32_t straightKey = royal ? kForceOfNumber[1] : kForceOfNumber[numbers[4]];

  // The tests run from the highest rank down because one hand can pass several: a straight flush
  // is also a flush and a straight, and a full house also holds a three.
  if (five >= 0) return Score(10, {five});
  if (flush && royal) return Score(9, {straightKey, forces[1], forces[2], forces[3], forces[4]});
  // Taking forces from index 1 suits the low straight too: A-2-3-4-5 has forces 13, 4, 3, 2, 1, so
  // its keys become 4, 4, 3, 2, 1 and the ace's 13 is left out.
  if (flush && straight) return Score(8, {straightKey, forces[1], forces[2], forces[3], forces[4]});
  if (four >= 0) return Score(7, {four});
  if (three >= 0 && pairCount == 1) return Score(6, {three, pairs[0]});
  if (flush) return Score(5, {forces[0], forces[1], forces[2], forces[3], forces[4]});
  if (straight) return Score(4, {straightKey});
  if (three >= 0) return Score(3, {three});
  if (pairCount == 2) return Score(2, {pairs[0], pairs[1]});
  if (pairCount == 1) return Score(1, {pairs[0]});
  return PokerScore{};
}

PokerHand RankPokerHand(const uint8_t dealt[5]) {
  PokerHand h;
  std::memcpy(h.dealt, dealt, 5);
  std::memcpy(h.effective, dealt, 5);
  int jokers[5], jokerCount = 0;
  for (int i = 0; i < 5; ++i)
    if (IsJoker(dealt[i])) jokers[jokerCount++] = i;
  uint8_t work[5];
  std::memcpy(work, dealt, 5);
  const auto tryWork = [&] {
    const PokerScore s = ScorePokerCards(work);
    // A later equal score does not replace the best, so the lowest replacement ids win ties. A
    // hand of rank 0 never beats the initial score and keeps its dealt cards; a joker can at least
    // form a pair, so it gets a replacement.
    if (!PokerBeats(s, h.best)) return;
    h.best = s;
    for (int k = 0; k < jokerCount; ++k) h.effective[jokers[k]] = work[jokers[k]];
  };
  if (jokerCount == 0) {
    tryWork();
  } else if (jokerCount == 1) {
    // A replacement may repeat a card already in the hand, which is how a joker makes five of a
    // kind.
    for (uint8_t a = 0; a < kFirstJoker; ++a) {
      work[jokers[0]] = a;
      tryWork();
    }
  } else {
    // Any joker past the second stands for the ace of the first suit.
    for (int k = 2; k < jokerCount; ++k) work[jokers[k]] = 0;
    for (uint8_t a = 0; a < kFirstJoker; ++a) {
      work[jokers[0]] = a;
      for (uint8_t b = 0; b < kFirstJoker; ++b) {
        work[jokers[1]] = b;
        tryWork();
      }
    }
  }
  if (IsAceHighStraight(h.best)) {
    SortSmall(h.order, 5, [&](uint8_t p) { return GetCardInfo(h.effective[p]).force; });
  } else {
    SortSmall(h.order, 5, [&](uint8_t p) {
      const bool joker = IsJoker(h.dealt[p]);
      // The number is scaled by 16 so that the tie-breaker, at most 8, cannot outweigh it. Among
      // threes, suit 1 gives 49, suit 3 gives 51 and a joker 56.
      return GetCardInfo(h.effective[p]).number * 16 + (joker ? 8 : GetCardInfo(h.dealt[p]).suit);
    });
  }
  return h;
}

// (output of ten 16-bit values, deck of 32-bit card ids or 0, deck length)
// -> the hand's rank
uint64_t btl_exec_poker(ScriptCall* c) {
  uint64_t pointers[2];
  script::commands::PointerArgs(c, pointers);
  const int32_t length = IntArg(c, 2);
  int32_t deck[kCardCount];
  int32_t count = kCardCount;
  if (pointers[1] != 0 && length > 4) {
    // This bound must come before the copy, since the local deck has room for 54 ids.
    if (length > kCardCount) return 0;
    const uint8_t* p = script::commands::Readable(c, pointers[1], uint64_t(length) * 4);
    if (p == nullptr) return 0;
    std::memcpy(deck, p, size_t(length) * 4);
    int32_t jokers = 0;
    for (int32_t i = 0; i < length; ++i) {
      if (!IsCardId(deck[i])) return 0;
      jokers += deck[i] >= kFirstJoker;
    }
    if (jokers > kMostJokers) return 0;
    count = length;
  } else {
    for (int32_t i = 0; i < kCardCount; ++i) deck[i] = i;
  }
  // The output is checked before the first draw, so a refused call takes no random number.
  uint8_t* out = script::commands::Writable(c, pointers[0], 20);
  if (out == nullptr) return 0;
  uint8_t dealt[5];
  for (int k = 0; k < 5; ++k) {
    const uint32_t at = RandomInt(uint32_t(count));
    dealt[k] = uint8_t(deck[at]);
    // Closing the gap keeps a drawn entry from being dealt again; it happens in the local copy, so
    // the script's deck is unchanged. With 5 cards left and place 1 drawn, 3 ids move.
    std::memmove(deck + at, deck + at + 1, size_t(count - int32_t(at) - 1) * sizeof deck[0]);
    --count;
  }
  const PokerHand hand = RankPokerHand(dealt);
  uint16_t shown[10];
  for (int k = 0; k < 5; ++k) {
    // The dealt card is shown, not its replacement, so a joker appears as number 0 and suit 0 in
    // the place its replacement earned.
    const CardInfo card = GetCardInfo(hand.dealt[hand.order[k]]);
    shown[2 * k] = card.number;
    shown[2 * k + 1] = card.suit;
  }
  std::memcpy(out, shown, sizeof shown);
  return IntResult(hand.best.rank);
}

// (output of two 16-bit values, card id): suit, then number
uint64_t btl_get_card_data_from_id(ScriptCall* c) {
  const int32_t id = IntArg(c, 1);
  if (!IsCardId(id)) return 0;
  const CardInfo card = GetCardInfo(id);
  // Suit comes first here, while btl_exec_poker writes the number first.
  const uint16_t data[2] = {card.suit, card.number};
  WriteHalfWords(c, script::commands::PointerArg(c, 0), data, 2);
  return 0;
}

uint64_t btl_get_card_force_from_id(ScriptCall* c) {
  const int32_t id = IntArg(c, 0);
  // Every card has a force of at least 1, so an answer of 0 means the id was refused.
  return IsCardId(id) ? IntResult(GetCardInfo(id).force) : 0;
}

// (list of 32-bit card ids, count) -> one id drawn from the list, the later
// entries moved down one place
uint64_t btl_get_card_id_from_list(ScriptCall* c) {
  const int32_t count = IntArg(c, 1);
  // A negative count has to stop here, because the widening to 64 bits below would turn it into a
  // huge size.
  if (count <= 0) return 0;
  const uint64_t address = script::commands::PointerArg(c, 0);
  const uint64_t size = uint64_t(count) * 4;
  const uint8_t* entries = script::commands::Readable(c, address, size);
  if (entries == nullptr) return 0;
  const uint32_t at = RandomInt(uint32_t(count));
  int32_t id;
  std::memcpy(&id, entries + size_t(at) * 4, 4);
  if (script::commands::InImage(c, address)) id = int32_t(base::LoadU32BE(entries + size_t(at) * 4));
  // The drawn id is checked before the list is touched, so a bad one leaves the list as it was.
  // The entries not drawn are not checked.
  if (!IsCardId(id)) return 0;
  uint8_t* list = script::commands::Writable(c, address, size);
  if (list == nullptr) return 0;
  // Whole entries move, in whichever byte order they are stored.
  std::memmove(list + size_t(at) * 4, list + size_t(at) * 4 + 4, size_t(count - int32_t(at) - 1) * 4);
  return IntResult(id);
}

void RegisterCardCommands() {
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_exec_poker", btl_exec_poker},
      {"btl_get_card_data_from_id", btl_get_card_data_from_id},
      {"btl_get_card_force_from_id", btl_get_card_force_from_id},
      {"btl_get_card_id_from_list", btl_get_card_id_from_list},
  };
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL

// The card commands of battle scripts: a five-card poker hand dealt from a
// deck of up to 54 cards (52 and 53 are jokers), ranked from high card (0)
// to five of a kind (10) with each joker standing for the card that ranks
// the hand best, and the card table's suit, number and force by id. These
// share nothing with the poker mini-game.
//
// Card ids outside 0-53, an empty list, a deck above 54 cards or holding a
// bad id, and arrays outside the caller's memory are refused: the command
// answers 0 and writes nothing. The hand written by btl_exec_poker (ten
// 16-bit values) and the deck it reads (32-bit ids) are taken as stored;
// btl_get_card_data_from_id writes in the script's byte order.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {

constexpr int32_t kCardCount = 54;
constexpr uint8_t kJokerNumber = 0;

// A row of the card table: suit 1-4 (0 for a joker), number 1-13 (0 for a
// joker), force 13 for an ace, number - 1 for other cards, 14 for a joker.
struct CardInfo {
  uint8_t suit;
  uint8_t number;
  uint8_t force;
};
inline bool IsCardId(int32_t id) { return id >= 0 && id < kCardCount; }
// The row of a card id 0-53.
CardInfo GetCardInfo(int32_t id);

// A hand's rank 0-10 with its five key values, compared left to right.
struct PokerScore {
  int32_t rank = 0;
  int32_t keys[5] = {};
};
// True when `a` ranks above `b`, or ranks the same with greater keys at
// the first difference.
bool PokerBeats(const PokerScore& a, const PokerScore& b);
// The score of five cards without jokers.
PokerScore ScorePokerCards(const uint8_t cards[5]);

// A dealt hand: the five dealt cards, the card each stands for (a joker its
// best replacement), the best score and the places in display order.
struct PokerHand {
  uint8_t dealt[5] = {};
  uint8_t effective[5] = {};
  PokerScore best;
  uint8_t order[5] = {0, 1, 2, 3, 4};
};
// Ranks `dealt` (ids 0-53): every replacement of its jokers by the cards
// 0-51 is tried (the first joker outer; decks hold at most two), the
// first best kept; then the
// display order: an ace-high straight by force (the ace last), any other
// hand by number, a real card before a joker and the lower suit first.
PokerHand RankPokerHand(const uint8_t dealt[5]);

// Enters the commands into the script command table.
void RegisterCardCommands();

uint64_t btl_exec_poker(ScriptCall* call);
uint64_t btl_get_card_data_from_id(ScriptCall* call);
uint64_t btl_get_card_force_from_id(ScriptCall* call);
uint64_t btl_get_card_id_from_list(ScriptCall* call);

}  // namespace BTL

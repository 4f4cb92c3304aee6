// The poker game flow: the game object "poker" the start-up allocates from
// the work-object pools, the state machine its update runs once a frame
// (the rules question, help pages, bet, deal, exchange, draw, judgement and
// payout, the double-up, settlement, play again, the match's end), the
// screen it sets up from the layout's sprites and texts, and the layout the
// game is drawn with.
#pragma once
#include <cstdint>

#include "base/result.h"
#include "minigame/layout/heap_tree.h"
#include "minigame/poker/poker_hand.h"
#include "minigame/poker/poker_objects.h"

namespace MG2 {

// "poker": the game object (an element of the 320-byte pool).
struct PokerGame {
  MGUtility::HeapTreeNode node;
  int32_t state;           // -1 before the first state
  int32_t requestedState;  // -1: none
  int32_t previousState;
  float stateTimer;  // seconds since the state was entered
  DeckObject* deck;
  HandRecord* hand;  // null between games
  int32_t category;  // the judged category
  int32_t bet;       // the bet until judging, then the payout
  int32_t lastBet;
  int32_t betDigitCursor;
  int32_t yesNoCursor;
  int32_t cardCursor;
  int32_t doubleUpCount;
  uint8_t doubleUpWon;
  int32_t helpPage;
  int32_t drawCount;
  int32_t drawLimit;  // -1
  int32_t leader;
  int32_t luck;
};
static_assert(sizeof(PokerGame) <= 320, "the game object is an element of the 320-byte pool");

// The states of the game.
enum PokerState : int32_t {
  kPokerFadeIn = 0,
  kPokerRulesQuestion = 1,
  kPokerHelp = 2,
  kPokerNoCoins = 3,
  kPokerBet = 4,
  kPokerDeal = 5,
  kPokerExchange = 6,
  kPokerDiscard = 7,
  kPokerDraw = 8,
  kPokerJudge = 9,
  kPokerDoubleUpQuestion = 10,
  kPokerDoubleUpStart = 11,
  kPokerHighLow = 12,
  kPokerDoubleUpDeal = 13,
  kPokerDoubleUpResult = 14,
  kPokerDoubleUpContinue = 15,
  kPokerDoubleUpLimit = 16,
  kPokerDoubleUpShift = 17,
  kPokerDoubleUpClear = 18,
  kPokerSettle = 19,
  kPokerPlayAgain = 20,
  kPokerLeave = 21,
  kPokerMatchWon = 22,
  kPokerMatchLost = 23,
};
constexpr int32_t kPokerStateCount = 24;

// The flow's callbacks on the game object: update (the work task, once a
// frame: the requested state entered, the state's handler unless the game
// is paused, the cards, the screen set-up, the state timer), draw (the
// draw-list task: the cards, then the UI sprites and texts) and release
// (when it is freed). The game ends when the flow clears the loaded flag
// (PokerClearLoaded).
void PokerGameUpdate(MGUtility::HeapTreeNode* object);
void PokerGameDraw(MGUtility::HeapTreeNode* object);
void PokerGameRelease(MGUtility::HeapTreeNode* object);

// The steps of an update and a draw.
void PokerEnterState(PokerGame* game);
void PokerUpdateUi(PokerGame* game);
void PokerDrawUi();
// Sound index 0-10: "SEL_KZ5_MINI_M07_POKER01" .. "SEL_KZ5_MINI_M07_POKER11".
void PlayPokerSe(int32_t index);

// The UI sprites and texts the screen set-up drives, in draw order.
constexpr int32_t kPokerUiSpriteCount = 31;
constexpr int32_t kPokerUiStringCount = 19;
extern const char* const kPokerUiSpriteNames[kPokerUiSpriteCount];
extern const char* const kPokerUiStringNames[kPokerUiStringCount];
class LayoutSet;
// The built layout set; null without one.
LayoutSet* GetPokerLayoutSet();

// Builds the layout and its layout set (every sprite and string) from entry
// 0 of "mg/mg2.dat"; the reason when the layout is refused.
base::Status PokerBuildLayout(const void* data, uint32_t size);
// Binds each UI sprite that exists to its texture (FindPokerTexture), and
// the hand (GetPokerHand) to the layout's card sprites and the poker sounds.
void PokerBindUiTextures();
// Releases the layout set and the layout (nothing without them).
void PokerReleaseLayout();

}  // namespace MG2

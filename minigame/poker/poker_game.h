// The seam between the poker start and end (poker_session.h) and the game
// flow: the game object "poker" the start-up allocates from the work-object
// pools, the callbacks it runs on it every frame, and the layout the game is
// drawn with. poker_flow_placeholder.cpp stands in for the flow and the
// layout until they come: its update ends the game at once.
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

// The flow's callbacks on the game object: update (the work task, once a
// frame), draw (the draw-list task) and release (when it is freed). The
// game ends when the flow clears the loaded flag (PokerClearLoaded).
void PokerGameUpdate(MGUtility::HeapTreeNode* object);
void PokerGameDraw(MGUtility::HeapTreeNode* object);
void PokerGameRelease(MGUtility::HeapTreeNode* object);

// Builds the layout and its layout set (every sprite and string) from entry
// 0 of "mg/mg2.dat"; the reason when the layout is refused.
base::Status PokerBuildLayout(const void* data, uint32_t size);
// Binds each UI sprite that exists to its texture (FindPokerTexture).
void PokerBindUiTextures();
// Releases the layout set and the layout (nothing without them).
void PokerReleaseLayout();

}  // namespace MG2

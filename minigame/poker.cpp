/*
 * Ties the poker session, its counters and their save block together at boot.
 */
#include "minigame/poker.h"

#include "game/save/save_image.h"

void PokerInit() {
  PokerSessionInit();
  ResetMiniGameThreshold();
  RegisterSaveBlock("MG2Poker", PokerSaveBlockCallback, kPokerSaveBlockSize, 128, 0);
}

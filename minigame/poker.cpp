#include "minigame/poker.h"

#include <cstdint>

#include "game/save/save_image.h"

namespace {
// The poker block, plain bytes until the game comes.
uint8_t gPokerSave[128];
}  // namespace

void PokerInit() { game::save::RegisterPlainBlock("MG2Poker", gPokerSave, sizeof gPokerSave, 128); }

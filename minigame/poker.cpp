#include "minigame/poker.h"

void PokerInit() {}

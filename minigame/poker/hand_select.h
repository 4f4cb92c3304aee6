// The player's choice of the cards to exchange, one frame at a time: the
// cursor over the five cards, the change flags and the HOLD marks of the
// cards that stay. The caller reads the frame's actions into HandSelectInput.
#pragma once
#include <cstdint>

#include "minigame/poker/poker_rules.h"

namespace MG2 {

// One frame's actions.
struct HandSelectInput {
  bool left;       // Select_Menu_Item_Left on repeat, or Zoom_In pressed with the mouse in use
  bool right;      // Select_Menu_Item_Right on repeat, or Zoom_Out pressed with the mouse in use
  bool toggle;     // Confirm pressed: the card under the cursor
  bool toggleAll;  // Artres_Use pressed: all cards
  bool finish;     // Change_Leader pressed
};

struct HandSelection {
  int32_t cursor;  // 0-4
  uint8_t changeFlags[kHandSize];
};

struct HandSelectFrame {
  // 0 still choosing; 1 exchange (some card flagged); 2 stand pat.
  int32_t result;
  // HOLD mark of each slot: shown while its card stays, all hidden once the
  // choice is made.
  bool holdVisible[kHandSize];
  // Poker sound indices played this frame, in order: 0 cursor, 2 toggle.
  int32_t sounds[4];
  int32_t soundCount;
};

constexpr int32_t kSoundCursor = 0;
constexpr int32_t kSoundToggle = 2;

HandSelectFrame SelectCardsFrame(HandSelection& selection, const HandSelectInput& input);

// This frame's actions from the UI input device, through the window input
// source.
HandSelectInput ReadHandSelectInput();

}  // namespace MG2

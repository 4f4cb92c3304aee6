// The exchange choice: cursor moves, toggles, and the end of the choice.
#include "minigame/poker/hand_select.h"

#include "input/bindings/action_table.h"
#include "ui/window/window_services.h"

namespace MG2 {

// The actions apply in a fixed order, left, right, toggle, toggle all and finish, so each works on
// what the earlier ones left. The first four play one sound each at most, which just fills the
// four places of frame.sounds; a further sound needs a larger array.
HandSelectFrame SelectCardsFrame(HandSelection& selection, const HandSelectInput& input) {
  HandSelectFrame frame{};
  auto play = [&frame](int32_t sound) { frame.sounds[frame.soundCount++] = sound; };
  // A cursor outside the five slots starts again at the first.
  if (selection.cursor < 0 || selection.cursor >= kHandSize) selection.cursor = 0;
  if (input.left) {
    // Adding 4 steps left without a negative operand: from 0, (0 + 4) % 5 is 4, while (0 - 1) % 5
    // would give -1.
    selection.cursor = (selection.cursor + 4) % kHandSize;
    play(kSoundCursor);
  }
  if (input.right) {
    selection.cursor = (selection.cursor + 1) % kHandSize;
    play(kSoundCursor);
  }
  if (input.toggle) {
    uint8_t& flag = selection.changeFlags[selection.cursor];
    flag = flag ? 0 : 1;
    play(kSoundToggle);
  }
  if (input.toggleAll) {
    bool all = true;
    for (uint8_t f : selection.changeFlags) all = all && f;
    // A partial choice is completed first: 01000 becomes 11111, and only a full set is cleared.
    for (uint8_t& f : selection.changeFlags) f = all ? 0 : 1;
    play(kSoundToggle);
  }
  bool any = false;
  for (int i = 0; i < kHandSize; ++i) {
    frame.holdVisible[i] = selection.changeFlags[i] == 0;
    any = any || selection.changeFlags[i];
  }
  if (input.finish) {
    for (bool& v : frame.holdVisible) v = false;
    frame.result = any ? 1 : 2;
  }
  return frame;
}

HandSelectInput ReadHandSelectInput() {
  namespace w = ui::window;
  const bool mouse = w::ActiveDeviceKind() == w::kDeviceMouse;
  HandSelectInput in{};
  in.left = w::ActionRepeat(ACTION_Select_Menu_Item_Left) || (mouse && w::ActionPressed(ACTION_Zoom_In));
  in.right = w::ActionRepeat(ACTION_Select_Menu_Item_Right) || (mouse && w::ActionPressed(ACTION_Zoom_Out));
  in.toggle = w::ActionPressed(ACTION_Confirm);
  in.toggleAll = w::ActionPressed(ACTION_Artres_Use);
  in.finish = w::ActionPressed(ACTION_Change_Leader);
  return in;
}

}  // namespace MG2

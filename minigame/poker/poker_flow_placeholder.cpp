// Stands in for the poker game flow and its layout until they come: the
// layout is only checked for its magic, nothing is drawn, and the first
// update ends the game, so that a start runs through loading to the end.
#include <cstring>

#include "minigame/layout/layout_system.h"
#include "minigame/poker/poker_game.h"
#include "minigame/poker/poker_session.h"

namespace MG2 {

void PokerGameUpdate(MGUtility::HeapTreeNode*) { PokerClearLoaded(); }
void PokerGameDraw(MGUtility::HeapTreeNode*) {}
void PokerGameRelease(MGUtility::HeapTreeNode*) {}

base::Status PokerBuildLayout(const void* data, uint32_t size) {
  using MGUtility::layout::kMagic;
  if (data == nullptr || size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return base::Error::At("layout: no \"KZ5LAYD\" magic", 0);
  return {};
}
void PokerBindUiTextures() {}
void PokerReleaseLayout() {}

}  // namespace MG2

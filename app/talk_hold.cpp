/*
 * Frames counted on the draw thread are compared with a limit that the talk menu checks through a
 * callback. Both note functions do nothing while the limit is zero, so frames presented before the
 * option is set don't count towards it. The reveal log keeps the last count and writes only on a
 * change.
 */
#include "app/talk_hold.h"

#include <algorithm>
#include <atomic>

#include "engine/file/load_file.h"
#include "engine/task.h"
#include "menu/framework/menu_demo_talk.h"
#include "script/tick_scripts/demo_talk.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_base.h"
#include "ui/window/window_manager.h"

namespace {

int64_t gHoldFrames = 0;
// Atomic because the draw thread adds to it while the hold test may run on another thread.
std::atomic<int64_t> gFramesDrawn{0};
int32_t gRevealedGlyphs = 0;

// The glyphs (characters and ruby) of a text that its draw shows: those
// revealed on the page in view.
int32_t RevealedGlyphs(const CFontString& text) {
  // Clamped to the item list: firstVisible -1 and revealIndex 12 with 10 items visit 0 to 9.
  const int32_t begin = std::max(text.firstVisible, 0), end = std::min(text.revealIndex, text.GetItemCount());
  int32_t glyphs = 0;
  for (int32_t i = begin; i < end; ++i) {
    const CFontSpr& item = text.Items()[i];
    if (item.kind == kSprChar || item.kind == kSprRuby) ++glyphs;
  }
  return glyphs;
}

}  // namespace

// With a limit of 3 the hold is on at counts 0 to 2 and ends at 3.
bool TalkHoldOn() { return gHoldFrames != 0 && gFramesDrawn.load(std::memory_order_acquire) < gHoldFrames; }

bool SetTalkHoldOption(int64_t frames) {
  if (frames < 1) return false;
  gHoldFrames = frames;
  menu::framework::SetDemoTalkHold(TalkHoldOn);
  return true;
}

void NoteTalkHoldFrameDrawn() {
  if (gHoldFrames != 0) gFramesDrawn.fetch_add(1, std::memory_order_release);
}

void NoteTalkRevealStep() {
  if (gHoldFrames == 0) return;
  CWindowBase* window = GetWindowManager().GetHeldWindow(script::kDemoTalkWindowId);
  const CFontString* line = window ? window->GetTextObject(0) : nullptr;
  if (!line) return;
  const int32_t glyphs = RevealedGlyphs(*line);
  if (glyphs == gRevealedGlyphs) return;
  gRevealedGlyphs = glyphs;
  DebugPrintf("demo talk: line glyphs %d at work step %lld\n", glyphs,
              static_cast<long long>(TaskQueueGetFrameCount(1)));
}

#include "app/talk_hold.h"

#include <atomic>

#include "menu/framework/menu_demo_talk.h"

namespace {

int64_t gHoldFrames = 0;
std::atomic<int64_t> gFramesDrawn{0};

}  // namespace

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

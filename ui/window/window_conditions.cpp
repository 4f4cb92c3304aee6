/*
 * Answers whether a speaking character's mouth should move now, and records each yes as it gives
 * it. Both entry points pass through MouthCondition, which finds the character's window and picks
 * a timed path for unvoiced text or a label-driven path for voice. Their state lives in the
 * window: a yes adds one to its mouth counter, and the voiced path also keeps a hold time and flag
 * 5 there. Asking twice in one frame can therefore give two different answers.
 */
#include "ui/window/window_conditions.h"

#include <climits>

#include "engine/crt.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_text_block.h"

namespace {

// The character's motion controller; without one the mouth does not move.
const MotionController* Motion(uint64_t chara) {
  CharaHandle h = chara;
  return GetCharaMotionController(&h);
}

// A motion playing on layer 5 (its state word odd) has the mouth.
bool MouthLayerBusy(const MotionController* m) { return (GetMotionLayerFlags(m, 5) & 1) != 0; }

bool Unvoiced(CWindowBase* w, uint64_t chara, int period) {
  const MotionController* m = Motion(chara);
  if (m == nullptr || MouthLayerBusy(m)) return false;
  if (w->GetMouthCounter() != 0) {
    float width = 0, height = 0;
    if (CFontString* text = w->GetTextObject(0)) {
      const CFontString::Size size = text->GetSize();
      width = size.width;
      height = size.height;
    }
    // With 100 reading frames and 40 page frames, 40 remain: a period of 40 moves the mouth, 41
    // does not. Negatives need their own test, since -40 % 40 is also 0.
    const int remaining = GetReadingFrames(width, height) - (w->GetPageFrames() + 20);
    if (remaining < 0 || remaining % period != 0) return false;
  }
  if (w->GetMouthCounter() == INT_MAX) return false;
  w->AddMouthCounter(1);
  return true;
}

bool Voiced(CWindowBase* w, uint64_t chara, bool wide, float x) {
  if (!w->IsCharaVoicePlaying()) return false;
  const MotionController* m = Motion(chara);
  if (m == nullptr || (w->GetFlag(7) && MouthLayerBusy(m))) return false;
  const uint32_t key = w->GetMouthLabelKey();
  if (wide ? (key != 2 && key != 3) : key != 1) return false;
  // Flag 5 marks a hold time drawn by an earlier ask; until a record with exactly that time asks,
  // nothing new is drawn.
  if (w->GetFlag(5)) {
    if (x != w->GetMouthHoldTime()) return false;
  } else if (key == w->GetPreviousMouthLabelKey()) {
    if (w->GetMouthSameFrames() <= w->GetVoiceInterval()) return false;
    w->SetMouthSameFrames(0);
    static constexpr float kHold[3] = {60.0f, 15.0f, 5.0f};
    w->SetMouthHoldTime(kHold[engine::rand() % 3]);
    if (x != w->GetMouthHoldTime()) {
      w->SetFlag(5, true);
      return false;
    }
  }
  if (w->GetMouthCounter() == INT_MAX) return false;
  w->AddMouthCounter(1);
  w->SetFlag(5, false);
  return true;
}

bool MouthCondition(uint64_t chara, float x, int basePeriod, bool wide) {
  CWindowBase* w = GetWindowManager().FindWindowByCharaHandle(chara);
  if (w == nullptr || !w->IsActive() || !w->IsLipSyncOn()) return false;
  if (!w->HasVoice()) return Unvoiced(w, chara, basePeriod + engine::rand() % 10);
  (void)engine::rand();
  return Voiced(w, chara, wide, x);
}

}  // namespace

bool WindowMouthCondition7(int, uint64_t chara, float argument) { return MouthCondition(chara, argument, 40, false); }
bool WindowMouthCondition8(int, uint64_t chara, float argument) { return MouthCondition(chara, argument, 28, true); }

// The window base: creation, the per-frame base update, the input test and
// the window-side forwarding of style values and flags.
#include "ui/window/window_base.h"

#include <algorithm>

#include "engine/sysflag.h"
#include "ui/text/text_language.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace {

bool InRange(int index, int count) { return index >= 0 && index < count; }

}  // namespace

// Windows without a style share this one object, whose IsState is false for every state, so such a
// window never counts down its input wait, never times out and never finishes through Update.
IWindowStyle* GetDefaultWindowStyle() {
  static IWindowStyle style;
  return &style;
}

CWindowBase::CWindowBase() {
  for (int f : {1, 2, 3, 21}) flags_[f] = 1;
  flags_[7] = (GetWindowSystemSetting(2) & 0x1) != 0;
  // Remembers whether the skit was on at construction. Update compares this flag with the live
  // one.
  flags_[9] = GetSystemFlag(kFlagSkit);
  voiceInterval_ = GetWindowSystemSetting(1);
  language_ = GetTextLanguage();
}

CWindowBase::~CWindowBase() { Release(); }

bool CWindowBase::Create(const WindowCreateParams* params) {
  if (!params) return false;
  if (params->flags & kWindowNoInput) SetFlag(1, false);
  if (params->flags & kWindowNoCancel) SetFlag(2, false);
  if (params->flags & kWindowFlag3Off) SetFlag(3, false);
  // Bits 0x10 and 0x20 work as one choice: 0x10 alone stores 1, 0x20 alone stores 2, and 0x30 or
  // neither leaves value 1 as it was.
  if ((params->flags & 0x30) == 0x10) SetValue(1, 1);
  if ((params->flags & 0x30) == 0x20) SetValue(1, 2);
  created_ = true;
  language_ = GetTextLanguage();
  createFlags_ = params->flags;
  createWord2_ = params->word2;
  return true;
}

void CWindowBase::Release() {
  if (!style_) return;
  style_->Release();
  delete style_;
  style_ = nullptr;
}

void CWindowBase::SetStyle(IWindowStyle* style) {
  // Without this test, setting the held style again would delete it and then store the dead
  // pointer.
  if (style == style_) return;
  // Only the old style goes: the kind's own release must not run here.
  if (style_) {
    style_->Release();
    delete style_;
  }
  style_ = style;
}

bool CWindowBase::Update() {
  if (GetSystemFlag(kFlagSkit) && !flags_[9]) return false;
  IWindowStyle* style = GetStyle();
  if (advanceArmed_ && advanceDelay_ > 0) --advanceDelay_;
  // Counted before the time limit below, so the frame that brings the wait to 0 already counts
  // towards the limit.
  if (style->IsState(kStyleShown) && inputWait_ > 0) --inputWait_;
  // Tested before style->Update(), so a style that closes during this call is reported on the next
  // one.
  if (style->IsState(kStyleClosed)) {
    finished_ = true;
    return true;
  }
  if (timeLimit_ >= 0 && inputWait_ <= 0 && !timedOut_ && style->IsState(kStyleShown)) {
    ++timeCounter_;
    // The count is raised first and must exceed the limit: limit 0 ends on the first counted
    // frame, limit 2 on the third.
    if (timeLimit_ < timeCounter_) timedOut_ = true;
  }
  // A close request stays pending until the style is shown. Setting the state ahead of
  // style->Update() lets the closing start in the same frame.
  if (style->IsState(kStyleShown) && created_ && closeRequested_) style->SetState(kStyleClosing);
  style->Update();
  return false;
}

bool CWindowBase::SetStyleState(int kind, bool updateNow) {
  if (kind != kStyleOpening) return false;
  GetStyle()->SetState(kStyleOpening);
  if (updateNow) GetStyle()->Update();
  return true;
}

int CWindowBase::GetValue(int index) const { return InRange(index, kValueCount) ? values_[index] : 0; }
void CWindowBase::SetValue(int index, int value) {
  if (InRange(index, kValueCount)) values_[index] = value;
}
bool CWindowBase::GetFlag(int index) const { return InRange(index, kFlagCount) && flags_[index] != 0; }
void CWindowBase::SetFlag(int index, bool on) {
  if (InRange(index, kFlagCount)) flags_[index] = on ? 1 : 0;
}

void CWindowBase::DrawFrame() {
  // Overwrites the style's value 5 on each call, which is why SetStyleValue stores the same number
  // in the window's value 2.
  GetStyle()->SetValue(5, GetValue(2));
  GetStyle()->Draw();
}

WindowInputResult CWindowBase::CheckInput(int kind, bool force) {
  // Force lifts the no-input bit only; the no-cancel bit still applies below.
  if (!force && (createFlags_ & kWindowNoInput)) return 0;
  const ui::window::WindowInputSource& in = ui::window::GetWindowInputSource();
  if (kind == 0 && in.padRepeat && (in.padRepeat() & 0x1000)) return 3;
  if (kind == 3 && in.padHeld && (in.padHeld() & 0x4000)) return 4;
  auto pressed = [&in](int32_t action) { return in.actionPressed && in.actionPressed(action); };
  if (!(createFlags_ & kWindowNoCancel) && pressed(kActionCancel)) return 2;
  if (pressed(kActionConfirm) || pressed(kActionTalkExamine)) return 1;
  return 0;
}

bool CWindowBase::IsCharaVoicePlaying() const {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  return h.charaVoicePlaying && h.charaVoicePlaying(chara_);
}

bool CWindowBase::HasCharaVoiceRequest() const {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  return h.charaVoiceRequest && h.charaVoiceRequest(chara_);
}

uint32_t CWindowBase::UpdateMouthLabel() {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  uint32_t key = mouthKey_;
  if (h.charaVoiceLabelKey && h.charaVoiceLabelKey(chara_, &key)) {
    // Must compare before mouthKey_ is replaced. A new key starts at 0 and each repeat adds one.
    mouthSameFrames_ = key == mouthKey_ ? mouthSameFrames_ + 1 : 0;
    mouthKeyPrevious_ = mouthKey_;
    mouthKey_ = key;
  }
  return mouthKey_;
}

void CWindowBase::AddMouthCounter(int32_t n) {
  // INT_MAX is sticky: even a negative n no longer lowers it, and only SetMouthCounter does.
  if (mouthCounter_ == INT_MAX) return;
  int64_t sum = int64_t(mouthCounter_) + n;
  mouthCounter_ = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int32_t(sum);
}

void CWindowBase::SetChara(uint64_t chara) {
  chara_ = chara;
  GetStyle()->SetChara(chara);
}

void CWindowBase::SetStyleValue(int index, int value) {
  switch (index) {
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9: GetStyle()->SetValue(index, value); break;
    case 5:
      // With window value 5 at zero, 10 becomes 35 while 25 and 40 pass unchanged.
      if (GetValue(5) == 0 && value < 25) value += 25;
      GetStyle()->SetValue(5, value);
      SetValue(2, value);
      break;
    default: break;
  }
}

void CWindowBase::SetStyleFlag(int index, bool on) {
  switch (index) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8: GetStyle()->SetFlag(index, on); break;
    case 3:
      // The flag must already be set, so this path can clear it but not turn it on.
      if (GetStyle()->GetFlag(3) && GetStyle()->GetValue(4) == 11) GetStyle()->SetFlag(3, on);
      break;
    default: break;
  }
}

// The result flags 10-19 are the base's own in every kind: they are cleared
// in place, without a call per flag.
void CWindowBase::ClearResultFlags() { std::fill(flags_ + 10, flags_ + 20, uint8_t(0)); }

// The talk window's creation, per-frame update (reveal, voice, reading time,
// advances and the end), layout, name plate and page icon.
#include "ui/window/talk_window.h"

#include <algorithm>
#include <cmath>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_resources.h"
#include "ui/window/window_services.h"

namespace {

// Height kept for ruby text: FitFrame adds it to the frame and Layout lifts the line by half of
// it.
constexpr float kRubyBand = 12.0f;

// A nonzero window setting 4 makes setting 5 override the player's configured speed. The
// constructor reads this once, so a later change does not reach a window that already exists.
int MessageSpeed() {
  if (GetWindowSystemSetting(4) != 0) return GetWindowSystemSetting(5);
  return CConfigData::Get()->GetMessageSpeed();
}

}  // namespace

int GetTextReadingFrames(const CFontString& text) { return GetReadingFrames(text.pageWidth, text.pageHeight); }

CWindowTalk::CWindowTalk() {
  for (int f : {4, 5, 20}) CWindowBase::SetFlag(f, false);
  CWindowBase::SetValue(5, 1);
  CWindowBase::SetValue(2, 0);
  SetSizeLimit(480, 142);
  StyleWindowText(&line_.text, {.color = 0xFF4B2828u, .glyph = 28, .fadeIn = true});
  line_.text.revealWait = MessageSpeed();
  line_.text.rubyBand = true;
  ApplyWindowOutline(&line_.text);
  StyleWindowText(&name_.text, {.color = 0xFFC8D2DCu, .glyph = 28, .anchor = 1, .fadeIn = true});
  name_.text.revealWait = 0;
  plateTexture_.Init("U_WINDOWNAME", GetWindowResourceSet().GetTextureDictionary(0));
}

// Release may already have run, from Update for instance; released_ keeps the voice and icon part
// from running twice.
CWindowTalk::~CWindowTalk() {
  CWindowTalk::Release();
  SetMessageCounter(1, 0);
  SetMessageCounter(2, 0);
}

bool CWindowTalk::Create(const WindowCreateParams* params) {
  if (!CWindowBase::Create(params)) {
    DebugPrintf("Create() Failure (arg == %s)\n", "NULL");
    return false;
  }
  if (icon_) icon_->Release();
  icon_ = std::make_unique<CWindowIconPage>();
  icon_->Init();
  icon_->SetVisible(false);
  // The bits and the array run in opposite order: 0x10000 sets the reading-time advance (flag 28),
  // 0x20000 the voice advance (flag 27). Both are only ever switched on here, while 0x40000
  // switches off the page icon, which starts on.
  if (params->flags & 0x10000) talkFlags_[1] = 1;
  if (params->flags & 0x20000) talkFlags_[0] = 1;
  SetLipSyncOn((params->flags & 0x80000) == 0);
  if (params->flags & 0x40000) talkFlags_[2] = 0;
  if (GetValue(1) == 1) line_.text.AlignLines(5);
  if (GetValue(1) == 2) line_.text.AlignLines(2);
  if (!CWindowBase::GetFlag(3)) {
    line_.text.proportional = false;
    name_.text.proportional = false;
  }
  RestartVoice();
  return true;
}

// The own resources go once, but the base Release runs on every call. With icon_ reset,
// GetPageIcon falls back to the default icon, so callers still get one.
void CWindowTalk::Release() {
  if (!released_) {
    released_ = true;
    plateTexture_.Release();
    if (icon_) icon_->Release();
    icon_.reset();
    if (HasVoice()) {
      const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
      if (h.voiceStop) h.voiceStop(GetChara());
    }
  }
  CWindowBase::Release();
}

bool CWindowTalk::GetFlag(int index) const {
  if (index >= 27 && index <= 29) return talkFlags_[index - 27] != 0;
  return CWindowBase::GetFlag(index);
}

void CWindowTalk::SetFlag(int index, bool on) {
  if (index >= 27 && index <= 29)
    talkFlags_[index - 27] = on ? 1 : 0;
  else
    CWindowBase::SetFlag(index, on);
}

// Takes the voice count from the line's extra strings and queues the first label. SetString does
// not call this, so it has to follow a change of the line. Flag 4 stays up until VoiceStep reaches
// its waiting state.
bool CWindowTalk::RestartVoice() {
  SetVoiceCount(line_.text.GetExtraStringCount());
  voiceIndex_ = 0;
  playedIndex_ = -1;
  if (GetVoiceCount() > 0) {
    voiceState_ = 1;
    CWindowBase::SetFlag(4, true);
    return true;
  }
  return false;
}

CFontString* CWindowTalk::GetTextObject(int slot) {
  if (slot == 0) return &line_.text;
  if (slot == 1) return &name_.text;
  return nullptr;
}

const char* CWindowTalk::GetString(int slot, int language) const {
  if (slot == 0) return line_.Get(language);
  if (slot == 1) return name_.Get(language);
  return nullptr;
}

void CWindowTalk::SetString(int slot, const char* text, int language, bool apply, bool) {
  if (slot == 0) line_.Store(text, language, apply);
  if (slot == 1) name_.Store(text, language, apply);
}

int CWindowTalk::GetReadingFrames() const { return GetTextReadingFrames(line_.text); }

// Advances the voice by one state: 1 prepares a label, 2 waits until it is ready, 4 plays, 5 rests
// after the end, 6 moves to the next label and 7 is done. State 5 is left only through StopVoice,
// so the next label waits for the page to turn.
void CWindowTalk::VoiceStep() {
  if (!HasVoice()) return;
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  const uint64_t chara = GetChara();
  auto prepare = [&] {
    if (voiceIndex_ < 0 || voiceIndex_ >= line_.text.GetExtraStringCount()) {
      voiceState_ = 7;
      return;
    }
    voiceLabel_ = line_.text.GetExtraString(voiceIndex_).c_str();
    // A missing hook or a failed prepare drops the remaining labels too, as the count becomes 0.
    if (!h.voicePrepare || !h.voicePrepare(chara, voiceLabel_)) {
      SetVoiceCount(0);
      voiceState_ = 7;
      return;
    }
    voiceState_ = 2;
  };
  switch (voiceState_) {
    case 1: prepare(); break;
    case 2:
      CWindowBase::SetFlag(4, false);
      if (h.voiceReady && h.voiceReady(chara)) {
        playedIndex_ = voiceIndex_;
        if (h.voiceStart) h.voiceStart(chara);
        UpdateMouthLabel();
        voiceState_ = 4;
      }
      break;
    case 3:
      if (h.voiceStart) h.voiceStart(chara);
      UpdateMouthLabel();
      voiceState_ = 4;
      break;
    case 4:
      if (IsCharaVoicePlaying())
        UpdateMouthLabel();
      else
        voiceState_ = 5;
      break;
    case 6:
      // With three labels, index 1 goes on to 2, and index 2 ends in state 7. Preparing at once
      // saves waiting for another update.
      if (voiceIndex_ + 1 < GetVoiceCount()) {
        ++voiceIndex_;
        voiceState_ = 1;
        prepare();
      } else {
        voiceState_ = 7;
      }
      break;
    default: break;
  }
}

// Leaves the index alone; state 6 makes the next VoiceStep move on. State 7 is final and stays.
void CWindowTalk::StopVoice() {
  if (!HasVoice() || voiceState_ == 7) return;
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  if (h.voiceStop) h.voiceStop(GetChara());
  voiceState_ = 6;
}

bool CWindowTalk::Update() {
  if (GetSystemFlag(kFlagEventSkippable)) {
    SetMessageCounter(1, 0);
    // Counts the pages not yet read: on the first of three this adds 2. Reading them all gives the
    // same sum, +1 for each of three advances and -1 at the end.
    AddMessageCounter(0, line_.text.GetPageCount() - line_.text.pageNumber - 1);
    Release();
    SetFinished(true);
    SetHeld(false);
    return true;
  }
  if (!IsActive()) return false;
  // The frame gets the current page's size before the base update; Layout follows later and reads
  // the style's position and half sizes.
  FitFrame();
  if (CWindowBase::Update() && IsInputWaiting()) return true;
  VoiceStep();
  IWindowStyle* style = GetStyle();
  // VoiceStep has already run, so a voice can be prepared while the balloon is still opening.
  if (!style->IsState(kStyleOpened) && !style->IsState(kStyleShown)) return false;
  CFontString& line = line_.text;
  const bool settled = !line.revealing && !line.busy;
  if (style->IsState(kStyleOpened) && settled) style->SetState(kStyleShown);
  Layout();
  name_.text.ApplyAlign();
  GetPageIcon()->Update();

  const bool voiceOn = talkFlags_[0] != 0, readingOn = talkFlags_[1] != 0;
  // With both flags on, whichever condition is met first is enough.
  bool candidate = false;
  if (voiceOn && settled && !IsCharaVoicePlaying()) candidate = true;
  if (readingOn && settled && pageFrames_ > GetReadingFrames()) candidate = true;
  // INT_MAX marks a finished line and must not be incremented, which would overflow.
  if (pageFrames_ != INT_MAX) ++pageFrames_;

  bool ended = false;
  bool press = CheckInput(1, false) != 0;
  if (!press && IsInputEnabled())
    press = ui::window::ActionRepeat(kActionConfirm) && ui::window::ActionHeld(kActionSkipTalk);
  if (press) {
    // A pause pressed in the same frame swallows the press and ends the update here.
    if (ui::window::ActionPressed(kActionPauseGame)) return false;
    // During the reveal a press goes to the text and does not make the page a candidate for
    // turning.
    if (line.revealing)
      ended = line.RequestAdvance(1);
    else if (!line.busy)
      candidate = true;
  }
  // Runs once per page, when the text has settled and, with voice advance on, the voice has
  // stopped. The delay is 30, 20 or 0 plus 6 or 8, so a voice page waits 36 or 38.
  if (settled && !IsAdvanceArmed() && (!voiceOn || !IsCharaVoicePlaying())) {
    const int d = voiceOn ? 90 : readingOn ? 60 : 0;
    SetAdvanceArmed(true);
    SetAdvanceDelay(d / 3 + (CheckInput(0, false) == 3 ? 8 : 6));
  }
  // Flag 20 forces the advance without a candidate or the delay, and is cleared below so that it
  // turns one page only.
  const bool advance = (candidate && IsAdvanceReady()) || CWindowBase::GetFlag(20);
  if (advance) {
    CWindowBase::SetFlag(20, false);
    CWindowBase::SetFlag(5, false);
    style->SetState(kStyleOpening);
    pageFrames_ = 0;
    SetAdvanced(true);
    // StopVoice has to come first: it sets state 6, which VoiceStep then uses to prepare the next
    // page's label in this same frame.
    StopVoice();
    VoiceStep();
    SetMouthCounter(0);
    // Disarming lets the next page set its own delay once it settles.
    SetAdvanceArmed(false);
    SetAdvanceDelay(-1);
    SetMessageCounter(1, 0);
    AddMessageCounter(0, 1);
    if (line.NextPage()) {
      GetPageIcon()->SetVisible(false);
      return false;
    }
    ended = line.RequestAdvance(1);
  } else {
    SetAdvanced(false);
  }
  // Closing makes later updates return at the style check above, so this block does not repeat.
  if (ended || IsTimedOut()) {
    SetMouthCounter(INT_MAX);
    pageFrames_ = INT_MAX;
    style->SetState(kStyleClosing);
    StopVoice();
    AddMessageCounter(0, -1);
  }
  PlacePageIcon();
  return false;
}

void CWindowTalk::PlacePageIcon() {
  IWindowIcon* icon = GetPageIcon();
  icon->SetPositionXYZ(line_.text.posX, line_.text.posY, 0);
  icon->SetOffset(GetStyle()->GetHalfWidth(2), GetStyle()->GetHalfHeight(2));
  if (!talkFlags_[2]) {
    icon->SetVisible(false);
    return;
  }
  icon->SetKind(IsCharaVoicePlaying() ? 1 : 0);
  // On page 2 of 2, 1 + 1 >= 2 marks the last page, where the icon shows only as the voice mark
  // and never as the page arrow.
  const bool lastPage = line_.text.pageNumber + 1 >= line_.text.GetPageCount();
  icon->SetVisible(!line_.text.revealing && (icon->GetKind() == 1 || !lastPage));
}

void CWindowTalk::FitFrame() {
  const CFontString& line = line_.text;
  const float w = std::max(line.pageWidth, name_.text.pageWidth);
  const float band = line.rubyBand ? kRubyBand : 0.0f;
  // An empty page gets a fixed height of 45 without the ruby band; a page of 56 with ruby gets 68.
  const float h = line.pageHeight == 0 ? 45.0f : line.pageHeight + band;
  IWindowStyle* style = GetStyle();
  style->SetSize(2, w, h);
  const CFontString::Size measured = line.GetSize();
  style->SetSize(1, measured.width, measured.height);
}

void CWindowTalk::Layout() {
  Vec3 p{0, 0, 0};
  IWindowStyle* style = GetStyle();
  style->GetBasePosition(&p);
  const float band = line_.text.rubyBand ? kRubyBand : 0.0f;
  line_.text.SetPosition(p.x, p.y - band / 2, p.z);
  const float hw = style->GetHalfWidth(0), hh = style->GetHalfHeight(0);
  const float nh = name_.text.pageHeight;
  // Puts the name's lower edge 7 above the frame. With p.y 300, a half height of 50 and a name 28
  // high, it spans 215 to 243, and the plate, 4 larger above and below, 211 to 247.
  const float nameY = p.y - hh - 7 - nh;
  name_.text.SetPosition(p.x - hw, nameY, 0);
  plate_[0] = p.x - hw - 32;
  plate_[1] = nameY - 4;
  plate_[2] = 0;
  plate_[3] = name_.text.pageWidth + 64;
  plate_[4] = nh + 8;
}

// Needs the rectangle set by Layout. The end slices keep a width of 32 and the middle one
// stretches; as the plate is the name's width plus 64, a name of 100 gives edges at 0, 32, 132 and
// 164 from x.
int CWindowTalk::BuildNamePlate(SysPrimitiveVertex out[8]) const {
  const float x = plate_[0], y = plate_[1], w = plate_[3], h = plate_[4];
  const float xs[4] = {x, x + 32, x + w - 32, x + w};
  const float us[4] = {0.059f, 0.3125f, 0.5f, 0.75f};
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = ui::window::WindowVertex(xs[i], y, us[i], 0.125f);
    out[2 * i + 1] = ui::window::WindowVertex(xs[i], y + h, us[i], 0.6875f);
    out[2 * i].z = out[2 * i + 1].z = plate_[2];
  }
  return 8;
}

// A set mask bit hides its part: 0x2 the frame, 0x4 the name plate and page icon, 0x1 the line.
// The frame is also drawn while opening and closing, the rest only when opened or shown.
void CWindowTalk::Draw() {
  if (!CWindowBase::GetFlag(21)) return;
  if (!TestDrawMask(0x2)) DrawFrame();
  IWindowStyle* style = GetStyle();
  if (!style->IsState(kStyleOpened) && !style->IsState(kStyleShown)) return;
  const int32_t priority = GetValue(2);
  // Without this test an empty name would still draw the plate's two end slices.
  if (!TestDrawMask(0x4) && name_.text.pageWidth > 0 && !name_.text.GetText().empty()) {
    SysPrimitiveVertex v[8];
    ui::window::WindowStrip strip;
    strip.texture = &plateTexture_;
    strip.queue = 1;
    strip.priority = priority;
    strip.vertices = v;
    strip.count = BuildNamePlate(v);
    ui::window::SubmitWindowStrip(strip);
    name_.text.Draw(1, priority);
  }
  if (!TestDrawMask(0x1)) line_.text.Draw(1, priority);
  if (!TestDrawMask(0x4) && GetPageIcon()->IsVisible() && pageIconShown_) GetPageIcon()->Draw(priority);
}

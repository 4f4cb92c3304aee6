// The info window's creation, update (arming, reveal, answers, closing),
// frame size, layout and drawing.
#include "ui/window/info_window.h"

#include <algorithm>

#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style.h"

namespace {

namespace uw = ui::window;

}  // namespace

// The title is stored for languages 0 and 1, and only the second call applies it. The 640 by 360
// limit set at the end takes effect only while flag 24 is set.
CWindowInfo::CWindowInfo() {
  StyleWindowText(&body_.text, {});
  body_.text.charSpacing = 2;
  body_.text.lineSpacing = 10;
  ApplyWindowOutline(&body_.text);
  StyleWindowText(&title_.text, {.color = kWindowTitleColor, .glyph = 24});
  barTexture_.Init("U_USUALSYSWIN10", nullptr);
  tileTexture_.Init("U_USUALSYSWIN11", nullptr);
  const char* title = GetTextById(10067);
  title_.Store(title, 0, false);
  title_.Store(title, 1, true);
  SetSizeLimit(640, 360);
}

CWindowInfo::~CWindowInfo() { CWindowInfo::Release(); }

bool CWindowInfo::Create(const WindowCreateParams* params) {
  CWindowBase::Create(params);
  // Values other than 1 and 2 leave the body's alignment as the constructor styled it.
  if (GetValue(1) == 1) body_.text.AlignLines(5);
  if (GetValue(1) == 2) body_.text.AlignLines(2);
  if (!GetFlag(3)) {
    body_.text.proportional = false;
    if (GetWindowSystemSetting(6) == 0) title_.text.proportional = false;
  }
  SetAdvanced(true);
  return true;
}

void CWindowInfo::Release() {
  if (!released_) {
    released_ = true;
    barTexture_.Release();
    tileTexture_.Release();
  }
  CWindowBase::Release();
}

CFontString* CWindowInfo::GetTextObject(int slot) {
  return slot == 0 ? &body_.text : slot == 1 ? &title_.text : nullptr;
}

const char* CWindowInfo::GetString(int slot, int language) const {
  return slot == 0 ? body_.Get(language) : slot == 1 ? title_.Get(language) : nullptr;
}

// With `apply` and `refresh` both set, a full Update runs at once, so frame and layout fit the new
// text. That includes input handling, so the call can also advance or close the window.
void CWindowInfo::SetString(int slot, const char* text, int language, bool apply, bool refresh) {
  if (slot == 0) body_.Store(text, language, apply);
  if (slot == 1) title_.Store(text, language, apply);
  if (apply && refresh && (slot == 0 || slot == 1)) Update();
}

// Sets the body again from the text stored for the current language. The page number is read
// before and restored after, so the reader keeps the place.
void CWindowInfo::Relayout() {
  const int page = body_.text.pageNumber;
  const char* text = body_.Get(GetTextLanguage());
  body_.text.SetText(text ? text : "");
  body_.text.GoToPage(page);
}

void CWindowInfo::OnInputDeviceChanged() {
  Relayout();
  Update();
}

void CWindowInfo::OnModalClosed() { Relayout(); }

bool CWindowInfo::Update() {
  if (!IsActive()) return false;
  // A button answers on release, but only after its press was seen here. The release of a button
  // pressed before the window became active therefore does not count.
  if (uw::ActionPressed(kActionConfirm)) confirmArmed_ = true;
  if (uw::ActionPressed(kActionCancel)) cancelArmed_ = true;
  IWindowStyle* style = GetStyle();
  FitFrame();
  const bool open = style->IsState(kStyleOpened) || style->IsState(kStyleShown);
  if (IsInputEnabled() && open) body_.text.ApplyAlign();
  if (CWindowBase::Update()) {
    // Layout runs on this early exit too, so the texts follow the frame even when the base class
    // ends the update.
    Layout();
    return true;
  }
  // Taken before this update can start closing; Draw compares it with the live state.
  shownState_ = style->GetState();
  Layout();
  ArmAdvance();
  if ((!style->IsState(kStyleOpened) && !style->IsState(kStyleShown)) || !IsAdvanceReady() || IsInputWaiting())
    return false;
  bool ended = false;
  if (IsInputEnabled()) {
    // Cancel wins when both buttons are released together. If cancel is disabled, a confirm in the
    // same update still counts.
    const bool cancel = uw::ActionReleased(kActionCancel) && cancelArmed_ && !IsCancelDisabled();
    const bool confirm = !cancel && uw::ActionReleased(kActionConfirm) && confirmArmed_;
    if (cancel || confirm) ended = body_.text.RequestAdvance(1);
  }
  body_.text.ApplyAlign();
  if (ended || IsTimedOut()) style->SetState(kStyleClosing);
  return false;
}

void CWindowInfo::FitFrame() {
  const float w = std::max(body_.text.pageWidth, title_.text.pageWidth) + 128;
  const float h = body_.text.pageHeight + 134;
  float w2 = w, h2 = h, w1 = w, h1 = h;
  // Fixed sizes replace the measured ones first and the limit is applied last, so it caps a fixed
  // size as well.
  if (GetFlag(23)) GetFixedSize2(&w2, &h2);
  if (GetFlag(22)) GetFixedSize1(&w1, &h1);
  if (GetFlag(24)) {
    float lw = 0, lh = 0;
    GetSizeLimit(&lw, &lh);
    w2 = std::min(w2, lw), h2 = std::min(h2, lh), w1 = std::min(w1, lw), h1 = std::min(h1, lh);
  }
  GetStyle()->SetSize(2, w2, h2);
  GetStyle()->SetSize(1, w1, h1);
}

void CWindowInfo::Layout() {
  Vec3 c{0, 0, 0};
  GetStyle()->GetDrawPosition(&c);
  const float hh = GetStyle()->GetHalfHeight(2);
  if (GetFlag(24)) {
    float lw = 0, lh = 0;
    GetSizeLimit(&lw, &lh);
    for (CFontString* t : {&title_.text, &body_.text}) {
      // The limit less the frame's margins is what remains for text: 640 - 128 = 512, so a page
      // 1024 wide is drawn at half width.
      const float sx = t->pageWidth > lw - 128 ? (lw - 128) / t->pageWidth : 1.0f;
      const float sy = t->pageHeight > lh - 134 ? (lh - 134) / t->pageHeight : 1.0f;
      t->scaleX = sx;
      t->scaleY = sy;
    }
  }
  title_.text.SetPosition(c.x, c.y - (hh - 48), c.z);
  // The body starts 79 below the top edge. FitFrame adds 134 to its height, which leaves 55
  // beneath it.
  body_.text.SetPosition(c.x, c.y - hh + 79 + body_.text.pageHeight / 2, c.z);
}

void CWindowInfo::Draw() {
  if (!GetFlag(21)) return;
  if (!TestDrawMask(0x2)) DrawFrame();
  IWindowStyle* style = GetStyle();
  // The contents need both an update that saw the shown state and a style that is still open, so
  // they vanish as soon as closing begins.
  if (shownState_ != kStyleShown || (!style->IsState(kStyleOpened) && !style->IsState(kStyleShown))) return;
  const int32_t priority = GetValue(2);
  if (!TestDrawMask(0x4))
    barStrips_.DrawListBar(*style, &barTexture_, priority, body_.text.GetRevealedLineCount() + 1, 0);
  if (!TestDrawMask(0x2)) tileStrips_.DrawTiledBackground(*style, &tileTexture_, priority);
  if (!TestDrawMask(0x1)) {
    title_.text.Draw(1, priority);
    body_.text.Draw(1, priority);
  }
}

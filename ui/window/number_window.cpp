// The number window's creation, update, input (choosing and editing rows,
// OK and Cancel rows, pages, mouse hit tests, cursor glide), layout and
// drawing, and the result it leaves when it goes.
#include "ui/window/number_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/file/load_file.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"
#include "ui/window/window_style.h"

namespace {

namespace uw = ui::window;

}  // namespace

CWindowNumber::CWindowNumber() {
  StyleWindowText(&slots_[0].text, {.keepIconSize = false});
  // Values use fixed-width glyphs because the cursor and the edit box find a digit by stepping 32
  // units leftwards from this block's x position.
  StyleWindowText(&slots_[1].text, {.anchor = 6, .proportional = false, .keepIconSize = false});
  slots_[1].text.AlignLines(2);
  for (int s : {0, 1}) {
    slots_[s].text.charSpacing = 2;
    slots_[s].text.lineSpacing = 10;
  }
  StyleWindowText(&slots_[2].text, {.keepIconSize = false});
  StyleWindowText(&slots_[3].text, {.color = kWindowTitleColor, .glyph = 24, .keepIconSize = false});
  for (int s : {0, 1, 2}) ApplyWindowOutline(&slots_[s].text);
  barTexture_.Init("U_USUALSYSWIN10", nullptr);
  tileTexture_.Init("U_USUALSYSWIN11", nullptr);
  arrowTexture_.Init("U_COMALLSCR", nullptr);
}

// Also hands over the rows if nobody released the window before, since Release does that work.
CWindowNumber::~CWindowNumber() { CWindowNumber::Release(); }

bool CWindowNumber::Create(const WindowCreateParams* params) {
  if (!CWindowBase::Create(params)) {
    DebugPrintf("Create() Failure (arg == %s)\n", "NULL");
    return false;
  }
  // These creation bits switch off the OK and Cancel lines. Own flags start at index 27, hence the
  // offset into the array. The parameters are read only after the base has accepted them.
  if (params->flags & 0x10000) ownFlags_[kFlagOk - 27] = 0;
  if (params->flags & 0x20000) ownFlags_[kFlagCancel - 27] = 0;
  // A repeated Create lets go of the earlier cursor first. The new one stays hidden until Input
  // has worked out a position for it.
  if (cursor_) cursor_->Release();
  cursor_ = std::make_unique<CWindowCursorArrow>();
  cursor_->Init();
  cursor_->SetVisible(false);
  return true;
}

void CWindowNumber::Release() {
  if (!released_) {
    released_ = true;
    if (cursor_) cursor_->Release();
    cursor_.reset();
    barTexture_.Release();
    tileTexture_.Release();
    arrowTexture_.Release();
  }
  // Handing over the result stands outside the released_ guard and relies on the rows instead:
  // clearing them keeps a second call from reporting again. The manager gets copies of the 24-byte
  // records, with 0 for a cancelled window and 1 otherwise.
  if (!rows_.empty()) {
    std::vector<CWindowManager::NumberRecord> copies(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) std::memcpy(copies[i].bytes, &rows_[i].record, 24);
    GetWindowManager().SetNumberResult(copies.data(), int(copies.size()), cancelled_ ? 0 : 1);
    rows_.clear();
  }
  CWindowBase::Release();
}

// Flags 27 to 32 live in this class and all others in the base. Code that needs a base flag may
// call the base directly, but the own flags must go through here.
bool CWindowNumber::GetFlag(int index) const {
  if (index >= 27 && index <= 32) return ownFlags_[index - 27] != 0;
  return CWindowBase::GetFlag(index);
}

void CWindowNumber::SetFlag(int index, bool on) {
  if (index >= 27 && index <= 32)
    ownFlags_[index - 27] = on ? 1 : 0;
  else
    CWindowBase::SetFlag(index, on);
}

CFontString* CWindowNumber::GetTextObject(int slot) { return slot >= 0 && slot < 4 ? &slots_[slot].text : nullptr; }

const char* CWindowNumber::GetString(int slot, int language) const {
  return slot >= 0 && slot < 4 ? slots_[slot].Get(language) : nullptr;
}

void CWindowNumber::SetString(int slot, const char* text, int language, bool apply, bool) {
  if (slot >= 0 && slot < 4) slots_[slot].Store(text, language, apply);
}

// The line is written even when the result is false, which happens on a line without a row such as
// OK or Cancel. Either pointer may be null.
bool CWindowNumber::GetCurrentRow(NumberRowRecord* out, int* line) const {
  if (line) *line = cursorLine_;
  for (const NumberRow& row : rows_) {
    if (row.line != cursorLine_) continue;
    if (out) *out = row.record;
    return true;
  }
  return false;
}

bool CWindowNumber::SetRowHandler(int index, NumberRowHandlerFn handler) {
  NumberRow* row = GetRow(index);
  // A null handler is refused because Input calls a row's handler without testing it.
  if (!row || !handler) return false;
  row->handler = handler;
  return true;
}

void CWindowNumber::SetRowText(int index, const char* text) {
  NumberRow* row = GetRow(index);
  if (!row) return;
  row->valueText = text ? text : "";
  RebuildValues();
}

// Lines are numbered across all pages, not within one. Null means the line holds no row, which is
// how Input recognises the OK and Cancel lines.
NumberRow* CWindowNumber::RowAtLine(int line) {
  for (NumberRow& row : rows_)
    if (row.line == line) return &row;
  return nullptr;
}

// Kind selects the repeated (0), newly pressed (1) or held (3) pad bits; another kind reads
// nothing and gives 0. The order of the tests decides when several bits are set: with kind 1,
// cancel wins over confirm. Bit 0x1000 answers 3 for repeats but 1 for presses.
WindowInputResult CWindowNumber::CheckInput(int kind, bool force) {
  if (!force && !IsInputEnabled()) return 0;
  const uw::WindowInputSource& in = uw::GetWindowInputSource();
  uint32_t bits = 0;
  if (kind == 0 && in.padRepeat) bits = in.padRepeat();
  if (kind == 1 && in.padPressed) bits = in.padPressed();
  if (kind == 3 && in.padHeld) bits = in.padHeld();
  if (kind == 0 && (bits & 0x1000)) return 3;
  if (kind == 3 && (bits & 0x4000)) return 4;
  if (!IsCancelDisabled() && (bits & 0x2000)) return 2;
  return (bits & (0x1000 | 0x100)) ? 1 : 0;
}

// The order matters: FitFrame sizes the frame for the current page before the base update, Layout
// then places the texts in that frame, and Input reads those positions for the mouse test and the
// cursor. Results from the previous update are cleared first, even for an inactive window.
bool CWindowNumber::Update() {
  ClearResultFlags();
  if (!IsActive()) return false;
  FitFrame();
  if (!CWindowBase::GetFlag(6) && PlayWindowSound(GetId(), GetWindowSoundLabel(1, CWindowBase::GetFlag(8) ? 1 : 0)))
    CWindowBase::SetFlag(6, true);
  if (CWindowBase::Update()) return true;
  Layout();
  for (int s : {0, 1, 3}) slots_[s].text.ApplyAlign();
  if (!IsInputWaiting() && GetStyle()->IsState(kStyleShown)) Input();
  IWindowCursor* cursor = GetWindowCursor();
  cursor->SetValue(CWindowCursorArrow::kKeyMoving, mode_ == 1 ? 30.0f : GetStyle()->GetWidth(2) - 96);
  cursor->Update();
  // Publishes the row under the cursor on every active update, so its value can be followed while
  // it is edited. The copy starts 8 bytes into the record, and the value is set separately. Lines
  // without a row publish nothing.
  if (NumberRow* row = RowAtLine(cursorLine_)) {
    CWindowManager::LiveRecord live{};
    std::memcpy(live.bytes, reinterpret_cast<const uint8_t*>(&row->record) + 8, sizeof live.bytes);
    live.value = row->record.value;
    GetWindowManager().SetNumberLiveResult(&live, cursorLine_, true);
  }
  return false;
}

void CWindowNumber::Glide() {
  // The cursor reaches its target after five steps of 0.2, but the glide lasts until 1.6, about
  // eight calls. Input returns early during that time, so the last steps hold the cursor still and
  // space out the line changes.
  glideT_ += 0.2f;
  const float t = std::min(glideT_, 1.0f);
  for (int i = 0; i < 3; ++i) glidePoint_[i] = glideStart_[i] + (glideTarget_[i] - glideStart_[i]) * t;
  IWindowCursor* cursor = GetWindowCursor();
  cursor->SetPosition(glidePoint_);
  cursor->SetBarTargetPosition(glidePoint_);
  cursor->SetFlag(CWindowCursorArrow::kKeyMoving, true);
  if (glideT_ >= 1.6f) {
    glideT_ = 0;
    gliding_ = false;
  }
}

// Turns the labels (and the values beside them) one page; the cursor goes
// to the new page's first line.
bool CWindowNumber::TurnPage(bool forward) {
  CFontString& labels = slots_[0].text;
  CFontString& values = slots_[1].text;
  // Counted before the turn, because going forward skips the lines of the page being left: from a
  // first page of 5 lines, pageStart_ goes from 0 to 5.
  const int lines = LastLine() + 1;
  // Without a page in that direction nothing changes and the result is false. The wrapping loops
  // in Input depend on this to end.
  if (forward ? !labels.NextPage() : !labels.PrevPage()) return false;
  if (forward) {
    values.NextPage();
    pageStart_ += lines;
  } else {
    values.PrevPage();
    labels.ApplyAlign();
    // Going back needs the line count of the page now shown, so LastLine is asked again after the
    // turn and the alignment.
    pageStart_ = std::max(0, pageStart_ - (LastLine() + 1));
  }
  cursorLine_ = pageStart_;
  PlayWindowSound(GetId(), GetWindowSoundLabel(2, CWindowBase::GetFlag(8) ? 1 : 0));
  // Update calls Input only in the shown state, so opening again holds back input until the new
  // page is up.
  GetStyle()->SetState(kStyleOpening);
  return true;
}

// Handles one update of input: cancel goes before confirm, and directions count only without
// either. Then it brings the line back into the page, starts a glide if the line changed, sets the
// result flags and works out the cursor's target. In mode 0 the directions move between lines and
// pages; in mode 1 they go to the row's handler.
void CWindowNumber::Input() {
  const int32_t device = uw::ActiveDeviceKind();
  const bool mouse = device == uw::kDeviceMouse;
  if (gliding_ && !mouse) {
    Glide();
    return;
  }
  const int variant = CWindowBase::GetFlag(8) ? 1 : 0;
  auto sound = [&](int kind) { PlayWindowSound(GetId(), GetWindowSoundLabel(kind, variant)); };
  // Handler codes: 0 begins an edit, 1 accepts it, 2 drops it, and 3 to 6 are up, down, left and
  // right. The last argument is true for a press that came without a usable repeat.
  auto event = [&](NumberRow* row, int e, bool clamp) {
    if (row) row->handler(this, e, row, clamp);
  };
  const int lineBefore = cursorLine_;
  // Forced, so answers are seen even while input is disabled. They then still play the sound and
  // set the result flags, but the IsInputEnabled tests below keep the window open.
  const WindowInputResult answer = CheckInput(1, true);
  const bool cancel = answer == 2 || uw::ActionPressed(kActionCancel);
  const bool confirm = answer == 1 || uw::ActionPressed(kActionConfirm);
  NumberRow* row = RowAtLine(cursorLine_);
  const int last = LastLine();
  const int pageLast = pageStart_ + last;
  if (cancel) {
    // The first cancel during an edit only leaves the edit; another one is needed to close the
    // window.
    if (mode_ == 1) {
      mode_ = 0;
      event(row, 2, false);
    } else {
      sound(4);
      if (IsInputEnabled()) {
        GetStyle()->SetState(kStyleClosing);
        cancelled_ = true;
      }
      CWindowBase::SetFlag(10, true);
      CWindowBase::SetFlag(12, true);
    }
  } else if (confirm) {
    if (mode_ == 0) {
      mode_ = 1;
      if (row) {
        event(row, 0, false);
      } else {
        // No row means the cursor is on an OK or Cancel line, so the edit mode set above is taken
        // back and the window closes.
        mode_ = 0;
        if (IsInputEnabled()) GetStyle()->SetState(kStyleClosing);
        sound(3);
        if (IsInputEnabled()) {
          if (GetFlag(kFlagOk) && cursorLine_ == okLine_)
            okChosen_ = true;
          else if (GetFlag(kFlagCancel))
            cancelled_ = true;
        }
        CWindowBase::SetFlag(10, true);
        // Flag 10 marks any answer; 11 and 12 tell OK from cancel.
        CWindowBase::SetFlag(cursorLine_ == okLine_ ? 11 : 12, true);
      }
    } else {
      mode_ = 0;
      event(row, 1, false);
    }
  } else {
    const bool edit = mode_ == 1;
    const bool onTop = cursorLine_ == pageStart_, onLast = cursorLine_ == pageLast;
    const int digit = row ? row->digit : 1;
    const int digits = row ? row->digitCount : 1;
    bool leftRepeat = uw::ActionRepeat(kActionLeft) || uw::ActionRepeat(kActionCancel);
    // Digits are counted from the right, so a row with 3 digits stops repeating to the left at
    // digit 3. The guard holds back repeats only; a fresh press still gets through.
    leftRepeat = leftRepeat && (edit ? digit < digits : !onLast);
    const bool leftPress = uw::ActionPressed(kActionLeft);
    const bool rightRepeat = uw::ActionRepeat(kActionRight) && !(!edit && onTop) && !(edit && row && digit == 1);
    const bool rightPress = uw::ActionPressed(kActionRight);
    // Gives 0 for nothing, 1 for a repeat and 2 for a press whose repeat is absent or was held
    // back by the guard. Holding a key thus stops at the page's edge, while a new press can go
    // past it and wrap below. The zoom action counts only when the main one is idle.
    auto vertical = [&](int32_t action, int32_t zoom, bool guard) {
      const bool repeat = uw::ActionRepeat(action) && guard, press = uw::ActionPressed(action);
      const bool zoomRepeat = uw::ActionRepeat(zoom) && guard, zoomPress = uw::ActionPressed(zoom);
      if (repeat || press) return press && !repeat ? 2 : 1;
      if (zoomRepeat || zoomPress) return zoomPress && !zoomRepeat ? 2 : 1;
      return 0;
    };
    const int up = vertical(kActionUp, kActionZoomIn, !(!edit && onTop) && (!edit || GetFlag(kFlagCanUp)));
    const int down = vertical(kActionDown, kActionZoomOut, edit ? GetFlag(kFlagCanDown) : !onLast);
    if (leftRepeat || leftPress) {
      if (edit) {
        event(row, 5, leftPress && !leftRepeat);
        sound(2);
      } else if (!TurnPage(false) && GetFlag(kFlagWrapBack)) {
        // Wraps from the first page to the last by turning forward until no page is left; the
        // cursor ends on the last page's first line.
        while (TurnPage(true)) {
        }
      }
    } else if (rightRepeat || rightPress) {
      if (edit) {
        event(row, 6, rightPress && !rightRepeat);
        sound(2);
      } else if (!TurnPage(true) && GetFlag(kFlagWrap)) {
        while (TurnPage(false)) {
        }
      }
    } else if (up) {
      if (edit) {
        event(row, 3, up == 2);
        sound(2);
      } else {
        --cursorLine_;
      }
    } else if (down) {
      if (edit) {
        event(row, 4, down == 2);
        sound(2);
      } else {
        ++cursorLine_;
      }
    }
  }
  // Bounds of the page shown.
  IWindowCursor* cursor = GetWindowCursor();
  // Read again, since a page turn above may have changed the number of lines.
  const int lastNow = LastLine();
  const int lo = pageStart_, hi = pageStart_ + lastNow;
  if (mouse) {
    float mx = 0, my = 0;
    const uw::WindowInputSource& in = uw::GetWindowInputSource();
    // The pointer picks a line only outside an edit, so moving the mouse cannot switch rows while
    // a digit is being changed. Off the lines, the old line stays selected. A confirm was handled
    // above, so it used the line from the previous pass.
    if (in.mousePosition && in.mousePosition(&mx, &my) && mode_ == 0) {
      const CFontString& labels = slots_[0].text;
      const float h = slots_[2].text.pageHeight > 0 ? slots_[2].text.pageHeight + 10 : 40.0f;
      const float w = GetStyle()->GetWidth(2), hw = GetStyle()->GetHalfWidth(2);
      const float left = labels.posX - hw + 25;
      const float top = labels.posY - float(lastNow + 1) * h / 2;
      bool hit = false;
      for (int i = 0; i <= lastNow && !hit; ++i) {
        const float y = top + float(i) * h;
        if (mx >= left && mx < left + w - 75 && my >= y && my < y + h) {
          cursorLine_ = lo + i;
          hit = true;
        }
      }
      cursor->SetFlag(CWindowCursorArrow::kKeyBarShown, hit);
    }
  } else {
    cursor->SetFlag(CWindowCursorArrow::kKeyBarShown, true);
    if (uw::IsPadDevice(device) && uw::GetWindowInputSource().clearMousePosition)
      uw::GetWindowInputSource().clearMousePosition();
  }
  const bool wrap = GetFlag(kFlagWrap);
  if (cursorLine_ < lo) cursorLine_ = wrap ? hi : lo;
  if (cursorLine_ > hi) cursorLine_ = wrap ? lo : hi;
  // The state is tested again because the branches above may have begun closing or opening.
  if (cursorLine_ != lineBefore && GetStyle()->IsState(kStyleShown)) {
    sound(2);
    gliding_ = true;
    glideT_ = 0;
    // The glide starts where the cursor is now; its target is set further down in this same call.
    cursor->GetPosition(glideStart_);
  }
  // Result flags from the pad's newly pressed bits.
  const uw::WindowInputSource& in = uw::GetWindowInputSource();
  const uint32_t pressed = in.padPressed ? in.padPressed() : 0;
  // The mask is the sum of the six bits in the table below, so flag 13 means that at least one of
  // flags 14 to 19 is set. A bit added to one must be added to the other.
  CWindowBase::SetFlag(13, (pressed & 0x3C300u) != 0);
  const struct {
    int flag;
    uint32_t bit;
  } kBits[] = {{14, 0x8000}, {15, 0x4000}, {16, 0x200}, {17, 0x20000}, {18, 0x100}, {19, 0x10000}};
  for (const auto& b : kBits) CWindowBase::SetFlag(b.flag, (pressed & b.bit) != 0);
  // The cursor's target.
  Vec3 c{0, 0, 0};
  GetStyle()->GetDrawPosition(&c);
  NumberRow* current = RowAtLine(cursorLine_);
  const CFontString& labels = slots_[0].text;
  // In an edit the target lies 15 left of the digit's box: with the values at x 500 and digit 2,
  // the box starts at 434 and the cursor goes to 419. Otherwise it sits just inside the frame's
  // left edge.
  const float x = mode_ == 1 ? slots_[1].text.posX - float(current ? current->digit : 1) * 32 - 2 - 15
                             : c.x - GetStyle()->GetHalfWidth(2) + 41.6f;
  // Lines are 40 apart and counted from the page's start, so the third line of any page lies 95
  // below the top of the labels.
  const float y = labels.posY - labels.pageHeight / 2 + 15 + float(cursorLine_ - pageStart_) * 40;
  glideTarget_[0] = x, glideTarget_[1] = y, glideTarget_[2] = 0;
  if (mouse) {
    cursor->SetBarPositionXYZ(x, y, 0);
  } else if (!gliding_) {
    cursor->SetPositionXYZ(x, y, 0);
    cursor->SetBarPositionXYZ(x, y, 0);
  }
  cursor->SetVisible(true);
  if (!gliding_ || mouse) cursor->SetFlag(CWindowCursorArrow::kKeyMoving, false);
}

// The widest of message, label and value columns, and second text sets the width, plus 64 on each
// side. Labels of 200, values of 96 and a gap of 40 need 336, so the frame is 464 wide if the
// other texts are narrower. Layout uses the same 64 and the same gap of 8 under the second text,
// so change them together.
void CWindowNumber::FitFrame() {
  const CFontString &labels = slots_[0].text, &values = slots_[1].text, &second = slots_[2].text,
                    &message = slots_[3].text;
  float w = std::max(message.pageWidth, labels.pageWidth + values.pageWidth + columnGap_);
  float h = labels.pageHeight + 126;
  if (second.pageHeight > 0) {
    w = std::max(w, second.pageWidth);
    h += second.pageHeight + 8;
  }
  GetStyle()->SetSize(1, w + 128, h);
  GetStyle()->SetSize(2, w + 128, h);
}

void CWindowNumber::Layout() {
  Vec3 c{0, 0, 0};
  IWindowStyle* style = GetStyle();
  style->GetDrawPosition(&c);
  const float w2 = style->GetWidth(2), h2 = style->GetHeight(2);
  CFontString &labels = slots_[0].text, &values = slots_[1].text, &second = slots_[2].text, &message = slots_[3].text;
  const float hs = second.pageHeight;
  message.SetPosition(c.x, c.y - (h2 / 2 - 48), c.z);
  second.SetPosition(c.x, c.y - h2 / 2 + 75 + hs / 2, c.z);
  // Labels and values share one centre line so that their rows match. A second text pushes both
  // down by its height plus 8.
  const float y0 = c.y - h2 / 2 + 75 + labels.pageHeight / 2 + hs + (hs > 0 ? 8.0f : 0.0f);
  labels.SetPosition(c.x - w2 / 2 + labels.pageWidth / 2 + 64, y0, c.z);
  values.SetPosition(c.x + w2 / 2 - 64, y0, c.z);
  pulse_ += 0.2f;
  // The arrows follow the target left by the last Input, as Layout runs before it. Adding 15
  // undoes the cursor's offset and gives the box's left edge. The 31-high arrows stand 4.75 clear
  // of the box, which reaches 18 above and below the target.
  arrows_[0][0] = arrows_[1][0] = glideTarget_[0] + 15;
  arrows_[0][1] = glideTarget_[1] - 15 - 1.25f * 31;
  arrows_[1][1] = glideTarget_[1] + 15 + 0.25f * 31;
}

void CWindowNumber::Draw() {
  if (!CWindowBase::GetFlag(21)) return;
  DrawFrame();
  IWindowStyle* style = GetStyle();
  const int32_t priority = GetValue(2);
  IWindowCursor* cursor = GetWindowCursor();
  if (style->IsState(kStyleShown)) {
    const float hw = style->GetHalfWidth(2);
    const float hs = slots_[2].text.pageHeight;
    barStrips_.DrawListRows(*style, &barTexture_, priority, LastLine() + 1, hs > 0 ? hs + 8 : 0.0f);
    tileStrips_.DrawTiledBackground(*style, &tileTexture_, priority);
    slots_[3].text.Draw(1, priority);
    CFontString& second = slots_[2].text;
    if (second.alignType != 5)
      MtxTranslation(&second.parent, -(hw - 64 - second.pageWidth / 2), 0, 0);
    else
      MtxIdentity(&second.parent);
    second.Draw(1, priority);
    slots_[1].text.Draw(1, priority);
    slots_[0].text.Draw(1, priority);
    if (mode_ == 1) {
      const NumberRow* row = RowAtLine(cursorLine_);
      // The same digit formula as the cursor target in Input, without its extra 15; the two must
      // stay in step.
      const float left = slots_[1].text.posX - float(row ? row->digit : 1) * 32 - 2;
      const float top = glideTarget_[1] - 18, bottom = glideTarget_[1] + 18, right = left + 32;
      const uint32_t red = 0xFFFF0000u;
      // The box outline as one ring strip: outer and inner corners in turn.
      SysPrimitiveVertex v[10] = {
          uw::WindowVertex(left, top, 0, 0, red),     uw::WindowVertex(left + 3, top + 3, 0, 0, red),
          uw::WindowVertex(right, top, 0, 0, red),    uw::WindowVertex(right - 3, top + 3, 0, 0, red),
          uw::WindowVertex(right, bottom, 0, 0, red), uw::WindowVertex(right - 3, bottom - 3, 0, 0, red),
          uw::WindowVertex(left, bottom, 0, 0, red),  uw::WindowVertex(left + 3, bottom - 3, 0, 0, red),
          uw::WindowVertex(left, top, 0, 0, red),     uw::WindowVertex(left + 3, top + 3, 0, 0, red)};
      uw::WindowStrip box;
      box.priority = priority;
      box.vertices = v;
      box.count = 10;
      uw::SubmitWindowStrip(box);
      // The cosine swings the alpha between 0 and 256. The cap at 255 is needed because 256
      // shifted by 24 drops out of the 32 bits and would make the arrow vanish at its brightest.
      const uint32_t alpha = uint32_t(std::min(255.0f, std::trunc(128 + 128 * std::cos(pulse_))));
      const uint32_t color = (alpha << 24) | 0xFFFFFFu;
      const float us[2] = {0.40625f, 0.15625f};
      for (int which = 0; which < 2; ++which) {
        // An arrow appears only if the digit can go that way, by the same flags that let held up
        // and down keys repeat in Input.
        if (!GetFlag(which == 0 ? kFlagCanUp : kFlagCanDown)) continue;
        const float x = arrows_[which][0], y = arrows_[which][1], u = us[which];
        SysPrimitiveVertex q[4] = {uw::WindowVertex(x, y, u, 0.25f, color), uw::WindowVertex(x, y + 31, u, 0.5f, color),
                                   uw::WindowVertex(x + 44, y, u + 0.21875f, 0.25f, color),
                                   uw::WindowVertex(x + 44, y + 31, u + 0.21875f, 0.5f, color)};
        uw::WindowStrip strip;
        strip.texture = &arrowTexture_;
        strip.priority = priority;
        strip.vertices = q;
        strip.count = 4;
        uw::SubmitWindowStrip(strip);
      }
    }
  }
  // During an edit the red box marks the place, so the cursor's bar is turned off.
  cursor->SetFlag(CWindowCursorArrow::kKeyBarShown, mode_ != 1);
  cursor->Draw(priority);
}

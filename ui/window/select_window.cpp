// The select window's creation, update, input step (arming, pointer,
// cursor glide, paging, cancel, confirm, navigation and mouse hit tests),
// paging, layout, counter pages and drawing.
#include "ui/window/select_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"
#include "ui/window/window_style.h"

namespace {

namespace uw = ui::window;

}  // namespace

// Slot 0 is the list, slot 1 the title and slot 2 a second text between them. Slot 3 holds the
// counter for all pages and only serves to measure it, while the counter seen on screen is drawn
// from counter_.
CWindowSelect::CWindowSelect() {
  StyleWindowText(&slots_[0].text, {});
  slots_[0].text.charSpacing = 2;
  slots_[0].text.lineSpacing = 10;
  ApplyWindowOutline(&slots_[0].text);
  StyleWindowText(&slots_[1].text, {.color = kWindowTitleColor, .glyph = 24});
  StyleWindowText(&slots_[2].text, {});
  ApplyWindowOutline(&slots_[2].text);
  StyleWindowText(&slots_[3].text, {.glyph = 18});
  StyleWindowText(&counter_, {.glyph = 18});
  SetSizeLimit(640, 360);
  barTexture_.Init("U_USUALSYSWIN10", nullptr);
  tileTexture_.Init("U_USUALSYSWIN11", nullptr);
  arrowTexture_.Init("U_COMALLSCR", nullptr);
  // Left texture edges of the two arrows. Draw adds 0.125 for the right edge, so the first spans
  // 0.65625 to 0.78125.
  arrows_[0].u = 0.65625f;
  arrows_[1].u = 0.8125f;
}

CWindowSelect::~CWindowSelect() {
  CWindowSelect::Release();
  // The answer counts rows over all pages: row 2 on a page that starts at 4 gives 6. A window
  // destroyed without being cancelled reports the row it was on, even if nothing was confirmed.
  const int answer = cancelled_ ? -1 : pageStart_ + row_;
  GetWindowManager().SetLastSelectResult(answer);
  DebugPrintf("select window %d: answer %d\n", GetId(), answer);
}

bool CWindowSelect::MiniGameMode(int mode) const { return GetSystemFlag(kFlagMiniGame) && gMiniGameMode == mode; }

bool CWindowSelect::Create(const WindowCreateParams* params) {
  const uw::WindowInputSource& in = uw::GetWindowInputSource();
  // Switched off before the base creation is tried and switched on again by Release, which the
  // destructor also runs when creation failed.
  if (in.setSelectSwitch) in.setSelectSwitch(false);
  if (in.mousePosition && !in.mousePosition(&mouse_[0], &mouse_[1])) mouse_[0] = mouse_[1] = -1;
  if (!CWindowBase::Create(params)) {
    DebugPrintf("Create() Failure (arg == %s)\n", "NULL");
    return false;
  }
  // Creation bits that turn off wrapping between rows and between pages, the same settings as
  // flags 27 and 28.
  if (params->flags & 0x10000) selectFlags_[0] = 0;
  if (params->flags & 0x20000) selectFlags_[1] = 0;
  for (int slot : {0, 2}) {
    if (GetValue(1) == 1) slots_[slot].text.AlignLines(5);
    if (GetValue(1) == 2) slots_[slot].text.AlignLines(2);
  }
  if (!CWindowBase::GetFlag(3)) slots_[0].text.proportional = false;
  if (cursor_) cursor_->Release();
  cursor_ = std::make_unique<CWindowCursorArrow>();
  cursor_->Init();
  // Hidden until PlaceCursor has given it a position.
  cursor_->SetVisible(false);
  SetAdvanced(true);
  return true;
}

void CWindowSelect::Release() {
  // Release can run twice, once by the owner and once from the destructor. The guard keeps the
  // second run from setting the select switch again.
  if (!released_) {
    released_ = true;
    const uw::WindowInputSource& in = uw::GetWindowInputSource();
    if (in.setSelectSwitch) in.setSelectSwitch(true);
    if (cursor_) cursor_->Release();
    cursor_.reset();
    barTexture_.Release();
    tileTexture_.Release();
    arrowTexture_.Release();
  }
  CWindowBase::Release();
}

bool CWindowSelect::GetFlag(int index) const {
  if (index == 27 || index == 28) return selectFlags_[index - 27] != 0;
  return CWindowBase::GetFlag(index);
}

void CWindowSelect::SetFlag(int index, bool on) {
  if (index == 27 || index == 28) {
    selectFlags_[index - 27] = on ? 1 : 0;
    return;
  }
  // Draw stops when flag 21 is off, so the cursor's effects are ended before the flag is cleared.
  if (index == 21 && !on) GetWindowCursor()->StopEffects();
  CWindowBase::SetFlag(index, on);
}

CFontString* CWindowSelect::GetTextObject(int slot) { return slot >= 0 && slot < 4 ? &slots_[slot].text : nullptr; }

const char* CWindowSelect::GetString(int slot, int language) const {
  return slot >= 0 && slot < 4 ? slots_[slot].Get(language) : nullptr;
}

void CWindowSelect::SetString(int slot, const char* text, int language, bool apply, bool) {
  if (slot < 0 || slot >= 4) return;
  if (GetSystemFlag(kFlagMiniGame) && gMiniGameMode == 5) slots_[slot].text.promptContext = 1;
  slots_[slot].Store(text, language, apply);
  // The counter pages depend on the list's page count, so they are rebuilt once new list text has
  // been applied.
  if (apply && slot == 0) RebuildCounterPages();
}

void CWindowSelect::AppendString(int slot, const char* text, int language, bool apply) {
  if (slot < 0 || slot >= 4) return;
  slots_[slot].Append(text, language, apply);
  if (apply && slot == 0) RebuildCounterPages();
}

int CWindowSelect::GetEnabledCount() const {
  const CFontString& t = slots_[0].text;
  int n = 0;
  for (int32_t i = 0; i < t.GetItemCount(); ++i) {
    const CFontSpr& s = t.Items()[i];
    // Codes 10 and 12 are the newline and the form feed, so this counts line and page breaks over
    // the whole list.
    if (s.kind == kSprMarker && (s.code == 10 || s.code == 12)) ++n;
  }
  return n;
}

void CWindowSelect::RebuildCounterPages() {
  const int n = GetPageCount();
  std::string pages;
  // Three pages give "1 / 3", "2 / 3" and "3 / 3" parted by form feeds. With one page the text is
  // empty.
  for (int k = 1; n > 1 && k <= n; ++k) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d / %d", k, n);
    pages += buffer;
    if (k < n) pages += '\x0C';
  }
  slots_[3].Store(pages.c_str(), GetLanguage(), true);
}

bool CWindowSelect::NextPage(bool wrap) {
  CFontString& t = slots_[0].text;
  // Taken before the turn, since the next page starts after the lines of the page being left. With
  // pages of 4, 4 and 2 lines the starts are 0, 4 and 8.
  const int lines = PageLines();
  if (t.NextPage()) {
    pageStart_ += lines;
    return true;
  }
  if (!wrap) return false;
  while (t.PrevPage()) t.ApplyAlign();
  pageStart_ = 0;
  return true;
}

bool CWindowSelect::PrevPage(bool wrap) {
  CFontString& t = slots_[0].text;
  if (t.PrevPage()) {
    t.ApplyAlign();
    // Here the line count is read after the turn, because the start moves back by the lines of the
    // page just reached: from 8 back over 4 lines to 4.
    pageStart_ = std::max(0, pageStart_ - PageLines());
    return true;
  }
  if (!wrap) return false;
  // Wrapping backwards walks forward to the last page, adding up the lines passed so that
  // pageStart_ stays right. The guard limits the walk to the number of pages.
  for (int guard = GetPageCount(); guard > 0; --guard) {
    const int lines = PageLines();
    if (!t.NextPage()) break;
    pageStart_ += lines;
  }
  return true;
}

void CWindowSelect::SetSelect(int page, int row) {
  const int count = GetPageCount();
  // Turns forward with wrapping, trying each page at most once. If the page or row does not exist,
  // the walk ends on the page it began with and row_ is unchanged.
  for (int i = 0; i < count; ++i) {
    if (slots_[0].text.pageNumber == page && row >= 0 && row <= LastRow()) {
      row_ = row;
      if (i > 0) GetStyle()->SetState(kStyleShown);
      return;
    }
    NextPage(true);
  }
}

void CWindowSelect::SetSelectNo(int number) {
  const int count = GetPageCount();
  for (int i = 0; i < count; ++i) {
    // The number counts over all pages: with pages of 4, 4 and 2 lines, 5 is found on the page
    // that starts at 4, as row 1.
    if (number >= pageStart_ && number <= pageStart_ + LastRow()) {
      row_ = number - pageStart_;
      if (i > 0) GetStyle()->SetState(kStyleShown);
      return;
    }
    NextPage(true);
  }
}

bool CWindowSelect::Update() {
  // Results of the previous update are dropped first, so the owner must read them before updating
  // again.
  ClearResultFlags();
  if (!IsActive()) return false;
  IWindowStyle* style = GetStyle();
  FitFrame();
  if (style->IsState(kStyleShown)) slots_[0].text.ApplyAlign();
  // Flag 6 is set only when the sound was played, so a failed attempt is repeated on the next
  // update.
  if (!CWindowBase::GetFlag(6) && PlayWindowSound(GetId(), GetWindowSoundLabel(1, CWindowBase::GetFlag(8) ? 1 : 0)))
    CWindowBase::SetFlag(6, true);
  if (CWindowBase::Update()) {
    Layout();
    return true;
  }
  // Kept for Draw before the input step can start closing. On the update that answers, the texts
  // are still drawn while the arrows and cursor, which test the live state, are not.
  shownState_ = style->GetState();
  Layout();
  ArmAdvance();
  slots_[1].text.ApplyAlign();
  bool result = false;
  if (!IsInputWaiting() && style->IsState(kStyleShown))
    result = InputStep();
  else
    PlaceCursor();
  GetWindowCursor()->SetValue(CWindowCursorArrow::kKeyMoving, style->GetWidth(2) - 96);
  GetWindowCursor()->Update();
  return result;
}

// Moves the cursor from previous_ towards target_. The fraction stops at 1 after about five steps,
// while the move itself lasts until 1.6. InputStep can call this twice in one update, before
// reading the input and again after PlaceCursor.
void CWindowSelect::GlideStep() {
  moveTime_ += 0.2f;
  const float t = std::min(moveTime_, 1.0f);
  float p[3];
  for (int i = 0; i < 3; ++i) p[i] = previous_[i] + (target_[i] - previous_[i]) * t;
  if (uw::IsPadDevice(uw::ActiveDeviceKind())) mouse_[0] = mouse_[1] = -1;
  IWindowCursor* cursor = GetWindowCursor();
  // In this mode row -1 means that no row is chosen, so the cursor stays where it is.
  if (!(MiniGameMode(6) && row_ == -1)) {
    cursor->SetPosition(p);
    cursor->SetCurrentPosition(p);
    cursor->SetTargetPosition(target_);
    cursor->SetBarTargetPosition(target_);
  }
  cursor->SetFlag(CWindowCursorArrow::kKeyMoving, true);
  if (moveTime_ >= 1.6f) {
    moveTime_ = 0;
    moving_ = false;
  }
}

void CWindowSelect::TurnedPage() {
  PlayWindowSound(GetId(), GetWindowSoundLabel(2, CWindowBase::GetFlag(8) ? 1 : 0));
  GetStyle()->SetState(kStyleShown);
  // The new page may have another height, so the frame is fitted again at once.
  FitFrame();
}

bool CWindowSelect::InputStep() {
  IWindowCursor* cursor = GetWindowCursor();
  const int variant = CWindowBase::GetFlag(8) ? 1 : 0;
  const int32_t device = uw::ActiveDeviceKind();
  const bool mouse = device == uw::kDeviceMouse;
  const uw::WindowInputSource& in = uw::GetWindowInputSource();
  if (uw::ActionPressed(kActionConfirm)) {
    if (MiniGameMode(6) && !cursor->pointing) {
      confirmArmed_ = false;
      row_ = -1;
    } else {
      // A release counts only after its press was seen here, so letting go of a button that was
      // pressed before the window opened does not answer it. Arming happens ahead of the readiness
      // test below, so an early press is remembered.
      confirmArmed_ = true;
    }
  }
  if (uw::ActionPressed(kActionCancel)) cancelArmed_ = true;
  if (device == uw::kDeviceKeyboard && in.warpPointer && in.windowActive && in.windowActive()) {
    float p[3] = {};
    cursor->GetPosition(p);
    in.warpPointer(p[0], p[1]);
  }
  if (!mouse && moving_) GlideStep();
  if (!IsAdvanceReady()) return false;

  bool result = false;
  const int rowBefore = row_;
  const int pages = GetPageCount();
  const bool wrapPages = selectFlags_[1] != 0, wrapRows = selectFlags_[0] != 0;
  float mx = -1, my = -1;
  const bool hasMouse = mouse && in.mousePosition && in.mousePosition(&mx, &my);
  // The 40 by 70 area is the same quad that Draw paints at the arrow's position.
  auto overArrow = [&](int which) {
    const ArrowQuad& a = arrows_[which];
    return mx >= a.x && mx <= a.x + 40 && my >= a.y && my <= a.y + 70;
  };
  const int page = slots_[0].text.pageNumber;
  if (hasMouse && pages > 1 && uw::ActionPressed(kActionConfirm)) {
    // An arrow is ignored on the page where Draw leaves it out, so a click on an arrow does not
    // wrap around.
    if (page != 0 && overArrow(0) && PrevPage(wrapPages)) TurnedPage();
    if (page != pages - 1 && overArrow(1) && NextPage(wrapPages)) TurnedPage();
  }
  // Cancel is tested before confirm and wins if both are released in one update. With input
  // enabled the window closes and the destructor reports the answer. Otherwise it stays open and
  // the answer goes to the manager at once.
  if (uw::ActionReleased(kActionCancel) && cancelArmed_ && !IsCancelDisabled()) {
    PlayWindowSound(GetId(), GetWindowSoundLabel(4, variant));
    if (IsInputEnabled()) {
      GetStyle()->SetState(kStyleClosing);
      cancelled_ = true;
      result = true;
    } else {
      GetWindowManager().SetLastSelectResult(-1);
    }
    CWindowBase::SetFlag(10, true);
    CWindowBase::SetFlag(12, true);
  } else if (uw::ActionReleased(kActionConfirm) && confirmArmed_ && cursor->pointing) {
    PlayWindowSound(GetId(), GetWindowSoundLabel(3, variant));
    if (IsInputEnabled()) {
      GetStyle()->SetState(kStyleClosing);
      result = true;
    } else {
      GetWindowManager().SetLastSelectResult(pageStart_ + row_);
    }
    CWindowBase::SetFlag(10, true);
    CWindowBase::SetFlag(11, true);
  } else {
    // The two axes swap roles with direction_: at 0 up and down move between rows and left and
    // right turn pages, otherwise the reverse.
    const bool vertical = direction_ == 0;
    const int32_t prevLine = vertical ? kActionUp : kActionLeft, nextLine = vertical ? kActionDown : kActionRight;
    const int32_t prevPage = vertical ? kActionLeft : kActionUp, nextPage = vertical ? kActionRight : kActionDown;
    const int curPage = slots_[0].text.pageNumber;
    // Key repeat is ignored on the first page, so holding the key stops there and wrapping takes a
    // fresh press. The other three directions follow the same rule at their ends.
    if ((curPage != 0 && uw::ActionRepeat(prevPage)) || uw::ActionPressed(prevPage)) {
      if (PrevPage(wrapPages)) TurnedPage();
    } else if ((curPage != pages - 1 && uw::ActionRepeat(nextPage)) || uw::ActionPressed(nextPage)) {
      if (NextPage(wrapPages)) TurnedPage();
    }
    // Read after a possible page turn, because the new page may have fewer rows. Row 3 carried
    // onto a page of two rows is brought back below, to 0 with wrapping or to 1 without.
    const int last = LastRow();
    if ((row_ != 0 && uw::ActionRepeat(prevLine)) || uw::ActionPressed(prevLine)) --row_;
    if ((row_ != last && uw::ActionRepeat(nextLine)) || uw::ActionPressed(nextLine)) ++row_;
    if (hasMouse) {
      cursor->pointing = false;
      const CFontString& list = slots_[0].text;
      const int lines = PageLines();
      // The row height comes from the list only when the second text is present, otherwise it is
      // the 40 that PlaceCursor uses per row. Testing lines keeps the division from a zero count.
      const float v = slots_[2].text.pageHeight > 0 && lines > 0 ? list.pageHeight / float(lines) : 40.0f;
      const float top = list.posY - float(lines) * v / 2;
      Vec3 c{0, 0, 0};
      GetStyle()->GetDrawPosition(&c);
      const float hw = GetStyle()->GetHalfWidth(2), w = GetStyle()->GetWidth(2);
      const float left = list.posX - hw + 25;
      if (MiniGameMode(6)) row_ = -1;
      for (int i = 0; i < lines; ++i) {
        const float y0 = top + float(i) * v;
        // The upper edge belongs to the row and the lower one to the next, so at most one row
        // matches. With rows 40 high from 100, row 1 covers 140 up to but not including 180.
        if (mx >= left && mx < left + (w - 75) && my >= y0 && my < y0 + v) {
          row_ = i;
          cursor->pointing = true;
          break;
        }
      }
    } else {
      if (uw::IsPadDevice(device)) mouse_[0] = mouse_[1] = -1;
      cursor->pointing = !(MiniGameMode(6) && row_ == -1);
    }
    // Leaves -1 alone when no row is pointed at in mode 6, where the range check would turn it
    // into a real row.
    if (!(MiniGameMode(6) && !cursor->pointing)) {
      if (row_ < 0) row_ = wrapRows ? last : 0;
      if (row_ > last) row_ = wrapRows ? 0 : last;
    }
    // Compares with the row at the start of the step, so keys and mouse share one sound and one
    // restart of the glide.
    if (row_ != rowBefore && GetStyle()->IsState(kStyleShown)) {
      PlayWindowSound(GetId(), GetWindowSoundLabel(2, variant));
      moving_ = true;
      moveTime_ = 0;
    }
  }
  const bool artres = uw::ActionPressed(kActionArtresUse), leader = uw::ActionPressed(kActionChangeLeader);
  const bool secRight = uw::ActionPressed(kActionSecondaryRight), catRight = uw::ActionPressed(kActionCategoryRight);
  const bool secLeft = uw::ActionPressed(kActionSecondaryLeft), catLeft = uw::ActionPressed(kActionCategoryLeft);
  CWindowBase::SetFlag(14, artres);
  CWindowBase::SetFlag(15, leader);
  CWindowBase::SetFlag(16, secRight);
  CWindowBase::SetFlag(17, catRight);
  CWindowBase::SetFlag(18, secLeft);
  CWindowBase::SetFlag(19, catLeft);
  // Flag 13 is the sum of the six action flags. They are set after the answer branches, so they
  // are also reported on an update that confirms or cancels.
  CWindowBase::SetFlag(13, artres || leader || secRight || catRight || secLeft || catLeft);
  PlaceCursor();
  if (!mouse && moving_)
    GlideStep();
  else
    cursor->SetFlag(CWindowCursorArrow::kKeyMoving, false);
  return result;
}

void CWindowSelect::PlaceCursor() {
  IWindowCursor* cursor = GetWindowCursor();
  // Saved before the cursor is moved, because the next glide step starts from this point.
  cursor->GetPosition(previous_);
  cursor->SetIndex(row_);
  Vec3 c{0, 0, 0};
  GetStyle()->GetDrawPosition(&c);
  const CFontString& list = slots_[0].text;
  const float band = list.rubyBand ? 12.0f : 0.0f;
  // Rows are 40 apart, so row 2 lies 80 below row 0. A ruby band moves them all down by 12, and
  // the depth is kept from the cursor.
  const float q[3] = {c.x - GetStyle()->GetHalfWidth(2) + 41.6f,
                      list.posY - list.pageHeight / 2 + band + 15 + 40.0f * float(row_), previous_[2]};
  cursor->SetVisible(true);
  const int32_t device = uw::ActiveDeviceKind();
  if (device == uw::kDeviceMouse) {
    // With the mouse only the bar goes to the row. The cursor itself is moved in Draw, which
    // follows the pointer.
    cursor->SetBarPositionXYZ(q[0], q[1], q[2]);
    return;
  }
  if (uw::IsPadDevice(device)) mouse_[0] = mouse_[1] = -1;
  if (MiniGameMode(6) && row_ == -1) return;
  cursor->SetPositionXYZ(q[0], q[1], q[2]);
  cursor->SetBarPositionXYZ(q[0], q[1], q[2]);
  for (int i = 0; i < 3; ++i) target_[i] = q[i];
}

void CWindowSelect::FitFrame() {
  const CFontString &list = slots_[0].text, &title = slots_[1].text, &second = slots_[2].text, &pages = slots_[3].text;
  const bool several = GetPageCount() > 1;
  float w = std::max(list.GetSize().width, title.pageWidth);
  if (second.pageHeight != 0) w = std::max(w, second.pageWidth);
  if (several) w = std::max(w, pages.pageWidth);
  float h = list.pageHeight + 126;
  if (second.pageHeight > 0) h += second.pageHeight + 8;
  if (several) h += pages.pageHeight + 4;
  // Size 2 uses the current page's height and size 1 puts the full list height in its place. A
  // page height of 160 with a second text of 40 gives 160 + 126 + 48 = 334.
  GetStyle()->SetSize(2, w + 128, h);
  GetStyle()->SetSize(1, w + 128, h - list.pageHeight + list.GetSize().height);
}

void CWindowSelect::Layout() {
  Vec3 c{0, 0, 0};
  IWindowStyle* style = GetStyle();
  style->GetDrawPosition(&c);
  const float hh = style->GetHalfHeight(2), hw = style->GetHalfWidth(2);
  const float h0 = slots_[0].text.pageHeight, h2 = slots_[2].text.pageHeight, h3 = slots_[3].text.pageHeight;
  slots_[1].text.SetPosition(c.x, c.y - (hh - 48), c.z);
  slots_[2].text.SetPosition(c.x, c.y - hh + 75 + h2 / 2, c.z);
  // Positions are text centres, hence the half heights. With the frame's top at 13, a second text
  // of 40 spans 88 to 128, and after the gap of 8 a list of 160 starts at 136 with its centre at
  // 216. The gap must agree with FitFrame and Draw.
  const float y0 = c.y - hh + 75 + h0 / 2 + h2 + (h2 > 0 ? 8.0f : 0.0f);
  slots_[0].text.SetPosition(c.x, y0, c.z);
  const float yc = y0 + 7 + h0 / 2 + h3 / 2;
  slots_[3].text.SetPosition(c.x, yc, c.z);
  // The counter's text is written again only when the page or the page
  // count changed.
  const int page = slots_[0].text.pageNumber + 1, pages = GetPageCount();
  if (page != counterShown_[0] || pages != counterShown_[1]) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d / %d", page, pages);
    if (counter_.GetText() != buffer) counter_.SetText(buffer);
    counterShown_[0] = page, counterShown_[1] = pages;
  }
  counter_.SetPosition(c.x, yc, c.z);
  // Advances the phase from which Draw computes the arrows' pulse.
  blink_ += 0.2f;
  // The arrows are 40 wide, so offsets of 60 and 20 leave the same gap of 20 on both sides of the
  // frame.
  arrows_[0].x = c.x - hw - 60;
  arrows_[1].x = c.x + hw + 20;
  arrows_[0].y = arrows_[1].y = c.y - 35;
}

void CWindowSelect::GetArrowPosition(int which, float* x, float* y) const {
  // An index other than 0 or 1 leaves the outputs untouched, and either pointer may be null.
  if (which < 0 || which > 1) return;
  if (x) *x = arrows_[which].x;
  if (y) *y = arrows_[which].y;
}

void CWindowSelect::Draw() {
  if (!CWindowBase::GetFlag(21)) return;
  IWindowStyle* style = GetStyle();
  const bool shown = shownState_ == kStyleShown;
  const int32_t priority = GetValue(2);
  const float hw = style->GetHalfWidth(2);
  const float h2 = slots_[2].text.pageHeight;
  DrawFrame();
  if (shown) barStrips_.DrawListRows(*style, &barTexture_, priority, PageLines(), h2 > 0 ? h2 + 8 : 0.0f);
  tileStrips_.DrawTiledBackground(*style, &tileTexture_, priority);
  if (!shown) return;
  slots_[1].text.Draw(1, priority);
  for (int slot : {2, 0}) {
    CFontString& t = slots_[slot].text;
    if (t.alignType != 5)
      MtxTranslation(&t.parent, -(hw - 64 - t.pageWidth / 2), 0, 0);
    else
      MtxIdentity(&t.parent);
    t.Draw(1, priority);
  }
  const int pages = GetPageCount();
  if (pages > 1) counter_.Draw(1, priority);
  const uw::WindowInputSource& in = uw::GetWindowInputSource();
  const bool mouse = uw::ActiveDeviceKind() == uw::kDeviceMouse;
  if (style->IsState(kStyleShown)) {
    if (pages > 1) {
      const float wave = 128 + 128 * std::cos(blink_);
      // The wave peaks at 256, which would not fit the 8 alpha bits and would make the arrow
      // vanish at its brightest, so it is limited to 255.
      const uint32_t alpha = uint32_t(std::min(255.0f, std::trunc(wave)));
      const uint32_t color = (alpha << 24) | 0xFFFFFFu;
      const int page = slots_[0].text.pageNumber;
      for (int which = 0; which < 2; ++which) {
        if ((which == 0 && page == 0) || (which == 1 && page == pages - 1)) continue;
        const ArrowQuad& a = arrows_[which];
        SysPrimitiveVertex v[4] = {uw::WindowVertex(a.x, a.y, a.u, 0.25f, color),
                                   uw::WindowVertex(a.x, a.y + 70, a.u, 0.6875f, color),
                                   uw::WindowVertex(a.x + 40, a.y, a.u + 0.125f, 0.25f, color),
                                   uw::WindowVertex(a.x + 40, a.y + 70, a.u + 0.125f, 0.6875f, color)};
        uw::WindowStrip strip;
        strip.texture = &arrowTexture_;
        strip.priority = priority;
        strip.vertices = v;
        strip.count = 4;
        uw::SubmitWindowStrip(strip);
      }
    }
    IWindowCursor* cursor = GetWindowCursor();
    float mx = 0, my = 0;
    // Off the rows the cursor follows the pointer only if it has moved since the stored position.
    // A stored -1 makes the first real position count as a move.
    if (mouse && !cursor->pointing && in.mousePosition && in.mousePosition(&mx, &my) &&
        (mx != mouse_[0] || my != mouse_[1])) {
      const float p[3] = {mx, my, 0};
      cursor->SetCurrentPosition(p);
      cursor->SetFlag(CWindowCursorArrow::kKeyBarShown, true);
      cursor->SetFlag(CWindowCursorArrow::kKeyMoving, true);
    }
    cursor->Draw(priority);
  }
  float mx = 0, my = 0;
  // Stored last, because the comparison above needs the position from the previous draw.
  if (mouse && in.mousePosition && in.mousePosition(&mx, &my)) mouse_[0] = mx, mouse_[1] = my;
}

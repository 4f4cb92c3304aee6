// The end-user agreement window: its line files, help formatter, creation,
// update (scrolling and the answers by pad, keys or mouse), layout, frame
// size and drawing.
#include "ui/window/agreement_window.h"

#include <algorithm>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"
#include "ui/window/window_style.h"

namespace uw = ui::window;

namespace {

// Null until SetHoverScrollCountersHook sets it. Update tests it before the call, so without a
// hook the body scrolls by the up and down actions alone.
uw::HoverScrollCounters* (*gHoverCounters)() = nullptr;

constexpr char kAgreementTitleFile[] = "language/EULA/eulatitle.txt";
constexpr char kPrivacyTitleFile[] = "language/EULA/pptitle.txt";
constexpr char kHelpFile[] = "language/EULA/windowhelp.txt";

// Reads a line file whole; the reason of a failure goes to the debug output
// once.
base::Result<std::string> ReadLineFile(const char* name) {
  uint32_t size = 0;
  // The loaded buffer has to be freed here: the size check frees it before it returns the error,
  // and the good path frees it only after the bytes are copied into the string.
  base::Result<void*> data = LoadFileWithReason(name, &size, false, false);
  if (!data) return data.error();
  // A file of exactly 65536 bytes is still read, one of 65537 is refused.
  if (size == 0 || size > uw::kAgreementLineFileMax) {
    MemFree(*data);
    return base::Error::At(size == 0 ? "empty" : "larger than 64 KiB", 0, name);
  }
  std::string text(static_cast<const char*>(*data), size);
  MemFree(*data);
  return text;
}

// Fills the whole list either way: from the file, or on any error with one dictionary text in all
// eleven entries, or with empty strings when the dictionary has no such text.
void FillList(uw::AgreementLines* list, const char* name, uint32_t fallbackId) {
  base::Result<std::string> text = ReadLineFile(name);
  if (text) {
    *list = uw::SplitAgreementLines(*text);
    return;
  }
  // A missing file falls back without a message; other failures are printed with the file's name.
  if (text.error().what != kLoadFileMissing)
    DebugPrintf("agreement: %s, using the dictionary text\n", base::Error(text.error()).In(name).ToString().c_str());
  const char* fallback = GetTextById(fallbackId);
  list->fill(fallback ? fallback : "");
}

// The reveal wait the window-system settings ask of new texts.
int OverriddenRevealWait(int current) { return GetWindowSystemSetting(4) != 0 ? GetWindowSystemSetting(5) : current; }

// A rectangle test with the right and bottom edges outside.
bool InArea(const CWindowEULA::Area& a, int32_t x, int32_t y) {
  return x >= a.left && x < a.right && y >= a.top && y < a.bottom;
}

}  // namespace

uw::AgreementLines uw::SplitAgreementLines(std::string_view text) {
  AgreementLines lines;
  size_t pos = 0;
  size_t i = 0;
  bool lastOpen = false;  // the last line read had no new line after it
  // Ends at eleven entries, so further lines are ignored, or at the end of the text. For "a\nb\n"
  // pos reaches 4, the text's size, and lastOpen stays false; for "a\nb\nc" the search from 4
  // finds no new line, so "c" is stored as an open line.
  while (i < lines.size() && pos < text.size()) {
    const size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      lines[i++] = std::string(text.substr(pos));
      lastOpen = true;
      break;
    }
    lines[i++] = std::string(text.substr(pos, end - pos));
    pos = end + 1;
  }
  // An open line was stored at i - 1, so i is at least 1 here. Empty text never enters the loop
  // above and must not reach this index. For "a\nb\nc" i is 3 and entries 3 to 10 become "c".
  if (lastOpen)
    for (size_t j = i; j < lines.size(); ++j) lines[j] = lines[i - 1];
  return lines;
}

std::string uw::FormatAgreementHelp(std::string_view pattern, const std::array<std::string_view, 4>& args) {
  return FormatTextTemplate(pattern, args, kAgreementHelpMax);
}

std::string uw::FormatTextTemplate(std::string_view pattern, std::span<const std::string_view> args, size_t maximum) {
  std::string out;
  size_t used = 0;
  // Stops once the output has passed the maximum, so a long pattern is not copied to its end. The
  // output then holds at least one byte past the cut, which the trimming below looks at.
  for (size_t i = 0; i < pattern.size() && out.size() <= maximum; ++i) {
    const char c = pattern[i];
    // A "%" at the very end has no next character and falls through to the plain copy, as do "%d"
    // and a "%s" that finds no argument left.
    if (c == '%' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next == 's' && used < args.size()) {
        out += args[used++];
        ++i;
        continue;
      }
    }
    out += c;
  }
  if (out.size() > maximum) {
    // Back over the continuation bytes of the character the cut falls in.
    size_t cut = maximum;
    while (cut > 0 && (static_cast<uint8_t>(out[cut]) & 0xC0) == 0x80) --cut;
    // With a maximum of 255 and a three-byte character at bytes 254 to 256, byte 255 is a
    // continuation byte and 254 the lead byte, so 254 bytes are kept.
    out.resize(cut);
  }
  return out;
}

// One instance for the process, made on the first call. Open windows read it again at each active
// Update, so a refill shows in them without making them anew.
uw::AgreementLists& uw::GetAgreementLists() {
  static AgreementLists lists;
  return lists;
}

void uw::FillAgreementLists() {
  AgreementLists& lists = GetAgreementLists();
  FillList(&lists.agreementTitles, kAgreementTitleFile, kAgreementTitleTextId);
  FillList(&lists.privacyTitles, kPrivacyTitleFile, kPrivacyTitleTextId);
  FillList(&lists.helpTemplates, kHelpFile, kAgreementHelpTextId);
  // Set even when files failed, so later windows keep the fallbacks and do not try the files again
  // until ClearAgreementLists.
  lists.filled = true;
}

void uw::ClearAgreementLists() { GetAgreementLists() = AgreementLists{}; }

void uw::SetHoverScrollCountersHook(HoverScrollCounters* (*hook)()) { gHoverCounters = hook; }

CWindowEULA::CWindowEULA() {
  // Has to come before BuildHelpText at the end of the constructor, which already reads the help
  // templates.
  if (!uw::GetAgreementLists().filled) uw::FillAgreementLists();
  StyleWindowText(&body_.text, {.glyph = 15});
  body_.text.charSpacing = 2;
  body_.text.lineSpacing = 5;
  body_.text.scrollMode = true;
  body_.text.linesPerWindow = kBodyLines;
  body_.text.revealWait = OverriddenRevealWait(body_.text.revealWait);
  ApplyWindowOutline(&body_.text);
  StyleWindowText(&title_.text, {.color = kWindowTitleColor, .glyph = 24});
  title_.text.revealWait = 0;
  StyleWindowText(&help_.text, {.glyph = 24});
  help_.text.revealWait = 0;
  panelTexture_.Init("U_USUALSYSWIN10", nullptr);
  tileTexture_.Init("U_USUALSYSWIN11", nullptr);
  // The size for document 0; SetDocument(1) replaces it through ApplyDocumentSize.
  SetSizeLimit(uw::kAgreementWidth, uw::kAgreementHeight);
  help_.Store(BuildHelpText().c_str(), 0, true);
}

// Virtual dispatch in a destructor goes no further than this class, which the qualified call
// spells out. After an earlier Release the released_ flag keeps the textures and the cursor from
// being released twice.
CWindowEULA::~CWindowEULA() { CWindowEULA::Release(); }

bool CWindowEULA::Create(const WindowCreateParams* params) {
  CWindowBase::Create(params);
  if (GetValue(1) == 1) body_.text.AlignLines(5);
  if (GetValue(1) == 2) body_.text.AlignLines(2);
  if (!GetFlag(3)) {
    body_.text.proportional = false;
    if (GetWindowSystemSetting(6) == 0) title_.text.proportional = false;
  }
  SetAdvanced(true);
  // Made whatever the device is, because the player can change to the mouse while the window is
  // open; Draw decides on each call whether it is shown.
  cursor_ = std::make_unique<CWindowCursorArrow>();
  cursor_->Init();
  cursor_->SetVisible(true);
  return true;
}

void CWindowEULA::Release() {
  if (!released_) {
    released_ = true;
    panelTexture_.Release();
    tileTexture_.Release();
    if (cursor_) {
      cursor_->Release();
      cursor_.reset();
    }
  }
  CWindowBase::Release();
}

// The slots are 0 body, 1 title and 2 help, the same in GetString and SetString. The returned
// object is a member of this window and ends with it; other slots give null.
CFontString* CWindowEULA::GetTextObject(int slot) {
  switch (slot) {
    case 0: return &body_.text;
    case 1: return &title_.text;
    case 2: return &help_.text;
    default: return nullptr;
  }
}

const char* CWindowEULA::GetString(int slot, int language) const {
  switch (slot) {
    case 0: return body_.Get(language);
    case 1: return title_.Get(language);
    case 2: return help_.Get(language);
    default: return nullptr;
  }
}

// An unknown slot, or a Store that returns false, ends the call with no scroll reset and no
// refresh. Update calls this with refresh false; with true there the two could call each other
// without end.
void CWindowEULA::SetString(int slot, const char* text, int language, bool apply, bool refresh) {
  WindowTextBlock* block = slot == 0 ? &body_ : slot == 1 ? &title_ : slot == 2 ? &help_ : nullptr;
  if (!block || !block->Store(text, language, apply)) return;
  // A newly applied body starts at its first line, so the line count behind the scroll thumb
  // starts again too.
  if (apply && slot == 0) scrollLine_ = 0;
  if (refresh) Update();
}

void CWindowEULA::SetDocument(int document) {
  document_ = document;
  if (document == 1) ApplyDocumentSize();
}

// Languages 0, 9 and 10 get a width of 768, others 627.2, for example language 1. The language is
// read at the time of the call, so a later change of language needs another call.
void CWindowEULA::ApplyDocumentSize() {
  if (document_ != 1) return;
  const int language = GetDisplayLanguage();
  const bool wide = language == 0 || language == 9 || language == 10;
  SetSizeLimit(wide ? uw::kPrivacyWideWidth : uw::kPrivacyWidth, uw::kAgreementHeight);
}

std::string CWindowEULA::GetLanguageLine(const uw::AgreementLines& list, uint32_t fallbackTextId) {
  const int language = GetDisplayLanguage();
  // Indexes 0 to 10 are used as they stand, even when the line is empty; -1 or 11 takes the
  // dictionary text.
  if (language >= 0 && size_t(language) < list.size()) return list[size_t(language)];
  const char* fallback = GetTextById(fallbackTextId);
  return fallback ? fallback : "";
}

// The four arguments go in the order scroll, accept, decline, change language, and a template has
// to use its "%s" in that order.
std::string CWindowEULA::BuildHelpText() const {
  const std::string pattern = GetLanguageLine(uw::GetAgreementLists().helpTemplates, uw::kAgreementHelpTextId);
  const int32_t device = uw::ActiveDeviceKind();
  if (device == uw::kDeviceMouse || device == 2)
    return uw::FormatAgreementHelp(pattern,
                                   {"\x06(VXvk26)\x06(VXvk28)", "\x06(VXvk0D)", "\x06(VXvk1B)", "\x06(VXvk09)"});
  // The "(" after \x06 is no hex digit and so ends the escape; a hex digit there would be taken
  // into the character code.
  return uw::FormatAgreementHelp(pattern, {"\x06(LTU)\x06(LTD)", "\x06(RBD)", "\x06(RBR)", "\x06(RBU)"});
}

// The counter moves only when the text reports that it moved. At either end of the body it stays
// put, which keeps the thumb in step with the lines shown.
void CWindowEULA::ScrollBody(bool up) {
  if (up) {
    if (body_.text.ScrollUp()) --scrollLine_;
  } else if (body_.text.ScrollDown()) {
    ++scrollLine_;
  }
}

// Starts the closing and records the result. From the next Update on the style is neither opened
// nor shown, so input is no longer read and a second answer cannot replace this one.
void CWindowEULA::Answer(int result) {
  PlayWindowSound(GetId(), GetWindowSoundLabel(result == 0 ? 3 : 4, GetFlag(8) ? 1 : 0));
  GetStyle()->SetState(kStyleClosing);
  GetWindowManager().SetLastSelectResult(result);
}

// Refreshes size, help and title first, then runs the base update, the layout and last the input.
// The result is true when the base update reports true or when the player has just answered. An
// inactive window skips all of it.
bool CWindowEULA::Update() {
  if (!IsActive()) return false;
  IWindowStyle* style = GetStyle();
  FitFrame();
  // Built anew each time, so the key names follow a change of device or language at the next
  // update.
  SetString(2, BuildHelpText().c_str(), 0, true, false);
  const std::string title = document_ == 1
                                ? GetLanguageLine(uw::GetAgreementLists().privacyTitles, uw::kPrivacyTitleTextId)
                                : GetLanguageLine(uw::GetAgreementLists().agreementTitles, uw::kAgreementTitleTextId);
  SetString(1, title.c_str(), 0, true, false);
  // Asks the style again at each call, since the base update between the two uses can change the
  // state.
  auto open = [style] { return style->IsState(kStyleOpened) || style->IsState(kStyleShown); };
  if (open()) body_.text.ApplyAlign();
  if (CWindowBase::Update()) {
    Layout();
    return true;
  }
  // Taken before input is handled. Draw compares it with the style's current state, so texts
  // disappear as soon as an answer starts the closing.
  recordedState_ = style->GetState();
  Layout();
  ArmAdvance();
  // The player scrolls and answers only while the window is open.
  if (!open()) return false;
  if (IsAdvanceReady() && !IsInputWaiting()) {
    bool ended = false;
    if (CheckInput(1, false) != 0) ended = body_.text.RequestAdvance(1);
    body_.text.ApplyAlign();
    if (ended || IsTimedOut()) {
      // Closed without an answer: no earlier answer may be read as this one.
      style->SetState(kStyleClosing);
      GetWindowManager().SetLastSelectResult(-1);
    }
  }
  if (uw::HoverScrollCounters* hover = gHoverCounters ? gHoverCounters() : nullptr) {
    // A counter has to pass 8, so 9 scrolls one line and 8 does nothing and is kept. When both
    // have passed, up wins. Both are cleared after a scroll, which makes the next one wait again.
    if (hover->up > 8 || hover->down > 8) {
      ScrollBody(hover->up > 8);
      *hover = {};
    }
  }
  // Kept at 0 or more because std::clamp needs an upper bound that is not below the lower one.
  const int32_t lines = std::max(body_.text.GetNewLineCount(), 0);
  scrollLine_ = std::clamp(scrollLine_, 0, lines);
  if (uw::ActionHeld(kActionUp)) ScrollBody(true);
  if (uw::ActionHeld(kActionDown)) ScrollBody(false);
  // A page break the body turned to moves its first line without the
  // scroll line: the thumb stays on its track all the same.
  scrollLine_ = std::clamp(scrollLine_, 0, lines);
  const bool mouse = uw::ActiveDeviceKind() == uw::kDeviceMouse;
  const bool confirm = uw::ActionPressed(kActionConfirm);
  // Any device but the mouse, kind 2 included, accepts with confirm wherever the pointer is. For
  // the mouse confirm is a click and has to hit one of the areas below.
  if (confirm && !mouse) {
    Answer(0);
    return true;
  }
  // Declines on the release, not the press, and on every device.
  if (uw::ActionReleased(kActionCancel)) {
    Answer(1);
    return true;
  }
  if (mouse && confirm) {
    const uw::WindowInputSource& in = uw::GetWindowInputSource();
    float mx = 0, my = 0;
    // Without a position source, or when it reports failure, the click gives no answer.
    if (in.mousePosition && in.mousePosition(&mx, &my)) {
      const int32_t px = int32_t(mx), py = int32_t(my);
      if (InArea(GetMouseArea(0), px, py)) {
        Answer(0);
        return true;
      }
      if (InArea(GetMouseArea(1), px, py)) {
        Answer(1);
        return true;
      }
    }
  }
  return false;
}

// Both areas hang on the help line's position. With posX 400 and posY 500 accept covers x 248 to
// 337 and decline 350 to 439, both y 470 to 519. The left edge is truncated before 90 is added, so
// the width stays exact.
CWindowEULA::Area CWindowEULA::GetMouseArea(int which) const {
  const int32_t left = int32_t(help_.text.posX - (which == 0 ? 152.0f : 50.0f));
  const int32_t top = int32_t(help_.text.posY - 30.0f);
  return Area{left, top, left + 90, top + 50};
}

void CWindowEULA::FitFrame() {
  float w = 0, h = 0;
  GetSizeLimit(&w, &h);
  GetStyle()->SetSize(2, w, h);
  GetStyle()->SetSize(1, w, h);
}

void CWindowEULA::Layout() {
  float lw = 0, lh = 0;
  GetSizeLimit(&lw, &lh);
  // For the 780.8 by 576 frame this leaves 652.8 by 442 for fitting text.
  const float w = lw - 128, h = lh - 134;
  Vec3 c{0, 0, 0};
  GetStyle()->GetDrawPosition(&c);
  const float d = GetStyle()->GetHalfHeight(2);
  const bool fit = GetFlag(24);
  // Only ever shrinks, each axis by itself: a page 816 wide in 652.8 gets a horizontal scale of
  // 0.8, a narrower one keeps 1.
  auto fitInto = [h](CFontString* t, float width) {
    t->SetScale(1, 1, 1);
    const float sx = t->pageWidth > width ? width / t->pageWidth : 1.0f;
    const float sy = t->pageHeight > h ? h / t->pageHeight : 1.0f;
    t->SetScale(sx, sy, 1);
  };
  title_.text.SetPosition(c.x, c.y - (d - 48), c.z);
  if (fit) fitInto(&title_.text, w);
  help_.text.SetPosition(c.x, c.y + d - 32 + 4, c.z);
  if (fit) fitInto(&help_.text, w);
  const float helpScale = document_ == 1 ? 0.75f : 0.8f;
  help_.text.SetScale(helpScale, helpScale, 1);
  // The sum of the offsets is 83. With half the page height added, the body's place follows its
  // own height and its upper edge stays at a fixed distance from the frame's top.
  body_.text.SetPosition(c.x - 64, c.y - d + 64 + 8 + 3 + body_.text.pageHeight / 2 + 4 + 4, c.z);
  body_.text.pageWidth = w - 64 - 64 + 32;
  if (fit) fitInto(&body_.text, body_.text.pageWidth);
  body_.text.SetScale(0.95f, 1, 1);
}

CWindowEULA::Thumb CWindowEULA::GetThumb() const {
  float W = 0, H = 0;
  GetSizeLimit(&W, &H);
  Vec3 c{0, 0, 0};
  GetStyle()->GetDrawPosition(&c);
  const float track = H - 64 - 48 - 8 - 3 - 4 - 4;
  const int32_t lines = body_.text.GetNewLineCount();
  // The thumb stands for the 20 lines of the page among the body's lines:
  // a body that fits the page (or has no new line) shows one thumb the
  // height of the track, never one that runs past it and off the window.
  const float step = lines > 0 ? track / float(lines) : 0.0f;
  const float height = std::min(lines > 0 ? 20.0f * step : track, track);
  return Thumb{c.x + W / 2 - 48 + 4, c.y - H / 2 + 72 + float(scrollLine_) * step, 8, height};
}

// Mask bit 0x2 leaves out frame and background, 0x4 the list bar and 0x1 the texts. The thumb
// heeds no bit and is submitted even while the window opens or closes.
void CWindowEULA::Draw() {
  if (!GetFlag(21)) return;
  const int32_t p = GetValue(2);
  IWindowStyle* style = GetStyle();
  if (!TestDrawMask(0x2)) DrawFrame();
  // Needs both the state recorded by the last Update and the current one, so the texts are missing
  // in a draw that follows an answer directly.
  const bool shown = recordedState_ == kStyleShown && (style->IsState(kStyleOpened) || style->IsState(kStyleShown));
  Vec3 c{0, 0, 0};
  style->GetDrawPosition(&c);
  const float hw = style->GetHalfWidth(2), hh = style->GetHalfHeight(2);
  if (shown && !TestDrawMask(0x4)) CWindowStyleSystem::DrawListBar(c, hw, hh, &panelTexture_, p, 11, 0);
  if (!TestDrawMask(0x2)) CWindowStyleSystem::DrawTiledBackground(c.x - hw, c.y - hh, 2 * hw, 2 * hh, &tileTexture_, p);
  if (shown && !TestDrawMask(0x1)) {
    title_.text.Draw(1, p);
    body_.text.Draw(1, p);
    help_.text.Draw(1, p);
  }
  const Thumb t = GetThumb();
  // Strip order: the left edge from top to bottom, then the right edge, so vertices 0 and 3 are
  // opposite corners. The coordinates up to 0.01 take just a tiny corner of the panel texture.
  SysPrimitiveVertex v[4] = {
      uw::WindowVertex(t.left, t.top, 0, 0),
      uw::WindowVertex(t.left, t.top + t.height, 0, 0.01f),
      uw::WindowVertex(t.left + t.width, t.top, 0.01f, 0),
      uw::WindowVertex(t.left + t.width, t.top + t.height, 0.01f, 0.01f),
  };
  uw::SubmitWindowStrip(uw::WindowStrip{&panelTexture_, 1, p, v, 4, nullptr});
  if (cursor_ && uw::ActiveDeviceKind() == uw::kDeviceMouse) cursor_->Draw(p);
}

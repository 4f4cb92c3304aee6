/*
 * Runs a single text page from stored string to drawn frame. SetString keeps the text per language
 * and, when asked to apply it, sizes the frame to the text and then places text and cursor inside
 * that frame. Each active Update reads the input, places everything again and updates the cursor,
 * and Draw stacks frame, text and cursor by rising priority. Placement and sizing go through the
 * style, so a style has to be attached before text is applied.
 */
#include "ui/window/window_demo.h"

#include "ui/text/text_language.h"
#include "ui/window/window_style.h"

namespace {

constexpr float kMargin = 48.0f;
constexpr float kMinWidth = 192.0f, kMinHeight = 128.0f;

}  // namespace

CWindowDemo::CWindowDemo() : CWindowDemo(Options{}) {}

CWindowDemo::CWindowDemo(const Options& options) {
  text_.anchorMode = 5;
  if (options.cursor) {
    // Kept as the concrete type until pointing is set, since that member belongs to the arrow
    // class.
    auto arrow = std::make_unique<CWindowCursorArrow>();
    arrow->Init();
    arrow->pointing = true;
    cursor_ = std::move(arrow);
  }
  SetSizeLimit(1152, 648);
}

CWindowDemo::~CWindowDemo() { CWindowDemo::Release(); }

bool CWindowDemo::Create(const WindowCreateParams* params) { return CWindowBase::Create(params); }

void CWindowDemo::Release() {
  if (cursor_) cursor_->Release();
  // After the reset GetWindowCursor falls back to the shared default, and a second Release skips
  // the cursor.
  cursor_.reset();
  CWindowBase::Release();
}

bool CWindowDemo::Update() {
  if (!IsActive()) return false;
  // Cleared before the input is read, so flag 10 or 11 set below comes from this very call.
  ClearResultFlags();
  IWindowStyle* style = GetStyle();
  if (style->IsState(kStyleShown) && !IsInputWaiting() && !IsCloseRequested()) {
    WindowInputResult input = CheckInput(1, false);
    if (input == 1 || input == 2) {
      SetFlag(input == 1 ? 10 : 11, true);
      SetAdvanced(true);
      RequestClose();
    } else if (IsTimedOut()) {
      RequestClose();
    }
  }
  Layout();
  GetWindowCursor()->Update();
  return CWindowBase::Update();
}

void CWindowDemo::Draw() {
  IWindowStyle* style = GetStyle();
  if (!TestDrawMask(0x2)) DrawFrame();
  if (!style->IsState(kStyleOpened) && !style->IsState(kStyleShown)) return;
  const int32_t priority = GetValue(2);
  if (!TestDrawMask(0x1)) text_.Draw(1, priority + 1);
  GetWindowCursor()->Draw(priority + 2);
}

const char* CWindowDemo::GetString(int slot, int language) const {
  if (slot != 0) return nullptr;
  // Language 0 has its own entry and every other language shares the second one.
  return strings_[language == 0 ? 0 : 1].c_str();
}

void CWindowDemo::SetString(int slot, const char* text, int language, bool apply, bool refresh) {
  if (slot != 0) return;
  strings_[language == 0 ? 0 : 1] = text ? text : "";
  if (apply) {
    text_.SetText(strings_[language == 0 ? 0 : 1].c_str());
    FitFrame();
    Layout();
  }
  if (refresh) Update();
}

void CWindowDemo::FitFrame() {
  CFontString::Size size = text_.GetSize();
  float w = size.width + 2 * kMargin, h = size.height + 2 * kMargin;
  float limitW = 0, limitH = 0;
  GetSizeLimit(&limitW, &limitH);
  // Written as a negated test so that a NaN size also falls back to the minimum. A text 80 wide
  // gives 80 + 96 = 176, raised to 192. The limit is applied last and therefore wins over the
  // minimum.
  if (!(w >= kMinWidth)) w = kMinWidth;
  if (!(h >= kMinHeight)) h = kMinHeight;
  if (w > limitW) w = limitW;
  if (h > limitH) h = limitH;
  GetStyle()->SetSize(1, w, h);
  GetStyle()->SetSize(2, w, h);
}

void CWindowDemo::Layout() {
  Vec3 c{0, 0, 0};
  GetStyle()->GetDrawPosition(&c);
  text_.SetPosition(c.x, c.y, 0);
  IWindowCursor* cursor = GetWindowCursor();
  const float half = GetStyle()->GetHalfWidth(2);
  cursor->SetPositionXYZ(c.x - half + 24, c.y, 0);
  cursor->SetBarPositionXYZ(c.x - half + 32, c.y, 0);
  // With half = 96 the value is 128, which leaves 32 free at each side of the frame.
  cursor->SetValue(CWindowCursorArrow::kKeyMoving, 2 * half - 64);
}

std::unique_ptr<CWindowDemo> MakeDemoWindow(const char* text, int placement, const CWindowDemo::Options& options) {
  auto window = std::make_unique<CWindowDemo>(options);
  WindowStyleParams style;
  style.shape = 1;
  style.placement = uint32_t(placement);
  std::unique_ptr<IWindowStyle> frame = CreateWindowStyle(style);
  WindowCreateParams params;
  window->Create(&params);
  window->SetStyle(frame.release());
  const int language = GetTextLanguage();
  // Just one of the two calls applies the text, the one for the current language, so the layout is
  // done once.
  window->SetString(0, text, 0, language == 0, false);
  if (language != 0) window->SetString(0, text, language, true, false);
  return window;
}

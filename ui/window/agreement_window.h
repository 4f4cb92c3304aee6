// The end-user agreement window: the agreement or the privacy policy in a
// large system frame, a scrolled body with its scroll thumb, a title line
// and a help line naming the keys or pad buttons that scroll, accept,
// decline and change the language. The answer goes to the window manager's
// last select result: 0 accepted, 1 declined. A window created with input
// (without creation bit 0x1) also closes when a confirm or cancel press
// reaches the end of the body, or when its time limit runs out; it then
// leaves -1 (no answer) as the result.
//
// The title and help lines come from three line files under
// "language/EULA/" (one line per display language), read once when the
// first agreement window is made; a file that cannot be read, is empty or
// is too large gives the dictionary's fallback text for every language.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"
#include "ui/window/window_cursor.h"
#include "ui/window/window_text_block.h"

namespace ui::window {

// One entry per display language.
using AgreementLines = std::array<std::string, 11>;

// The largest line file read; a larger one counts as unreadable.
constexpr uint32_t kAgreementLineFileMax = 64 * 1024;
// The help line's buffer: the formatted help is cut to 255 bytes.
constexpr size_t kAgreementHelpMax = 255;

// Splits a line file: entry i is line i; when there are fewer lines the
// last one fills the remaining entries, unless the text ends in a new line
// (then they stay empty). Empty text gives eleven empty entries.
AgreementLines SplitAgreementLines(std::string_view text);

// Formats the help template: at most four "%s" take the arguments in turn
// and "%%" gives "%"; everything else (other conversions, further "%s") is
// copied as it stands. The result is cut to 255 bytes.
std::string FormatAgreementHelp(std::string_view pattern, const std::array<std::string_view, 4>& args);
// The same rule for any data template and any number of arguments: each
// "%s" takes the next argument while there is one, "%%" gives "%", the rest
// is copied. The result is cut to `maximum` bytes on a character boundary,
// so that valid UTF-8 in gives valid UTF-8 out.
std::string FormatTextTemplate(std::string_view pattern, std::span<const std::string_view> args,
                               size_t maximum = kAgreementHelpMax);

// The three process-wide lists (titles of the agreement, of the privacy
// policy, help templates) and whether they have been filled.
struct AgreementLists {
  AgreementLines agreementTitles;
  AgreementLines privacyTitles;
  AgreementLines helpTemplates;
  bool filled = false;
};
AgreementLists& GetAgreementLists();
// Reads the three files into the lists (each falling back on its own).
void FillAgreementLists();
// Empties the lists so the next window reads the files again (tests).
void ClearAgreementLists();

// The menu framework's two hover counters (upward, downward) that lists
// raise while the pointer rests on their scroll zones; the window reads and
// clears them through this hook (without it there is no hover scrolling).
struct HoverScrollCounters {
  int32_t up = 0;
  int32_t down = 0;
};
void SetHoverScrollCountersHook(HoverScrollCounters* (*hook)());

// Fixed sizes of the frame.
constexpr float kAgreementWidth = 780.80005f;
constexpr float kAgreementHeight = 576.0f;
constexpr float kPrivacyWideWidth = 768.0f;
constexpr float kPrivacyWidth = 627.2f;

// Text ids of the fallback texts.
constexpr uint32_t kAgreementTitleTextId = 30772, kPrivacyTitleTextId = 30774, kAgreementHelpTextId = 30775;

}  // namespace ui::window

class CWindowEULA : public CWindowBase {
 public:
  static constexpr int kBodyLines = 21;

  CWindowEULA();
  ~CWindowEULA() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  CFontString* GetTextObject(int slot) override;
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;
  void Layout() override;
  void FitFrame() override;

  // 0 the end-user agreement, 1 the privacy policy (which sets its size).
  void SetDocument(int document);
  int GetDocument() const { return document_; }
  // The privacy policy's width follows the display language.
  void ApplyDocumentSize();
  CFontString* GetBodyText() { return &body_.text; }
  CFontString* GetTitleText() { return &title_.text; }
  CFontString* GetHelpText() { return &help_.text; }
  std::string BuildHelpText() const;
  // The list's entry for the display language, or the fallback text when
  // the display language is no index of the list.
  static std::string GetLanguageLine(const ui::window::AgreementLines& list, uint32_t fallbackTextId);

  int32_t GetScrollLine() const { return scrollLine_; }
  int GetRecordedStyleState() const { return recordedState_; }
  // The scroll thumb as drawn: left, top, width, height.
  struct Thumb {
    float left, top, width, height;
  };
  Thumb GetThumb() const;
  // The accept (0) and decline (1) areas of the mouse: left, top, right,
  // bottom (right and bottom outside).
  struct Area {
    int32_t left, top, right, bottom;
  };
  Area GetMouseArea(int which) const;

 private:
  void Answer(int result);
  void ScrollBody(bool up);

  WindowTextBlock body_;
  WindowTextBlock title_;
  WindowTextBlock help_;
  CSysTexObj panelTexture_;
  CSysTexObj tileTexture_;
  int recordedState_ = 0;
  int32_t scrollLine_ = 0;
  int document_ = 0;
  std::unique_ptr<IWindowCursor> cursor_;
  bool released_ = false;
};

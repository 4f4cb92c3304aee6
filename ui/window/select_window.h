// The select window: the lines of one text are the choices, a page break
// starts a new page of them. A title and an optional second text stand
// above the list, a page counter and blinking arrows show when there are
// several pages, and an arrow cursor glides to the current line. The
// player moves with the menu directions or the mouse, turns pages
// sideways or by clicking the arrows, and confirms or cancels; the answer
// is the line's index over all pages, or -1 for cancel.
#pragma once
#include <memory>

#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"
#include "ui/window/window_strip_cache.h"
#include "ui/window/window_cursor.h"
#include "ui/window/window_text_block.h"

class CWindowSelect : public CWindowBase {
 public:
  static constexpr int kFlagWrapRows = 27, kFlagWrapPages = 28;
  // Actions of the key-binding table.
  static constexpr int32_t kActionChangeLeader = 50, kActionCategoryRight = 51, kActionCategoryLeft = 52,
                           kActionSecondaryRight = 53, kActionSecondaryLeft = 54, kActionArtresUse = 56;

  CWindowSelect();
  ~CWindowSelect() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  bool GetFlag(int index) const override;
  void SetFlag(int index, bool on) override;
  void SetSelect(int page, int row) override;
  void SetSelectNo(int number) override;
  int GetSelect() const override { return pageStart_ + row_; }
  int GetEnabledCount() const override;
  int GetCursor() const override { return 0; }
  int GetPageCount() const override { return slots_[0].text.GetPageCount(); }
  bool NextPage(bool wrap) override;
  bool PrevPage(bool wrap) override;
  CFontString* GetTextObject(int slot) override;
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;
  void AppendString(int slot, const char* text, int language, bool apply) override;
  void Layout() override;
  void FitFrame() override;

  int GetPageStart() const { return pageStart_; }
  int GetRow() const { return row_; }
  void SetLayoutDirection(int direction) { direction_ = direction; }
  bool IsCancelled() const { return cancelled_; }
  IWindowCursor* GetWindowCursor() const { return cursor_ ? cursor_.get() : GetDefaultWindowCursor(); }
  const CFontString& GetPageCounter() const { return counter_; }
  // The arrow quads' top-left corners (left, right).
  void GetArrowPosition(int which, float* x, float* y) const;

 private:
  struct ArrowQuad {
    float x = 0, y = 0, u = 0;
  };
  bool InputStep();
  void GlideStep();
  void PlaceCursor();
  void TurnedPage();
  void RebuildCounterPages();
  // The last line index of the page shown, and its line count.
  int LastRow() const { return slots_[0].text.GetRevealedLineCount(); }
  int PageLines() const { return LastRow() + 1; }
  bool MiniGameMode(int mode) const;

  WindowTextBlock slots_[4];
  CSysTexObj barTexture_;
  CSysTexObj tileTexture_;
  // The list strips and the tiled background, kept between frames.
  CWindowStripCache barStrips_;
  CWindowStripCache tileStrips_;
  CSysTexObj arrowTexture_;
  std::unique_ptr<IWindowCursor> cursor_;
  CFontString counter_;
  int counterShown_[2] = {-1, -1};  // the page and page count the counter shows
  ArrowQuad arrows_[2];
  float blink_ = 255.0f;
  uint8_t selectFlags_[2] = {1, 1};
  int32_t pageStart_ = 0;
  int32_t row_ = 0;
  int32_t direction_ = 0;
  bool cancelled_ = false;
  bool moving_ = false;
  float moveTime_ = 0;
  float target_[3] = {};
  float previous_[3] = {};
  bool confirmArmed_ = false;
  bool cancelArmed_ = false;
  float mouse_[2] = {-1, -1};
  int shownState_ = 0;
  bool released_ = false;
};

// The number window: labelled rows of signed values, each between its own
// minimum and maximum and edited digit by digit, followed by optional OK
// and Cancel rows. When it goes it leaves a copy of the edited records and
// whether they were accepted in the window manager; while open it
// publishes the row under the cursor every update.
//
// Rows come from scripts: every edit computes in 64 bits (a value plus a
// digit step near INT_MAX cannot overflow) and digit positions stay 1-9.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"
#include "ui/window/window_strip_cache.h"
#include "ui/window/window_cursor.h"
#include "ui/window/window_text_block.h"

// The script's row record (24 bytes).
struct NumberRowRecord {
  const char* label;
  int32_t maximum;
  int32_t minimum;
  int32_t value;
  int32_t flags;  // 0x1: a page ends after this row
};
static_assert(sizeof(NumberRowRecord) == 24);

class CWindowNumber;
struct NumberRow;
// Applies an edit event (0 begin, 1 end, 2 cancel, 3 up, 4 down, 5 higher
// digit, 6 lower digit) to a row; answers 0.
using NumberRowHandlerFn = int (*)(CWindowNumber* window, int event, NumberRow* row, bool clamp);
int NumberRowHandler(CWindowNumber* window, int event, NumberRow* row, bool clamp);

struct NumberRow {
  NumberRowRecord record{};
  int32_t index = 0;
  std::string valueText;
  NumberRowHandlerFn handler = NumberRowHandler;
  int32_t digitCount = 1;
  int32_t digit = 1;
  int32_t line = 0;
  int32_t savedValue = 0;
};

// Decimal digits of a value, 0 counting as one and the sign not counting.
int32_t CountDecimalDigits(int64_t value);
// "%+0*d" at width digits + 1 with the plus shown as a space.
std::string FormatNumberValue(int32_t value, int32_t digits);
// The edit check of a candidate value against the old one at a digit:
// 5 digit outside 1-9, 2 above the maximum, 1 below the minimum, 3 the
// digit went 0 -> 9, 4 the digit went 9 -> 0, else 0.
int NumberCheck(const NumberRow& row, int64_t candidate, int64_t old, int32_t digit);

class CWindowNumber : public CWindowBase {
 public:
  static constexpr int kFlagWrap = 27, kFlagWrapBack = 28, kFlagOk = 29, kFlagCancel = 30, kFlagCanUp = 31,
                       kFlagCanDown = 32;
  static constexpr int32_t kActionZoomIn = 9, kActionZoomOut = 10;

  CWindowNumber();
  ~CWindowNumber() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  bool GetFlag(int index) const override;
  void SetFlag(int index, bool on) override;
  CFontString* GetTextObject(int slot) override;
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;
  void Layout() override;
  void FitFrame() override;
  WindowInputResult CheckInput(int kind, bool force) override;

  void SetRows(const NumberRowRecord* records, int count);
  bool GetCurrentRow(NumberRowRecord* out, int* line) const;
  bool SetRowHandler(int index, NumberRowHandlerFn handler);
  void SetRowText(int index, const char* text);
  float GetColumnGap() const { return columnGap_; }
  void SetColumnGap(float gap) {
    if (gap > 100) columnGap_ = gap;
  }
  // The value text rebuilt from the rows' value texts.
  void RebuildValues();

  int GetRowCount() const { return int(rows_.size()); }
  NumberRow* GetRow(int index) { return index >= 0 && index < GetRowCount() ? &rows_[size_t(index)] : nullptr; }
  int GetMode() const { return mode_; }
  int GetCursorLine() const { return cursorLine_; }
  int GetPageStartLine() const { return pageStart_; }
  int GetOkLine() const { return okLine_; }
  int GetCancelLine() const { return cancelLine_; }
  bool IsCancelled() const { return cancelled_; }
  IWindowCursor* GetWindowCursor() const { return cursor_ ? cursor_.get() : GetDefaultWindowCursor(); }

 private:
  NumberRow* RowAtLine(int line);
  void BuildLabels();
  void Input();
  void Glide();
  bool TurnPage(bool forward);
  int LastLine() const { return slots_[0].text.GetRevealedLineCount(); }

  WindowTextBlock slots_[4];
  CSysTexObj barTexture_;
  CSysTexObj tileTexture_;
  // The list strips and the tiled background, kept between frames.
  CWindowStripCache barStrips_;
  CWindowStripCache tileStrips_;
  CSysTexObj arrowTexture_;
  float arrows_[2][2] = {};
  float pulse_ = 255.0f;
  std::unique_ptr<IWindowCursor> cursor_;
  float glideStart_[3] = {}, glideTarget_[3] = {}, glidePoint_[3] = {};
  float glideT_ = 0;
  bool gliding_ = false;
  std::vector<NumberRow> rows_;
  float columnGap_ = 200.0f;
  int mode_ = 0;
  int cursorLine_ = 0;
  int pageStart_ = 0;
  int okLine_ = -1;
  int cancelLine_ = -1;
  bool okChosen_ = false;
  bool cancelled_ = false;
  uint8_t ownFlags_[6] = {1, 0, 1, 1, 0, 0};
  bool released_ = false;
};

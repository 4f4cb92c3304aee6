// The text object: a UTF-8 text with control codes (size, speed, colour,
// party names, icons, extra strings, text slots, pages, ruby) laid out into
// glyph sprites, measured, aligned, revealed character by character, paged
// or scrolled, and drawn as outline, shadow, glyph and icon batches.
//
// Texts are outside input: the item array is sized from an exact count of
// what the layout makes (never below the byte-scan estimate), ruby counts
// are cut to the items before the code, arguments to 255 bytes.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "ui/text/font/font_spr.h"

class CSysPrimitive;

class CFontString {
 public:
  CFontString();
  virtual ~CFontString();
  CFontString(const CFontString&) = delete;
  CFontString& operator=(const CFontString&) = delete;

  void SetText(const char* text);
  void SetPosition(float x, float y, float z);
  void SetScale(float x, float y, float z);
  bool ApplyAlign();
  bool AlignLines(int32_t type);
  struct Size {
    float width = 0, height = 0;
  };
  Size MeasurePage(int32_t start) const;
  float LineWidthFrom(int32_t start) const;
  float LineHeightFrom(int32_t start) const;
  Size GetSize() const;
  int32_t GetNewLineCount() const;
  int32_t GetLineCount() const { return GetNewLineCount() + 1; }
  int32_t CountFittingChars(int32_t start, float width) const;
  int32_t GetExtraStringCount() const { return int32_t(extraStrings_.size()); }
  const std::string& GetExtraString(int32_t i) const;

  // Splits the argument span after the code at `pos` (the code byte) into
  // the argument buffer's fields; returns the span's length (0 without ")").
  size_t ParseTagArgs(const std::string& text, size_t pos);
  static uint32_t DecodeChar(const char* text, size_t size, size_t* length);
  static int32_t EstimateItemCount(const char* text);

  // Reveal, pages, scrolling and drawing.
  bool RevealStep();
  bool RequestAdvance(uint8_t flag);
  bool NextPage();
  bool PrevPage();
  void GoToPage(int32_t n);
  int32_t GetPageCount() const;
  int32_t GetRevealedLineCount() const;
  bool ScrollDown() { return ScrollLinesDown(1); }
  bool ScrollUp() { return ScrollLinesUp(1); }
  bool ScrollLinesDown(int32_t n);
  bool ScrollLinesUp(int32_t n);
  // Builds the batches into `primitive` and posts them with Draw(list, key).
  void Draw(int32_t renderList, int32_t sortKey, CSysPrimitive* primitive);
  void Draw(int32_t renderList, int32_t sortKey);
  // The block matrix for the offset (row vectors).
  Matrix4 BlockMatrix(float dx, float dy) const;

  // Settings.
  float glyphWidth = 60, glyphHeight = 60;
  float charSpacing = 2.0f, lineSpacing = 2.0f;
  int32_t revealWait = 0;
  std::array<uint32_t, 4> colors{0xFF404040u, 0xFF404040u, 0xFF404040u, 0xFF404040u};
  bool proportional = false;
  bool rubyBand = false;
  int32_t iconVerticalAlign = 0;
  bool fadeIn = false;
  bool keepIconSize = false;
  int32_t promptContext = 0;
  bool iconWidthByScale = false;
  bool scrollMode = false;
  int32_t linesPerWindow = 0;
  int32_t anchorMode = 1;
  float posX = 0, posY = 0, posZ = 0;
  float scaleX = 1, scaleY = 1, scaleZ = 1;
  float rotation = 0;
  float textAlpha = 1.0f;
  float outlineWidth = 0;
  int32_t outlineMode = 0;
  uint32_t outlineColor = 0;
  bool shadow = false;
  float shadowOffset = 1.0f;
  bool hold = false;

  // Layout state.
  const CFontSpr* Items() const { return items_.get(); }
  int32_t GetItemCount() const { return itemCount_; }
  int32_t GetItemCapacity() const { return itemCapacity_; }
  const std::string& GetText() const { return text_; }
  float pageWidth = 0, pageHeight = 0;
  float originX = 0, originY = 0, originZ = 0;
  int32_t firstVisible = 0, revealIndex = 0, visibleEnd = 0, lastWindowStart = 0, pageNumber = 0;
  int32_t waitTarget = 0, waitCounter = 0;
  bool revealing = false, busy = false;
  int32_t stepsSinceStop = 0;
  uint8_t advanceRequest = 0;
  int32_t alignType = 0;
  bool hasRuby = false;
  bool promptLayout = false;
  float widestIconGroup = 0;
  const std::array<char, 256>& GetArgBuffer() const { return args_; }
  const std::vector<std::string>& GetArgs() const { return fields_; }

 private:
  // Lays the text out; with `items` null it only counts the items.
  int32_t Layout(CFontSpr* items, int32_t capacity);
  void MeasurePromptGroups();
  int32_t WindowLength(int32_t start) const;
  bool IsTerminator(int32_t i) const;
  // The end of the items shown: the visible end, or the window's end.
  int32_t RangeEnd() const { return scrollMode ? std::min(itemCount_, firstVisible + visibleEnd) : visibleEnd; }

  // What a frame's reveal and placement read comes first, beside the
  // layout state above; what only setting and laying out the text uses
  // comes after.
  std::unique_ptr<CFontSpr[]> items_;
  int32_t itemCount_ = 0;
  // Items [settledBegin_, settledEnd_) are faded in at their aligned place:
  // a reveal step would leave them as they are. Laying out or aligning the
  // items again clears the range.
  int32_t settledBegin_ = -1, settledEnd_ = -1;
  // The reveal step with items still to reveal or to fade in.
  bool RevealWalk();
  // Busy while revealing and for a few steps after the reveal stopped.
  void NoteRevealing();
  // GetSize's last answer and what it was measured with; setting the text
  // clears it.
  struct SizeKey {
    int32_t rangeEnd = -1;
    float charSpacing = 0, widestIconGroup = 0;
    bool promptLayout = false;
    bool operator==(const SizeKey&) const = default;
  };
  SizeKey CurrentSizeKey() const { return {RangeEnd(), charSpacing, widestIconGroup, promptLayout}; }
  mutable bool sizeKnown_ = false;
  mutable SizeKey sizeKey_;
  mutable Size size_;
  // The new-line and page-break markers before each item (itemCount_ + 1
  // entries), counted once when the text is set.
  struct MarkersBefore {
    int32_t lines = 0, pages = 0;
  };
  std::vector<MarkersBefore> markersBefore_;
  int32_t MarkerIndex(int32_t i) const { return std::clamp(i, 0, itemCount_); }

 public:
  // The parent matrix the blocks are drawn under.
  Matrix4 parent{};

 private:
  std::string text_;
  int32_t itemCapacity_ = 0;
  // The items the buffer holds (at least itemCapacity_).
  int32_t itemsAllocated_ = 0;
  bool layoutProportional_ = false;
  std::array<uint32_t, 4> savedColors_{};
  std::vector<std::string> extraStrings_;
  std::array<char, 256> args_{};
  std::vector<std::string> fields_;
  float band_ = 0, rubySize_ = 0;
  size_t layoutStart_ = 0;
};

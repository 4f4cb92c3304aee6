/*
 * Copies text styles and outline settings into font strings, works out reading times, and keeps
 * the message counters. The counters are shared by the whole process and start at 0; an index
 * outside 0 to 3 reads 0 and changes nothing.
 */
#include "ui/window/window_text_block.h"

#include <algorithm>
#include <cmath>

#include "ui/text/text_language.h"
#include "ui/window/window_manager.h"

namespace {
int32_t gMessageCounters[4] = {};
bool IsCounter(int index) { return index >= 0 && index < 4; }
}  // namespace

void StyleWindowText(CFontString* text, const WindowTextStyle& style) {
  text->colors = {style.color, style.color, style.color, style.color};
  text->glyphWidth = style.glyph;
  text->glyphHeight = style.glyph;
  text->anchorMode = style.anchor;
  text->proportional = style.proportional;
  text->keepIconSize = style.keepIconSize;
  text->fadeIn = style.fadeIn;
}

int GetReadingFrames(float width, float height) {
  // Whole 30 x 30 cells, at 10 frames each: 300 x 60 is 10 x 2 = 20 cells, so 200 frames. Up to 9
  // cells give the minimum of 90, and 32 or more the maximum of 320. The 64-bit product keeps
  // large sizes from overflowing before the clamp.
  const int64_t cells = int64_t(std::floor(height / 30.0f)) * int64_t(std::floor(width / 30.0f));
  return int(std::clamp<int64_t>(10 * std::max<int64_t>(1, cells), 90, 320));
}

void ApplyWindowOutline(CFontString* text) {
  // With setting 11 at 0 the text keeps the outline it already has.
  if (!text || GetWindowSystemSetting(11) == 0) return;
  text->outlineMode = GetWindowSystemSetting(12);
  text->outlineColor = uint32_t(GetWindowSystemSetting(13));
  // The setting is in hundredths: 150 gives a width of 1.5.
  text->outlineWidth = float(GetWindowSystemSetting(14)) / 100.0f;
}

int GetSecondTextLanguage() {
  const int language = GetTextLanguage();
  return language == 0 ? 1 : language;
}

int32_t GetMessageCounter(int index) { return IsCounter(index) ? gMessageCounters[index] : 0; }
void SetMessageCounter(int index, int32_t value) {
  if (IsCounter(index)) gMessageCounters[index] = value;
}
void AddMessageCounter(int index, int32_t delta) {
  if (IsCounter(index)) gMessageCounters[index] += delta;
}

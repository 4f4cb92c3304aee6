// What every message window kind shares for its texts: a text slot (one
// text object and the slot's text in each of the eleven text languages),
// the outline the window-system settings ask for, the message counters of
// conversations, and the second language creators store a text in.
#pragma once
#include <cstdint>
#include <string>

#include "ui/text/font/font_string.h"

struct WindowTextBlock {
  static constexpr int kLanguages = 11;
  CFontString text;
  std::string strings[kLanguages];

  // The stored text of a language; null outside 0-10.
  const char* Get(int language) const {
    return language >= 0 && language < kLanguages ? strings[language].c_str() : nullptr;
  }
  // Stores the text (null: empty); with apply lays it out. False outside
  // the languages.
  bool Store(const char* value, int language, bool apply) {
    if (language < 0 || language >= kLanguages) return false;
    strings[language] = value ? value : "";
    if (apply) text.SetText(strings[language].c_str());
    return true;
  }
  bool Append(const char* value, int language, bool apply) {
    if (language < 0 || language >= kLanguages) return false;
    if (value) strings[language] += value;
    if (apply) text.SetText(strings[language].c_str());
    return true;
  }
};

// The colours of a window's body texts and of its title.
constexpr uint32_t kWindowBodyColor = 0xFF694137u;
constexpr uint32_t kWindowTitleColor = 0xFFE6AA69u;

// How a window kind lays out one of its texts: one colour on all four
// corners, square glyphs of one size, the anchor and the switches the kinds
// differ in.
struct WindowTextStyle {
  uint32_t color = kWindowBodyColor;
  float glyph = 30;
  int anchor = 5;
  bool proportional = true;
  bool keepIconSize = true;
  bool fadeIn = false;
};
void StyleWindowText(CFontString* text, const WindowTextStyle& style);

// The reading time of a text of this size: 10 x max(1, floor(height / 30) x
// floor(width / 30)) frames, within 90-320.
int GetReadingFrames(float width, float height);

// Sets the outline of a text object from window-system settings 12-14
// while setting 11 (the outline override) is on.
void ApplyWindowOutline(CFontString* text);
// The language creators store a text in beside language 0: the current
// text language, or 1 when that is 0.
int GetSecondTextLanguage();

// The four message counters of conversations (0-3; others read 0 and are
// ignored).
int32_t GetMessageCounter(int index);
void SetMessageCounter(int index, int32_t value);
void AddMessageCounter(int index, int32_t delta);

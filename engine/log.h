// The on-screen log: a ring of 1024 text lines with a fade-in / fade-out
// visibility driven from the active user's pad; its draw task draws nothing.
#pragma once
#include <cstdint>

#include "engine/task.h"

constexpr int kLogLines = 1024;
constexpr int kLogLineBytes = 1024;
constexpr float kLogNever = 3.4028235e38f;
constexpr float kLogFadeInDefault = 0.06666667f;
constexpr float kLogFadeOutDefault = 0.26666668f;

// Pad bits the log task reads from the active user's pad.
constexpr uint32_t kLogPadBack = 0x1;     // show / scroll back
constexpr uint32_t kLogPadForward = 0x2;  // hide / scroll forward
constexpr uint32_t kLogPadButtons = 0x3F000;

void LogSystemInit();
// Formats (vsnprintf into 2048 bytes) and appends.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ignored before LogSystemInit and for null text.
void LogAppend(const char* text);
// show: fade in over `time` (-1 = default); hide: fade out over `time`
// starting at `hideAt` (-1 = now) or now, whichever is later.
void LogSetVisible(bool show, float time, float hideAt);
int32_t LogGetScroll();

struct LogView {
  int32_t currentLine;
  float alpha;
  float clock;
  float fadeInDuration;
  float fadeInStart;
  float fadeOutDuration;
  float hideTime;
  int32_t scroll;
  uint8_t enabled;
};
LogView LogGetView();
const char* LogGetLine(int index);
// The log is back to its state before LogSystemInit (disabled, empty).
void LogReset();
// One run of the work task and of the draw task (their task bodies).
void LogWorkTask(TaskHandle self);
void LogDrawTask(TaskHandle self);

// Pad state of the active user as the log reads it.
struct LogPadState {
  uint32_t held;
  uint32_t pressed;
  bool stickTilted;
};

// The pad reader of a higher layer; the start-up installs it. Without it the
// log sees no pad input.
struct LogHooks {
  bool (*readActivePad)(LogPadState* out);
};
void SetLogHooks(const LogHooks& hooks);
const LogHooks& GetLogHooks();

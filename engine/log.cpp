// The on-screen log: its ring of lines, its visibility and its tasks.
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/sysflag.h"

namespace {

// Each line is kept null-terminated; emptying one means clearing its first byte.
char gLines[kLogLines][kLogLineBytes];
int32_t gCurrent = 15;
uint8_t gEnabled = 0;
float gAlpha = 0.0f;
// Seconds, counted from the moment the log was shown from hidden. The hide time is a point on this
// clock.
float gClock = 0.0f;
float gFadeInDuration = kLogFadeInDefault;
float gFadeInStart = 0.0f;
float gFadeOutDuration = 0.0f;
float gHideTime = kLogNever;
int32_t gScroll = 0;
TaskHandle gWorkTask = 0;
TaskHandle gDrawTask = 0;
LogHooks gHooks{};

// Moves to the next line of the ring, 1023 being followed by 0, and empties it, so the oldest text
// is lost once the ring is full.
void NextLine() {
  gCurrent = (gCurrent + 1) % kLogLines;
  gLines[gCurrent][0] = '\0';
}

bool Fading() { return gClock >= gHideTime; }

// Starts a hide now (or at hideAt when later) unless one is already under way.
void StartHide(float fadeOut, float hideAt) {
  // Past the hide time of a visible log the start stays put, so repeated calls cannot restart the
  // fade. Before it, the start moves: with hideAt 2, a call at clock 0.5 gives 2 and a call at
  // clock 3 gives 3.
  if (gAlpha == 0.0f || gClock <= gHideTime) {
    gHideTime = gClock;
    if (hideAt >= 0.0f && hideAt > gHideTime) gHideTime = hideAt;
  }
  gFadeOutDuration = fadeOut;
}

void Advance() {
  // A hidden log does not advance its clock, so showing it has to set a non-zero alpha.
  if (!(gAlpha > 0.0f)) return;
  gClock += 1.0f / 60.0f;
  if (gFadeInDuration <= gClock) {
    gAlpha = 1.0f;
  } else {
    // With the default duration of four frames, the first run gives 0.25 and the second 0.5.
    gAlpha = (gClock - gFadeInStart) / gFadeInDuration;
    if (gAlpha > 1.0f) gAlpha = 1.0f;
  }
  // This comes after the fade-in and overrides its value. Eight frames into the default
  // sixteen-frame fade-out, alpha is 0.5.
  if (gClock >= gHideTime) {
    // A zero fade-out hides at once (and keeps 0/0 out of alpha).
    gAlpha = gFadeOutDuration > 0.0f ? 1.0f - (gClock - gHideTime) / gFadeOutDuration : 0.0f;
    if (gAlpha < 0.0f) gAlpha = 0.0f;
  }
}

}  // namespace

void LogSystemInit() {
  for (auto& line : gLines) line[0] = '\0';
  gHideTime = kLogNever;
  gCurrent = 15;
  gAlpha = gClock = gFadeInStart = gFadeInDuration = gFadeOutDuration = 0.0f;
  gScroll = 0;
  if (TaskCreate(&gWorkTask, 1, LogWorkTask, 126, nullptr, "TaskWorkLog")) TaskDelayFrames(&gWorkTask, 4, 7);
  if (TaskCreate(&gDrawTask, 6, LogDrawTask, 15, nullptr, "TaskDrawLog")) TaskDelayFrames(&gDrawTask, 4, 7);
  // LogAppend drops text until this is set.
  gEnabled = 1;
}

// Leaves the two tasks and the installed hooks as they are.
void LogReset() {
  for (auto& line : gLines) line[0] = '\0';
  gCurrent = 15;
  gEnabled = 0;
  gAlpha = gClock = gFadeInStart = gFadeOutDuration = 0.0f;
  gFadeInDuration = kLogFadeInDefault;
  gHideTime = kLogNever;
  gScroll = 0;
}

void LogPrintf(const char* format, ...) {
  if (!format) return;
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  LogAppend(buffer);
}

void LogAppend(const char* text) {
  if (!gEnabled || !text) return;
  // At most 1023 bytes of the text are read, counting line feeds; anything beyond is dropped.
  std::size_t n = strnlen(text, kLogLineBytes - 1);
  char* line = gLines[gCurrent];
  std::size_t len = std::strlen(line);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      NextLine();
      line = gLines[gCurrent];
      len = 0;
      continue;
    }
    if (c & 0x80) {
      // A two-byte character goes in whole or not at all.
      if (i + 1 < n && len + 2 <= kLogLineBytes - 1) {
        line[len++] = text[i];
        line[len++] = text[i + 1];
        line[len] = '\0';
      }
      // The second byte is consumed even when the pair was dropped, so it is not read as a
      // character or a line feed of its own.
      ++i;
      continue;
    }
    if (len < kLogLineBytes - 1) {
      line[len++] = static_cast<char>(c);
      line[len] = '\0';
    }
  }
}

void LogSetVisible(bool show, float time, float hideAt) {
  if (show) {
    gFadeInStart = 0.0f;
    gFadeInDuration = time == -1.0f ? kLogFadeInDefault : time;
    // A log that is still visible keeps its clock, scroll position and hide time; the new fade-in
    // duration alone applies.
    if (gAlpha <= 0.0f) {
      gClock = 0.0f;
      // The small start value is there because Advance ignores a log whose alpha is 0.
      gAlpha = time != 0.0f ? 0.001f : 1.0f;
      gHideTime = kLogNever;
      gFadeOutDuration = 0.0f;
      gScroll = 0;
    }
    if (hideAt != -1.0f) {
      gHideTime = hideAt;
      gFadeOutDuration = kLogFadeOutDefault;
    }
    return;
  }
  StartHide(time == -1.0f ? kLogFadeOutDefault : time, hideAt == -1.0f ? -1.0f : hideAt);
}

int32_t LogGetScroll() { return gScroll; }

LogView LogGetView() {
  return LogView{gCurrent,         gAlpha,    gClock,  gFadeInDuration, gFadeInStart,
                 gFadeOutDuration, gHideTime, gScroll, gEnabled};
}

const char* LogGetLine(int index) { return (index >= 0 && index < kLogLines) ? gLines[index] : ""; }

void LogWorkTask(TaskHandle) {
  bool usable = GetSystemFlag(kFlagGameRunning) && !GetSystemFlag(kFlagBattle) && !GetSystemFlag(kFlagNoAutoResume) &&
                !GetSystemFlag(kFlagControlLock);
  if (!usable) {
    // With the zero fade-out set below, Advance finds the hide time reached and drops alpha to 0
    // in this same run.
    if (gAlpha == 0.0f || !Fading()) gHideTime = gClock;
    gFadeOutDuration = 0.0f;
  } else {
    LogPadState pad{0, 0, false};
    // Resets the state after a failed read too, since the reader may have filled part of it.
    if (!gHooks.readActivePad || !gHooks.readActivePad(&pad)) pad = LogPadState{0, 0, false};
    if (GetSystemFlag(kFlagFieldControllable) && (pad.held & kLogPadBack)) {
      LogSetVisible(true, -1.0f, -1.0f);
    } else if ((pad.pressed & kLogPadForward) && gScroll == 0) {
      // At scroll 0 a forward press hides the log. When scrolled back, the same press moves one
      // line forward further down instead.
      StartHide(kLogFadeOutDefault, -1.0f);
    } else if ((pad.pressed & kLogPadButtons) || pad.stickTilted) {
      // The 2.0 is a time on the log's clock, not a delay from this press.
      StartHide(kLogFadeOutDefault, 2.0f);
    }
    // Scrolling waits until the log is fully shown, and stops once a hide has begun.
    if (gAlpha >= 1.0f && !Fading()) {
      if (pad.pressed & kLogPadBack) {
        int above = ((gCurrent - gScroll - 16) % kLogLines + kLogLines) % kLogLines;
        if (gLines[above][0] != '\0') ++gScroll;
      } else if ((pad.pressed & kLogPadForward) && gScroll > 0) {
        --gScroll;
      }
    }
  }
  Advance();
}

void LogDrawTask(TaskHandle) { (void)GetSystemFlag(8); }

void SetLogHooks(const LogHooks& hooks) { gHooks = hooks; }
const LogHooks& GetLogHooks() { return gHooks; }

// The on-screen log (a ring of 1024 text lines with a fade-in / fade-out
// visibility driven from the active user's pad; its draw task draws nothing),
// the log-in task that polls the save-storage worker, and the platform
// session queries (signed in, logged on, active user).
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

// Services of higher layers reached by the log and log-in code; the
// start-up installs them. Missing ones count as "nothing" (no pad input,
// nothing to poll, Steam not available, not busy).
struct LoginHooks {
  bool (*readActivePad)(LogPadState* out);
  void (*pollSaveStorage)();
  bool (*steamInit)();
  // Fills the Steam interface context when empty and asks BLoggedOn.
  bool (*steamLoggedOn)();
  bool (*isSystemBusy)();
  void (*setActiveUser)(int index);
};
void SetLoginHooks(const LoginHooks& hooks);
const LoginHooks& GetLoginHooks();

// Two words of the save code that the log-in start clears.
extern int32_t gLoginSaveWords[2];
void LoginTaskInit();
void LoginPollSaveStorage();
bool IsUserSignedIn();
bool IsSteamUserLoggedOn();
bool GetUserPlatformState();
bool GetActiveUserIndex(int32_t* out);
void SelectActiveUser(int index);
bool PlatformQueryStubA();
bool PlatformQueryStubB(void* unused);

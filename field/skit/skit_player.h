// The skit player: plays one skit at a time. It loads the skit's pack
// ("chat/" + label + "J.dat": entry 3 subtitles, entry 4 an optional event
// sound bank) and the skit script "chat/chat.so", makes the movie object and
// the subtitle data and hands them to the presentation, then drives
// playback, the skip question, focus loss, the seen flag, the script's end
// routine and the teardown from two tasks. While a skit runs system flag 21
// is set and the control lock (flag 11) is held.
//
// A skit whose presentation is still not ready kChatReadyTimeout frames
// after both loads finished stops as for a skip, without being marked seen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/task.h"

inline constexpr int32_t kChatStartDelay = 30;
inline constexpr int32_t kChatReadyTimeout = 300;

// Boot flags.
inline constexpr uint32_t kChatBootNoSkip = 0x1;
inline constexpr uint32_t kChatBootNoBackdrop = 0x2;
inline constexpr uint32_t kChatBootSkipSeen = 0x4;
inline constexpr uint32_t kChatBootNoEndRoutine = 0x8;
inline constexpr uint32_t kChatBootCooldown = 0x10;
inline constexpr uint32_t kChatBootRefresh = 0x20;
inline constexpr uint32_t kChatBootNoMark = 0x40;

// Handed to the end routine (interrupt 9).
struct ChatEndRecord {
  const char* label;
  int32_t seenNumber;
};

struct ChatPlayerState {
  std::string label;
  int32_t seenNumber = -1;
  uint32_t flags = 0;
  int32_t step = 0;
  bool startDelay = false;
  int32_t delayCounter = 0;
  bool skipAllowed = false;
  bool skipEnded = false;
  bool doNotMark = false;
  bool runEndRoutine = false;
  bool lockWasSet = false;
  int32_t skipWindow = -1;
  uint64_t packFile = 0;
  uint64_t scriptFile = 0;
  int32_t notReadyFrames = 0;
  TaskHandle workTask = 0;
  TaskHandle drawTask = 0;
  ChatEndRecord endRecord{nullptr, -1};
  bool scriptBound = false;
  bool soundBank = false;
  // The completion callbacks of this boot have run (a load reports once).
  bool packDone = false;
  bool scriptDone = false;
};

// The file loads of the player, and the skip window; the live ones use the
// engine's file handles and the window manager. Tests put fakes in place.
struct ChatPlayerOps {
  // Opens `name` and starts its asynchronous whole load; the callback gets
  // the handle on completion. 0 when it cannot be opened.
  uint64_t (*load)(const char* name, bool decompress, void (*callback)(uint64_t handle)) = nullptr;
  bool (*busy)(uint64_t handle) = nullptr;
  // The loaded bytes (null when none).
  const void* (*data)(uint64_t handle, size_t* size) = nullptr;
  // Cancels a load in progress and releases the handle.
  void (*release)(uint64_t handle) = nullptr;
  // Opens the skip question; its id, or -1.
  int32_t (*openSkip)() = nullptr;
  bool (*skipOpen)(int32_t id) = nullptr;
  void (*closeSkip)(int32_t id) = nullptr;
  int32_t (*skipResult)() = nullptr;
};
void SetChatPlayerOps(const ChatPlayerOps* ops);  // null: the live ones

bool BootChatPlayer(const char* label, uint32_t flags);
void StopChatPlayer(bool refresh);
void ChatPlayerReset();
bool IsChatPlayerBusy();
// Kind-17 script wait: true while a skit is busy.
bool WaitChatPlayer(uint64_t* kind, uint64_t* param);
void CallbackLoadChat(uint64_t handle);
void ChatScriptLoaded(uint64_t handle);
void ChatPlayerWork(TaskHandle self);
void ChatPlayerDraw(TaskHandle self);
bool OpenChatSkipWindow();
uint64_t ChatScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, class CScript* script);

const ChatPlayerState& GetChatPlayer();

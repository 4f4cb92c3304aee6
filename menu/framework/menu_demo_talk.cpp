#include "menu/framework/menu_demo_talk.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "engine/file/load_file.h"
#include "menu/framework/menu_system.h"
#include "script/tick_scripts/demo_talk.h"
#include "script/tick_scripts/tick_script.h"
#include "ui/window/talk_window.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace menu::framework {

namespace {

// The window system's work runs at 128: the script sees this frame's
// closes and its new windows are updated from the next frame on.
constexpr int kDemoTalkPriority = 127;

struct WatchedWindow {
  int32_t id;
  const char* name;  // as the log names it
  bool seen = false;
  bool closed = false;
};

struct DemoTalk {
  std::unique_ptr<script::TickScript> script;
  WatchedWindow windows[3] = {{script::kDemoTalkWindowId, "demo window"},
                              {script::kDemoInfoWindowId, "demo info window"},
                              {script::kDemoSelectWindowId, "demo select window"}};
  bool speakerTied = false;
  bool voiceNoted = false;
  // The talk window's own advances (after the voice, after the reading
  // time) put off while the hold asks; the flags to give back after it.
  bool holding = false, holdDone = false;
  bool heldFlags[2] = {false, false};
};
std::unique_ptr<DemoTalk> gTalk;
TaskHandle gTask = 0;
int32_t gTalkWindowId = -1;
bool (*gHold)() = nullptr;
constexpr int kOwnAdvanceFlags[2] = {CWindowTalk::kFlagAdvanceOnVoice, CWindowTalk::kFlagAdvanceOnReading};

CWindowTalk* HeldTalkWindow() {
  return dynamic_cast<CWindowTalk*>(GetWindowManager().GetHeldWindow(script::kDemoTalkWindowId));
}

// The talk window opened before the demo character existed has no
// speaker: once the character is there it becomes the speaker and the
// line's voice starts again from its first label.
void TieSpeaker(DemoTalk* talk) {
  if (talk->speakerTied) return;
  CWindowBase* w = GetWindowManager().GetHeldWindow(script::kDemoTalkWindowId);
  if (w == nullptr) return;
  if (w->GetChara() != 0) {
    talk->speakerTied = true;
    return;
  }
  const uint64_t chara = ui::window::FindCharaByPersonId(script::kDemoTalkSpeaker);
  if (chara == 0) return;
  w->SetChara(chara);
  w->RestartVoice();
  talk->speakerTied = true;
  DebugPrintf("demo talk: speaker tied to window %d\n", script::kDemoTalkWindowId);
}

// Once the tied speaker's voice request has taken the page's label (the
// window waits for it, starts or plays it), the log says so.
void NoteVoice(DemoTalk* talk) {
  if (talk->voiceNoted || !talk->speakerTied) return;
  const CWindowTalk* w = HeldTalkWindow();
  if (w == nullptr) return;
  const int state = w->GetVoiceState();
  if (state < 2 || state > 5) return;
  talk->voiceNoted = true;
  DebugPrintf("demo talk: line voice prepared on voice channel %d\n", script::kDemoTalkSpeaker);
}

// While the hold asks, the talk window advances only on input or a
// script's request; once it no longer asks, the window's own advances are
// given back.
void Hold(DemoTalk* talk) {
  if (gHold == nullptr || talk->holdDone) return;
  CWindowTalk* w = HeldTalkWindow();
  if (w == nullptr) {
    if (talk->holding) talk->holdDone = true;
    return;
  }
  if (gHold()) {
    for (int i = 0; i < 2; ++i) {
      if (!w->GetFlag(kOwnAdvanceFlags[i])) continue;
      talk->heldFlags[i] = true;
      w->SetFlag(kOwnAdvanceFlags[i], false);
    }
    if (!talk->holding) DebugPrintf("demo talk: window %d held\n", script::kDemoTalkWindowId);
    talk->holding = true;
    return;
  }
  for (int i = 0; i < 2; ++i)
    if (talk->heldFlags[i]) w->SetFlag(kOwnAdvanceFlags[i], true);
  talk->holdDone = true;
  DebugPrintf("demo talk: window %d released\n", script::kDemoTalkWindowId);
}

void Watch(DemoTalk* talk) {
  for (WatchedWindow& w : talk->windows) {
    const bool held = GetWindowManager().GetHeldWindow(w.id) != nullptr;
    if (held && !w.seen) {
      w.seen = true;
      if (w.id == script::kDemoTalkWindowId) gTalkWindowId = w.id;
      DebugPrintf("%s %d entered\n", w.name, w.id);
    } else if (!held && w.seen && !w.closed) {
      w.closed = true;
      DebugPrintf("%s %d closed\n", w.name, w.id);
    }
  }
}

void DemoTalkTask(TaskHandle self) {
  if (!gTalk) {
    TaskKill(&self);
    return;
  }
  const bool running = gTalk->script->Step();
  Watch(gTalk.get());
  TieSpeaker(gTalk.get());
  NoteVoice(gTalk.get());
  Hold(gTalk.get());
  if (running) return;
  const std::optional<int32_t> answer = gTalk->script->DataWord(script::kDemoTalkAnswerOffset);
  DebugPrintf("demo talk: ended, answer %d\n", answer ? *answer : script::kDemoTalkNoAnswer);
  gTalk.reset();
  TaskKill(&self);
  gTask = 0;
}

}  // namespace

void StartDemoTalk() {
  StopDemoTalk();
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(script::kDemoTalkPath, &size, false, false);
  if (!data) {
    DebugPrintf("demo talk: %s\n", data.error().ToString().c_str());
    return;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data.value());
  std::vector<uint8_t> image(bytes, bytes + size);
  MemFree(data.value());
  base::Result<std::unique_ptr<script::TickScript>> loaded = script::TickScript::Load(std::move(image), "DEMOTALK");
  if (!loaded) {
    DebugPrintf("demo talk: %s refused: %s\n", script::kDemoTalkPath, loaded.error().ToString().c_str());
    return;
  }
  gTalk = std::make_unique<DemoTalk>();
  gTalk->script = std::move(loaded.value());
  TaskCreate(&gTask, 1, DemoTalkTask, kDemoTalkPriority, nullptr, "TaskDemoTalk");
  DebugPrintf("demo talk: %s runs\n", script::kDemoTalkPath);
}

void SetDemoTalkHold(bool (*held)()) { gHold = held; }

void StopDemoTalk() {
  if (TaskIsAlive(&gTask)) TaskKill(&gTask);
  gTask = 0;
  gTalk.reset();
}

}  // namespace menu::framework

int32_t GetMenuDemoWindowId() { return menu::framework::gTalkWindowId; }

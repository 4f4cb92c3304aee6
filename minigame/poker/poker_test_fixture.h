// The poker tests' fixture: the engine's tasks and file handles over a
// scratch data folder holding the pack and the textures, recorders in
// place of the fade, the scenario, the field and the sounds, and the fake
// UI input of the window tests.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/thread.h"
#include "game/online/game_flags.h"
#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "input/bindings/action_table.h"
#include "minigame/poker/mini_game_values.h"
#include "minigame/poker/poker_session.h"
#include "tools/poker_pack_writer.h"
#include "ui/window/window_test_util.h"

namespace {

// What the session asked of the fade, the scenario and the field, in order.
std::vector<std::string> gCalls;
float gFadeAlpha = 1.0f;
std::vector<std::string> gLog;
// The poker sounds played, by label.
std::vector<std::string> gSounds;

const PokerServices kRecorder{
    [](float s, uint32_t c) { gCalls.push_back("fade out " + std::to_string(s) + " " + std::to_string(c)); },
    [](float s) { gCalls.push_back("fade in " + std::to_string(s)); },
    [] { return gFadeAlpha; },
    [](int k, int v) { gCalls.push_back("suspend " + std::to_string(k) + " " + std::to_string(v)); },
    [] { gCalls.push_back("capture"); },
    [] { gCalls.push_back("restore"); },
    [] { return false; },
    [](const char* label) { gSounds.emplace_back(label); }};

class PokerFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    RenderQueuesInit();
  }
  engine::file::SimDevice sim;
  window_test::FakeInput input;
  std::atomic<bool> stop{false};
  std::thread busy;

  // The demo's textures and one under a lower-case name.
  static tools::TextureBlockFiles Textures() {
    std::vector<std::string> names = tools::DemoPokerTextureNames();
    names.push_back("mg2_Extra");
    return tools::WritePokerTextures(names);
  }
  void SetUp() override {
    busy = std::thread([this] {
      while (!stop) {
        TaskRunQueue(2);
        ThreadSleep(1);
      }
    });
    ResetSystemFlags();
    PokerSessionInit();
    ResetMiniGameThreshold();
    SetMiniGameValue(kMiniGameCoins, 0);
    SetAchievementFlag(kCoinAchievement, 0);
    SetMiniGameResult(0);
    gCalls.clear();
    gLog.clear();
    gSounds.clear();
    gFadeAlpha = 1.0f;
    SetPokerServices(&kRecorder);
    engine::file::SetDebugPrintSink([](const char* text) { gLog.emplace_back(text); });
    WritePack(tools::WriteMg2Pack(tools::PokerLayoutImage()));
    WriteTextures(Textures());
  }
  void TearDown() override {
    EndPoker();
    Frames(2);
    SetPokerServices(nullptr);
    engine::file::SetDebugPrintSink(nullptr);
    ResetSystemFlags();
    stop = true;
    busy.join();
  }
  void WritePack(const tools::Bytes& pack) { sim.folder.Write(kPokerPackPath, pack); }
  void WriteTextures(const tools::TextureBlockFiles& f) {
    sim.folder.Write(kPokerTextureHeaderPath, f.header);
    sim.folder.Write(kPokerTextureDataPath, f.data);
  }
  // The most frames a wait for the background reads runs: each frame sleeps
  // at least 1 ms, so this is a minute, far above any real read even on a
  // busy machine.
  static constexpr int kLoadFrames = 60000;
  // Work frames: the file task, queue 1, then the draw-list queue.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      FileTaskPoll(0);
      TaskRunQueue(1);
      TaskRunQueue(6);
      ThreadSleep(1);
    }
  }
  // Frames until the mini-game flag clears, cancel held down: the game
  // leaves from its first question (through the bet outside a match, or
  // the no-coins notice); the count.
  int RunToEnd(int limit = kLoadFrames) {
    int n = 0;
    window_test::Input().pressed = {ACTION_Cancel};
    for (; n < limit && GetSystemFlag(kFlagMiniGame); ++n) Frames(1);
    window_test::Input().pressed.clear();
    return n;
  }
  static int EndLines() {
    int n = 0;
    for (const std::string& line : gLog)
      if (line.find("the mini-game ends") != std::string::npos) ++n;
    return n;
  }
};

}  // namespace

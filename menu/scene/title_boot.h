// The boot sequence between system start-up and the title: the work task
// "TaskWorkLogo" loads the title textures ("map/titletex.dat", an FPS4 pack
// of a texture-dictionary header and its data), runs the game-data
// start-up, waits while the draw thread shows the logo splashes
// (`DrawBootLogos`, system flag 18), starts the achievements service, shows
// the no-save notice and the voice-language question, and hands over to the
// title once the platform has reported the user's statistics (or after
// kBootStatsWaitRuns runs without them).
//
// The two threads meet through flag 18 and two atomics: the logo clock
// (seconds since the first logo frame; advanced by the draw side, moved on
// by a skip on the work side) and the drawing flag (set while the draw side
// shows the logos; the task waits for it to fall before it frees the
// textures the draw side uses).
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/task.h"

namespace menu::scene {

// One row of a logo table; a row with no label and a duration of 0 or less
// ends the table.
struct BootLogoRow {
  const char* label;  // texture label; null for a blank pause
  uint8_t blackBackground;
  uint8_t skippable;
  float duration;      // seconds
  float earliestSkip;  // seconds from the row's start before a skip counts
  float scale;
  int32_t width, height;  // picture size in pixels
};

// The table of a text language: language 0 its own, every other the second.
const BootLogoRow* BootLogoTable(int textLanguage);
// A table of the end row alone (the --skip-logos aid).
const BootLogoRow* EmptyBootLogoTable();

// Where the clock stands: the first row whose end is at or after it and
// that row's start; row -1 past the table.
struct BootLogoPlace {
  int row;
  float start;
};
BootLogoPlace FindBootLogoRow(const BootLogoRow* table, float clock);
// The logo's opacity at `clock`: a labelled row other than row 0 fades in
// over its first 0.5 s, and every labelled row out over its last 0.5 s;
// blank rows and the time past the table are 1.
float BootLogoAlpha(const BootLogoRow* table, float clock);
// The clock after the buttons newly pressed (`pressed`, the four players'
// words together) at `clock`: the end of the current row when that row is
// skippable, its earliest skip has passed and start (0x10) or confirm
// (0x1000) is among them; else `clock`.
float SkipBootLogo(const BootLogoRow* table, float clock, uint32_t pressed);

// What one logo pass draws in a render area of width x height.
struct BootLogoPass {
  bool past;             // the clock is past the table (the spinner shows)
  bool blackBackground;  // clear colour black, else white
  bool textured;         // the row's picture was found
  float left, top, right, bottom;
  uint32_t color;  // ARGB of the four corners
};
// `found`: whether the row's texture is there (ignored for blank rows).
BootLogoPass DescribeBootLogoPass(const BootLogoRow* table, float clock, float width, float height, bool found);

// Registers "TaskWorkLogo" (queue 1, priority 128, step 0), its first run
// one run of queue 1 later. Called once, last in system start-up.
void TitleBootRegister();
void TitleBootTask(TaskHandle self);
// The step the task is at (0-6), -1 when it is not running.
int TitleBootStep();
// Runs the task's step 6 waits for the platform's statistics at most this
// many times before the title starts without them.
constexpr int kBootStatsWaitRuns = 600;

// The test aid "--skip-logos": the boot shows an empty logo table and asks
// no start-up question, so the title comes at once.
void SetSkipLogosOption(bool on);
bool SkipLogosOption();

// What the draw thread lends the logo passes: the draw log's frame
// brackets and its loading spinner (each may be null).
struct BootLogoDrawHooks {
  void (*beginFrame)();
  void (*endFrame)();
  void (*drawSpinner)();
};
// Draw thread, before its frame loop: waits (1 ms sleeps) until flag 18 is
// set, draws logo passes while it stays set, then adds 10 s to the clock and
// clears the drawing flag. Returns at once when `stop` (if given) is set, so
// that a quit during the logos is not held up by them.
void DrawBootLogos(const std::atomic<uint8_t>* stop = nullptr, const BootLogoDrawHooks* hooks = nullptr);

// The notice's or the question's window, -1 while neither is open.
int32_t TitleBootWindowId();
// The shared values, for tests and the draw side.
float GetBootLogoClock();
void SetBootLogoClock(float seconds);
bool IsBootLogoDrawing();
// The table chosen at step 0 (null before).
const BootLogoRow* GetBootLogoTable();

// The voice-pack calls of the voice question's English answer; tests put in
// recorders (null: the sound library's own).
struct BootVoiceOps {
  bool (*unload)(int32_t slot);
  void (*addEnglishLabels)();
  bool (*change)(int32_t slot, int32_t pack, int32_t capacity, const char* root);
};
void SetBootVoiceOpsForTest(const BootVoiceOps* ops);
// Whether the platform's statistics are still awaited; tests put in their
// own answer (null: the achievements service's).
void SetBootStatsPendingForTest(bool (*pending)());

}  // namespace menu::scene

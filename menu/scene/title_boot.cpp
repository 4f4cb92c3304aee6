/*
 * Runs the start-up sequence, from the logo pictures through the start-up questions to the title.
 * A work task holds a step number and runs one step per call: start, game data, logos, wait, save
 * notice, voice question, title. Meanwhile DrawBootLogos loops on the draw side, adding real time
 * to a shared clock and drawing the row of the logo table that the clock falls in. The work side
 * reads that clock to see when the logos are over and moves it forward on a skip. A system flag
 * lets the draw loop in and out, and gDrawing tells the work side when the loop has ended.
 */
#include "menu/scene/title_boot.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/log.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/thread.h"
#include "engine/timer.h"
#include "field/event/screen_fade.h"
#include "field/object/field_objects.h"
#include "game/online/achievements.h"
#include "game/save/play_data_manager.h"
#include "gfx/device/d3d9on11/d3d9.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/loading_spinner.h"
#include "gfx/render/render_system.h"
#include "input/input.h"
#include "menu/framework/menu_system.h"
#include "menu/scene/title.h"
#include "sound/game/se_bank.h"
#include "sound/game/voice_pack.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"

namespace menu::scene {
namespace {

namespace d3d = gfx::render::d3d;

constexpr const char* kTitleTexturePath = "map/titletex.dat";
constexpr uint32_t kSkipButtons = 0x10 | 0x1000;  // start, confirm
// BootLogoAlpha multiplies by 2.0f, the reciprocal of this value, so the two must change together
// for the fade to reach 1.
constexpr float kFadeSeconds = 0.5f;
constexpr uint32_t kNoSaveText = 30654, kVoiceQuestionText = 30655, kVoiceAnswersText = 30656;
constexpr int kTexturedSlot = 1, kPlainSlot = 0;
constexpr uint32_t kTexturedFormat = 0x51, kPlainFormat = 0x50;
constexpr int kTriangleStrip = 5;

constexpr BootLogoRow kBlack{nullptr, 1, 0, 1.0f, 1.0f, 1.0f, 1, 1};
constexpr BootLogoRow kBlank{nullptr, 0, 0, 1.0f, 1.0f, 1.0f, 1, 1};
// Every table must close with this row, because the search through a table has no other bound.
constexpr BootLogoRow kEnd{nullptr, 0, 0, 0.0f, 0.0f, 0.0f, 0, 0};

constexpr BootLogoRow kJapaneseTable[] = {
    kBlack, {"LOGO_QN", 1, 0, 4.0f, 3.5f, 1.0f, 1920, 1080},
    kBlank, {"LOGO_KRG", 0, 1, 4.0f, 1.5f, 1.0f, 1024, 1024},
    kBlank, {"LOGO_CRI", 0, 1, 2.0f, 1.5f, 1.0f, 1024, 1024},
    kBlank, {"LOGO_SF", 0, 1, 2.0f, 1.5f, 1.0f, 1024, 1024},
    kBlank, kEnd,
};
constexpr BootLogoRow kOtherTable[] = {
    kBlank, {"LOGO_KRG", 0, 1, 4.0f, 1.5f, 1.0f, 1024, 1024},
    kBlank, {"LOGO_TZ", 0, 1, 2.0f, 1.5f, 1.0f, 1280, 128},
    kBlank, {"LOGO_CRI", 0, 1, 2.0f, 1.5f, 1.0f, 1024, 1024},
    kBlank, {"LOGO_SF", 0, 1, 2.0f, 1.5f, 1.0f, 1024, 1024},
    kBlank, kEnd,
};
// With only the end row, the search finds no row at any clock, so the logo step is over on its
// first run.
constexpr BootLogoRow kEmptyTable[] = {kEnd};

// Both conditions are needed: the blank rows between logos have no label either, and only their
// positive duration keeps them from ending the table.
bool IsEnd(const BootLogoRow& row) { return row.label == nullptr && row.duration <= 0.0f; }

// Shared with the draw thread.
std::atomic<float> gClock{0.0f};
// True while DrawBootLogos is in its drawing loop; the logo textures may be released only after it
// has fallen.
std::atomic<bool> gDrawing{false};
// Points at one of the constant tables, so nobody owns or frees it; null until step 0 has run.
std::atomic<const BootLogoRow*> gTable{nullptr};

// Work thread only.
TaskHandle gTask = 0;
// Read in step 0 to choose the table and again in step 3 to pass over the questions, so it has to
// be set before the task first runs.
bool gSkipLogos = false;
// Shared by steps 4 and 5. It must be false again when the first window is gone, or the second
// would never open.
bool gWindowOpened = false;
int32_t gWindowId = -1;
int gStatsWaits = 0;
// Null means the live kVoiceOps.
const BootVoiceOps* gVoiceOps = nullptr;
bool (*gStatsPending)() = IsAchievementListPending;
constexpr BootVoiceOps kVoiceOps{UnloadVoicePack, AddEnglishVoiceLabels, ChangeVoicePack};

CSysTexDic& TitleTextures() {
  static CSysTexDic dictionary;
  return dictionary;
}

// The work side may store a skipped clock at the same moment. If the exchange fails, now is
// reloaded and the time is added to the new value, so the skip is not overwritten as it could be
// with a plain load and store.
void AddToClock(float seconds) {
  float now = gClock.load();
  while (!gClock.compare_exchange_weak(now, now + seconds)) {
  }
}

// The step is kept as an integer in the task's user data pointer. The task is created with a null
// pointer, which reads as step 0.
int Step(TaskHandle self) { return int(reinterpret_cast<intptr_t>(TaskGetUserData(&self))); }
void SetStep(TaskHandle self, int step) { TaskSetUserData(&self, reinterpret_cast<void*>(intptr_t(step))); }

// The title pictures: entry 0 of the pack the dictionary header, entry 1
// its data. A missing or damaged pack is named once; its logos stay blank.
void LoadTitleTextures() {
  uint32_t size = 0;
  base::Result<void*> file = LoadFileWithReason(kTitleTexturePath, &size, true, false);
  if (!file) {
    DebugPrintf("boot: logo pictures not loaded: %s\n",
                base::Error(file.error()).In(kTitleTexturePath).ToString().c_str());
    return;
  }
  FPS4Reader reader;
  reader.Init(*file, size, nullptr, 0, nullptr, 0, true);
  const void* header = reader.valid ? reader.GetEntryData(0) : nullptr;
  const void* data = reader.valid ? reader.GetEntryData(1) : nullptr;
  CSysTexDic& textures = TitleTextures();
  textures.NameSources("map/titletex.dat (texture header)", "map/titletex.dat (texture data)");
  // A pack that cannot be read and one lacking either entry both end up here, as the pointers stay
  // null when the reader is not valid.
  if (!header || !data) {
    DebugPrintf("boot: logo pictures not loaded: %s: not a pack of a texture header and its data\n", kTitleTexturePath);
  } else if (textures.Build(header, reader.GetEntrySize(0), data, reader.GetEntrySize(1))) {
    const TextureBlock* block = textures.GetBlock();
    DebugPrintf("boot: logo pictures loaded (%u textures)\n", block ? unsigned(block->count2D) : 0u);
  }
  // Reached on every path after a successful load, so the buffer is freed whether or not the
  // dictionary was built.
  MemFree(*file);
}

// Merges the buttons of the four players, so anyone can skip a logo; a player whose state cannot
// be filled adds nothing.
uint32_t PressedByAnyPlayer() {
  uint32_t pressed = 0;
  for (int player = 0; player < 4; ++player) {
    PadState state{};
    if (FillPadState(player, &state)) pressed |= state.pressed;
  }
  return pressed;
}

// Opens a system window once; true while it is still held.
bool ShowWindowOnce(int kind, uint32_t createFlags, uint32_t text, uint32_t extra) {
  // Meant to be called on every run with the same arguments: the first call opens the window,
  // later ones only look whether the manager still knows its id. When it is gone the state is
  // reset, so a further call would open a new window.
  CWindowManager& manager = GetWindowManager();
  if (!gWindowOpened) {
    gWindowOpened = true;
    const char* body = GetTextById(text);
    const char* second = extra ? GetTextById(extra) : nullptr;
    gWindowId = manager.GetFreeWindowId(0);
    // Clears the result of an earlier window, so that if this one fails to open, the reader gets
    // -1 and not an old answer.
    manager.SetLastSelectResult(-1);
    // A refused window leaves the id at -1, which makes this same call return false, and the
    // start-up goes on instead of waiting for ever.
    if (!manager.Entry(CreateSystemWindow(kind, createFlags, body ? body : "", nullptr, second), gWindowId))
      gWindowId = -1;
  }
  if (gWindowId != -1 && manager.GetWindowById(gWindowId) != nullptr) return true;
  gWindowOpened = false;
  gWindowId = -1;
  return false;
}

// Only answer 1 selects language 1; any other result, -1 for no answer included, selects 0 and
// leaves the voice packs as they are.
void ApplyVoiceAnswer(int answer) {
  SetAudioLanguage(answer == 1 ? 1 : 0);
  LoadLanguageSeBank();
  DebugPrintf("boot: voice language %d\n", GetAudioLanguage());
  if (GetAudioLanguage() != 1) return;
  const BootVoiceOps& ops = gVoiceOps ? *gVoiceOps : kVoiceOps;
  // Packs 3 and 1 are both unloaded before the labels are added and the same two are changed.
  ops.unload(3);
  ops.unload(1);
  ops.addEnglishLabels();
  ops.change(3, 1, 6, nullptr);
  ops.change(1, 2, 3, nullptr);
}

// Step 0: the shared values are set before flag 18 lets the draw side in,
// so that its drawing flag, once raised, is never cleared under it.
void StepStart() {
  ResetTitleOneTimeSetup();
  gClock.store(0.0f);
  const BootLogoRow* table = gSkipLogos ? kEmptyTable : BootLogoTable(GetTextLanguage());
  gTable.store(table);
  gDrawing.store(false);
  SetSystemFlag(kFlagBootLogos, 1);
  LoadTitleTextures();
}

void StepLogos(TaskHandle self) {
  RenderSystem::Get().SetClearColor(1.0f, 1.0f, 1.0f);
  const BootLogoRow* table = gTable.load();
  const float clock = gClock.load();
  const BootLogoPlace place = FindBootLogoRow(table, clock);
  // No row means that the clock has passed the whole table.
  if (place.row < 0) {
    SetStep(self, 3);
    return;
  }
  if (!table[place.row].skippable) return;
  const float skipped = SkipBootLogo(table, clock, PressedByAnyPlayer());
  // An unchanged clock means no skip. The exact comparison holds because SkipBootLogo hands back
  // the very value it was given. It also stops a repeat when the clock already stands at the end
  // of the row.
  if (skipped == clock) return;
  LogSetVisible(true, -1.0f, -1.0f);
  gClock.store(skipped);
  // The label is printed as a string, so a row marked skippable must have one.
  DebugPrintf("boot: logo %s skipped\n", table[place.row].label);
}

// Called on each run until it returns true. Lowering the flag makes the draw loop leave; the
// textures are released only after gDrawing has fallen, since a pass may still be using them.
// Loading, save storage and the system must be idle as well.
bool StepWaitForLogos() {
  SetSystemFlag(kFlagBootLogos, 0);
  if (gDrawing.load() || IsLoadBusy() || GetSaveStorageState() != 0 || IsSystemBusyFlagSet()) return false;
  TitleTextures().Release();
  // Covers the screen in white at once, then uncovers it within a tenth of a second.
  StartFadeOut(0.0f, 0xFFFFFFFFu);
  StartFadeIn(0.1f);
  InitAchievements();
  DebugPrintf("boot: logos over\n");
  return true;
}

void StepTitle(TaskHandle self) {
  SetLoadingIndicator(true, false);
  // The counter grows only while the statistics are pending. With a limit of 3, runs 1 and 2 would
  // return and run 3 would go on without them.
  if (gStatsPending() && ++gStatsWaits < kBootStatsWaitRuns) return;
  if (gStatsPending())
    DebugPrintf("boot: no user statistics from the platform after %d frames; the title starts without them\n",
                kBootStatsWaitRuns);
  DebugPrintf("boot: title\n");
  // The task is ended and its handle cleared before the title starts, so this step cannot run a
  // second time.
  TaskKill(&self);
  gTask = 0;
  StartTitle();
}

}  // namespace

const BootLogoRow* BootLogoTable(int textLanguage) { return textLanguage == 0 ? kJapaneseTable : kOtherTable; }
const BootLogoRow* EmptyBootLogoTable() { return kEmptyTable; }

// Adds up durations until a row's end reaches the clock. The end belongs to the row: with a first
// row of 1 second, clock 1.0 still gives row 0, while 1.01 gives row 1 with start 1.0. Past the
// table, the row is -1 and the start is the total length; a null table gives -1 and 0.
BootLogoPlace FindBootLogoRow(const BootLogoRow* table, float clock) {
  float start = 0.0f;
  for (int i = 0; table && !IsEnd(table[i]); ++i) {
    const float end = start + table[i].duration;
    if (end >= clock) return {i, start};
    start = end;
  }
  return {-1, start};
}

// Fades a logo in over its first half second and out over its last. For a row of 4 seconds
// starting at 1, clock 1.25 gives 2 * 0.25 = 0.5, and so does 4.75, with 0.25 left. Rows without a
// label stay at 1, and a logo in row 0 has no fade-in.
float BootLogoAlpha(const BootLogoRow* table, float clock) {
  const BootLogoPlace place = FindBootLogoRow(table, clock);
  if (place.row < 0) return 1.0f;
  const BootLogoRow& row = table[place.row];
  if (!row.label) return 1.0f;
  const float t = clock - place.start;
  if (place.row != 0 && t < kFadeSeconds) return 2.0f * t;
  if (row.duration - t < kFadeSeconds) return 2.0f * (row.duration - t);
  return 1.0f;
}

// Returns the end of the current row if it may be skipped now, else the clock unchanged. Take a
// row that starts at 1, lasts 4 seconds and can be skipped after 1.5: a press at clock 2.0 is
// ignored and not remembered, one at 2.5 returns 5.0. That is still the same row, at alpha 0, so
// the next added time moves on to the following row.
float SkipBootLogo(const BootLogoRow* table, float clock, uint32_t pressed) {
  const BootLogoPlace place = FindBootLogoRow(table, clock);
  if (place.row < 0) return clock;
  const BootLogoRow& row = table[place.row];
  if (!row.skippable || (pressed & kSkipButtons) == 0) return clock;
  const float remaining = row.earliestSkip - (clock - place.start);
  return remaining <= 0.0f ? place.start + row.duration : clock;
}

// Works out a pass from its arguments alone, without touching the device. The area and colour set
// first, the full screen in opaque white, are what remains once the table is past.
BootLogoPass DescribeBootLogoPass(const BootLogoRow* table, float clock, float width, float height, bool found) {
  BootLogoPass pass{};
  pass.left = 0.0f;
  pass.top = 0.0f;
  pass.right = width;
  pass.bottom = height;
  pass.color = 0xFFFFFFFFu;
  const BootLogoPlace place = FindBootLogoRow(table, clock);
  if (place.row < 0) {
    pass.past = true;
    return pass;
  }
  const BootLogoRow& row = table[place.row];
  pass.blackBackground = row.blackBackground != 0;
  uint32_t rgb = 0x00FFFFFFu;
  if (row.label && found && row.width > 0 && row.height > 0) {
    pass.textured = true;
    // The smaller ratio fits the whole picture on the screen with its proportions kept. A 1024 by
    // 1024 picture of scale 1 on 1920 by 1080 gets 1080 / 1024, so it becomes 1080 wide and high
    // and spans x from 420 to 1500.
    const float s = std::min(height / float(row.height), width / float(row.width)) * row.scale;
    const float w = float(row.width) * s, h = float(row.height) * s;
    pass.left = (width - w) * 0.5f;
    pass.top = (height - h) * 0.5f;
    pass.right = pass.left + w;
    pass.bottom = pass.top + h;
  } else if (row.label && row.blackBackground) {
    // Without its picture, a logo on black fills the screen with black, not white, so nothing
    // flashes up.
    rgb = 0;
  }
  // The clamp keeps the conversion to an unsigned byte in range. The product is truncated: alpha
  // 0.5 gives 127, or 0x7F in the top byte.
  const float alpha = std::clamp(BootLogoAlpha(table, clock), 0.0f, 1.0f);
  pass.color = (uint32_t(alpha * 255.0f) << 24) | rgb;
  return pass;
}

// May be called again while the task lives: the old one is killed and the new one begins at step
// 0. The skip option is kept.
void TitleBootRegister() {
  gStatsWaits = 0;
  gWindowOpened = false;
  gWindowId = -1;
  if (TaskIsAlive(&gTask)) TaskKill(&gTask);
  TaskCreate(&gTask, 1, TitleBootTask, 128, nullptr, "TaskWorkLogo");
  TaskDelayFrames(&gTask, 1, 1);
}

void TitleBootTask(TaskHandle self) {
  CSysInput::GetInstance().SetUiInputDevice(INT32_MAX);
  switch (Step(self)) {
    case 0:
      StepStart();
      SetStep(self, 1);
      break;
    case 1:
      // Has a run of its own after the logos have started, so the draw side can go on showing them
      // while this call is busy.
      if (GameDataInitFn init = TitleBootGetGameDataInit()) init();
      SetStep(self, 2);
      break;
    case 2: StepLogos(self); break;
    case 3:
      // The test aid asks no start-up question.
      if (StepWaitForLogos()) SetStep(self, gSkipLogos ? 6 : 4);
      break;
    case 4:
      // Save files are looked for only before the notice opens; once it is up, it stays until it
      // is closed.
      if (!gWindowOpened && HasSaveFiles()) {
        SetStep(self, 5);
        break;
      }
      if (!ShowWindowOnce(2, 0, kNoSaveText, 0)) SetStep(self, 5);
      break;
    case 5:
      // The answers are passed as the window's body and the question as its second text. The
      // result is read only after the window has gone.
      if (ShowWindowOnce(1, 2, kVoiceAnswersText, kVoiceQuestionText)) break;
      ApplyVoiceAnswer(GetWindowManager().GetLastSelectResult());
      SetStep(self, 6);
      break;
    default: StepTitle(self); break;
  }
}

int32_t TitleBootWindowId() { return gWindowId; }
// Gives -1 when the task is not alive.
int TitleBootStep() { return TaskIsAlive(&gTask) ? Step(gTask) : -1; }

void SetSkipLogosOption(bool on) { gSkipLogos = on; }
bool SkipLogosOption() { return gSkipLogos; }

float GetBootLogoClock() { return gClock.load(); }
void SetBootLogoClock(float seconds) { gClock.store(seconds); }
bool IsBootLogoDrawing() { return gDrawing.load(); }
const BootLogoRow* GetBootLogoTable() { return gTable.load(); }
// The pointer is kept, not copied, so the table must outlive its use; null brings back the live
// one.
void SetBootVoiceOpsForTest(const BootVoiceOps* ops) { gVoiceOps = ops; }
void SetBootStatsPendingForTest(bool (*pending)()) { gStatsPending = pending ? pending : IsAchievementListPending; }

namespace {

// One logo pass inside the scene.
void DrawLogoPass(const BootLogoRow* table, float clock) {
  const float width = GetRenderWidthF(), height = GetRenderHeightF();
  // The lookup here and the description below use the same clock value, so both settle on the same
  // row.
  const BootLogoPlace place = FindBootLogoRow(table, clock);
  const char* label = place.row >= 0 ? table[place.row].label : nullptr;
  KW::CTextureBase* texture = label ? TexDicEntryGetTexture(FindTextureEntry(nullptr, label)) : nullptr;
  const BootLogoPass pass = DescribeBootLogoPass(table, clock, width, height, texture != nullptr);
  const float shade = pass.blackBackground ? 0.0f : 1.0f;
  // Replaces the white that the loop cleared to with the background of this row, over which the
  // quad is blended.
  GfxSetClearColor(shade, shade, shade, 1.0f);
  GfxClear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);

  // The spinner's pixel space: 2D over the render area, depth off.
  SetSpinnerPixelSpace(width, height);
  GfxSetAlphaBlendEnable(1);
  // Colour is mixed by the quad's alpha, so a fading logo passes into the background just cleared.
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kOne, d3d::kAdd, d3d::kZero);

  const float xs[4] = {pass.left, pass.right, pass.left, pass.right};
  const float ys[4] = {pass.top, pass.top, pass.bottom, pass.bottom};
  SysPrimitiveVertex quad[4];
  // The corners run top left, top right, bottom left, bottom right, as a strip needs. Bit 0 of the
  // index gives u and bit 1 gives v, so corner 2 has (0, 1).
  for (int i = 0; i < 4; ++i)
    quad[i] = SysPrimitiveVertex{xs[i], ys[i], 0.0f, pass.color, float(i & 1), float(i >> 1), 0.0f, 0};
  if (pass.textured) {
    GfxSetTexture(0, texture);
    DrawWithProgram(quad, kTexturedSlot, 4, kTexturedFormat, sizeof(SysPrimitiveVertex), kTriangleStrip);
    // Leaves no binding to a texture that step 3 is going to release.
    GfxSetTexture(0, nullptr);
  } else {
    DrawWithProgram(quad, kPlainSlot, 4, kPlainFormat, sizeof(SysPrimitiveVertex), kTriangleStrip);
  }
}

}  // namespace

namespace {

// Adds the time since the previous pass (none at the first) to the clock.
void AdvanceClockFrom(uint64_t* previous, bool* first) {
  // On the first pass previous is still 0, and adding the time since then would throw the clock
  // far past the logos.
  const uint64_t now = TimerGetTicks();
  if (!*first) AddToClock(TimerSecondsBetween(*previous, now));
  *first = false;
  *previous = now;
}

}  // namespace

// Blocks its thread, first until the flag is raised and then until it is lowered or stop becomes
// nonzero. A null stop means that only the flag ends it, and hooks may be null as a whole or in
// part.
void DrawBootLogos(const std::atomic<uint8_t>* stop, const BootLogoDrawHooks* hooks) {
  auto stopped = [stop] { return stop && stop->load() != 0; };
  while (!GetSystemFlag(kFlagBootLogos)) {
    if (stopped()) return;
    ThreadSleep(1);
  }
  gDrawing.store(true);
  RenderSystem& rs = RenderSystem::Get();
  uint64_t previous = 0;
  bool first = true;
  while (GetSystemFlag(kFlagBootLogos) && !stopped()) {
    // Takes the frame the work side handed over, if any, so that it goes on.
    const bool handedOver = AcquireRenderFrame(0);
    const BootLogoRow* table = gTable.load();
    if (FindBootLogoRow(table, gClock.load()).row < 0 && !handedOver) {
      // Past the table only the spinner changes: a pass waits for a work
      // frame, so that the draw side keeps off the device while the work
      // side is busy starting the game data.
      AdvanceClockFrom(&previous, &first);
      continue;
    }
    if (hooks && hooks->beginFrame) hooks->beginFrame();
    GfxBeginDeviceAccess();
    GfxSetClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    GfxClear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    GfxBeginScene();
    AdvanceClockFrom(&previous, &first);
    // Read once, so that the picture and the spinner test agree even if the work side skips a logo
    // in between.
    const float clock = gClock.load();
    // Nothing to draw on before the device exists (tests of the threads).
    if (GfxGetDevice()) {
      DrawLogoPass(table ? table : kEmptyTable, clock);
      if (FindBootLogoRow(table, clock).row < 0 && hooks && hooks->drawSpinner) hooks->drawSpinner();
    }
    GfxEndScene();
    rs.PresentFrame(false);
    GfxEndDeviceAccess();
    if (hooks && hooks->endFrame) hooks->endFrame();
    ThreadSleep(1);
  }
  if (!stopped()) AddToClock(10.0f);
  // Must stay the last step: from here on the work side may release the textures.
  gDrawing.store(false);
}

}  // namespace menu::scene

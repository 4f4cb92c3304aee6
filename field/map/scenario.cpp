// The scenario layer: contexts, waits, interrupts, the frame task, the game
// flow's start and the "Scenario" save block.
#include "field/map/scenario.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/crt.h"
#include "engine/file/file_handle.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/field_system.h"
#include "field/map/map_cache.h"
#include "field/map/map_list.h"
#include "field/map/scenario_load.h"
#include "field/map/scope.h"
#include "field/map/script_context.h"
#include "field/map/world_blocks.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "input/input.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/drema/drema_runtime.h"
#include "script/script_hosts.h"
#include "ui/window/window_manager.h"

// Runs two script programs, the main one in context 0 and the event one in context 1, once per
// frame, and starts the game flow and saves their shared state. Commands suspend a task by filing
// a request in its context; RunContext polls the requests each frame and then runs the script. A
// pending gMapChangeRequest stops both programs, and ScenarioFrame holds them until the screen is
// ready for the change. The global area and the flag bits are the scripts' lasting memory, which
// ScenarioBlockCallback clears, stores and restores.
ScenarioContext gScenarioContexts[2];
// RunContext sets this and CurrentScript just before a script runs and clears them afterwards, so
// commands can tell which program called them.
ScenarioContext* gCurrentScenarioContext = nullptr;
CScript* gMainScript = nullptr;
CScript* CurrentScript = nullptr;
MapChangeRequest gMapChangeRequest;
// StepEventCounters counts in elements 1 to 3; element 0 is only cleared along with them.
int32_t ScenarioCounters[4] = {};

namespace {
// The first word is the story counter and the word at byte 8 is the script error word. The whole
// area goes into the save block.
alignas(16) uint8_t gGlobalArea[kScenarioGlobalSize];
alignas(16) uint8_t gFlagBits[kScenarioFlagBytes];
uint64_t gPlayerChara = 0;
// Scripts receive the addresses of this record and of the two battle records below as interrupt
// payloads, so they are static rather than locals of the functions that fill them.
GameStartRecord gStartRecord;
uint32_t gStartSerial = 0;
int gGameFlowStarts = 0;
alignas(8) uint8_t gWonRecord[kBattleResultCopy];
alignas(8) uint8_t gOtherRecord[kBattleOtherRecordSize];
int32_t gSymbolValues[3] = {};
int32_t gRingShot = 0;
int32_t gMouse[2] = {};

// Valid wait kinds are 1 to 35; 0 marks a free request.
constexpr int kWaitKinds = 36;
}  // namespace

uint8_t* ScenarioGlobalArea() { return gGlobalArea; }
uint8_t* ScenarioFlagBits() { return gFlagBits; }
uint32_t ScenarioCounter() { return base::LoadU32LE(gGlobalArea); }
uint8_t* ScenarioWorkArea() { return gGlobalArea; }
uint8_t* ScenarioFlags() { return gFlagBits; }
int32_t GetStoryValue() { return int32_t(ScenarioCounter()); }
// An index outside 0 to 4095 reads as 0 instead of failing.
uint8_t GetScenarioFlagByte(int32_t index) { return index >= 0 && index < 4096 ? gGlobalArea[index] : 0; }
bool IsSpecialWeaponFlag() { return (GetScenarioFlagByte(342) & 0x10) != 0; }

bool IsMapChangePending() { return gMapChangeRequest.pending; }

void InstallFieldScriptHooks() {
  script::FieldScriptHooks hooks;
  // The hooks hold the address of the word and lambdas that read the globals when called, so they
  // need no new installation when a program or map changes.
  hooks.errorWord = reinterpret_cast<uint32_t*>(gGlobalArea + 8);
  hooks.scenarioHalted = [] { return gMapChangeRequest.pending; };
  hooks.eventContextCurrent = [] { return gCurrentScenarioContext == &gScenarioContexts[1]; };
  script::SetFieldScriptHooks(hooks);
}

// ---- contexts and waits -------------------------------------------------------

void ScenarioContextReset(ScenarioContext* ctx) {
  if (ctx == nullptr) return;
  // Each part is tested before it is given up, so the reset also works on an empty or half-loaded
  // context.
  if (ctx->loadHandle != 0) FileHandleRelease(&ctx->loadHandle, true);
  ctx->loadHandle = 0;
  if (ctx->loadBuffer) MemFree(ctx->loadBuffer);
  ctx->loadBuffer = nullptr;
  ctx->loadSize = 0;
  if (ctx->image) {
    // Must come before the release, or CurrentScript would go on pointing at a script that has no
    // program.
    if (CurrentScript == &ctx->script) CurrentScript = nullptr;
    // The script lets go of the program before the image's memory is freed.
    ctx->script.Release();
    MemFree(ctx->image);
    ctx->image = nullptr;
    ctx->imageSize = 0;
  }
  for (ScenarioRequest& r : ctx->requests) r = ScenarioRequest{};
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (ctx == &gScenarioContexts[0]) {
    // From here on RaiseScenarioInterrupt drops its interrupts until a main script is set again.
    gMainScript = nullptr;
  } else {
    SetSystemFlag(kFlagEventSkippable, 0);
    if (hooks.setEventSkippable) hooks.setEventSkippable(true);
  }
  if (hooks.updateFlaggedSceneObjects) hooks.updateFlaggedSceneObjects();
}

void ScenarioSuspendValue(int32_t kind, uint64_t value) {
  if (kind < 1 || kind >= kWaitKinds) return;
  // Outside a running script the request goes to the main program.
  ScenarioContext* ctx = gCurrentScenarioContext ? gCurrentScenarioContext : &gScenarioContexts[0];
  if (!ctx->HasProgram()) return;
  const int task = ctx->script.current();
  if (task < 0 || task >= kScenarioTaskCount) return;
  ScenarioRequest& r = ctx->requests[task];
  // One request per task: while a wait is open, a second one is ignored and the first stays as it
  // is.
  if (r.kind != 0) return;
  r.kind = uint64_t(kind);
  r.value = value;
  r.wait = 1;
  // Kind 30 has no start test; the others test at once.
  const auto poll = script::drema::GetWaitPoll(kind);
  // The poll returns true while the wait goes on. If the condition is already met, or the kind has
  // no poll, the request is freed and the task continues without stopping.
  if (kind != 30 && (poll == nullptr || !poll(&r.kind, &r.value))) {
    r = ScenarioRequest{};
    return;
  }
  // The script keeps the address of r.wait and the task rests until RunContext sets it to 0, so
  // the request must stay where it is in the context.
  ctx->script.WaitObject(&r.wait);
}

// The sign is extended: -1 arrives as 64 one bits, not as 0xFFFFFFFF.
void ScenarioSuspend(int kind, int value) { ScenarioSuspendValue(kind, uint64_t(int64_t(value))); }

void RaiseScenarioInterrupt(int32_t code, const void* payload) {
  if (gMainScript == nullptr) return;
  // Only the payload's address is passed on, so the caller must keep the record alive until the
  // handler has read it.
  const uint64_t args[2] = {uint64_t(int64_t(code)), uint64_t(reinterpret_cast<uintptr_t>(payload))};
  gMainScript->Interrupt(2, args);
}

// ---- the frame --------------------------------------------------------------

namespace {
bool PackDeleteRunning() { return IsFieldCharaPackDeleting(0) || IsFieldCharaPackDeleting(1); }

void StepEventCounters() {
  // Without an event program, or while a character pack loads, the counters go back to 0. In the
  // states tested next they only stand still and go on later from the same value.
  if (!gScenarioContexts[1].HasProgram() || IsFieldCharaPackLoading(0) || IsFieldCharaPackLoading(1)) {
    for (int32_t& c : ScenarioCounters) c = 0;
    return;
  }
  if (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagSaveInfoBusy) || IsScreenCrossfadeStarting()) return;
  const CWindowManager& windows = GetWindowManager();
  // Element 1 counts frames without a talk window, element 2 frames without any window, element 3
  // every counted frame.
  if (!windows.HasTalkWindow(true)) ++ScenarioCounters[1];
  if (!windows.HasWindows()) ++ScenarioCounters[2];
  ++ScenarioCounters[3];
}

void RunContext(ScenarioContext& ctx, int index) {
  // The pending test is made for each context, so a map change asked for by the main program keeps
  // the event program from running in the same frame.
  if (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagNoAutoResume) || gMapChangeRequest.pending ||
      !ctx.HasProgram() || PackDeleteRunning() || (index == 1 && IsFieldCharaPackLoading(0)))
    return;
  const bool world = GetSystemFlag(kFlagWorldMap);
  // Off the world map a loading pack 0 holds the program. On the world map only a busy map cache
  // does, and only while the controls are locked.
  if ((IsFieldCharaPackLoading(0) && !world) || (IsMapCacheBusy() && world && GetSystemFlag(kFlagControlLock))) {
    SetLoadingIndicator(true, true);
    return;
  }
  // Polled before the run, so a task whose wait has just ended goes on in this same frame.
  for (ScenarioRequest& r : ctx.requests) {
    if (r.kind == 0) continue;
    const auto poll = script::drema::GetWaitPoll(int(r.kind));
    if (poll == nullptr || !poll(&r.kind, &r.value)) {
      r.kind = 0;
      r.wait = 0;
    }
  }
  gCurrentScenarioContext = &ctx;
  CurrentScript = &ctx.script;
  const int ended = ctx.script.Run();
  gCurrentScenarioContext = nullptr;
  CurrentScript = nullptr;
  // A non-zero result means the program has ended. The reset comes after Run has returned and the
  // current pointers are cleared, because it frees the image the script ran from.
  if (ended != 0) {
    DebugPrintf("end script %s\n", ctx.programName);
    ScenarioContextReset(&ctx);
  }
}
}  // namespace

void ScenarioFrame() {
  if (IsMapChangeTaskAlive()) return;
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (gMapChangeRequest.pending) {
    int phase = 0;
    // A hook that is not installed counts as no fade, alpha 0 and no door, so the change then
    // starts at once.
    const bool fading = hooks.isFading && hooks.isFading(&phase);
    const float alpha = hooks.getFadeAlpha ? hooks.getFadeAlpha() : 0.0f;
    const bool door = hooks.isDoorActive && hooks.isDoorActive();
    // A running fade has to be fully opaque and out of phase 1: alpha 0.6 waits, and alpha 1.0 in
    // phase 1 waits too but shows the loading indicator.
    if (!door && !GetSystemFlag(kFlagBattle) && (!fading || (alpha >= 1.0f && phase != 1)))
      StartMapChange();
    else if (alpha >= 1.0f)
      SetLoadingIndicator(true, false);
    return;
  }
  if (GetSystemFlag(kFlagReturnToTitle)) return;
  if (!GetSystemFlag(kFlagNoAutoResume) && !GetSystemFlag(kFlagBattle) && !GetSystemFlag(kFlagSaveInfoBusy))
    ConsumePcModelRefresh();
  StepEventCounters();
  const bool wasPending = gMapChangeRequest.pending;
  RunContext(gScenarioContexts[0], 0);
  RunContext(gScenarioContexts[1], 1);
  // The request was made by a script that was still running at that moment, so its context could
  // not be freed there. Here both runs have returned and both programs can go.
  if (!wasPending && gMapChangeRequest.pending) {
    ScenarioContextReset(&gScenarioContexts[1]);
    ScenarioContextReset(&gScenarioContexts[0]);
  }
}

void TaskWorkScenario(TaskHandle) { ScenarioFrame(); }

// ---- game flow ------------------------------------------------------------------

bool StartGameFlow(int32_t mode) {
  // Counted before the load, so a start that fails is included.
  ++gGameFlowStarts;
  DebugPrintf("game flow start (mode %d), play time %u frames\n", int(mode), GetGameData().GetPlayTime());
  if (mode < 2) UnloadCachedMap("titletitle", true, true, false);
  ScenarioContextReset(&gScenarioContexts[0]);
  // The start-up program has to be in place before the interrupt below: the reset has cleared
  // gMainScript, and without it the interrupt would be lost.
  if (!LoadScenarioProgram(&gScenarioContexts[0], "startup", 0, true) || !gScenarioContexts[0].HasProgram()) {
    DebugPrintf("game flow: the start-up program cannot be loaded\n");
    return false;
  }
  // The serial tells one start from the next. It begins at 0 after ScenarioLayerInit, and a failed
  // start uses none up.
  gStartRecord = GameStartRecord{mode, int32_t(gStartSerial++)};
  RaiseScenarioInterrupt(kInterruptGameStart, &gStartRecord);
  SetSystemFlag(kFlagGameRunning, 1);
  SetSystemFlag(kFlagTitle, 0);
  // Menus and prompts follow player 1's device from here on.
  CSysInput::GetInstance().SetUiInputDevice(GetPlayerDeviceIndex(0));
  if (GetFieldFlowHooks().setGamePhase) GetFieldFlowHooks().setGamePhase(1);
  StartGameMainTask();
  return true;
}

int GameFlowStarts() { return gGameFlowStarts; }
const GameStartRecord& GetGameStartRecord() { return gStartRecord; }

// Kept until PostBattleResultToScript reports a battle that was not won; that report copies the
// values and sets them back to 0.
void SetEncounterSymbolValues(int32_t a, int32_t b, int32_t c) {
  gSymbolValues[0] = a;
  gSymbolValues[1] = b;
  gSymbolValues[2] = c;
}

void PostBattleResultToScript(bool won, const uint8_t* battleParam) {
  // Returns before anything is copied, so without a main program the symbol values are kept as
  // well.
  if (gMainScript == nullptr || battleParam == nullptr) return;
  if (won) {
    std::memcpy(gWonRecord, battleParam, kBattleResultCopy);
    RaiseScenarioInterrupt(kInterruptBattleWon, gWonRecord);
    return;
  }
  std::memcpy(gOtherRecord, battleParam, kBattleResultCopy);
  for (int i = 0; i < 3; ++i) {
    // The record holds the copied battle parameters, then the three symbol values in 12 bytes,
    // then the four bytes from offset 156 of the parameters. battleParam must therefore be
    // readable for at least 160 bytes.
    base::StoreU32LE(gOtherRecord + kBattleResultCopy + 4 * i, uint32_t(gSymbolValues[i]));
    gSymbolValues[i] = 0;
  }
  std::memcpy(gOtherRecord + kBattleResultCopy + 12, battleParam + 156, 4);
  RaiseScenarioInterrupt(kInterruptBattleOther, gOtherRecord);
}

const uint8_t* GetBattleWonRecord() { return gWonRecord; }
const uint8_t* GetBattleOtherRecord() { return gOtherRecord; }

bool IsEventRunning() {
  const ScenarioContext& e = gScenarioContexts[1];
  // An event counts as running from the moment its file is being loaded, before it has a program.
  return e.HasProgram() || FileHandleIsValid(&e.loadHandle);
}
bool IsRunningMainProgram() { return gCurrentScenarioContext == &gScenarioContexts[0]; }
bool IsRunningEventProgram() { return gCurrentScenarioContext == &gScenarioContexts[1]; }
// Decided by the name alone. ScenarioContextReset leaves programName as it is, so the answer can
// stay true after the program has ended.
bool IsMainProgramStartup() { return std::strcmp(gScenarioContexts[0].programName, "startup") == 0; }
uint64_t GetPlayerCharaHandle() { return gPlayerChara; }
void SetPlayerCharaHandle(uint64_t chara) { gPlayerChara = chara; }
const char* GetCurrentMapName() { return gMapChangeRequest.name; }
int32_t* ScenarioMousePosition() { return gMouse; }

void RegisterScenarioBlocks(CScript* script) {
  if (script == nullptr) return;
  // Scripts get the addresses of these blocks, for example gMouse from CmdMousePosition, and may
  // read them but not write to them.
  script->RegisterReadOnlyBlock(gMapChangeRequest.name, sizeof gMapChangeRequest.name);
  script->RegisterReadOnlyBlock(gMouse, sizeof gMouse);
  // The interrupts' payloads: the handler is given their addresses.
  script->RegisterReadOnlyBlock(&gStartRecord, sizeof gStartRecord);
  script->RegisterReadOnlyBlock(gWonRecord, sizeof gWonRecord);
  script->RegisterReadOnlyBlock(gOtherRecord, sizeof gOtherRecord);
  RegisterScopeEventBlock(script);
}

// Clamped to 0 to 5: -3 becomes 0 and 9 becomes 5.
void SetRingShotLevel(int32_t level) { gRingShot = level < 0 ? 0 : level > 5 ? 5 : level; }
int32_t GetRingShotLevel() { return gRingShot; }

// ---- situation flags and the save block ---------------------------------------

namespace {
uint8_t MapKindFlag(int32_t id, const void*) {
  const char* name = gMapChangeRequest.name;
  // Exactly one of the flags 17 to 19 is set for a given name: "field" in any case gives 18,
  // "mysd34" with its fourth letter d gives 17, and "mysa01" or an empty name gives 19.
  int32_t kind = 19;
  if (engine::_stricmp(name, "field") == 0)
    kind = 18;
  else if (strnlen(name, sizeof gMapChangeRequest.name) >= 4 && name[3] == 'd')
    kind = 17;
  return id == kind;
}

uint8_t StoryStageFlag(int32_t id, const void*) {
  // The millions of the story counter choose the flag: 1999999 gives 20, 2000000 gives 21, and
  // 3000000 or more gives 22.
  const uint32_t stage = ScenarioCounter() / 1000000u;
  const int32_t kind = stage < 2 ? 20 : stage == 2 ? 21 : 22;
  return id == kind;
}

void CopyField(char* dst, size_t room, const uint8_t* src, size_t srcRoom) {
  // The field holds a terminated name: at most srcRoom - 1 characters.
  const size_t n = strnlen(reinterpret_cast<const char*>(src), srcRoom - 1 < room - 1 ? srcRoom - 1 : room - 1);
  std::memcpy(dst, src, n);
  // The result is terminated even if the stored field is not: a full 32-byte field yields 31
  // characters. Both sizes must be at least 1, since the subtraction is unsigned.
  dst[n] = '\0';
}
}  // namespace

MapChangeRequest GetSavePlace() {
  // Starts from the last requested place, whose position and heading stand if the player has no
  // valid character or no position can be read.
  MapChangeRequest place = gMapChangeRequest;
  place.pending = false;
  Vec3 at{};
  if (IsCharaValid(&gPlayerChara) && GetCharaPosition(&gPlayerChara, &at, -1)) {
    place.x = at.x;
    place.y = at.y;
    place.z = at.z;
    // The way the player faces now, not the heading it was placed with.
    if (const CharaObject* o = LockCharaObject(&gPlayerChara)) {
      place.heading = o->yaw;
      UnlockChara(&gPlayerChara);
    }
  }
  return place;
}

bool ScenarioBlockCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  auto* b = static_cast<uint8_t*>(data);
  // Op 0, or a load without data, clears the script memory only; the map request and the ring shot
  // level are not touched.
  if (op == 0 || (op == 1 && (b == nullptr || size == 0))) {
    std::memset(gGlobalArea, 0, sizeof gGlobalArea);
    std::memset(gFlagBits, 0, sizeof gFlagBits);
    return true;
  }
  if (op == 2) {
    if (b == nullptr || size < kScenarioBlockSize) return false;
    // Cleared first, so gaps and the bytes after the strings are zero instead of whatever the
    // buffer held.
    std::memset(b, 0, kScenarioBlockSize);
    // These three values are stored in one byte each, so only 0 to 255 comes back unchanged.
    b[0] = uint8_t(gRingShot);
    b[1] = uint8_t(GetWeatherId());
    b[2] = uint8_t(GetDriftIceVariant());
    const MapChangeRequest place = GetSavePlace();
    base::StoreF32LE(b + 4, place.x);
    base::StoreF32LE(b + 8, place.y);
    base::StoreF32LE(b + 12, place.z);
    base::StoreF32LE(b + 16, place.heading);
    std::snprintf(reinterpret_cast<char*>(b + kScenarioMapNameAt), 32, "%s", place.name);
    std::snprintf(reinterpret_cast<char*>(b + kScenarioWeatherAt), 160, "%s", GetWeatherName());
    std::memcpy(b + kScenarioGlobalAt, gGlobalArea, sizeof gGlobalArea);
    std::memcpy(b + kScenarioFlagsAt, gFlagBits, sizeof gFlagBits);
    return true;
  }
  if (op != 1) return false;
  // A shorter stored block gives zeros for what it lacks.
  uint8_t stored[kScenarioBlockSize] = {};
  std::memcpy(stored, b, size < kScenarioBlockSize ? size : kScenarioBlockSize);
  // Loading fills in the place but leaves `pending` alone, so it does not start a map change by
  // itself.
  CopyField(gMapChangeRequest.name, sizeof gMapChangeRequest.name, stored + kScenarioMapNameAt, 32);
  gMapChangeRequest.x = base::LoadF32LE(stored + 4);
  gMapChangeRequest.y = base::LoadF32LE(stored + 8);
  gMapChangeRequest.z = base::LoadF32LE(stored + 12);
  gMapChangeRequest.heading = base::LoadF32LE(stored + 16);
  std::memcpy(gGlobalArea, stored + kScenarioGlobalAt, sizeof gGlobalArea);
  std::memcpy(gFlagBits, stored + kScenarioFlagsAt, sizeof gFlagBits);
  // Goes through the setter, so a stored byte above 5 is clamped here too.
  SetRingShotLevel(stored[0]);
  char weather[160];
  CopyField(weather, sizeof weather, stored + kScenarioWeatherAt, 160);
  // An empty stored name is passed as null, and the change takes no time.
  CrossFadeWeather(weather[0] ? weather : nullptr, 0.0f);
  SetWeatherId(stored[1]);
  SetDriftIceVariant(stored[2]);
  return true;
}

void RegisterScenarioSaveBlock() {
  RegisterSaveBlock("Scenario", ScenarioBlockCallback, kScenarioBlockSize, kScenarioBlockOrder, 0);
  InstallSituationFlags();
}

void InstallSituationFlags() {
  // One callback serves a whole group of ids; it is given the id and compares it with the one that
  // applies now.
  for (int32_t id = 17; id <= 19; ++id) SetAchievementFlagCallback(id, MapKindFlag);
  for (int32_t id = 20; id <= 22; ++id) SetAchievementFlagCallback(id, StoryStageFlag);
}

// ---- script commands ----------------------------------------------------------

namespace {
using script::commands::Arg;
using script::commands::IntArg;

uint64_t CmdGetGlobal(ScriptCall*) { return uint64_t(reinterpret_cast<uintptr_t>(gGlobalArea)); }

uint64_t CmdSuspend(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0);
  uint64_t value = Arg(c, 1);
  // Kinds whose value names script memory: the handle or the name is read
  // here, inside the caller's memory, and kept with the request.
  ScenarioContext* ctx = gCurrentScenarioContext ? gCurrentScenarioContext : &gScenarioContexts[0];
  if (kind == 2 || kind == 3) {
    // For these kinds the script passes the address of an 8-byte handle. If it cannot be read, the
    // command returns without suspending the task.
    const uint8_t* p = script::commands::Readable(c, value, 8);
    if (p == nullptr) return 0;
    value = base::LoadU64LE(p);
  } else if (kind == 14) {
    size_t len = 0;
    const char* name = script::commands::Text(c, value, &len);
    const int task = ctx->script.current();
    // The request must be free before its text is overwritten, because an open wait of this task
    // may still be using that buffer.
    if (name == nullptr || task < 0 || task >= kScenarioTaskCount || ctx->requests[task].kind != 0) return 0;
    char* keep = ctx->requests[task].text;
    // The name is copied into the request so that the wait does not depend on script memory that
    // may change meanwhile. ScenarioSuspendValue fills in the other fields and leaves the text as
    // it is.
    std::snprintf(keep, sizeof ctx->requests[task].text, "%s", name);
    value = uint64_t(reinterpret_cast<uintptr_t>(keep));
  }
  ScenarioSuspendValue(kind, value);
  return 0;
}

uint64_t CmdAlwaysOne(ScriptCall*) { return 1; }
uint64_t CmdMousePosition(ScriptCall*) { return uint64_t(reinterpret_cast<uintptr_t>(gMouse)); }
uint64_t CmdMouseActivated(ScriptCall*) {
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  // Without the hook the mouse counts as not active.
  return hooks.isMouseActive && hooks.isMouseActive() ? 1 : 0;
}
}  // namespace

void RegisterScenarioCommands() {
  script::RegisterCommand(8, CmdGetGlobal);
  script::RegisterCommand(15, CmdSuspend);
  script::RegisterCommand(969, CmdAlwaysOne);
  script::RegisterCommand(972, CmdMousePosition);
  script::RegisterCommand(973, CmdMouseActivated);
}

// ---- boot and shutdown --------------------------------------------------------

void ScenarioLayerInit() {
  gCurrentScenarioContext = nullptr;
  gStartSerial = 0;
  // The reset also frees what an earlier session left in the contexts.
  for (ScenarioContext& ctx : gScenarioContexts) ScenarioContextReset(&ctx);
  gMainScript = nullptr;
  ClearScriptImageCache();
  SetEncounterSymbolValues(0, 0, 0);
  LoadMapList();
  LoadScenarioDirectory();
  MapCacheInit();
  FieldCharaPacksInit();
  // Only the pending mark is dropped; the name and position in the request stay.
  gMapChangeRequest.pending = false;
  RegisterScenarioSaveBlock();
  LoadCommonPartsPack();
  TaskHandle task = 0;
  // Running the programs and loading them are two separate tasks, so ScenarioLoadStep is still
  // called in frames where ScenarioFrame returns early.
  TaskCreate(&task, 1, TaskWorkScenario, 97, nullptr, "TaskWorkScenario");
  TaskCreate(
      &task, 1, [](TaskHandle) { ScenarioLoadStep(); }, 130, nullptr, "TaskWorkScenarioLoad");
}

void ScenarioLayerShutdown() {
  // The event program goes first and the main one second, as after a map change request; the
  // character packs are released once neither program is left.
  ScenarioContextReset(&gScenarioContexts[1]);
  ScenarioContextReset(&gScenarioContexts[0]);
  ReleaseFieldCharaPacks();
}

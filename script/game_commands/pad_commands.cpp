// Pad commands: get_pad_dat, get_pad_rep, get_pad_new (one handler), the
// button roles of get_pad_bit, get_pad_stick, and pad vibration with its
// per-pad task "TaskWorkVibration".
#include <cstring>

#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/cscript/cscript.h"
#include "script/game_commands/game_commands.h"

namespace script::game_commands {
namespace {

using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::PointerArg;

// {pad-state bit, script bit}.
constexpr uint32_t kPadBitMap[24][2] = {
    {0x20, 0x100},         {0x10, 0x800},         {0x1, 0x1000},         {0x2, 0x4000},         {0x4, 0x8000},
    {0x8, 0x2000},         {0x8000, 0x10},        {0x1000, 0x40},        {0x4000, 0x80},        {0x2000, 0x20},
    {0x100, 0x4},          {0x10000, 0x1},        {0x40, 0x200},         {0x200, 0x8},          {0x20000, 0x2},
    {0x80, 0x400},         {0x100000, 0x10000},   {0x200000, 0x40000},   {0x400000, 0x80000},   {0x800000, 0x20000},
    {0x1000000, 0x100000}, {0x2000000, 0x400000}, {0x4000000, 0x800000}, {0x8000000, 0x200000},
};

// {action id, script bit} of get_pad_stick.
constexpr int32_t kStickTable[8][2] = {{0, 0x10000},  {1, 0x40000},  {3, 0x80000},  {2, 0x20000},
                                       {5, 0x100000}, {6, 0x400000}, {8, 0x800000}, {7, 0x200000}};

enum : int32_t {
  kActionTalkExamine = 15,
  kActionDisplayMainMenu = 18,
  kActionPauseGame = 22,
  kActionTyrmossUp = 34,
  kActionSelectUp = 42,
  kActionSelectDown = 43,
  kActionConfirm = 48,
  kActionCancel = 49,
  kActionStatus = 64,
  kActionActivateArtes = 89,
  kActionNormalAttack = 90,
  kActionPauseGameBtl = 96,
};
constexpr int32_t kActiveDevice = 2147483647;

// This and the next three helpers treat a missing hook as "no", so callers need not test for it.
bool Pressed(int32_t action, int32_t device) {
  const GameCommandHooks& h = GetGameCommandHooks();
  return h.actionPressed && h.actionPressed(action, device);
}
bool Held(int32_t action, int32_t device) {
  const GameCommandHooks& h = GetGameCommandHooks();
  return h.actionHeld && h.actionHeld(action, device);
}
bool Repeat(int32_t action, int32_t device) {
  const GameCommandHooks& h = GetGameCommandHooks();
  return h.actionRepeat && h.actionRepeat(action, device);
}
bool Keyboard() {
  const GameCommandHooks& h = GetGameCommandHooks();
  return h.lastDeviceIsKeyboard && h.lastDeviceIsKeyboard();
}

// f gains the confirm and cancel bits; on the keyboard the start bit turns
// into cancel when a pause action is pressed.
uint32_t ConfirmCancel(uint32_t c, int32_t ui, bool battlePauseOnly) {
  // Drops what the pad itself reported for both bits, so only the two actions decide them.
  uint32_t f = c & ~0x3000u;
  if (Pressed(kActionCancel, ui)) f |= 0x2000;
  if (Pressed(kActionConfirm, ui)) f |= 0x1000;
  if (Keyboard()) {
    const bool pause =
        Pressed(kActionPauseGameBtl, kActiveDevice) || (!battlePauseOnly && Pressed(kActionPauseGame, kActiveDevice));
    // The start bit goes on the keyboard whether or not a pause action is pressed.
    f &= ~0x10u;
    if (pause) f |= 0x2000;
  }
  return f;
}

// Picks one of the three pad words and, for a CScript caller, replaces some bits by the state of
// actions. All of this works on pad-state bits; the mapping to script bits comes last.
uint32_t ReadPadBits(const ScriptCall* call) {
  const GameCommandHooks& h = GetGameCommandHooks();
  const int32_t a0 = IntArg(call, 0);
  // Pad numbers count from one, and 0 also means the first pad: 0 and 1 both give index 0.
  const int32_t pad = a0 > 0 ? a0 - 1 : a0;
  uint32_t held = 0, pressed = 0, repeat = 0;
  // A failed read counts as nothing held, whatever the hook left in the outputs.
  if (!h.readPad || !h.readPad(pad, &held, &pressed, &repeat)) held = pressed = repeat = 0;
  uint32_t c = call->id == 9 ? held : (call->id == 10 ? repeat : pressed);
  // Only CScripts have a name to choose by; other callers get the plain mapped bits.
  if (call->script == nullptr) return MapPadBits(c);
  const char* name = call->script->name();
  const int32_t ui = h.uiInputDevice ? h.uiInputDevice() : 0;
  const uint8_t active = MiniGameActive();
  const int32_t mode = gMiniGameMode;
  // The first branch that matches wins, so the order counts: this script keeps its own handling
  // even during a mini-game, and mode 6 is tested for a pause or open window before its general
  // case.
  if (std::strcmp(name, "EP_550_030") == 0) {
    // Clears 0x1000-0x8000 and 0x1000000-0x8000000. The first four come back only through actions
    // 34-37: 34 gives 0x8000, 35 gives 0x1000, 36 gives 0x4000 and 37 gives 0x2000.
    c &= 0xF0FF0FFF;
    const uint32_t gain[4] = {0x8000, 0x1000, 0x4000, 0x2000};
    for (int i = 0; i < 4; ++i)
      if (Pressed(kActionTyrmossUp + i, ui)) c |= gain[i];
  } else if (active && mode == 0) {
    c = ConfirmCancel(c, ui, true);
  } else if (active && mode == 6 && (MiniGamePause() || (h.windowCount && h.windowCount() > 0))) {
    c = ConfirmCancel(c, ui, false);
  } else if (std::strcmp(name, "EP_1440_010") == 0 || std::strcmp(name, "EP_1440_020") == 0) {
    c = ConfirmCancel(c, ui, false);
  } else if (active && mode == 6) {
    if (h.effectGroupLive && h.effectGroupLive(32774)) {
      c = ConfirmCancel(c, ui, false);
    } else {
      c &= ~0x3000u;
      // Held, not pressed: the bit is there on every call while the action lasts, even for the
      // command that asks for new presses.
      if (Held(kActionNormalAttack, ui)) c |= 0x2000;
      if (Held(kActionActivateArtes, ui)) c |= 0x1000;
    }
  } else if (std::strcmp(name, "title") == 0) {
    // Clears 0x1, 0x2, 0x100, 0x1000, 0x2000, 0x10000, 0x100000 and 0x200000. The last five can
    // come back through the actions below; the first three stay off.
    c &= 0xFFCECEFC;
    if (Repeat(kActionSelectUp, ui)) c |= 0x100000;
    if (Repeat(kActionSelectDown, ui)) c |= 0x200000;
    if (Pressed(kActionConfirm, ui)) c |= 0x1000;
    if (Pressed(kActionCancel, ui)) c |= 0x2000;
    if (Pressed(kActionStatus, ui)) c |= 0x10000;
  } else if (active && mode == 5) {
    c &= ~0x9000u;
    if (Pressed(kActionTalkExamine, ui)) c |= 0x1000;
    if (Pressed(kActionDisplayMainMenu, ui)) c |= 0x8000;
  } else if (GetSystemFlag(1) && !MiniGamePause()) {
    // The raw bit is replaced, not added to, so 0x1000 follows the action alone.
    c = (c & ~0x1000u) | (Pressed(kActionTalkExamine, ui) ? 0x1000u : 0u);
  }
  return MapPadBits(c);
}

uint64_t GetPad(ScriptCall* call) { return ReadPadBits(call); }
uint64_t GetPadBit(ScriptCall* call) { return PadRoleBit(IntArg(call, 0)); }

uint64_t GetPadStick(ScriptCall* call) {
  const GameCommandHooks& h = GetGameCommandHooks();
  const int32_t a0 = IntArg(call, 0);
  // Unlike the button commands, 0 here means the pad of the active user; other numbers count from
  // one.
  const int32_t pad = a0 == 0 ? gScriptPadBits[kActiveUserWord] : a0 - 1;
  uint32_t held, pressed, repeat;
  // The three words are not looked at; the read only tells whether the pad is available.
  if (!h.readPad || !h.readPad(pad, &held, &pressed, &repeat)) return FloatResult(0.0f);
  const uint32_t mask = uint32_t(IntArg(call, 1));
  const int32_t ui = h.uiInputDevice ? h.uiInputDevice() : 0;
  // The loop does not stop at a match, so a later row replaces the value of an earlier one.
  float value = 0.0f;
  for (const auto& row : kStickTable)
    if (mask & uint32_t(row[1])) value = h.actionAnalog ? h.actionAnalog(row[0], ui) : 0.0f;
  return FloatResult(value);
}

// ---- vibration ------------------------------------------------------------

constexpr int kPads = 8;
constexpr float kTimeLeftOver = 1e-4f;
// One record per pad. The task carries only the pad number and finds its time and motor here.
VibrationRecord gVibration[kPads];

// Motor 0 or 1 drives that one alone, 2 drives both, and other values drive none.
void Motors(int32_t pad, int32_t motor, float strength) {
  const GameCommandHooks& h = GetGameCommandHooks();
  if (!h.vibrate) return;
  if (motor == 0 || motor == 2) h.vibrate(pad, 0, strength);
  if (motor == 1 || motor == 2) h.vibrate(pad, 1, strength);
}

void VibrationTask(TaskHandle self) {
  const auto pad = int32_t(reinterpret_cast<uintptr_t>(TaskGetUserData(&self)));
  if (pad < 0 || pad >= kPads) return;
  VibrationRecord& r = gVibration[pad];
  // Either flag skips the countdown and ends the vibration on this run, however much time is left.
  if (!GetSystemFlag(1025) && !GetSystemFlag(9)) {
    // One sixtieth of a second per run.
    r.remaining -= 0.016666668f;
    // The float steps drift: after 60 of them one second still shows 3e-7.
    // What is left below a tenth of a millisecond counts as used up.
    if (r.remaining > kTimeLeftOver) return;
  }
  Motors(pad, r.motor, 0.0f);
  TaskKill(&r.task);
}

// Starts, changes or stops the vibration of one pad; the result is 0 in each case.
uint64_t Vibrate(ScriptCall* call) {
  const int32_t pad = IntArg(call, 0);
  if (pad < 0 || pad >= kPads) return 0;
  VibrationRecord& r = gVibration[pad];
  const int32_t motor = IntArg(call, 1);
  const float strength = FloatArg(call, 2);
  if (strength > 0.0f) {
    // A pad that is still vibrating keeps its task. Only the time and motor are replaced, so a new
    // call restarts the countdown instead of adding a second one.
    if (!TaskIsAlive(&r.task))
      TaskCreate(&r.task, 1, VibrationTask, 128, reinterpret_cast<void*>(uintptr_t(pad)), "TaskWorkVibration");
    r.remaining = FloatArg(call, 3);
    r.motor = motor;
  } else {
    // Zero or negative strength ends the countdown; the call below then passes that strength to
    // the motors named in this call.
    TaskKill(&r.task);
  }
  Motors(pad, motor, strength);
  return 0;
}

}  // namespace

// Each set bit is looked up on its own and the results are joined; bits without a row are dropped.
uint32_t MapPadBits(uint32_t padState) {
  uint32_t bits = 0;
  for (const auto& row : kPadBitMap)
    if (padState & row[0]) bits |= row[1];
  return bits;
}

uint32_t PadRoleBit(int32_t role) { return (role >= 0 && role <= 4) ? uint32_t(gScriptPadBits[role]) : 0; }

// The index is not checked: callers must pass 0-7.
const VibrationRecord& Vibration(int pad) { return gVibration[pad]; }

// Kills the tasks and clears the records without calling the vibrate hook. The task has to be
// killed first, because clearing the record loses its handle.
void StopVibrations() {
  for (VibrationRecord& r : gVibration) {
    if (TaskIsAlive(&r.task)) TaskKill(&r.task);
    r = VibrationRecord{};
  }
}

void RegisterPadCommands() {
  // One handler serves all three, and ReadPadBits tells them apart by the id: 9 held, 10 repeat,
  // 11 pressed.
  for (int id : {9, 10, 11}) RegisterCommand(id, GetPad);
  RegisterCommand(79, GetPadBit);
  RegisterCommand(899, GetPadStick);
  RegisterCommand(319, Vibrate);
}

}  // namespace script::game_commands

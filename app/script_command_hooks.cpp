// Installs the hooks of the battle script runners and the game-side general
// commands, and registers those commands into the command table.
#include "app/script_command_hooks.h"

#include <climits>

#include "battle/action/battle_commands.h"
#include "battle/core/battle_system.h"
#include "battle/core/fsm/heap.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/map/field_waits.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/npc/npc_system.h"
#include "field/world/field_area.h"
#include "field/world/field_vehicles.h"
#include "field/object/field_objects.h"
#include "game/online/achievements.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "gfx/render/render_services.h"
#include "input/bindings/binding_manager.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/input_manager.h"
#include "input/devices/input_state.h"
#include "input/input.h"
#include "minigame/poker.h"
#include "script/game_commands/game_commands.h"
#include "script/runners/runner.h"
#include "ui/window/window_manager.h"

namespace {

// On false the three outputs are left unwritten, so a caller must not read them without testing
// the result.
bool ReadPad(int32_t pad, uint32_t* held, uint32_t* pressed, uint32_t* repeat) {
  PadState state{};
  if (!FillPadState(pad, &state)) return false;
  *held = state.held;
  *pressed = state.pressed;
  *repeat = state.repeat;
  return true;
}

// Walks the effects of group 0 and stops at the first one in the given state; with no effects the
// answer is false.
bool EffectStateUsed(uint32_t state) {
  EffectIterator it;
  for (EffectIteratorBegin(&it, 0); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it))
    if (uint32_t(EffectObjectGetState(EffectIteratorHandle(&it))) == state) return true;
  return false;
}

// A group is live when its iterator is not already at the end right after Begin, so one effect is
// enough and none is inspected.
bool EffectGroupLive(int32_t group) {
  EffectIterator it;
  EffectIteratorBegin(&it, group);
  return !EffectIteratorAtEnd(&it);
}

// Fills one table with the game side's functions and hands it to the script commands. Entries
// whose signature fits are plain function pointers; the lambdas adapt arguments or results, or
// give a default when the object they need does not exist.
void InstallGameCommandHooks() {
  script::game_commands::GameCommandHooks h;
  h.setAchievementFlag = SetAchievementFlag;
  // Ready is the opposite of pending, hence the negation.
  h.isAchievementsReady = [] { return !IsAchievementListPending(); };
  h.isAchievementUnlocked = IsAchievementUnlocked;
  h.recoverParty = [](int32_t percent) { GetGameData().RecoverParty(percent); };
  // The screen blur can be absent: the two setters then do nothing and the strength reads as 0.
  h.blurReset = [](bool enable) {
    if (CScreenBlur* b = GetScreenBlur()) b->Reset(enable);
  };
  h.blurSetTarget = [](int32_t mode, float strength) {
    if (CScreenBlur* b = GetScreenBlur()) b->SetTarget(mode, strength);
  };
  h.blurGetStrength = [] {
    CScreenBlur* b = GetScreenBlur();
    return b ? b->GetStrength() : 0.0f;
  };
  h.isFieldCharaPackLoading = IsFieldCharaPackLoading;
  h.setWeatherId = SetWeatherId;
  h.getWeatherId = GetWeatherId;
  // The locked pair of hooks reads and writes the area's random weather setting.
  h.setFieldAreaLocked = field::world::SetAreaWeatherRandom;
  h.isFieldAreaLocked = field::world::IsAreaWeatherRandom;
  h.setVehicleState = field::world::SetVehicleState;
  h.getVehicleState = field::world::GetVehicleState;
  // The vehicle parameter that scripts ask for is the vehicle's distance.
  h.getVehicleParam = field::world::GetVehicleDistance;
  h.setMapLoaderMode = SetMapLoaderMode;
  // Both shake hooks read gCurrentFieldCamera when they are called, not when they are installed,
  // so they follow a change of camera.
  h.isCameraShaking = [] { return IsCameraShaking(gCurrentFieldCamera); };
  h.cameraShakeTime = [] { return CameraGetShake(gCurrentFieldCamera); };
  h.scenarioCounters = ScenarioCounters;
  h.setRingShotLevel = SetRingShotLevel;
  h.getRingShotLevel = GetRingShotLevel;
  h.defaultEnvironment = GetDefaultEnvironment;
  h.mapEnvironment = MapGetEnvironment;
  // Writes at most max handles and returns how many were written, so out needs room for max
  // entries. With five live maps and max 3 the answer is 3 and the other two are left out; a max
  // of 0 writes nothing.
  h.liveMaps = [](uint64_t* out, int32_t max) {
    int32_t n = 0;
    MapIterator it;
    for (MapIteratorBegin(&it, 0); !MapIteratorAtEnd(&it) && n < max; MapIteratorNext(&it))
      out[n++] = MapIteratorHandle(&it);
    return n;
  };
  h.mapPartCount = MapGetPartCount;
  // MapGetPart gives a pointer to the part's name pointer, so it is tested before it is followed;
  // a part that is not there answers null.
  h.mapPartName = [](uint64_t map, int32_t index) -> const char* {
    const char* const* part = MapGetPart(map, index);
    return part ? *part : nullptr;
  };
  h.mapPartFlag = MapGetPartFlag;
  // The hook has no way to pass exists on, so a script sees only the value MapGetPartParam
  // returned.
  h.mapPartParam = [](uint64_t map, int32_t index, int32_t parameter) {
    bool exists = false;
    return MapGetPartParam(map, index, parameter, &exists);
  };
  h.mapReplaceDefinition = MapReplaceDefinition;
  h.setWaterReference = SetWaterReference;
  h.effectGroupLive = EffectGroupLive;
  h.effectStateUsed = EffectStateUsed;
  h.isSystemBusyFlagSet = IsSystemBusyFlagSet;
  h.isNpcChara = IsNpcChara;
  h.releaseNpcByChara = ReleaseNpcByChara;
  h.unregisterTalkTarget = UnregisterTalkTarget;
  h.fadeOut = ScriptFadeOut;
  h.fadeIn = ScriptFadeIn;
  h.isFading = IsFading;
  h.getFadeAlpha = GetFadeAlpha;
  h.setEventSkippable = SetEventSkippable;
  h.isEventSkippable = IsEventSkippable;
  h.setTitleChoice = SetTitleChoice;
  h.getTitleChoice = GetTitleChoice;
  h.setSavePointsEnabled = SetSavePointsEnabled;
  h.getSavePointsEnabled = GetSavePointsEnabled;
  h.getMacroCameraTime = GetMacroCameraTime;
  h.getMoviePlayTime = GetMoviePlayTime;
  h.windowCount = [] { return int32_t(GetWindowManager().GetWindowCount()); };
  h.battleParam = BTL::BattleParam;
  h.startPoker = StartPoker;
  h.readPad = ReadPad;
  // Without a binding manager the pressed, held and repeat hooks answer false and the analog hook
  // 0, so scripts see an idle control.
  h.actionPressed = [](int32_t action, int32_t device) {
    VBindingInfoMgr* b = GetBindingManager();
    return b && b->IsPressed(action, device);
  };
  h.actionHeld = [](int32_t action, int32_t device) {
    VBindingInfoMgr* b = GetBindingManager();
    return b && b->IsHeld(action, device);
  };
  h.actionRepeat = [](int32_t action, int32_t device) {
    VBindingInfoMgr* b = GetBindingManager();
    return b && b->IsRepeat(action, device);
  };
  h.actionAnalog = [](int32_t action, int32_t device) {
    VBindingInfoMgr* b = GetBindingManager();
    return b ? b->GetAnalog(action, device) : 0.0f;
  };
  h.uiInputDevice = [] { return CSysInput::GetInstance().GetUiInputDevice(); };
  // True only when there is an input manager, it returns a device, and that device is a keyboard;
  // a missing manager or device counts as no keyboard.
  h.lastDeviceIsKeyboard = [] {
    VInputMgr* m = GetInputManager();
    VInputDeviceBase* d = m ? m->GetDevice(INT_MAX) : nullptr;
    return d && d->kind == kInputDeviceKeyboard;
  };
  // Without an input manager the answer is 0, which a caller cannot tell from device index 0.
  h.activeDeviceIndex = [] {
    VInputMgr* m = GetInputManager();
    return m ? m->GetActiveDeviceIndex() : 0;
  };
  // Only this manager class has a primary device to set. The cast gives null for another class or
  // for no manager, and the call then does nothing.
  h.setPrimaryDevice = [](int32_t device) {
    if (auto* b = dynamic_cast<VBindingInfoMgrWindowsOrbit*>(GetBindingManager())) b->SetPrimaryDevice(device);
  };
  // The pad's player device vibrates (the device has one motor setting).
  h.vibrate = [](int32_t pad, int32_t, float strength) {
    auto* b = dynamic_cast<VBindingInfoMgrWindowsOrbit*>(GetBindingManager());
    // The pad is an index into the player devices: with two devices, pads 0 and 1 pass, while -1
    // and 2 are ignored. The sign is tested before the cast to size_t.
    if (!b || pad < 0 || size_t(pad) >= b->PlayerDevices().size()) return;
    VibrateInputDevice(b->PlayerDevices()[size_t(pad)], strength);
  };
  // The hooks are in place before the commands are registered, so no registered command can run
  // without them.
  script::game_commands::SetGameCommandHooks(h);
  script::game_commands::RegisterGameCommands();
}

}  // namespace

// Gives the script runners their battle hooks first, then installs the general game commands.
// heapAlloc and heapFree come from the same battle heap and must be changed as a pair, since a
// block has to go back to the heap it came from.
void InstallScriptCommandHooks() {
  script::runners::RunnerHooks r;
  r.heapAlloc = BTL::BtlHeapAlloc;
  r.heapFree = BTL::BtlHeapFree;
  r.endEvent = BTL::btl_end_event;
  r.currentScript = &CurrentScript;
  script::runners::SetRunnerHooks(r);
  InstallGameCommandHooks();
}

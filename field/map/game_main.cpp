// The field main task.
#include "field/map/game_main.h"

#include <cmath>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/environment_slots.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/map_change.h"
#include "field/map/map_work.h"
#include "field/map/scenario.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/named_camera.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/devices/input_manager.h"
#include "input/input.h"

namespace {
// Calls into other systems, each of them optional: every use below tests its pointer first, so the
// task also runs with none installed.
GameMainHooks gHooks;
constexpr int32_t kDeviceMouse = 1;
constexpr int32_t kDeviceKeyboard = 2;
// The mouse's sideways movement codes and its turn step (a quarter degree).
constexpr int32_t kMouseLeft = 8, kMouseRight = 9;
constexpr float kMouseTurnStep = 0.00436332f;

bool Flag(int f) { return GetSystemFlag(f); }
// A missing hook reads as false, so a lock or a camera that nobody reports never holds anything
// up.
bool Call(bool (*fn)()) { return fn && fn(); }

VBindingInfoMgr* Bindings() { return GetBindingManager(); }
// Without a binding manager no action is pressed or held and the analog values are 0, so the frame
// runs on as if nobody touched a control.
bool Pressed(int32_t action, int32_t device) { return Bindings() && Bindings()->IsPressed(action, device); }
bool Held(int32_t action, int32_t device) { return Bindings() && Bindings()->IsHeld(action, device); }
float Analog(int32_t action, int32_t device) { return Bindings() ? Bindings()->GetAnalog(action, device) : 0.0f; }

int32_t LastUsedDevice() {
  VInputMgr* m = GetInputManager();
  return m ? m->GetActiveDeviceIndex() : 0;
}
// The kind of the device, not its index. -1 for no device matches neither the mouse nor the
// keyboard constant.
int32_t LastUsedKind() {
  VInputMgr* m = GetInputManager();
  return m && m->GetActiveDevice() ? m->GetActiveDevice()->kind : -1;
}

// The hook of this task goes first, then that of the field flow; with neither, nothing is fading.
// The phase is asked for only because the second hook wants somewhere to write it.
bool Fading() {
  if (gHooks.isFading) return gHooks.isFading();
  const FieldFlowHooks& h = GetFieldFlowHooks();
  int phase = 0;
  return h.isFading && h.isFading(&phase);
}
// Falls back in the same order as Fading. The final 0 counts as a clear screen, which lets the
// player move.
float FadeAlpha() {
  if (gHooks.getFadeAlpha) return gHooks.getFadeAlpha();
  const FieldFlowHooks& h = GetFieldFlowHooks();
  return h.getFadeAlpha ? h.getFadeAlpha() : 0.0f;
}

// Turns the input of one device into the player's velocity, or into a turn on the spot while
// standing. Input is read as x and z, rotated onto the camera's ground axes, measured, and given
// one of the fixed speeds of GameMainSpeed.
void Movement(int32_t menuDevice, uint32_t pressedWord) {
  uint64_t player = GetPlayerCharaHandle();
  CharaObject* chara = GetCharaObject(&player);
  if (chara == nullptr) return;
  const bool alt = CConfigData::Get() && CConfigData::Get()->GetButtonType() != 0;
  float x = 0.0f, z = 0.0f;
  // Buttons give -1, 0 or 1 on each axis, and opposite ones cancel out.
  if (alt) {
    x = float(Held(ACTION_Move_Right_Dpad, menuDevice)) - float(Held(ACTION_Move_Left_Dpad, menuDevice));
    z = float(Held(ACTION_Move_Forward_Dpad, menuDevice)) - float(Held(ACTION_Move_Back_Dpad, menuDevice));
  } else {
    x = Analog(ACTION_Move_Right, menuDevice) - Analog(ACTION_Move_Left, menuDevice);
    z = Analog(ACTION_Move_Forward, menuDevice) - Analog(ACTION_Move_Back, menuDevice);
  }
  Vec3 move{x, 0.0f, z};
  // Without a valid camera the input is taken along the world axes as it is.
  if (CameraIsValid(gCurrentFieldCamera)) {
    Vec3 right{}, forward{};
    CameraGetGroundAxes(gCurrentFieldCamera, &right, &forward);
    move = Vec3{right.x * x + forward.x * z, 0.0f, right.z * x + forward.z * z};
  }
  const float m = std::sqrt(move.x * move.x + move.z * move.z);
  const bool fastItem = GetItemData().GetHeldCount(667) > 0;
  int32_t linkValue = -1;
  // When the call reports nothing, whatever it may have left in the value is dropped; -1 stays
  // below the 4 that forces walking speed.
  if (!GetCharaBlockedFrames(&player, &linkValue)) linkValue = -1;
  const float speed = GameMainSpeed(m, Held(ACTION_Walk, menuDevice), linkValue, Flag(kFlagWorldMap), fastItem);
  // Velocity and facing are written under one lock, so a holder of the same lock doesn't see half
  // an update. The motion hooks further down run after it is released.
  MutexLock(&chara->lock);
  // A speed above 0 means m was at least 0.1, so the division is never by zero. Dividing by m also
  // keeps diagonal button input from being faster than straight.
  chara->velocity.x = speed > 0.0f ? move.x / m * speed : 0.0f;
  chara->velocity.z = speed > 0.0f ? move.z / m * speed : 0.0f;
  if (speed > 10.0f) {
    // With x first, an angle of 0 faces along +z. Only the target is set here, unlike the turn on
    // the spot.
    chara->yawTarget = std::atan2(chara->velocity.x, chara->velocity.z);
    chara->yawSpeed = 12.566371f;
  }
  // GameMainSpeed returns 0 or at least 150, so this test and the one above split cleanly into
  // standing and moving.
  if (speed < 1.0f) {
    int32_t s = 0;
    float t = kPi / 4;
    if (alt) {
      s = Pressed(ACTION_Turn_Characters_Right_Stick, menuDevice)  ? 1
          : Pressed(ACTION_Turn_Characters_Left_Stick, menuDevice) ? -1
                                                                   : 0;
    } else if (LastUsedKind() == kDeviceMouse && menuDevice == 1) {
      // The mouse turns by quarter degrees, as far as it moved sideways.
      const VInputMgr* m = GetInputManager();
      t = kMouseTurnStep;
      s = GameMainMouseTurn(m->GetMouseValue(kMouseLeft), m->GetMouseValue(kMouseRight));
    } else {
      s = Pressed(ACTION_Turn_Characters_Right, menuDevice)  ? 1
          : Pressed(ACTION_Turn_Characters_Left, menuDevice) ? -1
                                                             : 0;
    }
    // The camera stick's bits are a last resort: they turn the player only when no turn action
    // did, off the world map, and when the device used last is the one being read.
    if (s == 0 && !Flag(kFlagWorldMap) && LastUsedDevice() == menuDevice) {
      if (pressedWord & kCameraStickDownLeft)
        s = -1;
      else if (pressedWord & kCameraStickUpRight)
        s = 1;
    }
    // Both the yaw and its target are set, so the turn takes effect at once and is not undone by
    // an older target.
    if (s != 0) chara->yaw = chara->yawTarget = GameMainTurn(chara->yawTarget, s, t);
  }
  MutexUnlock(&chara->lock);
  if (!Flag(kFlagMiniGame) && !Flag(kFlagWorldMap)) {
    // Moving ends the appeal motion, and it can start only from standing.
    if (speed >= 1.0f) {
      if (gHooks.stopAppealMotion) gHooks.stopAppealMotion(player);
    } else if (Held(ACTION_Casual_Action, menuDevice) && gHooks.startAppealMotion) {
      gHooks.startAppealMotion(player);
    }
  }
}
}  // namespace

void SetGameMainHooks(const GameMainHooks& hooks) { gHooks = hooks; }
const GameMainHooks& GetGameMainHooks() { return gHooks; }

// Maps the input length to a fixed speed: 0.5 gives 150, and 0.9 in the field 550, or 650 with the
// fast item. Walking and a link value of 4 or more win over everything but standing still.
float GameMainSpeed(float m, bool walkHeld, int32_t linkValue, bool worldMap, bool fastItem) {
  // Written as a negation so that NaN counts as standing too; m < 0.1f would let it through.
  if (!(m >= 0.1f)) return 0.0f;
  if (m < 0.7f || walkHeld || linkValue >= 4) return 150.0f;
  if (worldMap) return fastItem ? 550.0f : 450.0f;
  return fastItem ? 650.0f : 550.0f;
}

// Full movement to one side gives 5 steps of a quarter degree. The cast cuts towards zero, so less
// than a fifth of the range doesn't turn at all.
int32_t GameMainMouseTurn(int32_t left, int32_t right) {
  return int32_t(5.0f * (float(right) / 65535.0f - float(left) / 65535.0f));
}

// Adds s steps of t to the target and snaps the result to a multiple of t. From 0.3 one step of pi
// / 4 gives 1.085, the remainder 0.3 is taken off, and the player faces exactly pi / 4.
float GameMainTurn(float target, int32_t s, float t) {
  float h = float(s) * t + target;
  const float r = std::fmod(h, t);
  // A remainder less than a degree short of t is a multiple missed by rounding, and taking it off
  // would lose a whole step. For the mouse's quarter degree the limit is negative, so those turns
  // never snap.
  if (std::fabs(r) < t - 0.0174533f) h -= r;
  // Wraps into -pi up to pi. The remainder keeps the sign of h, hence the correction for negative
  // values; 5 pi / 4 comes out as -3 pi / 4.
  h = std::fmod(h + kPi, 2.0f * kPi);
  if (h < 0.0f) h += 2.0f * kPi;
  return h - kPi;
}

// All the buttons have to be held and at least one must have gone down this frame, so keeping them
// held triggers only once.
bool GameMainSoftResetKeys(uint32_t pressed, uint32_t held) {
  return (pressed & kSoftResetBits) != 0 && (held & kSoftResetBits) == kSoftResetBits;
}

// Tells whether pause may be toggled in either direction. A fade blocks it except during a movie,
// and a battle blocks it unless flag 29 is set.
bool GameMainPauseAllowed(bool fading, int32_t miniGameMode, const char* mapName) {
  if (!Flag(kFlagGameRunning)) return false;
  if (!Flag(kFlagMovie) && fading) return false;
  if (Flag(kFlagModalWindow) || Flag(kFlagSaveInfoBusy) || Flag(kFlagNoAutoResume) || Flag(kFlagSkit)) return false;
  if (Flag(kFlagBattle) && !Flag(29)) return false;
  if (miniGameMode == 0 || miniGameMode == 6) return false;
  if (mapName != nullptr && std::strcmp(mapName, "titlegameover") == 0) return false;
  return !Flag(kFlagEventSkippable);
}

// The order of the steps matters. The device chosen in step 2 drives the menu and movement, a
// pause toggled in step 3 already blocks both in the same frame, and the reset flag from step 6 is
// acted on in step 7.
void GameMainFrame() {
  // 1. Pad state.
  PadState pad{};
  // A failed read becomes an idle pad, so no stray bits reach the soft reset or the turning.
  if (!FillPadState(GetActivePlayerSlot(), &pad)) std::memset(&pad, 0, sizeof pad);
  if (gHooks.saveSystemRefresh) gHooks.saveSystemRefresh();
  if (gHooks.updateSynopsis) gHooks.updateSynopsis();
  // 2. Player 1's device.
  CSysInput& input = CSysInput::GetInstance();
  if (Flag(kFlagGameRunning) && !Flag(kFlagNoAutoResume)) {
    if (gHooks.checkPadDisconnect) gHooks.checkPadDisconnect();
    // During a battle or a mini-game the device for the interface is left as it was; otherwise it
    // follows player 1.
    if (!Flag(kFlagBattle) && !Flag(kFlagMiniGame)) input.SetUiInputDevice(GetPlayerDeviceIndex(0));
  } else if (Flag(kFlagBattle) || Flag(kFlagNoAutoResume)) {
    if (gHooks.checkPadDisconnect) gHooks.checkPadDisconnect();
  } else {
    input.SetUiInputDevice(LastUsedDevice());
  }
  const int32_t d = GetPlayerDeviceIndex(0);
  const char* mapName = GetCurrentMapName();
  // 3. Pause.
  bool test = false;
  if (Flag(kFlagBattle)) {
    test = Pressed(ACTION_Pause_Game_Btl, d) && !Call(gHooks.battlePauseLocked) && !Flag(35);
  } else {
    // With the keyboard, while the window hook answers true and no movie runs, the event skip key
    // takes the place of the pause key.
    const bool skipKey = LastUsedKind() == kDeviceKeyboard && Call(gHooks.windowInStateFive) && !Flag(kFlagMovie);
    test = Pressed(skipKey ? ACTION_Skip_Event : ACTION_Pause_Game, d);
  }
  if (test && GameMainPauseAllowed(Fading(), gMiniGameMode, mapName)) {
    if (!(LastUsedKind() == kDeviceKeyboard && Call(gHooks.pauseEffectAlive))) {
      // Flag 5 is also one of the blocks of the camp menu in step 8.
      SetSystemFlag(5, 0);
      ToggleSystemFlag(kFlagPaused);
      DebugPrintf("pause %s\n", Flag(kFlagPaused) ? "on" : "off");
    }
  }
  if (Bindings()) Bindings()->SetActionMaskBit(ACTION_Pause_Game, false);
  // 4. Camera and environment.
  if (!Flag(kFlagSaveInfoBusy)) {
    if (!Call(gHooks.isLadderCameraActive) && !Call(gHooks.isMacroCameraActive) && !Flag(20) &&
        !Flag(kFlagNoAutoResume))
      SelectFieldCamera();
    // Each answer is negated in the call below, so without the hook all the steps are applied.
    auto over = [](int32_t k) { return gHooks.hasMapEnvOverride && gHooks.hasMapEnvOverride(k); };
    ApplyMapEnvironmentSteps(!over(0), !over(1), !over(2), !Call(gHooks.isScreenCaptureActive));
  }
  const bool onGameOverMap = std::strcmp(mapName, "titlegameover") == 0;
  // 5. Game over.
  if (!Flag(kFlagReturnToTitle) && Flag(kFlagFieldControllable) && !GetGameData().HasActiveFighter() &&
      !onGameOverMap) {
    if (gHooks.startFadeOut) gHooks.startFadeOut(0.0f, 0xff000000u);
    if (gHooks.stopEncounterBarrier) gHooks.stopEncounterBarrier();
    if (gHooks.stopBottle) gHooks.stopBottle();
    // Once this map is the current one, the test above fails and the change isn't requested again
    // every frame.
    ChangeMap("titlegameover", 0.0f, 0.0f, 0.0f, 0.0f);
  }
  // 6. Soft reset.
  if (GameMainSoftResetKeys(pad.pressed, pad.held) && Flag(kFlagGameRunning) && !Flag(kFlagSaveInfoBusy) &&
      !IsMapChangeRequested() && !Flag(kFlagReturnToTitle) && Flag(8))
    SetSystemFlag(kFlagReturnToTitle, 1);
  // 7. Return to the title.
  if (Flag(kFlagReturnToTitle) && !Flag(kFlagSaveInfoBusy) && !Flag(kFlagBattle) && !Flag(kFlagNoAutoResume) &&
      !Flag(kFlagMovie)) {
    const FieldFlowHooks& h = GetFieldFlowHooks();
    if (h.startTitle) h.startTitle();
    // Leaves before the menu, movement and statistics, so none of them runs in a frame that starts
    // the title.
    return;
  }
  // Read only now, since step 2 may have changed it. Pause listened to player 1's device instead,
  // and the two can differ in a battle or a mini-game.
  const int32_t menuDevice = input.GetUiInputDevice();
  // 8. Camp menu.
  const int kMenuBlock[] = {kFlagPaused, kFlagNoAutoResume, kFlagControlLock, kFlagSkit,
                            kFlagBattle, kFlagSaveInfoBusy, kFlagMiniGame,    5};
  bool menuOpen = !Fading() && !IsScreenCrossfadeRunning();
  for (int f : kMenuBlock) menuOpen = menuOpen && !Flag(f);
  if (menuOpen) {
    if (Pressed(ACTION_Display_Main_Menu, menuDevice)) {
      // Flag 16 refuses the menu with a sound; an empty party refuses it silently.
      if (Flag(16)) {
        if (gHooks.playSystemSe) gHooks.playSystemSe(4);
      } else if (GetGameData().GetPartyCount() > 0 && gHooks.openMenuScene) {
        gHooks.openMenuScene(2);
      }
    }
    if (Bindings()) Bindings()->SetActionMaskBit(ACTION_Display_Main_Menu, false);
  }
  // 9. Movement.
  const int kMoveBlock[] = {kFlagSaveInfoBusy, kFlagPaused, kFlagControlLock, kFlagBattle, kFlagNoAutoResume,
                            kFlagLadder,       20,          kFlagSkit};
  bool move = FadeAlpha() < 0.1f;
  for (int f : kMoveBlock) move = move && !Flag(f);
  if (move) Movement(menuDevice, pad.pressed);
  // 10. Statistics.
  if (gHooks.tickPlayStatistics) gHooks.tickPlayStatistics();
}

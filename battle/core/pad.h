// The battle pad: a snapshot of the four players' pad states taken once per
// frame, with a per-player button assignment, per-button auto-repeat and a
// disabled switch that turns every test off at once. The battle main root
// owns one and makes it the current pad for the length of a battle; units,
// the camera, the HUD and the script commands ask the current pad through
// the free functions below.
#pragma once
#include <cstdint>

#include "battle/core/fsm/base.h"
#include "engine/math.h"
#include "input/input.h"

namespace BTL {

constexpr int kPadPlayers = 4;
constexpr int kPadButtons = 24;
constexpr int kPadAnalogs = 10;

// The pad bit of each button number.
extern const uint32_t kPadButtonMasks[kPadButtons];

class CPad : public CBase {
 public:
  struct Player {
    PadState state;
    float analog[kPadAnalogs];
  };
  struct Assignment {
    int32_t button[kPadButtons];
    int32_t analog[kPadAnalogs];
  };
  struct Repeat {
    int32_t interval[kPadButtons];
    int32_t counter[kPadButtons];
  };

  CPad() { Init(); }
  void Init();
  void UpdatePlayer(int player);
  void UpdateAll();
  void ClearPlayer(int player);
  void ClearAll();

  bool IsPress(int player, int button) const { return Test(player, button, &PadState::pressed); }
  bool IsState2(int player, int button) const { return Test(player, button, &PadState::released); }
  bool IsOn(int player, int button) const { return Test(player, button, &PadState::held); }
  bool IsState4(int player, int button) const { return Test(player, button, &PadState::notHeld); }
  bool IsRepeat(int player, int button) const { return Test(player, button, &PadState::repeat); }
  float GetAnalog(int player, int n) const;
  Vec3 GetStickL(int player) const;
  Vec3 GetStickR(int player) const;
  Vec3 GetStick3(int player) const;

  // Player and button outside their ranges change nothing.
  void SetAutoRepeat(int player, int button, int32_t interval);
  void ClearAutoRepeat(int player);
  void ClearAllAutoRepeat();

  void Vibrate(int pad, int motor, float strength) const;
  void VibrateAll(int motor, float strength) const;
  void StopVibration(int pad) const;
  void StopAllVibration() const;

  bool IsDisabled() const { return disabled_ != 0; }
  void SetDisabled(bool disabled) { disabled_ = disabled ? 1 : 0; }
  // Null outside 0-3.
  Assignment* GetAssignment(int player);
  const PadState* GetState(int player) const;

 private:
  bool Test(int player, int button, uint32_t PadState::*set) const;
  float AnalogAt(int player, int n) const;

  uint8_t disabled_ = 0;
  Player players_[kPadPlayers];
  Assignment assign_[kPadPlayers];
  Repeat repeat_[kPadPlayers];
};

// The button numbers of masks 0x1000 and 0x2000 (7 and 9), set by
// CPad::Init.
int32_t GetConfirmButton();
int32_t GetCancelButton();

void SetCurrentPad(CPad* pad);
CPad* GetCurrentPad();
void UpdateCurrentPad();
void InitCurrentPad();
void ClearCurrentPad();
bool IsPadDisabled();
void SetPadDisabled(bool disabled);
bool PadIsPress(int player, int button);
bool PadIsState2(int player, int button);
bool PadIsOn(int player, int button);
bool PadIsState4(int player, int button);
bool PadIsRepeat(int player, int button);
float PadGetAnalog(int player, int n);
Vec3 PadGetStickL(int player);
Vec3 PadGetStickR(int player);
Vec3 PadGetStick3(int player);
void PadVibrate(int pad, int motor, float strength);
void PadVibrateAll(int motor, float strength);
void PadStopVibration(int pad);
void StopAllVibration();
void PadSetAutoRepeat(int player, int button, int32_t interval);
void PadClearAutoRepeat(int player);
CPad::Assignment* GetPadPlayerBlock(CPad* pad, int player);

int32_t FindButtonIndex(uint32_t mask);
int32_t FindAnalogIndex(int32_t code);

}  // namespace BTL

/*
 * Takes a snapshot of each player's pad and answers button and axis queries from it through a
 * per-player assignment table. UpdateAll must run once per frame: it refills the snapshot and then
 * adds the presses that auto-repeat generates. GetStickL and GetStickR bypass the snapshot and ask
 * the binding manager directly. The free functions at the end forward to one current pad, and give
 * false, zero or null, or do nothing, when none is set.
 */
#include "battle/core/pad.h"

#include <cstring>

#include "input/bindings/binding_manager.h"

// The position in this table is the button number used by the assignments and tests, so reordering
// entries renumbers the buttons. Each entry is a distinct single bit.
const uint32_t BTL::kPadButtonMasks[BTL::kPadButtons] = {
    0x20, 0x10,  0x1,     0x2,  0x4,      0x8,      0x8000,   0x1000,   0x4000,    0x2000,    0x100,     0x10000,
    0x40, 0x200, 0x20000, 0x80, 0x100000, 0x200000, 0x400000, 0x800000, 0x1000000, 0x2000000, 0x4000000, 0x8000000,
};

namespace {
// Not owned: whoever sets it must replace or clear it before that pad is destroyed.
BTL::CPad* gCurrent = nullptr;
// These two are shared by all pads. The starting values match what CPad::Init looks up, so they
// hold before any pad exists.
int32_t gConfirmButton = 7;
int32_t gCancelButton = 9;
constexpr int kAnalogCodes[BTL::kPadAnalogs] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

bool ValidPlayer(int player) { return player >= 0 && player < BTL::kPadPlayers; }
bool ValidButton(int button) { return button >= 0 && button < BTL::kPadButtons; }
}  // namespace

int32_t BTL::FindButtonIndex(uint32_t mask) {
  for (int i = 0; i < kPadButtons; ++i) {
    // The whole mask must match, so 0 or a combination such as 0x3000 gives -1.
    if (kPadButtonMasks[i] == mask) return i;
  }
  return -1;
}

int32_t BTL::FindAnalogIndex(int32_t code) {
  for (int i = 0; i < kPadAnalogs; ++i) {
    if (kAnalogCodes[i] == code) return i;
  }
  return -1;
}

int32_t BTL::GetConfirmButton() { return gConfirmButton; }
int32_t BTL::GetCancelButton() { return gCancelButton; }

void BTL::CPad::Init() {
  InitBase();
  gConfirmButton = FindButtonIndex(0x1000);
  gCancelButton = FindButtonIndex(0x2000);
  disabled_ = 0;
  ClearAll();
  for (Assignment& a : assign_) {
    // The identity assignment: each button and axis number stands for itself until a caller edits
    // the table through GetAssignment.
    for (int i = 0; i < kPadButtons; ++i) a.button[i] = i;
    for (int i = 0; i < kPadAnalogs; ++i) a.analog[i] = i;
  }
  ClearAllAutoRepeat();
}

void BTL::CPad::ClearPlayer(int player) {
  // Clears the snapshot only; the player's assignment and auto-repeat settings stay.
  if (ValidPlayer(player)) std::memset(&players_[player], 0, sizeof(Player));
}

void BTL::CPad::ClearAll() {
  for (int p = 0; p < kPadPlayers; ++p) ClearPlayer(p);
}

// Runs even while the pad is disabled, since the switch is applied when values are read. The
// snapshot therefore stays current and is right as soon as the pad is enabled again.
void BTL::CPad::UpdatePlayer(int player) {
  if (!ValidPlayer(player)) return;
  Player& p = players_[player];
  if (!FillPadState(player, &p.state)) {
    // With no state to read, buttons and axes fall to zero instead of keeping the last frame's
    // values. Auto-repeat below still runs on top of this.
    std::memset(&p.state, 0, sizeof p.state);
    std::memset(p.analog, 0, sizeof p.analog);
  } else {
    for (int k = 0; k < kPadAnalogs; ++k) {
      const int32_t m = assign_[player].analog[k];
      // Values are stored under the assigned slot m, not under k, and AnalogAt goes through the
      // same table to find them. If analog[0] is 3, axis 3 is stored in slot 3 and a query for 0
      // reads slot 3.
      if (m >= 0 && m < kPadAnalogs) p.analog[m] = GetPadAxisValue(p.state, kAnalogCodes[m]);
    }
  }
  Repeat& r = repeat_[player];
  for (int i = 0; i < kPadButtons; ++i) {
    // An interval of 0 means auto-repeat is off for this button.
    if (r.interval[i] == 0) continue;
    // The counter is tested before it is raised. With interval 3 it reaches 3 after three updates,
    // so the first press comes on the fourth update, then on the seventh and the tenth.
    if (r.counter[i] >= r.interval[i]) {
      r.counter[i] = 0;
      const int32_t b = assign_[player].button[i];
      if (ValidButton(b)) {
        // The press is added whether or not the real button is down, and under the assigned
        // button's bit, so that Test finds it through the same mapping.
        p.state.pressed |= kPadButtonMasks[b];
        p.state.held |= kPadButtonMasks[b];
      }
    }
    ++r.counter[i];
  }
}

void BTL::CPad::UpdateAll() {
  for (int p = 0; p < kPadPlayers; ++p) UpdatePlayer(p);
}

// The member pointer selects which word of the state is tested, which lets the five public queries
// share one set of checks.
bool BTL::CPad::Test(int player, int button, uint32_t PadState::*set) const {
  if (disabled_ || !ValidPlayer(player) || !ValidButton(button)) return false;
  const int32_t b = assign_[player].button[button];
  // Callers can write any number into the assignment, so it is checked before indexing the mask
  // table. An entry such as -1 makes the button read as not set.
  if (!ValidButton(b)) return false;
  return (players_[player].state.*set & kPadButtonMasks[b]) != 0;
}

// Checks the axis number and the assigned slot but not the player, which the caller must have
// validated.
float BTL::CPad::AnalogAt(int player, int n) const {
  if (n < 0 || n >= kPadAnalogs) return 0.0f;
  const int32_t slot = assign_[player].analog[n];
  return slot >= 0 && slot < kPadAnalogs ? players_[player].analog[slot] : 0.0f;
}

float BTL::CPad::GetAnalog(int player, int n) const {
  if (disabled_ || !ValidPlayer(player)) return 0.0f;
  return AnalogAt(player, n);
}

Vec3 BTL::CPad::GetStickL(int player) const {
  if (disabled_ || !ValidPlayer(player)) return Vec3{};
  VBindingInfoMgr* b = GetBindingManager();
  const int32_t device = GetPlayerDeviceIndex(player);
  if (!b || device < 0) return Vec3{};
  auto held = [&](int action) { return b->IsHeld(action, device) ? 1.0f : 0.0f; };
  // Each component is -1, 0 or 1, and opposite actions held together cancel to 0. A diagonal is
  // not normalised: (1, 0, 1) has a length of about 1.41.
  return Vec3{held(26) - held(27), 0.0f, held(24) - held(25)};
}

Vec3 BTL::CPad::GetStickR(int player) const {
  if (disabled_ || !ValidPlayer(player)) return Vec3{};
  VBindingInfoMgr* b = GetBindingManager();
  const int32_t device = GetPlayerDeviceIndex(player);
  if (!b || device < 0) return Vec3{};
  // The same layout as GetStickL, but from analog values, so partial deflection is kept.
  return Vec3{b->GetAnalog(2, device) - b->GetAnalog(3, device), 0.0f,
              b->GetAnalog(0, device) - b->GetAnalog(1, device)};
}

Vec3 BTL::CPad::GetStick3(int player) const {
  if (disabled_ || !ValidPlayer(player)) return Vec3{};
  // Built from snapshot axes 4 to 7 through the player's assignment, so unlike the other two
  // sticks it follows remapping and reads zero after ClearAll.
  return Vec3{AnalogAt(player, 7) - AnalogAt(player, 6), 0.0f, AnalogAt(player, 5) - AnalogAt(player, 4)};
}

void BTL::CPad::SetAutoRepeat(int player, int button, int32_t interval) {
  if (disabled_ || !ValidPlayer(player) || !ValidButton(button)) return;
  // A negative interval is stored as 0, which turns repeat off. Resetting the counter makes a new
  // interval start from its beginning.
  repeat_[player].interval[button] = interval < 0 ? 0 : interval;
  repeat_[player].counter[button] = 0;
}

void BTL::CPad::ClearAutoRepeat(int player) {
  if (ValidPlayer(player)) std::memset(&repeat_[player], 0, sizeof(Repeat));
}

void BTL::CPad::ClearAllAutoRepeat() {
  for (int p = 0; p < kPadPlayers; ++p) ClearAutoRepeat(p);
}

// The motor argument is ignored, and the disabled switch is not consulted, so vibration can still
// be stopped while the pad is disabled. A player without a device is passed over.
void BTL::CPad::Vibrate(int pad, int, float strength) const {
  if (!ValidPlayer(pad)) return;
  const int32_t device = GetPlayerDeviceIndex(pad);
  if (device >= 0) VibrateInputDevice(device, strength);
}

void BTL::CPad::VibrateAll(int motor, float strength) const {
  for (int p = 0; p < kPadPlayers; ++p) Vibrate(p, motor, strength);
}

void BTL::CPad::StopVibration(int pad) const {
  Vibrate(pad, 0, 0.0f);
  Vibrate(pad, 1, 0.0f);
}

void BTL::CPad::StopAllVibration() const {
  for (int p = 0; p < kPadPlayers; ++p) StopVibration(p);
}

// Points into the pad itself: edits take effect on the next query, and the pointer must not
// outlive the pad.
BTL::CPad::Assignment* BTL::CPad::GetAssignment(int player) { return ValidPlayer(player) ? &assign_[player] : nullptr; }

// Ignores the disabled switch and the assignment, so callers see the snapshot's own bits,
// including presses added by auto-repeat.
const PadState* BTL::CPad::GetState(int player) const {
  return ValidPlayer(player) ? &players_[player].state : nullptr;
}

void BTL::SetCurrentPad(CPad* pad) { gCurrent = pad; }
BTL::CPad* BTL::GetCurrentPad() { return gCurrent; }
void BTL::UpdateCurrentPad() {
  if (gCurrent) gCurrent->UpdateAll();
}
void BTL::InitCurrentPad() {
  if (gCurrent) gCurrent->Init();
}
void BTL::ClearCurrentPad() {
  if (gCurrent) gCurrent->ClearAll();
}
// Without a current pad this is false, although the button queries below also return false then.
bool BTL::IsPadDisabled() { return gCurrent && gCurrent->IsDisabled(); }
void BTL::SetPadDisabled(bool disabled) {
  if (gCurrent) gCurrent->SetDisabled(disabled);
}
bool BTL::PadIsPress(int player, int button) { return gCurrent && gCurrent->IsPress(player, button); }
bool BTL::PadIsState2(int player, int button) { return gCurrent && gCurrent->IsState2(player, button); }
bool BTL::PadIsOn(int player, int button) { return gCurrent && gCurrent->IsOn(player, button); }
bool BTL::PadIsState4(int player, int button) { return gCurrent && gCurrent->IsState4(player, button); }
bool BTL::PadIsRepeat(int player, int button) { return gCurrent && gCurrent->IsRepeat(player, button); }
float BTL::PadGetAnalog(int player, int n) { return gCurrent ? gCurrent->GetAnalog(player, n) : 0.0f; }
Vec3 BTL::PadGetStickL(int player) { return gCurrent ? gCurrent->GetStickL(player) : Vec3{}; }
Vec3 BTL::PadGetStickR(int player) { return gCurrent ? gCurrent->GetStickR(player) : Vec3{}; }
Vec3 BTL::PadGetStick3(int player) { return gCurrent ? gCurrent->GetStick3(player) : Vec3{}; }
void BTL::PadVibrate(int pad, int motor, float strength) {
  if (gCurrent) gCurrent->Vibrate(pad, motor, strength);
}
void BTL::PadVibrateAll(int motor, float strength) {
  if (gCurrent) gCurrent->VibrateAll(motor, strength);
}
void BTL::PadStopVibration(int pad) {
  if (gCurrent) gCurrent->StopVibration(pad);
}
void BTL::StopAllVibration() {
  if (gCurrent) gCurrent->StopAllVibration();
}
void BTL::PadSetAutoRepeat(int player, int button, int32_t interval) {
  if (gCurrent) gCurrent->SetAutoRepeat(player, button, interval);
}
void BTL::PadClearAutoRepeat(int player) {
  if (gCurrent) gCurrent->ClearAutoRepeat(player);
}
// Works on the pad passed in, not on the current one.
BTL::CPad::Assignment* BTL::GetPadPlayerBlock(CPad* pad, int player) {
  return pad ? pad->GetAssignment(player) : nullptr;
}

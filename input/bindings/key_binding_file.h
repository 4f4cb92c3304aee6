// The binding manager of the game: builds its binding sets from the
// key-binding file (keyboard and mouse at start-up, the four XInput players
// when the first XInput pad is seen, one set per DirectInput pad as it is
// taken up, each with its alternative set), writes every value it reads
// back so the file holds every action the loaders know, and keeps the four
// player device slots in the file's "PlayerSettings" section.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "input/bindings/binding_manager.h"

namespace input::bindings {

// Default codes of one action: keyboard and mouse (as the file stores
// them), XInput, DirectInput; -1 where no loader reads the action.
struct ProfileDefaults {
  int32_t keyboard;
  int32_t xinput;
  int32_t directInput;
};
extern const ProfileDefaults kProfileDefaults[input::bindings::kActionCount];

// The orders in which the loaders read the actions of a primary set, and
// the actions of the alternative sets.
extern const std::vector<int32_t> kKeyboardLoadOrder;
extern const std::vector<int32_t> kPadLoadOrder;
struct AltBinding {
  int32_t action;
  int32_t code;
};
extern const std::vector<AltBinding> kKeyboardAltBindings;
extern const std::vector<AltBinding> kXInputAltBindings;
extern const std::vector<AltBinding> kDirectInputAltBindings;

// A code read from a section of the set kind, or 300 when it lies outside
// the kind's code space (keyboard and mouse 0..269, XInput 0..23,
// DirectInput 0..31).
int32_t CodeInKindSpace(int32_t code, int32_t setKind);

}  // namespace input::bindings

class VBindingInfoMgrWindowsOrbit : public VBindingInfoMgrWindows {
 public:
  using VBindingInfoMgrWindows::VBindingInfoMgrWindows;

  // Reads the file, builds the keyboard-and-mouse sets, reads the player
  // device slots.
  void Load() override;
  void Update() override {}
  void AssignBindingSets() override { VBindingInfoMgrWindows::AssignBindingSets(); }
  void LoadXInputProfiles() override;
  void LoadKeyboardProfiles() override;
  void LoadDirectInputProfiles(const std::string& instance, const std::string& product,
                               const std::string& productName) override;

  // One action of one set, from the file, written back.
  void LoadKeyboardBinding(VBindingInfo& set, int32_t action, int32_t defaultCode, int32_t defaultModifier,
                           bool required);
  void LoadPadBinding(VBindingInfo& set, int32_t action, int32_t defaultCode, bool required);

  // Player device slots: device indexes of players 1 to 4.
  const std::vector<int32_t>& PlayerDevices() const { return playerDevices_; }
  void LoadPlayerDevices();
  void SavePlayerDevices();
  void SetPlayerDevice(int32_t slot, int32_t device);
  // Player 1 takes the device; the player who had it takes player 1's.
  void SetPrimaryDevice(int32_t device);
  // Moves connected devices ahead of disconnected ones among players 2 to 4.
  void CompactPlayerDevices();
  // The keyboard and every connected device from index 2 on, less player
  // 1's device for the other players.
  std::vector<int32_t> ListConnectedDevices(int32_t slot);

 private:
  // Stores a value read by a loader; the file is saved by FlushWriteBacks
  // when a value changed.
  void WriteBack(const std::string& section, const std::string& key, int32_t value);
  void FlushWriteBacks();
  bool DeviceConnected(int32_t device) const;

  std::vector<int32_t> playerDevices_;
  bool unsaved_ = false;
};

// The input manager's platform-neutral part: the fixed device list (mouse
// at 0, keyboard at 1, XInput pads at 2 to 5, DirectInput slots at 6 to 9),
// the per-frame poll by mode, the active device (the one used last), the
// flag that the binding sets must be reassigned, the window focus and the
// overlay latch the message loop takes.
#pragma once
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "input/devices/input_device.h"

namespace input::devices {

inline constexpr int32_t kMouseIndex = 0;
inline constexpr int32_t kKeyboardIndex = 1;
inline constexpr int32_t kFirstXInputIndex = 2;
inline constexpr int32_t kFirstDirectInputIndex = 6;
inline constexpr int32_t kDeviceListSize = 10;
// The device index that stands for the active device.
inline constexpr int32_t kActiveDeviceIndex = INT_MAX;
// Update mode: poll every device when the game may read input.
inline constexpr int32_t kPollAll = INT_MAX - 1;

}  // namespace input::devices

class VInputMgr {
 public:
  VInputMgr() = default;
  VInputMgr(const VInputMgr&) = delete;
  VInputMgr& operator=(const VInputMgr&) = delete;
  virtual ~VInputMgr() = default;

  virtual void Init() {}
  virtual void Term() {}
  // kPollAll: poll every device while the game may read input, else clear
  // them; kActiveDeviceIndex: poll in list order until a device other than
  // the mouse reports input; any other index: poll that device. The first
  // device with input becomes active; without input the active one stays.
  virtual void Update(int32_t mode);
  // Index of the active device; 0 when there is none.
  virtual int32_t GetActiveDeviceIndex() const;
  virtual bool IsWindowActive() const { return windowActive_.load(); }
  virtual bool CanReadInput() const { return false; }
  // The Steam overlay is shown.
  virtual bool IsOverlayActive() const { return false; }
  virtual bool IsAvailable() const { return false; }
  // A pad came or went: the bindings are told (where there are any) and
  // must be reassigned.
  virtual void NotifyConnection(int32_t kind, int32_t index, bool connected);

  // Appends a device to the list; the first mouse becomes `mouse`.
  VInputDeviceBase* AddDevice(std::unique_ptr<VInputDeviceBase> device);
  // INT_MAX: the active device; otherwise the list entry, null outside it.
  VInputDeviceBase* GetDevice(int32_t index) const;
  int32_t GetDeviceCount() const { return static_cast<int32_t>(devices_.size()); }
  // 1 (keyboard and mouse) + each present pad.
  int32_t CountConnectedPads() const;
  // The device reported a code newly pressed in this update (mouse
  // movement does not count while the mouse is active; the keyboard also
  // counts a mouse click).
  bool HasDeviceInput(int32_t index) const;
  int32_t GetActiveKind() const { return activeKind_; }
  VInputDeviceBase* GetActiveDevice() const { return activeDevice_; }
  VInputDeviceBase* GetMouse() const { return mouse_; }
  // The first device of the kind becomes active (unchanged when none).
  void SetActiveKind(int32_t kind);
  // The device at the index becomes active (ignored outside the list).
  void SetActiveDevice(int32_t index);
  void SetCastRange(int32_t first, int32_t end);

  // Mouse shortcuts by mouse code 0..13 (kNoCode and other codes: false),
  // the left (0) and right (1) buttons, and the cursor's position in client
  // pixels and as a share of the client size (null without a mouse).
  bool IsMousePressed(int32_t code) const;
  bool IsMouseHeld(int32_t code) const;
  bool IsMouseReleased(int32_t code) const;
  bool IsLeftPressed() const { return IsMousePressed(0); }
  bool IsLeftHeld() const { return IsMouseHeld(0); }
  bool IsLeftReleased() const { return IsMouseReleased(0); }
  bool IsRightPressed() const { return IsMousePressed(1); }
  bool IsRightHeld() const { return IsMouseHeld(1); }
  bool IsRightReleased() const { return IsMouseReleased(1); }
  const int32_t* GetCursorPos() const;
  const float* GetCursorRel() const;
  // The count a mouse code carries this frame (the movement codes 8 to 11
  // count through it; 0 without a mouse or outside its codes).
  int32_t GetMouseValue(int32_t code) const;

  // The device list changed: the binding sets must be reassigned.
  void MarkBindingsDirty() { bindingsDirty_ = true; }
  // Answers and clears the flag.
  bool TakeBindingsDirty();

  // Sets the latch and answers true when an overlay change had not been
  // taken yet (main thread).
  bool TakeOverlayChange() { return overlayChangeSeen.exchange(1) == 0; }
  void SetWindowActive(bool active) { windowActive_.store(active); }

  // 1 at construction; the overlay callback stores 0.
  std::atomic<int32_t> overlayChangeSeen{1};

 protected:
  // Polls one device and makes it active when it is the first with input.
  bool PollDevice(VInputDeviceBase* device);

  std::vector<std::unique_ptr<VInputDeviceBase>> devices_;
  int32_t activeKind_ = kInputDeviceNone;
  VInputDeviceBase* activeDevice_ = nullptr;
  VInputDeviceBase* mouse_ = nullptr;
  bool bindingsDirty_ = false;
  std::atomic<bool> windowActive_{true};
};

// The process-wide input manager, or null before input start-up.
VInputMgr* GetInputManager();
// Replaces (and destroys) the process-wide input manager.
void SetInputManager(std::unique_ptr<VInputMgr> manager);

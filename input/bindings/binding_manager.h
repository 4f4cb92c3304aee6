// The binding manager: answers whether an action is held, pressed,
// repeating or released, how long it has been held and how far it is
// pushed, on one input device or on the active one, through the binding
// sets of the device's kind. VBindingInfoMgr holds the sets,
// VBindingInfoMgrWindows answers the queries for the four device kinds, and
// VBindingInfoMgrWindowsOrbit (key_binding_file.h) loads and saves the sets and
// the player device slots.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/bindings/binding_set.h"

class ConfigFile;
class VInputDeviceBase;

class VBindingInfoMgr {
 public:
  explicit VBindingInfoMgr(ConfigFile& file) : file_(file) {}
  VBindingInfoMgr(const VBindingInfoMgr&) = delete;
  VBindingInfoMgr& operator=(const VBindingInfoMgr&) = delete;
  virtual ~VBindingInfoMgr() = default;

  virtual void Load() = 0;
  // Called after the devices were polled.
  virtual void Update() = 0;
  // Queries by action id and device index (INT_MAX: the active device).
  virtual bool IsHeld(int32_t action, int32_t device) = 0;
  virtual bool IsPressed(int32_t action, int32_t device) = 0;
  // Clears the pressed flag that IsPressed would read.
  virtual void ConsumePressed(int32_t, int32_t) {}
  virtual bool IsRepeat(int32_t action, int32_t device) = 0;
  virtual bool IsReleased(int32_t action, int32_t device) = 0;
  virtual uint32_t GetHoldCount(int32_t action, int32_t device) = 0;
  virtual float GetAnalog(int32_t action, int32_t device) = 0;
  // Whether the action's code equals the code of an action in [first, end)
  // in a set of the active device's kind.
  virtual bool IsCodeShared(int32_t action, int32_t first, int32_t end);
  // Copies the edited bindings over the bindings and writes every set.
  virtual void SaveBindings() {}
  virtual bool IsReservedCode(input::devices::BindingPair) { return false; }
  virtual int32_t GetBindingSetCount() { return static_cast<int32_t>(sets_.size()); }
  // The set the key-configuration menu edits and the prompts show.
  virtual int32_t GetBindingSetIndex(int32_t) { return 0; }
  virtual void AssignBindingSets() {}
  virtual void LoadXInputProfiles() {}
  virtual void LoadKeyboardProfiles() {}
  // Instance GUID text, product GUID text, product name of a DirectInput pad.
  virtual void LoadDirectInputProfiles(const std::string&, const std::string&, const std::string&) {}
  virtual void OnDeviceConnected(int32_t, int32_t) {}
  virtual void OnDeviceDisconnected(int32_t, int32_t) {}

  // The set at the index; any index outside the list gives the first set
  // (null only while there is no set at all).
  VBindingInfo* GetBindingSet(int32_t index);
  std::vector<VBindingInfo*> GetBindingSetsOfKind(int32_t kind);
  VBindingInfo* FindBindingSet(const std::string& name);
  // The index of the first set with the name; the count when none has it.
  int32_t FindBindingSetIndex(const std::string& name) const;
  // Appends a copy (the argument may be one of the sets) and returns it.
  // Pointers to sets stay good only until the next addition or removal.
  VBindingInfo* AddBindingSet(const VBindingInfo& set);
  void RemoveBindingSet(const std::string& name);

  // Sets or clears the action's mask bit in every set.
  void SetActionMaskBit(int32_t action, bool on);
  void SetAllActionsMasked(bool on);

  ConfigFile& file() { return file_; }

 protected:
  std::vector<VBindingInfo> sets_;
  ConfigFile& file_;
};

class VBindingInfoMgrWindows : public VBindingInfoMgr {
 public:
  using VBindingInfoMgr::VBindingInfoMgr;

  bool IsHeld(int32_t action, int32_t device) override;
  bool IsPressed(int32_t action, int32_t device) override;
  void ConsumePressed(int32_t action, int32_t device) override;
  bool IsRepeat(int32_t action, int32_t device) override;
  bool IsReleased(int32_t action, int32_t device) override;
  uint32_t GetHoldCount(int32_t action, int32_t device) override;
  float GetAnalog(int32_t action, int32_t device) override;
  void SaveBindings() override;
  bool IsReservedCode(input::devices::BindingPair pair) override;
  int32_t GetBindingSetIndex(int32_t device) override;
  // Builds the XInput sets once, when an XInput pad is first connected.
  void AssignBindingSets() override;

  // True when the pair may not be bound on a device of the kind.
  static bool IsReservedCodeForKind(input::devices::BindingPair pair, int32_t kind);

  // What a query reads of a code.
  enum class Query { kHeld, kPressed, kConsumePressed, kRepeat, kReleased, kHoldCount, kAnalog };

 protected:
  // The answer of a query as a number: 0 is "not found".
  double Ask(Query query, int32_t action, int32_t device);

  // The writers SaveBindings uses.
  void SaveKeyboardBindingSets();
  void SaveXInputBindingSets();
  void SaveDirectInputBindingSet(const std::string& name);

 private:
  double AskPad(Query query, int32_t action, int32_t deviceIndex, VInputDeviceBase* device);
  double AskKeyboard(Query query, int32_t action, VInputDeviceBase* keyboard, VInputDeviceBase* mouse);
  double AskMouse(Query query, int32_t action, VInputDeviceBase* mouse);
};

// The process-wide binding manager, or null before input start-up.
VBindingInfoMgr* GetBindingManager();
// Replaces (and destroys) the process-wide binding manager.
void SetBindingManager(std::unique_ptr<VBindingInfoMgr> manager);

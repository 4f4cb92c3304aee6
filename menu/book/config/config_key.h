// The key configuration page of the configuration screen: the player, the
// device and the action category as three header rows, below them the
// category's actions with the key or button each is bound to. The page
// edits the working copies of the binding manager's sets, captures a new
// code through its own message box, reports conflicts and unbound actions,
// and on leaving makes the working copy active and has the manager write
// the key-binding file.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjConfig;
class VBindingInfo;

// The page's action tables: an action and the text of its name.
struct ConfigKeyAction {
  int32_t action;
  int32_t text;
};
extern const std::vector<ConfigKeyAction> kFieldActionList;   // category 0, text 30733
extern const std::vector<ConfigKeyAction> kBattleActionList;  // category 1, text 30734
// Actions that take the same code when the action is rebound on a keyboard
// set (empty for the others).
const std::vector<int32_t>& ConfigLinkedActions(int32_t action);
// Actions not listed for pad sets.
bool IsPadHiddenAction(int32_t action);

// The binding text of a code on a set kind, wrapped as the glyph control
// code (0x06 "(VX" tag ")"): keyboard "undefined" for 300, a mouse name for
// codes above 255, else "vk" and two upper-case hexadecimal digits; XInput
// "X" and DirectInput "P" followed by the pad control's name.
std::string ConfigKeyBindingText(int32_t code, int32_t setKind);
// The first fit - 3 characters (UTF-8 characters, not bytes) and "..."
// when more than three characters fit and fit is below the text's
// character count minus 4; else the text as it is.
std::string CutDeviceName(std::string_view text, int32_t fit);

// The capture box: listens to one device for the next code it may bind,
// or for a cancel.
class CMenuObjBindingMessageBox : public CMenuObjBase {
 public:
  using DoneCallback = std::function<void(int32_t code)>;  // -1: cancelled
  explicit CMenuObjBindingMessageBox(CMenuObjManager* manager);
  ~CMenuObjBindingMessageBox() override;
  const char* GetTypeName() const override { return "class CMenuObjBindingMessageBox"; }
  const char* GetLayoutName() const override { return "CMenuObjMessageBox"; }
  // Sprite 1000 moved down by 42 units.
  void ApplyLayout(const uint8_t* image, size_t size) override;
  // One list shared by all boxes of the class.
  CMenuSprManager* GetSprManager() override;
  void Reset() override;
  void BeginTransition() override;
  void Show() override;
  bool Input() override;
  void Draw() override;

  // Stores both strings, restarts the transition and shows the box.
  void SetTexts(std::string messageText, std::string titleText);
  void SetCallback(DoneCallback callback) { onDone = std::move(callback); }

  std::string title;
  std::string message;
  std::string slotText;
  int32_t slotNumber = 0;
  DoneCallback onDone;
  int32_t result = -1;
  int32_t captureDevice = 0;
  bool done = false;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjConfigKeyPC : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kEditing = 0, kClosing = 1, kResetQuestion = 2, kUnboundWarning = 3, kConflictQuestion = 4;
  struct Row {
    std::string name;
    std::string binding;
    int32_t action = 0;
  };
  struct Header {
    std::string label;
    std::string second;  // stays empty
    int32_t value = 0;
  };

  CMenuObjConfigKeyPC(CMenuObjManager* manager, CMenuObjConfig* root);
  ~CMenuObjConfigKeyPC() override;
  const char* GetTypeName() const override { return "class CMenuObjConfigKeyPC"; }
  const char* GetLayoutName() const override { return "CMenuObjConfigList"; }
  void Show() override;
  void ApplyLayout(const uint8_t* image, size_t size) override;
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  void InitHeaders();
  void RebuildDeviceChoices();
  void BuildRows();
  std::string GetBindingText(int32_t action);
  void AssignBinding(int32_t code, int32_t action);
  void FindConflicts();
  // The first listed action of the set that must be bound and is not; -1
  // when every one is bound.
  int32_t FindUnboundAction();
  // True when every listed action is bound; else the warning is shown.
  bool CheckAllBound();
  void ResolveDeviceSwap(int32_t player, int32_t device);
  bool IsDeviceConnected(int32_t choice);
  void ResetWorkingToDefaults();
  void OnCaptureDone(int32_t code);

  // The binding set of the selected device (set 0 without a device); null
  // without any set.
  VBindingInfo* CurrentSet();
  // The device of the device choice, -1 without one.
  int32_t SelectedDevice() const;
  int32_t Player() const { return headers[0].value; }
  int32_t Category() const { return headers[2].value; }

  int32_t mode = kEditing;
  int32_t focusArea = 0;  // 0 the header rows, 1 the action list
  int32_t headerRow = 0;
  float arrowPhase = 0;
  int32_t capturedCode = 0;
  int32_t capturedAction = 0;
  std::vector<int32_t> conflicts;
  int32_t previousDevice = 0;
  int32_t lastPadCount = 0;
  std::vector<Row> rows;
  Header headers[3];
  bool headersBuilt = false;
  std::vector<int32_t> devices;
  std::vector<std::string> headerChoices[3];

 private:
  void RebuildPlayerChoices();
  void EditingInput();
  void HeaderInput(bool leftClick, bool rightClick);
  void Close();
  void Arrows();
  // The device being left keeps its edits: its working copy becomes active.
  void KeepEditsOfSelectedDevice();

  CMenuObjConfig* root_;
  std::unique_ptr<CFontString> font_;
  // The device name as last cut, and what it was cut from.
  std::string deviceNameSource_;
  float deviceNameWidth_ = -1;
  std::string deviceNameShown_;
};

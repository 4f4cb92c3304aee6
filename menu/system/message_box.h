// The message boxes: a notice or yes/no box (CMenuObjMessageBox) and a box
// of up to five choice rows (CMenuObjMessageBoxEx). The owner shows a box,
// moves the focus to it with itself as the node to return to, and reads the
// result once the box has given the focus back, one frame after the answer.
// A box acts on a release only when it saw the press itself.
#pragma once
#include <cstdint>
#include <string>

#include "menu/framework/menu_obj.h"

class CMenuObjMessageBox : public CMenuObjBase {
 public:
  static constexpr int32_t kNotice = 0, kYesNo = 1;
  static constexpr int32_t kYes = 1001, kNo = 1002;
  using YesCallback = bool (*)(uint64_t user);

  explicit CMenuObjMessageBox(CMenuObjManager* manager);
  ~CMenuObjMessageBox() override;
  const char* GetTypeName() const override { return "class CMenuObjMessageBox"; }
  // All boxes of the class share one sprite list.
  CMenuSprManager* GetSprManager() override;

  // Stores the text and kind, puts the cursor on no, clears the result,
  // restarts the transition and shows the box.
  void SetMessage(const char* text, int32_t kind);
  void Show() override;
  void BeginTransition() override;
  // True only on the frame the yes callback ran and answered true.
  bool Input() override;
  void Draw() override;

  std::string message;
  int32_t kind = kNotice;
  int32_t cursor = kNo;
  int32_t result = 0;  // 0 none, 1 yes or confirmed, 2 no or cancelled
  int32_t textParamSlot = 0;
  std::string textParam;
  // A second text slot of the message (-1: none).
  int32_t textParamSlot2 = -1;
  std::string textParam2;
  YesCallback yesCallback = nullptr;
  uint64_t yesUser = 0;
  bool closing = false;
  bool pointerOnButton = false;

 private:
  bool sawConfirm_ = false;
  bool sawCancel_ = false;
};

struct MessageBoxChoice {
  int32_t textId = 0;
  uint8_t visible = 0;
  uint8_t enabled = 0;
};

class CMenuObjMessageBoxEx : public CMenuObjBase {
 public:
  static constexpr int32_t kChoices = 5;
  static constexpr size_t kTextCapacity = 512;
  using ChoiceCallback = bool (*)(int32_t position, int32_t choice, uint64_t user);

  explicit CMenuObjMessageBoxEx(CMenuObjManager* manager);
  ~CMenuObjMessageBoxEx() override;
  const char* GetTypeName() const override { return "class CMenuObjMessageBoxEx"; }
  CMenuSprManager* GetSprManager() override;

  // Rows cleared, the heading text, flags cleared (cancel allowed), no
  // callback, no selection.
  void Reset() override;
  void BeginTransition() override;
  // Slot 0-4 only; false (nothing changes) for any other slot or no row.
  bool SetChoice(int32_t slot, const MessageBoxChoice* row, bool openNow);
  // Builds the list of enabled visible rows; false without a visible row.
  bool Open();
  // At most 511 bytes, cut on a character boundary.
  void SetText(const char* text);
  void SetCursor(int32_t n);
  void SetCallback(ChoiceCallback callback, uint64_t user);
  bool IsOpen() const { return open_; }
  bool GetResult() const { return answered_; }
  int32_t GetSelected() const { return selectedPosition_; }
  int32_t GetSelectedChoice() const { return selectedChoice_; }
  int32_t GetMode() const { return mode_; }
  int32_t GetCursor() const { return cursor_; }
  int32_t GetEnabledCount() const { return enabledCount_; }
  const char* GetText() const { return text_; }
  void SetDimBackground(bool on) { dim_ = on; }
  void SetCancelAllowed(bool on) { cancelAllowed_ = on; }
  // True only when the choice callback ran and answered true.
  bool Input() override;
  void Draw() override;

 private:
  int32_t BuildChoiceList();
  void Finish();

  bool open_ = false;
  bool answered_ = false;
  bool dim_ = false;
  bool cancelAllowed_ = true;
  MessageBoxChoice rows_[kChoices];
  char text_[kTextCapacity] = {};
  int32_t mode_ = 0;
  int32_t enabledCount_ = 0;
  int32_t cursor_ = 0;
  int32_t enabled_[kChoices] = {};
  int32_t selectedPosition_ = -1;
  int32_t selectedChoice_ = -1;
  ChoiceCallback callback_ = nullptr;
  uint64_t user_ = 0;
  bool sawCancel_ = false;
};

// Empties both classes' shared sprite lists (the manager's destruction).
void ClearMessageBoxSprites();

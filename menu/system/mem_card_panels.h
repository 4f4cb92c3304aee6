// The parts of the save and load screen that show rather than choose: the
// information panel of the slot under the cursor, its party panel (four front
// members and five reserve portraits) and the screen's own message box, which
// shows the access messages, asks yes or no and can show a busy indicator.
// The panels read only the slot's save information record the list hands
// them; the message box is driven by the lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "menu/framework/menu_obj.h"

struct SaveInfo;
struct SaveInfoMember;
class CSysTexObj;

// A name field of a save record: 0x0B followed by a decimal id above 0 is a
// reference to that text; the field is read up to its NUL or its size.
// ParseTextRef answers the id (0 for plain text); ResolveTextRef the text of
// the id in the current text language ("" when the dictionary has none) or
// the plain text.
uint32_t ParseTextRef(const char* field, size_t size);
std::string ResolveTextRef(const char* field, size_t size);

// The nine portraits "U_COMALLCHARA00" .. "U_COMALLCHARA80" of characters 1-9.
class MemCardPortraits {
 public:
  MemCardPortraits();
  ~MemCardPortraits();
  MemCardPortraits(const MemCardPortraits&) = delete;
  MemCardPortraits& operator=(const MemCardPortraits&) = delete;
  // Portrait n (0-8) onto a sprite; nothing for another n or no sprite.
  void Put(CMenuSprManager* sprites, int32_t spriteId, int32_t n);

 private:
  std::unique_ptr<CSysTexObj> textures_[9];
};

class CMenuObjMemCardInfo : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjMemCardInfo"; }
  void BeginTransition() override;
  void Draw() override;

  const SaveInfo* record = nullptr;
};

class CMenuObjMemCardCharaOne : public CMenuObjBase {
 public:
  explicit CMenuObjMemCardCharaOne(CMenuObjManager* manager);
  ~CMenuObjMemCardCharaOne() override;
  const char* GetTypeName() const override { return "class CMenuObjMemCardCharaOne"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void UpdateTransition() override;
  void Draw() override;
  void SetPortrait(int32_t spriteId, int32_t n) { portraits_.Put(GetSprManager(), spriteId, n); }
  // Corner colours 0-1 and 2-3 (RGB, opaque) and the width `ratio` x the
  // sprite's layout width.
  void SetGauge(int32_t spriteId, uint32_t rgbA, uint32_t rgbB, float ratio);

  const SaveInfoMember* member = nullptr;

 private:
  MemCardPortraits portraits_;
};

class CMenuObjMemCardCharaSub : public CMenuObjBase {
 public:
  explicit CMenuObjMemCardCharaSub(CMenuObjManager* manager);
  ~CMenuObjMemCardCharaSub() override;
  const char* GetTypeName() const override { return "class CMenuObjMemCardCharaSub"; }
  CMenuSprManager* GetSprManager() override;
  void UpdateTransition() override;
  void Draw() override;
  void SetPortrait(int32_t spriteId, int32_t n) { portraits_.Put(GetSprManager(), spriteId, n); }

  int32_t character = 0;

 private:
  MemCardPortraits portraits_;
};

class CMenuObjMemCardCharaList : public CMenuObjBase {
 public:
  explicit CMenuObjMemCardCharaList(CMenuObjManager* manager);
  ~CMenuObjMemCardCharaList() override;
  const char* GetTypeName() const override { return "class CMenuObjMemCardCharaList"; }
  void BeginTransition() override;
  void UpdateTransition() override;
  CMenuObjMemCardCharaOne* front(int i) const { return front_[i]; }
  CMenuObjMemCardCharaSub* reserve(int i) const { return reserve_[i]; }

  const SaveInfo* record = nullptr;

 private:
  // Parts made without a manager are this object's to delete.
  bool ownsParts_;
  CMenuObjMemCardCharaOne* front_[4];
  CMenuObjMemCardCharaSub* reserve_[5];
};

class CMenuObjMemCardMessageBox : public CMenuObjBase {
 public:
  // Kinds: 0 and 3 notices, 1 yes/no, 2 one button.
  static constexpr int32_t kNotice = 0, kYesNo = 1, kOneButton = 2, kError = 3;
  static constexpr int32_t kYes = 1001, kNo = 1002;

  explicit CMenuObjMemCardMessageBox(CMenuObjManager* manager);
  ~CMenuObjMemCardMessageBox() override;
  const char* GetTypeName() const override { return "class CMenuObjMemCardMessageBox"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  // Stores the message, puts the cursor on no, clears the answer, restarts
  // the transition and shows the box; the caller moves the focus or not.
  void SetMessage(const char* text, int32_t kind, bool autoClose, bool busy, int32_t inputDelay);
  bool Input() override;
  void Draw() override;

  std::string message;
  uint8_t answer = 0;  // 1 yes, 0 no
  int32_t cursor = kNo;
  int32_t kind = kNotice;
  bool autoClose = true;
  float pulse = 0;
  bool busy = false;
  int32_t inputDelay = 0;
  int32_t textSlot = 0, textSlotValue = 0;
  bool confirmArmed = false, cancelArmed = false;
};

// The save and load screen (root 17): a list of the 99 save slots, the
// summary panels of the slot under the cursor and the screen's message box.
// Once a frame the list steps the save (1) or load (2) access object through
// the menu facade and reacts to the state it reports: scans, the choice of a
// slot, the confirmation, the transfer and its messages. Scene 11 opens it
// in save mode, scene 12 in load mode; the camp menu enters it by a root
// change and is returned to when the visit ends.
#pragma once
#include <cstdint>
#include <string>

#include "menu/framework/menu_list.h"

class CMenuObjComBG;
class CMenuObjComName;
class CMenuObjHelpBar;
class CMenuObjMemCardCharaList;
class CMenuObjMemCardInfo;
class CMenuObjMemCardMessageBox;
struct SaveInfo;

struct SaveSlotRow {
  uint32_t hours = 0;
  uint32_t minutes = 0;
  std::string label;
  bool valid = false;
  int32_t clear = 0;
};

// The siblings a slot list drives.
struct MemCardParts {
  CMenuObjMemCardInfo* info = nullptr;
  CMenuObjMemCardCharaList* party = nullptr;
  CMenuObjMemCardMessageBox* box = nullptr;
  CMenuObjHelpBar* helpBar = nullptr;
};

// The slot list of both modes; the save and load lists differ only in the
// reactions of their access object (1 save, 2 load).
class CMenuObjMemCardSelect : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kSlots = 99;
  static constexpr int32_t kSettleFrames = 15;

  CMenuObjMemCardSelect(CMenuObjManager* manager, bool load);
  ~CMenuObjMemCardSelect() override;
  void SetParts(const MemCardParts& parts) { parts_ = parts; }

  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;

  // Every row empty and not valid.
  void ClearRows();
  // Every row from the slot states of the last scan.
  void FillRows();
  void SetRow(int32_t slot, uint32_t hours, uint32_t minutes, const char* label, bool valid, int32_t clear);
  const SaveSlotRow& SlotRow(int32_t slot) const { return rows_[slot]; }
  bool IsLoad() const { return load_; }

  int32_t settle = 0;
  bool loaded = false;       // load list: an image was read this visit
  bool loadPending = false;  // load list: read but not yet applied
  bool rowsInitialised = false;
  bool fromCampMenu = false;  // load list: opened from the camp menu
  bool pointerOk = false;

 private:
  int32_t AccessKind() const { return load_ ? 2 : 1; }
  void ScrollToNewest();
  void ShowPanels(const SaveInfo* info);
  void ShowMessage(uint32_t textId, int32_t kind, bool autoClose, bool busy, bool focus, int32_t delay = 0);
  bool Finish();
  bool React(int32_t state, int32_t slot, const SaveInfo* info);

  bool load_;
  int32_t previousState_ = 0;
  MemCardParts parts_;
  SaveSlotRow rows_[kSlots];
};

class CMenuObjMemCardSelectSave : public CMenuObjMemCardSelect {
 public:
  explicit CMenuObjMemCardSelectSave(CMenuObjManager* manager) : CMenuObjMemCardSelect(manager, false) {}
  const char* GetTypeName() const override { return "class CMenuObjMemCardSelectSave"; }
};

class CMenuObjMemCardSelectLoad : public CMenuObjMemCardSelect {
 public:
  explicit CMenuObjMemCardSelectLoad(CMenuObjManager* manager) : CMenuObjMemCardSelect(manager, true) {}
  const char* GetTypeName() const override { return "class CMenuObjMemCardSelectLoad"; }
};

class CMenuObjMemCard : public CMenuObjBase {
 public:
  static constexpr int32_t kSave = 0, kLoad = 1;

  explicit CMenuObjMemCard(CMenuObjManager* manager);
  ~CMenuObjMemCard() override;
  const char* GetTypeName() const override { return "class CMenuObjMemCard"; }
  void BeginTransition() override;
  bool Input() override;

  CMenuObjMemCardSelectSave* saveList() const { return saveList_; }
  CMenuObjMemCardSelectLoad* loadList() const { return loadList_; }
  CMenuObjMemCardInfo* info() const { return info_; }
  CMenuObjMemCardCharaList* party() const { return party_; }
  CMenuObjMemCardMessageBox* box() const { return box_; }

  int32_t mode = kSave;

 private:
  CMenuObjComBG* background_;
  CMenuObjMemCardSelectSave* saveList_;
  CMenuObjMemCardCharaList* party_;
  CMenuObjMemCardInfo* info_;
  CMenuObjHelpBar* helpBar_;
  CMenuObjMemCardSelectLoad* loadList_;
  CMenuObjMemCardMessageBox* box_;
  CMenuObjComName* screenName_;
  // Parts made without a manager are this object's to delete.
  bool ownsParts_;
};

// Root 17 for the menu manager's root table.
CMenuObjBase* MakeMemCardRoot(CMenuObjManager* manager);
// The load list's loaded flag (false before root 17 exists).
bool MemCardHasLoaded();

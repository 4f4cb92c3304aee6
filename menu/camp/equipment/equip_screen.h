// The equipment screen, root 7: one party member's five equipment slots
// with the worn items; the player picks a slot and chooses among the held
// items of its kind that the member can wear, sees the skills a weapon or
// body item carries, removes removable equipment, fits the best equipment
// with one key and switches members.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"
#include "menu/panels/com_panels.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComCharaList;
class CMenuObjComSkillInfo;
class CMenuObjComStatus;
class CMenuObjComItemInfo;
class CMenuObjComName;
class CMenuObjComParam;
class CMenuObjEquip;
class CMenuObjHelpBar;

// Root 7's factory for the manager's root table.
CMenuObjBase* MakeMenuObjEquip(CMenuObjManager* manager);

constexpr int32_t kEquipSlots = 5;
// The item kind slot `slot` takes (3-7).
int32_t EquipSlotKind(int32_t slot);
// What "best" means for an item of a slot's kind: parameter word 0 for
// weapons and body items, word 2 for slots 2 and 3.
int32_t EquipValue(int32_t slot, int32_t item);
// Fits the best held wearable item into slots 0-3 of the member at a
// position; the accessory slot is not touched and no slot is emptied.
void EquipBest(int32_t position);
// The system sound of equipping an item.
int32_t EquipSound(int32_t item);

struct EquipCandidate {
  int32_t item = 0;
  std::string name;
  int32_t held = 0;
};

// The five slots.
class CMenuObjEquipEquip : public CMenuObjBaseList {
 public:
  CMenuObjEquipEquip(CMenuObjManager* manager, CMenuObjEquip* root);
  ~CMenuObjEquipEquip() override;
  const char* GetTypeName() const override { return "class CMenuObjEquipEquip"; }
  void Reset() override;
  bool Input() override;
  void Draw() override;
  // On its next input the list jumps to the candidates of the item.
  void SetPreselect(int32_t item);

  bool preselect = false;
  int32_t preselectItem = 0;

 private:
  void SwitchMember();
  CMenuObjEquip* root_;
  std::unique_ptr<CFontString> font_;
};

// The held items a slot can take.
class CMenuObjEquipList : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kKinds = 12, kCharas = 10, kSorts = 5;
  CMenuObjEquipList(CMenuObjManager* manager, CMenuObjEquip* root);
  ~CMenuObjEquipList() override;
  const char* GetTypeName() const override { return "class CMenuObjEquipList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;

  void Rebuild();
  // The rows of the shown kind for the member.
  const std::vector<EquipCandidate>& Rows() const;
  // The cursor onto the row of an item when the list holds it.
  void PointAt(int32_t item);
  int32_t CurrentItem() const;

  std::vector<EquipCandidate> lists[kKinds][kCharas];
  int32_t shownKind = 3;
  int32_t targetSlot = 0;
  int32_t sortIndex = 0;

 private:
  CMenuObjEquip* root_;
  std::unique_ptr<CFontString> font_;
};

// The skills a weapon or body item carries.
class CMenuObjEquipSkill : public CMenuObjBaseList {
 public:
  CMenuObjEquipSkill(CMenuObjManager* manager, CMenuObjEquip* root);
  ~CMenuObjEquipSkill() override;
  const char* GetTypeName() const override { return "class CMenuObjEquipSkill"; }
  bool Input() override;
  void Draw() override;
  // The skill ids of an item of kind 3 or 4 (0 for none).
  static void Skills(int32_t item, int32_t out[3]);

  int32_t item = 0;
  int32_t position = 0;

 private:
  CMenuObjEquip* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjEquip : public CMenuObjBase {
 public:
  explicit CMenuObjEquip(CMenuObjManager* manager);
  ~CMenuObjEquip() override;
  const char* GetTypeName() const override { return "class CMenuObjEquip"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void UpdateTransition() override;
  // The member's party position to every part that shows it.
  void SetMember(int32_t position);
  void SetHelp(int32_t textId);
  void Leave();
  int32_t Chara() const;

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComItemInfo* info = nullptr;
  CMenuObjComCharaList* members = nullptr;
  CMenuObjComStatus* status = nullptr;
  CMenuObjEquipEquip* slots = nullptr;
  CMenuObjEquipSkill* skills = nullptr;
  CMenuObjEquipList* candidates = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjComParam* params = nullptr;
  CMenuObjComSkillInfo* skillInfo = nullptr;
};

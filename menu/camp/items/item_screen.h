// The item screen, root 6: the party's held items in twelve categories (the
// battle-use items, the newly obtained, and one per item kind), the
// information of the item under the cursor, and using an item (directly,
// on one member or on the whole party), confirming a use that gives other
// items, or choosing a member to equip an equipment item (handing over to
// the equipment screen). In a battle it is the battle's item picker.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"
#include "menu/panels/chara_status.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComItemInfo;
class CMenuObjComName;
class CMenuObjHelpBar;
class CMenuObjItem;
class CMenuObjMessageBox;

// Root 6's factory for the manager's root table.
CMenuObjBase* MakeMenuObjItem(CMenuObjManager* manager);

// Where a battle's item pick goes (the battle menu's state takes the item
// id); app/ installs it with the battle menu.
using ItemBattlePick = void (*)(int32_t item);
void SetItemBattlePick(ItemBattlePick pick);

struct ItemListEntry {
  std::string name;
  int32_t item = 0;
  int32_t held = 0;
  uint8_t newMark = 0;
};

constexpr int32_t kItemCategories = 12;

// The twelve categories of the held items, as the list shows them.
void BuildItemCategories(std::vector<ItemListEntry> (&lists)[kItemCategories]);

class CMenuObjItemList : public CMenuObjBaseListScr {
 public:
  CMenuObjItemList(CMenuObjManager* manager, CMenuObjItem* root);
  ~CMenuObjItemList() override;
  const char* GetTypeName() const override { return "class CMenuObjItemList"; }
  void SetPage(int32_t category) override;
  void NextPage() override;
  void PrevPage() override;
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;

  void Rebuild();
  // Saves category, top and cursor for the way back from the member list.
  void SavePosition();
  // The item under the cursor; 0 past the end.
  int32_t CurrentItem() const;
  const std::vector<ItemListEntry>& Current() const { return lists[category]; }
  // The answer of a confirmed direct use (the message box's or the
  // get-message panel's yes): true closes the camp menu.
  static bool CompleteUse(uint64_t self);

  std::vector<ItemListEntry> lists[kItemCategories];
  int32_t category = 2;
  int32_t savedCategory = 0, savedTop = 0, savedRow = 0;
  bool comeBack = false;
  int32_t pendingItem = 0;

 private:
  void BattleInput(int32_t item, bool valid);
  void FieldConfirm(int32_t item);
  void Step(int32_t delta);
  CMenuObjItem* root_;
  std::unique_ptr<CFontString> font_;
};

// The category tabs.
class CMenuObjItemSort : public CMenuObjBase {
 public:
  explicit CMenuObjItemSort(CMenuObjManager* manager);
  ~CMenuObjItemSort() override;
  const char* GetTypeName() const override { return "class CMenuObjItemSort"; }
  // Binds "U_ICONSORT00" until the stop.
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override { return false; }
  void UpdateTransition() override;
  // The current tab raised and drawn a second time with the highlight.
  void Draw() override;

  CSysTexObj highlight;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjItemCharaOne : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjItemCharaOne(CMenuObjManager* manager);
  ~CMenuObjItemCharaOne() override;
  const char* GetTypeName() const override { return "class CMenuObjItemCharaOne"; }
  CMenuSprManager* GetSprManager() override;
  void Draw() override;

  // The highlight frame (sprite 4000) is shown.
  bool highlighted = false;
};

// The members to use an item on or to equip it.
class CMenuObjItemCharaList : public CMenuObjBase {
 public:
  static constexpr int32_t kPanels = 9;
  static constexpr int32_t kUse = 0, kEquip = 1;
  CMenuObjItemCharaList(CMenuObjManager* manager, CMenuObjItem* root);
  ~CMenuObjItemCharaList() override;
  const char* GetTypeName() const override { return "class CMenuObjItemCharaList"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // Shown over the list for an item in a mode.
  void Open(int32_t item, int32_t mode);

  int32_t cursor = 0;
  int32_t item = 0;
  int32_t mode = kUse;
  bool allTargets = false;
  CMenuObjItemCharaOne* panels[kPanels] = {};

 private:
  void Close();
  CMenuObjItem* root_;
};

// The yes/no panel listing the items a use will give, 16 to a page.
class CMenuObjItemGetMessage : public CMenuObjBase {
 public:
  static constexpr int32_t kYes = 1001, kNo = 1002, kRows = 16;
  using Completion = bool (*)(uint64_t user);
  explicit CMenuObjItemGetMessage(CMenuObjManager* manager);
  ~CMenuObjItemGetMessage() override;
  const char* GetTypeName() const override { return "class CMenuObjItemGetMessage"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // count / 16 + 1.
  static int32_t PageCount();

  int32_t choice = kNo;
  int32_t page = 0;
  Completion completion = nullptr;
  uint64_t user = 0;
  float pulse = 0;

 private:
  bool Answer(bool yes);
  std::unique_ptr<CFontString> font_;
};

class CMenuObjItem : public CMenuObjBase {
 public:
  explicit CMenuObjItem(CMenuObjManager* manager);
  ~CMenuObjItem() override;
  const char* GetTypeName() const override { return "class CMenuObjItem"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  // Leaves the screen by cancel.
  void Leave();
  void SetHelp(int32_t textId);

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComItemInfo* info = nullptr;
  CMenuObjItemList* list = nullptr;
  CMenuObjItemSort* tabs = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjItemCharaList* members = nullptr;
  CMenuObjMessageBox* messageBox = nullptr;
  CMenuObjItemGetMessage* getMessage = nullptr;
};

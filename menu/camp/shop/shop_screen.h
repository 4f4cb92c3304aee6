// The shop screen, root 12, which field scripts open through scene 3: a
// command panel (buy, sell, compose, equip), three lists of one class
// family that gather a whole deal by tabs of item kinds and settle it with
// one confirm, and the side panels the lists drive (money and deal total,
// member comparison, materials of a recipe, skills of an item, the tab bar,
// the mode title and the shop's name). A tutorial flag set by a script
// offers composing only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"
#include "menu/panels/chara_status.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComItemInfo;
class CMenuObjComSkillInfo;
class CMenuObjHelpBar;
class CMenuObjMessageBox;
class CMenuObjShop;
class CMenuObjShopList;

// Root 12's factory for the manager's root table.
CMenuObjBase* MakeMenuObjShop(CMenuObjManager* manager);
// The tutorial flag of the shop root (script command set_shop_tutorial).
void ShopSetTutorial(int32_t on);
// Rebuilds the buy, sell and compose lists from the game state.
void ShopRebuildLists();
// Registers set_shop_tutorial (669).
void RegisterShopMenuCommands();

// A recipe j of an item is known: its required level is at least 0 and at
// most the compose level, and its item-book bit is set.
bool ShopRecipeKnown(int32_t item, int32_t j);

// One row of a list.
struct ShopEntry {
  std::string name;
  int32_t item = 0;
  int32_t price = 0;
  int32_t held = 0;
  int32_t tab = 0;
  int32_t count = 0;
  int32_t max = 0;
  int32_t recipe = 0;
  int32_t category = 0;
  int32_t disabled = 0;
  int32_t tabIndex = 0;
  uint8_t composable = 0;
  uint8_t needsWorn = 0;
  int32_t wearer = 0;
  int32_t maxWithWorn = 0;
  int32_t slotCode = 0;
};

class CMenuObjShopList : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kTabs = 12;
  static constexpr int32_t kBuy = 1, kSell = 2, kCompose = 3;

  CMenuObjShopList(CMenuObjManager* manager, CMenuObjShop* root);
  ~CMenuObjShopList() override;
  // The tab, only when it has entries.
  void SetPage(int32_t tab) override;
  bool HasPage(int32_t tab) override;
  int32_t GetPage() override { return currentTab; }
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  CMenuSprManager* GetSprManager() override;
  const char* GetTypeName() const override { return "class CMenuObjShopList"; }
  // The subclass's entries, then the mode and the view.
  virtual void BuildList() = 0;

  void AddEntry(const ShopEntry& entry);
  void RebuildView();
  // The sum of count x price over every tab, in 64 bits.
  int64_t GetTotal() const;
  void GoToItem(int32_t item);
  bool HasHeldEntry() const;
  bool CanIncrease(const ShopEntry* e) const;
  void ConsumeMaterials();
  void ClearCounts();
  void SelectStartTab();
  void ClearTabs();
  // The tab entry under the cursor; null without one.
  ShopEntry* CursorEntry();

  std::vector<ShopEntry> tabs[kTabs];
  std::vector<ShopEntry> view;
  std::vector<int32_t> keys;
  int32_t currentTab = 2;
  int32_t mode = kBuy;
  int32_t filter = -1;
  CSysTexObj icons;

 protected:
  // The list's own help text and mode (the subclasses').
  virtual int32_t HelpText() const = 0;
  CMenuObjShop* root_;

 private:
  void SidePanels(const ShopEntry* e);
  bool Settle(const ShopEntry& e);
  void SwitchTabs();
  void Leave();
  size_t viewCount_ = 0;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjShopListBuy : public CMenuObjShopList {
 public:
  using CMenuObjShopList::CMenuObjShopList;
  void BuildList() override;

 protected:
  int32_t HelpText() const override { return 30152; }
};

class CMenuObjShopListSell : public CMenuObjShopList {
 public:
  using CMenuObjShopList::CMenuObjShopList;
  void BuildList() override;

 protected:
  int32_t HelpText() const override { return 30153; }
};

class CMenuObjShopListComp : public CMenuObjShopList {
 public:
  using CMenuObjShopList::CMenuObjShopList;
  void BuildList() override;

 protected:
  int32_t HelpText() const override { return 30154; }
};

class CMenuObjShopDolm : public CMenuObjBase {
 public:
  explicit CMenuObjShopDolm(CMenuObjManager* manager);
  ~CMenuObjShopDolm() override;
  const char* GetTypeName() const override { return "class CMenuObjShopDolm"; }
  void BeginTransition() override;
  // The shown amount closes on the money held.
  void Draw() override;
  // One frame of the count towards the money.
  void Step();

  int32_t shown = 0;
  int32_t total = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjShopName : public CMenuObjBase {
 public:
  explicit CMenuObjShopName(CMenuObjManager* manager);
  ~CMenuObjShopName() override;
  const char* GetTypeName() const override { return "class CMenuObjShopName"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjShopMode : public CMenuObjBase {
 public:
  explicit CMenuObjShopMode(CMenuObjManager* manager);
  ~CMenuObjShopMode() override;
  const char* GetTypeName() const override { return "class CMenuObjShopMode"; }
  void Reset() override;
  void Draw() override;
  void SetText(const std::string& text) { titleText = text; }

  std::string titleText;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjShopSort : public CMenuObjBase {
 public:
  CMenuObjShopSort(CMenuObjManager* manager, CMenuObjShop* root);
  const char* GetTypeName() const override { return "class CMenuObjShopSort"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  void UpdateTransition() override;
  void Draw() override;

  int32_t tab = 0;
  uint8_t greyed[11] = {};
  uint8_t mouseOverTab = 0;
  CSysTexObj icons;

 private:
  CMenuObjShop* root_;
};

class CMenuObjShopMaterial : public CMenuObjBaseList {
 public:
  CMenuObjShopMaterial(CMenuObjManager* manager, CMenuObjShop* root);
  ~CMenuObjShopMaterial() override;
  const char* GetTypeName() const override { return "class CMenuObjShopMaterial"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  void SetCount(int32_t count, int32_t listMode);
  bool Known() const { return ShopRecipeKnown(item, recipe); }

  int32_t item = 0;
  int32_t recipe = 0;
  int32_t multiplier = 1;

 private:
  CMenuObjShop* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjShopSkill : public CMenuObjBaseList {
 public:
  CMenuObjShopSkill(CMenuObjManager* manager, CMenuObjShop* root);
  ~CMenuObjShopSkill() override;
  const char* GetTypeName() const override { return "class CMenuObjShopSkill"; }
  bool Input() override;
  void Draw() override;
  void SetItem(int32_t id);

  int32_t item = 0;

 private:
  CMenuObjShop* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjShopCharaOne : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjShopCharaOne(CMenuObjManager* manager);
  ~CMenuObjShopCharaOne() override;
  const char* GetTypeName() const override { return "class CMenuObjShopCharaOne"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void Draw() override;
};

class CMenuObjShopCharaList : public CMenuObjBase {
 public:
  explicit CMenuObjShopCharaList(CMenuObjManager* manager);
  ~CMenuObjShopCharaList() override;
  const char* GetTypeName() const override { return "class CMenuObjShopCharaList"; }
  void BeginTransition() override;
  void SetItem(int32_t item);

  CMenuObjShopCharaOne* members[9] = {};
};

class CMenuObjShopSelect : public CMenuObjBaseList {
 public:
  CMenuObjShopSelect(CMenuObjManager* manager, CMenuObjShop* root);
  ~CMenuObjShopSelect() override;
  const char* GetTypeName() const override { return "class CMenuObjShopSelect"; }
  void BeginTransition() override;
  // True on the frame the cancel button is released: the scene ends.
  bool Input() override;
  void Draw() override;

  int32_t remembered = 0;

 private:
  void Preview();
  CMenuObjShop* root_;
};

class CMenuObjShop : public CMenuObjBase {
 public:
  explicit CMenuObjShop(CMenuObjManager* manager);
  ~CMenuObjShop() override;
  const char* GetTypeName() const override { return "class CMenuObjShop"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void RebuildLists();
  // The side panels back to nothing chosen.
  void ClearSidePanels();
  void SetHelp(int32_t textId);

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComItemInfo* itemInfo = nullptr;
  CMenuObjShopName* name = nullptr;
  CMenuObjShopListBuy* buy = nullptr;
  CMenuObjShopDolm* dolm = nullptr;
  CMenuObjShopMaterial* material = nullptr;
  CMenuObjShopSkill* skill = nullptr;
  CMenuObjShopSort* sort = nullptr;
  CMenuObjShopCharaList* members = nullptr;
  CMenuObjShopListComp* compose = nullptr;
  CMenuObjShopSelect* select = nullptr;
  CMenuObjShopMode* modeTitle = nullptr;
  CMenuObjComSkillInfo* skillInfo = nullptr;
  CMenuObjShopListSell* sell = nullptr;
  CMenuObjMessageBox* messageBox = nullptr;

  uint8_t tutorial = 0;
  int32_t listMode = CMenuObjShopList::kBuy;
};

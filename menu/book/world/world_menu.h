// The world map menu, root 24: the places the party knows in three
// regions, the picture, name and description of the place under the
// cursor, the navigation map beside the list (or filling the screen), the
// goods of a town's first shop or the monsters met at another place with
// jumps into the item and monster books, the navigation rate bars, and the
// move of the party straight to the place.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/book/books/book_common.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

// Held below through unique_ptr while incomplete, which is why the owning classes declare their
// destructors here and define them in the source file.
class CFontString;
class CMenuObjComItemInfo;
class CMenuObjHelpBar;
class CMenuObjWorld;

// Root 24's factory for the manager's root table.
CMenuObjBase* MakeMenuObjWorld(CMenuObjManager* manager);

// Region numbers index the lists directly, so regions 1 to 3 need four slots; slot 0 is outside
// the cycle of keys and tabs.
constexpr int32_t kWorldRegions = 4;

// index is the position in the world records and id is the place's own number. They differ: in the
// tests place 7 is record 4. Text getters and SetPlace take the index, SelectById and the
// navigation calls the id.
struct WorldPlaceEntry {
  int32_t index = 0;
  int32_t id = 0;
  std::string name;
  int32_t region = 0;
};
// The known places by region (1-3 used), record 0 never listed.
void BuildWorldPlaceLists(std::vector<WorldPlaceEntry> (&lists)[kWorldRegions]);

// One article of a shop, filed under its kind in CMenuObjWorldItemList::lists.
struct WorldGoodsEntry {
  std::string name;
  std::string description;
  int32_t item = 0;
  int32_t price = 0;
  int32_t category = 0;
  int32_t kind = 0;
};
// shopId is what the place list hands to CMenuObjWorldItemList::SetShop after a town is confirmed.
struct WorldShopEntry {
  int32_t shopId = 0;
  std::string name;
};
struct WorldMonsterEntry {
  int32_t enemyId = 0;
  int32_t bookNo = 0;
  int32_t icon = 0;
  std::string name;
};
// The met monsters of a place's encounter groups, each once, in the order
// of the record, the encounter slots and the group slots.
std::vector<WorldMonsterEntry> BuildWorldMonsters(int32_t placeIndex);

// Shows the shared menu background when the menu opens and hides it on the stop request, so the
// two overrides belong together.
class CMenuObjWorldBG : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjWorldBG"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  void Draw() override;
};

class CMenuObjWorldBG2 : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjWorldBG2"; }
  void BeginTransition() override;
};

// The map panel beside the list. The list's Input hides it in view mode 1 and shows it in the
// others.
class CMenuObjWorldMap : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjWorldMap"; }
  void Draw() override;
};

// The two rate bars, visible only while the list's view mode is 2.
class CMenuObjWorldDog : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjWorldDog"; }
  void Draw() override;
};

class CMenuObjWorldInfo : public CMenuObjBase {
 public:
  explicit CMenuObjWorldInfo(CMenuObjManager* manager);
  ~CMenuObjWorldInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjWorldInfo"; }
  void BeginTransition() override;
  void Draw() override;
  void SetPlace(int32_t index);

  // Record index of the place shown; below 1 the picture sprite is hidden.
  int32_t placeIndex = 0;
  menu::book::BookPicture picture;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjWorldCate : public CMenuObjBase {
 public:
  CMenuObjWorldCate(CMenuObjManager* manager, CMenuObjWorld* root);
  ~CMenuObjWorldCate() override;
  const char* GetTypeName() const override { return "class CMenuObjWorldCate"; }
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  void Draw() override;

  // Counts from 0, while the list's category counts from 1. The list's Input sets it to category -
  // 1, so it follows the keys as well as the pointer.
  int32_t highlight = 0;

 private:
  // Not owned: the root deletes this object, and the pointer serves to reach the list.
  CMenuObjWorld* root_;
  std::unique_ptr<CSysTexObj> sheet_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjWorldList : public CMenuObjBaseListScr {
 public:
  CMenuObjWorldList(CMenuObjManager* manager, CMenuObjWorld* root);
  ~CMenuObjWorldList() override;
  const char* GetTypeName() const override { return "class CMenuObjWorldList"; }
  // Only stores the region. The item count stays that of the old one until BuildLists runs, and
  // BeginTransition picks the region anew in any case.
  void SetPage(int32_t region) override { category = region; }
  int32_t GetPage() override { return category; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;

  void BuildLists();
  void SelectById(int32_t placeId);
  // Unchecked: category has to be within 0 to 3, which BuildLists restores.
  const std::vector<WorldPlaceEntry>& Current() const { return lists[category]; }

  std::vector<WorldPlaceEntry> lists[kWorldRegions];
  int32_t category = 1;
  // 0 is the list with the map beside it, 1 the navigation map filling the screen, 2 the list with
  // the rate bars.
  int32_t viewMode = 0;
  // False in view mode 1, where region keys and Confirm are ignored; the view keys, the move and
  // Cancel still work.
  bool listActive = true;
  // Set by SelectById and used up by the next BeginTransition. jumpCategory and jumpIndex mean
  // something only while it is true.
  bool jumpPending = false;
  int32_t jumpCategory = 0, jumpIndex = 0;

 private:
  void Confirm(const WorldPlaceEntry& place);
  CMenuObjWorld* root_;
  std::unique_ptr<CFontString> font_;
};

// The goods of one shop, one list per kind. The region keys step through kinds here, and only
// non-empty ones are visited: with kinds 2 and 5 filled, right from 5 returns to 2.
class CMenuObjWorldItemList : public CMenuObjBaseListScr {
 public:
  static constexpr int32_t kKinds = 12;
  CMenuObjWorldItemList(CMenuObjManager* manager, CMenuObjWorld* root);
  ~CMenuObjWorldItemList() override;
  const char* GetTypeName() const override { return "class CMenuObjWorldItemList"; }
  void SetPage(int32_t k) override;
  int32_t GetPage() override { return kind; }
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;

  // Takes a shop id, not a place. The place list calls it before it shows the panel and gives it
  // the focus.
  void SetShop(int32_t shopId);
  void BuildLists();
  // Unchecked: kind has to be within 0 to kKinds - 1.
  const std::vector<WorldGoodsEntry>& Current() const { return lists[kind]; }

  std::vector<WorldGoodsEntry> lists[kKinds];
  std::vector<int32_t> kinds;  // the non-empty kinds, ascending
  int32_t shopId = 0;
  int32_t kind = 2;

 private:
  void LimitKind();
  CMenuObjWorld* root_;
  std::unique_ptr<CSysTexObj> sheet_;
  std::unique_ptr<CFontString> font_;
};

// Turns a town into its shops. The place list sets the cursor to 0, calls SetPlace and then takes
// GetCurrent, which is how a town opens its first shop.
class CMenuObjWorldListShop : public CMenuObjBaseListScr {
 public:
  CMenuObjWorldListShop(CMenuObjManager* manager, CMenuObjWorld* root);
  ~CMenuObjWorldListShop() override;
  const char* GetTypeName() const override { return "class CMenuObjWorldListShop"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  void SetPlace(int32_t placeIndex);
  // The shop under the cursor; null when none.
  const WorldShopEntry* GetCurrent() const;

  std::vector<WorldShopEntry> entries;
  // Record indexes start at 0, so -1 matches no place.
  int32_t place = -1;

 private:
  CMenuObjWorld* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjWorldListMons : public CMenuObjBaseListScr {
 public:
  CMenuObjWorldListMons(CMenuObjManager* manager, CMenuObjWorld* root);
  ~CMenuObjWorldListMons() override;
  const char* GetTypeName() const override { return "class CMenuObjWorldListMons"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;

  // Takes a record index, like the other SetPlace methods.
  void SetPlace(int32_t placeIndex);

  std::vector<WorldMonsterEntry> entries;
  int32_t place = -1;

 private:
  CMenuObjWorld* root_;
  std::unique_ptr<CFontString> font_;
};

// Owns the panels and is the common point through which they reach each other, hence the public
// pointers. As a jump target it lets the books open the menu on a chosen place.
class CMenuObjWorld : public CMenuObjBase, public menu::book::CMenuBookJumpTarget {
 public:
  explicit CMenuObjWorld(CMenuObjManager* manager);
  ~CMenuObjWorld() override;
  const char* GetTypeName() const override { return "class CMenuObjWorld"; }
  void BeginTransition() override;
  bool Input() override;
  // Takes a place id and has to be called before the menu opens.
  void SelectById(int32_t placeId) override;

  CMenuObjWorldBG* background = nullptr;
  CMenuObjWorldBG2* background2 = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjWorldList* list = nullptr;
  CMenuObjWorldMap* map = nullptr;
  CMenuObjWorldInfo* info = nullptr;
  CMenuObjWorldItemList* goods = nullptr;
  CMenuObjWorldListShop* shops = nullptr;
  CMenuObjWorldListMons* monsters = nullptr;
  CMenuObjWorldCate* tabs = nullptr;
  CMenuObjComItemInfo* itemInfo = nullptr;
  CMenuObjWorldDog* rates = nullptr;
};

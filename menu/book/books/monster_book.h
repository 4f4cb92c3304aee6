// The monster book, root 16: the monsters the party has met in nine
// categories, the menu model of the one under the cursor once the cursor
// rests, its parameters, and two sub-pages (element resistances and three
// values; its place and the items it carries) from which the player jumps
// to the world map or the item book.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/book/books/book_common.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjComBGBook;
class CMenuObjHelpBar;
class CMenuObjBookMons;
class CMenuObjBookMonsPage;

// Root 16's factory for the manager's root table.
CMenuObjBase* MakeMenuObjBookMons(CMenuObjManager* manager);

constexpr int32_t kMonsterCategories = 9;

struct MonsterBookEntry {
  int32_t index = 0;
  int32_t enemyId = 0;
  int32_t icon = 0;
  int32_t category = 0;
  std::string name;
  int32_t number = 0;
};

// The nine category lists of the met monsters, in table order.
void BuildMonsterBookLists(std::vector<MonsterBookEntry> (&lists)[kMonsterCategories]);

class CMenuObjBookMonsSelect : public CMenuObjBaseListScr {
 public:
  CMenuObjBookMonsSelect(CMenuObjManager* manager, CMenuObjBookMons* root, CMenuObjBookMonsPage* page);
  ~CMenuObjBookMonsSelect() override;
  const char* GetTypeName() const override { return "class CMenuObjBookMonsSelect"; }
  void SetPage(int32_t category) override;
  int32_t GetPage() override { return category; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;

  void BuildLists();
  // Opens the book on the monster at its next opening (the last match).
  void SelectById(int32_t enemyId);
  const std::vector<MonsterBookEntry>& Current() const { return lists[category]; }

  std::vector<MonsterBookEntry> lists[kMonsterCategories];
  int32_t category = 0;
  int32_t inputFrames = 0;
  bool jumpPending = false;
  int32_t jumpCategory = 0, jumpIndex = 0;

 private:
  CMenuObjBookMons* root_;
  CMenuObjBookMonsPage* page_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBookMonsCate : public CMenuObjBase {
 public:
  CMenuObjBookMonsCate(CMenuObjManager* manager, CMenuObjBookMonsSelect* list);
  ~CMenuObjBookMonsCate() override;
  const char* GetTypeName() const override { return "class CMenuObjBookMonsCate"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  void Draw() override;

 private:
  CMenuObjBookMonsSelect* list_;
  std::unique_ptr<CSysTexObj> sheet_;
  std::unique_ptr<CFontString> font_;
};

// The parameters of the selected record: `param` is its record index.
class CMenuObjBookMonsData : public CMenuObjBase {
 public:
  explicit CMenuObjBookMonsData(CMenuObjManager* manager);
  ~CMenuObjBookMonsData() override;
  const char* GetTypeName() const override { return "class CMenuObjBookMonsData"; }
  void Draw() override;

  int32_t number = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBookMonsDataSub00 : public CMenuObjBase {
 public:
  explicit CMenuObjBookMonsDataSub00(CMenuObjManager* manager);
  ~CMenuObjBookMonsDataSub00() override;
  const char* GetTypeName() const override { return "class CMenuObjBookMonsDataSub00"; }
  void Draw() override;
  // The element icons shown: below 100 on the first row, above on the
  // second, by element number.
  std::vector<int32_t> weak, strong;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBookMonsDataSub01 : public CMenuObjBaseList {
 public:
  explicit CMenuObjBookMonsDataSub01(CMenuObjManager* manager);
  ~CMenuObjBookMonsDataSub01() override;
  const char* GetTypeName() const override { return "class CMenuObjBookMonsDataSub01"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // The item of row 1-5 of the record (0 outside).
  static int32_t RowItem(int32_t record, int32_t row);

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBookMonsPage : public CMenuObjBase {
 public:
  CMenuObjBookMonsPage(CMenuObjManager* manager, CMenuObjBookMons* root);
  ~CMenuObjBookMonsPage() override;
  const char* GetTypeName() const override { return "class CMenuObjBookMonsPage"; }
  void BeginTransition() override;
  bool Input() override;
  void ToggleSubPanel();

  int32_t subPage = 0;
  CMenuObjBookMonsSelect* list = nullptr;
  CMenuObjBookMonsData* data = nullptr;
  CMenuObjBookMonsCate* tabs = nullptr;
  CMenuObjBookMonsDataSub00* sub0 = nullptr;
  CMenuObjBookMonsDataSub01* sub1 = nullptr;
};

class CMenuObjBookMons : public CMenuObjBase, public menu::book::CMenuBookJumpTarget {
 public:
  explicit CMenuObjBookMons(CMenuObjManager* manager);
  ~CMenuObjBookMons() override;
  const char* GetTypeName() const override { return "class CMenuObjBookMons"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  void SelectById(int32_t enemyId) override;
  void RequestModel(int32_t enemyId);

  int32_t modelRequested = 0;
  int32_t modelShown = 0;
  int32_t modelRequestFrame = 0;
  // Frames of the screen (the work queue's count while it runs).
  int32_t frames = 0;
  CMenuObjComBGBook* background = nullptr;
  CMenuObjBookMonsPage* page = nullptr;
  CMenuObjHelpBar* help = nullptr;
};

// Where the chosen menu model goes (the menu 3D model by default; tests
// record it).
using MenuModelSelector = void (*)(int32_t id);
void SetMonsterBookModelSelector(MenuModelSelector selector);

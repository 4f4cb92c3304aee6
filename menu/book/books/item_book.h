// The item book, root 15: every item the party has ever held in the item
// kinds (kinds 2-10 on tabs), with the item's picture, number, name and
// description, and the monsters that drop it and the places where it is
// found, from which the player jumps to the monster book or the world map.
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
class CMenuObjItemBook;
class CMenuObjItemBookPage;

// Root 15's factory for the manager's root table.
CMenuObjBase* MakeMenuObjItemBook(CMenuObjManager* manager);

constexpr int32_t kItemBookKinds = 12;

struct ItemBookEntry {
  int32_t index = 0;
  int32_t itemId = 0;
  std::string name;
  int32_t number = 0;
};

// The twelve kind lists of the ever-held items, in table order.
void BuildItemBookLists(std::vector<ItemBookEntry> (&lists)[kItemBookKinds]);
// The description of an item as the data panel shows it (item 665's first
// "(STA)" tag becomes the glyph of the moon selector).
std::string ItemBookDescription(int32_t itemId);

class CMenuObjItemBookSelect : public CMenuObjBaseListScr {
 public:
  CMenuObjItemBookSelect(CMenuObjManager* manager, CMenuObjItemBook* root, CMenuObjItemBookPage* page);
  ~CMenuObjItemBookSelect() override;
  const char* GetTypeName() const override { return "class CMenuObjItemBookSelect"; }
  void SetPage(int32_t kind) override;
  int32_t GetPage() override { return category; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;

  void BuildLists();
  void SelectById(int32_t itemId);
  const std::vector<ItemBookEntry>& Current() const { return lists[category]; }

  std::vector<ItemBookEntry> lists[kItemBookKinds];
  int32_t category = 2;
  bool jumpPending = false;
  int32_t jumpCategory = 0, jumpIndex = 0;

 private:
  CMenuObjItemBook* root_;
  CMenuObjItemBookPage* page_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjItemBookCate : public CMenuObjBase {
 public:
  CMenuObjItemBookCate(CMenuObjManager* manager, CMenuObjItemBookSelect* list);
  ~CMenuObjItemBookCate() override;
  const char* GetTypeName() const override { return "class CMenuObjItemBookCate"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  void Draw() override;

 private:
  CMenuObjItemBookSelect* list_;
  std::unique_ptr<CSysTexObj> sheet_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjItemBookData : public CMenuObjBase {
 public:
  explicit CMenuObjItemBookData(CMenuObjManager* manager);
  ~CMenuObjItemBookData() override;
  const char* GetTypeName() const override { return "class CMenuObjItemBookData"; }
  void BeginTransition() override;
  void Draw() override;
  void SetItem(int32_t itemId);

  int32_t itemId = 0;
  int32_t number = 0;
  int32_t pageNumber = 1;
  menu::book::BookPicture picture;

 private:
  std::unique_ptr<CFontString> font_;
};

// The dropping monsters and the places of the item in `param`.
class CMenuObjItemBookDataSub00 : public CMenuObjBaseList {
 public:
  explicit CMenuObjItemBookDataSub00(CMenuObjManager* manager);
  ~CMenuObjItemBookDataSub00() override;
  const char* GetTypeName() const override { return "class CMenuObjItemBookDataSub00"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // The enemy id of rows 0-3 or the place id of rows 4-5 of the item.
  static int32_t RowSource(int32_t itemId, int32_t row);

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjItemBookDataSub01 : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjItemBookDataSub01"; }
};

class CMenuObjItemBookPage : public CMenuObjBase {
 public:
  CMenuObjItemBookPage(CMenuObjManager* manager, CMenuObjItemBook* root);
  ~CMenuObjItemBookPage() override;
  const char* GetTypeName() const override { return "class CMenuObjItemBookPage"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;

  int32_t subPage = 1;
  CMenuObjItemBookData* data = nullptr;
  CMenuObjItemBookSelect* list = nullptr;
  CMenuObjItemBookCate* tabs = nullptr;
  CMenuObjItemBookDataSub00* sub0 = nullptr;
  CMenuObjItemBookDataSub01* sub1 = nullptr;
};

class CMenuObjItemBook : public CMenuObjBase, public menu::book::CMenuBookJumpTarget {
 public:
  explicit CMenuObjItemBook(CMenuObjManager* manager);
  ~CMenuObjItemBook() override;
  const char* GetTypeName() const override { return "class CMenuObjItemBook"; }
  bool Input() override;
  void SelectById(int32_t itemId) override;

  CMenuObjComBGBook* background = nullptr;
  CMenuObjItemBookPage* page = nullptr;
  CMenuObjHelpBar* help = nullptr;
};

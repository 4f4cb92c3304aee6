// The battle book, root 23: the battle lessons the player has unlocked, in
// table order, and the page under the cursor with its number, title and
// body, whose console button tags show the player's own bindings on some
// pages. Moving the cursor turns the page; cancel goes back to the node
// that opened the book.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjComBGBook;
class CMenuObjHelpBar;
class CMenuObjBattleBook;

// Root 23's factory for the manager's root table.
CMenuObjBase* MakeMenuObjBattleBook(CMenuObjManager* manager);

// The body of page index `pageIndex` with its button tags replaced as the
// page asks, for the menu input device of kind `deviceKind` (1 mouse, 2
// keyboard, 3 XInput pad, 4 DirectInput pad).
std::string BattleBookPageText(int32_t pageIndex, std::string body, int32_t deviceKind);

struct BattleBookEntry {
  int32_t index = 0;
  int32_t id = 0;
  std::string title;
  bool isLatest = false;
};

class CMenuObjBattleBookText1 : public CMenuObjBase {
 public:
  explicit CMenuObjBattleBookText1(CMenuObjManager* manager);
  ~CMenuObjBattleBookText1() override;
  const char* GetTypeName() const override { return "class CMenuObjBattleBookText1"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  int32_t pageIndex = 0;
  // The body as last drawn (after the substitution).
  std::string shownBody;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBattleBookList : public CMenuObjBaseListScr {
 public:
  CMenuObjBattleBookList(CMenuObjManager* manager, CMenuObjBattleBook* root, CMenuObjBattleBookText1* text);
  ~CMenuObjBattleBookList() override;
  const char* GetTypeName() const override { return "class CMenuObjBattleBookList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void BuildList();

  std::vector<BattleBookEntry> entries;

 private:
  CMenuObjBattleBook* root_;
  CMenuObjBattleBookText1* text_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBattleBookPaper : public CMenuObjBase {
 public:
  CMenuObjBattleBookPaper(CMenuObjManager* manager, CMenuObjBattleBook* root);
  ~CMenuObjBattleBookPaper() override;
  const char* GetTypeName() const override { return "class CMenuObjBattleBookPaper"; }
  bool Input() override;

  CMenuObjBattleBookList* list = nullptr;
  CMenuObjBattleBookText1* text = nullptr;
};

class CMenuObjBattleBook : public CMenuObjBase {
 public:
  explicit CMenuObjBattleBook(CMenuObjManager* manager);
  ~CMenuObjBattleBook() override;
  const char* GetTypeName() const override { return "class CMenuObjBattleBook"; }
  bool Input() override;

  CMenuObjComBGBook* background = nullptr;
  CMenuObjBattleBookPaper* paper = nullptr;
  CMenuObjHelpBar* help = nullptr;
};

// The synopsis screen, root 14: the story summaries the player has
// reached, in table order, with the cursor opening on the latest, and the
// summary under the cursor with its number, title, picture and body text,
// page by page (confirm turns the pages in a cycle).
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
class CMenuObjSynopsis;

// Root 14's factory for the manager's root table.
CMenuObjBase* MakeMenuObjSynopsis(CMenuObjManager* manager);

struct SynopsisEntry {
  int32_t index = 0;
  int32_t id = 0;
  int32_t spanStart = 0;
  int32_t spanEnd = 0;
  std::string title;
  std::string imageName;
  std::string imageName2;
};

class CMenuObjSynopsisText1 : public CMenuObjBase {
 public:
  explicit CMenuObjSynopsisText1(CMenuObjManager* manager);
  ~CMenuObjSynopsisText1() override;
  const char* GetTypeName() const override { return "class CMenuObjSynopsisText1"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  void SetSynopsis(int32_t index);
  void NextPage() override;

  int32_t shownIndex = 0;
  int32_t page = 0;
  int32_t pageCount = 0;
  menu::book::BookPicture picture;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjSynopsisList : public CMenuObjBaseListScr {
 public:
  CMenuObjSynopsisList(CMenuObjManager* manager, CMenuObjSynopsis* root, CMenuObjSynopsisText1* text);
  ~CMenuObjSynopsisList() override;
  const char* GetTypeName() const override { return "class CMenuObjSynopsisList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void BuildEntries();

  std::vector<SynopsisEntry> entries;

 private:
  CMenuObjSynopsis* root_;
  CMenuObjSynopsisText1* text_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjSynopsisPaper : public CMenuObjBase {
 public:
  CMenuObjSynopsisPaper(CMenuObjManager* manager, CMenuObjSynopsis* root);
  ~CMenuObjSynopsisPaper() override;
  const char* GetTypeName() const override { return "class CMenuObjSynopsisPaper"; }
  bool Input() override;
  void Draw() override;

  CMenuObjSynopsisList* list = nullptr;
  CMenuObjSynopsisText1* text = nullptr;
};

class CMenuObjSynopsis : public CMenuObjBase {
 public:
  explicit CMenuObjSynopsis(CMenuObjManager* manager);
  ~CMenuObjSynopsis() override;
  const char* GetTypeName() const override { return "class CMenuObjSynopsis"; }
  bool Input() override;

  CMenuObjComBGBook* background = nullptr;
  CMenuObjSynopsisPaper* paper = nullptr;
  CMenuObjHelpBar* help = nullptr;
};

// The cooking screen, root 11, opened from the camp menu: the cook panel
// (the cook and the chosen recipe), the member list and the list of learned
// recipes that fill it, the ingredients of a recipe, the party's mastery of
// it, the result window after a cooking attempt, and the four cooking
// shortcuts (a recipe and a cook each) that the battle uses.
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
class CMenuObjComCookInfo;
class CMenuObjComName;
class CMenuObjCook;
class CMenuObjHelpBar;
class CMenuObjMessageBox;

// Root 11's factory for the manager's root table.
CMenuObjBase* MakeMenuObjCook(CMenuObjManager* manager);

// The text of the result window's effect line for a successful dish of
// recipe row `row` with the repetition bonus (0 or negative), and its two
// slot values: the effect's name text id (0: no effect line) and the value
// text ("" for kind 11, a plain number for kind 5, else with "%").
struct CookEffectLine {
  int32_t textId = 0;    // what sprite 2402 shows; 0 for nothing
  int32_t nameText = 0;  // text slot 2 (lasting effects only)
  std::string value;     // text slot 3 (lasting effects only)
};
CookEffectLine CookResultEffect(int32_t row, int32_t bonus);

struct CookIngredientRow {
  std::string name;
  int32_t category = 0;
  int32_t needed = 0;
  int32_t held = 0;
  int32_t kind = 0;
};

struct CookRecipeRow {
  int32_t row = 0;
  int32_t id = 0;
  std::string name;
};

class CMenuObjCookIngred : public CMenuObjBase {
 public:
  explicit CMenuObjCookIngred(CMenuObjManager* manager);
  ~CMenuObjCookIngred() override;
  const char* GetTypeName() const override { return "class CMenuObjCookIngred"; }
  void BeginTransition() override;
  void Draw() override;
  // Nothing for the row shown; else the ingredient records of the row.
  void SetRecipe(int32_t row);
  void Rebuild();

  std::vector<CookIngredientRow> rows;
  int32_t recipe = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjCookCharge : public CMenuObjBaseCharaStatus {
 public:
  CMenuObjCookCharge(CMenuObjManager* manager, CMenuObjCook* root);
  ~CMenuObjCookCharge() override;
  const char* GetTypeName() const override { return "class CMenuObjCookCharge"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void UpdateTransition() override;
  bool Input() override;
  void Draw() override;

  int32_t row = 0;

 private:
  void Cook(int32_t recipeRow);
  CMenuObjCook* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjCookList : public CMenuObjBaseListScr {
 public:
  CMenuObjCookList(CMenuObjManager* manager, CMenuObjCook* root);
  ~CMenuObjCookList() override;
  const char* GetTypeName() const override { return "class CMenuObjCookList"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  void RebuildRecipes();
  void SetCursorToRecipe(int32_t id);
  // The recipe row under the cursor; 0 for none.
  int32_t CursorRow() const;

  std::vector<CookRecipeRow> rows;
  int32_t shortcutSlot = 0;
  int32_t shortcutCook = 0;

 private:
  CMenuObjCook* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjCookCharaOne : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjCookCharaOne(CMenuObjManager* manager);
  ~CMenuObjCookCharaOne() override;
  const char* GetTypeName() const override { return "class CMenuObjCookCharaOne"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void Draw() override;
  // The portrait's expression row: 2 loves, 3 dislikes (or a failed dish),
  // else 0; 0 without the reaction flag.
  int32_t ReactionRow() const;

  int32_t recipe = 0;
  uint8_t reaction = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjCookCharaList : public CMenuObjBase {
 public:
  CMenuObjCookCharaList(CMenuObjManager* manager, CMenuObjCook* root);
  ~CMenuObjCookCharaList() override;
  const char* GetTypeName() const override { return "class CMenuObjCookCharaList"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  void SetRecipe(int32_t row);
  void SetReaction(bool on);

  CMenuObjCookCharaOne* members[9] = {};
  int32_t cursor = 0;
  int32_t shortcutSlot = 0;

 private:
  CMenuObjCook* root_;
};

class CMenuObjCookShortCut : public CMenuObjBaseList {
 public:
  CMenuObjCookShortCut(CMenuObjManager* manager, CMenuObjCook* root);
  ~CMenuObjCookShortCut() override;
  const char* GetTypeName() const override { return "class CMenuObjCookShortCut"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

 private:
  void Leave();
  CMenuObjCook* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjCookUse : public CMenuObjBase {
 public:
  CMenuObjCookUse(CMenuObjManager* manager, CMenuObjCook* root);
  ~CMenuObjCookUse() override;
  const char* GetTypeName() const override { return "class CMenuObjCookUse"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  // Nothing for the row shown; else loads the dish picture of the row.
  void SetRecipe(int32_t row);
  bool HasPicture() const { return picture.IsValid(); }

  int32_t recipe = -1;
  CSysTexDic dictionary;
  CSysTexObj picture;

 private:
  CMenuObjCook* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjCook : public CMenuObjBase {
 public:
  explicit CMenuObjCook(CMenuObjManager* manager);
  ~CMenuObjCook() override;
  const char* GetTypeName() const override { return "class CMenuObjCook"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  void SetHelp(int32_t textId);
  // The ingredients panel, the recipe information and the member panels
  // show a recipe row.
  void ShowRecipe(int32_t row);

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComCookInfo* info = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjCookIngred* ingredients = nullptr;
  CMenuObjCookCharge* charge = nullptr;
  CMenuObjCookList* list = nullptr;
  CMenuObjCookCharaList* members = nullptr;
  CMenuObjCookShortCut* shortcut = nullptr;
  CMenuObjCookUse* result = nullptr;
  CMenuObjMessageBox* messageBox = nullptr;
};

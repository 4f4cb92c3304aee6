// The information panels: a title line and a body text for what the owning
// screen points at. `CMenuObjComInfo` shows two free texts,
// `CMenuObjComItemInfo` an item (icon, name, description or details, the
// characters it is for), `CMenuObjComSkillInfo` a skill (name, help, the
// members who learned it) and `CMenuObjComCookInfo` a recipe (icon, name,
// help).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_obj.h"

class CFontString;

class CMenuObjComInfo : public CMenuObjBase {
 public:
  explicit CMenuObjComInfo(CMenuObjManager* manager);
  ~CMenuObjComInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjComInfo"; }
  // Title and body become empty.
  void BeginTransition() override;
  bool Input() override { return false; }
  void Draw() override;
  CMenuSprManager* GetSprManager() override;

  std::string title;
  std::string body;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjComItemInfo : public CMenuObjBase {
 public:
  explicit CMenuObjComItemInfo(CMenuObjManager* manager);
  ~CMenuObjComItemInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjComItemInfo"; }
  // Detail 0, then item 0 with its icon released.
  void BeginTransition() override;
  bool Input() override { return false; }
  // The detail toggle.
  void UpdateTransition() override;
  void Draw() override;
  CMenuSprManager* GetSprManager() override;

  // Nothing for the item shown; else shows `id`, with loadIcon loading its
  // icon dictionary (an item without an icon name drops the icon).
  void SetItem(int32_t id, bool loadIcon);
  // The icon part of SetItem for `id` (-1: the item shown).
  void ReloadIcon(int32_t id);
  void ReleaseIcon();
  // The base's BeginTransition, then item 0 and detail 0 (no icon work).
  void BeginShow();
  int32_t ToggleDetail();
  int32_t GetDetail() const { return detail; }
  void SetDetail(int32_t v) { detail = v; }
  bool HasIcon() const { return icon.IsValid(); }
  bool IsIconLoading() const { return icon.IsLoading(); }

  CSysTexDic iconDic;
  CSysTexObj icon;
  int32_t item = -1;
  int32_t detail = 0;

 private:
  void Body(int32_t kind);
  std::unique_ptr<CFontString> titleFont_, font_;
};

class CMenuObjComSkillInfo : public CMenuObjBase {
 public:
  explicit CMenuObjComSkillInfo(CMenuObjManager* manager);
  ~CMenuObjComSkillInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjComSkillInfo"; }
  void BeginTransition() override;
  // Hides the menu cursor.
  bool Input() override;
  void Draw() override;
  CMenuSprManager* GetSprManager() override;

  int32_t skill = 0;

 private:
  std::unique_ptr<CFontString> titleFont_, font_;
};

class CMenuObjComCookInfo : public CMenuObjBase {
 public:
  explicit CMenuObjComCookInfo(CMenuObjManager* manager);
  ~CMenuObjComCookInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjComCookInfo"; }
  // Recipe 0.
  void BeginTransition() override;
  bool Input() override { return false; }
  void Draw() override;
  CMenuSprManager* GetSprManager() override;

  // Nothing for the recipe shown; else shows recipe index `i`, loading its
  // icon (a recipe without an icon name keeps the icon it had).
  void SetRecipe(int32_t i);
  void ReleaseIcon();

  CSysTexDic iconDic;
  CSysTexObj icon;
  int32_t recipe = -1;

 private:
  std::unique_ptr<CFontString> titleFont_, font_;
};

// A picture name that stays inside "sim:/UI/": not empty, without a path
// separator, a drive colon or "..".
bool IsMenuPictureName(const std::string& name);
// Loads the picture dictionary "sim:/UI/" + name (".txm", ".txv") and binds
// its texture "U_" + name; false (nothing loaded) for a name that is not a
// picture name.
bool LoadMenuPicture(const std::string& name, CSysTexDic* dic, CSysTexObj* icon);

// Shows a skill kind's mark (kinds 0-3: an icon cell beside the sprite's
// own and a tint); other kinds keep the sprite's cell.
void SetSkillKindMark(CMenuSprObj* mark, int32_t kind);
// Puts the portrait cell of character `charaId` on a sprite of the
// portrait sheet (48 x 64 texel cells, five a row, on 256 x 128).
void SetPortraitSheetCell(CMenuSprObj* sprite, int32_t charaId);
// The four attribute labels of the detail block, right-aligned in their
// field: 4 + max(W - length, 0) bytes with W = 2 for text languages 0, 9
// and 10 and 6 for the others (the length in UTF-16 units).
std::string ItemAttributeLabel(const std::string& label, int language);

// The field's item-information window (its hooks, which app/ installs):
// an item panel made on the menu manager for `item` at (188, 494, 0),
// drawn at a layer, and freed with its icon.
void* MakeFieldItemPanel(int32_t item);
void DrawFieldItemPanel(void* panel, int32_t layer);
void DestroyFieldItemPanel(void* panel);

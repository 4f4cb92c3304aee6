// The craft window: a read-only guide with one page per craftable item:
// its kind icon and name, up to six materials with their counts, a monster
// that drops each material and the place where it is met, up to three
// skills the item carries and its description. Confirm or Cancel turns to
// the next item; the window closes after the last.
//
// The battle tables (encounters, enemy groups, enemy status, skills) and
// the world data's places sit above the window system: they answer
// through CraftDataHooks, and without hooks every material shows the
// fallback texts.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"
#include "ui/window/window_text_block.h"

struct CraftDataHooks {
  // The place's encounter ids (at most `capacity`); -1 when the world data
  // has no such place.
  int (*placeEncounters)(int32_t place, int32_t* out, int capacity) = nullptr;
  // Words 6-15 of an encounter record (enemy group ids); false without one.
  bool (*encounterGroups)(int32_t encounter, int32_t out[10]) = nullptr;
  // Words 6-13 of an enemy group record (enemy ids); false without one.
  bool (*groupEnemies)(int32_t group, int32_t out[8]) = nullptr;
  // An enemy's four drop item ids, icon cell and name text; false without a
  // status record.
  bool (*enemyStatus)(int32_t enemy, int32_t drops[4], int32_t* iconCell, uint32_t* nameText) = nullptr;
  bool (*placeName)(int32_t place, uint32_t* nameText) = nullptr;
  // A skill's type (0-3) and name text; false without a record.
  bool (*skill)(int32_t skill, int32_t* type, uint32_t* nameText) = nullptr;
};
void SetCraftDataHooks(const CraftDataHooks& hooks);
const CraftDataHooks& GetCraftDataHooks();

struct CraftRecord {
  int32_t itemId;
  uint32_t words[3];
};

struct CraftMaterial {
  bool present = false;
  int32_t itemId = 0, category = 0, count = 0;
  float u = 0, v = 0;
  int32_t monster = 0, monsterCell = 0;
  float monsterU = 0, monsterV = 0;
  int32_t place = 0;
};

struct CraftSkill {
  bool present = false;
  int32_t id = 0, type = 0;
  float u = 0, v = 0;
  uint32_t color = 0;
};

struct CraftRow {
  CraftRecord record{};
  int32_t index = 0;
  int32_t category = 0;
  float u = 0, v = 0;
  CraftMaterial materials[6];
  CraftSkill skills[3];
};

class CWindowCraft : public CWindowBase {
 public:
  static constexpr int kSlots = 15;

  CWindowCraft();
  ~CWindowCraft() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  int GetCursor() const override { return page_; }
  int GetPageCount() const override { return int(rows_.size()); }
  bool NextPage(bool wrap) override;
  bool PrevPage(bool wrap) override;
  CFontString* GetTextObject(int slot) override;
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;
  void Layout() override;
  void FitFrame() override;

  void SetRows(const CraftRecord* records, int count);
  bool HasRows() const { return !rows_.empty(); }
  bool HasSeveralPages() const { return rows_.size() > 1; }
  bool IsFirstPage() const { return page_ == 0; }
  bool IsLastPage() const { return GetPageCount() == page_ + 1; }
  static int32_t FindSourceMonster(int32_t material, int32_t place);
  static uint32_t GetSkillTypeColour(int type);

  float GetGap(int i) const { return i >= 0 && i < 3 ? gaps_[i] : 0.0f; }
  void SetGap(int i, float v) {
    if (i >= 0 && i < 3 && v >= 0) gaps_[i] = v;
  }
  float GetColumnWidth(int i) const { return i >= 0 && i < 4 ? columns_[i] : 0.0f; }
  void SetColumnWidth(int i, float v) {
    if (i >= 0 && i < 4 && v >= 0) columns_[i] = v;
  }
  const std::vector<CraftRow>& GetRows() const { return rows_; }
  const CFontString& GetIndicator() const { return indicator_; }

 private:
  void BuildTexts();
  void Icon(CSysTexObj* texture, float left, float top, float u, float v, float cell, uint32_t color, int32_t priority);

  WindowTextBlock slots_[kSlots];
  CSysTexObj barTexture_, tileTexture_, kindTexture_, monsterTexture_, skillTexture_;
  CFontString indicator_;
  float gaps_[3] = {35, 10, 35};
  float columns_[4] = {290, 290, 290, 270};
  std::vector<CraftRow> rows_;
  int32_t page_ = 0;
  bool released_ = false;
};

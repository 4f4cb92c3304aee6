// The arts screen, root 3: one party member's arts. In control modes 0 and
// 1 the member's own shortcut slots (and, below them, the party shortcut
// slots) are edited from the manual list of learned arts; in mode 2 the
// automatic list switches arts on and off for automatic use. Healing arts
// are used from the menu through the target selection, and in a battle the
// automatic list picks an art for immediate use. The information panel
// describes the art under the cursor and pages through the arts derived
// from it.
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
class CMenuObjComCharaList;
class CMenuObjComName;
class CMenuObjComStatus;
class CMenuObjHelpBar;
class CMenuObjMagicArts;

// Root 3's factory for the manager's root table.
CMenuObjBase* MakeMenuObjMagicArts(CMenuObjManager* manager);

// Where a battle pick goes (app/ writes it into the battle menu's state):
// the acting character and the art's id.
using ArtsBattlePick = void (*)(int32_t chara, int32_t artsId);
void SetArtsBattlePick(ArtsBattlePick pick);
ArtsBattlePick GetArtsBattlePick();

// The item that opens the second arts set.
constexpr int32_t kArtsSetItem = 1757;

struct ArtsListEntry {
  int32_t arts = 0;  // arts table index; 0 the empty entry
  std::string name;
  int32_t type = 0;
  int32_t menuUse = 0;  // 1: usable from the camp menu
};
// The learned arts of the member at a position, in table order.
void BuildArtsList(int32_t position, std::vector<ArtsListEntry>* out);
// A list row's text colour (all four corners), outlined or not.
void SetTextColor(CFontString* font, uint32_t color, bool outline);
// The icon cell of an arts type on its sprite: one per type 1-5, one for 6
// and 7, one for any other value.
void SetTypeIcon(CMenuSprObj* icon, int32_t type);
// Types 6 and 7 are bound and used only while system flag 8 is set.
bool ArtsTypeRestricted(int32_t type);

// Help and label texts with their console button tags: the first "(L1)"
// tag of `text` becomes the glyph tag of `action`; in an own slot label on
// the keyboard or mouse the "(LTN)" tag is also dropped and "+" with the
// glyph of the activate action is appended.
std::string ArtsTagText(std::string text, int32_t action);
std::string ArtsOwnSlotLabel(std::string text);

// Pressed or released on the menu device, or in a battle on player 1's
// device too.
bool ArtsActionPressed(int32_t action);
bool ArtsActionReleased(int32_t action);

struct DerivedArtsEntry {
  int32_t arts = 0;
  int32_t count = 0;  // required skills, 0-4
  int32_t skills[4] = {};
};

// The art under the cursor, its use count and TP cost, help, marks and the
// pages of the arts derived from it; paged with the item-info action
// whichever list has the focus.
class CMenuObjMagicArtsInfo : public CMenuObjBase {
 public:
  explicit CMenuObjMagicArtsInfo(CMenuObjManager* manager);
  ~CMenuObjMagicArtsInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsInfo"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void UpdateTransition() override;
  void Draw() override;
  // Rebuilds the pages when the pair changes.
  void SetArts(int32_t chara, int32_t arts);
  void BuildDerivedList();
  // The name of a required skill: for skills 435-443 the name of the title
  // their first number parameter names.
  static std::string RequiredSkillName(int32_t skillId);

  int32_t chara = 0, arts = 0, page = 0;
  std::vector<DerivedArtsEntry> pages;

 private:
  void Marks(int32_t markId, int32_t firstAttributeId, int32_t shownArts);
  std::unique_ptr<CFontString> titleFont_, font_;
};

// One member panel of the target selection.
class CMenuObjMagicArtsCharaOne : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjMagicArtsCharaOne(CMenuObjManager* manager);
  ~CMenuObjMagicArtsCharaOne() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsCharaOne"; }
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void UpdateTransition() override;
};

// Using a healing art on one member or the whole party.
class CMenuObjMagicArtsCharaList : public CMenuObjBase {
 public:
  static constexpr int32_t kOneMember = 2, kWholeParty = 3;
  explicit CMenuObjMagicArtsCharaList(CMenuObjManager* manager);
  ~CMenuObjMagicArtsCharaList() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsCharaList"; }
  void Reset() override;
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;
  void Open();
  // Pays the caster's TP when an effect applied (sound 10); else sound 4.
  void UseArts(int32_t target);
  // Heal (0 < HP < maximum), revive (HP 0) and cure (alive with an
  // ailment) of the art on one member; true when any applied.
  bool ApplyMenuEffects(int32_t position);
  // The x shift of the panel row: (4 - party count) x 64 below four.
  static float RowShift(int32_t partyCount);

  CMenuObjMagicArtsCharaOne* panels[9] = {};
  int32_t arts = 0, caster = 0, selected = 0, markBase = 3;
};

class CMenuObjMagicArtsPlayMode : public CMenuObjBase {
 public:
  explicit CMenuObjMagicArtsPlayMode(CMenuObjManager* manager);
  ~CMenuObjMagicArtsPlayMode() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsPlayMode"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

// Learned arts with their automatic-use switch (control mode 2).
class CMenuObjMagicArtsListAuto : public CMenuObjBaseListScr {
 public:
  CMenuObjMagicArtsListAuto(CMenuObjManager* manager, CMenuObjMagicArts* root);
  ~CMenuObjMagicArtsListAuto() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsListAuto"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void Rebuild();
  const ArtsListEntry* Current() const;

  std::vector<ArtsListEntry> entries;
  bool rowValid = true;

 private:
  void BattleUse(const ArtsListEntry& entry);
  CMenuObjMagicArts* root_;
  std::unique_ptr<CFontString> font_;
};

// Learned arts to bind to a shortcut slot: mode 0 for the member's own
// slots, mode 1 for a party slot with a member chosen inside the list.
class CMenuObjMagicArtsListManual : public CMenuObjBaseListScr {
 public:
  CMenuObjMagicArtsListManual(CMenuObjManager* manager, CMenuObjMagicArts* root);
  ~CMenuObjMagicArtsListManual() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsListManual"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void SetMode(int32_t mode, int32_t member);
  void SelectArts(int32_t arts);
  const ArtsListEntry* Current() const;

  std::vector<ArtsListEntry> entries;
  int32_t mode = 0, member = 0, slot = 0;
  bool rowValid = true;
  CSysTexObj iconTexture;

 private:
  bool PickMember();
  CMenuObjMagicArts* root_;
  std::unique_ptr<CFontString> font_;
};

// The member's four own shortcut slots.
class CMenuObjMagicArtsShortCut : public CMenuObjBaseList {
 public:
  CMenuObjMagicArtsShortCut(CMenuObjManager* manager, CMenuObjMagicArts* root);
  ~CMenuObjMagicArtsShortCut() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsShortCut"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  bool rowValid = true;

 private:
  CMenuObjMagicArts* root_;
  std::unique_ptr<CFontString> font_;
};

// The member's four party shortcut slots, each a character and an art.
class CMenuObjMagicArtsShortCutParty : public CMenuObjBaseList {
 public:
  CMenuObjMagicArtsShortCutParty(CMenuObjManager* manager, CMenuObjMagicArts* root);
  ~CMenuObjMagicArtsShortCutParty() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArtsShortCutParty"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  bool rowValid = true;

 private:
  CMenuObjMagicArts* root_;
  std::unique_ptr<CFontString> font_;
};

class CMenuObjMagicArts : public CMenuObjBase {
 public:
  explicit CMenuObjMagicArts(CMenuObjManager* manager);
  ~CMenuObjMagicArts() override;
  const char* GetTypeName() const override { return "class CMenuObjMagicArts"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  // Member switching, the lists shown and the focus, every frame a list
  // handles input.
  void UpdateMember();
  // With item 1757 held the other arts set.
  void ToggleArtsSet();
  void SetMember(int32_t position);
  void SetHelp(const std::string& text);
  void Leave();
  // Using the art under a list from the menu: refused without HP, with
  // ailment 8 or 32 (when `testAilments`) or an art not for the menu; else
  // the target selection opens with this mark base.
  bool OpenTargets(int32_t arts, int32_t markBase, CMenuObjBase* opener, bool testAilments);
  int32_t Chara() const;

  int32_t artsSet = 0;
  CMenuObjComBG* background = nullptr;
  CMenuObjMagicArtsPlayMode* playMode = nullptr;
  CMenuObjMagicArtsShortCut* shortcuts = nullptr;
  CMenuObjMagicArtsListManual* manual = nullptr;
  CMenuObjMagicArtsInfo* info = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComCharaList* members = nullptr;
  CMenuObjComStatus* status = nullptr;
  CMenuObjMagicArtsShortCutParty* partyShortcuts = nullptr;
  CMenuObjMagicArtsListAuto* automatic = nullptr;
  CMenuObjMagicArtsCharaList* targets = nullptr;
};

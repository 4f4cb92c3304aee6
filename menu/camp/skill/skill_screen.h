// The skill screen, root 4: one party member's skills by category, set and
// unset with skill points, the alert for skills set although the equipment
// provides them, the parameter preview of the skill under the cursor and
// the skill style with the SP pool.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjComBG;
class CMenuObjComCharaList;
class CMenuObjComInfo;
class CMenuObjComName;
class CMenuObjComParam;
class CMenuObjComSkillInfo;
class CMenuObjComStatus;
class CMenuObjHelpBar;
class CMenuObjMessageBox;
class CMenuObjSkill;

// Root 4's factory for the manager's root table.
CMenuObjBase* MakeMenuObjSkill(CMenuObjManager* manager);

struct SkillListEntry {
  int32_t skill = 0;  // skill table index
  std::string name, help;
  int32_t cost = 0, kind = 0, category = 0;
  float progress = 0;
  uint8_t fromEquipment = 0, learned = 0;
};

constexpr int32_t kSkillCategories = 6, kSkillMembers = 9;
// The six categories of the nine party positions, all built at once:
// category 0 the skills the equipment provides, then the set ones; 1-4 the
// skills of kinds 0-3 with progress or provided; 5 all of 1-4. A kind
// outside 0-3 is listed in category 5 only.
using SkillLists = std::vector<SkillListEntry>[kSkillCategories][kSkillMembers];
void BuildSkillLists(SkillLists& lists);

class CMenuObjSkillList : public CMenuObjBaseListScr {
 public:
  CMenuObjSkillList(CMenuObjManager* manager, CMenuObjSkill* root);
  ~CMenuObjSkillList() override;
  const char* GetTypeName() const override { return "class CMenuObjSkillList"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void Draw() override;
  void BuildLists();
  const std::vector<SkillListEntry>& Shown() const;
  const SkillListEntry* Current() const;

  SkillLists lists;
  int32_t category = 5;
  bool paramHidden = true;
  bool alertArmed = true;
  bool rowValid = true;
  CSysTexObj highlight;

 private:
  void Confirm(const SkillListEntry& entry);
  void CheckAlert();
  CMenuObjSkill* root_;
  std::unique_ptr<CFontString> font_;
};

// The weapon-skill list, hidden for the screen's whole life.
class CMenuObjSkillEquip : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjSkillEquip"; }
};

// The SP pool and the skill style with its rings.
class CMenuObjSkillParam : public CMenuObjBase {
 public:
  CMenuObjSkillParam(CMenuObjManager* manager, CMenuObjSkill* root);
  ~CMenuObjSkillParam() override;
  const char* GetTypeName() const override { return "class CMenuObjSkillParam"; }
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;
  // The SP gauge's share: remaining / maximum, 0 for a maximum of 0 or less.
  static float GaugeRate(int32_t remaining, int32_t maximum);

  int32_t frames = 0;

 private:
  CMenuObjSkill* root_;
  std::unique_ptr<CFontString> font_;
};

// The skills set although the equipment provides them.
class CMenuObjSkillAlert : public CMenuObjBase {
 public:
  static constexpr int32_t kShown = 6;
  explicit CMenuObjSkillAlert(CMenuObjManager* manager);
  ~CMenuObjSkillAlert() override;
  const char* GetTypeName() const override { return "class CMenuObjSkillAlert"; }
  bool Input() override;
  void Draw() override;
  void AddSkill(int32_t id) { skills.push_back(id); }

  std::vector<int32_t> skills;
  // Of the skills, those drawn (at most six).
  int32_t drawn = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjSkill : public CMenuObjBase {
 public:
  explicit CMenuObjSkill(CMenuObjManager* manager);
  ~CMenuObjSkill() override;
  const char* GetTypeName() const override { return "class CMenuObjSkill"; }
  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  // Member switching, run by the skill list every frame.
  void UpdateMember();
  void SetMember(int32_t position);
  void SetHelp(int32_t textId);
  void Notice(int32_t textId, CMenuObjBase* returnTo);
  void Leave();

  CMenuObjComBG* background = nullptr;
  CMenuObjHelpBar* help = nullptr;
  CMenuObjComCharaList* members = nullptr;
  CMenuObjComStatus* status = nullptr;
  CMenuObjComName* header = nullptr;
  CMenuObjSkillList* list = nullptr;
  CMenuObjSkillEquip* weaponSkills = nullptr;
  CMenuObjComInfo* info = nullptr;
  CMenuObjComParam* params = nullptr;
  CMenuObjSkillParam* style = nullptr;
  CMenuObjMessageBox* message = nullptr;
  CMenuObjComSkillInfo* skillInfo = nullptr;
  CMenuObjSkillAlert* alert = nullptr;
};

// The parameter panel: the member's parameters now and with an item fitted
// or a skill toggled, and the equipment slots it fits into.
#include <memory>

#include "menu/facade/menu_if.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace {

constexpr int32_t kLabels[CMenuObjComParam::kParams] = {30069, 30070, 30071, 30072, 30073, 30074};
constexpr uint32_t kHigher = 0xFF50FF50u, kLower = 0xFFFF5050u, kSame = 0xFFFFFFFFu;

const char* Text(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  return t ? t : "";
}

}  // namespace

int32_t EquipWornItem(int32_t position, int32_t slot) {
  switch (slot) {
    case 0: return MenuIF::GetMemberWeapon(position);
    case 1: return MenuIF::GetMemberEquip1(position);
    case 2: return MenuIF::GetMemberEquip3(position);
    case 3: return MenuIF::GetMemberEquip2(position);
    case 4: return MenuIF::GetMemberEquip4(position);
    default: return 0;
  }
}

bool EquipSlotItem(int32_t slot, int32_t item, int32_t chara, bool fitOnly) {
  switch (slot) {
    case 0: return MenuIF::EquipItem(item, chara, fitOnly);
    case 1: return MenuIF::EquipItemSlot1(item, chara, fitOnly);
    case 2: return MenuIF::EquipItemSlot3(item, chara, fitOnly);
    case 3: return MenuIF::EquipItemSlot2(item, chara, fitOnly);
    case 4: return MenuIF::EquipItemSlot4(item, chara, fitOnly);
    default: return false;
  }
}

CMenuObjComParam::CMenuObjComParam(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjComParam::~CMenuObjComParam() = default;

void CMenuObjComParam::Read(int32_t p, int32_t out[kParams]) {
  out[0] = MenuIF::GetMemberDerivedParamA(p);
  out[1] = MenuIF::GetMemberDerivedParamC(p);
  out[2] = MenuIF::GetMemberDerivedParamB(p);
  out[3] = MenuIF::GetMemberDerivedParamD(p);
  out[4] = MenuIF::GetMemberDerivedParamF(p);
  out[5] = MenuIF::GetMemberDerivedParamG(p);
}

void CMenuObjComParam::ReadChanged(int32_t out[kParams]) const {
  const int32_t p = param;
  const int32_t chara = MenuIF::GetPartyMember(p);
  if (item != 0 && slot >= 0 && slot <= 4 && chara != 0) {
    const int32_t worn = EquipWornItem(p, slot);
    EquipSlotItem(slot, item, chara, true);
    Read(p, out);
    EquipSlotItem(slot, worn, chara, true);
    return;
  }
  const int32_t index = skill != 0 ? MenuIF::GetSkillIndex(skill) : 0;
  if (index != 0 && chara != 0) {
    // Toggled for the reading without paying or refunding skill points.
    if (MenuIF::IsMemberSkillSet(p, index)) {
      MenuIF::UnsetMemberSkill(p, index, true, false);
      Read(p, out);
      MenuIF::SetMemberSkill(p, index, true, true, false);
    } else if (MenuIF::SetMemberSkill(p, index, true, true, false)) {
      Read(p, out);
      MenuIF::UnsetMemberSkill(p, index, true, false);
    } else {
      Read(p, out);
    }
    return;
  }
  Read(p, out);
}

void CMenuObjComParam::Draw() {
  int32_t now[kParams], changed[kParams];
  Read(param, now);
  ReadChanged(changed);
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < kParams; ++i)
    if (CMenuSprObj* mark = sprites->FindSprite(1300 + i)) {
      if (changed[i] != now[i])
        mark->Show();
      else
        mark->Hide();
    }
  CMenuObjBase::Draw();
  for (int32_t i = 0; i < kParams; ++i) {
    SetSpriteText(1000 + i, Text(kLabels[i]), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1100 + i, uint32_t(now[i]), font_.get(), "%d", 3, false, 0, 0);
    const uint32_t color = changed[i] > now[i] ? kHigher : changed[i] < now[i] ? kLower : kSame;
    for (uint32_t& c : font_->colors) c = color;
    SetSpriteTextF(1200 + i, uint32_t(changed[i]), font_.get(), "%d", 3, true, 0, 0);
  }
}

// The parameter panel: the member's parameters now and with an item fitted
// or a skill toggled, and the equipment slots it fits into.
#include <memory>

#include "gfx/device/front/device.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace {

// Row i is labelled by text 30053 + i, so the eight rows use 30053 to 30060.
constexpr int32_t kFirstLabel = 30053;

// The skill class marks' cells and colours, classes 0 to 3.
struct ClassMark {
  float u, v, r, g, b;
};
// Indexed directly by the skill's class, so the order matters. The cells are a quarter of the
// texture wide; class 3 starts the second row at (0, 0.25).
constexpr ClassMark kClassMarks[4] = {{0.25f, 0, 1.0f, 0.47058824f, 0.47058824f},
                                      {0.5f, 0, 0.98039216f, 0.98039216f, 0.39215687f},
                                      {0.75f, 0, 0.7058824f, 0.8627451f, 0.39215687f},
                                      {0, 0.25f, 0.50980395f, 0.54901963f, 0.9019608f}};

// A missing text becomes an empty string, so callers can pass the result on without a null check.
const char* Text(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  return t ? t : "";
}

}  // namespace

// Takes a party position, not a character id. Slots 2 and 3 map crosswise to Equip3 and Equip2,
// and EquipSlotItem must keep the same mapping, or a preview would put the worn item back into
// another slot.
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

// Takes a character id where EquipWornItem takes a party position. A slot outside 0 to 4 equips
// nothing and gives false.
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

// The order here is the row order on screen: derived parameter C comes before B. Draw pairs entry
// i with sprites 1000 + i, 1100 + i and 1200 + i.
void CMenuObjComParam::Read(int32_t p, int32_t out[kParams]) {
  out[0] = MenuIF::GetMemberMaxHp(p);
  out[1] = MenuIF::GetMemberMaxTp(p);
  out[2] = MenuIF::GetMemberDerivedParamA(p);
  out[3] = MenuIF::GetMemberDerivedParamC(p);
  out[4] = MenuIF::GetMemberDerivedParamB(p);
  out[5] = MenuIF::GetMemberDerivedParamD(p);
  out[6] = MenuIF::GetMemberDerivedParamF(p);
  out[7] = MenuIF::GetMemberDerivedParamG(p);
}

// Fills out with the current values first, so every early return means "no change". Although
// const, it really changes the member for the length of the reading and then undoes it, so each
// change needs its matching undo.
void CMenuObjComParam::ReadChanged(int32_t out[kParams]) const {
  const int32_t p = param;
  const int32_t chara = MenuIF::GetPartyMember(p);
  Read(p, out);
  if (chara == 0) return;
  // An item is tried alone, even beside a skill; a slot outside 0-4 tries
  // nothing.
  if (item != 0) {
    if (slot < 0 || slot > 4) return;
    // Must be read before the fitting replaces it. With 501 (+3) worn and 500 (+10) tried, entry 2
    // reads 7 higher, and then 501 goes back on.
    const int32_t worn = EquipWornItem(p, slot);
    EquipSlotItem(slot, item, chara, true);
    Read(p, out);
    EquipSlotItem(slot, worn, chara, true);
    return;
  }
  const int32_t index = skill != 0 ? MenuIF::GetSkillIndex(skill) : 0;
  if (index == 0) return;
  // Toggled for the reading without paying or refunding skill points.
  if (MenuIF::IsMemberSkillSet(p, index)) {
    MenuIF::UnsetMemberSkill(p, index, true, false);
    Read(p, out);
    MenuIF::SetMemberSkill(p, index, true, true, false);
  } else if (MenuIF::SetMemberSkill(p, index, true, true, false)) {
    // Reached only if the skill could be set. A refusal leaves the current values in out and
    // nothing to undo.
    Read(p, out);
    MenuIF::UnsetMemberSkill(p, index, true, false);
  }
}

void CMenuObjComParam::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  if (CMenuSprObj* icon = sprites->FindSprite(1300)) {
    icon->Hide();
    if (item != 0) {
      const int32_t category = MenuIF::GetItemCategory(item);
      // The sheet has eight 32-pixel cells per row in 256 pixels. Category 10 is column 2, row 1,
      // giving u 0.25 and v 0.125.
      icon->key().u = float(category % 8) * 32.0f / 256.0f;
      icon->key().v = float(category / 8) * 32.0f / 256.0f;
      icon->Show();
    }
  }
  if (CMenuSprObj* mark = sprites->FindSprite(1301)) {
    mark->Hide();
    // The -1 fails the range check below, so without a skill the mark stays hidden, as it does for
    // a class outside 0 to 3.
    const int32_t kind = skill != 0 ? MenuIF::GetSkillWord11(MenuIF::GetSkillIndex(skill)) : -1;
    if (kind >= 0 && kind < 4) {
      const ClassMark& m = kClassMarks[kind];
      mark->key().u = m.u;
      mark->key().v = m.v;
      for (uint32_t& c : mark->key().colors) c = GfxColorFromFloat4(m.r, m.g, m.b, 1.0f);
      mark->Show();
    }
  }
  // The sprites are drawn here, so the icon and mark have to be set up before this call.
  CMenuObjBase::Draw();
  int32_t now[kParams], changed[kParams];
  Read(param, now);
  ReadChanged(changed);
  // The item goes before the skill, as in ReadChanged, so the name matches the values shown.
  if (item != 0) {
    SetSpriteText(1400, MenuIF::GetItemName(item).c_str(), font_.get(), 0, false, 1, 0, 0, true, 0, 0);
  } else if (skill != 0) {
    SetSpriteText(1400, MenuIF::GetSkillName(MenuIF::GetSkillIndex(skill)).c_str(), font_.get(), 0, false, 1, 0, 0,
                  true, 0, 0);
  }
  const uint32_t same = GfxColorFromFloat4(1.0f, 0.88235295f, 0.5686275f, 1.0f);
  const uint32_t higher = GfxColorFromFloat4(0.50980395f, 0.7647059f, 0.8235294f, 1.0f);
  const uint32_t lower = GfxColorFromFloat4(0.9411765f, 0.5882353f, 0.5882353f, 1.0f);
  for (int32_t i = 0; i < kParams; ++i) {
    SetSpriteTextF(1100 + i, uint32_t(now[i]), font_.get(), "%d", 3, false, 0, 0);
    const uint32_t color = changed[i] > now[i] ? higher : changed[i] < now[i] ? lower : same;
    // One font serves all rows, so its colours are set anew before each tried value is written.
    for (uint32_t& c : font_->colors) c = color;
    SetSpriteTextF(1200 + i, uint32_t(changed[i]), font_.get(), "%d", 3, true, 0, 0);
  }
  for (int32_t i = 0; i < kParams; ++i)
    SetSpriteText(1000 + i, Text(kFirstLabel + i), font_.get(), 0, false, 1, 0, 0, true, 0, 0);
}

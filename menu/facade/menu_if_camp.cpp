// The menus' facade, the lines of the status, arts and skill screens: the
// attachment value and the all-attachments check, the skill points and the
// skills the equipment provides, and the menu 3D model of a character.
#include <cstdint>

#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/facade/menu_if.h"
#include "menu/model/menu_background.h"
#include "menu/model/menu_model.h"

namespace {

constexpr int32_t kAttachmentKind = 10, kAttachmentValue = 156, kAllAttachmentsFlag = 48;

CPCStatus* Member(int32_t position) { return GetGameData().GetPartyMemberStatus(position); }
int32_t SkillId(int32_t skill) { return MenuIF::GetSkillId(skill); }

}  // namespace

namespace MenuIF {

int32_t GetItemParam156(int32_t id) { return GetItemParam(id, kAttachmentValue); }

bool HasNewItems() {
  const int32_t rows = GetItemTableCount();
  bool any = false;
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t id = GetItemId(row);
    if (id == 0 || GetItemKind(id) != kAttachmentKind || GetItemParam156(id) <= 0) continue;
    if (GetItemCount(id) <= 0) return false;
    any = true;
  }
  if (any) SetAchievementFlag(kAllAttachmentsFlag, 1);
  return any;
}

int32_t GetMemberEquipExtra1(int32_t p) {
  const CPCStatus* pc = Member(p);
  return pc ? pc->GetSkillPoints() : 0;
}
int32_t GetMemberEquipExtra2(int32_t p) {
  const CPCStatus* pc = Member(p);
  return pc ? pc->GetMaxSkillPoints() : 0;
}
bool IsMemberSkillKnown(int32_t p, int32_t skill) {
  const CPCStatus* pc = Member(p);
  return pc && pc->IsSkillFromEquipment(SkillId(skill));
}

void SelectMenuModel(int32_t chara) {
  ReselectMenuModel(chara);
  RequestPcModelRefresh(chara);
}
void ReleaseMenuModel(int32_t chara) {
  GetMenuModel().Reselect(chara);
  RequestPcModelRefresh(chara);
}
void PlayMenuModelIdle(int32_t chara) {
  ::PlayMenuModelIdle();
  RequestPcModelRefresh(chara);
}

}  // namespace MenuIF

#include "menu/panels/chara_status.h"

#include <algorithm>

#include "menu/facade/menu_if.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/font/font_string.h"

float MenuGaugeRate(int32_t value, int32_t maximum) {
  if (maximum <= 0) return 0;
  return std::clamp(float(value) / float(maximum), 0.0f, 1.0f);
}

CMenuObjBaseCharaStatus::CMenuObjBaseCharaStatus(CMenuObjManager* manager, const CharaStatusRoles& r)
    : CMenuObjBase(manager), roles(r), font_(std::make_unique<CFontString>()) {}

CMenuObjBaseCharaStatus::~CMenuObjBaseCharaStatus() = default;

void CMenuObjBaseCharaStatus::Number(int32_t id, int32_t value) {
  if (id > 0) SetSpriteTextF(id, uint32_t(value), font_.get(), "%d", 1, false, 0, 0);
}

void CMenuObjBaseCharaStatus::Gauge(int32_t id, float rate) {
  CMenuSprObj* sprite = id > 0 ? GetSprManager()->FindSprite(id) : nullptr;
  if (!sprite) return;
  sprite->key().width = sprite->definition().rest.width * rate;
  sprite->key().uvWidth = sprite->definition().rest.uvWidth * rate;
}

void CMenuObjBaseCharaStatus::Draw() {
  const int32_t p = position;
  if (p < 0 || p >= MenuIF::GetPartyCount()) return;
  if (CMenuSprObj* frame = roles.frame > 0 ? GetSprManager()->FindSprite(roles.frame) : nullptr)
    highlighted ? frame->Show() : frame->Hide();
  Gauge(roles.hpGauge, MenuGaugeRate(MenuIF::GetMemberHp(p), MenuIF::GetMemberMaxHp(p)));
  Gauge(roles.tpGauge, MenuGaugeRate(MenuIF::GetMemberTp(p), MenuIF::GetMemberMaxTp(p)));
  Gauge(roles.levelGauge, std::clamp(MenuIF::GetMemberLevelProgress(p), 0.0f, 1.0f));
  CMenuObjBase::Draw();
  if (roles.name > 0)
    SetSpriteText(roles.name, MenuIF::GetMemberDisplayName(p).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  Number(roles.level, MenuIF::GetMemberLevel(p));
  Number(roles.hp, MenuIF::GetMemberHp(p));
  Number(roles.maxHp, MenuIF::GetMemberMaxHp(p));
  Number(roles.tp, MenuIF::GetMemberTp(p));
  Number(roles.maxTp, MenuIF::GetMemberMaxTp(p));
  Number(roles.expToNext, MenuIF::GetMemberExpToNext(p));
}

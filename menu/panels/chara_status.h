// The member panel the member lists are made of: name, level, HP and TP
// with their maxima, experience to the next level, the HP, TP and level
// gauges, and a highlight frame, for the party member at the panel's
// position. Each list names the sprite ids of the roles it lays out.
#pragma once
#include <cstdint>
#include <memory>

#include "menu/framework/menu_obj.h"

class CFontString;

// Sprite ids of a panel's roles; -1 for a role the panel does not show.
struct CharaStatusRoles {
  int32_t name = -1, level = -1, hp = -1, maxHp = -1, tp = -1, maxTp = -1, expToNext = -1;
  int32_t hpGauge = -1, tpGauge = -1, levelGauge = -1;
  int32_t frame = -1;
};

class CMenuObjBaseCharaStatus : public CMenuObjBase {
 public:
  CMenuObjBaseCharaStatus(CMenuObjManager* manager, const CharaStatusRoles& roles);
  ~CMenuObjBaseCharaStatus() override;
  const char* GetTypeName() const override { return "class CMenuObjBaseCharaStatus"; }
  // Nothing for a position outside the party.
  void Draw() override;

  int32_t position = 0;
  // The highlight frame is drawn.
  bool highlighted = false;
  CharaStatusRoles roles;

 private:
  void Number(int32_t id, int32_t value);
  void Gauge(int32_t id, float rate);
  std::unique_ptr<CFontString> font_;
};

// The share of `value` in `maximum`, 0..1; a maximum of 0 or less gives an
// empty bar.
float MenuGaugeRate(int32_t value, int32_t maximum);

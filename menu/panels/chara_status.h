// The base of every one-member status panel: portrait (tinted by HP and
// ailments, with the weak face row), name, party number, level, HP, TP and
// experience with their gauges, the guard-bit and ailment icons cycling
// every 60 draws with the scrolling stat-change overlays, and how a chosen
// item compares with what the member wears. A subclass names the sprite
// ids of the elements it lays out; an element whose id is -1 is not drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_obj.h"

class CFontString;

// Sprite ids of a panel's elements; -1 for an element the panel does not
// show.
struct CharaStatusRoles {
  int32_t nameCentred = -1, nameLeft = -1, level = -1, hp = -1, maxHp = -1, tp = -1, maxTp = -1, exp = -1,
          expToNext = -1;
  int32_t hpGauge = -1, tpGauge = -1, expGauge = -1;
  int32_t portrait = -1, partyNumber = -1, cursor = -1, compareIcon = -1, difference = -1, statItem = -1;
  // For each icon list an icon sprite and a frame sprite.
  int32_t icon[4] = {-1, -1, -1, -1};
  int32_t iconFrame[4] = {-1, -1, -1, -1};
};

// One icon of a list: texture origin and the sprite's extra value.
struct CharaStatusIcon {
  float u, v;
  uint32_t extra;
};

class CMenuObjBaseCharaStatus : public CMenuObjBase {
 public:
  // Comparison states.
  enum : int32_t { kCompareNone = 0, kBetter = 1, kWorse = 2, kEquipped = 3, kEqual = 4, kCannotEquip = 5 };

  explicit CMenuObjBaseCharaStatus(CMenuObjManager* manager, const CharaStatusRoles& roles = {});
  ~CMenuObjBaseCharaStatus() override;
  const char* GetTypeName() const override { return "class CMenuObjBaseCharaStatus"; }
  // The base, then the draw counter, compared item, difference and shown
  // icons back to 0.
  void BeginTransition() override;
  bool Input() override { return false; }
  void Draw() override;

  void SetPortrait(int32_t spriteId, int32_t charaId);
  // Points the shared cursor at the cursor sprite (at the pointer when the
  // mouse is in use).
  void PointCursor(int32_t group, int32_t slot, int32_t anchor);

  int32_t position = 0;
  int32_t charaId = 0;
  int32_t numberOutlineMode = 0;
  uint32_t numberOutlineColor = 0;
  std::vector<CharaStatusIcon> icons[4];
  int32_t shownIcon[4] = {};
  int32_t drawCounter = 0;
  int32_t comparedItem = 0;
  int32_t comparison = kCompareNone;
  int32_t difference = 0;
  CharaStatusRoles roles;
  int32_t faceRow = 0;
  uint8_t tintPortrait = 1;

 private:
  CMenuSprObj* Sprite(int32_t id);
  void Gauge(int32_t id, float rate, const float left[3], const float right[3]);
  void StatusIcons();
  void Compare();
  void Overlays();
  void ColoredNumber(int32_t spriteId, int32_t value, const float rgb[3]);
  void StatItemText();
  void Texts();
  void Number(int32_t id, int32_t value);

  CSysTexObj portraits_[10];
  CSysTexObj overlay_;
  CSysTexObj overlayMask_;
  std::unique_ptr<CFontString> numberFont_, nameFont_, plainFont_, markFont_;
};

// The share of `value` in `maximum`, 0..1; a maximum of 0 or less gives an
// empty bar.
float MenuGaugeRate(int32_t value, int32_t maximum);
// The member's current value of the stat a stat item (ids 26-39) raises;
// -1 for any other item.
int32_t CharaStatItemValue(int32_t position, int32_t item);
// The portrait cell of character `charaId` (1..10) at story progress
// `progress`: id - 1, except character 2's cell 9 between 1030079 and
// 1030090 (both excluded); -1 for other ids.
int32_t MenuPortraitCell(int32_t charaId, int32_t progress);

// A battle unit's four HUD marks as sprites: the target cursors of the party
// slots aiming at the unit, the aim ring of an area arte, the target
// information of the unit a party member is choosing, and the enemy HP
// gauge. The unit side decides what shows; the caller fills a view with the
// world points and values, and the marks are built as screen quads (each on
// one of the unit's four HUD textures) and drawn into draw queue 5 between a
// render-state push and pop. The information texts go through the HUD text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "gfx/device/front/sys_primitive.h"

class CSysTexObj;

namespace BTL {

// The unit's HUD textures by their use.
enum UnitMarkTexture : int32_t {
  kMarkTexCursor = 0,  // "U_MENUBTLINFO01": one 64 x 64 cell per party slot in its top row
  kMarkTexGauge = 1,   // "U_MENUBTLINFO03": gauge frame and bar
  kMarkTexWindow = 2,  // "U_COMALLWIN01": the information window
  kMarkTexRing = 3,    // "U_MENUART00": the aim ring
  kMarkTexCount = 4,
};

struct UnitMarkView {
  // Party slots whose cursor sits above the unit (bit i: slot i).
  uint32_t cursorSlots = 0;
  // World point above the unit's first marker bone (cursor and gauge).
  Vec3 markerPoint{0, 0, 0};
  // The aim ring: centre on the ground (x, z of the aim point) and radius.
  bool aimRing = false;
  Vec3 aimPoint{0, 0, 0};
  float aimRadius = 0.0f;
  // The target information at the head point.
  bool targetInfo = false;
  Vec3 headPoint{0, 0, 0};
  std::string name;
  int32_t hp = 0, maxHp = 0;
  // The enemy HP gauge and the emptied part of its 78-unit bar.
  bool hpGauge = false;
  float hpGaugeEmpty = 0.0f;
  // The battle frame counter (animation).
  int32_t frame = 0;
};

// Sizes on the 1280 x 720 canvas.
constexpr float kMarkCursorSize = 32.0f;  // a 64-texel cell at half scale
constexpr float kMarkCursorBob = 8.0f;    // the cursor's rise over 60 frames and back
constexpr float kMarkRingLift = 4.0f;
constexpr float kMarkGaugeBar = 78.0f;
constexpr float kMarkGaugeBarWidth = 8.0f;
constexpr float kMarkGaugeFrameWidth = 16.0f;
constexpr float kMarkGaugeFrameHeight = 86.0f;
constexpr float kMarkInfoWidth = 320.0f;
constexpr float kMarkInfoHeight = 88.0f;
constexpr float kMarkInfoMargin = 32.0f;
constexpr uint32_t kMarkGaugeBarColor = 0xFF40E040u;

struct UnitMarkSprite {
  int32_t texture = 0;
  // Top-left, bottom-left, top-right, bottom-right (one triangle strip).
  SysPrimitiveVertex v[4] = {};
};

// The target information's window corner and its two text lines.
struct UnitMarkInfo {
  bool shown = false;
  float x = 0, y = 0;
  std::string hpText;  // "%5d/%5d"
};

// The marks' quads in drawing order (cursors, ring, information window,
// gauge frame and bar); a mark whose point does not project is left out.
void BuildUnitMarkSprites(const UnitMarkView& view, std::vector<UnitMarkSprite>* out, UnitMarkInfo* info);
// Draws the view's marks with the unit's four textures (entries may be
// null); nothing when no mark shows.
void DrawUnitMarks(const UnitMarkView& view, CSysTexObj* const textures[kMarkTexCount]);

}  // namespace BTL

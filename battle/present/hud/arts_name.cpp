// The HUD's arte-name boxes.
#include "battle/present/hud/arts_name.h"

#include "battle/present/hud/hud_world.h"

// Maps character ids to icons and runs three name boxes from request to draw. Show picks a box by
// the unit's side, restarts its frame count and re-sorts the stack; AddValue then attaches numbers
// while the box is active. Animate turns the frame count into position and alpha and ends the box.
// Panels are reached through optional hooks, so the timing also runs without them.
int32_t BTL::ArtsNameIcon(int32_t charaId) {
  const int32_t ids[9] = {527, 528, 530, 531, 532, 534, 535, 536, 537};
  for (int i = 0; i < 9; ++i) {
    if (ids[i] == charaId) return i + 1;
  }
  return charaId;
}

BTL::CBtl2DMagicArtsTask::CBtl2DMagicArtsTask(CTask* parent) : CTask(parent) {
  const HudHooks& h = GetHudHooks();
  for (int i = 0; i < kBoxes; ++i) {
    if (h.panelCreate) boxes_[i].panel = h.panelCreate(i);
  }
}

BTL::CBtl2DMagicArtsTask::~CBtl2DMagicArtsTask() {
  const HudHooks& h = GetHudHooks();
  for (Box& b : boxes_) {
    if (b.panel && h.panelDestroy) h.panelDestroy(b.panel);
    b.panel = nullptr;
  }
}

int32_t BTL::CBtl2DMagicArtsTask::Show(int32_t unitId, const char* text, bool pinned, uint32_t priority,
                                       uint32_t holdFrames) {
  int32_t index = 0;
  HudUnitInfo unit;
  if (unitId != 0) {
    if (!HudGetUnit(unitId, &unit)) return -1;
    if (unit.side == 1) {
      index = 1;
    } else if (unit.side == 2) {
      index = 2;
    } else {
      return -1;
    }
  }
  Box& b = boxes_[index];
  // An inactive box accepts a request whatever pin or priority it had. An active one gives way to
  // an equal or higher priority, unless it is pinned.
  if (b.active && (b.pinned || b.priority > priority)) return -1;
  const HudHooks& h = GetHudHooks();
  b.active = 1;
  if (index != 0) {
    b.unitId = unitId;
    b.icon = ArtsNameIcon(unit.charaId);
    if (b.panel && h.panelSetIcon) h.panelSetIcon(b.panel, b.icon);
  }
  if (b.panel && h.panelSetText) h.panelSetText(b.panel, text ? text : "");
  b.hold = holdFrames;
  b.holdF = float(holdFrames);
  b.frame = 0;
  b.pinned = pinned ? 1 : 0;
  b.priority = priority;
  b.alpha = 0.0f;
  b.valueCount = 0;

  // To the front, then active boxes by priority (high first, earlier first
  // among equals) and inactive ones from the back.
  int32_t old[kBoxes];
  old[0] = index;
  for (int i = 0, k = 1; i < kBoxes; ++i) {
    if (order_[i] != index) old[k++] = order_[i];
  }
  int32_t fresh[kBoxes];
  int active = 0, back = kBoxes;
  for (int i = 0; i < kBoxes; ++i) {
    const int32_t box = old[i];
    if (!boxes_[box].active) {
      fresh[--back] = box;
      continue;
    }
    int at = active;
    // The strict comparison keeps equals in the order of old, so the new box, first in old, lands
    // ahead of its equals. If box 1 is active and box 2 is shown at the same priority, 2 gets y
    // 100 and 1 gets 72.
    while (at > 0 && boxes_[fresh[at - 1]].priority < boxes_[box].priority) {
      fresh[at] = fresh[at - 1];
      --at;
    }
    fresh[at] = box;
    ++active;
  }
  const float ys[kBoxes] = {100.0f, 72.0f, 44.0f};
  for (int i = 0; i < kBoxes; ++i) {
    order_[i] = fresh[i];
    boxes_[fresh[i]].baseY = ys[i];
  }
  return index;
}

bool BTL::CBtl2DMagicArtsTask::AddValue(int32_t box, int32_t unitId, uint32_t kind, uint32_t slot, uint64_t value) {
  if (box < 0 || box >= kBoxes) return false;
  Box& b = boxes_[box];
  if (!b.active || b.unitId != unitId || b.valueCount >= kMaxValues) return false;
  b.values[b.valueCount++] = Value{kind, slot, value};
  return true;
}

void BTL::CBtl2DMagicArtsTask::HideAll(bool immediate) {
  for (Box& b : boxes_) {
    if (immediate) {
      b.active = 0;
    } else if (b.active && b.frame < b.hold + 6) {
      // Skips to the last fully opaque frame, from which Animate starts the fade; a box already
      // fading is left alone so that it does not light up again.
      b.frame = b.hold + 6;
    }
  }
}

void BTL::CBtl2DMagicArtsTask::Animate() {
  const HudHooks& h = GetHudHooks();
  for (Box& b : boxes_) {
    if (!b.active) continue;
    const uint32_t n = b.frame;
    if (n < 6) {
      b.alpha = float(n) / 6.0f;
      b.x = 640.0f - (1.0f - float(n) / 6.0f) * 12.0f;
    } else if (n <= b.hold + 6) {
      b.alpha = 1.0f;
      b.x = 640.0f;
    } else {
      // With a hold of 78 the fade covers frames 85 to 95, from 11/12 down to 1/12; the box goes
      // inactive before an alpha of 0 is placed.
      b.alpha = 1.0f - float(n - (b.hold + 6)) / 12.0f;
    }
    if (b.panel && h.panelPlace) h.panelPlace(b.panel, b.x, b.baseY, 0.0f, b.alpha);
    if (b.panel && h.panelUpdate) h.panelUpdate(b.panel);
    b.frame = n + 1;
    // Keeps a pinned box on its last opaque frame, which is also where a soft hide would put it.
    if (b.pinned && b.frame > b.hold + 6) b.frame = b.hold + 6;
    if (b.frame >= b.hold + 18) b.active = 0;
  }
}

void BTL::CBtl2DMagicArtsTask::DrawBoxes() {
  const HudHooks& h = GetHudHooks();
  // Back to front, so the most important box is drawn last.
  for (int i = kBoxes - 1; i >= 0; --i) {
    const Box& b = boxes_[order_[i]];
    if (!b.active) continue;
    for (uint32_t v = 0; v < b.valueCount && h.setTextSlot; ++v) {
      h.setTextSlot(b.values[v].kind, b.values[v].slot, b.values[v].value);
    }
    if (b.panel && h.panelDraw) h.panelDraw(b.panel);
  }
}

// The HUD's damage numbers.
#include "battle/present/hud/damage_number.h"

#include <cstdio>

#include "battle/core/battle_draw.h"
#include "battle/present/hud/hud_world.h"

namespace {
// Shows each amount as a short-lived child task that draws its digits over a world position.
// AddNumber picks a slot, builds the child and keeps its id rather than a pointer, so SlotTask
// yields null once that child is dead or gone. Animate advances the child's frame and sets the
// fading flag, which AddNumber reads to tell that the slot can be taken over. DrawNumber projects
// the stored point again on each draw, so a number follows the camera but not the unit.
constexpr const char* kHeapTag = "BTL_2D";
}

BTL::CBtl2DDamageTask::CBtl2DDamageTask(CTask* group, int32_t colorRow, uint32_t magnitude, const Vec3& world,
                                        float offsetX, float offsetY, bool isTarget)
    : CTask(group), world_(world) {
  offset_[0] = offsetX;
  offset_[1] = offsetY;
  text_.Reset();
  text_.SetAnchorPoint(6);
  text_.SetItalic(true);
  text_.SetColorRow(colorRow);
  text_.SetUniformScale(1.2f);
  text_.SetSlant(0.0f);
  text_.SetAlpha(1.0f);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(magnitude));
  text_.SetText(digits);
  Vec3 p{};
  WorldToScreen(&p, &world_);
  p.x += offset_[0];
  p.y += offset_[1];
  text_.SetPosition(p.x, p.y);
  // The target's number counts as placed from the start: DrawNumber skips the screen test and
  // clamps it to the edge instead.
  if (isTarget || OnScreen(p)) flags_ |= kPlaced;
}

bool BTL::CBtl2DDamageTask::OnScreen(const Vec3& p) {
  const float w = text_.GetWidth(), h = text_.GetHeight();
  return p.x + w >= -50.0f && p.x <= 1330.0f && p.y - h <= 820.0f && p.y >= -100.0f && p.z >= 0.0f;
}

void BTL::CBtl2DDamageTask::Animate() {
  const uint32_t n = frame_;
  // Frame 0 gives 1.2, frame 4 gives 0.95 and frame 7 gives 0.7625, so the step to 0.7 at frame 8
  // is seamless.
  const float scale = n < 8 ? 1.2f - float(n) / 16.0f : 0.7f;
  float alpha = 1.0f, slant = 0.0f;
  if (n > 38) {
    flags_ |= kFading;
    const float t = float(n - 38) / 12.0f;
    alpha = 1.0f - t;
    slant = 28.0f * t;
  }
  text_.SetUniformScale(scale);
  text_.SetSlant(slant);
  text_.SetAlpha(alpha);
  frame_ = n + 1;
  if (frame_ >= kLifeFrames) AddFlags(kDead);
}

void BTL::CBtl2DDamageTask::DrawNumber() {
  Vec3 p{};
  WorldToScreen(&p, &world_);
  if (p.z < 0) return;
  p.x += offset_[0];
  p.y += offset_[1];
  // The flag is never cleared, so a number seen once is later held at the edge rather than hidden
  // when its point leaves the screen.
  if (!(flags_ & kPlaced)) {
    text_.Layout();
    if (!OnScreen(p)) return;
    flags_ |= kPlaced;
  }
  const float w = text_.GetWidth(), h = text_.GetHeight();
  float x = p.x, y = p.y;
  if (x < 64.0f) {
    x = 64.0f;
  } else if (x + w > 1216.0f) {
    x = 1216.0f - w;
  }
  if (y - h < 36.0f) {
    y = 36.0f + h;
  } else if (y > 684.0f) {
    y = 684.0f;
  }
  text_.SetPosition(x + text_.GetSlant(), y);
  text_.Draw();
}

BTL::CBtl2DDamageGroupTask::CBtl2DDamageGroupTask(CTask* parent, int32_t unitId) : CTask(parent), unitId_(unitId) {}

void BTL::CBtl2DDamageGroupTask::ReapIfEmpty() {
  if (!GetFirstChild()) AddFlags(kDead);
}

BTL::CBtl2DDamageTask* BTL::CBtl2DDamageGroupTask::SlotTask(int i) const {
  if (slots_[i] == 0) return nullptr;
  for (CTask* c = GetFirstChild(); c; c = c->GetNext()) {
    if (c->GetId() == slots_[i] && !c->IsDead()) return static_cast<CBtl2DDamageTask*>(c);
  }
  return nullptr;
}

uint32_t BTL::CBtl2DDamageGroupTask::AddNumber(int32_t value) {
  HudUnitInfo unit;
  if (!HudGetUnit(unitId_, &unit)) return 0;
  const int32_t row = value < 0 ? 1 : (unit.side == 1 ? 2 : 0);
  // Negating in unsigned arithmetic keeps the lowest int32_t defined: it becomes 2147483648.
  const uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    CBtl2DDamageTask* t = SlotTask(i);
    // A fading number only loses its slot entry here and plays its fade to the end.
    if (!t || (t->GetNumberFlags() & CBtl2DDamageTask::kFading)) slot = i;
  }
  if (slot < 0) {
    // With all eight slots busy and slot 7 used last, (7 + 1) % 8 takes slot 0 and ends the number
    // there.
    slot = (lastSlot_ + 1) % kSlots;
    if (CBtl2DDamageTask* t = SlotTask(slot)) t->AddFlags(kDead);
  }
  Vec3 world = unit.position;
  world.y += unit.height * (unit.side == 1 ? 0.7f : 0.5f);
  // The stagger repeats every four slots: slot 5 gives k = 1 and an offset of -12, -15, the same
  // as slot 1.
  const float k = float(slot % 4);
  const HudHooks& h = GetHudHooks();
  bool isTarget = false;
  if (h.priorityPlayer) {
    HudUnitInfo player;
    const int32_t p = h.priorityPlayer();
    isTarget = p != 0 && HudGetUnit(p, &player) && player.targetId == unitId_;
  }
  auto* t = new (kHeapTag, nullptr) CBtl2DDamageTask(this, row, magnitude, world, -12.0f * k, -15.0f * k, isTarget);
  if (!t) return 0;
  slots_[slot] = t->GetId();
  lastSlot_ = slot;
  return t->GetId();
}

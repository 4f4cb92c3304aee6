// The crowding map of one side.
#include "battle/unit/unit_space.h"

#include <cmath>
#include <cstring>

namespace BTL {
namespace {

// A window index from a float, clamped before the conversion.
int32_t WindowIndex(float v, float size) {
  const float q = v / size;
  // The negated test also catches NaN, which would pass a plain lower bound check. Both clamps lie
  // far outside the 15 cells, so they still read as off the grid, and the int conversion stays in
  // range.
  if (!(q > -1000.0f)) return -1000;
  if (q > 1000.0f) return 1000;
  return int32_t(q);
}

}  // namespace

void CBtlUnitSpace::Init() {
  std::memset(costs_, 0, sizeof costs_);
  radius_ = cellSize_ = halfCell_ = 0.0f;
}

// Leaves the costs as they are, so Reset has to follow for the round edge to match the new radius.
// A radius of 1100 gives cells of about 146.67.
void CBtlUnitSpace::SetRadius(float radius) {
  radius_ = radius;
  cellSize_ = 2.0f * radius / float(kSide);
  halfCell_ = cellSize_ * 0.5f;
}

void CBtlUnitSpace::GetCellCentre(int32_t row, int32_t column, float* x, float* z) const {
  *x = float(column) * cellSize_ + halfCell_ - radius_;
  *z = float(row) * cellSize_ + halfCell_ - radius_;
}

void CBtlUnitSpace::Reset() {
  for (int32_t row = 0; row < kSide; ++row)
    for (int32_t column = 0; column < kSide; ++column) {
      float x, z;
      GetCellCentre(row, column, &x, &z);
      // With radius 1100, corner cell (0, 0) has its centre about 1452 from the origin and gets
      // 10; cell (0, 7) lies at about 1027 and gets 0.
      costs_[row * kSide + column] = std::sqrt(x * x + z * z) >= radius_ ? 10.0f : 0.0f;
    }
}

void CBtlUnitSpace::AddUnit(const Vec3& position, int32_t kind) {
  // The cell size is 0 until SetRadius has run, and WindowIndex divides by it.
  if (!(cellSize_ > 0.0f) || !std::isfinite(position.x) || !std::isfinite(position.z)) return;
  const float r = kind == 1 ? 300.0f : kind == 2 ? 600.0f : 100.0f;
  const float px = position.x + radius_ + halfCell_, pz = position.z + radius_ + halfCell_;
  const int32_t row0 = WindowIndex(pz - r, cellSize_), row1 = WindowIndex(pz + r, cellSize_);
  const int32_t column0 = WindowIndex(px - r, cellSize_), column1 = WindowIndex(px + r, cellSize_);
  // A window wholly outside the grid adds nothing.
  if (row1 < 0 || row0 >= kSide || column1 < 0 || column0 >= kSide) return;
  for (int32_t row = row0, n = 0; row <= row1; ++row, ++n) {
    // Skipped rows still advance n, as skipped columns do k, so a disc cut by the grid's edge
    // keeps its shape.
    if (row < 0 || row >= kSide) continue;
    for (int32_t column = column0, k = 0; column <= column1; ++column, ++k) {
      if (column < 0 || column >= kSide) continue;
      const float a = r - halfCell_ - float(k) * cellSize_, b = r - halfCell_ - float(n) * cellSize_;
      const float d = std::sqrt(a * a + b * b);
      if (d >= r) continue;
      // Falls linearly from 10 at the disc's middle to 0 at its rim: for r = 300 and a = b = 80, d
      // is about 113 and the cost about 6.2.
      const float cost = 10.0f * (r - d) / r;
      float& cell = costs_[row * kSide + column];
      // Taking the larger value instead of a sum keeps costs within 10 and makes the order of
      // units irrelevant.
      if (cost > cell) cell = cost;
    }
  }
}

void CBtlUnitSpace::FindSpot(Vec3* out, const Vec3& from, int32_t mode, float limit) const {
  int32_t chosen = -1;
  float chosenCost = 0.0f, chosenDistance = 0.0f;
  if (mode >= 0 && mode <= 2) {
    const float below = mode == 1 ? 3.0f : 1.0f;
    for (int32_t i = 0; i < kCells; ++i) {
      const float cost = costs_[i];
      if (mode != 0 && !(cost < below)) continue;
      float x, z;
      GetCellCentre(i / kSide, i % kSide, &x, &z);
      const float dx = x - from.x, dz = z - from.z;
      const float distance = std::sqrt(dx * dx + dz * dz);
      // The first candidate is always taken; later ones must be strictly better, so a full tie
      // keeps the lower index.
      bool better = chosen < 0;
      if (!better && mode == 0)
        better = cost < chosenCost || (cost == chosenCost && distance < chosenDistance);
      else if (!better)
        better = distance < chosenDistance;
      if (better) {
        chosen = i;
        chosenCost = cost;
        chosenDistance = distance;
      }
    }
  }
  Vec3 spot = from;
  if (chosen >= 0) {
    float x, z;
    GetCellCentre(chosen / kSide, chosen % kSide, &x, &z);
    spot = {x, 0.0f, z};
  }
  const float l = limit - 50.0f;
  const float length = std::sqrt(spot.x * spot.x + spot.y * spot.y + spot.z * spot.z);
  // The length test also prevents a division by zero at the origin. With limit 1100, a spot at x =
  // 3000 is scaled by 0.35 to 1050.
  if (length > l && length > 0.0f) {
    const float s = l / length;
    spot = {spot.x * s, spot.y * s, spot.z * s};
  }
  *out = spot;
}

}  // namespace BTL

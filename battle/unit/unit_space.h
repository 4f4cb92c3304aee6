// A coarse 15 x 15 map of crowding costs over the round battle area
// (BTL::CBtlUnitSpace), rebuilt every frame from the units' positions: 0 is
// free, 10 full (and outside the round area). It answers where near a point
// there is room to stand.
#pragma once
#include <cstdint>

#include "battle/core/fsm/base.h"
#include "engine/math.h"

namespace BTL {

class CBtlUnitSpace : public CBase {
 public:
  static constexpr int32_t kSide = 15;
  static constexpr int32_t kCells = kSide * kSide;

  CBtlUnitSpace() { Init(); }
  void Init();
  void Term() {}
  void SetRadius(float radius);
  // Cost 10 for cells whose centre lies R or more from the origin, else 0.
  void Reset();
  // Raises the costs in a disc around the position: radius 300 for kind 1,
  // 600 for kind 2, 100 for any other. A position that is not finite or
  // lies far outside adds nothing.
  void AddUnit(const Vec3& position, int32_t kind);
  // Mode 0: the cheapest cell, nearest on equal cost; modes 1 and 2: the
  // nearest cell below cost 3 or 1. Writes the cell centre (or `from` when
  // nothing qualifies or the mode is unknown), pulled in to limit - 50 from
  // the origin.
  void FindSpot(Vec3* out, const Vec3& from, int32_t mode, float limit) const;

  float GetCost(int32_t row, int32_t column) const {
    return row >= 0 && row < kSide && column >= 0 && column < kSide ? costs_[row * kSide + column] : 0.0f;
  }
  float GetRadius() const { return radius_; }
  float GetCellSize() const { return cellSize_; }
  // The centre of cell (row, column) in the world's x and z.
  void GetCellCentre(int32_t row, int32_t column, float* x, float* z) const;

 private:
  float costs_[kCells];
  float radius_ = 0.0f;
  float cellSize_ = 0.0f;
  float halfCell_ = 0.0f;
};

}  // namespace BTL

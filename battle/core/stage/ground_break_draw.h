// The ground break's painter: draws the waiting marks into the common
// render target through the immediate command ring (draw queue 7), as one
// transaction. The ring's records since the draw began are dropped when the
// ring ran out, so the marks wait for the next frame. Each mark is a
// triangle strip of the stage's ground texture (first) combined with the
// crack texture (second).
#pragma once
#include <cstdint>
#include <string>

#include "battle/core/stage/ground_break.h"
#include "engine/math.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace BTL {

constexpr const char* kGroundBreakCrackTexture = "E_B000_BTL_GROUND_BREAK_00";

class CBtlBgBreakCanvas : public GroundBreakCanvas {
 public:
  // Binds the crack texture.
  CBtlBgBreakCanvas();
  ~CBtlBgBreakCanvas() override;
  CBtlBgBreakCanvas(const CBtlBgBreakCanvas&) = delete;
  CBtlBgBreakCanvas& operator=(const CBtlBgBreakCanvas&) = delete;

  void BindGround(const char* name) {
    ground_.Init(name, nullptr);
    groundName_ = name ? name : "";
  }
  void ReleaseGround() {
    ground_.Release();
    groundName_.clear();
  }
  // The bound ground's name ("" while none is bound).
  const std::string& GroundName() const { return groundName_; }
  CSysTexObj& Ground() { return ground_; }
  CSysTexObj& Crack() { return crack_; }

  void Begin() override;
  void Clear(const float rgba[4], uint32_t flags) override;
  void Quad(const GroundBreakVertex corners[4]) override;
  void End() override;
  bool Overflowed() const override { return overflow_; }

 private:
  Matrix4 projection_;
  Matrix4 view_;
  CSysTexObj ground_;
  std::string groundName_;
  CSysTexObj crack_;
  CSysPrimitive strip_;
  SysPrimitiveVertex quad_[4] = {};
  bool overflow_ = false;
};

}  // namespace BTL

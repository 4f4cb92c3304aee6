// A binding manager that answers every question with "nothing held": for
// fuzz targets and benchmarks that run game code which reads the pad but
// must not be steered.
#pragma once
#include <cstdint>

#include "input/bindings/binding_manager.h"

namespace testsupport {

class IdleBindings : public VBindingInfoMgr {
 public:
  using VBindingInfoMgr::VBindingInfoMgr;
  void Load() override {}
  void Update() override {}
  bool IsHeld(int32_t, int32_t) override { return false; }
  bool IsPressed(int32_t, int32_t) override { return false; }
  bool IsRepeat(int32_t, int32_t) override { return false; }
  bool IsReleased(int32_t, int32_t) override { return false; }
  uint32_t GetHoldCount(int32_t, int32_t) override { return 0; }
  float GetAnalog(int32_t, int32_t) override { return 0.0f; }
};

}  // namespace testsupport

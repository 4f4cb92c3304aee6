// The control unit: how steering sees the thing it steers. Every operation
// has a neutral default, so a plain ControlUnit is a valid, motionless agent
// (speed limits 1, turn brake 1, no damping, facing 0). The NPC's own unit
// overrides them over its movement block.
#pragma once
#include <cstdint>

#include "engine/math.h"

class ControlUnit {
 public:
  ControlUnit() = default;
  ControlUnit(const ControlUnit&) = default;
  ControlUnit& operator=(const ControlUnit&) = default;
  virtual ~ControlUnit() = default;

  virtual void Update() {}
  virtual const Vec3* GetPosition() const { return &kZero; }
  virtual void SetPosition(const Vec3*) {}
  virtual const Vec3* GetVelocity() const { return &kZero; }
  virtual void SetVelocity(const Vec3*) {}
  virtual bool UpdateHeading() { return false; }
  virtual bool TurnTowards(const Vec3*) { return false; }
  virtual const Vec3* GetHeading() const { return &kZero; }
  virtual void SetHeading(const Vec3*) {}
  virtual const Vec3* GetSide() const { return &kZero; }
  virtual void SetSide(const Vec3*) {}
  virtual float GetParamA() const { return 1.0f; }
  virtual void SetParamA(float) {}
  // The maximum speed.
  virtual float GetParamB() const { return 1.0f; }
  virtual void SetParamB(float) {}
  // The maximum force.
  virtual float GetParamC() const { return 1.0f; }
  virtual void SetParamC(float) {}
  // The turn brake factor.
  virtual float GetMaxTurnRate() const { return 1.0f; }
  virtual void SetMaxTurnRate(float) {}
  virtual bool IsTagged() const { return false; }
  // The length of the velocity.
  virtual float GetSpeed() const { return 1.0f; }
  virtual Vec3 GetVelocityDir() const { return {1.0f, 0.0f, 0.0f}; }
  // The damping.
  virtual float GetParamD() const { return 0.0f; }
  virtual void SetParamD(float) {}
  // The current facing yaw and the facing being turned to.
  virtual float GetAngleX() const { return 0.0f; }
  virtual float GetAngleY() const { return 0.0f; }
  // The move frame count.
  virtual int32_t GetIntParam() const { return 0; }
  virtual void SetIntParam(int32_t) {}

 protected:
  static constexpr Vec3 kZero{0.0f, 0.0f, 0.0f};
};

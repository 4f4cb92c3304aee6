// Placement commands of battle effects and effect groups: a list of
// {op, a, b, c} commands, each building a matrix C that is multiplied on
// the right of the placement matrix in list order (scaling, rotations,
// translations, the owner's and target's position and heading, the camera's
// angles, aiming from owner to target and camera-facing billboards), and
// the final lift of every effect 3.0 above its point. Matrices are row-vector
// (a point p lands at p x W).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace BTL {

struct EffectGenerateCommand {
  uint32_t op = 0;
  float a = 0.0f, b = 0.0f, c = 0.0f;
};

// A unit the commands refer to: absent when its id is 0 or the unit is gone.
struct EffectPlaceUnit {
  bool present = false;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 rotation{0.0f, 0.0f, 0.0f};  // x, heading, z (radians)
};

struct EffectPlaceContext {
  EffectPlaceUnit owner;
  EffectPlaceUnit target;
  bool hasCamera = false;
  Vec3 cameraRot{0.0f, 0.0f, 0.0f};
  // The current view camera's view matrix; billboards do nothing without it.
  bool hasView = false;
  Matrix4 view{};
};

constexpr float kEffectHeightOffset = 3.0f;
// The direction an effect faces before it is turned: (1, 0, 0).
const Vec3& GetEffectBaseDir();
constexpr uint32_t kLastGenerateOp = 17;

// W := W x C for each command in order. Groups skip op 0 and aim with the
// Euler rotation (0, yaw, pitch); effects store op 0's a in *userFactor.
void ApplyGenerateCommands(Matrix4* w, const std::vector<EffectGenerateCommand>& commands,
                           const EffectPlaceContext& ctx, bool group, float* userFactor);
// The yaw (and for withPitch the pitch) that turns the base direction
// (1, 0, 0) from the owner towards the target; absent units stand at the
// origin.
void EffectAimAngles(const EffectPlaceContext& ctx, bool withPitch, float* yaw, float* pitch);
// Turns W's rotation towards the camera (types 0-4); nothing without a view.
void AlignToCamera(Matrix4* w, int32_t type, const EffectPlaceContext& ctx);
// The object matrix of a placement: commands x M (when given) x the lift.
Matrix4 EffectPlacementMatrix(const Matrix4& commands, const Matrix4* m);

}  // namespace BTL

// The look-at controller: turns a character's head towards a target point.
// The head bone, its parent and grandparent and the eyes (element 3, four
// morph weights) share the turn within their own limits and speeds; when
// the character stops looking the turn eases back to rest and the
// controller stops touching the bones.
#pragma once
#include <cstdint>

#include "engine/math.h"

class Skeleton;

// Receives the eye morph weights by parameter name (the model's material
// parameters).
class LookAtMorphs {
 public:
  virtual ~LookAtMorphs() = default;
  virtual void SetByName(uint32_t name, float value, float blend) = 0;
};

class LookAtController {
 public:
  static constexpr int kElements = 4;  // three bones, then the eyes

  // Looks the head bone and its two ancestors up; uninitialised when any
  // is missing. `morphNames` (four) is kept only with `morphs`.
  void Init(Skeleton* skeleton, uint32_t headBoneId, LookAtMorphs* morphs, const uint32_t* morphNames);
  void Reset();
  void Update(const Matrix4& world, float dt);
  void RestoreBones();
  void UpdateAndRestore(const Matrix4& world, float dt) {
    Update(world, dt);
    RestoreBones();
  }
  // Head offset, share blend, eye angle, then per element: rate, max step,
  // yaw limit, up limit, down limit.
  void SetParams(const float values[23]);

  void SetActive(bool on) { active = on; }
  void SetTarget(const Vec3& point) { target = point; }

  bool initialised = false;
  Skeleton* skeleton = nullptr;
  int32_t bones[3] = {-1, -1, -1};
  LookAtMorphs* morphs = nullptr;
  uint32_t morphNames[4] = {};
  bool active = false;
  bool needsUpdate = false;
  Vec3 target = {0, 0, 0};
  float headOffset = 10.0f;
  float shareBlend = 0.1f;
  float eyeAngle = 0.0f;
  float rates[kElements] = {};
  float maxSteps[kElements] = {};
  float yawLimits[kElements] = {};
  float upLimits[kElements] = {};
  float downLimits[kElements] = {};
  float yaws[kElements] = {};
  float pitches[kElements] = {};
  Quat baseRotations[3] = {};
};

// Makes the characters' per-frame look-at steps (the model set's solver
// record, stepped after the motion is sampled) run this controller.
void InstallLookAtSolverHooks();

// Look-at: characters turn head, neck and eyes toward a point or another
// character. The parameters of each kind of look are named entries of the
// look-at table "common/lookat.dat"; a model set's solver record takes the
// scaled parameters and the target point each frame. The solver's own
// stepping (Update, Apply) is the renderer's and reached through its hooks;
// without them the record only keeps its parameters and target.
//
// The table is outside input: its entry array and every name are checked
// against the file; a wrong magic or a damaged table leaves it empty.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "engine/math.h"

class Skeleton;
class TrackSet3;
using CharaHandle = uint64_t;

constexpr uint32_t kLookAtHeadBone = 0x1015;
constexpr int32_t kLookAtEyeBones[4] = {0x1171, 0x1172, 0x1177, 0x116F};
constexpr size_t kLookAtEntrySize = 516;
constexpr int kLookAtParamCount = 23;

struct LookAtSolver {
  uint8_t initialised = 0;
  Skeleton* skeleton = nullptr;
  int32_t chain[3] = {-1, -1, -1};
  TrackSet3* eyeTracks = nullptr;  // part 0's morph targets: the eye weights
  int32_t eyeIds[4] = {};
  uint8_t targetActive = 0;
  uint8_t active = 0;
  Vec3 target{0, 0, 0};
  float eyeHeight = 10.0f, shareRate = 0.1f, eyeRange = 0.0f;
  float gain[4] = {}, maxStep[4] = {}, yawLimit[4] = {}, upLimit[4] = {}, downLimit[4] = {};
  float yaw[4] = {}, pitch[4] = {};
  Quat saved[3] = {};

  static void Init(LookAtSolver* s, Skeleton* skeleton, uint32_t headBone, TrackSet3* eyeTracks, const int32_t* eyeIds);
  // eye height, share rate, eye range, then per block 0-3: gain, maximum
  // step, yaw limit, upward limit, downward limit.
  static void SetParams(LookAtSolver* s, const float* params);
  static void Reset(LookAtSolver* s);
  static void Update(LookAtSolver* s, const Matrix4& world, float dt);
  static void Apply(LookAtSolver* s);
};

// The renderer's solver steps; installed at start-up.
struct LookAtSolverHooks {
  void (*update)(LookAtSolver* s, const Matrix4& world, float dt) = nullptr;
  void (*apply)(LookAtSolver* s) = nullptr;
};
void SetLookAtSolverHooks(const LookAtSolverHooks& hooks);

struct LookAtTable {
  std::vector<uint8_t> file;
  uint32_t entries = 0;
  int32_t count = 0;
  uint32_t strings = 0;
};

// Binds a copy of the file when the magic matches and the entry array
// fits; otherwise the table is empty and the reason returned.
base::Status InitLookAtTable(LookAtTable* table, const void* data, size_t size);
const uint8_t* FindLookAtDefine(const LookAtTable* table, const char* name);
void ApplyLookAtDefine(LookAtSolver* solver, const uint8_t* entry, float rate, bool noLimits);

// The process-wide table the characters use (loaded by the character
// system's start-up).
LookAtTable* GetCharaLookAtTable();
void LoadCharaLookAtTable();

bool SetCharaLookAtDefine(const CharaHandle* h, const char* name);
void SetCharaLookAt(const CharaHandle* h, CharaHandle target, int32_t bone, float x, float y, float z);
void SetCharaLookAtRate(const CharaHandle* h, float rate);
void ResetCharaLookAt(const CharaHandle* h);
const uint8_t* GetCharaLookAtDefine(const CharaHandle* h);
float GetCharaLookAtRate(const CharaHandle* h);
struct CharaObject;
void UpdateCharaLookAtTarget(CharaHandle h, CharaObject* o);

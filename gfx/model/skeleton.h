// The bone hierarchy of one model instance. Built from one or more bone
// tables (characters with attached parts combine several), it holds the
// local pose that motion sampling writes and turns it each frame into one
// model-space matrix and one inverse per bone; dynamic bones then swing on
// their own (skeleton_dynamics.cpp). Matrices are used with row vectors, a
// bone's model matrix being its local matrix times its parent's.
//
// Bone tables are outside input read in place: Init checks every count,
// offset, index and string against the table's size and refuses a table
// (with the reason) rather than building half a skeleton.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "engine/math.h"

struct FrameTripleBuffer;
class MotionClip;
struct MotionTrack;
class BoneLinkSet;

// Bone flags: the low 16 bits come from the table, the rest are kept at run time.
namespace BoneFlag {
constexpr uint32_t kKindMask = 0x3, kKindScaleParent = 1, kKindGround = 2;
constexpr uint32_t kDynamic = 0x4, kBindChain = 0x8, kConstrained = 0x10, kScaledSkinning = 0x20,
                   kConstraintScale = 0x40, kFollow = 0x80;
constexpr uint32_t kDirty = 0x10000, kChain = 0x20000, kRotationAnimated = 0x40000, kDynamicsReady = 0x80000,
                   kSuspendWhileBlended = 0x200000, kSimulated = 0x400000;
}  // namespace BoneFlag

// UpdateMatrices flags.
namespace MatrixUpdate {
constexpr uint32_t kGroundAlign = 0x1, kGroundBoneOnly = 0x2, kSkipDynamics = 0x4, kKeepPrevious = 0x8;
}

// One pose record: scale, rotation, translation, scale-compensation weight,
// hidden value.
struct BonePose {
  Vec3 scale;
  Quat rotation;
  Vec3 translation;
  float compensation;
  float hidden;
};
static_assert(sizeof(BonePose) == 48);

struct DynamicsRecord {
  float length, stiffness1, stiffness2, gravity, dampingXZ, dampingY, radius;
  float limits[4];
  float windResponse;
  Quat rest;
};

struct SkeletonOptions {
  int layers = 1;                      // pose layers, 1 or 2
  FrameTripleBuffer* frame = nullptr;  // per-frame block holding the work area, or none
  uint32_t workOffset = 0;             // where in each copy (a multiple of 16)
};

// Bytes of the work area of `bones` bones (flags, matrices, inverses).
uint32_t GetSkeletonWorkSize(uint32_t bones);

// Dynamics steps for a frame of dt seconds: one plain step for a 60 Hz
// frame (*single set), else the rounded number of 60 Hz sub-steps, at
// least one.
int DynamicsSteps(float dt, bool* single);

struct SkeletonWind {
  bool enabled = false;
  double phase = 0.0;
  Vec3 direction{0, 0, 0};
  float gustPeriod = 1.0f, gustAmount = 0.0f;
  float periods[3] = {1.0f, 1.0f, 1.0f};
  float amplitude = 0.0f;
  float scales[3] = {100.0f, 100.0f, 100.0f};
};

class Skeleton {
 public:
  Skeleton(Skeleton&&) = default;
  Skeleton& operator=(Skeleton&&) = default;
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  // Builds a skeleton from tables (a null or empty view is the built-in
  // empty table). Fails, leaving nothing built, on a table that does not
  // fit its size, a version below 15, a parent index not lower than its
  // own bone, a record index out of range or more than 128 export indices.
  static base::Result<Skeleton> Init(const std::vector<base::ByteView>& tables, const SkeletonOptions& options = {});

  // ---- per frame ----
  bool SampleMotion(const MotionClip* clip, float time, float weight, int mode, int layer = 0);
  void UpdateMatrices(const Matrix4* world, uint32_t flags, float* maxDisplacement, float dt);
  void UpdateMatricesOnly(uint32_t flags);
  void ResolveDirtyBones(uint32_t flags);
  void ApplyDynamics(const Matrix4* world, uint32_t flags, float* maxDisplacement, float dt);
  void CopyPoseLayer(int a, int b);
  void BlendPoseLayer(int a, int b, float weight);

  // ---- queries (out-of-range indices give the fallbacks) ----
  int BoneCount() const { return int(bones_.size()); }
  int FindBone(uint32_t id, int table) const;
  int32_t GetBoneId(int index) const;
  int GetBoneParent(int index) const;
  void GetBoneMatrix(Matrix4* out, int index) const;
  void GetBoneInverse(Matrix4* out, int index) const;
  void GetBonePosition(Vec3* out, int index) const;
  void GetBoneMatrixPrev(Matrix4* out, int index) const;
  void GetBonePositionPrev(Vec3* out, int index) const;
  float GetBoneHeading(int index) const;
  void GetBoneHeadingVector(float* x, float* z, int index) const;
  float GetBoneHeadingPrev(int index) const;
  void GetBoneHeadingVectorPrev(float* x, float* z, int index) const;
  void GetBoneLocalScale(Vec3* out, int index) const;
  void GetBoneLocalRotation(Quat* out, int index) const;
  void GetBoneLocalTranslation(Vec3* out, int index) const;
  void GetBoneBindTranslation(Vec3* out, int index) const;
  void GetBoneBindPosition(Vec3* out, int index) const;
  void GetConstraintValue(Vec3* out, int index) const;
  void GetConstraintScale(Vec3* out, int index) const;
  uint32_t GetBoneMarkerKind(int index) const;
  uint32_t GetBoneFlagNibble(int index) const;
  // The strings of words +24 / +28: null when the offset is 0, "" for a
  // bad index.
  const char* GetBoneName(int index) const;
  const char* GetBoneNameB(int index) const;
  bool IsBoneHidden(int index) const;
  // The hidden bit in the draw side's copy of the work flags.
  bool IsBoneHiddenPrev(int index) const;
  // Bind matrix 1 or 2 of a bone as the table stores it (row-major);
  // identity for a bad index.
  void GetBoneBindMatrix(Matrix4* out, int index, int which) const;
  bool NeedsScaledSkinning(const int32_t* bones, int count) const;
  uint32_t GetBoneFlags(int index) const;
  // The copy of the inverse matrices taken before the last update.
  void GetBoneInversePrevUpdate(Matrix4* out, int index) const;
  int32_t FindDuplicateBoneId() const;
  int32_t FindMisorderedBone() const;
  uint32_t serial() const { return serial_; }
  uint32_t stateBits() const { return state_; }
  // The bone group table entry of a bone: export index, relation, slot.
  std::array<uint16_t, 3> GetBoneGroupEntry(int index) const;
  // The clip serial number held by each binding cache slot.
  std::array<uint32_t, 8> CachedClipSerials() const;

  // ---- pose edits ----
  void ResetBoneScale(int index, float weight);
  void ResetBoneRotation(int index, float weight);
  void ResetBoneTranslation(int index, float weight);
  void SetBoneScale(int index, const Vec3& value, float weight);
  void SetBoneLocalRotation(int index, const Quat& value, float weight);
  void SetBoneTranslation(int index, const Vec3& value, float weight);
  void BlendBoneRotation(int index, const Quat& value, float weight);
  void SetConstraintValue(int index, const Vec3& value, float weight);
  void SetBoneHidden(int index, bool hidden);
  void SetConstraintSuspend(int index, bool on);
  void SetBoneMatrix(int index, const Matrix4& matrix, const Matrix4& inverse);
  void DebugDrawBones() const;

  // ---- dynamics (skeleton_dynamics.cpp) ----
  void SetOwner(BoneLinkSet* links);
  void SetOwnerForTable(BoneLinkSet* links, int table);
  void SetWind(double phase, float dx, float dy, float dz, float gustPeriod, float gustAmount, float tx, float ty,
               float tz, float amplitude, float sx, float sy, float sz);
  void SetWindEnabled(bool on) { wind_.enabled = on; }
  // Sets the wind from the current map's wind entry (cleared without one).
  void ApplyMapWind();
  const SkeletonWind& wind() const { return wind_; }
  void ShiftDynamics(const Vec3& offset);
  void ResetDynamicsLimits();
  // The wind at a world position (zero when off).
  Vec3 WindAt(const Vec3& p) const;

  BonePose* PoseRecord(int index, int layer = 0);
  void ComputeBoneMatrix(int index);

 private:
  struct Bone {
    uint32_t id = 0;
    uint32_t flags = 0;
    int32_t parent = -1;
    int table = 0;
    uint32_t markerKind = 0;
    const char* name = nullptr;
    const char* nameB = nullptr;
    int dynamics = -1;    // dynamics work index
    int constraint = -1;  // constraint channel / work index
    int follow = -1;      // follow channel / work index
    const uint8_t* bind1 = nullptr;
    const uint8_t* bind2 = nullptr;
  };
  struct ConstraintWork {
    int bone = -1;
    int target = -1;
    int32_t upper = 0, lower = 0;
    uint32_t targetId = 0;
    Vec3 offset{0, 0, 0}, scale{1, 1, 1};
    Vec3 end{0, 0, 0};
  };
  struct FollowWork {
    float last = 0.0f;
    int target = -1;
  };
  struct DynamicsWork {
    int bone = -1;
    BoneLinkSet* collider = nullptr;
    Vec3 worldTip{0, 0, 0}, velocity{0, 0, 0}, modelTip{0, 0, 0};
    float limits[4] = {};
    DynamicsRecord record{};
  };
  struct CacheSlot {
    uint32_t stamp = 0, serial = 0, empty = 1;
  };
  struct Table {
    base::ByteView view;
    uint32_t bones = 0, constraints = 0, follows = 0;
  };
  static constexpr int kCacheSlots = 8;

  Skeleton() = default;
  uint8_t* Work() const;
  const uint8_t* DrawWork() const;
  Matrix4* Matrices() const { return reinterpret_cast<Matrix4*>(Work() + flagBytes_); }
  Matrix4* Inverses() const { return Matrices() + bones_.size(); }
  uint32_t* WorkFlags() const { return reinterpret_cast<uint32_t*>(Work()); }
  bool Valid(int index) const { return index >= 0 && size_t(index) < bones_.size(); }
  float* Layer(int layer) { return layers_[size_t(layer)].data(); }
  void BindClipTracks(const MotionClip& clip, const MotionTrack** row) const;
  void BlendInto(float* out, uint32_t desc, const float* value, float weight);
  void MarkDirty(int index);
  void TakeFollowTarget(int index);
  void SolveTwoBone(int index);
  void PostSteps(uint32_t flags);
  bool BlendedBlocksConstraint(const Bone& b) const;
  void SimulateBone(DynamicsWork& d, const Matrix4& world, const Matrix4& worldInv, float dt, bool single, int steps,
                    float* maxDisplacementSq);
  void ApplyBindChain();

  std::vector<Table> tables_;
  std::vector<Bone> bones_;
  std::vector<BonePose> bindPose_;  // per bone, from the tables
  std::vector<ConstraintWork> constraints_;
  std::vector<FollowWork> follows_;
  std::vector<DynamicsWork> dynamics_;
  std::vector<uint32_t> descriptors_;
  std::vector<std::pair<uint32_t, uint32_t>> lookups_;  // (kind, id) per channel
  std::vector<float> defaults_;
  std::vector<std::vector<float>> layers_;
  std::vector<CacheSlot> slots_;
  std::vector<const MotionTrack*> rows_;
  uint32_t cacheCounter_ = 1;
  std::vector<Matrix4> inversePrev_;
  std::vector<std::array<uint16_t, 4>> groups_;
  SkeletonWind wind_;
  FrameTripleBuffer* frame_ = nullptr;
  uint32_t workOffset_ = 0;
  std::vector<Matrix4> ownWork_;
  uint32_t flagBytes_ = 0;
  uint32_t state_ = 2;
  uint32_t serial_ = 0;
  size_t consBase_ = 0, followBase_ = 0, globalBase_ = 0;
};

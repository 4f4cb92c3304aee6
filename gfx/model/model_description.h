// The model description of a model pack (entry 1) with its geometry
// (entry 2): meshes, the skinning palette, nodes (lights), particle
// emitters, link entries (trails) and effects, their animated channels and
// the per-frame decisions for the meshes (pass masks, hidden bits, draw
// orders, visibility). One object carries the operations that act on one
// description (mesh set, node set and effect operations alike).
//
// Entry 1 is outside input: Open checks every count, record size and
// offset against the entry (and geometry offsets against entry 2) and
// refuses the entry with the reason before anything is built.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "engine/math.h"
#include "engine/thread.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/render/mesh/model_mesh.h"
#include "gfx/render/mesh/particle_emitter.h"
#include "gfx/model/track_row_cache.h"

class MotionClip;
class MaterialAnimSet;
class TrackSet3;
struct MotionTrack;
class Skeleton;
struct FrameTripleBuffer;

namespace MeshFlag {
constexpr uint32_t kNoCull = 0x1, kNoDepthWrite = 0x2, kDepthAlways = 0x4, kLayoutMask = 0xF0, kSkinned = 0x100,
                   kMorphed = 0x200, kHideWithoutBone = 0x400, kNoGeometry = 0x10000, kHiddenByBone = 0x20000,
                   kBillboardMask = 0x0F000000;
}

struct ModelMeshRuntime {
  uint32_t flags = 0;
  int32_t bone = -1;
  int32_t material = -1;
  uint32_t modeBit = 0;
  uint32_t passWord = 0;
  uint32_t passBit = 0, layerBit = 0, passMask = 0;
  uint32_t sortKey = 0;
  int32_t morphSlots[4] = {-1, -1, -1, -1};
  uint32_t vertexFormat = 0;            // record +36
  uint32_t vertexCount = 0;             // record +40
  const uint8_t* header = nullptr;      // 32 bytes
  const uint8_t* tableEntry = nullptr;  // 16 bytes
  const uint8_t* record = nullptr;      // 60 bytes
  base::ByteView geometry;              // entry 2 from the mesh's offset
  base::ByteView subsets;               // first sub-table (to the entry's end)
  base::ByteView source;                // deformation source (to the entry's end)
  ModelMesh mesh;
};

// Which meshes a draw takes: the mode word the pass bits derive from, the
// pass and layer bits allowed, and pass-mask bits required and forbidden.
struct MeshFilter {
  uint32_t modeWord = 0x10001000;
  uint32_t passBits = 0xFFFFFFFF, layerBits = 0xFFFFFFFF;
  uint32_t required = 0, forbidden = 0;
};
class ModelDescription;
using MeshDrawCallback = bool (*)(ModelDescription* set, int mesh, uint32_t passBit, uint32_t layerBit,
                                  uint32_t passMask, uint32_t modeBit, const MeshFilter& filter);

// Process-wide switch that stops deformation passes from being queued.
void SetModelPrepareQueueing(bool on);

struct ModelDescriptionOptions {
  FrameTripleBuffer* frame = nullptr;  // per-frame block holding the work, or none (own memory)
  uint32_t workOffset = 0;
  int meshFixMode = 0;  // texture fix of two particular models (see ModelMeshFix)
};

class ModelDescription {
 public:
  ModelDescription() = default;  // the empty description
  ModelDescription(ModelDescription&&) = default;
  ModelDescription& operator=(ModelDescription&&) = default;
  ModelDescription(const ModelDescription&) = delete;
  ModelDescription& operator=(const ModelDescription&) = delete;

  // Opens entry 1 (converted in place when its header reads big-endian)
  // over entry 2. A missing entry or another version gives the empty
  // description; an entry that does not hold its tables is refused.
  static base::Result<ModelDescription> Open(uint8_t* entry1, size_t size1, base::ByteView entry2,
                                             const ModelDescriptionOptions& options = {});
  // Per-frame work bytes of an entry (0 when it would stay empty).
  static uint32_t GetWorkSize(const uint8_t* entry1, size_t size1);

  bool IsOpen() const { return open_; }
  int MeshCount() const { return int(meshes_.size()); }
  int NodeCount() const { return int(nodes_.size()); }
  int EmitterCount() const { return int(emitters_.size()); }
  int LinkCount() const { return int(links_.size()); }
  int EffectCount() const { return int(effects_.size()); }
  int ChannelCount() const { return int(descriptors_.size()); }
  uint32_t PaletteSize() const { return uint32_t(palette_.size()); }
  const int32_t* Palette() const { return palette_.data(); }
  int MorphedMeshCount() const { return morphed_; }
  int SkinnedMeshCount() const { return skinned_; }
  ModelMeshRuntime& Mesh(int i) { return meshes_[size_t(i)]; }
  const ModelMeshRuntime& Mesh(int i) const { return meshes_[size_t(i)]; }
  const std::vector<uint32_t>& Descriptors() const { return descriptors_; }

  // ---- binding ----
  void BindSkeleton(const Skeleton* skeleton, int table);
  const Skeleton* skeleton() const { return skeleton_; }
  void SetSystem(void* particleSystem);

  // ---- per frame ----
  bool Sample(const MotionClip* clip, float time, float weight, int mode);
  void Update(float dt, const Matrix4* world, int flag);
  // Output floats of the work side (nodes x 4, emitters x 2, effects x 3).
  float* Outputs();
  const float* DrawOutputs() const;

  // ---- emitter control ----
  void StopAll();
  void Pause();
  void Resume();
  void Hide();
  void Show();
  void SetEmitterColor(float r, float g, float b, float a);
  void SetScaleA(float v);
  void SetScaleB(float v);
  void SetEmitterParam(int v);
  int CountParticles();
  bool IsBusy();
  // Kills the emitters' particles (before the objects they read go).
  void ReleaseEmitters() { emitterWork_.Release(); }
  void* EmitterWork(int i);

  // ---- accessors (neutral values out of range; "not open" values otherwise) ----
  void GetNodeBonePosition(Vec3* out, int n) const;
  void GetNodeLightColor(float* x, float* y, float* z, int n) const;
  float GetNodeRange(int n) const;
  uint32_t GetLightNodeKey(int n) const;
  const char* GetNodeName(int n) const;
  int FindLinkEntryByBone(uint32_t boneId) const;
  int32_t GetLinkA(int n) const;
  int32_t GetLinkB(int n) const;
  uint32_t GetEntryValue(int n) const;
  uint32_t GetLinkPointCount(int n) const;
  const uint8_t* GetEntryData(int n) const;
  // The link entry whose key (third word) is `key`; -1 when none or the
  // description is not open.
  int FindLinkEntryByKey(uint32_t key) const;
  // A link entry's data up to the end of the description entry; empty when
  // it has none.
  base::ByteView GetEntryDataView(int n) const;
  int32_t GetEmitterBone(int n) const;
  int32_t GetEffectBone(int n) const;
  float GetEffectParamA(int n) const;
  float GetEffectParamB(int n) const;
  float GetEffectParamC(int n) const;
  const char* GetMeshName(int n) const;
  const char* GetMeshName2(int n) const;
  uint32_t GetMeshDrawWord(int n) const;
  int32_t GetMeshBoneIndex(int n) const;
  int32_t GetMeshMaterialIndex(int n) const;
  bool IsNoCull(int n) const;
  const uint8_t* GetHeader(int n) const;
  float GetRadius(int n) const;
  ModelMesh* GetMeshObject(int n);
  bool UsesLayoutModeZero() const;
  uint32_t GetTotalVertexCount() const;

  // ---- materials, morph targets ----
  void BindMaterials(MaterialAnimSet* materials);
  void BindTrackSet(TrackSet3* set, int slot);
  MaterialAnimSet* materials() const { return materials_; }

  // ---- drawing (draw thread) ----
  void Draw(int pass);
  void DrawSorted(int pass);
  void UpdateVisibility();
  // order: 0 depth order, 1 depth order backwards, 2 key order.
  void DrawMeshes(uint32_t modeMask, MeshDrawCallback callback, const MeshFilter& filter, int order);
  int FindMesh(uint32_t modeMask, bool skipHidden, MeshDrawCallback callback, const MeshFilter& filter);
  void SetVisibilityTestMode(uint32_t mode);
  uint32_t VisibilityTestMode() const;
  bool rearm() const { return rearm_; }
  void ReleaseMeshes();
  // The two vertex-upload entries a draw hands on after its walk (k 0 or
  // 1); forgotten when a draw starts in a later frame.
  PendingEntryHolder& PendingUpload(int k) { return pending_[size_t(k & 1)]; }
  bool IsMeshBusy() const;
  // The mesh's bounding-sphere centre through a bone's skin matrix.
  Vec3 SkinnedCentre(int mesh, int bone) const;
  bool BillboardMatrix(Matrix4* out, const Matrix4& meshMatrix, uint32_t mode) const;

  // ---- CPU deformation (draw thread or render worker) ----
  void PrepareDeformed();
  void QueuePrepare(uint32_t frame);
  uint32_t PreparedFrame() const { return preparedFrame_; }

  // ---- mesh order, masks, visibility ----
  void SortByDepth(const Matrix4& worldView);
  void SortByKey();
  void UpdateHiddenBits();
  void UpdatePassMasks(uint32_t modeWord);
  uint32_t LastModeWord() const { return lastModeWord_; }
  const std::vector<int32_t>& DepthOrder() const { return order0_; }
  const std::vector<int32_t>& KeyOrder() const { return order1_; }
  bool IsVisible(int mesh, const Matrix4& worldViewProj, bool force) const;

 private:
  struct Node {
    const uint8_t* record;
    int32_t bone = -1;
  };
  struct Emitter {
    const uint8_t* record;
    int32_t bone = -1;
    int32_t material = -1;
    uint32_t workOffset = 0;
  };
  struct Link {
    const uint8_t* record;
    int32_t bone = -1, material = -1;
  };
  struct Effect {
    const uint8_t* record;
    int32_t bone = -1;
  };
  const char* NameAt(const uint8_t* field) const;
  float Output(size_t index) const;
  float EffectParam(int n, int k) const;

  bool open_ = false;
  base::ByteView entry_;
  std::vector<ModelMeshRuntime> meshes_;
  std::vector<int32_t> palette_;
  std::vector<Node> nodes_;
  std::vector<Emitter> emitters_;
  std::vector<Link> links_;
  std::vector<Effect> effects_;
  std::vector<uint32_t> descriptors_;
  std::vector<float> defaults_;
  std::vector<float> ownOutputs_;
  // The emitters' work records (16-byte aligned); the emitters kill their
  // particles, which point into them, before the bytes go.
  struct EmitterArea {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;
    EmitterArea() = default;
    EmitterArea(EmitterArea&& o) noexcept;
    EmitterArea& operator=(EmitterArea&& o) noexcept;
    ~EmitterArea() { Release(); }
    void* At(size_t i);
    void Release();
  };
  EmitterArea emitterWork_;
  gfx::model::TrackRowCache<2> cache_;
  FrameTripleBuffer* frame_ = nullptr;
  uint32_t workOffset_ = 0;  // the visibility word, outputs after 16 bytes
  std::vector<int32_t> order0_, order1_;
  uint32_t lastModeWord_ = 0;
  bool haveModeWord_ = false;
  int morphed_ = 0, skinned_ = 0;
  const Skeleton* skeleton_ = nullptr;
  MaterialAnimSet* materials_ = nullptr;
  TrackSet3* trackSets_[4] = {};
  bool rearm_ = true;
  std::array<PendingEntryHolder, 2> pending_{};
  uint32_t pendingPresent_ = 0;
  uint32_t preparedFrame_ = 0;
  Job prepareJob_{};
  uint32_t* VisibilityWord() const;
  struct DeformJobs;
  bool AddDeformJob(DeformJobs* jobs, int mesh);
  void RunDeformJobs(DeformJobs* jobs);
};

namespace gfx::model {

// Pass bit, layer bit and pass mask of a pass word under a mode word.
struct MeshPassBits {
  uint32_t passBit, layerBit, passMask;
};
MeshPassBits DerivePassBits(uint32_t passWord, uint32_t modeWord);
// The culling radius factor of a CPU-deformed mesh on a bone; 0 means the
// mesh is never culled.
float CullRadiusFactor(int bone);
// Sphere against the six planes of a world-view-projection matrix.
bool SphereInFrustum(const Matrix4& wvp, const Vec3& p, float r, float nearZ, float farZ);
// Rows 0-2 normalised with w 0, row 3 (0, 0, 0, 1); the rows' lengths.
void RotationOnly(Matrix4* out, const Matrix4& m);
Vec3 AxisLengths(const Matrix4& m);

}  // namespace gfx::model

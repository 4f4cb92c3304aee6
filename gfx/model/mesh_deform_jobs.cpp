// The deformation pass of a model description: per mesh a morph or skin
// job carved from the thread's scratch arena, run, and the results
// uploaded into the meshes' CPU streams.
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "gfx/device/queue/render_jobs.h"
#include "gfx/model/model_deform.h"
#include "gfx/model/model_description.h"
#include "gfx/model/morph_target_set.h"
#include "gfx/model/skeleton.h"

namespace {

std::atomic<bool> gQueueing{true};
std::mutex gSectionLock;

struct MorphEntry {
  uint32_t flags;
  Matrix4 position, normal;
  uint32_t firstCount;
  int targets;
  gfx::model::MorphTarget pairs[gfx::model::kMaxMorphTargets];
};

struct SkinEntry {
  base::ByteView source;
  float* out;
  uint32_t counts[4];
  uint32_t vertices;
};

}  // namespace

void SetModelPrepareQueueing(bool on) { gQueueing = on; }

struct ModelDescription::DeformJobs {
  MorphEntry* morph = nullptr;
  bool skinReady = false;
  bool skinFailed = false;
  gfx::model::SkinPalette palette;
  SkinEntry* entries = nullptr;
  uint32_t entryCount = 0;
};

bool ModelDescription::AddDeformJob(DeformJobs* jobs, int index) {
  ModelMeshRuntime& m = meshes_[size_t(index)];
  const uint32_t format = m.mesh.vertexFormat();
  if (format & 0x200) {
    void* mem = ModelScratchAllocAligned(16 + sizeof(MorphEntry) * size_t(morphed_ > 0 ? morphed_ : 1), 16);
    if (!mem) return false;  // the arena is full: no deformation this frame
    std::memset(mem, 0, 16 + sizeof(MorphEntry));
    MorphEntry* e = reinterpret_cast<MorphEntry*>(static_cast<uint8_t*>(mem) + 16);
    jobs->morph = e;
    e->firstCount = base::LoadU32LE(m.header + 16);
    for (int slot = 0; slot < 4 && e->targets < gfx::model::kMaxMorphTargets; ++slot) {
      const TrackSet3* set = trackSets_[slot];
      if (!set) continue;
      int t = m.morphSlots[slot];
      // A chain is followed at most record-count steps (a damaged chain may loop).
      for (int steps = 0; t >= 0 && steps < set->Count() && e->targets < gfx::model::kMaxMorphTargets; ++steps) {
        const float w = set->GetDrawWeight(t);
        if (w != 0.0f) e->pairs[e->targets++] = {set->GetDelta(t), w};
        t = set->GetNext(t);
      }
    }
    if (e->targets == 0 && !(format & 0x80)) return false;
    float* out = m.mesh.AcquireVertexUpload();
    if (!out) return false;
    gfx::model::MorphTransform transform;
    if (format & 0x80) {
      e->flags = 1;
      MtxIdentity(&e->position);
      if (skeleton_ && m.bone >= 0) {
        Matrix4 bind, model;
        skeleton_->GetBoneBindMatrix(&bind, m.bone, 1);
        skeleton_->GetBoneMatrixPrev(&model, m.bone);
        gfx::model::SkinMatrix(bind, model, &e->position);
        const int32_t bone = m.bone;
        if (skeleton_->NeedsScaledSkinning(&bone, 1)) {
          Matrix4 bind2, inverse;
          skeleton_->GetBoneBindMatrix(&bind2, m.bone, 2);
          MtxInverse(&inverse, &model);
          gfx::model::SkinNormalMatrix(bind2, inverse, &e->normal);
          e->flags |= 2;
        }
      }
      transform.skin = &e->position;
      transform.normal = (e->flags & 2) ? &e->normal : nullptr;
    }
    gfx::model::MorphVertices(m.source, e->firstCount, e->pairs, e->targets, transform, out, m.vertexCount);
    return true;
  }
  // Skinned.
  if (jobs->skinFailed) return false;
  if (!jobs->skinReady) {
    const uint32_t g = uint32_t(palette_.size());
    const bool scaled = skeleton_ && skeleton_->NeedsScaledSkinning(palette_.data(), int(g));
    Matrix4* skin = static_cast<Matrix4*>(ModelScratchAllocAligned(sizeof(Matrix4) * (g ? g : 1), 16));
    Matrix4* normal = scaled ? static_cast<Matrix4*>(ModelScratchAllocAligned(sizeof(Matrix4) * g, 16)) : nullptr;
    SkinEntry* entries =
        static_cast<SkinEntry*>(ModelScratchAllocAligned(sizeof(SkinEntry) * size_t(skinned_ > 0 ? skinned_ : 1), 16));
    if (!skin || (scaled && !normal) || !entries) {
      jobs->skinFailed = true;
      return false;
    }
    for (uint32_t i = 0; i < g; ++i) {
      const int b = palette_[i];
      if (b < 0 || !skeleton_) {
        MtxIdentity(&skin[i]);
        if (normal) MtxIdentity(&normal[i]);
        continue;
      }
      Matrix4 bind, model;
      skeleton_->GetBoneBindMatrix(&bind, b, 1);
      skeleton_->GetBoneMatrixPrev(&model, b);
      gfx::model::SkinMatrix(bind, model, &skin[i]);
      if (normal) {
        Matrix4 bind2, inverse;
        skeleton_->GetBoneBindMatrix(&bind2, b, 2);
        MtxInverse(&inverse, &model);
        gfx::model::SkinNormalMatrix(bind2, inverse, &normal[i]);
      }
    }
    jobs->palette = {skin, normal, g};
    jobs->entries = entries;
    jobs->skinReady = true;
  }
  if (jobs->entryCount >= uint32_t(skinned_ > 0 ? skinned_ : 1)) return false;
  float* out = m.mesh.AcquireVertexUpload();
  if (!out) return false;
  SkinEntry& e = jobs->entries[jobs->entryCount++];
  e.source = m.source;
  e.out = out;
  for (int k = 0; k < 4; ++k) e.counts[k] = base::LoadU32LE(m.header + 16 + 4 * k);
  e.vertices = m.vertexCount;
  return true;
}

void ModelDescription::RunDeformJobs(DeformJobs* jobs) {
  for (uint32_t i = 0; i < jobs->entryCount; ++i) {
    const SkinEntry& e = jobs->entries[i];
    gfx::model::SkinVertices(jobs->palette, e.source, e.counts, e.out, e.vertices);
  }
}

void ModelDescription::PrepareDeformed() {
  if (!open_ || meshes_.empty()) return;
  ModelScratchRegisterThread();
  std::vector<uint32_t> bits((meshes_.size() + 31) / 32, 0);
  DeformJobs jobs;
  for (size_t i = 0; i < meshes_.size(); ++i) {
    ModelMeshRuntime& m = meshes_[i];
    if (m.vertexCount == 0 || (m.flags & MeshFlag::kNoGeometry)) continue;
    if (!(m.flags & (MeshFlag::kSkinned | MeshFlag::kMorphed))) continue;
    if (m.bone >= 0 && skeleton_ && skeleton_->IsBoneHiddenPrev(m.bone)) continue;
    if (!m.mesh.deformed()) continue;
    if (AddDeformJob(&jobs, int(i))) bits[i / 32] |= 1u << (i % 32);
  }
  RunDeformJobs(&jobs);
  for (size_t i = 0; i < meshes_.size(); ++i)
    if (bits[i / 32] & (1u << (i % 32))) meshes_[i].mesh.UploadVertices();
  ModelScratchReset();
}

void ModelDescription::QueuePrepare(uint32_t frame) {
  preparedFrame_ = frame;
  if (!gQueueing || !rearm_) return;
  {
    std::lock_guard<std::mutex> lock(gSectionLock);
    static std::set<const ModelDescription*> sections;
    sections.insert(this);
  }
  rearm_ = false;
  JobQueue* q = GetRenderJobQueue();
  JobQueue::NextTicket(q);
  prepareJob_.argument = this;
  prepareJob_.kind = 0;
  prepareJob_.function = [](void* a) { static_cast<ModelDescription*>(a)->PrepareDeformed(); };
  JobQueue::Push(q, &prepareJob_);
}

// The feature stages of the render passes. Every stage reads its record out
// of the drawn scene record's feature blocks, so a frame draws the values
// the update frame set.
#include "gfx/render/feature_stages.h"

#include <vector>

#include "gfx/render/drawn_blocks.h"
#include "gfx/render/features/mirror.h"
#include "gfx/render/features/model_shading.h"
#include "gfx/render/features/outline.h"
#include "gfx/render/features/projection.h"
#include "gfx/render/features/refraction.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/post/post_entries.h"
#include "gfx/render/render_system.h"

namespace {

using gfx::render::DrawnBlocks;
using gfx::render::ReadBlock;
using gfx::render::ReadEntry;

// ---- planar mirror ----

using Manager = KW::CRenderModelManager;

// Every mesh of the drawn instances of `group` (any pass, any draw value).
Manager::DrawRequest GroupRequest(uint32_t group) {
  return Manager::DrawRequest{0xFFFFFFFFu, group, 0xFFFFFFFFu, 0, 0, 0, 0};
}

// The mirror plane comes from the first group-1024 instance's mesh node
// (its matrix of the handed-over pose times the instance matrix); without
// such an instance or node there is no mirror this frame.
bool FindMirror(Matrix4* nodeWorld, void*) {
  // Supplies the mirror plane to RenderMirror. On a false return from the search the output matrix
  // has not been touched, so callers must test the result before reading it.
  Manager* m = Manager::Get();
  Manager::Handle instance = 0;
  int32_t mesh = -1;
  if (!m->FindFirstInstance(&instance, &mesh, GroupRequest(1024))) return false;
  // A failed node lookup is returned as it is. Unlike the projection volumes below, there is no
  // fallback to the instance matrix.
  return m->GetDrawnNodeWorldMatrix(instance, m->GetInstanceMeshNode(instance, mesh), nodeWorld);
}

// The data pointer is the view entry that MirrorFullPassOf stored in the callback.
void MirrorPre(RenderSystem*, void* data) { MirrorBeginView(data); }
void MirrorPost(RenderSystem*, void* data) { MirrorEndView(data); }

// Runs one full pass for the mirror code. The context must be the RenderSystem pointer that
// MirrorStage put in the renderer, since it is cast back without a check.
void MirrorFullPassOf(const MirrorFullPass& pass, void* context) {
  // Begin and end receive the same entry, so the view that is opened is the one that is closed.
  // Both callback structs live on this stack frame and are passed by address, so they are valid
  // only until this function returns.
  const RenderSystem::PassCallback entry{MirrorPre, pass.entry, MirrorPost, pass.entry};
  const RenderSystem::PassCallback sky{MirrorPre, pass.skyEntry, MirrorPost, pass.skyEntry};
  static_cast<RenderSystem*>(context)->RenderFullPass(pass.captureSet, static_cast<uint32_t>(pass.flags),
                                                      pass.groupMask, pass.required, pass.excluded, pass.colorSlot,
                                                      pass.skyView, pass.drawVariant, 1, &entry, &sky);
}

void MirrorStage(RenderSystem* rs) {
  const MirrorRecord record = ReadBlock<MirrorRecord>(rs->GetDrawnSceneRecord().featureBlocks.mirror);
  // The finder and the pass runner are handed over as plain functions, with rs as their shared
  // context; FindMirror ignores it.
  RenderMirror(record, MirrorRenderer{FindMirror, MirrorFullPassOf, rs});
}

// ---- outline ----

OutlineParams Outline() { return ReadBlock<OutlineParams>(DrawnBlocks().outline); }
// Mode and parameters come from the same drawn record, so the mode the passes ask for matches what
// OutlineStage then draws with.
int32_t OutlineMode() { return Outline().mode; }
void OutlineStage(RenderSystem*, KW::CTextureBase* depth, KW::CTextureBase* secondDepth) {
  RenderOutline(Outline(), depth, secondDepth);
}

// ---- model shading ----

ModelShadingRecord Shading() { return ReadBlock<ModelShadingRecord>(DrawnBlocks().modelShading); }
// Begin and end each read the record afresh; they agree as long as the drawn record stays the same
// between the two calls.
void BeginShadingStage() { BeginModelSetShading(Shading()); }
void EndShadingStage() { EndModelSetShading(Shading()); }
// The array parameter is really a pointer, so the caller must supply at least six floats; the 6 is
// not enforced.
void InstanceShading(float shaderParam, const float f[6]) {
  SetModelShadingValues(ModelShadingValues{shaderParam, f[0], f[1], f[2], f[3], f[4], f[5]});
}

// ---- projected textures ----

// The box volumes are the meshes of the group-2048 instances that have a
// material texture, each placed by its node (a mesh without a node by the
// instance matrix alone).
std::vector<ProjectionVolume> ProjectionVolumes() {
  std::vector<ProjectionVolume> volumes;
  // The visitor captures nothing; the vector travels through the last argument as a void pointer
  // and is cast back before each push.
  Manager::Get()->ForEachInstanceMesh(
      GroupRequest(2048),
      [](Manager::Handle instance, int32_t mesh, void* c) {
        Manager* m = Manager::Get();
        KW::CTextureBase* texture = m->GetInstanceMeshTexture(instance, mesh);
        // A mesh without a texture has nothing to project and adds no volume, so the list can be
        // shorter than the number of meshes visited.
        if (!texture) return;
        ProjectionVolume v{Matrix4{}, texture};
        // The node matrix is tried first; when that lookup fails, the instance matrix is written
        // instead.
        if (!m->GetDrawnNodeWorldMatrix(instance, m->GetInstanceMeshNode(instance, mesh), &v.world))
          m->GetDrawnMatrix(&v.world, instance);
        static_cast<std::vector<ProjectionVolume>*>(c)->push_back(v);
      },
      &volumes);
  return volumes;
}

void ProjectionStage(RenderSystem* rs, KW::CTextureBase* depth) {
  const SceneRecord& r = rs->GetDrawnSceneRecord();
  const ProjectionRecord record = ReadBlock<ProjectionRecord>(r.featureBlocks.projection);
  std::vector<ProjectionVolume> volumes;
  // The instance walk is skipped when both projections are off. RenderProjection is still called
  // then, with an empty list.
  if (record.volume.enabled || record.animated.enabled) volumes = ProjectionVolumes();
  RenderProjection(record, r.time, depth, r.projectionParams[0], r.projectionParams[1], r.projectionParams[2], volumes);
}

// ---- refraction ----

RefractionParams Refraction() { return ReadBlock<RefractionParams>(DrawnBlocks().refraction); }
// The passes use this as the on/off test; the begin and end stages read the record again for
// themselves.
bool RefractionOn() { return Refraction().enabled != 0; }
void BeginRefractionStage(KW::CTextureBase* source) { BeginRefraction(Refraction(), source); }
void EndRefractionStage() { EndRefraction(Refraction()); }

// ---- the map's post-effect entries ----

void ClearWithColor(float r, float g, float b) { RenderSystem::Get().ClearWithColor(r, g, b); }

// Collects addresses of members in the shared screen targets, not copies, so the result is built
// anew for each entry drawn.
PostEntryTargets Targets() {
  ScreenTargets& t = GetScreenTargets();
  PostEntryTargets p;
  p.halfTarget = &t.postHalfTarget;
  p.quarterTarget = &t.postQuarterTarget;
  p.screenColor = &t.screenColorCapture;
  p.filterCapture = &t.captureSet1Textures[0];
  p.secondCapture = &t.captureSet1Textures[1];
  p.quarterCapture = &t.quarterCapture;
  p.clearWithColor = ClearWithColor;
  return p;
}

// Glow entries live in postEffectB, while the post filter entries below come from postEffectA. An
// index below 0 or past the block's last entry gives an empty optional.
std::optional<GlowEntry> Glow(int32_t i) { return ReadEntry<GlowEntry>(DrawnBlocks().postEffectB, i); }
bool GlowBrightPass(int32_t i) {
  const std::optional<GlowEntry> glow = Glow(i);
  // An index outside the block answers false, the same as an entry whose bright pass is off.
  return glow && glow->brightPass != 0;
}
void GlowEntryStage(RenderSystem*, int32_t i) {
  // The index is passed on along with the entry, and nothing is drawn when the entry does not
  // exist.
  if (const std::optional<GlowEntry> glow = Glow(i)) RenderGlowEntry(*glow, i, Targets());
}
void PostFilterEntryStage(RenderSystem*, int32_t i) {
  if (const auto entry = ReadEntry<PostFilterEntry>(DrawnBlocks().postEffectA, i))
    RenderPostFilterEntry(*entry, Targets());
}

}  // namespace

void InstallFeatureStages() {
  // The lambda edits a copy of the current entries, so those not assigned here keep their earlier
  // values. Run this after the defaults are set, or they would replace these stages.
  gfx::render::InstallStages([](gfx::render::passes::FeatureEntries& e) {
    e.renderMirror = MirrorStage;
    e.outlineMode = OutlineMode;
    e.renderOutline = OutlineStage;
    e.beginModelSetShading = BeginShadingStage;
    e.endModelSetShading = EndShadingStage;
    // These two entries, like the fresnel pair below, point straight at the feature functions, as
    // no record has to be read for them here.
    e.installTwoPassMeshHooks = InstallTwoPassMeshHooks;
    e.restoreMeshHooks = RestoreMeshHooks;
    e.renderProjection = ProjectionStage;
    e.refractionEnabled = RefractionOn;
    e.beginRefraction = BeginRefractionStage;
    e.endRefraction = EndRefractionStage;
    e.beginFresnel = RenderFresnelBegin;
    e.endFresnel = RenderFresnelEnd;
    e.glowBrightPass = GlowBrightPass;
    e.renderGlowEntry = GlowEntryStage;
    e.renderPostFilterEntry = PostFilterEntryStage;
  });
  // This hook is not one of the feature entries, so it is installed separately, outside the copy
  // and store above.
  SetInstanceShadingHook(InstanceShading);
  ClearKeptMeshHook();
}

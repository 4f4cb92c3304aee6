// The reflection stages of the render passes.
#include "gfx/render/reflection_stages.h"

#include "gfx/render/drawn_blocks.h"
#include "gfx/render/features/reflections.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/screen_targets.h"

namespace {

using gfx::render::DrawnBlocks;
using gfx::render::ReadBlock;

// The plane from the model comes from the first water-surface (group 32)
// instance's mesh node (its matrix of the handed-over pose times the
// instance matrix); without one the plane stays the horizontal one at the
// record's height.
bool FindWaterSurface(Matrix4* nodeWorld, void*) {
  using Manager = KW::CRenderModelManager;
  Manager* m = Manager::Get();
  Manager::Handle instance = 0;
  int32_t mesh = -1;
  // Only the group is narrowed, to 32; the all-ones masks and the zeros leave the other fields of
  // the request open. When nothing matches, nodeWorld is left unwritten.
  if (!m->FindFirstInstance(&instance, &mesh, Manager::DrawRequest{0xFFFFFFFFu, 32, 0xFFFFFFFFu, 0, 0, 0, 0}))
    return false;
  return m->GetDrawnNodeWorldMatrix(instance, m->GetInstanceMeshNode(instance, mesh), nodeWorld);
}

// The context is the RenderSystem that Renderer stores, which makes the cast valid here and in
// FullPass.
void Clear(float r, float g, float b, void* context) { static_cast<RenderSystem*>(context)->ClearWithColor(r, g, b); }

// Adapts a reflection entry to the pass callback form. The entry's own data pointer is handed on,
// and pre must be set because it is called without a test.
void EntryPre(RenderSystem*, void* entry) {
  const ReflectionEntry* e = static_cast<const ReflectionEntry*>(entry);
  e->pre(e->data);
}
void EntryPost(RenderSystem*, void* entry) {
  const ReflectionEntry* e = static_cast<const ReflectionEntry*>(entry);
  e->post(e->data);
}

// The callbacks point at the local copies in views and skyViews, so they are valid only while
// RenderFullPass runs and must not be kept.
void FullPass(const ReflectionFullPass& pass, void* context) {
  constexpr int kMaxEntries = 2;
  ReflectionEntry views[kMaxEntries], skyViews[kMaxEntries];
  RenderSystem::PassCallback entries[kMaxEntries], sky[kMaxEntries];
  // Entries beyond the second are dropped; the local arrays have room for no more.
  const int n = pass.entryCount < kMaxEntries ? pass.entryCount : kMaxEntries;
  for (int i = 0; i < n; ++i) {
    views[i] = pass.entries[i];
    entries[i] = {EntryPre, &views[i], EntryPost, &views[i]};
    if (pass.skyEntries) {
      skyViews[i] = pass.skyEntries[i];
      sky[i] = {EntryPre, &skyViews[i], EntryPost, &skyViews[i]};
    }
  }
  static_cast<RenderSystem*>(context)->RenderFullPass(pass.captureSet, pass.flags, pass.groupMask, pass.required,
                                                      pass.excluded, pass.colorSlot, pass.skyView, pass.drawVariant, n,
                                                      entries, pass.skyEntries ? sky : nullptr);
}

ReflectionRenderer Renderer(RenderSystem* rs) {
  // The camera comes from the drawn copy, the same one Record reads, so plane and eye belong to
  // one frame.
  const float* camera = rs->GetDrawnSceneRecord().cameraPosition;
  ReflectionRenderer r;
  r.findWaterSurface = FindWaterSurface;
  r.clearWithColor = Clear;
  r.renderFullPass = FullPass;
  r.context = rs;
  r.cameraPosition = Vec3{camera[0], camera[1], camera[2]};
  return r;
}

// Returns a copy, so a stage works on its own record.
ReflectionRecord Record() { return ReadBlock<ReflectionRecord>(DrawnBlocks().waterFog); }

void ReflectWorldStage(RenderSystem* rs) {
  ScreenTargets& t = GetScreenTargets();
  // Both stages pass the same capture texture and differ in their target, so its content does not
  // outlive a stage.
  RenderReflectWorld(Record(), Renderer(rs), &t.reflectionTargetA, &t.captureSet1Textures[0]);
}
void UnderSurfaceStage(RenderSystem* rs) {
  ScreenTargets& t = GetScreenTargets();
  RenderUnderSurface(Record(), Renderer(rs), &t.reflectionTargetB, &t.captureSet1Textures[0]);
}

}  // namespace

void InstallReflectionStages() {
  // Sets two entries and leaves the rest of the table as it was handed over.
  gfx::render::InstallStages([](gfx::render::passes::FeatureEntries& e) {
    e.renderReflectWorld = ReflectWorldStage;
    e.renderUnderSurface = UnderSurfaceStage;
  });
}

// The passes of "Render 3D": the shadow and reflection set-up with the
// instance commands of the callback lists, the main pass with the full pass
// (every 3D stage in its fixed order, each switched by a flag bit) and the
// post effects. Feature stages go through the feature entries
// (pass_features.h); model drawing through the model manager.
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/depth_only.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/passes/model_shadows.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/post/screen_blends.h"
#include "gfx/render/render_system.h"

namespace {

using gfx::render::passes::GetFeatureEntries;
using Manager = KW::CRenderModelManager;

// True only while RenderShadowMaps runs inside RenderShadowsAndReflections. Model code called from
// there reads it through IsShadowPass, and it is back to false before the reflection steps draw.
bool gShadowPass = false;

// All bits set. It serves as a mesh mask, as a draw value that lets any bit through, and as the
// stage flags that switch on the whole full pass.
constexpr uint32_t kAll = 0xFFFFFFFFu;
// The three masks share no bit: 1 is bit 0, 386 is bits 1, 7 and 8, and 1660 is bits 2 to 6, 9 and
// 10. Together they make 2047, so a mesh pass in bits 0 to 10 belongs to exactly one set. A bit
// added to two masks would be drawn twice.
constexpr uint32_t kMeshZ = 1, kMeshSet1 = 386, kMeshSet2 = 1660;
// Bits of the scene record's extraDrawFlags, which are separate from the stage flags passed to
// RenderFullPass. The first adds draw values 2 to 32 to model set 2, the second draws group 0x8000
// ahead of a delayed Z pass.
constexpr uint32_t kExtraAlphaNoSort = 1, kExtraBeforeZ = 2;

// The capture texture of slot `slot` of capture set `set` (set 1's slots 1
// and 2 share a texture, and it has no slot 4); null when none.
KW::CCaptureTexture* CaptureOf(int set, int slot) {
  ScreenTargets& t = GetScreenTargets();
  if (slot < 0 || slot > 4) return nullptr;
  // Every set number other than 0 falls through to the table of set 1.
  if (set == 0) return &t.captureSet0Textures[slot];
  // Index into captureSet1Textures by slot, with -1 for no texture. Capturing slot 2 here also
  // replaces what slot 1 returns, since both map to index 1.
  static constexpr int kSet1[5] = {0, 1, 1, 2, -1};
  return kSet1[slot] < 0 ? nullptr : &t.captureSet1Textures[kSet1[slot]];
}
// A slot without a texture is skipped quietly: CaptureSlot(1, 4) does nothing.
void CaptureSlot(int set, int slot) {
  if (KW::CCaptureTexture* c = CaptureOf(set, slot)) c->Capture(0);
}
// Null for a slot without a texture, so an entry can be handed null: the outline's second depth is
// null for set 1.
KW::CTextureBase* SlotTexture(int set, int slot) { return CaptureOf(set, slot); }

// The arguments follow the field order of DrawRequest. Six of the seven share one type, so a
// swapped pair compiles without complaint.
void Draw(uint32_t mesh, uint32_t group, uint32_t value, uint32_t required, uint32_t excluded, uint32_t color,
          uint32_t layer) {
  Manager::Get()->Draw(Manager::DrawRequest{mesh, group, value, required, excluded, color, layer});
}

// Runs the work count times, each between the optional pre and post callbacks of its entry. Null
// entries still run the work: RenderMainPass passes 1 and nullptr, so each stage runs once with no
// callbacks. A count of 0 runs nothing.
template <class F>
void ForEachEntry(RenderSystem* rs, int count, const RenderSystem::PassCallback* entries, F&& work) {
  for (int i = 0; i < count; ++i) {
    const RenderSystem::PassCallback* e = entries ? &entries[i] : nullptr;
    if (e && e->pre) e->pre(rs, e->preArg);
    work();
    if (e && e->post) e->post(rs, e->postArg);
  }
}

// The 76-byte instance command: {next, key, 4 bytes, executor} then the
// body below, packed to 52 bytes.
#pragma pack(push, 4)
struct InstanceCommand {
  // A 4-byte alignment keeps the three pointer-sized fields and the seven 32-bit values free of
  // tail padding.
  RenderSystem::InstanceDrawFn draw;
  RenderSystem* rs;
  uintptr_t instance;
  uint32_t values[7];  // mesh pass mask, group, draw value, required, excluded, colour slot, layer key
};
#pragma pack(pop)
// 3 * 8 + 7 * 4 = 52 bytes. Natural 8-byte alignment would round this up to 56 and change the size
// of the whole command.
static_assert(sizeof(InstanceCommand) == 52);

// The argument points at the command's executor field, and the body starts right behind it. The
// body is copied out first, so its address needs no particular alignment.
uint8_t* RunInstanceCommand(uint8_t* executorField) {
  InstanceCommand c;
  std::memcpy(&c, executorField + sizeof(RenderExecutor), sizeof c);
  c.draw(c.rs, c.instance, c.values[0], c.values[1], c.values[2], c.values[3], c.values[4], c.values[5], c.values[6]);
  return nullptr;
}

// One context serves all instances of a PostInstanceDraws call. Only command.instance changes
// between them, and each posted body is a full copy, so nothing in the list points back at this
// object.
struct PostContext {
  RenderList* list;
  InstanceCommand command;
};

// Called for each instance that matches the filter. The instance's own parameter becomes the key
// of the command, so an instance created with -7 is posted under key -7.
void PostInstanceDraw(Manager::Handle instance, void* context) {
  auto* c = static_cast<PostContext*>(context);
  const int32_t key = Manager::Get()->GetDrawnInstanceParam(instance);
  uint8_t* body = c->list->AllocDrawCommand(key, &RunInstanceCommand, sizeof(InstanceCommand));
  // Without room for the body this instance's command is dropped, and the walk goes on with the
  // next one.
  if (!body) return;
  c->command.instance = instance;
  std::memcpy(body, &c->command, sizeof c->command);
}

void DrawOneInstance(uintptr_t instance, uint32_t mesh, uint32_t group, uint32_t value, uint32_t required,
                     uint32_t excluded, uint32_t color, uint32_t layer) {
  Manager::Get()->DrawInstance(instance, Manager::DrawRequest{mesh, group, value, required, excluded, color, layer});
}

}  // namespace

bool RenderSystem::IsShadowPass() { return gShadowPass; }

void RenderSystem::DrawModels(uint32_t meshPassMask, uint32_t groupMask, uint32_t drawValue, uint32_t required,
                              uint32_t excluded, uint32_t colorSlot, uint32_t layerKey) {
  Draw(meshPassMask, groupMask, drawValue, required, excluded, colorSlot, layerKey);
}

void RenderSystem::DrawModelInstance(uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask, uint32_t drawValue,
                                     uint32_t required, uint32_t excluded, uint32_t colorSlot, uint32_t layerKey) {
  DrawOneInstance(instance, meshPassMask, groupMask, drawValue, required, excluded, colorSlot, layerKey);
}

// ---- before the main pass ----------------------------------------------------------

void RenderSystem::RenderShadowsAndReflections() {
  // On a redraw of the same frame the lists still hold the commands of the first draw, so posting
  // again would draw each instance twice. The shadow maps and reflections are skipped along with
  // them.
  if (redrawn_) return;
  const auto& f = GetFeatureEntries();
  // "CB: Post Fog" and "CB: Post Water" instance commands.
  PostInstanceDraws(3, &DrawInstanceDepthOnly, kMeshSet2, 0x2000, 1, 0, 0, 0, 2);
  // This draw and the next split the same instances on bit 2: one excludes it, the other requires
  // it, so an instance goes to one of them and never to both. Change the pair together.
  PostInstanceDraws(3, &DrawInstanceModelState, kMeshSet2, 0x2008, 1, 0, 2, 0, 2);
  PostInstanceDraws(3, &DrawInstanceShaded, kMeshSet2, 0x2008, 1, 2, 0, 0, 2);
  // The same split for draw value 2, with the mesh hooks installed and only group 0x2000, without
  // group 8.
  PostInstanceDraws(3, &DrawInstanceModelStateHooked, kMeshSet2, 0x2000, 2, 0, 2, 0, 2);
  PostInstanceDraws(3, &DrawInstanceShadedHooked, kMeshSet2, 0x2000, 2, 2, 0, 0, 2);
  // List 4 takes group 0x10 with any draw value, again split on bit 2.
  PostInstanceDraws(4, &DrawInstanceModelState, kMeshSet2, 0x10, kAll, 0, 2, 0, 2);
  PostInstanceDraws(4, &DrawInstanceShaded, kMeshSet2, 0x10, kAll, 2, 0, 0, 2);
  f.postModelEffectPasses(this);

  ScreenTargets& t = GetScreenTargets();
  // The flag brackets only the shadow maps. The captures they fill are read later by RenderShadow,
  // so this step has to run before the full pass.
  gShadowPass = true;
  RenderShadowMaps(GetDrawnShadowParams(), this, &t.shadowTargetSmall, t.smallShadowCaptures, &t.shadowTargetLarge,
                   t.largeShadowCaptures);
  gShadowPass = false;
  RenderReflectWorldStep();
  RenderUnderSurfaceStep();
}

void RenderSystem::RenderReflectWorldStep() {
  const auto& f = GetFeatureEntries();
  if (f.waterReflectionOn()) f.renderReflectWorld(this);
}

void RenderSystem::RenderUnderSurfaceStep() {
  const auto& f = GetFeatureEntries();
  if (f.waterRefractionOn()) f.renderUnderSurface(this);
}

// Uses one filter twice: now, to choose the instances that get a command, and again from inside
// the command, when the list runs and the instance is drawn. A missing list or a null draw
// function posts nothing.
void RenderSystem::PostInstanceDraws(int list, InstanceDrawFn draw, uint32_t meshPassMask, uint32_t groupMask,
                                     uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                     uint32_t layerKey) {
  RenderList* l = GetRenderList(list);
  if (!l || !draw) return;
  PostContext c{
      l, InstanceCommand{draw, this, 0, {meshPassMask, groupMask, drawValue, required, excluded, colorSlot, layerKey}}};
  Manager::Get()->ForEachInstance(
      Manager::DrawRequest{meshPassMask, groupMask, drawValue, required, excluded, colorSlot, layerKey},
      &PostInstanceDraw, &c);
}

// The pass filter is read when the command runs, not when it is posted, so the draw obeys the pass
// that runs the list. The bits are only added: a stored exclusion of 2 under a filter excluding 1
// becomes 3. The command's own colour slot is ignored in favour of the filter's.
void RenderSystem::DrawInstanceModelState(RenderSystem*, uintptr_t instance, uint32_t mesh, uint32_t group,
                                          uint32_t value, uint32_t required, uint32_t excluded, uint32_t,
                                          uint32_t layer) {
  const PassFilter pf = GetPassFilter();
  BeginModelDrawState();
  DrawOneInstance(instance, mesh, group, value, required | pf.include, excluded | pf.exclude, pf.colorSlot, layer);
  EndModelDrawState();
}

// The counterpart for instances with bit 2. The shading bracket of the features replaces the model
// draw state; filter and colour slot are handled the same way.
void RenderSystem::DrawInstanceShaded(RenderSystem*, uintptr_t instance, uint32_t mesh, uint32_t group, uint32_t value,
                                      uint32_t required, uint32_t excluded, uint32_t, uint32_t layer) {
  const PassFilter pf = GetPassFilter();
  const auto& f = GetFeatureEntries();
  f.beginModelSetShading();
  DrawOneInstance(instance, mesh, group, value, required | pf.include, excluded | pf.exclude, pf.colorSlot, layer);
  f.endModelSetShading();
}

void RenderSystem::DrawInstanceModelStateHooked(RenderSystem*, uintptr_t instance, uint32_t mesh, uint32_t group,
                                                uint32_t value, uint32_t required, uint32_t excluded, uint32_t,
                                                uint32_t layer) {
  const PassFilter pf = GetPassFilter();
  const auto& f = GetFeatureEntries();
  BeginModelDrawState();
  // The hooks go in after the state begins and come out before it ends, so the two brackets nest
  // and the hooks affect this one instance only.
  f.installTwoPassMeshHooks();
  DrawOneInstance(instance, mesh, group, value, required | pf.include, excluded | pf.exclude, pf.colorSlot, layer);
  f.restoreMeshHooks();
  EndModelDrawState();
}

// Combines the shading bracket with the mesh hooks. Here the colour slot stored in the command is
// used, not the one of the pass filter.
void RenderSystem::DrawInstanceShadedHooked(RenderSystem*, uintptr_t instance, uint32_t mesh, uint32_t group,
                                            uint32_t value, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                            uint32_t layer) {
  const PassFilter pf = GetPassFilter();
  const auto& f = GetFeatureEntries();
  f.beginModelSetShading();
  f.installTwoPassMeshHooks();
  DrawOneInstance(instance, mesh, group, value, required | pf.include, excluded | pf.exclude, colorSlot, layer);
  f.restoreMeshHooks();
  f.endModelSetShading();
}

// Depth-only draws also keep the command's colour slot and take just the include and exclude bits
// from the pass filter.
void RenderSystem::DrawInstanceDepthOnly(RenderSystem*, uintptr_t instance, uint32_t mesh, uint32_t group,
                                         uint32_t value, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                         uint32_t layer) {
  const PassFilter pf = GetPassFilter();
  BeginDepthOnly();
  DrawOneInstance(instance, mesh, group, value, required | pf.include, excluded | pf.exclude, colorSlot, layer);
  EndDepthOnly();
}

// ---- the main pass -----------------------------------------------------------------

void RenderSystem::RenderMainPass() {
  GfxBeginTiling();
  ClearScreen();
  DrawRenderList(1);
  // Capture set 0 with all stages on, models of group 4, nothing required, bit 1 excluded, sky
  // view 0, drawing mode 1 and one entry without callbacks.
  RenderFullPass(0, kAll, 4, 0, 1, 0, 0, 1, 1, nullptr, nullptr);
  ScreenTargets& t = GetScreenTargets();
  // The colour capture feeds RenderPostCopy below, and RenderPostEffects later reads colour and
  // depth. Both must therefore be taken once the full pass is done.
  t.screenColorCapture.Capture(0);
  t.screenDepthCapture.Capture(0);
  GfxEndTiling();
  RenderPostCopy(&t.screenColorCapture, false);
  GfxResetStencilBits();
}

// In order: the capture set, the stage flags, the group mask, required and excluded bits, the
// colour slot, the sky view, the drawing mode of RenderModelSet, then the number of entries with
// their callbacks. The sky has its own callback array but shares the count.
void RenderSystem::RenderFullPass(int a, uint32_t flags, uint32_t g, uint32_t r, uint32_t x, uint32_t v, int32_t s,
                                  int32_t t, int n, const PassCallback* e, const PassCallback* skyEntries) {
  const auto& f = GetFeatureEntries();
  const SceneRecord& record = GetDrawnSceneRecord();
  const uint32_t extra = static_cast<uint32_t>(record.extraDrawFlags);
  // "Render Full Pass"
  switch (GetDisplaySettings().lod) {
    // A positive bias picks smaller mip levels and a negative one sharper levels. Any other
    // setting leaves the current bias in place until it is set to 0 at the end of the pass.
    case 0: GfxSetMipLodBias(1.0f); break;
    case 1: GfxSetMipLodBias(0.5f); break;
    case 2: GfxSetMipLodBias(-0.5f); break;
    default: break;
  }
  // The Z pass runs either before the sky or after it, never twice. Active alpha fog delays it and
  // also asks for a capture taken ahead of it; the extra flag alone delays it without the capture.
  bool zAfterSky = false, captureBeforeZ = false;
  if ((flags & 0x200000) && f.alphaFogEnabled()) {
    zAfterSky = captureBeforeZ = true;
  } else if (extra & kExtraBeforeZ) {
    zAfterSky = true;
  } else {
    RenderZPass(flags, g | 0x2008, r, x, n, e);  // "Render Z Pass (before sky)"
  }
  if (flags & 0x40) f.renderMirror(this);            // "Render mirror"
  if (flags & 0x2) RenderSkyPass(s, n, skyEntries);  // "Render sky"
  if (extra & kExtraBeforeZ) {                       // "Render extra exception before Z pass"
    // Group 0x8000 goes through all three mesh sets while the Z pass is still pending, so the Z
    // pass has laid down no depth for it to be tested against.
    RenderModelSet(kMeshZ, 0x8000, kAll, r, x, v, 0x20000001, t, n, e);
    RenderModelSet(kMeshSet1, 0x8000, kAll, r, x, v, 0x20000001, t, n, e);
    RenderModelSet(kMeshSet2, 0x8000, kAll, r, x, v, 1, t, n, e);
  }
  if (zAfterSky) {  // "Render Z pass (after sky)"
    // Slot 2 keeps the picture as it stands before the Z pass and the model sets; RenderFogSet
    // hands it to the alpha fog as its colour.
    if (captureBeforeZ) CaptureSlot(a, 2);
    RenderZPass(flags, g | 0x2008, r, x, n, e);
  }
  // "Render Model Set 1"
  RenderModelSet(kMeshSet1, g | 0x2008, kAll, r, x, v, 0x20000001, t, n, e);
  RenderModelSet(kMeshZ, g | 0x2008, kAll, r, x, v, 0x20000001, t, n, e);
  if (flags & 0x20000) {  // "Render Outline"
    CaptureSlot(a, 3);
    // Only set 0 has a slot 4, and it is filled only when an outline mode is active.
    if (a == 0 && f.outlineMode() != 0) CaptureSlot(0, 4);
    f.renderOutline(this, SlotTexture(a, 3), SlotTexture(a, 4));
  }
  // Groups 0x2000 and 8 are left out here, unlike in set 1. Their set 2 meshes come from the
  // commands of list 3, after the fog.
  RenderModelSet(kMeshSet2, g, 1, r, x, v, 1, t, n, e);  // "Render Model Set 2"
  if (extra & kExtraAlphaNoSort)                         // "Render Extra alpha blend no sort"
    for (uint32_t d : {2u, 4u, 8u, 16u, 32u}) RenderModelSet(kMeshSet2, g, d, r, x, v, 1, t, n, e);
  if (flags & 0x4) RenderWater();  // "Render Water"
  if (f.screenModels()) CaptureSlot(a, 0);
  RunCallbackList(4, a, n, e, r, x, v);  // "CB: Post Water"
  // 0xBD0000 joins the shadow bit 0x10000, the four fog bits 0x3C0000 and the projection bit
  // 0x800000. These stages read depth from slot 3, and the capture made for the outline predates
  // model set 2 and the water. A new stage that reads slot 3 needs its bit added here.
  if (flags & 0xBD0000) CaptureSlot(a, 3);
  if (flags & 0x10000) RenderShadow(a, n, e);                         // "Render Shadow"
  if (flags & 0x800000) f.renderProjection(this, SlotTexture(0, 3));  // "Render Projection"
  if (flags & 0x3C0000) RenderFogSet(a, flags);                       // "Render FogSet"
  if (flags & 0x8) RenderRefraction(a, r, x, n, e);                   // "Render Refraction"
  if (flags & 0x400000) f.renderExtraPostFogNegative();               // "Render Extra Post Fog"
  if (flags & 0x1000000) {                                            // "Render Fresnel"
    f.beginFresnel();
    Draw(kAll, 0x1000, kAll, 0, 0, 0, 0);
    f.endFresnel();
  }
  // List 3 runs after the fog set, so its instances are drawn over the fog.
  RunCallbackList(3, a, n, e, r, x, v);  // "CB: Post Fog"
  if (flags & 0x10) {                    // "Render Particle"
    const uint32_t frame = record.frameNumber;
    ForEachEntry(this, n, e, [&] { f.drawParticles(frame); });
  }
  // The null depth marks the weather stage of the full pass; RenderPostEffects calls the same
  // entry with the depth capture.
  if (flags & 0x20) f.renderWeather(this, nullptr);  // "Render Weather"
  if (flags & 0x40000000) {                          // "CB: Debug Primitive"
    DrawRenderList(5);
    RunRenderCallback(1);
  }
  // Without this reset the bias would carry over into the drawing that follows the full pass.
  GfxSetMipLodBias(0.0f);
}

// Mode 0 draws depth only and mode 2 draws everything in the model state. Mode 1 splits on bit 2:
// with r = 0 and x = 1 the first draw excludes 3, the second requires 2 and excludes 1, so no
// instance is drawn twice. Any other mode draws nothing, yet the entry callbacks still run.
void RenderSystem::RenderModelSet(uint32_t mesh, uint32_t g, uint32_t d, uint32_t r, uint32_t x, uint32_t v,
                                  uint32_t layer, int32_t t, int n, const PassCallback* e) {
  const auto& f = GetFeatureEntries();
  ForEachEntry(this, n, e, [&] {
    switch (t) {
      case 0:
        BeginDepthOnly();
        Draw(mesh, g, d, r, x, v, layer);
        EndDepthOnly();
        break;
      case 1:
        BeginModelDrawState();
        Draw(mesh, g, d, r, x | 2, v, layer);
        EndModelDrawState();
        f.beginModelSetShading();
        Draw(mesh, g, d, r | 2, x, v, layer);
        f.endModelSetShading();
        break;
      case 2:
        BeginModelDrawState();
        Draw(mesh, g, d, r, x, v, layer);
        EndModelDrawState();
        break;
      default: break;
    }
  });
}

void RenderSystem::RenderZPass(uint32_t flags, uint32_t g, uint32_t r, uint32_t x, int n, const PassCallback* e) {
  ForEachEntry(this, n, e, [&] {
    BeginDepthOnly();
    Draw(kMeshZ, g, kAll, r, x, 0, 0x10000000);
    EndDepthOnly();
  });
  // Water depth follows the water flag and runs once per pass, after all entries, whatever their
  // count.
  if (flags & 0x4)
    for (int32_t w = 0; w < 3; ++w) GetFeatureEntries().renderWaterDepth(this, w);
}

void RenderSystem::RenderSkyPass(int32_t s, int n, const PassCallback* e) {
  if (n <= 0) return;
  ForEachEntry(this, n, e, [&] { GetFeatureEntries().renderSky(this, s); });
}

// The three records are asked whether they are enabled; the six sides are called unconditionally,
// so a disabled side has to be handled by the entry itself.
void RenderSystem::RenderWater() {
  const auto& f = GetFeatureEntries();
  for (int32_t w = 0; w < 3; ++w)
    if (f.waterEnabled(w)) f.renderWaterRecord(this, w);
  for (int32_t side = 0; side < 6; ++side) f.renderWaterSide(this, side);
}

// Reads the shadow captures filled by RenderShadowsAndReflections and the depth that
// RenderFullPass has just captured into slot 3. The parameters are fetched once and shared by all
// entries.
void RenderSystem::RenderShadow(int a, int n, const PassCallback* e) {
  ScreenTargets& t = GetScreenTargets();
  const ShadowParams params = GetDrawnShadowParams();
  ForEachEntry(this, n, e, [&] {
    RenderShadowReceivers(params, this, SlotTexture(a, 3), t.smallShadowCaptures, t.largeShadowCaptures);
  });
}

// The fogs are applied in a fixed order: soft, HSV A and B, post, alpha. Post fog needs its flag
// and its own switch; the others go by the flag bit alone.
void RenderSystem::RenderFogSet(int a, uint32_t flags) {
  const auto& f = GetFeatureEntries();
  if (flags & 0x100000) f.renderSoftFog(SlotTexture(a, 0), SlotTexture(a, 1), SlotTexture(a, 3));
  if (flags & 0x80000) {
    f.renderHsvFogA(SlotTexture(a, 0), SlotTexture(a, 3));
    f.renderHsvFogB(SlotTexture(a, 0), SlotTexture(a, 3));
  }
  if ((flags & 0x40000) && f.postFogEnabled()) f.renderPostFog(SlotTexture(a, 3));
  if (flags & 0x200000) f.renderAlphaFog(SlotTexture(a, 2), SlotTexture(a, 3));
}

void RenderSystem::RenderRefraction(int a, uint32_t r, uint32_t x, int n, const PassCallback* e) {
  const auto& f = GetFeatureEntries();
  if (!f.refractionEnabled()) return;
  bool found = false;
  // Only asks whether any instance matches, so the colour capture and the refraction bracket are
  // skipped when there is nothing to refract. The filter must stay equal to that of the draw
  // below.
  Manager::Get()->ForEachInstance(
      Manager::DrawRequest{kAll, 0x200, kAll, r, x, 0, 0},
      [](Manager::Handle, void* p) { *static_cast<bool*>(p) = true; }, &found);
  if (!found) return;
  // Captured before the first refracting model is drawn, so the source shows the scene behind
  // these models and not the models themselves.
  CaptureSlot(a, 0);
  f.beginRefraction(SlotTexture(a, 0));
  ForEachEntry(this, n, e, [&] { Draw(kAll, 0x200, kAll, r, x, 0, 0); });
  f.endRefraction();
}

// ---- the post effects --------------------------------------------------------------

void RenderSystem::RenderPostEffects() {
  const auto& f = GetFeatureEntries();
  ScreenTargets& t = GetScreenTargets();
  const DisplaySettings& ds = GetDisplaySettings();
  RenderPostAntialias(&t.screenColorCapture, static_cast<uint32_t>(ds.resX), static_cast<uint32_t>(ds.resY));
  f.renderFocusGroups(this);
  f.renderWeather(this, &t.screenDepthCapture);
  for (int32_t i = 0; i < 3; ++i) f.renderWaterParticles(this, i);
  f.renderLensFlares(this);
  for (int32_t i = 0; i < 5; ++i) f.renderGradation(i);
  RenderGlowEntries();
  for (int32_t i = 0; i < 5; ++i) f.renderPostFilterEntry(this, i);
  f.renderScreenEffects(this);
  CustomCapture(0);
  f.renderScreenFilter(this);
}

void RenderSystem::RenderGlowEntries() {
  const auto& f = GetFeatureEntries();
  bool bright = false;
  // The call stands left of the || so that it runs for all three indices. With bright first, a
  // true result at index 1 would skip the bright pass of index 2.
  for (int32_t i = 0; i < 3; ++i) bright = f.glowBrightPass(i) || bright;
  // The screen is captured again only if some bright pass reported true; the glow entries are
  // called either way.
  if (bright) GetScreenTargets().screenColorCapture.Capture(0);
  for (int32_t i = 0; i < 3; ++i) f.renderGlowEntry(this, i);
}

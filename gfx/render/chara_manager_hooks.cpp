/*
 * Fills a table of captureless callbacks that turn the character system's render calls into calls
 * on the render model manager, then registers the table in one step. The callbacks look up the
 * manager or the render system when they run, so no pointer or state is kept here. Handles pass
 * through unchanged, and the work done on the way is limited to unpacking vectors, reordering
 * light fields, converting a few integers and copying point lists into fixed arrays.
 */
#include "gfx/render/chara_manager_hooks.h"

#include <algorithm>

#include "engine/math.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/model_draw_hooks.h"
#include "gfx/render/render_system.h"

namespace gfx::render {

void InstallCharaRenderHooks() {
  using Manager = KW::CRenderModelManager;
  InstallModelDescriptionDrawHooks();
  CharaRenderHooks h;
  h.createLightSet = [](int32_t kind) -> RenderHandle { return Manager::Get()->CreateLightSet(kind); };
  h.createInstance = [](const CharaModelSet* set, int part, uint32_t key, int32_t layer) -> RenderHandle {
    // A part without a model object gives null here; the caller then gets handle 0, meaning no
    // instance, and the manager is not called.
    ModelDescription* model = GetCharaPartModelObject(set, part);
    return model ? Manager::Get()->CreateModelInstance(model, key, layer) : 0;
  };
  h.attachToLightSet = [](RenderHandle ls, RenderHandle i) { Manager::Get()->AttachToLightSet(ls, i); };
  h.setHidden = [](RenderHandle i, bool hide) { Manager::Get()->SetHidden(i, hide); };
  h.setMatrix = [](RenderHandle i, const Matrix4& m) { Manager::Get()->SetMatrix(i, m); };
  h.setSortKey = [](RenderHandle i, uint32_t key) { Manager::Get()->SetSortKey(i, key); };
  h.getSortKey = [](RenderHandle i) { return Manager::Get()->GetSortKey(i); };
  h.setAlpha = [](RenderHandle i, float a) { Manager::Get()->SetAlpha(i, a); };
  // What this does is retire the instance. The next two hooks belong to the same staged release:
  // one asks whether the retirement has been drawn, the other releases the instance. Light sets
  // have a matching trio below.
  h.addToDrawList = [](RenderHandle i) { Manager::Get()->RetireModelInstance(i); };
  h.isInDrawList = [](RenderHandle i) { return Manager::Get()->IsRetireDrawn(i); };
  h.releaseInstance = [](RenderHandle i) { Manager::Get()->ReleaseModelInstance(i); };
  h.addLightSetToDrawList = [](RenderHandle ls) { Manager::Get()->RetireLightSet(ls); };
  h.isLightSetInDrawList = [](RenderHandle ls) { return Manager::Get()->IsLightSetRetireDrawn(ls); };
  h.releaseLightSet = [](RenderHandle ls) { Manager::Get()->ReleaseLightSet(ls); };
  h.setLightSetPosition = [](RenderHandle ls, const Vec3& p) {
    Manager::Get()->SetLightSetPosition(ls, p.x, p.y, p.z);
  };
  h.setLightSetRange = [](RenderHandle ls, float r) { Manager::Get()->SetLightSetRange(ls, r); };
  // The cast keeps the low eight bits, so modes must stay within 0 to 255; 256 would arrive as 0.
  h.setLightSetMode = [](RenderHandle ls, int32_t mode) { Manager::Get()->SetLightSetMode(ls, uint8_t(mode)); };
  h.setLightSetDirection = [](RenderHandle ls, const Vec3& d) {
    Manager::Get()->SetLightSetDirection(ls, d.x, d.y, d.z);
  };
  // The main light: the set's light mode as the light kind, its range, the
  // light record's value and reach, the colour, and the light's own mode.
  h.setLight = [](RenderHandle ls, const CharaMainLight& l) {
    Manager::Get()->SetLight(ls, Manager::MainLight{l.mode, {l.range, l.value, l.reach}, {l.r, l.g, l.b}, l.kind});
  };
  h.setSecondLight = [](RenderHandle ls, const CharaSecondLight& l) {
    Manager::Get()->SetLightSetSecondLight(ls, l.inner, l.outer, l.value, l.r, l.g, l.b);
  };
  h.setLightSetPoints = [](RenderHandle ls, int count, const Vec3* positions, const Vec3* directions) {
    float p[Manager::kFootPoints][3] = {}, d[Manager::kFootPoints][3] = {};
    // Bounds the copy to the fixed arrays: a negative count becomes 0 and a larger one is cut to
    // kFootPoints. Entries from n on keep the zeros set above.
    const int n = std::clamp(count, 0, Manager::kFootPoints);
    for (int i = 0; i < n; ++i) {
      // Either list may be null; its points are then sent as zero vectors.
      const Vec3 at = positions ? positions[i] : Vec3{0, 0, 0};
      const Vec3 along = directions ? directions[i] : Vec3{0, 0, 0};
      p[i][0] = at.x;
      p[i][1] = at.y;
      p[i][2] = at.z;
      d[i][0] = along.x;
      d[i][1] = along.y;
      d[i][2] = along.z;
    }
    Manager::Get()->SetLightSetPoints(ls, uint32_t(n), p, d);
  };
  h.setMaterialColor = [](RenderHandle i, int slot, float r, float g, float b) {
    Manager::Get()->SetMaterialColor(i, slot, r, g, b);
  };
  h.setShaderParams6 = [](RenderHandle i, const float* p) { Manager::Get()->SetShaderParams6(i, p); };
  h.setShaderParam = [](RenderHandle i, float v) { Manager::Get()->SetShaderParam(i, v); };
  // The manager takes a float, so integers beyond 16777216 may be rounded.
  h.setDrawValue = [](RenderHandle i, int32_t v) { Manager::Get()->SetDrawValue(i, float(v)); };
  h.setInstanceParam = [](RenderHandle i, int32_t v) { Manager::Get()->SetInstanceParam(i, v); };
  h.drawThreadRunning = [] { return RenderSystem::Get().IsDrawSideRunning(); };
  SetCharaRenderHooks(h);
}

}  // namespace gfx::render

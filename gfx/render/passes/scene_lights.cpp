/*
 * Turns a frame's directional lights and model point lights into lighting records for the drawn
 * light sets, then hands a record to the device when its light set is bound. The setters write the
 * work copies of two buffered blocks; Gather reads the drawn copies, builds one flat light list
 * and runs ComputeLightSetLighting against it. Records point into that list instead of copying
 * lights, so a record holds good only until the next Gather, Init or Term. A flag per slot marks
 * the records computed by the latest Gather, and the lookup before binding goes through that flag.
 */
#include "gfx/render/passes/scene_lights.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/render_system.h"

namespace {

using Manager = KW::CRenderModelManager;

// A light's offset from P: p - position and its squared length, worked out
// once per light set and shared by the three selections below.
struct Offset {
  // For a directional light, position holds a direction, so this difference means nothing there;
  // WeightAt returns before it would read it.
  float d[3];
  float d2;
};

// A light's weight and direction at P as the main direction and the shadow
// selection see it: a directional light by its own direction, a point light
// from it to P, fading to 0 at the radius. False when it does not reach P.
bool WeightAt(const SceneLight& l, const Offset& o, float weight, float out[3], float* w) {
  if (l.kind == 1) {
    for (int k = 0; k < 3; ++k) out[k] = l.position[k];
    *w = weight;
    return true;
  }
  const float d2 = o.d2;
  // With no distance there is no direction to divide out, so the light counts as shining straight
  // down at full weight. This comes before the radius test, so it holds even for a shadeRadius of
  // 0.
  if (d2 == 0.0f) {
    out[0] = 0.0f;
    out[1] = -1.0f;
    out[2] = 0.0f;
    *w = weight;
    return true;
  }
  // Lights out of reach are told apart before the square root.
  if (!(l.shadeRadius > 0.0f) || !(d2 < l.shadeRadius * l.shadeRadius * 1.0001f)) return false;
  const float d = std::sqrt(d2);
  // The squared test above is slightly loose (factor 1.0001) so that rounding cannot drop a light
  // just inside the radius; this exact test decides.
  if (!(d < l.shadeRadius)) return false;
  for (int k = 0; k < 3; ++k) out[k] = o.d[k] / d;
  // Squaring lets the weight run out smoothly at the edge: with a radius of 10 and a distance of
  // 5, f is 0.5 and a quarter of the weight is left.
  const float f = 1.0f - d / l.shadeRadius;
  *w = weight * f * f;
  return true;
}

// Scales v to unit length in place. Nothing gathered, or directions that cancel exactly, gives a
// zero vector, which becomes straight down so that callers always have a direction to use.
void NormaliseOrDown(float v[3]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0.0f) {
    v[0] = 0.0f;
    v[1] = -1.0f;
    v[2] = 0.0f;
    return;
  }
  for (int k = 0; k < 3; ++k) v[k] /= len;
}

struct Candidate {
  const SceneLight* light;
  float direction[3];
  float weight;
};

// Keeps the n largest weights (repeated maximum, the earlier light on a
// tie) when there are more than n candidates; with `fade` the (n + 1)-th
// largest weight is taken from each kept one. Returns the count kept.
uint32_t SelectLargest(Candidate* c, uint32_t count, uint32_t n, bool fade) {
  // With room for all, the candidates keep their gathered order and full weights: no sorting and
  // no fade happen here.
  if (count <= n) return count;
  // Room for kMaxLights entries, so n must not exceed that, just as count must not exceed
  // kMaxGathered for the flags below.
  Candidate kept[LightSetLighting::kMaxLights];
  bool taken[SceneLights::kMaxGathered] = {};
  for (uint32_t i = 0; i < n; ++i) {
    // count stands for "none found yet". Since count is larger than n, an untaken candidate is
    // left in every round and best ends as a real index.
    uint32_t best = count;
    for (uint32_t j = 0; j < count; ++j)
      if (!taken[j] && (best == count || c[j].weight > c[best].weight)) best = j;
    taken[best] = true;
    kept[i] = c[best];
  }
  if (fade) {
    float next = 0.0f;
    bool found = false;
    for (uint32_t j = 0; j < count; ++j)
      if (!taken[j] && (!found || c[j].weight > next)) {
        next = c[j].weight;
        found = true;
      }
    // Taking off the strongest dropped weight brings a light to 0 before it loses its place, so
    // lights swap without a visible jump. Weights 0.5, 0.4 and 0.2 with n = 2 end as 0.3 and 0.2.
    for (uint32_t i = 0; i < n; ++i) kept[i].weight -= next;
  }
  for (uint32_t i = 0; i < n; ++i) c[i] = kept[i];
  return n;
}

}  // namespace

void ResetShadowParams(uint8_t* block) {
  if (block) std::memcpy(block, &kDefaultShadowParams, sizeof kDefaultShadowParams);
}

void SetShadowParams(float shadowSize, int32_t pointLightShadows, float lightTilt, uint8_t stretch) {
  const ShadowParams p{shadowSize, pointLightShadows, lightTilt, stretch};
  std::memcpy(RenderSystem::Get().GetShadowParams(), &p, sizeof p);
}

ShadowParams GetDrawnShadowParams() {
  ShadowParams p;
  std::memcpy(&p, RenderSystem::Get().GetDrawnSceneRecord().featureBlocks.shadowParams, sizeof p);
  return p;
}

void ComputeLightSetLighting(const SceneLight* lights, uint32_t count, const LightSetLightingInput& in,
                             const ShadowParams& params, LightSetLighting* out) {
  // The record is cleared first because the parts below fill only what applies; with mainKind 0
  // the shadow fields stay 0 and both matrices stay identity.
  std::memset(out, 0, sizeof *out);
  MtxIdentity(&out->shadowMatrix);
  MtxIdentity(&out->shadowMatrixInverse);
  const float h = in.range;
  const float p[3] = {in.position[0], in.position[1] + h, in.position[2]};
  // The arrays below have kMaxGathered entries, so further lights are ignored.
  count = std::min(count, SceneLights::kMaxGathered);
  // One pass over every light: its offset, and whether it can reach P at
  // all (directional lights always; point lights inside their shade or
  // vertex reach, or any of them in exclusive mode). The selections below
  // walk only these lights, in gathered order, and still apply every test.
  Offset offsets[SceneLights::kMaxGathered];
  uint32_t inReach[SceneLights::kMaxGathered];
  uint32_t reachCount = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const SceneLight& l = lights[i];
    Offset& o = offsets[i];
    for (int k = 0; k < 3; ++k) o.d[k] = p[k] - l.position[k];
    o.d2 = o.d[0] * o.d[0] + o.d[1] * o.d[1] + o.d[2] * o.d[2];
    // The vertex reach grows by h, the same amount the position was raised by.
    const float reach = l.vertexRadius + h;
    const bool point = l.kind == 2 && (in.exclusive || o.d2 == 0.0f || o.d2 < l.shadeRadius * l.shadeRadius * 1.0001f ||
                                       o.d2 < reach * reach * 1.0001f);
    // The index is stored before it is known to qualify; unless reachCount moves on, the next
    // light overwrites it. reachCount never exceeds i, so the write stays inside the array.
    inReach[reachCount] = i;
    reachCount += (l.kind == 1 || point) ? 1u : 0u;
  }

  // Main direction.
  float sum[3] = {0.0f, 0.0f, 0.0f};
  for (uint32_t j = 0; j < reachCount; ++j) {
    const uint32_t i = inReach[j];
    const SceneLight& l = lights[i];
    // In exclusive mode point lights do not bend the main direction, although they passed the
    // reach filter above.
    if (!(l.flags & 2) || !(l.shadeWeight > 0.0f) || (l.kind == 2 && in.exclusive)) continue;
    if (l.kind != 1 && l.kind != 2) continue;
    float d[3], w;
    if (!WeightAt(l, offsets[i], l.shadeWeight, d, &w)) continue;
    for (int k = 0; k < 3; ++k) sum[k] += d[k] * w;
  }
  NormaliseOrDown(sum);
  for (int k = 0; k < 3; ++k) out->mainDirection[k] = sum[k];

  if (in.mainKind != 0) {
    // Shadow lights.
    Candidate c[SceneLights::kMaxGathered];
    uint32_t n = 0;
    for (uint32_t j = 0; j < reachCount; ++j) {
      const uint32_t i = inReach[j];
      const SceneLight& l = lights[i];
      if (!(l.flags & 1) || (l.kind != 1 && l.kind != 2) || !(l.shadowWeight > 0.0f)) continue;
      if (WeightAt(l, offsets[i], l.shadowWeight, c[n].direction, &c[n].weight)) c[n++].light = &l;
    }
    const uint32_t limit = static_cast<uint32_t>(std::clamp(in.mainMode, 0, LightSetLighting::kMaxLights));
    // The limit is the light set's own number of shadow lights, clamped to 0..8. Only here is the
    // fade on, so the weights summed below are the faded ones.
    n = SelectLargest(c, n, limit, true);
    float dir[3] = {0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < n; ++i) {
      LightSetLighting::ShadowLight& s = out->shadowLights[i];
      s.light = c[i].light;
      for (int k = 0; k < 3; ++k) {
        s.direction[k] = c[i].direction[k];
        dir[k] += c[i].direction[k] * c[i].weight;
      }
      s.weight = c[i].weight;
      out->shadowWeightSum += c[i].weight;
    }
    out->shadowLightCount = n;
    // If the fade took every weight to 0, dir is a zero vector and becomes straight down.
    NormaliseOrDown(dir);
    for (int k = 0; k < 3; ++k) out->shadowDirection[k] = dir[k];
    const float sx = dir[0], sy = dir[1], sz = dir[2];
    out->shadowWidth = in.mainValues[0];
    out->shadowLength = in.mainValues[2];
    if (params.stretch) {
      // t is the horizontal part of the light direction over its downward part, capped at 4, so a
      // low light cannot stretch the shadow without end.
      const float t = std::min(4.0f, -std::sqrt(sx * sx + sz * sz) / sy);
      // lightTilt shares the stretch between length and width: at 1 only the length grows, at 0
      // only the width. Direction (0.6, -1, 0.6) gives t = 0.8485; with tilt 0.5 and width 200 the
      // length grows by 0.7071 * 200 * 0.8485 * 0.5 = 60.
      out->shadowLength += std::sqrt(params.lightTilt) * out->shadowWidth * t * 0.5f;
      const float widen = std::sqrt(1.0f - params.lightTilt) * t;
      // The width is only ever enlarged; a factor of 1 or less leaves it alone. The length above
      // must be worked out first, as it uses the unwidened width.
      if (widen > 1.0f) out->shadowWidth *= widen;
    }
    out->shadowOffsetX = 0.35f * sx;
    out->shadowOffsetZ = 0.35f * sz;

    // Translation under the light, then the tilt towards it.
    Matrix4 tilt;
    MtxIdentity(&tilt);
    // a and b are the horizontal parts of the tilted up axis. They point against the light's
    // direction, scaled by lightTilt; cc below is the vertical part that makes the axis unit
    // length.
    const float a = -params.lightTilt * sx, b = -params.lightTilt * sz;
    float cc = std::sqrt(1.0f - a * a - b * b);
    if (sy > 0.0f) cc = -cc;
    // For an almost vertical axis e comes close to 0 and the divisions below would break down, so
    // tilt stays identity.
    if (!(std::fabs(cc) > 0.999f)) {
      const float e = a * a + b * b;
      const float rows[3][3] = {{b * b / e * (1.0f - cc) + cc, -a, b * a / e * (cc - 1.0f)},
                                {a, cc, b},
                                {b * a / e * (cc - 1.0f), -b, a * a / e * (1.0f - cc) + cc}};
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) tilt.m[r][k] = rows[r][k];
    }
    Matrix4 move;
    // The shift uses the width after stretching, so this has to follow the block above.
    MtxTranslation(&move, 0.35f * out->shadowWidth * sx, 0.0f, 0.35f * out->shadowWidth * sz);
    // move is applied first and tilt second, so the shift is rotated too and gains a height. The
    // light set's position is added afterwards, unrotated and without the raise by h.
    MtxMultiply(&out->shadowMatrix, &move, &tilt);
    for (int k = 0; k < 3; ++k) out->shadowMatrix.m[3][k] += in.position[k];
    MtxInverse(&out->shadowMatrixInverse, &out->shadowMatrix);
  }

  // Vertex lights.
  Candidate c[SceneLights::kMaxGathered];
  uint32_t n = 0;
  for (uint32_t j = 0; j < reachCount; ++j) {
    const uint32_t i = inReach[j];
    const SceneLight& l = lights[i];
    if (l.kind != 2 || !(l.shadowWeight > 0.0f)) continue;
    // Flag 4 admits a light in both modes, flag 8 only in exclusive mode.
    if (!(l.flags & 4) && !(in.exclusive && (l.flags & 8))) continue;
    if (in.ownedOnly && l.owner != in.handle) continue;
    float w = l.shadowWeight;
    // Exclusive mode skips the distance test and the falloff, so the light keeps its full weight
    // however far away it is.
    if (!in.exclusive) {
      const float d2 = offsets[i].d2;
      const float reach = l.vertexRadius + h;
      if (!(reach > 0.0f) || !(d2 < reach * reach * 1.0001f)) continue;
      const float d = std::sqrt(d2);
      if (!(d < reach)) continue;
      // With vertexRadius 8 and h 2 the reach is 10; a light at distance 5 keeps a quarter of its
      // weight.
      const float f = 1.0f - d / reach;
      w *= f * f;
    }
    c[n].light = &l;
    c[n++].weight = w;
  }
  // No fade here: the weight only ranks the lights, and BindLightSetLights does not pass it on.
  n = SelectLargest(c, n, LightSetLighting::kMaxLights, false);
  for (uint32_t i = 0; i < n; ++i) out->vertexLights[i] = LightSetLighting::VertexLight{c[i].light, c[i].weight};
  out->vertexLightCount = n;
}

bool BindLightSetLights(const LightSetLighting& record) {
  const Vec3 dir{record.mainDirection[0], record.mainDirection[1], record.mainDirection[2]};
  // The direction is set before the early return, so a light set without vertex lights still gets
  // its own.
  GfxSetLightDirection(0, &dir);
  if (record.vertexLightCount == 0) {
    GfxSetPointLightsEnabled(false);
    return false;
  }
  // The loop below writes only vertexLightCount slots, so lights of the light set bound before
  // must go first.
  GfxClearLights();
  GfxSetPointLightsEnabled(true);
  for (uint32_t i = 0; i < record.vertexLightCount && i < LightSetLighting::kMaxLights; ++i) {
    const SceneLight* l = record.vertexLights[i].light;
    const Vec3 pos{l->position[0], l->position[1], l->position[2]};
    GfxSetLight(static_cast<int>(i), &pos, l->vertexRadius, l->color[0], l->color[1], l->color[2]);
  }
  return true;
}

// ---- SceneLights ---------------------------------------------------------------------

SceneLights& SceneLights::Get() {
  static SceneLights* lights = new SceneLights;  // its blocks stay registered for the whole run
  return *lights;
}

SceneLights::~SceneLights() { Term(); }

bool SceneLights::Init(RenderSystem* rs, uint32_t bufferingFlags) {
  // Releases what an earlier Init took, so Init can be called again.
  Term();
  rs_ = rs;
  const uint32_t flags = bufferingFlags & FrameTripleBuffer::kSingle;
  if (!FrameTripleBuffer::Init(&scales_, nullptr, sizeof(Scales), flags) ||
      !FrameTripleBuffer::Init(&lights_, nullptr, sizeof(SceneLight) * kSceneLights, flags)) {
    Term();
    return false;
  }
  const uint32_t copies = (flags & FrameTripleBuffer::kSingle) ? 1 : 3;
  // Every copy gets the start values, so a draw that comes before the first setter call reads
  // valid scales and lights of kind 0.
  for (uint32_t i = 0; i < copies; ++i) {
    const Scales s{3.0f, 1.0f, 1.0f, 1.0f};
    std::memcpy(scales_.data + size_t(scales_.stride) * i, &s, sizeof s);
    std::memset(lights_.data + size_t(lights_.stride) * i, 0, sizeof(SceneLight) * kSceneLights);
  }
  // Sized once to the cap and never grown by Gather, so the light pointers in the records are not
  // moved by a reallocation.
  gathered_.assign(kMaxGathered, SceneLight{});
  count_ = 0;
  return true;
}

void SceneLights::Term() {
  if (scales_.data) FrameTripleBuffer::Destroy(&scales_);
  if (lights_.data) FrameTripleBuffer::Destroy(&lights_);
  gathered_.clear();
  lighting_.clear();
  lit_.clear();
  count_ = 0;
}

void SceneLights::SetModelLightScales(float shadeRadiusScale, float vertexRadiusScale, float weight, float colorScale) {
  if (!scales_.work) return;
  const Scales s{shadeRadiusScale, vertexRadiusScale, weight, colorScale};
  std::memcpy(scales_.work, &s, sizeof s);
}

void SceneLights::SetDirectionalLight(int index, const float direction[3], float shadowWeight, float shadeWeight,
                                      uint32_t flags) {
  // Indices outside 0..7, and calls made before Init, are ignored.
  if (!lights_.work || index < 0 || index >= kSceneLights) return;
  SceneLight l{};
  l.kind = 1;
  float d[3] = {direction[0], direction[1], direction[2]};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Stored at unit length because WeightAt uses it as it is. A zero direction stays zero and adds
  // nothing to the sums.
  for (int k = 0; k < 3; ++k) l.position[k] = len > 0.0f ? d[k] / len : d[k];
  l.shadowWeight = shadowWeight;
  l.shadeWeight = shadeWeight;
  l.flags = flags;
  std::memcpy(lights_.work + sizeof(SceneLight) * size_t(index), &l, sizeof l);
}

const SceneLights::Scales& SceneLights::DrawnScales() const {
  // Falls back to the work copy while there is no draw copy.
  return *reinterpret_cast<const Scales*>(scales_.draw ? scales_.draw : scales_.work);
}
const SceneLight* SceneLights::DrawnLights() const {
  return reinterpret_cast<const SceneLight*>(lights_.draw ? lights_.draw : lights_.work);
}

void SceneLights::Gather() {
  count_ = 0;
  if (!scales_.data || !lights_.data) return;
  const SceneLight* scene = DrawnLights();
  for (int i = 0; i < kSceneLights; ++i) {
    const SceneLight& l = scene[i];
    // Scene lights go in first, so the cap can only cut model lights. Entries without any weight
    // take up no place.
    if (l.kind != 0 && (l.shadowWeight > 0.0f || l.shadeWeight > 0.0f)) gathered_[count_++] = l;
  }
  Manager* m = Manager::Get();
  m->ForEachVisibleInstance(
      [](Manager::Handle instance, void* model, void* context) {
        auto* self = static_cast<SceneLights*>(context);
        const ModelDrawHooks& hooks = GetModelDrawHooks();
        if (!hooks.lightCount || !hooks.light) return;
        const Scales& s = self->DrawnScales();
        Manager* mm = Manager::Get();
        const Manager::InstanceData* d = mm->GetDrawnInstanceData(instance);
        const uint32_t n = hooks.lightCount(model);
        // The cap is tested before the hook is called, so lights beyond it are not read at all.
        for (uint32_t i = 0; i < n && self->count_ < kMaxGathered; ++i) {
          ModelLight ml{};
          hooks.light(model, i, &ml);
          SceneLight& l = self->gathered_[self->count_++];
          // The entry still holds a light of an earlier frame and is cleared before it is filled.
          l = SceneLight{};
          l.kind = 2;
          const Vec3 local{ml.position[0], ml.position[1], ml.position[2]};
          Vec3 world;
          Vec3TransformPoint(&world, &local, &d->world);
          l.position[0] = world.x;
          l.position[1] = world.y;
          l.position[2] = world.z;
          // Both radii come from the model's range and the scene-wide scales; a scale in the world
          // matrix does not change them.
          l.shadeRadius = ml.range * s.shadeRadiusScale;
          l.vertexRadius = ml.range * s.vertexRadiusScale;
          l.shadowWeight = l.shadeWeight = s.weight;
          for (int k = 0; k < 3; ++k) l.color[k] = ml.color[k] * s.colorScale;
          l.flags = ml.flags;
          // Compared with the light set's handle when it takes owned lights only.
          l.owner = d->lightSet;
        }
      },
      this);
  const uint32_t capacity = m->GetLightSetCapacity();
  if (lighting_.size() != capacity) lighting_.resize(capacity);
  // Old records stay in lighting_, so clearing these flags is what keeps GetLighting from
  // returning them.
  lit_.assign(capacity, 0);
  const ShadowParams params = GetDrawnShadowParams();
  struct Context {
    SceneLights* self;
    const ShadowParams* params;
  } ctx{this, &params};
  // Runs after the list is complete, since each record chooses among all gathered lights.
  m->ForEachDrawnLightSet(
      [](Manager::Handle ls, void* context) {
        auto* c = static_cast<Context*>(context);
        Manager* mm = Manager::Get();
        const int32_t slot = mm->GetLightSetSlot(ls);
        const Manager::LightSetData* d = mm->GetDrawnLightSetData(ls);
        if (slot < 0 || !d || size_t(slot) >= c->self->lighting_.size()) return;
        LightSetLightingInput in{};
        for (int k = 0; k < 3; ++k) in.position[k] = d->position[k];
        in.range = d->range;
        in.exclusive = mm->GetLightSetType(ls) != 0;
        in.ownedOnly = d->secondSwitch != 0;
        in.handle = ls;
        in.mainKind = d->main.kind;
        for (int k = 0; k < 3; ++k) in.mainValues[k] = d->main.values[k];
        in.mainMode = d->main.mode;
        ComputeLightSetLighting(c->self->gathered_.data(), c->self->count_, in, *c->params,
                                &c->self->lighting_[size_t(slot)]);
        c->self->lit_[size_t(slot)] = 1;
      },
      &ctx);
}

const LightSetLighting* SceneLights::GetLighting(uintptr_t lightSet) const {
  const int32_t slot = Manager::Get()->GetLightSetSlot(lightSet);
  // Null for a handle without a slot, a slot beyond the last capacity, or a light set that was not
  // drawn in the last Gather.
  if (slot < 0 || size_t(slot) >= lit_.size() || !lit_[size_t(slot)]) return nullptr;
  return &lighting_[size_t(slot)];
}

bool SceneLights::BindLightSet(uintptr_t lightSet) {
  const LightSetLighting* l = Get().GetLighting(lightSet);
  // Without a record the device state is left untouched, whereas a record without vertex lights
  // turns point lights off; both return false.
  return l ? BindLightSetLights(*l) : false;
}

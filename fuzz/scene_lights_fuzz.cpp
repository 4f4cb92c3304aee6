// Arbitrary bytes as scene lights (any kinds, weights, radii and flags,
// infinities and NaNs included), a light set's values and the shadow
// parameters: the light set's lighting record is computed and the shadow
// geometry built from it. The record must keep its counts and point only
// at the given lights.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "gfx/render/passes/model_shadows.h"
#include "gfx/render/passes/scene_lights.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput r{data, size};
  // The remainder runs from 0 to kMaxGathered inclusive, so the count never exceeds what the
  // gathering step may hold, and zero lights is a valid case.
  const uint32_t count = r.Take<uint8_t>() % (SceneLights::kMaxGathered + 1);
  std::vector<SceneLight> lights(count);
  for (SceneLight& l : lights) {
    l.kind = r.Take<uint8_t>() % 3;
    for (float& v : l.position) v = r.Take<float>();
    l.shadeRadius = r.Take<float>();
    l.vertexRadius = r.Take<float>();
    l.shadowWeight = r.Take<float>();
    l.shadeWeight = r.Take<float>();
    l.flags = r.Take<uint8_t>();
    // Owner and the handle below are both cut to 0 or 1, so that they often match; full-range
    // values would rarely meet.
    l.owner = r.Take<uint8_t>() & 1;
  }
  LightSetLightingInput in{};
  for (float& v : in.position) v = r.Take<float>();
  in.range = r.Take<float>();
  // One byte feeds several choices. For example, 0x05 gives exclusive true, ownedOnly false and
  // handle 1, and its low two bits pass 1 to ShadowCircleGrid at the end.
  const uint8_t bits = r.Take<uint8_t>();
  in.exclusive = bits & 1;
  in.ownedOnly = bits & 2;
  in.handle = (bits >> 2) & 1;
  in.mainKind = r.Take<int32_t>();
  for (float& v : in.mainValues) v = r.Take<float>();
  in.mainMode = r.Take<int32_t>();
  // Braces evaluate their items left to right, so the input bytes map to the fields in a fixed
  // order; function arguments would not promise that.
  ShadowParams params{r.Take<float>(), r.Take<int32_t>(), r.Take<float>(), r.Take<uint8_t>()};

  LightSetLighting out;
  ComputeLightSetLighting(lights.data(), count, in, params, &out);
  CHECK(out.shadowLightCount <= LightSetLighting::kMaxLights);
  CHECK(out.vertexLightCount <= LightSetLighting::kMaxLights);
  // With a count of 0 this is false for every pointer, so any light reported from an empty set
  // fails.
  auto inside = [&](const SceneLight* l) { return l >= lights.data() && l < lights.data() + count; };
  for (uint32_t i = 0; i < out.shadowLightCount; ++i) CHECK(inside(out.shadowLights[i].light));
  for (uint32_t i = 0; i < out.vertexLightCount; ++i) CHECK(inside(out.vertexLights[i].light));
  if (in.mainKind == 0) CHECK(out.shadowLightCount == 0);

  namespace passes = gfx::render::passes;
  // Runs after the pointer checks because it dereferences each light. Both views are built
  // whatever the light's kind; their results are not checked, only that the calls complete.
  for (uint32_t i = 0; i < out.shadowLightCount; ++i) {
    Matrix4 view, projection;
    passes::DirectionalShadowView(out.shadowMatrixInverse, out.shadowLights[i].direction, out.shadowWidth, &view,
                                  &projection);
    passes::PointShadowView(out.shadowMatrixInverse, out.shadowLights[i].light->position, out.shadowWidth, &view,
                            &projection);
  }
  // The remaining geometry reuses values already read, so it takes no more input.
  const Matrix4 box = passes::ShadowBoxWorld(out, in.mainValues[1]);
  passes::ShadowBoxCutsNearPlane(box, in.mainValues[2]);
  passes::FootShadowWorld(in.position, out.mainDirection, in.mainValues[0], in.mainValues[1], in.mainValues[2]);
  passes::CircleVertex grid[9];
  passes::ShadowCircleGrid(static_cast<int>(bits) & 3, out.shadowOffsetX, out.shadowOffsetZ, grid);
  return 0;
}

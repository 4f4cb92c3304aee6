// The scene lights: the map's directional lights and the point lights that
// models carry, gathered once per drawn frame, and for every light set of
// the model manager a lighting record (main light direction, the lights
// that cast its shadow with a shadow matrix, and up to eight point lights
// for its vertices). The model manager binds a light set's record before it
// draws one of its members.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "gfx/device/queue/frame_triple_buffer.h"

class RenderSystem;

struct SceneLight {
  uint32_t kind;      // 0 off, 1 directional, 2 point
  float position[3];  // point: world position; directional: unit direction it shines along
  float shadeRadius;
  float vertexRadius;
  float shadowWeight;
  float shadeWeight;
  float color[3];
  uint32_t flags;  // 1 casts shadows, 2 shades, 4 vertex light, 8 vertex light in exclusive mode
  uint64_t owner;  // light set of the model carrying it; 0 for map lights
};

struct LightSetLighting {
  static constexpr int kMaxLights = 8;
  struct ShadowLight {
    const SceneLight* light;
    float direction[3];  // from the light to the light set
    float weight;
  };
  struct VertexLight {
    const SceneLight* light;
    float weight;
  };
  float mainDirection[3];
  uint32_t shadowLightCount;
  ShadowLight shadowLights[kMaxLights];
  float shadowWeightSum;
  float shadowDirection[3];
  float shadowWidth;
  float shadowLength;
  float shadowOffsetX, shadowOffsetZ;
  Matrix4 shadowMatrix;
  Matrix4 shadowMatrixInverse;
  uint32_t vertexLightCount;
  VertexLight vertexLights[kMaxLights];
};

// The shadow parameters of the scene record.
struct ShadowParams {
  float shadowSize;
  int32_t pointLightShadows;
  float lightTilt;
  uint8_t stretch;
};
constexpr ShadowParams kDefaultShadowParams{6.0f, 1, 1.0f, 1};
// Write copy of the scene record (work side) / the drawn copy.
void SetShadowParams(float shadowSize, int32_t pointLightShadows, float lightTilt, uint8_t stretch);
ShadowParams GetDrawnShadowParams();
// Start-up value of the block.
void ResetShadowParams(uint8_t* block);

// What the lighting of one light set depends on, read from its drawn values.
struct LightSetLightingInput {
  float position[3];  // drawn position (not raised)
  float range;        // h: the position is raised by it
  bool exclusive;     // exclusive-light mode (the light set's kind is not 0)
  bool ownedOnly;     // only lights its own members carry light its vertices
  uint64_t handle;
  int32_t mainKind;  // 0 none, 1 small shadow, 2 large shadow
  float mainValues[3];
  int32_t mainMode;  // number of shadow lights
};
// The lighting record of one light set from the gathered lights.
void ComputeLightSetLighting(const SceneLight* lights, uint32_t count, const LightSetLightingInput& in,
                             const ShadowParams& params, LightSetLighting* out);
// Hands the record's lights to the device layer; false (point lights off)
// when it has no vertex lights.
bool BindLightSetLights(const LightSetLighting& record);

class SceneLights {
 public:
  static constexpr int kSceneLights = 8;
  static constexpr uint32_t kMaxGathered = 128;
  struct Scales {
    float shadeRadiusScale, vertexRadiusScale, weight, colorScale;
  };

  static SceneLights& Get();
  SceneLights() = default;
  ~SceneLights();
  SceneLights(const SceneLights&) = delete;
  SceneLights& operator=(const SceneLights&) = delete;

  // The two per-frame blocks with their start values and the gathered
  // list. False when memory fails.
  bool Init(RenderSystem* rs, uint32_t bufferingFlags);
  void Term();

  // Work side.
  void SetModelLightScales(float shadeRadiusScale, float vertexRadiusScale, float weight, float colorScale);
  void SetDirectionalLight(int index, const float direction[3], float shadowWeight, float shadeWeight, uint32_t flags);

  // Draw side, once per drawn frame: gathers the lights and computes every
  // drawn light set's lighting record.
  void Gather();
  uint32_t GetGatheredCount() const { return count_; }
  const SceneLight* GetGathered() const { return gathered_.data(); }
  // The record of a light set computed by the last Gather; null for none.
  const LightSetLighting* GetLighting(uintptr_t lightSet) const;
  // Binds a light set's record (the model manager's bind hook).
  static bool BindLightSet(uintptr_t lightSet);
  // The copies the draw side reads: the model-light scales and the 8 scene
  // lights.
  const Scales& DrawnScales() const;
  const SceneLight* DrawnLights() const;

 private:
  RenderSystem* rs_ = nullptr;
  FrameTripleBuffer scales_;
  FrameTripleBuffer lights_;
  std::vector<SceneLight> gathered_;
  uint32_t count_ = 0;
  std::vector<LightSetLighting> lighting_;  // by light-set slot
  std::vector<uint8_t> lit_;                // slot computed this frame
};

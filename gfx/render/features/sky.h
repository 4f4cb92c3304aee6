// Sky drawing: the CPU-built meshes of the sky (gradient dome per sky
// state, four cloud grids, four side cylinders) and the weather particle
// arrays, and RenderSky, which draws both sky states behind the scene with
// a projection that puts every vertex on the far plane.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "gfx/render/frame/sky_state.h"

namespace KW {
class CRenderModelManager;
}

// Dome vertex (vertex format 80).
struct SkyDomeVertex {
  float x, y, z;
  uint32_t color;
};
// Sky vertex (vertex format 81).
struct SkyVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

// One weather layer's particles, in cell-relative coordinates.
struct WeatherParticle {
  float seed;  // 0..1; -1 = dead
  float age;   // 0..1
  float x, y, z;
  float rotation;
};
struct WeatherParticles {
  uint32_t capacity = WeatherLayer::kMaxParticles;
  uint32_t activeCount = 0;
  float origin[3] = {};
  WeatherParticle particles[WeatherLayer::kMaxParticles];
  double lastTime = 0.0;
  uint32_t lastSerial = 0xFFFFFFFFu;
};

struct SkyGeometry {
  static constexpr int kMeshes = 4;
  static constexpr int kDomeSegments = 16;
  static constexpr int kDomeSteps = 8;
  static constexpr int kDomeVertexCapacity = (kDomeSegments + 1) * (SkyState::kDomeKeys + 2 * kDomeSteps + 2) * 2;

  struct DomeCache {
    int32_t builtSerial = -1;
    std::vector<SkyDomeVertex> vertices;
    int32_t vertexCount = 0;
  };
  DomeCache dome[2];
  std::vector<SkyVertex> cloudVertices[kMeshes];
  std::vector<uint16_t> cloudIndices[kMeshes];
  std::vector<SkyVertex> sideVertices[kMeshes];
  WeatherParticles weather[SkyState::kWeatherLayers];

  // Allocates and fills every array; the dome caches start unbuilt and
  // every weather particle dead.
  static void Init(SkyGeometry* geometry);
};

// The renderer's one sky geometry (built by SkyGeometry::Init at start-up).
SkyGeometry& GetSkyGeometry();

// Builds a dome mesh (radius ratio 0.04, 8 profile steps, 16 segments) with
// the gradient keys merged into the profile; returns the vertex count. `out`
// holds kDomeVertexCapacity vertices.
int BuildSkyDome(const SkyDomeKey* keys, int keyCount, SkyDomeVertex* out);
// The dome profile's 18 points (radius, height) and their arc parameters.
void SkyDomeProfile(float radius[18], float height[18], float arc[18]);

// A copy of `projection` whose z column equals its w column: depth 1.
Matrix4 FarPlaneProjection(const Matrix4& projection);

// The gradient constants of a layer: c128 = (b, alpha, 0, 0),
// c129 = the two ramps, c130..c132 the colours with alpha 1. Positions that
// are equal or out of order are pulled 0.001 apart.
struct SkyGradientConstants {
  float c[5][4];
};
SkyGradientConstants MakeSkyGradient(const float gradient[3], const float a[3], const float b[3], const float c[3],
                                     float alpha);

// Draws both sky states (the previous one only while the cross-fade weight
// is above 0.0001) around the camera; view mode 1 is the mirrored view.
void RenderSky(const SkyEnvironment& env, const float cameraPosition[3], KW::CRenderModelManager* models, double time,
               SkyGeometry* geometry, int viewMode);

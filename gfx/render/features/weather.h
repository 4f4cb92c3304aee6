// Weather particles: each layer simulates one set of particles inside a
// single cell (cell-relative coordinates) and draws that set repeated over
// a grid of cells that travels with the camera, farthest cells first.
// Rain, snow and drifting specks are point sprites, streaks along the wind
// or turning quads.
#pragma once
#include <cstdint>

#include "gfx/render/features/sky.h"

namespace KW {
class CTextureBase;
}

// The quad vertex of the sprite layers (vertex format 1104).
struct WeatherSpriteVertex {
  float x, y, z;
  uint32_t color;
  float size;
};

// One cell of the grid, as the draw sorts them.
struct WeatherCell {
  float key;
  uint8_t ix, iy, iz;
};

// Draws the weather of the sky state the cross-fade shows (the previous
// one fading out over the first half, the current one fading in over the
// second): the layers drawn without the depth texture in the full pass
// (depth null), the soft ones with it in the post-effect phase.
void RenderWeather(const SkyEnvironment& env, const float cameraPosition[3], const float cameraDirection[3],
                   double time, SkyGeometry* geometry, KW::CTextureBase* depth);

// One simulation step of dt seconds.
void SimulateWeather(WeatherParticles* particles, const float gridPosition[3], const float cameraDirection[3], float dt,
                     const WeatherLayer& layer);
// Draws the particles over the layer's cells, with the alpha of both
// colours multiplied by strength.
void DrawWeather(const WeatherParticles& particles, const float gridPosition[3], const float cameraDirection[3],
                 const WeatherLayer& layer, float strength, KW::CTextureBase* texture, KW::CTextureBase* depth);
// Every particle dead, no active ones, origin 0.
void ResetWeatherParticles(WeatherParticles* particles);

// The cells of a grid sorted farthest first along the view (stable: equal
// keys keep the order iy, iz, ix). `out` holds cellsXZ x cellsXZ x cellsY.
void SortWeatherCells(uint32_t cellsXZ, uint32_t cellsY, float cellW, float cellH, const float direction[3],
                      WeatherCell* out);

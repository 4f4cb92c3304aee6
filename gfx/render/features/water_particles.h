// Water particles: each water's stream of small additive point sprites that
// appear at a fixed rate, swell and fade over a short life, with sizes
// varied by a fixed table of random numbers. The stream is a pure function
// of the time: the same time draws the same particles.
#pragma once
#include <cstdint>

#include "gfx/render/frame/water_records.h"

namespace KW {
class CTextureBase;
}

// The vertex of program 42000 (vertex format 0x450).
struct WaterParticleVertex {
  float x, y, z;
  float size;
  uint32_t color;  // ARGB
};
static_assert(sizeof(WaterParticleVertex) == 20);

// Entry i of the fixed random table (i taken modulo 256).
float WaterParticleRandom(uint32_t i);

// The particles of a stream at `time` seen from camera x, z, at most `max`
// of them written to `out`; returns how many there are (0 for rate < 0, a
// rate of 0, or no spawn time in the life window). Each particle sits on
// the stream line: from the start point (the middle of the near..far range
// in the direction opposite the angle) it moves along (sin, cos) of the
// angle by speed x age, held within the half range, at the record's height.
uint32_t BuildWaterParticles(const WaterParticleRecord& r, double time, float cameraX, float cameraZ,
                             WaterParticleVertex* out, uint32_t max);
// The count the stream has at `time`, limited to `max` (0 as above).
uint32_t CountWaterParticles(const WaterParticleRecord& r, double time, uint32_t max);

// Draws an enabled stream from frame scratch memory; a stream whose count
// does not fit what the scratch has left is cut to it, and one whose
// texture number selects no texture is skipped.
void RenderWaterParticles(const WaterParticleRecord& r, double time, KW::CTextureBase* depth, float cameraX,
                          float cameraZ);

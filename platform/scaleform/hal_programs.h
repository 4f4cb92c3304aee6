// The HAL's two shader programs, as shader containers stored in the
// program (assembled with tools/dxbc_writer; hal_programs_test checks them
// against the writer): a vertex shader passing POSITION and TEXCOORD
// through, and a pixel shader writing the texel of t0 at TEXCOORD.
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint8_t kHalQuadVS[];
extern const size_t kHalQuadVSSize;
extern const uint8_t kHalQuadPS[];
extern const size_t kHalQuadPSSize;

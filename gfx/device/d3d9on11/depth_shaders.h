// Bytecode of the depth-copy shaders (see depth_shaders.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint8_t kDepthVS[];
extern const size_t kDepthVSSize;
extern const uint8_t kDepthPS[];
extern const size_t kDepthPSSize;

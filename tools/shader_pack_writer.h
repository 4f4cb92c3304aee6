// Writer of shader packs ("lib_data/shaderpcdx11.dat"): big-endian header
// and tables with self-relative offsets, the vertex and pixel bytecode, and
// little-endian geometry-shader records at the end.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct ShaderPackProgram {
  int32_t id = 0;
  uint16_t vertexSelector = 0;  // index into vertexSelectors
  uint16_t pixelSelector = 0;   // index into pixelSelectors
};

struct ShaderPackGeometry {
  uint32_t vertexShader = 0;
  Bytes code;
};

struct ShaderPackDesc {
  std::vector<ShaderPackProgram> programs;
  // Bit 15 set: a shader index; clear: a row of the variant tables.
  std::vector<uint16_t> vertexSelectors;
  std::vector<uint16_t> pixelSelectors;
  std::vector<std::array<int32_t, 3>> vertexRules;
  std::vector<std::array<int32_t, 11>> pixelRules;
  // Row stride: the vertex rule count (A, B) and the pixel rule count.
  std::vector<uint16_t> vertexVariantsA;
  std::vector<uint16_t> vertexVariantsB;
  std::vector<uint16_t> pixelVariants;
  std::vector<Bytes> vertexShaders;
  std::vector<Bytes> pixelShaders;
  std::vector<ShaderPackGeometry> geometry;
};

// Header word offsets, for tests that damage one field.
enum ShaderPackField : size_t {
  kPackProgramCount = 8,
  kPackProgramTable = 12,
  kPackVertexSelectorTable = 20,
  kPackPixelSelectorTable = 28,
  kPackVertexRuleCount = 32,
  kPackPixelRuleCount = 40,
  kPackVertexShaderCount = 68,
  kPackVertexCodeTable = 72,
  kPackPixelShaderCount = 76,
  kPackPixelCodeTable = 80,
  kPackGeometryOffset = 84,
  kPackGeometryCount = 88,
  kPackHeaderSize = 92,
};

Bytes WriteShaderPack(const ShaderPackDesc& desc);

// A pack of plain programs with the given ids: one vertex shader reading
// POSITION and one pixel shader reading nothing for each program, every
// program drawing with the last pair (selector 0x8000 + count - 1).
Bytes WritePlainShaderPack(const std::vector<int32_t>& programIds);

// The same with shaders that declare every float register the device packs
// (vertex c0..c159, pixel c0..c143), so that a draw's constant buffers carry
// the whole register file and tests can read the constants from the draw
// log.
Bytes WriteDeclaringShaderPack(const std::vector<int32_t>& programIds);

}  // namespace tools

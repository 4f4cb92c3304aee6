// Writer of DXBC shader containers for fixtures and demo data: an input
// signature, an empty output signature and a shader model 5 program that
// declares its constant buffers (b0 the float registers, b1 the booleans)
// and returns. The checksum is computed as the container format asks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

enum class DxbcStage : uint32_t { kPixel = 0, kVertex = 1, kGeometry = 2 };

struct DxbcDesc {
  DxbcStage stage = DxbcStage::kVertex;
  std::vector<std::string> inputs;  // semantic names, index 0, float4, registers 0, 1, ...
  uint32_t floatRegisters = 0;      // cb0 size in float4 registers; 0: not declared
  uint32_t boolVectors = 0;         // cb1 size in float4s (four booleans each); 0: not declared
};

Bytes WriteDxbc(const DxbcDesc& desc);

// The container checksum of `bytes` (a whole container): the 16 bytes that
// belong at offset 4.
void DxbcChecksum(const Bytes& bytes, uint8_t out[16]);

}  // namespace tools

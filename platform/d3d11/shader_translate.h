// Translation of shader model 4/5 bytecode (DXBC containers) to SPIR-V by
// vkd3d-shader, with the descriptors the program reads placed in the layer's
// one descriptor set: the vertex stage's at bindings 0-15, the pixel stage's
// at 16-31, the geometry stage's at 32-47, in the order the program declares
// them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d11/shader_blob.h"

namespace platform::d3d11 {

struct TranslatedShader {
  std::vector<uint32_t> spirv;
  struct Binding {
    int type;  // 0 constant buffer, 1 shader resource, 2 sampler
    uint32_t reg;
    uint32_t binding;
    // For shader resources, the view dimension (a D3D11_SRV_DIMENSION) the
    // program declares; 0 for the other kinds.
    uint32_t dimension = 0;
  };
  std::vector<Binding> bindings;
};

constexpr uint32_t kPixelBindingBase = 16;
constexpr uint32_t kGeometryBindingBase = 32;
constexpr uint32_t kStageBindings = 16;  // bindings per stage

// False, with vkd3d-shader's reason in *why, for bytecode it refuses
// (a wrong checksum, a truncated container, unknown instructions) or for
// descriptors the layer does not bind. Reads nothing outside [code, code+size).
bool TranslateShader(const void* code, size_t size, ShaderStage stage, TranslatedShader* out, std::string* why);

// Direct3D links one stage's outputs to the next stage's inputs (vertex to
// geometry or pixel, geometry to pixel) by semantic; the translation places
// each at its register's location. Moves the next program's input locations
// to the registers of the outputs with the same semantics. False when
// nothing needed moving.
bool LinkBySemantic(const std::vector<SignatureElement>& outputs, const std::vector<SignatureElement>& inputs,
                    std::vector<uint32_t>* spirv);

}  // namespace platform::d3d11

// Translation of shader model 4/5 bytecode (DXBC containers) to SPIR-V by
// vkd3d-shader, with the descriptors the program reads placed in the layer's
// one descriptor set: the vertex stage's at bindings 0-15, the pixel stage's
// at 16-31, in the order the program declares them.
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

// False, with vkd3d-shader's reason in *why, for bytecode it refuses
// (a wrong checksum, a truncated container, unknown instructions) or for
// descriptors the layer does not bind. Reads nothing outside [code, code+size).
bool TranslateShader(const void* code, size_t size, ShaderStage stage, TranslatedShader* out, std::string* why);

// Direct3D links a vertex program's outputs to a pixel program's inputs by
// semantic; the translation places each at its register's location. Moves
// the pixel program's input locations to the registers of the vertex
// outputs with the same semantics. False when nothing needed moving.
bool LinkBySemantic(const std::vector<SignatureElement>& vertexOutputs,
                    const std::vector<SignatureElement>& pixelInputs, std::vector<uint32_t>* pixelSpirv);

}  // namespace platform::d3d11

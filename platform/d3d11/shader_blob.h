// Shader containers as the stand-in reads them: the "DXBC" container with
// its chunk table, the input signature ("ISGN") that input layouts are
// matched against, the program chunk ("SHEX"/"SHDR") whose version token
// names the stage, and an optional "RFPG" chunk naming a reference program
// that the stand-in runs on the CPU in place of the bytecode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d11 {

enum class ShaderStage : uint32_t { kPixel = 0, kVertex = 1, kGeometry = 2 };

// Component types of signature elements.
enum : uint32_t { kComponentUint = 1, kComponentSint = 2, kComponentFloat = 3 };

struct SignatureElement {
  std::string semantic;
  uint32_t index = 0;
  uint32_t systemValue = 0;  // 0 for ordinary inputs
  uint32_t componentType = kComponentFloat;
  uint32_t reg = 0;
  uint8_t mask = 0xF;
};

struct ShaderInfo {
  ShaderStage stage = ShaderStage::kVertex;
  std::vector<SignatureElement> inputs;
  std::vector<SignatureElement> outputs;  // from "OSGN", when present
  std::string referenceProgram;           // empty when the blob has none
  // Geometry programs: the primitive each invocation takes, as the program
  // declares it (1 point, 2 line, 3 triangle, 6 line and 7 triangle with
  // adjacency); 0 when not declared.
  uint32_t inputPrimitive = 0;
};

// Reads a container of `size` bytes. False, with the reason in *why, when it
// is malformed (bad magic, sizes that do not fit, no program chunk).
bool ParseShaderBlob(const void* data, size_t size, ShaderInfo* out, std::string* why);

// Writes a container for the given stage with the given input signature and
// (optionally) a reference program name. Its program is real: a vertex
// program passes its POSITION input through as the clip position, a pixel
// program writes opaque white.
std::vector<uint8_t> BuildShaderBlob(ShaderStage stage, const std::vector<SignatureElement>& inputs,
                                     const std::string& referenceProgram = std::string());

// Computes a container's checksum (over its bytes from offset 20) and stores
// it at offset 4.
void SetContainerChecksum(std::vector<uint8_t>* container);

}  // namespace platform::d3d11

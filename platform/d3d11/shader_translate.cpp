// Shader translation by vkd3d-shader: a scan for the descriptors, then the
// compile to SPIR-V with each descriptor mapped to its binding.
#include "platform/d3d11/shader_translate.h"

#include <utility>

#include <vkd3d/vkd3d_shader.h>

#include "platform/d3d11/d3d11.h"

namespace platform::d3d11 {
namespace {

// The view dimension a resource declaration asks for.
uint32_t DeclaredDimension(vkd3d_shader_resource_type type) {
  // Kinds not listed become UNKNOWN instead of failing the translation.
  switch (type) {
    case VKD3D_SHADER_RESOURCE_BUFFER: return D3D11_SRV_DIMENSION_BUFFER;
    case VKD3D_SHADER_RESOURCE_TEXTURE_1D: return D3D11_SRV_DIMENSION_TEXTURE1D;
    case VKD3D_SHADER_RESOURCE_TEXTURE_2D: return D3D11_SRV_DIMENSION_TEXTURE2D;
    case VKD3D_SHADER_RESOURCE_TEXTURE_2DMS: return D3D11_SRV_DIMENSION_TEXTURE2DMS;
    case VKD3D_SHADER_RESOURCE_TEXTURE_3D: return D3D11_SRV_DIMENSION_TEXTURE3D;
    case VKD3D_SHADER_RESOURCE_TEXTURE_CUBE: return D3D11_SRV_DIMENSION_TEXTURECUBE;
    case VKD3D_SHADER_RESOURCE_TEXTURE_1DARRAY: return D3D11_SRV_DIMENSION_TEXTURE1DARRAY;
    case VKD3D_SHADER_RESOURCE_TEXTURE_2DARRAY: return D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
    case VKD3D_SHADER_RESOURCE_TEXTURE_2DMSARRAY: return D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY;
    case VKD3D_SHADER_RESOURCE_TEXTURE_CUBEARRAY: return D3D11_SRV_DIMENSION_TEXTURECUBEARRAY;
    default: return D3D11_SRV_DIMENSION_UNKNOWN;
  }
}

}  // namespace

// Scans first to learn which descriptors the shader uses, numbers them in scan order, then
// compiles with that numbering. `out` and `why` must not be null. On failure the SPIR-V in *out is
// unchanged, but its bindings may already be cleared or partly filled.
bool TranslateShader(const void* code, size_t size, ShaderStage stage, TranslatedShader* out, std::string* why) {
  vkd3d_shader_compile_info info{};
  info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
  info.source = {code, size};
  info.source_type = VKD3D_SHADER_SOURCE_DXBC_TPF;
  info.target_type = VKD3D_SHADER_TARGET_SPIRV_BINARY;
  info.log_level = VKD3D_SHADER_LOG_ERROR;
  vkd3d_shader_scan_descriptor_info scan{};
  scan.type = VKD3D_SHADER_STRUCTURE_TYPE_SCAN_DESCRIPTOR_INFO;
  // The scan writes its results into this chained structure; the compile later chains the
  // interface description in its place.
  info.next = &scan;
  char* messages = nullptr;
  // Adds the library's messages to the reason, trims trailing line ends and frees the messages, so
  // a path that returns through here must not free them itself.
  auto fail = [&](const char* what) {
    *why = std::string(what) + (messages && *messages ? std::string(": ") + messages : std::string());
    while (!why->empty() && (why->back() == '\n' || why->back() == '\r')) why->pop_back();
    vkd3d_shader_free_messages(messages);
    return false;
  };
  if (vkd3d_shader_scan(&info, &messages) < 0) return fail("shader translation refused the bytecode");
  vkd3d_shader_free_messages(messages);
  // Reset because the unsupported-descriptor failure below calls `fail` before the compile can set
  // new messages; a stale pointer would be read and freed again.
  messages = nullptr;
  out->bindings.clear();
  std::vector<vkd3d_shader_resource_binding> bindings;
  // Binding numbers start at the stage's base and rise by one for each descriptor, so a vertex
  // shader's third descriptor gets 0 + 2 = 2.
  const uint32_t base = stage == ShaderStage::kVertex     ? 0
                        : stage == ShaderStage::kGeometry ? kGeometryBindingBase
                                                          : kPixelBindingBase;
  bool unsupported = false;
  for (unsigned i = 0; i < scan.descriptor_count; ++i) {
    const vkd3d_shader_descriptor_info& d = scan.descriptors[i];
    int type = d.type == VKD3D_SHADER_DESCRIPTOR_TYPE_CBV       ? 0
               : d.type == VKD3D_SHADER_DESCRIPTOR_TYPE_SRV     ? 1
               : d.type == VKD3D_SHADER_DESCRIPTOR_TYPE_SAMPLER ? 2
                                                                : -1;
    // Accepted are constant buffers, resources and samplers, each a single descriptor in register
    // space 0, up to kStageBindings per stage. Anything else, such as an unordered access view,
    // fails the whole shader.
    if (type < 0 || d.register_space != 0 || d.count != 1 || out->bindings.size() >= kStageBindings) {
      unsupported = true;
      break;
    }
    uint32_t binding = base + static_cast<uint32_t>(out->bindings.size());
    out->bindings.push_back({type, d.register_index, binding, type == 1 ? DeclaredDimension(d.resource_type) : 0u});
    vkd3d_shader_resource_binding b{};
    b.type = d.type;
    b.register_space = 0;
    b.register_index = d.register_index;
    b.shader_visibility = VKD3D_SHADER_VISIBILITY_ALL;
    // Both flags are set so that one entry matches the descriptor whether it is a buffer or an
    // image.
    b.flags = VKD3D_SHADER_BINDING_FLAG_BUFFER | VKD3D_SHADER_BINDING_FLAG_IMAGE;
    // Descriptor set 0, this binding, one descriptor.
    b.binding = {0, binding, 1};
    bindings.push_back(b);
  }
  // Freed before the check so that success and refusal both release it; nothing after this point
  // reads the scan.
  vkd3d_shader_free_scan_descriptor_info(&scan);
  if (unsupported) return fail("shader uses descriptors the layer does not bind");
  vkd3d_shader_interface_info iface{};
  iface.type = VKD3D_SHADER_STRUCTURE_TYPE_INTERFACE_INFO;
  iface.bindings = bindings.data();
  iface.binding_count = static_cast<unsigned>(bindings.size());
  info.next = &iface;
  vkd3d_shader_code spirv{};
  if (vkd3d_shader_compile(&info, &spirv, &messages) < 0) return fail("shader translation failed");
  vkd3d_shader_free_messages(messages);
  const uint32_t* words = static_cast<const uint32_t*>(spirv.code);
  // The size is in bytes, hence the division by 4. The words are copied out before the library's
  // buffer is freed.
  out->spirv.assign(words, words + spirv.size / 4);
  vkd3d_shader_free_shader_code(&spirv);
  return true;
}

// Makes a later stage read each input from the location where the earlier stage wrote the same
// semantic, by changing Location numbers in the later stage's SPIR-V. Returns true only when a
// word was changed, so false covers both nothing to do and a malformed module.
bool LinkBySemantic(const std::vector<SignatureElement>& outputs, const std::vector<SignatureElement>& inputs,
                    std::vector<uint32_t>* spirv) {
  // Input register -> output register of the same semantic.
  std::vector<std::pair<uint32_t, uint32_t>> moves;
  auto same = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
      char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
      if (x != y) return false;
    }
    return true;
  };
  for (const SignatureElement& in : inputs) {
    // System values are left out, and pairs already on the same register need no move.
    if (in.systemValue) continue;
    for (const SignatureElement& out : outputs)
      if (!out.systemValue && out.index == in.index && same(out.semantic, in.semantic) && out.reg != in.reg)
        moves.push_back({in.reg, out.reg});
  }
  if (moves.empty()) return false;
  std::vector<uint32_t>& w = *spirv;
  // Input variables (OpVariable, storage class Input), then their Location
  // decorations (OpDecorate id Location n).
  std::vector<uint32_t> inputIds;
  // Instructions begin after the five-word SPIR-V header. Each one's first word has the opcode in
  // its low half and the length in words in its high half.
  for (size_t at = 5; at < w.size();) {
    uint32_t op = w[at] & 0xFFFF, len = w[at] >> 16;
    // This walk changes nothing, so a malformed module is returned untouched. The second walk
    // repeats no length checks and relies on this one.
    if (len == 0 || len > w.size() - at) return false;
    // Word 2 of OpVariable is the result id and word 3 the storage class, where 1 is Input.
    if (op == 59 && len >= 4 && w[at + 3] == 1) inputIds.push_back(w[at + 2]);
    at += len;
  }
  bool moved = false;
  for (size_t at = 5; at < w.size();) {
    uint32_t op = w[at] & 0xFFFF, len = w[at] >> 16;
    if (op == 71 && len == 4 && w[at + 2] == 30) {
      bool isInput = false;
      // Outputs carry Location decorations too, so the target id must be one of the collected
      // inputs.
      for (uint32_t id : inputIds) isInput = isInput || id == w[at + 1];
      if (isInput)
        for (const auto& m : moves)
          if (w[at + 3] == m.first) {
            // Stops at the first match so a new number is not mapped again. With moves 0 to 1 and
            // 1 to 0, location 0 becomes 1 and stays there.
            w[at + 3] = m.second;
            moved = true;
            break;
          }
    }
    at += len;
  }
  return moved;
}

}  // namespace platform::d3d11

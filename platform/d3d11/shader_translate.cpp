// Shader translation by vkd3d-shader: a scan for the descriptors, then the
// compile to SPIR-V with each descriptor mapped to its binding.
#include "platform/d3d11/shader_translate.h"

#include <vkd3d/vkd3d_shader.h>

namespace plat::d3d11 {

bool TranslateShader(const void* code, size_t size, ShaderStage stage, TranslatedShader* out, std::string* why) {
  vkd3d_shader_compile_info info{};
  info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
  info.source = {code, size};
  info.source_type = VKD3D_SHADER_SOURCE_DXBC_TPF;
  info.target_type = VKD3D_SHADER_TARGET_SPIRV_BINARY;
  info.log_level = VKD3D_SHADER_LOG_ERROR;
  vkd3d_shader_scan_descriptor_info scan{};
  scan.type = VKD3D_SHADER_STRUCTURE_TYPE_SCAN_DESCRIPTOR_INFO;
  info.next = &scan;
  char* messages = nullptr;
  auto fail = [&](const char* what) {
    *why = std::string(what) + (messages && *messages ? std::string(": ") + messages : std::string());
    while (!why->empty() && (why->back() == '\n' || why->back() == '\r')) why->pop_back();
    vkd3d_shader_free_messages(messages);
    return false;
  };
  if (vkd3d_shader_scan(&info, &messages) < 0) return fail("shader translation refused the bytecode");
  vkd3d_shader_free_messages(messages);
  messages = nullptr;
  out->bindings.clear();
  std::vector<vkd3d_shader_resource_binding> bindings;
  const uint32_t base = stage == ShaderStage::kVertex ? 0 : kPixelBindingBase;
  bool unsupported = false;
  for (unsigned i = 0; i < scan.descriptor_count; ++i) {
    const vkd3d_shader_descriptor_info& d = scan.descriptors[i];
    int type = d.type == VKD3D_SHADER_DESCRIPTOR_TYPE_CBV       ? 0
               : d.type == VKD3D_SHADER_DESCRIPTOR_TYPE_SRV     ? 1
               : d.type == VKD3D_SHADER_DESCRIPTOR_TYPE_SAMPLER ? 2
                                                                : -1;
    if (type < 0 || d.register_space != 0 || d.count != 1 || out->bindings.size() >= kPixelBindingBase) {
      unsupported = true;
      break;
    }
    uint32_t binding = base + static_cast<uint32_t>(out->bindings.size());
    out->bindings.push_back({type, d.register_index, binding});
    vkd3d_shader_resource_binding b{};
    b.type = d.type;
    b.register_space = 0;
    b.register_index = d.register_index;
    b.shader_visibility = VKD3D_SHADER_VISIBILITY_ALL;
    b.flags = VKD3D_SHADER_BINDING_FLAG_BUFFER | VKD3D_SHADER_BINDING_FLAG_IMAGE;
    b.binding = {0, binding, 1};
    bindings.push_back(b);
  }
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
  out->spirv.assign(words, words + spirv.size / 4);
  vkd3d_shader_free_shader_code(&spirv);
  return true;
}

}  // namespace plat::d3d11

// Draws on the Vulkan back end: shader translation by vkd3d-shader (once per
// blob), pipeline layouts and pipelines (once per distinct state), render
// target set-up, descriptors and occlusion queries.

#include <cstring>
#include <string>

#include "platform/d3d11/shader_translate.h"
#include "platform/d3d11/vk_gpu.h"

namespace platform::d3d11 {

namespace {

// Appends the raw object bytes, so T must be trivially copyable and hold no pointer whose target
// matters. Padding goes into the key too: two equal descriptions with different padding get
// different keys, which costs a second cache entry but cannot pick a wrong one.
template <class T>
void Put(std::string* key, const T& v) {
  key->append(reinterpret_cast<const char*>(&v), sizeof(T));
}

// The default covers D3D11_BLEND_ONE and any value outside the list, so a zeroed description
// blends with factor one. The two BLEND_FACTOR cases read the blend constants, which Draw sets as
// dynamic state.
VkBlendFactor Factor(D3D11_BLEND b) {
  switch (b) {
    case D3D11_BLEND_ZERO: return VK_BLEND_FACTOR_ZERO;
    case D3D11_BLEND_SRC_COLOR: return VK_BLEND_FACTOR_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA: return VK_BLEND_FACTOR_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA: return VK_BLEND_FACTOR_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR: return VK_BLEND_FACTOR_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT: return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR: return VK_BLEND_FACTOR_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    case D3D11_BLEND_SRC1_COLOR: return VK_BLEND_FACTOR_SRC1_COLOR;
    case D3D11_BLEND_INV_SRC1_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR;
    case D3D11_BLEND_SRC1_ALPHA: return VK_BLEND_FACTOR_SRC1_ALPHA;
    case D3D11_BLEND_INV_SRC1_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA;
    default: return VK_BLEND_FACTOR_ONE;
  }
}

VkBlendOp BlendOp(D3D11_BLEND_OP o) {
  switch (o) {
    case D3D11_BLEND_OP_SUBTRACT: return VK_BLEND_OP_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT: return VK_BLEND_OP_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN: return VK_BLEND_OP_MIN;
    case D3D11_BLEND_OP_MAX: return VK_BLEND_OP_MAX;
    default: return VK_BLEND_OP_ADD;
  }
}

// Builds one face's stencil state. The read and write masks come from the whole description
// because Direct3D shares them between front and back; the reference value is not set here, since
// it is dynamic and comes from Draw.
VkStencilOpState Stencil(const D3D11_DEPTH_STENCILOP_DESC& s, const D3D11_DEPTH_STENCIL_DESC& d) {
  auto op = [](D3D11_STENCIL_OP o) {
    // Indexed by the Direct3D operation, whose values run from 1 to 8; entry 0 is a filler for an
    // unset field. For example D3D11_STENCIL_OP_REPLACE is 3 and picks k[3],
    // VK_STENCIL_OP_REPLACE.
    static const VkStencilOp k[] = {VK_STENCIL_OP_KEEP,
                                    VK_STENCIL_OP_KEEP,
                                    VK_STENCIL_OP_ZERO,
                                    VK_STENCIL_OP_REPLACE,
                                    VK_STENCIL_OP_INCREMENT_AND_CLAMP,
                                    VK_STENCIL_OP_DECREMENT_AND_CLAMP,
                                    VK_STENCIL_OP_INVERT,
                                    VK_STENCIL_OP_INCREMENT_AND_WRAP,
                                    VK_STENCIL_OP_DECREMENT_AND_WRAP};
    return o <= 8 ? k[o] : VK_STENCIL_OP_KEEP;
  };
  VkStencilOpState r{};
  r.failOp = op(s.StencilFailOp);
  r.depthFailOp = op(s.StencilDepthFailOp);
  r.passOp = op(s.StencilPassOp);
  // Both APIs list the comparisons in the same order, Direct3D from 1 and Vulkan from 0: LESS is 2
  // there and becomes 1 here. An unset 0 would wrap, so it becomes 7, VK_COMPARE_OP_ALWAYS.
  r.compareOp = static_cast<VkCompareOp>(s.StencilFunc ? s.StencilFunc - 1 : 7);
  r.compareMask = d.StencilReadMask;
  r.writeMask = d.StencilWriteMask;
  return r;
}

// The state Direct3D uses when no blend state is bound: blending off and all four channels written
// on each target. It is built once and returned by reference, so PipelineFor can treat it like a
// bound state's description.
const D3D11_BLEND_DESC& DefaultBlend() {
  static const D3D11_BLEND_DESC d = [] {
    D3D11_BLEND_DESC b{};
    for (auto& t : b.RenderTarget)
      t = {FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
           D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, 0xF};
    return b;
  }();
  return d;
}
// The state for a null depth-stencil binding: depth test LESS with writes on, stencil off.
// PipelineFor applies it only when a depth target is bound.
const D3D11_DEPTH_STENCIL_DESC kDefaultDepth = {
    TRUE,
    D3D11_DEPTH_WRITE_MASK_ALL,
    D3D11_COMPARISON_LESS,
    FALSE,
    0xFF,
    0xFF,
    {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS},
    {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS}};
// The state for a null rasterizer binding: solid fill, back faces culled, clockwise front faces,
// depth clipping on, scissor off. Both PipelineFor and Draw fall back to it, so the scissor
// decision and the pipeline agree.
const D3D11_RASTERIZER_DESC kDefaultRaster = {
    D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};

// Multisampled views map to the same types as plain ones, because in Vulkan the sample count
// belongs to the image and not to the view; TEXTURE2D and TEXTURE2DMS both end in the default.
VkImageViewType ViewTypeOf(const D3D11_SHADER_RESOURCE_VIEW_DESC& d) {
  switch (d.ViewDimension) {
    case D3D11_SRV_DIMENSION_TEXTURE1D: return VK_IMAGE_VIEW_TYPE_1D;
    case D3D11_SRV_DIMENSION_TEXTURE1DARRAY: return VK_IMAGE_VIEW_TYPE_1D_ARRAY;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
    case D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY: return VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    case D3D11_SRV_DIMENSION_TEXTURE3D: return VK_IMAGE_VIEW_TYPE_3D;
    case D3D11_SRV_DIMENSION_TEXTURECUBE: return VK_IMAGE_VIEW_TYPE_CUBE;
    case D3D11_SRV_DIMENSION_TEXTURECUBEARRAY: return VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
    default: return VK_IMAGE_VIEW_TYPE_2D;
  }
}

// A shader's declared resource dimension against a bound view's: equal.
bool ViewMatchesDeclaration(uint32_t declared, uint32_t view) { return declared == view; }

// An input-assembler topology against the primitive a geometry program
// takes (1 point, 2 line, 3 triangle; the adjacency kinds have no topology
// here).
bool TopologyFeeds(D3D11_PRIMITIVE_TOPOLOGY t, uint32_t primitive) {
  // Strips feed the same primitive as lists, since the input assembler cuts them into single lines
  // or triangles first. Adjacency kinds (6 and 7) and undeclared ones fall to false, so Draw skips
  // such a draw and reports it.
  switch (primitive) {
    case 1: return t == D3D11_PRIMITIVE_TOPOLOGY_POINTLIST;
    case 2: return t == D3D11_PRIMITIVE_TOPOLOGY_LINELIST || t == D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP;
    case 3: return t == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST || t == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
    default: return false;
  }
}

// Used in Draw's error text, which adds an "s" to the name. The adjacency kinds are named although
// TopologyFeeds refuses them, so that the message can say what the program wanted.
const char* PrimitiveName(uint32_t primitive) {
  switch (primitive) {
    case 1: return "point";
    case 2: return "line";
    case 3: return "triangle";
    case 6: return "line with adjacency";
    case 7: return "triangle with adjacency";
    default: return "undeclared primitive";
  }
}

const char* TopologyName(D3D11_PRIMITIVE_TOPOLOGY t) {
  // The position is the numeric value of the Direct3D topology, 0 to 5; values past the end, such
  // as the adjacency topologies, read as UNKNOWN and do not index the table.
  static const char* const kNames[] = {"UNDEFINED", "POINTLIST",    "LINELIST",
                                       "LINESTRIP", "TRIANGLELIST", "TRIANGLESTRIP"};
  return t < sizeof kNames / sizeof kNames[0] ? kNames[t] : "UNKNOWN";
}

const char* DimensionName(uint32_t d) {
  // Ordered by the numeric value of the Direct3D view dimension, for example 4 for TEXTURE2D and 9
  // for TEXTURECUBE. Draw passes both the declared dimension and the view's through it, so both
  // must use this numbering.
  static const char* const kNames[] = {"UNKNOWN",   "BUFFER",         "TEXTURE1D",       "TEXTURE1DARRAY",
                                       "TEXTURE2D", "TEXTURE2DARRAY", "TEXTURE2DMS",     "TEXTURE2DMSARRAY",
                                       "TEXTURE3D", "TEXTURECUBE",    "TEXTURECUBEARRAY"};
  return d < sizeof kNames / sizeof kNames[0] ? kNames[d] : "UNKNOWN";
}

}  // namespace

// ---- shaders --------------------------------------------------------------------------

HRESULT VulkanGpu::Translate(ShaderCode* shader, std::string* why) {
  Changing lock(this);
  // The whole bytecode is the key, not a hash, so two different blobs cannot share an entry.
  // Several ShaderCode objects with equal bytes end up pointing at one GpuShader and therefore
  // share its pipelines.
  std::string key(shader->bytecode.begin(), shader->bytecode.end());
  auto hit = shaderCache_.find(key);
  if (hit != shaderCache_.end()) {
    shaders_[shader] = &hit->second;
    return S_OK;
  }
  const ShaderStage stage = shader->info.stage;
  // Checked before translation, so a device without geometry shaders turns the program down at
  // creation with a reason. A failure here or below leaves the cache untouched, and a later
  // attempt with the same bytes starts again.
  if (stage == ShaderStage::kGeometry && !geometryShaders_) {
    *why = "the Vulkan device " + name_ + " does not run geometry shaders";
    return E_INVALIDARG;
  }
  TranslatedShader t;
  if (!TranslateShader(shader->bytecode.data(), shader->bytecode.size(), stage, &t, why)) return E_INVALIDARG;
  GpuShader gs;
  // PipelineFor and Draw both walk this list in this order. In it type 0 is a uniform buffer, 1 a
  // sampled image and anything else a sampler; reg is the Direct3D slot and binding the Vulkan
  // number.
  for (const auto& b : t.bindings) gs.bindings.push_back({b.type, b.reg, b.binding, b.dimension});
  gs.inputs = shader->info.inputs;
  gs.outputs = shader->info.outputs;
  gs.inputPrimitive = shader->info.inputPrimitive;
  // Programs whose inputs may be moved to the previous stage's outputs.
  if (stage != ShaderStage::kVertex) gs.spirv = t.spirv;
  VkShaderModuleCreateInfo mci{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
  // codeSize is in bytes while the vector holds 32-bit words: 250 words give 1000.
  mci.codeSize = t.spirv.size() * 4;
  mci.pCode = t.spirv.data();
  VkResult r = vkCreateShaderModule(device_, &mci, nullptr, &gs.module);
  if (r != VK_SUCCESS) {
    *why = "out of memory for the shader module";
    return E_OUTOFMEMORY;
  }
  // The serial names the program in pipeline and layout keys, where 0 stands for an absent stage,
  // so no program may have serial 0. Unlike an address, a serial is not handed out twice.
  gs.serial = ++shaderSerial_;
  auto placed = shaderCache_.emplace(std::move(key), std::move(gs)).first;
  // shaders_ keeps the address of the cached value, and PipelineIdentity compares such addresses,
  // so entries of shaderCache_ must neither move nor be erased while they are in use.
  shaders_[shader] = &placed->second;
  return S_OK;
}

void VulkanGpu::ForgetShader(ShaderCode* shader) {
  Changing lock(this);
  // Drops only the link from this object. The translated program stays in shaderCache_, because
  // pipelines are keyed by its serial and another ShaderCode with the same bytes may still point
  // at it.
  shaders_.erase(shader);
}

// ---- pipelines ------------------------------------------------------------------------

VkPipeline VulkanGpu::PipelineFor(const Pipeline& p, const GpuShader* vs, const GpuShader* gs, const GpuShader* ps,
                                  VkPipelineLayout* layoutOut) {
  // Works through ever costlier lookups: the raw identity of the last draw, the last key, the two
  // caches, and at last a build. Every exit that returns a pipeline has also filled *layoutOut,
  // which Draw needs to push descriptors. The attachment formats come from renderColor_ and
  // renderDepth_, so BeginRenderingFor must have run for the same bindings.
  const D3D11_BLEND_DESC& blend = p.blend ? static_cast<BlendState*>(p.blend)->desc : DefaultBlend();
  const D3D11_DEPTH_STENCIL_DESC& ds =
      p.depthStencil ? static_cast<DepthStencilState*>(p.depthStencil)->desc : kDefaultDepth;
  const D3D11_RASTERIZER_DESC& rs = p.rasterizer ? static_cast<RasterizerState*>(p.rasterizer)->desc : kDefaultRaster;
  const InputLayout* il = static_cast<const InputLayout*>(p.layout);
  const ShaderCode* vsCode = static_cast<const VertexShader*>(p.vs);

  PipelineIdentity id;
  // Cleared first because the identity is compared with memcmp, which also looks at the padding
  // between fields; leftover stack bytes there would defeat the match.
  std::memset(&id, 0, sizeof id);
  id.vs = vs;
  id.ps = ps;
  id.gs = gs;
  id.layout = p.layout;
  for (int i = 0; i < 4; ++i) id.strides[i] = p.vbStride[i];
  id.topology = p.topology;
  id.blend = blend;
  id.depth = ds;
  id.raster = rs;
  id.sampleMask = p.sampleMask;
  for (UINT i = 0; i < kRTSlots; ++i) id.color[i] = renderColor_[i];
  id.depthTarget = renderDepth_;
  // lastPipeline_ is tested as well, so a state whose build failed does not match here and goes on
  // to the key comparison.
  if (haveIdentity_ && lastPipeline_ && std::memcmp(&id, &lastIdentity_, sizeof id) == 0) {
    *layoutOut = lastLayout_;
    return lastPipeline_;
  }
  // Stored before the pipeline is known, so each path below must either leave lastPipeline_ and
  // lastLayout_ matching this identity or clear haveIdentity_.
  lastIdentity_ = id;
  haveIdentity_ = true;

  // The key describes state by value where the identity uses addresses: programs by serial,
  // targets by format and sample count. Switching between two targets of the same format and
  // sample count thus changes the identity but reuses the pipeline.
  std::string key;
  key.reserve(512);
  Put(&key, vs->serial);
  Put(&key, ps ? ps->serial : 0);
  Put(&key, gs ? gs->serial : 0);
  Put(&key, p.layout);
  // The number of strides varies with the layout, but the layout's address was put in just before,
  // so two keys of different shape cannot be confused.
  if (il)
    for (const LayoutElement& e : il->elements) Put(&key, p.vbStride[e.slot]);
  Put(&key, p.topology);
  Put(&key, blend);
  Put(&key, ds);
  Put(&key, rs);
  Put(&key, p.sampleMask);
  for (UINT i = 0; i < kRTSlots; ++i)
    Put(&key, renderColor_[i] ? Mirror(renderColor_[i])->format : VK_FORMAT_UNDEFINED);
  Put(&key, renderDepth_ ? Mirror(renderDepth_)->format : VK_FORMAT_UNDEFINED);
  Put(&key, renderColor_[0] ? renderColor_[0]->samples : renderDepth_ ? renderDepth_->samples : 1u);
  if (key == lastPipelineKey_) {
    *layoutOut = lastLayout_;
    return lastPipeline_;
  }

  // The layout of the programs.
  std::string lkey;
  // Layouts depend on the programs alone, so many pipelines with different blend, depth or target
  // state share one entry. Zeros hold the places of absent stages: vertex 5 with pixel 7 gives 5,
  // 7, 0.
  Put(&lkey, vs->serial);
  Put(&lkey, ps ? ps->serial : 0);
  Put(&lkey, gs ? gs->serial : 0);
  auto lit = layouts_.find(lkey);
  if (lit == layouts_.end()) {
    std::vector<VkDescriptorSetLayoutBinding> b;
    // All stages share one descriptor set, so their binding numbers must not collide between
    // stages. Each binding is one descriptor visible to its own stage.
    auto add = [&](const GpuShader* s, VkShaderStageFlags stage) {
      if (!s) return;
      for (const auto& x : s->bindings) {
        VkDescriptorType t = x.type == 0   ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER
                             : x.type == 1 ? VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE
                                           : VK_DESCRIPTOR_TYPE_SAMPLER;
        b.push_back({x.binding, t, 1, stage, nullptr});
      }
    };
    add(vs, VK_SHADER_STAGE_VERTEX_BIT);
    add(gs, VK_SHADER_STAGE_GEOMETRY_BIT);
    add(ps, VK_SHADER_STAGE_FRAGMENT_BIT);
    PipelineLayoutEntry e;
    if (b.size() > maxPushDescriptors_) {
      // lastIdentity_ already names this state while lastPipeline_ still belongs to the one
      // before. Without this reset, repeating the draw would match the identity and run with the
      // earlier pipeline.
      haveIdentity_ = false;
      ReportError("Draw: the shaders read " + std::to_string(b.size()) + " descriptors, more than the device's " +
                  std::to_string(maxPushDescriptors_) + ": draw skipped");
      return VK_NULL_HANDLE;
    }
    VkDescriptorSetLayoutCreateInfo sci{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    // With a push descriptor layout Draw writes descriptors straight into the command buffer, so
    // there is no pool or set to allocate and recycle. This is also why the count is held against
    // maxPushDescriptors_.
    sci.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    sci.bindingCount = static_cast<uint32_t>(b.size());
    sci.pBindings = b.data();
    vkCreateDescriptorSetLayout(device_, &sci, nullptr, &e.set);
    VkPipelineLayoutCreateInfo pci{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    pci.setLayoutCount = 1;
    pci.pSetLayouts = &e.set;
    vkCreatePipelineLayout(device_, &pci, nullptr, &e.layout);
    // Each program's inputs linked to the previous stage's outputs.
    auto link = [&](const GpuShader* from, const GpuShader* to, VkShaderModule* out) {
      // Direct3D pairs outputs with inputs by semantic, Vulkan by location number. The copy of the
      // consumer's SPIR-V is adjusted for this producer; the original stays as it is, since the
      // same program may follow another producer. When LinkBySemantic returns false no module is
      // made and the program's own one is used.
      std::vector<uint32_t> linked = to->spirv;
      if (!LinkBySemantic(from->outputs, to->inputs, &linked)) return;
      VkShaderModuleCreateInfo mci{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
      mci.codeSize = linked.size() * 4;
      mci.pCode = linked.data();
      vkCreateShaderModule(device_, &mci, nullptr, out);
    };
    if (gs) link(vs, gs, &e.linkedGeometry);
    // The pixel program reads from whichever stage runs last before it: the geometry program when
    // there is one, otherwise the vertex program.
    if (ps) link(gs ? gs : vs, ps, &e.linkedPixel);
    lit = layouts_.emplace(lkey, e).first;
  }
  *layoutOut = lit->second.layout;

  // Looked up after the layout, because even a cached pipeline needs *layoutOut set. The entry may
  // hold a null handle from a failed build, which is returned like any other.
  auto pit = pipelines_.find(key);
  if (pit != pipelines_.end()) {
    lastPipelineKey_ = key;
    lastPipeline_ = pit->second;
    lastLayout_ = *layoutOut;
    return pit->second;
  }

  // Vertex input: each layout element feeds the program input of its semantic.
  std::vector<VkVertexInputAttributeDescription> attrs;
  std::vector<VkVertexInputBindingDescription> binds;
  // Without an input layout both lists stay empty, which suits a vertex program that makes its
  // positions from the vertex index.
  if (il) {
    UINT next[kVBSlots] = {};
    for (size_t i = 0; i < il->elements.size(); ++i) {
      const LayoutElement& e = il->elements[i];
      if (e.slot >= kVBSlots) continue;
      // next holds, for each slot, where the previous element ended. A 12-byte element at 0 sets
      // it to 12, so a following 8-byte element marked APPEND_ALIGNED starts at 12 and leaves 20.
      // Elements the program does not read still move it on.
      UINT offset = e.offset == D3D11_APPEND_ALIGNED_ELEMENT ? next[e.slot] : e.offset;
      next[e.slot] = offset + GetFormatInfo(e.format).bitsPerTexel / 8;
      for (const SignatureElement& s : vsCode->info.inputs) {
        // Semantic names compare without regard to case, as in Direct3D. The lengths are compared
        // first, because strncasecmp over the element's length alone would take a longer name with
        // the same beginning as equal.
        if (s.index != e.index || s.semantic.size() != e.semantic.size() ||
            strncasecmp(s.semantic.c_str(), e.semantic.c_str(), e.semantic.size()) != 0)
          continue;
        attrs.push_back({s.reg, e.slot, VulkanFormat(e.format), offset});
      }
      // Several elements may read one slot, but Vulkan wants each binding number described once.
      bool have = false;
      for (auto& b : binds) have = have || b.binding == e.slot;
      if (!have) binds.push_back({e.slot, p.vbStride[e.slot], VK_VERTEX_INPUT_RATE_VERTEX});
    }
  }
  VkPipelineVertexInputStateCreateInfo vi{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
  vi.vertexBindingDescriptionCount = static_cast<uint32_t>(binds.size());
  vi.pVertexBindingDescriptions = binds.data();
  vi.vertexAttributeDescriptionCount = static_cast<uint32_t>(attrs.size());
  vi.pVertexAttributeDescriptions = attrs.data();
  VkPipelineInputAssemblyStateCreateInfo ia{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
  static const VkPrimitiveTopology kTopo[] = {
      VK_PRIMITIVE_TOPOLOGY_POINT_LIST, VK_PRIMITIVE_TOPOLOGY_POINT_LIST,    VK_PRIMITIVE_TOPOLOGY_LINE_LIST,
      VK_PRIMITIVE_TOPOLOGY_LINE_STRIP, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP};
  // The table is indexed by the Direct3D topology value, 1 to 5, with 0 (undefined) drawn as
  // points. Anything above 5 is drawn as a triangle list.
  ia.topology = kTopo[p.topology <= 5 ? p.topology : 4];
  // Direct3D 11 always cuts an indexed strip at the index type's largest
  // value (0xFFFF, 0xFFFFFFFF); Vulkan does so only when asked, and only
  // strips may ask.
  ia.primitiveRestartEnable =
      ia.topology == VK_PRIMITIVE_TOPOLOGY_LINE_STRIP || ia.topology == VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP ? VK_TRUE
                                                                                                             : VK_FALSE;
  VkPipelineViewportStateCreateInfo vp{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
  // The counts are fixed here but no values are given: viewport and scissor are dynamic, and Draw
  // must set them in the command buffer before drawing.
  vp.viewportCount = 1;
  vp.scissorCount = 1;
  VkPipelineRasterizationStateCreateInfo ra{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
  ra.polygonMode = rs.FillMode == D3D11_FILL_WIREFRAME ? VK_POLYGON_MODE_LINE : VK_POLYGON_MODE_FILL;
  ra.cullMode = rs.CullMode == D3D11_CULL_FRONT  ? VK_CULL_MODE_FRONT_BIT
                : rs.CullMode == D3D11_CULL_BACK ? VK_CULL_MODE_BACK_BIT
                                                 : VK_CULL_MODE_NONE;
  // Maps straight across because Draw flips the viewport: the picture then has Direct3D's
  // orientation and triangles keep their winding. Removing that flip would make the wrong faces be
  // culled.
  ra.frontFace = rs.FrontCounterClockwise ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
  ra.depthBiasEnable = rs.DepthBias != 0 || rs.SlopeScaledDepthBias != 0;
  ra.depthBiasConstantFactor = static_cast<float>(rs.DepthBias);
  ra.depthBiasClamp = rs.DepthBiasClamp;
  ra.depthBiasSlopeFactor = rs.SlopeScaledDepthBias;
  ra.lineWidth = 1.0f;
  VkPipelineMultisampleStateCreateInfo ms{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
  UINT samples = renderColor_[0] ? renderColor_[0]->samples : renderDepth_ ? renderDepth_->samples : 1u;
  // The cast works because Vulkan's sample count bits equal the counts themselves: 4 samples is
  // VK_SAMPLE_COUNT_4_BIT, value 4. The count must be one of these powers of two.
  ms.rasterizationSamples = static_cast<VkSampleCountFlagBits>(samples);
  VkSampleMask mask = p.sampleMask;
  ms.pSampleMask = &mask;
  ms.alphaToCoverageEnable = blend.AlphaToCoverageEnable;
  VkPipelineDepthStencilStateCreateInfo dsi{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
  // With no depth target the structure stays zeroed, so depth and stencil tests are off whatever
  // the bound state says.
  if (renderDepth_) {
    dsi.depthTestEnable = ds.DepthEnable;
    // Writes need the depth test as well, since Direct3D writes no depth when DepthEnable is off.
    dsi.depthWriteEnable = ds.DepthEnable && ds.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL;
    dsi.depthCompareOp = static_cast<VkCompareOp>(ds.DepthFunc - 1);
    // A format without a stencil part turns the test off, even when the state asks for it.
    dsi.stencilTestEnable = ds.StencilEnable && (Mirror(renderDepth_)->aspects & VK_IMAGE_ASPECT_STENCIL_BIT);
    dsi.front = Stencil(ds.FrontFace, ds);
    dsi.back = Stencil(ds.BackFace, ds);
  }
  VkPipelineColorBlendAttachmentState att[kRTSlots]{};
  VkFormat colorFormats[kRTSlots]{};
  uint32_t colorCount = 0;
  // The count reaches to the highest bound slot, holes included: targets in slots 0 and 2 give 3,
  // with slot 1 as VK_FORMAT_UNDEFINED. BeginRenderingFor counts the same way, and the two must
  // agree for the pipeline to fit the rendering.
  for (UINT i = 0; i < kRTSlots; ++i)
    if (renderColor_[i]) colorCount = i + 1;
  for (UINT i = 0; i < colorCount; ++i) {
    // Unless blending is independent, Direct3D applies the first target's description to all of
    // them.
    const D3D11_RENDER_TARGET_BLEND_DESC& t = blend.RenderTarget[blend.IndependentBlendEnable ? i : 0];
    att[i].blendEnable = t.BlendEnable;
    att[i].srcColorBlendFactor = Factor(t.SrcBlend);
    att[i].dstColorBlendFactor = Factor(t.DestBlend);
    att[i].colorBlendOp = BlendOp(t.BlendOp);
    att[i].srcAlphaBlendFactor = Factor(t.SrcBlendAlpha);
    att[i].dstAlphaBlendFactor = Factor(t.DestBlendAlpha);
    att[i].alphaBlendOp = BlendOp(t.BlendOpAlpha);
    att[i].colorWriteMask = t.RenderTargetWriteMask & 0xF;
    colorFormats[i] = renderColor_[i] ? Mirror(renderColor_[i])->format : VK_FORMAT_UNDEFINED;
  }
  VkPipelineColorBlendStateCreateInfo cb{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
  cb.attachmentCount = colorCount;
  cb.pAttachments = att;
  // These four are left out of the pipeline so that changing them needs no new one. Draw sets all
  // of them together; a state added here must be set there too.
  VkDynamicState dyn[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_BLEND_CONSTANTS,
                          VK_DYNAMIC_STATE_STENCIL_REFERENCE};
  VkPipelineDynamicStateCreateInfo dy{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
  dy.dynamicStateCount = 4;
  dy.pDynamicStates = dyn;
  // Takes the place of a render pass object: the pipeline is built for attachment formats, chained
  // in through pNext below, and they must match the views that BeginRenderingFor attaches.
  VkPipelineRenderingCreateInfo ri{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
  ri.colorAttachmentCount = colorCount;
  ri.pColorAttachmentFormats = colorFormats;
  if (renderDepth_) {
    ri.depthAttachmentFormat = Mirror(renderDepth_)->format;
    if (Mirror(renderDepth_)->aspects & VK_IMAGE_ASPECT_STENCIL_BIT)
      ri.stencilAttachmentFormat = ri.depthAttachmentFormat;
  }
  VkPipelineShaderStageCreateInfo stages[3]{};
  uint32_t stageCount = 0;
  auto addStage = [&](VkShaderStageFlagBits stage, VkShaderModule module) {
    stages[stageCount++] = {
        VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, stage, module, "main", nullptr};
  };
  addStage(VK_SHADER_STAGE_VERTEX_BIT, vs->module);
  // The linked copy is preferred because its inputs were moved to fit this very producer; the
  // program's own module serves when linking made none.
  if (gs) addStage(VK_SHADER_STAGE_GEOMETRY_BIT, lit->second.linkedGeometry ? lit->second.linkedGeometry : gs->module);
  if (ps) addStage(VK_SHADER_STAGE_FRAGMENT_BIT, lit->second.linkedPixel ? lit->second.linkedPixel : ps->module);
  VkGraphicsPipelineCreateInfo gci{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, &ri};
  gci.stageCount = stageCount;
  gci.pStages = stages;
  gci.pVertexInputState = &vi;
  gci.pInputAssemblyState = &ia;
  gci.pViewportState = &vp;
  gci.pRasterizationState = &ra;
  gci.pMultisampleState = &ms;
  gci.pDepthStencilState = &dsi;
  gci.pColorBlendState = &cb;
  gci.pDynamicState = &dy;
  gci.layout = *layoutOut;
  VkPipeline pipeline = VK_NULL_HANDLE;
  if (vkCreateGraphicsPipelines(device_, VK_NULL_HANDLE, 1, &gci, nullptr, &pipeline) != VK_SUCCESS) {
    ReportError("Draw: the pipeline could not be built");
    pipeline = VK_NULL_HANDLE;
  }
  // A failed build is stored as a null handle too. Later draws with this key find it and are
  // skipped without another costly attempt or another report.
  pipelines_.emplace(key, pipeline);
  lastPipelineKey_ = key;
  lastPipeline_ = pipeline;
  lastLayout_ = *layoutOut;
  return pipeline;
}

// ---- draws ----------------------------------------------------------------------------

bool VulkanGpu::BeginRenderingFor(const Pipeline& p) {
  // The same views as the rendering under way: nothing to do (the bound
  // views hold their resources, so their addresses stay theirs).
  if (rendering_ && lastTargets_[0] != nullptr) {
    // lastTargets_ has one entry more than there are colour slots; the last one holds the depth
    // view.
    bool same = lastTargets_[kRTSlots] == p.dsv;
    for (UINT i = 0; i < kRTSlots && same; ++i) same = lastTargets_[i] == p.rtv[i];
    bool stale = false;
    for (UINT i = 0; i < kRTSlots && same && !stale; ++i)
      if (p.rtv[i]) {
        GpuResource* m = Mirror(static_cast<RenderTargetView*>(p.rtv[i])->range.data);
        // A colour target whose bytes the CPU changed since the last upload has differing
        // versions. It must take the long way, where UploadIfStale brings the image up to date.
        stale = !m || m->uploadedVersion != m->cpuVersion;
      }
    if (same && !stale) return true;
  }
  std::array<ResourceData*, kRTSlots> color{};
  std::array<VkImageView, kRTSlots> colorView{};
  ResourceData* depth = nullptr;
  VkImageView depthView = VK_NULL_HANDLE;
  VkExtent2D extent{0, 0};
  for (UINT i = 0; i < kRTSlots; ++i) {
    if (!p.rtv[i]) continue;
    const ViewRange& r = static_cast<RenderTargetView*>(p.rtv[i])->range;
    // Uploads come before vkCmdBeginRendering because Vulkan does not allow copy commands inside
    // rendering.
    UploadIfStale(r.data);
    colorView[i] = ViewOf(r.data, r.format, r.sliceCount > 1 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D,
                          r.firstMip, 1, r.firstSlice, r.sliceCount, VK_IMAGE_ASPECT_COLOR_BIT);
    if (!colorView[i]) return false;
    color[i] = r.data;
    extent = {r.data->subs[r.firstMip].width, r.data->subs[r.firstMip].height};
  }
  if (p.dsv) {
    const ViewRange& r = static_cast<DepthStencilView*>(p.dsv)->range;
    UploadIfStale(r.data);
    GpuResource* m = Mirror(r.data);
    depthView = ViewOf(r.data, r.data->format, VK_IMAGE_VIEW_TYPE_2D, r.firstMip, 1, r.firstSlice, r.sliceCount,
                       m ? m->aspects : 0);
    if (!depthView) return false;
    depth = r.data;
    extent = {r.data->subs[r.firstMip].width, r.data->subs[r.firstMip].height};
  }
  // Still zero when neither a colour nor a depth view is bound; there is nothing to render to, and
  // Draw gives up.
  if (!extent.width) return false;
  // Catches different view objects that lead to the same images, and bindings that the quick test
  // above cannot match, such as depth alone. Going on with the open rendering avoids a needless
  // end and restart.
  if (rendering_ && color == renderColor_ && colorView == renderColorView_ && depth == renderDepth_ &&
      depthView == renderDepthView_)
    return true;
  // The old rendering is closed before the members that describe it are replaced.
  EndRendering();
  renderColor_ = color;
  renderColorView_ = colorView;
  renderDepth_ = depth;
  renderDepthView_ = depthView;
  renderExtent_ = extent;
  VkRenderingAttachmentInfo ca[kRTSlots]{};
  uint32_t colorCount = 0;
  for (UINT i = 0; i < kRTSlots; ++i) {
    ca[i].sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
    ca[i].imageView = colorView[i];
    // Attachments stay in the GENERAL layout, the same one Draw names for sampled images.
    ca[i].imageLayout = VK_IMAGE_LAYOUT_GENERAL;
    // Loading and storing keep the contents, because rendering to one target may be broken off and
    // taken up again, for example around a query. Clearing or discarding here would lose earlier
    // draws.
    ca[i].loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    ca[i].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    if (color[i]) colorCount = i + 1;
  }
  VkRenderingAttachmentInfo da{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
  da.imageView = depthView;
  da.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
  da.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
  da.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
  VkRenderingInfo ri{VK_STRUCTURE_TYPE_RENDERING_INFO};
  ri.renderArea = {{0, 0}, extent};
  ri.layerCount = 1;
  ri.colorAttachmentCount = colorCount;
  ri.pColorAttachments = ca;
  if (depth) {
    ri.pDepthAttachment = &da;
    // Depth and stencil share one image, so the same attachment serves both; it is named as
    // stencil only when the format has that part.
    if (Mirror(depth)->aspects & VK_IMAGE_ASPECT_STENCIL_BIT) ri.pStencilAttachment = &da;
  }
  vkCmdBeginRendering(Cmd(), &ri);
  rendering_ = true;
  for (UINT i = 0; i < kRTSlots; ++i) lastTargets_[i] = p.rtv[i];
  lastTargets_[kRTSlots] = p.dsv;
  // Entry 0 doubles as the sign that the record is filled. With depth alone it holds the depth
  // view, which cannot equal a null rtv[0], so the next draw goes on to the comparison of views.
  // With neither slot 0 nor depth bound it stays null and turns the quick test off.
  if (!p.rtv[0] && !p.dsv)
    lastTargets_[0] = nullptr;
  else if (!lastTargets_[0])
    lastTargets_[0] = p.dsv;  // marks the record as filled
  return true;
}

void VulkanGpu::Draw(const Pipeline& p, bool indexed, UINT count, UINT start, INT base) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An empty draw, a lost device or a missing vertex program records nothing and reports nothing.
  if (lost_ || !count || !p.vs) return;
  // Nothing changed since the last draw: its pipeline, descriptors, buffers
  // and targets are bound, and the targets already marked as drawn.
  if (&p == last_.pipeline && p.changes == last_.pipelineChanges && changes_ == last_.changes &&
      indexed == last_.indexed) {
    // With a run length set, draws that share all state are gathered and RecordRun writes them out
    // together when the array is full; with 0 each is recorded at once. A run holds one kind of
    // draw, because a switch between indexed and plain fails the test above.
    if (maxRun_) {
      runIndexed_ = indexed;
      RunDraw& d = run_[runLength_];
      if (indexed)
        d.indexed = {start, count, base};
      else
        d.plain = {start, count};
      if (++runLength_ == maxRun_) RecordRun();
    } else if (indexed) {
      cmdDrawIndexed_(frames_[frame_].cmd, count, 1, start, base, 0);
    } else {
      cmdDraw_(frames_[frame_].cmd, count, 1, start, 0);
    }
    if (++drawsUnsubmitted_ >= 20000) Submit(false);
    return;
  }
  // Forgotten first and set again at the very end. Any early return below thus leaves no record,
  // and the next draw cannot take the shortcut on state that was only partly bound.
  last_.pipeline = nullptr;
  auto vsIt = shaders_.find(static_cast<VertexShader*>(p.vs));
  // A program that was not translated, or was forgotten, has no entry, and the draw is skipped.
  if (vsIt == shaders_.end()) return;
  const GpuShader* vs = vsIt->second;
  const GpuShader* ps = nullptr;
  if (p.ps) {
    auto it = shaders_.find(static_cast<PixelShader*>(p.ps));
    if (it == shaders_.end()) return;
    ps = it->second;
  }
  const GpuShader* gs = nullptr;
  if (p.gs) {
    auto it = shaders_.find(static_cast<GeometryShader*>(p.gs));
    if (it == shaders_.end()) return;
    gs = it->second;
    // The primitives drawn must be those the geometry program takes, as the
    // runtime requires.
    if (!TopologyFeeds(p.topology, gs->inputPrimitive)) {
      ReportError(std::string(indexed ? "DrawIndexed" : "Draw") + ": the geometry shader takes " +
                  PrimitiveName(gs->inputPrimitive) + "s but the primitive topology is " + TopologyName(p.topology) +
                  ": draw skipped");
      return;
    }
  }
  // The order vertex, geometry, pixel must match slots below, since the loops index both with the
  // same k. Absent stages are null.
  const GpuShader* const programs[] = {vs, gs, ps};
  // The bindings of a program's stage.
  struct StageSlots {
    const char* name;
    ID3D11Buffer* const* cb;
    ID3D11ShaderResourceView* const* srv;
    ID3D11SamplerState* const* sampler;
  };
  const StageSlots slots[] = {{"vertex", p.vsCB, p.vsSRV, p.vsSampler},
                              {"geometry", p.gsCB, p.gsSRV, p.gsSampler},
                              {"pixel", p.psCB, p.psSRV, p.psSampler}};
  // A view whose dimension differs from the one the program declares is
  // refused, as the Direct3D runtime does: the draw is skipped (the driver
  // is never handed an image of the wrong kind).
  for (int k = 0; k < 3; ++k) {
    const GpuShader* s = programs[k];
    if (!s) continue;
    ID3D11ShaderResourceView* const* srvs = slots[k].srv;
    for (const auto& b : s->bindings) {
      // An empty slot is no mismatch: the descriptor step puts the null view there.
      if (b.type != 1 || b.reg >= kSRVSlots || !srvs[b.reg]) continue;
      D3D11_SHADER_RESOURCE_VIEW_DESC desc;
      srvs[b.reg]->GetDesc(&desc);
      if (!ViewMatchesDeclaration(b.dimension, desc.ViewDimension)) {
        ReportError(std::string(indexed ? "DrawIndexed" : "Draw") + ": the " + slots[k].name +
                    " shader declares resource t" + std::to_string(b.reg) + " as " + DimensionName(b.dimension) +
                    " but the bound view is " + DimensionName(desc.ViewDimension) + ": draw skipped");
        return;
      }
    }
  }
  // Textures the programs read must be current before rendering starts.
  for (int k = 0; k < 3; ++k) {
    const GpuShader* s = programs[k];
    if (!s) continue;
    ID3D11ShaderResourceView* const* srvs = slots[k].srv;
    for (const auto& b : s->bindings)
      if (b.type == 1 && b.reg < kSRVSlots && srvs[b.reg])
        UploadIfStale(static_cast<ShaderResourceView*>(srvs[b.reg])->range.data);
  }
  // Must come before PipelineFor, which takes formats and sample count from the targets recorded
  // here, and after the uploads above, which cannot be recorded inside rendering.
  if (!BeginRenderingFor(p)) return;
  VkPipelineLayout layout;
  VkPipeline pipeline = PipelineFor(p, vs, gs, ps, &layout);
  if (!pipeline) return;
  VkCommandBuffer cmd = Cmd();
  if (pipeline != boundPipeline_) {
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    boundPipeline_ = pipeline;
  }
  // Viewport (y flipped to Direct3D's convention) and scissor.
  VkViewport vp{0, 0, float(renderExtent_.width), float(renderExtent_.height), 0, 1};
  if (p.viewportCount) {
    const D3D11_VIEWPORT& v = p.viewports[0];
    vp = {v.TopLeftX, v.TopLeftY, v.Width, v.Height, v.MinDepth, v.MaxDepth};
  }
  // A negative height makes Vulkan draw upwards from the bottom edge. A viewport at y 0 with
  // height 600 becomes y 600 with height -600, so clip-space +1 lands on the top row, as in
  // Direct3D.
  vp.y += vp.height;
  vp.height = -vp.height;
  DynamicState dyn;
  // Cleared for the memcmp against lastDynamic_, which would otherwise see stray padding bytes.
  std::memset(&dyn, 0, sizeof dyn);
  dyn.viewport = vp;
  const D3D11_RASTERIZER_DESC& rs = p.rasterizer ? static_cast<RasterizerState*>(p.rasterizer)->desc : kDefaultRaster;
  VkRect2D sc{{0, 0}, renderExtent_};
  if (rs.ScissorEnable) {
    // Scissoring turned on with no rectangle set means an empty rectangle in Direct3D, so nothing
    // would be drawn.
    if (!p.scissorCount) return;
    const D3D11_RECT& r = p.scissors[0];
    // The rectangle is clamped to the target, because Vulkan forbids negative offsets. On a 64 by
    // 64 target, left -10, top 0, right 100, bottom 50 becomes offset 0,0 and extent 64 by 50. An
    // empty result ends the draw.
    LONG l = std::max<LONG>(r.left, 0), t = std::max<LONG>(r.top, 0);
    LONG rr = std::min<LONG>(r.right, LONG(renderExtent_.width)),
         bb = std::min<LONG>(r.bottom, LONG(renderExtent_.height));
    if (rr <= l || bb <= t) return;
    sc = {{int32_t(l), int32_t(t)}, {uint32_t(rr - l), uint32_t(bb - t)}};
  }
  dyn.scissor = sc;
  std::memcpy(dyn.blend, p.blendFactor, sizeof dyn.blend);
  dyn.stencilRef = p.stencilRef;
  if (!haveDynamic_ || std::memcmp(&dyn, &lastDynamic_, sizeof dyn) != 0) {
    vkCmdSetViewport(cmd, 0, 1, &dyn.viewport);
    vkCmdSetScissor(cmd, 0, 1, &dyn.scissor);
    vkCmdSetBlendConstants(cmd, dyn.blend);
    vkCmdSetStencilReference(cmd, VK_STENCIL_FACE_FRONT_AND_BACK, dyn.stencilRef);
    lastDynamic_ = dyn;
    haveDynamic_ = true;
  }
  const uint64_t serial = RecordingSerial();
  // Vertex and index buffers.
  for (UINT slot = 0; slot < kVBSlots; ++slot) {
    if (!p.vb[slot]) continue;
    GpuResource* m = Mirror(static_cast<Buffer*>(p.vb[slot]));
    if (!m || m->slices.empty()) continue;
    // Stamped even when the binding below is skipped: this draw reads the slice all the same, and
    // the stamp tells which submission last used it.
    m->slices[m->current].lastUse = serial;
    VkDeviceSize off = p.vbOffset[slot];
    VkBuffer buf = m->slices[m->current].block.buffer;
    // Compares the Vulkan buffer and not the Direct3D one, since a discard can give the same
    // Direct3D buffer another slice. Slots from 4 up are not remembered and are bound each time.
    if (slot < 4 && lastVertexBuffer_[slot] == buf && lastVertexOffset_[slot] == off) continue;
    vkCmdBindVertexBuffers(cmd, slot, 1, &buf, &off);
    if (slot < 4) lastVertexBuffer_[slot] = buf, lastVertexOffset_[slot] = off;
  }
  if (indexed) {
    GpuResource* m = p.ib ? Mirror(static_cast<Buffer*>(p.ib)) : nullptr;
    // An indexed draw without a usable index buffer cannot run, whereas a missing vertex buffer
    // above merely leaves its slot alone.
    if (!m || m->slices.empty()) return;
    m->slices[m->current].lastUse = serial;
    vkCmdBindIndexBuffer(cmd, m->slices[m->current].block.buffer, p.ibOffset,
                         p.ibFormat == DXGI_FORMAT_R32_UINT ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16);
  }
  // Descriptors.
  constexpr uint32_t kMaxWrites = 3 * kStageBindings;
  VkWriteDescriptorSet writes[kMaxWrites];
  VkDescriptorBufferInfo bufs[kMaxWrites];
  VkDescriptorImageInfo imgs[kMaxWrites];
  uint32_t n = 0;
  for (int k = 0; k < 3; ++k) {
    const GpuShader* s = programs[k];
    if (!s) continue;
    const StageSlots& stage = slots[k];
    for (const auto& b : s->bindings) {
      VkWriteDescriptorSet& w = writes[n];
      // Also nulls the pointers from earlier fields; the packing loop further down tells buffers
      // from images by whether pBufferInfo is set.
      w = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
      w.dstBinding = b.binding;
      w.descriptorCount = 1;
      if (b.type == 0) {
        ID3D11Buffer* cbuf = b.reg < kCBSlots ? stage.cb[b.reg] : nullptr;
        GpuResource* m = cbuf ? Mirror(static_cast<Buffer*>(cbuf)) : nullptr;
        if (m && !m->slices.empty()) {
          m->slices[m->current].lastUse = serial;
          bufs[n] = {m->slices[m->current].block.buffer, 0,
                     std::min<VkDeviceSize>(static_cast<Buffer*>(cbuf)->size, limits_.maxUniformBufferRange)};
        } else {
          bufs[n] = {nullBuffer_.buffer, 0, nullBuffer_.size};
        }
        w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        w.pBufferInfo = &bufs[n];
      } else if (b.type == 1) {
        ID3D11ShaderResourceView* srv = b.reg < kSRVSlots ? stage.srv[b.reg] : nullptr;
        VkImageView view = nullView_;
        if (srv) {
          auto* sv = static_cast<ShaderResourceView*>(srv);
          D3D11_SHADER_RESOURCE_VIEW_DESC desc;
          sv->GetDesc(&desc);
          const ViewRange& r = sv->range;
          // A sampled view may name only one aspect of a depth-stencil image, so such images are
          // read through depth. EnsureImage runs before the aspects are looked at.
          VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
          if (GpuResource* m = Mirror(r.data); m && EnsureImage(r.data) && (m->aspects & VK_IMAGE_ASPECT_DEPTH_BIT))
            aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
          VkImageView got =
              ViewOf(r.data, r.format, ViewTypeOf(desc), r.firstMip, r.mipCount, r.firstSlice, r.sliceCount, aspect);
          if (got) view = got;
        }
        imgs[n] = {VK_NULL_HANDLE, view, VK_IMAGE_LAYOUT_GENERAL};
        w.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        w.pImageInfo = &imgs[n];
      } else {
        ID3D11SamplerState* smp = b.reg < kSamplerSlots ? stage.sampler[b.reg] : nullptr;
        D3D11_SAMPLER_DESC desc{};
        if (smp) {
          desc = static_cast<SamplerState*>(smp)->desc;
        } else {
          // Direct3D's default sampler for an empty slot: linear filtering, clamped addresses, no
          // limit on mip levels.
          desc = {D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                  D3D11_TEXTURE_ADDRESS_CLAMP,
                  D3D11_TEXTURE_ADDRESS_CLAMP,
                  D3D11_TEXTURE_ADDRESS_CLAMP,
                  0,
                  1,
                  D3D11_COMPARISON_NEVER,
                  {1, 1, 1, 1},
                  -3.4e38f,
                  3.4e38f};
        }
        imgs[n] = {SamplerFor(desc), VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
        w.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
        w.pImageInfo = &imgs[n];
      }
      ++n;
    }
  }
  if (n) {
    // Pushed again only when a descriptor or the layout changed.
    uint8_t packed[kMaxWrites * (sizeof(VkDescriptorBufferInfo) + sizeof(VkDescriptorImageInfo))];
    size_t at = 0;
    for (uint32_t i = 0; i < n; ++i) {
      // The bytes alone do not say which kind each entry is, so a match counts only together with
      // an equal layout, which fixes the kinds and their order.
      if (writes[i].pBufferInfo)
        std::memcpy(packed + at, &bufs[i], sizeof bufs[i]), at += sizeof bufs[i];
      else
        std::memcpy(packed + at, &imgs[i], sizeof imgs[i]), at += sizeof imgs[i];
    }
    if (layout != lastPushedLayout_ || lastDescriptors_.size() != at ||
        std::memcmp(lastDescriptors_.data(), packed, at) != 0) {
      pushDescriptors_(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, n, writes);
      lastDescriptors_.assign(packed, packed + at);
      lastPushedLayout_ = layout;
    }
  }
  if (indexed)
    vkCmdDrawIndexed(cmd, count, 1, start, base, 0);
  else
    vkCmdDraw(cmd, count, 1, start, 0);
  // Marks the images as newer than the layer's bytes, so that a later CPU read knows to fetch
  // them. The shortcut at the top leaves this out because the targets are then unchanged and
  // already marked.
  for (ResourceData* d : renderColor_)
    if (d) Mirror(d)->gpuNewer = true;
  if (renderDepth_) Mirror(renderDepth_)->gpuNewer = true;
  // Reached only when everything was bound and the draw recorded, which is what the shortcut takes
  // for granted.
  last_ = {&p, p.changes, changes_, indexed};
  // A device that never presents (no swap chain) still has its work
  // submitted, so that recorded commands and scratch memory stay bounded.
  if (++drawsUnsubmitted_ >= 20000) Submit(false);
}

// ---- queries ---------------------------------------------------------------------------

void VulkanGpu::BeginQuery(Query* q) {
  Changing lock(this);
  GpuQuery& g = queries_[q];
  // The pool, with a single query, is made on first use and kept for later rounds. If that fails,
  // active stays false and the matching EndQuery does nothing.
  if (!g.pool) {
    VkQueryPoolCreateInfo qci{VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    qci.queryType = VK_QUERY_TYPE_OCCLUSION;
    qci.queryCount = 1;
    if (vkCreateQueryPool(device_, &qci, nullptr, &g.pool) != VK_SUCCESS) return;
  }
  // Vulkan forbids resetting a query pool inside rendering, and a query begun outside must end
  // outside, which is why EndQuery closes rendering too. The next draw opens it again and loads
  // the contents.
  EndRendering();
  VkCommandBuffer cmd = Cmd();
  vkCmdResetQueryPool(cmd, g.pool, 0, 1);
  // The precise flag asks for the exact sample count; without it any non-zero value could stand
  // for "something was visible".
  vkCmdBeginQuery(cmd, g.pool, 0, VK_QUERY_CONTROL_PRECISE_BIT);
  g.active = true;
}

void VulkanGpu::EndQuery(Query* q) {
  Changing lock(this);
  auto it = queries_.find(q);
  if (it == queries_.end() || !it->second.active) return;
  EndRendering();
  vkCmdEndQuery(Cmd(), it->second.pool, 0);
  it->second.active = false;
  // Remembers which submission carries the end of the query; QueryResult compares it with
  // completed_ and submitted_.
  it->second.serial = RecordingSerial();
}

bool VulkanGpu::QueryResult(Query* q, bool flush, uint64_t* samples) {
  Changing lock(this);
  auto it = queries_.find(q);
  // A serial of 0 means the query was never ended, so there is no result to wait for.
  if (it == queries_.end() || !it->second.serial) return false;
  // With serial 7, submitted_ 6 and completed_ 5, a call without flush returns false. With flush
  // the open commands are submitted first, since waiting for work that was never sent would not
  // end, and then the frame carrying 7 is waited for.
  if (it->second.serial > completed_) {
    if (!flush) return false;
    if (it->second.serial > submitted_) Submit(true);
    for (Frame& f : frames_)
      if (f.serial == it->second.serial) WaitFrame(f);
  }
  return vkGetQueryPoolResults(device_, it->second.pool, 0, 1, sizeof *samples, samples, sizeof *samples,
                               VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WAIT_BIT) == VK_SUCCESS;
}

void VulkanGpu::ForgetQuery(Query* q) {
  Changing lock(this);
  auto it = queries_.find(q);
  if (it == queries_.end()) return;
  VkQueryPool pool = it->second.pool;
  VkDevice dev = device_;
  // Commands already recorded or running may still use the pool, so its destruction is handed to
  // Later. The handles are captured by value because the map entry is erased next. A null pool
  // from a failed creation does no harm, as Vulkan ignores it.
  Later([pool, dev] { vkDestroyQueryPool(dev, pool, nullptr); });
  queries_.erase(it);
}

}  // namespace platform::d3d11

/*
 * Turns a packed material entry into texture bindings, shader constants and colors for drawing.
 * Init checks the entry and builds materials whose record and name pointers lead into its bytes,
 * so the entry must outlive the set. Values that change per frame live in a work block: one 8-byte
 * texture pointer per layer, then 4 + 6n floats per material with n layers. ResolveTextures fills
 * the pointers and Sample the floats, both on the work side, while Apply reads the draw side.
 * Without a frame buffer both sides are the set's own memory.
 */
#include "gfx/model/material_anim_set.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/motion_clip.h"
#include "gfx/render/mesh/model_switches.h"

namespace {

int gLightMapMode = 0;
// Numbering starts at 1, while an empty set keeps serial 0.
std::atomic<uint32_t> gSerials{1};

base::Error Bad(const std::string& what, size_t offset) {
  return base::Error::At("material animation set: " + what, offset);
}

// A name at an offset counted from its field; false when it does not lie
// (with its zero) inside the entry.
bool NameAt(base::ByteView e, size_t field, const char** out) {
  const int32_t off = int32_t(base::LoadU32LE(e.data() + field));
  *out = nullptr;
  // Offset 0 means the name is absent: the call succeeds with null, so callers must be ready for a
  // null name.
  if (off == 0) return true;
  // Offsets are signed and may point backwards, so the sum is made in 64 bits. A field at 84 with
  // offset 0xFFFF0000 (-65536) gives -65452 and is refused instead of wrapping.
  const int64_t at = int64_t(field) + off;
  if (at < 0 || uint64_t(at) >= e.size()) return false;
  return e.CString(size_t(at), out);
}

// A null string contains nothing, which lets layers without a name through the substitution test.
bool Contains(const char* s, const char* part) { return s && std::strstr(s, part) != nullptr; }

}  // namespace

void SetMaterialLightMapMode(int mode) { gLightMapMode = mode; }
int GetMaterialLightMapMode() { return gLightMapMode; }

namespace gfx::model {

// Rotates about the centre (0.5, 0.5), adds the offset, then scales, so the offset is scaled too.
// U scales from 0, but V scales from 1: unrotated with sv = 2, row two gives 2v - 1, which leaves
// v = 1 in place. A quarter turn (c = 0, s = 1) gives u' = v and v' = 1 - u.
void UvTransformRows(float su, float sv, float c, float s, float ou, float ov, float out[8]) {
  out[0] = c * su;
  out[1] = s * su;
  out[2] = ((1.0f - c - s) * 0.5f + ou) * su;
  out[3] = 0.0f;
  out[4] = -s * sv;
  out[5] = c * sv;
  out[6] = ((1.0f - c + s) * 0.5f + ov) * sv + 1.0f - sv;
  out[7] = 0.0f;
}

uint32_t LayerAddressMode(uint32_t flags, bool v) {
  // U uses bits 0 (mirror) and 2 (clamp), V bits 1 and 3; the shift brings V's bits to U's places.
  // Flags 10 give wrap for U, and for V 10 >> 1 = 5, where clamp wins.
  const uint32_t f = v ? flags >> 1 : flags;
  if (f & 4) return 4;  // clamp
  if (f & 1) return 2;  // mirror
  return 1;             // wrap
}

}  // namespace gfx::model

uint32_t MaterialAnimSet::GetWorkSize(base::ByteView e) {
  if (e.size() < 20) return 0;
  // Counts the entry cannot hold (32 bytes a material, 40 a layer across its
  // three records) never open: no work.
  const uint64_t materials = base::LoadU32LE(e.data() + 12), layers = base::LoadU32LE(e.data() + 16);
  // The counts are widened to 64 bits so that the products cannot wrap, and the size check above
  // keeps the subtraction from going below zero. This is only a rough bound; Init walks the
  // records exactly.
  if (materials * 32 + layers * 40 > e.size() - 20) return 0;
  // 16 bytes per material are its 4 floats; 32 per layer are the 8-byte texture pointer and 6
  // floats. Two materials with nine layers in all need (2 + 18) * 16 = 320 bytes.
  const uint64_t bytes = (materials + 2 * layers) * 16;
  return bytes > 0x7FFFFFFF ? 0 : uint32_t(bytes);
}

// Works in two passes: the first measures all three record arrays against the entry, the second
// reads them without further size checks. Only name offsets can still fail in the second pass.
base::Result<MaterialAnimSet> MaterialAnimSet::Init(base::ByteView e, const MaterialSetOptions& options) {
  MaterialAnimSet set;
  if (e.empty()) return set;
  if (e.size() < 20) return Bad("header does not fit", 0);
  const uint32_t m = base::LoadU32LE(e.data() + 12);
  const uint32_t l = base::LoadU32LE(e.data() + 16);
  // Material records (32 + 8n), then texture records (16 + 8n), then
  // default records (16 + 24n).
  size_t pos = 20;
  uint64_t layers = 0;
  std::vector<uint32_t> counts;
  for (uint32_t i = 0; i < m; ++i) {
    // pos stays within the entry, so the subtraction cannot wrap. A huge material count ends here
    // at the first record that does not fit, before memory is reserved for it.
    if (32 > e.size() - pos) return Bad("material record runs past the entry", pos);
    const uint32_t n = base::LoadU32LE(e.data() + pos);
    // Must come before the size is computed: with n at most 8, 32 + 8 * n cannot overflow 32 bits.
    if (n > kMaxLayers) return Bad("material with more than eight layers", pos);
    if (32 + 8 * n > e.size() - pos) return Bad("material record runs past the entry", pos);
    counts.push_back(n);
    layers += n;
    pos += 32 + 8 * n;
  }
  // The work block is sized from the header's total, but layers are placed by the materials' own
  // counts. If the two differed, later writes could leave the block.
  if (layers != l) return Bad("layer count differs from the materials' layers", 16);
  const size_t textures = pos;
  for (uint32_t n : counts) {
    if (16 + 8 * uint64_t(n) > e.size() - pos) return Bad("texture record runs past the entry", pos);
    pos += 16 + 8 * n;
  }
  const size_t defaults = pos;
  for (uint32_t n : counts) {
    if (16 + 24 * uint64_t(n) > e.size() - pos) return Bad("default record runs past the entry", pos);
    pos += 16 + 24 * n;
  }

  set.materials_.resize(m);
  size_t rec = 20, tex = textures, def = defaults;
  uint32_t layerBase = 0, outputBase = 0;
  for (uint32_t i = 0; i < m; ++i) {
    Material& mat = set.materials_[i];
    const uint32_t n = counts[i];
    mat.record = e.data() + rec;
    mat.texture = e.data() + tex;
    mat.defaults = e.data() + def;
    mat.layerBase = layerBase;
    mat.outputBase = outputBase;
    const uint32_t flags = base::LoadU32LE(mat.record + 8);
    const char* second;
    // The second name is checked like the others but not kept.
    if (!NameAt(e, tex + 4, &mat.name) || !NameAt(e, tex + 8, &second) || !NameAt(e, tex + 12, &mat.envName))
      return Bad("material name outside the entry", tex);
    mat.layers.resize(n);
    bool kind4 = false;
    ShaderMaterialKey key{};
    key.layerCount = int32_t(n);
    for (uint32_t k = 0; k < n; ++k) {
      Layer& layer = mat.layers[k];
      layer.mode = base::LoadU32LE(mat.record + 32 + 8 * k);
      layer.frames = base::LoadU32LE(mat.record + 36 + 8 * k);
      const size_t field = tex + 16 + 8 * k;
      if (!NameAt(e, field, &layer.name)) return Bad("layer texture name outside the entry", field);
      const uint32_t address = base::LoadU32LE(e.data() + field + 4);
      layer.addressU = gfx::model::LayerAddressMode(address, false);
      layer.addressV = gfx::model::LayerAddressMode(address, true);
      // Layers of mode 3 get an opaque white border, the others a zero one.
      layer.border = layer.mode == 3 ? 0xFFFFFFFFu : 0;
      if (layer.mode == 4) kind4 = true;
      // The shader key lists kinds from the second layer on, so layer 1 goes to slot 0. The mode 4
      // test above does include layer 0.
      if (k >= 1) key.layerKinds[k - 1] = int32_t(layer.mode);
    }
    key.flagBits = int32_t(flags & 0xF00);
    key.hasKind4 = kind4;
    key.bit12 = (flags >> 12) & 1;
    ApplyShaderPatchRecords(&mat.vertexColumn, &mat.pixelColumn, key);

    // Two channels per material and four per layer, matching the 4 + 6n output floats. Sample
    // lists its tracks in this same order, so a change here must be made there too.
    set.descriptors_.insert(set.descriptors_.end(), {0x303u, 0x301u});
    for (uint32_t k = 0; k < n; ++k) set.descriptors_.insert(set.descriptors_.end(), {0x302u, 0x101u, 0x102u, 0x101u});
    // 4 + 6n floats are 16 + 24n bytes, exactly the default record measured in the first pass.
    for (uint32_t f = 0; f < 4 + 6 * n; ++f) set.defaults_.push_back(base::LoadF32LE(mat.defaults + 4 * f));
    layerBase += n;
    // With 8 layers in the first material, the second starts at layer 8 and output float 52.
    outputBase += 4 + 6 * n;
    rec += 32 + 8 * n;
    tex += 16 + 8 * n;
    def += 16 + 24 * n;
  }
  // Layer count, frame and offset must be set before the work block is touched: they decide where
  // the block and its floats begin.
  set.layerCount_ = l;
  set.frame_ = options.frame;
  set.workOffset_ = options.workOffset;
  // The 16 extra bytes keep the buffer from being empty when there are no materials. With a frame
  // buffer, the caller must have reserved GetWorkSize bytes at workOffset.
  if (!set.frame_) set.ownWork_.assign(size_t(GetWorkSize(e)) + 16, 0);
  uint8_t* work = set.WorkCopy();
  // Clears the texture pointers to null until ResolveTextures runs; the defaults then fill the
  // floats, so the outputs can be read before the first Sample.
  std::memset(work, 0, GetWorkSize(e));
  SampleDefaultChannels(set.OutputsOf(work), set.descriptors_.size(), set.descriptors_.data(), set.defaults_.data(),
                        1.0f, 0);
  set.serial_ = gSerials.fetch_add(1);
  return set;
}

uint8_t* MaterialAnimSet::WorkCopy() const {
  if (frame_) return frame_->work + workOffset_;
  return const_cast<uint8_t*>(ownWork_.data());
}

const uint8_t* MaterialAnimSet::DrawCopy() const {
  // Until the frame buffer has a draw block, drawing reads the work block.
  if (frame_) return (frame_->draw ? frame_->draw : frame_->work) + workOffset_;
  return ownWork_.data();
}

void MaterialAnimSet::ResolveTextures() {
  KW::UTIL::TexDicEntry** entries = Entries(WorkCopy());
  for (Material& mat : materials_) {
    for (size_t k = 0; k < mat.layers.size(); ++k) {
      const char* name = mat.layers[k].name;
      // Any name containing the part is replaced, but only in this local variable. The layer keeps
      // its own name, so resolving again in mode 0 brings the original texture back.
      if (gLightMapMode == 1 && Contains(name, "B_GB_HIS_D01_P00")) name = "B_HIS_D01_LMAP";
      if (gLightMapMode == 2 && Contains(name, "B_GB_HIS_D00_P00")) name = "B_HIS_D00_LMAP";
      entries[mat.layerBase + k] = name ? FindTextureEntry(nullptr, name) : nullptr;
    }
    // The environment texture is kept in the material itself, not in the work block, and is looked
    // up only when flag 0x1000 is set.
    if ((base::LoadU32LE(mat.record + 8) & 0x1000) && mat.envName) mat.env = FindTextureEntry(nullptr, mat.envName);
  }
}

bool MaterialAnimSet::Sample(const MotionClip* clip, float time, float weight, int mode) {
  if (descriptors_.empty()) return false;
  float* out = OutputsOf(WorkCopy());
  // Without a clip the defaults alone are sampled, with the given weight and mode.
  if (!clip) {
    SampleDefaultChannels(out, descriptors_.size(), descriptors_.data(), defaults_.data(), weight, mode);
    return true;
  }
  // The row needs one track per descriptor, in descriptor order: two for the material, then scale,
  // rotation, offset and pattern frame for each layer. That is why kind 0x211, the offset, comes
  // third.
  const auto* slot = &cache_.Bind(*clip, [&](std::vector<const MotionTrack*>& row) {
    for (const Material& mat : materials_) {
      const uint32_t id = base::LoadU32LE(mat.record + 4);
      row.push_back(clip->FindTrack(0x201, id, 0));
      row.push_back(clip->FindTrack(0x202, id, 0));
      for (uint32_t k = 0; k < mat.layers.size(); ++k)
        for (uint32_t kind : {0x212u, 0x213u, 0x211u, 0x214u}) row.push_back(clip->FindTrack(kind, id, k));
    }
  });
  // A clip with no tracks for these materials leaves the outputs untouched, except in base mode,
  // which goes on to sample with the defaults.
  if (mode != kSampleBase && slot->empty) return false;
  clip->SampleBones(out, descriptors_.size(), descriptors_.data(), slot->row.data(), time, defaults_.data(), weight,
                    mode);
  return true;
}

bool MaterialAnimSet::SelectShader(int n) {
  if (!At(n)) return false;
  Material& mat = materials_[size_t(n)];
  // Once set, the flag stays set for this material; the program is resolved in either case.
  if (GetShaderProgramVariant(mat.pixelColumn)) {
    GfxDebugPrintf("No Custom Shader");
    mat.noCustomShader = true;
  }
  ResolveShaderProgram(mat.vertexColumn, mat.pixelColumn);
  return mat.noCustomShader;
}

void MaterialAnimSet::Apply(int n) {
  if (!At(n)) return;
  Material& mat = materials_[size_t(n)];
  // The shader is chosen before the depth-only exit because that pass needs it too, but no
  // textures, constants or color.
  const bool noCustom = SelectShader(n);
  if (GetModelRenderSwitches().depthOnly) return;
  const uint8_t* copy = DrawCopy();
  KW::UTIL::TexDicEntry* const* entries = reinterpret_cast<KW::UTIL::TexDicEntry* const*>(copy);
  const float* out = reinterpret_cast<const float*>(copy + 8 * size_t(layerCount_)) + mat.outputBase;
  const uint32_t flags = base::LoadU32LE(mat.record + 8);
  KW::CTextureBase* layer0 = nullptr;
  for (size_t k = 0; k < mat.layers.size(); ++k) {
    KW::CTextureBase* tex = TexDicEntryGetTexture(entries[mat.layerBase + k]);
    if (k == 0) layer0 = tex;
    // A layer without a texture binds nothing, yet still gets its UV rows and sampler settings
    // below.
    if (!tex) continue;
    const uint32_t frames = mat.layers[k].frames;
    if (frames == 0) {
      tex->Bind(int(k));
    } else {
      // Rounds to the nearest frame and wraps: 5.4 of 4 frames gives 5, then 1. Negative, NaN or
      // too large values would make the conversion undefined, so they become frame 0.
      const float f = out[4 + 6 * k + 5] + 0.5f;
      const uint32_t frame = (f >= 0.0f && f < 4294967296.0f) ? uint32_t(f) : 0;
      tex->BindFrame(int(k), int(frame % frames));
    }
  }
  if (flags & 0x1000) {
    if (KW::CTextureBase* env = TexDicEntryGetTexture(mat.env)) env->Bind(7);
    const float x = base::LoadF32LE(mat.record + 20);
    GfxSetPSConst2(x, x, x);
  }
  if (noCustom) {
    for (size_t k = 0; k < mat.layers.size(); ++k) GfxSetPSBoolModeAt(uint32_t(k), int(mat.layers[k].mode));
    GfxSetPSBoolMode(int((flags >> 8) & 0xF));
    GfxSetPSBoolC63((flags & 0x1000) != 0);
  }
  for (size_t k = 0; k < mat.layers.size(); ++k) {
    Layer& layer = mat.layers[k];
    const float* v = out + 4 + 6 * k;  // scale u, v; rotation; offset u, v; frame
    const float r = v[2];
    // The cached angle starts at 0 with cosine 1 and sine 0, so an unrotated layer costs no
    // trigonometry, and a steady angle is computed once.
    if (r != layer.angle || std::isnan(r)) {
      layer.angle = r;
      layer.cosA = std::cos(r);
      layer.sinA = std::sin(r);
      ++rotationRecomputes_;
    }
    float rows[8];
    gfx::model::UvTransformRows(v[0], v[1], layer.cosA, layer.sinA, v[3], v[4], rows);
    GfxSetVSConstPair(uint32_t(k), rows);
    GfxSetSamplerAddress(uint32_t(k), layer.addressU, layer.addressV, 1);
    GfxSetSamplerBorderColor(uint32_t(k), layer.border);
  }
  float* color = GetShaderState().materialColour;
  const int mode = int(flags & 0xFF);
  if (GfxGetRenderStateCache().modelDrawModeEnable)
    ApplyModelDrawMode(mode, color[3], layer0 && layer0->UsesStrictAlphaTest());
  // The color is read from the shader state and the result written back there, so callers set it
  // anew before each Apply; otherwise alpha is multiplied in again.
  const float a = color[3] * out[3];
  float c[4] = {color[0], color[1], color[2], a};
  // Modes 9 and 10 multiply the color by alpha and keep alpha, mode 4 multiplies and then sets
  // alpha to 1, and mode 1 only sets alpha to 1. Other modes pass the color on unchanged.
  if (mode == 9 || mode == 10) {
    c[0] *= a, c[1] *= a, c[2] *= a;
  } else if (mode == 1) {
    c[3] = 1.0f;
  } else if (mode == 4) {
    c[0] *= a, c[1] *= a, c[2] *= a;
    c[3] = 1.0f;
  }
  GfxSetMaterialColor(c[0], c[1], c[2], c[3]);
  GfxSetVSConstC19(base::LoadF32LE(mat.record + 12));
}

// Returns the first match, so of two materials with the same id the later one is not found.
int MaterialAnimSet::FindMaterial(uint32_t id) const {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (base::LoadU32LE(materials_[i].record + 4) == id) return int(i);
  return -1;
}

int MaterialAnimSet::FindMaterialByName(const char* name) const {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (name && materials_[i].name && std::strcmp(materials_[i].name, name) == 0) return int(i);
  return -1;
}

uint32_t MaterialAnimSet::GetLayerCount(int n) const { return At(n) ? uint32_t(At(n)->layers.size()) : 0; }
uint32_t MaterialAnimSet::GetTrackFlags(int n) const { return At(n) ? base::LoadU32LE(At(n)->record + 8) : 0; }
uint32_t MaterialAnimSet::GetTrackParamA(int n) const { return At(n) ? base::LoadU32LE(At(n)->record + 24) : 0; }
uint32_t MaterialAnimSet::GetTrackParamB(int n) const { return At(n) ? base::LoadU32LE(At(n)->record + 28) : 0; }
uint32_t MaterialAnimSet::GetTexturePassWord(int n) const { return At(n) ? base::LoadU32LE(At(n)->texture) : 0; }
float MaterialAnimSet::GetDrawAlpha(int n) const {
  if (!At(n)) return 0.0f;
  // Reads the draw side, so with a frame buffer a fresh Sample need not show here yet.
  return reinterpret_cast<const float*>(DrawCopy() + 8 * size_t(layerCount_))[At(n)->outputBase + 3];
}
uint32_t MaterialAnimSet::GetLayerPatternFrames(int n, int k) const {
  return At(n) && k >= 0 && size_t(k) < At(n)->layers.size() ? At(n)->layers[size_t(k)].frames : 0;
}
const char* MaterialAnimSet::GetLayerTextureName(int n, int k) const {
  return At(n) && k >= 0 && size_t(k) < At(n)->layers.size() ? At(n)->layers[size_t(k)].name : nullptr;
}
uint32_t MaterialAnimSet::GetLayerAddressU(int n, int k) const {
  // 0 is not a value LayerAddressMode returns, so it marks a missing material or layer.
  return At(n) && k >= 0 && size_t(k) < At(n)->layers.size() ? At(n)->layers[size_t(k)].addressU : 0;
}
uint32_t MaterialAnimSet::GetLayerAddressV(int n, int k) const {
  return At(n) && k >= 0 && size_t(k) < At(n)->layers.size() ? At(n)->layers[size_t(k)].addressV : 0;
}
KW::UTIL::TexDicEntry* MaterialAnimSet::GetTrackKeyA(int n, int k) const {
  if (!At(n) || k < 0 || size_t(k) >= At(n)->layers.size()) return nullptr;
  // Work side: the entry last resolved or set. GetTrackKeyB reads the same slot on the draw side.
  return Entries(WorkCopy())[At(n)->layerBase + size_t(k)];
}
KW::UTIL::TexDicEntry* MaterialAnimSet::GetTrackKeyB(int n, int k) const {
  if (!At(n) || k < 0 || size_t(k) >= At(n)->layers.size()) return nullptr;
  return reinterpret_cast<KW::UTIL::TexDicEntry* const*>(DrawCopy())[At(n)->layerBase + size_t(k)];
}
void MaterialAnimSet::SetTrackKey(int n, int k, KW::UTIL::TexDicEntry* entry) {
  if (!At(n) || k < 0 || size_t(k) >= At(n)->layers.size()) return;
  Entries(WorkCopy())[At(n)->layerBase + size_t(k)] = entry;
}
// The pointer leads into the current work block, so fetch it again rather than keep it across
// frames.
float* MaterialAnimSet::MaterialOutputs(int n) { return At(n) ? OutputsOf(WorkCopy()) + At(n)->outputBase : nullptr; }

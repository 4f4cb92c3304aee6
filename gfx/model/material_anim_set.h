// The material animation set of a model pack (entry 6): per material its
// draw mode and shader switches, texture layers with their texture names
// and address modes, and the animated color, alpha and per-layer UV
// transform and pattern frame. Texture names are resolved once into shared
// dictionary entries; the draw thread applies a material just before its
// meshes are drawn.
//
// Entry 6 is outside input: Init checks every record, count and name offset
// against the entry and refuses a damaged one with the reason.
#pragma once
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "gfx/model/track_row_cache.h"

class MotionClip;
struct MotionTrack;
struct FrameTripleBuffer;
namespace KW::UTIL {
struct TexDicEntry;
}

// Light-map substitution mode of the map builder (0 normally, 1 or 2 while
// certain map model parts are built).
void SetMaterialLightMapMode(int mode);
int GetMaterialLightMapMode();

struct MaterialSetOptions {
  FrameTripleBuffer* frame = nullptr;  // per-frame block holding the work, or none (own memory)
  uint32_t workOffset = 0;
};

class MaterialAnimSet {
 public:
  static constexpr int kMaxLayers = 8;

  MaterialAnimSet() = default;  // the empty set
  MaterialAnimSet(MaterialAnimSet&&) = default;
  MaterialAnimSet& operator=(MaterialAnimSet&&) = default;
  MaterialAnimSet(const MaterialAnimSet&) = delete;
  MaterialAnimSet& operator=(const MaterialAnimSet&) = delete;

  // A null or empty entry gives the empty set.
  static base::Result<MaterialAnimSet> Init(base::ByteView entry6, const MaterialSetOptions& options = {});
  // (M + 2L) x 16 bytes; 0 without the entry or when its header does not fit.
  static uint32_t GetWorkSize(base::ByteView entry6);

  void ResolveTextures();
  bool Sample(const MotionClip* clip, float time, float weight, int mode);
  // Draw thread: shader variant, textures, constants, samplers, draw mode,
  // the global material color.
  void Apply(int material);
  // Chooses the shader variant; true when the material has no custom shader.
  bool SelectShader(int material);

  int MaterialCount() const { return int(materials_.size()); }
  int FindMaterial(uint32_t id) const;
  int FindMaterialByName(const char* name) const;
  uint32_t GetLayerCount(int n) const;
  uint32_t GetTrackFlags(int n) const;
  uint32_t GetTrackParamA(int n) const;
  uint32_t GetTrackParamB(int n) const;
  uint32_t GetTexturePassWord(int n) const;
  float GetDrawAlpha(int n) const;
  uint32_t GetLayerPatternFrames(int n, int k) const;
  const char* GetLayerTextureName(int n, int k) const;
  KW::UTIL::TexDicEntry* GetTrackKeyA(int n, int k) const;
  KW::UTIL::TexDicEntry* GetTrackKeyB(int n, int k) const;
  KW::UTIL::TexDicEntry* GetTrackKeyC(int n, int k) const { return GetTrackKeyB(n, k); }
  void SetTrackKey(int n, int k, KW::UTIL::TexDicEntry* entry);
  // Address modes (D3D9 values) and border color of a layer.
  uint32_t GetLayerAddressU(int n, int k) const;
  uint32_t GetLayerAddressV(int n, int k) const;
  // The work side's channel outputs of a material (4 + 6n floats).
  float* MaterialOutputs(int n);
  uint32_t SerialNumber() const { return serial_; }
  // How often a material's cosine and sine were recomputed (statistics).
  uint32_t RotationRecomputes() const { return rotationRecomputes_; }

 private:
  struct Layer {
    uint32_t mode = 0, frames = 0;
    const char* name = nullptr;
    uint32_t addressU = 1, addressV = 1, border = 0;
    float angle = 0.0f, cosA = 1.0f, sinA = 0.0f;
  };
  struct Material {
    const uint8_t* record = nullptr;
    const uint8_t* texture = nullptr;
    const uint8_t* defaults = nullptr;
    const char* name = nullptr;
    const char* envName = nullptr;
    uint32_t layerBase = 0;   // first layer's index in the texture entries
    uint32_t outputBase = 0;  // first output float
    KW::UTIL::TexDicEntry* env = nullptr;
    std::vector<Layer> layers;
    uint32_t vertexColumn = 0, pixelColumn = 0;
    bool noCustomShader = false;
  };
  const Material* At(int n) const { return n >= 0 && size_t(n) < materials_.size() ? &materials_[size_t(n)] : nullptr; }
  uint8_t* WorkCopy() const;
  const uint8_t* DrawCopy() const;
  KW::UTIL::TexDicEntry** Entries(uint8_t* copy) const { return reinterpret_cast<KW::UTIL::TexDicEntry**>(copy); }
  float* OutputsOf(uint8_t* copy) const { return reinterpret_cast<float*>(copy + 8 * size_t(layerCount_)); }

  std::vector<Material> materials_;
  uint32_t layerCount_ = 0;
  std::vector<uint32_t> descriptors_;
  std::vector<float> defaults_;
  std::vector<uint8_t> ownWork_;
  FrameTripleBuffer* frame_ = nullptr;
  uint32_t workOffset_ = 0;
  gfx::model::TrackRowCache<4> cache_;
  uint32_t serial_ = 0;
  uint32_t rotationRecomputes_ = 0;
};

namespace gfx::model {
// The two vertex-shader rows of a layer's UV transform.
void UvTransformRows(float su, float sv, float cosR, float sinR, float ou, float ov, float out[8]);
// U or V address mode from a layer's address flags (clamp bit wins over mirror).
uint32_t LayerAddressMode(uint32_t flags, bool v);
}  // namespace gfx::model

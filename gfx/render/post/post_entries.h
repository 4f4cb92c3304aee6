// The map's post-effect entries drawn in the post-effect phase: five
// capture-filter-blend entries (the screen filtered at half or quarter size
// and laid back over the picture) and three glow entries (chosen model
// instances, optionally the brightest parts of the screen, blurred and
// added to the picture). The map's post-data upload sets them every update
// frame.
#pragma once
#include <cstdint>

struct RenderTarget;
namespace KW {
class CCaptureTexture;
}

struct PostFilterEntry {
  uint8_t enabled = 0;
  uint8_t alternateCopy = 0;  // copy the screen with RenderTextureBlendEx
  int32_t filterType = 1;
  float filterStrength = 2.5f;
  int32_t blendMode = 0;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint8_t quarterSize = 0;

  void Reset() { *this = PostFilterEntry{}; }
  void Set(uint8_t alternate, int32_t type, float strength, int32_t blend, float r, float g, float b, float a,
           uint8_t quarter);
};
static_assert(sizeof(PostFilterEntry) == 36);

struct GlowEntry {
  uint8_t enabled = 0;
  int32_t filterType = 1;
  float filterStrength = 4.0f;
  float color[3] = {1.0f, 1.0f, 1.0f};
  uint8_t modelPass = 1;
  uint8_t brightPass = 0;
  uint8_t brightAdditive = 0;
  float brightThreshold = 0.0f;
  float brightColor[3] = {1.0f, 1.0f, 1.0f};
  float filterWeights[3] = {1.0f, 1.0f, 1.0f};

  void Reset() { *this = GlowEntry{}; }
  void Set(int32_t type, float strength, float r, float g, float b, uint8_t model, uint8_t bright, uint8_t additive,
           float threshold, float brightR, float brightG, float brightB, float weightR, float weightG, float weightB);
};
static_assert(sizeof(GlowEntry) == 56);

// The targets and captures the entries draw through.
struct PostEntryTargets {
  RenderTarget* halfTarget = nullptr;     // PostHalfTarget
  RenderTarget* quarterTarget = nullptr;  // PostQuarterTarget
  KW::CCaptureTexture* screenColor = nullptr;
  KW::CCaptureTexture* filterCapture = nullptr;  // capture set 1, slot 0
  KW::CCaptureTexture* secondCapture = nullptr;  // capture set 1, slot 1
  KW::CCaptureTexture* quarterCapture = nullptr;
  // RenderSystem::ClearWithColor: target, depth and stencil.
  void (*clearWithColor)(float r, float g, float b) = nullptr;
};

// One filter entry (when enabled): the screen captured, copied into the
// half (or quarter) target, filtered there and laid back over the picture.
void RenderPostFilterEntry(const PostFilterEntry& entry, const PostEntryTargets& targets);
// Glow entry k (when enabled): its models (draw value 1 << k, required 16)
// in colour over the others in black, the bright pass, the filter, then
// added to the picture.
void RenderGlowEntry(const GlowEntry& entry, int k, const PostEntryTargets& targets);
// The three glow entries in order, with the screen captured once before
// them when any has its bright pass on.
void RenderGlowEntries(const GlowEntry entries[3], const PostEntryTargets& targets);

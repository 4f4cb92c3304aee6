// The map's post-effect entries drawn in the post-effect phase: five
// capture-filter-blend entries (the screen filtered at half or quarter size
// and laid back over the picture) and three glow entries (chosen model
// instances, optionally the brightest parts of the screen, blurred and
// added to the picture). The map's post-data upload sets them every update
// frame.
#pragma once
#include <cstdint>

#include "gfx/render/frame/feature_records.h"

struct RenderTarget;
namespace KW {
class CCaptureTexture;
}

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
// The five filter entries in order (the post-effect phase's step, also run
// on its own).
void RenderPostFilterEntries(const PostFilterEntry entries[5], const PostEntryTargets& targets);
// Glow entry k (when enabled): its models (draw value 1 << k, required 16)
// in colour over the others in black, the bright pass, the filter, then
// added to the picture.
void RenderGlowEntry(const GlowEntry& entry, int k, const PostEntryTargets& targets);
// The three glow entries in order, with the screen captured once before
// them when any has its bright pass on.
void RenderGlowEntries(const GlowEntry entries[3], const PostEntryTargets& targets);

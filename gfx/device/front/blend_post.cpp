#include "gfx/device/front/blend_post.h"

#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"

namespace {

// The blend values packed a byte each for the draw side.
void ApplyPackedBlend(uint64_t packed) {
  uint32_t v[6];
  for (int i = 0; i < 6; ++i) v[i] = uint32_t(packed >> (8 * i)) & 0xFFu;
  GfxSetBlendFunc(v[0], v[1], v[2], v[3], v[4], v[5]);
}

}  // namespace

void PostBlendFunc(int queue, int32_t key, const uint32_t values[6]) {
  uint64_t packed = 0;
  for (int i = 0; i < 6; ++i) packed |= uint64_t(values[i] & 0xFFu) << (8 * i);
  PostRenderCallbackArgs(queue, key, ApplyPackedBlend, packed);
}

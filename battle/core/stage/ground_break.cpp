/*
 * Queues marks in world units and paints them through a canvas as turned squares in the render
 * target's 0-1 space. Reset queues a clear as the first entry, Add appends behind it, and Draw
 * replays the entries in that order, emptying the queue only if the canvas did not overflow. The
 * name helpers work apart from the queue.
 */
#include "battle/core/stage/ground_break.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace BTL {

void GroundBreakTexturePoint(float x, float z, float* u, float* v) {
  *u = (x + kGroundBreakHalfExtent) / (2.0f * kGroundBreakHalfExtent);
  *v = (z + kGroundBreakHalfExtent) / (2.0f * kGroundBreakHalfExtent);
}

void GroundBreakMarkQuad(float x, float z, float size, int32_t degrees, GroundBreakVertex out[4]) {
  // h is half the side in target units: size 320 gives 0.1, a square 0.2 wide.
  const float h = size / (2.0f * kGroundBreakHalfExtent);
  float a, b;
  GroundBreakTexturePoint(x, z, &a, &b);
  for (int k = 0; k < 4; ++k) {
    const float t = float(degrees + 90 * k) * float(M_PI) / 180.0f;
    const float c = std::cos(t), s = std::sin(t);
    out[k] = {a + h * c - h * s, b + h * s + h * c};
  }
}

void CBtlBgBreakMarks::Reset() {
  count_ = 0;
  // The clear takes a slot, so 31 marks fit before the first draw.
  marks_[0].size = -1.0f;
  count_ = 1;
}

bool CBtlBgBreakMarks::Add(float x, float z, float size) {
  if (count_ >= kGroundBreakMarks) return false;
  marks_[count_++] = {x, z, 0, size};
  return true;
}

void CBtlBgBreakMarks::Draw(GroundBreakCanvas& canvas, int32_t (*degrees)()) {
  if (count_ == 0) return;
  static constexpr float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  canvas.Begin();
  for (uint32_t i = 0; i < count_; ++i) {
    const Mark& m = marks_[i];
    if (m.size < 0.0f) {
      canvas.Clear(kGrey, 7);
      continue;
    }
    GroundBreakVertex q[4];
    const int32_t d = degrees ? degrees() : 0;
    // The double remainder brings negative angles into 0-359 too: -90 becomes 270.
    GroundBreakMarkQuad(m.x, m.z, m.size, ((d % 360) + 360) % 360, q);
    canvas.Quad(q);
  }
  canvas.End();
  // After an overflow every entry stays, a pending clear included, and the next draw asks for new
  // angles.
  if (!canvas.Overflowed()) count_ = 0;
}

bool IsGroundBreakTexture(const char* name) {
  return name && std::strlen(name) > 5 && std::strncmp(name, "B_GB_", 5) == 0;
}

bool KeepsOwnGroundTexture(const char* name) {
  return name && (std::strstr(name, "B_GB_HIS_D01_P00") || std::strstr(name, "B_GB_HIS_D00_P00"));
}

bool FormatGroundBreakSceneNames(const char* effect, char out[4][kGroundBreakSceneName]) {
  std::memset(out, 0, 4 * kGroundBreakSceneName);
  if (!effect || !effect[0]) return false;
  for (unsigned n = 0; n < 4; ++n) {
    // The effect name appears twice, so at most 29 bytes fit: 2 * 29 + 4 is 62, while 30 gives 64
    // and leaves no room for the terminator.
    const int w = std::snprintf(out[n], kGroundBreakSceneName, "%s/%s_%02u", effect, effect, n);
    if (w < 0 || size_t(w) >= kGroundBreakSceneName) {
      std::memset(out, 0, 4 * kGroundBreakSceneName);
      return false;
    }
  }
  return true;
}

}  // namespace BTL

// Shared set-up of the sky, weather, lens-flare and water drawing tests: the
// features' draw fixture with the sky's programs and every "_SYS_" texture
// of the system pack, and readers of a draw's registers (as vectors) and of
// the vertices a user-memory draw read.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/render/features/feature_draw_test.h"

namespace gfx::render::features {

namespace d11 = platform::d3d11;

// A shader pack of `ids` whose shaders declare 160 vertex and 144 pixel
// constant registers (register n at byte 16 n of the draw log).
inline tools::Bytes RegisterShaderPack(const std::vector<int32_t>& ids) { return tools::WriteDeclaringShaderPack(ids); }

class SkyDrawTest : public feature_test::FeatureDrawTest {
 protected:
  SkyDrawTest()
      : SkyDrawTest({16000, 12000, 12100, 13000, 2000, 14000, 15000, 15010, 15100, 15110, 63000, 30300, 54000}) {}
  explicit SkyDrawTest(std::vector<int32_t> programs) : FeatureDrawTest(std::move(programs), true) {}

  static std::vector<float> VS(const d11::DrawRecord& d, int reg) { return Vector(feature_test::Vs(d, reg)); }
  static std::vector<float> PS(const d11::DrawRecord& d, int reg) { return Vector(feature_test::Ps(d, reg)); }
  static std::vector<float> Vector(const feature_test::Reg& r) { return {r.begin(), r.end()}; }
  // The vertex bytes a user-memory draw read, as T records.
  template <typename T>
  static std::vector<T> Vertices(const d11::DrawRecord& d) {
    std::vector<T> out;
    const d11::BoundVertexBuffer& b = d.vertexBuffers[0];
    if (!b.buffer) return out;
    std::vector<uint8_t> bytes;
    UINT pitch = 0;
    if (!d11::ReadSubresource(b.buffer, 0, 0, &bytes, &pitch, nullptr)) return out;
    const size_t begin = b.offset + size_t(d.start) * b.stride;
    for (UINT i = 0; i < d.count && begin + (i + 1) * sizeof(T) <= bytes.size(); ++i) {
      T t;
      std::memcpy(&t, bytes.data() + begin + i * b.stride, sizeof(T));
      out.push_back(t);
    }
    return out;
  }
};

}  // namespace gfx::render::features

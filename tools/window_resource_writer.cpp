#include "tools/window_resource_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/balloon_model.h"
#include "tools/dds_writer.h"
#include "tools/demo_model.h"
#include "tools/model_pack_writer.h"

namespace tools {

const std::vector<std::string> kWindowTextureNames = {"U_WINDOWFUKIDASHI10", "U_WINDOWFUKIDASHI11",
                                                      "U_COMALLCUR00",       "U_COMALLWIN04",
                                                      "U_USUALFUKIDASHI00",  "U_USUALFUKIDASHI01"};

namespace {

constexpr const char* kModelNames[29] = {"WindowFukidashi00",
                                         "WindowFukidashi01",
                                         "WindowFukidashi20",
                                         "WindowFukidashi21",
                                         "WindowFukidashi10",
                                         "WindowFukidashi11",
                                         "WindowFukidashi30",
                                         "WindowFukidashi31",
                                         "WindowMoya00",
                                         "WindowMoya01",
                                         "WindowSankaku00",
                                         "WindowSankaku01",
                                         "EB00",
                                         "EB01",
                                         "EB02",
                                         "EB03",
                                         "EB04",
                                         "EB05",
                                         "EB06",
                                         "EB07",
                                         "EB08",
                                         "EB09",
                                         "EB10",
                                         "EB11",
                                         "EB12",
                                         "EB13",
                                         "EB14",
                                         "MenuParticle1",
                                         "MenuParticle4"};

// Models 0-7: the balloon bodies, front and back of each frame kind.
constexpr size_t kBalloonBodies = 8;
constexpr uint32_t kSize = 128;

// A texel's slice and where it lies in it: the system frame takes columns
// u 0 .. 0.25 .. 0.28125 .. 0.52775 and rows v 0 .. 0.5 .. 0.5625 .. 0.934;
// `s`, `t` run from 0 to 1 across the slice (beyond 1 past the frame's
// right and bottom ends).
struct SliceTexel {
  int col, row;
  float s, t;
};

SliceTexel SliceOf(uint32_t x, uint32_t y) {
  const float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
  SliceTexel st{};
  st.col = u < 0.25f ? 0 : u < 0.28125f ? 1 : 2;
  st.row = v < 0.5f ? 0 : v < 0.5625f ? 1 : 2;
  st.s = st.col == 0 ? u / 0.25f : st.col == 1 ? (u - 0.25f) / 0.03125f : (u - 0.28125f) / 0.2465f;
  st.t = st.row == 0 ? v / 0.5f : st.row == 1 ? (v - 0.5f) / 0.0625f : (v - 0.5625f) / 0.3715f;
  return st;
}

uint32_t Pack(float r, float g, float b, float a) {
  const auto byte = [](float c) { return uint32_t(std::lround(std::min(1.0f, std::max(0.0f, c)) * 255.0f)); };
  return byte(b) | byte(g) << 8 | byte(r) << 16 | byte(a) << 24;
}

// The framed panel: every slice is stretched over its part of the window,
// so the frame is drawn in slice units, measured inwards from the window's
// outer edge (a corner slice is one unit across): rounded corners, a dark
// rim, a gold border between two dark lines, then the body; the top row's
// body is the title band, the middle and bottom rows' a light parchment
// that darkens a little downwards.
uint32_t FrameTexel(uint32_t x, uint32_t y) {
  const SliceTexel st = SliceOf(x, y);
  const float dx = st.col == 0 ? st.s : st.col == 2 ? 1.0f - st.s : 1.0f;
  const float dy = st.row == 0 ? st.t : st.row == 2 ? 1.0f - st.t : 1.0f;
  constexpr float kRound = 0.3f;
  float d = std::min(dx, dy);
  if (dx < kRound && dy < kRound) d = kRound - std::hypot(kRound - dx, kRound - dy);
  const float alpha = std::min(1.0f, std::max(0.0f, d * 40.0f));
  const WindowFrameLook& look = kWindowFrameLook;
  const auto rgb = [&](const uint8_t c[3], float a) { return Pack(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, a); };
  // The list bar's texels (u 0.5625 .. 0.78125, v 0.0625 .. 0.34375: a
  // left cap, a middle stretched along the list and a right cap): a faint
  // brown inset behind a list's rows, fading in and out at its caps and
  // towards its top and bottom.
  const float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
  if (u >= 0.5625f && u < 0.78125f && v >= 0.0625f && v < 0.34375f) {
    const float across = u < 0.65625f ? (u - 0.5625f) / 0.09375f : u < 0.6875f ? 1.0f : (0.78125f - u) / 0.09375f;
    const float t = (v - 0.0625f) / 0.28125f, down = 1.0f - std::fabs(2.0f * t - 1.0f);
    return rgb(look.bar, 0.16f * std::min(1.0f, across * 1.5f) * std::min(1.0f, down * 4.0f));
  }
  if (st.s > 1.0f || st.t > 1.0f) return 0;
  if (d < 0.06f) return rgb(look.rim, alpha);
  if (d < 0.2f) return rgb(look.border, 1.0f);
  if (d < 0.25f) return rgb(look.rim, 1.0f);
  // The body: the title band in the top row (its last texels a gold rule
  // under the title), the parchment gradient below it.
  if (st.row == 0) {
    if (st.t > 0.93f) return rgb(look.border, 1.0f);
    const float k = st.t * 0.6f;
    return Pack((look.band[0] * (1 - k) + look.bandLow[0] * k) / 255.0f,
                (look.band[1] * (1 - k) + look.bandLow[1] * k) / 255.0f,
                (look.band[2] * (1 - k) + look.bandLow[2] * k) / 255.0f, 1.0f);
  }
  const float g = st.row == 1 ? st.t : 1.0f;
  return Pack((look.body[0] * (1 - g) + look.bodyLow[0] * g) / 255.0f,
              (look.body[1] * (1 - g) + look.bodyLow[1] * g) / 255.0f,
              (look.body[2] * (1 - g) + look.bodyLow[2] * g) / 255.0f, 1.0f);
}

Bytes FrameImage() {
  Bytes pixels(kSize * kSize * 4);
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x) {
      const uint32_t c = FrameTexel(x, y);
      for (int k = 0; k < 4; ++k) pixels[(y * kSize + x) * 4 + uint32_t(k)] = uint8_t(c >> (8 * k));
    }
  return pixels;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return WriteFileBytes(path, bytes);
}

}  // namespace

uint32_t WindowFrameSliceColor(int slice) {
  // The texel in the middle of each slice.
  if (slice < 0 || slice >= 9) return 0;
  const uint32_t xs[3] = {16, 34, 52}, ys[3] = {32, 68, 96};
  return FrameTexel(xs[slice % 3], ys[slice / 3]);
}

namespace {

// The system windows' body panel: see-through (so that the list bar does
// not hide the frame's slices under a window's body) but for a white patch
// in each corner, whose top-left one the agreement's scroll thumb samples.
Bytes PanelImage() {
  Bytes pixels(kSize * kSize * 4, 0);
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x)
      if ((x < 8 || x >= kSize - 8) && (y < 8 || y >= kSize - 8))
        for (int k = 0; k < 4; ++k) pixels[(y * kSize + x) * 4 + uint32_t(k)] = 0xFF;
  return pixels;
}

}  // namespace

TextureBlockFiles WriteWindowTextures() {
  TextureBlockDesc block;
  const Bytes image = WriteDds(DdsBgra32(kSize, kSize, 1), FrameImage());
  for (const std::string& name : kWindowTextureNames) block.textures2D.push_back({name, kSize, kSize, 1, image});
  // The system windows' body panel and their tiled background (see-through).
  block.textures2D.push_back({"U_USUALSYSWIN10", kSize, kSize, 1, WriteDds(DdsBgra32(kSize, kSize, 1), PanelImage())});
  block.textures2D.push_back(
      {"U_USUALSYSWIN11", kSize, kSize, 1, WriteDds(DdsBgra32(kSize, kSize, 1), Bytes(kSize * kSize * 4, 0))});
  return WriteTextureBlock(block);
}

bool WriteWindowResources(const std::string& folder) {
  // The balloon bodies (front and back of each frame kind) get the body
  // models; the tails and emotion balloons the demo model.
  const ModelPackFiles model = DemoModelPack(), speck = WriteModelPack(DemoModelEntries(kDemoEffectSpeck));
  const ModelPackFiles front = BalloonBodyPack(BalloonBody::kFront), back = BalloonBodyPack(BalloonBody::kBack);
  for (size_t i = 0; i < std::size(kModelNames); ++i) {
    // The menu cursor's effects (MenuParticle1 and 4) get the demo model
    // shrunk to a speck: drawn over the windows, the whole model hid them.
    const bool effect = std::string(kModelNames[i]).rfind("MenuParticle", 0) == 0;
    const ModelPackFiles& files = effect ? speck : i >= kBalloonBodies ? model : i % 2 == 0 ? front : back;
    const std::string base = folder + "/UI/" + kModelNames[i];
    if (!Write(base + ".dat", files.model) || !Write(base + ".dav", files.texture)) return false;
  }
  const TextureBlockFiles textures = WriteWindowTextures();
  return Write(folder + "/UI/WindowFukidashiTexture.txm", textures.header) &&
         Write(folder + "/UI/WindowFukidashiTexture.txv", textures.data);
}

}  // namespace tools

#include "tools/window_resource_writer.h"

#include <filesystem>

#include "tools/balloon_model.h"
#include "tools/dds_writer.h"
#include "tools/demo_model.h"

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

// The slice of a texel: columns split at u 0.25 and 0.28125, rows at v 0.5
// and 0.5625 (the system frame's cuts).
int Slice(uint32_t x, uint32_t y) {
  const float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
  const int col = u < 0.25f ? 0 : u < 0.28125f ? 1 : 2;
  const int row = v < 0.5f ? 0 : v < 0.5625f ? 1 : 2;
  return row * 3 + col;
}

Bytes FrameImage() {
  Bytes pixels(kSize * kSize * 4);
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x) {
      const uint32_t c = WindowFrameSliceColor(Slice(x, y));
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
  // Corners red, edges green, centre light grey; each slice its own shade.
  static constexpr uint32_t kColors[9] = {0xFFFF2020u, 0xFF20E020u, 0xFFFF4040u, 0xFF20C020u, 0xFFE0E0E0u,
                                          0xFF20A020u, 0xFFFF6060u, 0xFF208020u, 0xFFFF8080u};
  return (slice >= 0 && slice < 9) ? kColors[slice] : 0;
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
  const ModelPackFiles model = DemoModelPack();
  const ModelPackFiles front = BalloonBodyPack(BalloonBody::kFront), back = BalloonBodyPack(BalloonBody::kBack);
  for (size_t i = 0; i < std::size(kModelNames); ++i) {
    const ModelPackFiles& files = i >= kBalloonBodies ? model : i % 2 == 0 ? front : back;
    const std::string base = folder + "/UI/" + kModelNames[i];
    if (!Write(base + ".dat", files.model) || !Write(base + ".dav", files.texture)) return false;
  }
  const TextureBlockFiles textures = WriteWindowTextures();
  return Write(folder + "/UI/WindowFukidashiTexture.txm", textures.header) &&
         Write(folder + "/UI/WindowFukidashiTexture.txv", textures.data);
}

}  // namespace tools

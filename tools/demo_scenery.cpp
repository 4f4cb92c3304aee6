#include "tools/demo_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/bone_table_writer.h"
#include "tools/dds_writer.h"

namespace tools {
namespace {

constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float Smooth(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

struct Rgb {
  float r, g, b;
};
Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scaled(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
PaintTexel Opaque(const Rgb& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}; }
PaintTexel WithAlpha(const Rgb& c, float a) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, Clamp01(a)}; }

float Lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFF) / 65535.0f;
}

float SmoothNoise(float u, float v, int period, uint32_t seed) {
  const float fu = std::floor(u), fv = std::floor(v);
  const int x = int(fu), y = int(fv);
  float tu = u - fu, tv = v - fv;
  tu = tu * tu * (3 - 2 * tu);
  tv = tv * tv * (3 - 2 * tv);
  const float a = Lattice(x, y, period, seed), b = Lattice(x + 1, y, period, seed);
  const float c = Lattice(x, y + 1, period, seed), d = Lattice(x + 1, y + 1, period, seed);
  return (a + (b - a) * tu) + ((c + (d - c) * tu) - (a + (b - a) * tu)) * tv;
}

void PutF(Bytes& b, float v) {
  uint8_t x[4];
  std::memcpy(x, &v, 4);
  b.insert(b.end(), x, x + 4);
}

// A plain mesh on the root bone drawn from both sides: one strip through
// every vertex (position, normal, texture coordinates) in order.
ModelMeshDesc StripMesh(const std::vector<std::array<float, 8>>& vertices, const char* name) {
  ModelMeshDesc m;
  m.flags = 0x1;
  m.vertexFormat = 0x30 | 1;
  m.vertexCount = uint32_t(vertices.size());
  m.boneId = 1;
  m.materialId = 10;
  m.value32 = 32;
  for (const auto& v : vertices)
    for (float f : v) PutF(m.geometry, f);
  MeshSubsetDesc strip;
  strip.vertexCount = uint16_t(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) strip.indices.push_back(uint16_t(i));
  m.subsets = WriteMeshSubsets({strip});
  m.name = name;
  return m;
}

// Entries 0-2, 6, 8 and 9 of a one-mesh pack on material 10 over `images`
// (the material's texture the first).
std::array<Bytes, 10> MeshEntries(const ModelMeshDesc& mesh, const std::vector<TextureBlockImage>& images,
                                  bool blended) {
  std::array<Bytes, 10> e;
  e[0] = WriteRootBoneTable();
  ModelDescriptionDesc d;
  d.palette = {1};
  d.meshes = {mesh};
  ModelDescriptionFiles files = WriteModelDescription(d);
  e[1] = files.entry1;
  e[2] = files.entry2;
  MaterialDesc material;
  material.id = 10;
  material.name = "ground";
  if (blended) material.flags = 2;
  MaterialLayerDesc layer;
  layer.texture = images[0].name;
  material.layers = {layer};
  e[6] = WriteMaterialAnimSet({material});
  TextureBlockDesc block;
  block.textures2D = images;
  TextureBlockFiles tex = WriteTextureBlock(block);
  e[8] = tex.header;
  e[9] = tex.data;
  return e;
}

// A ground square of 2 x `half` units `y` up, facing up, its texture
// `repeats` times across.
std::vector<std::vector<float>> GroundCorners(float half, float y, float repeats) {
  return {{-half, y, -half, 0, 1, 0, 0, 0},
          {half, y, -half, 0, 1, 0, repeats, 0},
          {-half, y, half, 0, 1, 0, 0, repeats},
          {half, y, half, 0, 1, 0, repeats, repeats}};
}

// A ground map: `paint` gets the ground point (x, z) under each texel of a
// size x size image spanning 2 x `half` units once.
TextureBlockImage GroundMap(const char* name, uint32_t size, float half,
                            const std::function<Rgb(float x, float z, float u, float v)>& paint) {
  return PaintImage(name, size, size, [&](float x, float y) {
    const float u = 0.5f + 0.5f * x, v = 0.5f + 0.5f * y;
    return Opaque(paint(x * half, y * half, u, v));
  });
}

// How far (x, z) lies from the segment a-b.
float SegmentDistance(float x, float z, float ax, float az, float bx, float bz) {
  const float dx = bx - ax, dz = bz - az;
  const float t = Clamp01(((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz));
  return std::hypot(x - ax - t * dx, z - az - t * dz);
}

// Grass: two greens mottled by broad patches, with darker tufts.
Rgb Grass(float u, float v, uint32_t seed) {
  const float patch = TileNoise(u, v, 8, seed);
  const float fine = TileNoise(u, v, 64, seed + 7);
  Rgb c = Mix(Rgb{62, 104, 42}, Rgb{112, 146, 60}, Smooth(0.3f, 0.7f, patch));
  return Scaled(c, 0.82f + 0.3f * fine);
}

// Trodden earth: warm browns with pebbly grain.
Rgb Earth(float u, float v, uint32_t seed) {
  const float patch = TileNoise(u, v, 16, seed);
  const float grain = TileNoise(u, v, 128, seed + 3);
  Rgb c = Mix(Rgb{120, 92, 62}, Rgb{164, 132, 92}, Smooth(0.25f, 0.75f, patch));
  return Scaled(c, 0.85f + 0.25f * grain);
}

}  // namespace

TextureBlockImage PaintImage(const char* name, uint32_t width, uint32_t height,
                             const std::function<PaintTexel(float x, float y)>& texel) {
  Bytes pixels;
  pixels.reserve(size_t(width) * height * 4);
  for (uint32_t j = 0; j < height; ++j) {
    for (uint32_t i = 0; i < width; ++i) {
      const float x = (2.0f * float(i) + 1.0f) / float(width) - 1.0f;
      const float y = (2.0f * float(j) + 1.0f) / float(height) - 1.0f;
      const PaintTexel t = texel(x, y);
      for (float c : {t.b, t.g, t.r, t.a}) pixels.push_back(static_cast<uint8_t>(std::lround(Clamp01(c) * 255.0f)));
    }
  }
  return TextureBlockImage{name, width, height, 1, WriteDds(DdsBgra32(width, height, 1), pixels)};
}

float TileNoise(float u, float v, int period, uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int octave = 0; octave < 4; ++octave) {
    const int p = period << octave;
    sum += weight * SmoothNoise(u * float(p), v * float(p), p, seed + uint32_t(octave));
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

std::array<Bytes, 10> SquareModelEntries(const std::vector<std::vector<float>>& corners, const char* mesh,
                                         const TextureBlockImage& image) {
  std::vector<std::array<float, 8>> v;
  for (const std::vector<float>& c : corners) {
    std::array<float, 8> a{};
    std::copy(c.begin(), c.begin() + 8, a.begin());
    v.push_back(a);
  }
  return MeshEntries(StripMesh(v, mesh), {image}, false);
}

TextureBlockImage DemoTownGroundImage(float half) {
  // The walks about the origin cross a trodden square; worn paths lead out
  // of it south to the way out, north past the lamps, west to the door and
  // on east and west between the camera areas.
  return GroundMap(kDemoTownGroundTexture, 512, half, [](float x, float z, float u, float v) {
    const float wobble = 120.0f * (TileNoise(u, v, 16, 41) - 0.5f);
    float d = std::hypot(x, z) - 760.0f;
    const float paths[][5] = {{0, 0, 0, -4000, 130},         {0, 0, 0, 1500, 100}, {-300, -300, -700, -650, 110},
                              {0, 0, -3200, 0, 110},         {0, 0, 3200, 0, 110}, {0, 1500, -900, 2400, 80},
                              {-700, -650, -1100, -1400, 80}};
    for (const auto& p : paths) d = std::min(d, SegmentDistance(x, z, p[0], p[1], p[2], p[3]) - p[4]);
    const float earth = 1.0f - Smooth(-40.0f, 40.0f, d + wobble);
    return Mix(Grass(u, v, 11), Earth(u, v, 17), earth);
  });
}

ModelPackFiles DemoTownGroundPack(float half) {
  return WriteModelPack(SquareModelEntries(GroundCorners(half, 0, 1), "ground", DemoTownGroundImage(half)));
}

ModelPackFiles DemoPathGroundPack(float half, float y) {
  // A road north and south through the middle with its branch east at
  // z -600; wheat west of it, rows of green crops north-east, meadow
  // south-east, and grass verges along the road.
  const TextureBlockImage map = GroundMap(kDemoPathGroundTexture, 512, half, [](float x, float z, float u, float v) {
    const float wobble = 50.0f * (TileNoise(u, v, 8, 53) - 0.5f);
    const float road = std::min(std::fabs(x + wobble) - 90.0f, x > 0 ? std::fabs(z + 600.0f + wobble) - 80.0f : 1e9f);
    const float verge = Smooth(60.0f, 160.0f, road);
    Rgb field;
    const float rows = 0.5f + 0.5f * std::sin(x * 0.12f);
    if (x < 0) {
      field = Mix(Rgb{172, 148, 74}, Rgb{204, 180, 96}, rows);  // wheat in rows north and south
      field = Scaled(field, 0.85f + 0.3f * TileNoise(u, v, 32, 61));
    } else if (z > -600) {
      field = Mix(Rgb{52, 96, 36}, Rgb{96, 84, 52}, Smooth(0.3f, 0.7f, 0.5f + 0.5f * std::sin(z * 0.1f)));
      field = Scaled(field, 0.85f + 0.3f * TileNoise(u, v, 32, 67));
    } else {
      field = Grass(u, v, 71);
    }
    const Rgb ground = Mix(Grass(u, v, 73), field, verge);
    return Mix(Earth(u, v, 79), ground, Smooth(-30.0f, 30.0f, road));
  });
  return WriteModelPack(SquareModelEntries(GroundCorners(half, y, 1), "ground", map));
}

TextureBlockImage DemoWorldGroundImage(float half) {
  // Land over the world's blocks (x -4000 to 4000, z -3000 to 3000) with
  // woods and hills; sand along the coast; the icy bay over the drift-ice
  // block; the sea all round.
  return GroundMap(kDemoWorldGroundTexture, 512, half, [](float x, float z, float u, float v) {
    const float coastline = 250.0f * (TileNoise(u, v, 8, 83) - 0.5f);
    const float inland = std::min(4000.0f - std::fabs(x), 3000.0f - std::fabs(z)) + coastline;
    const float bay = 450.0f - std::hypot(x - 500.0f, z - 500.0f) + 80.0f * (TileNoise(u, v, 32, 89) - 0.5f);
    const float shore = std::min(inland, -bay);
    const float waves = TileNoise(u, v, 64, 97);
    Rgb sea = Mix(Rgb{22, 58, 108}, Rgb{44, 92, 146}, Smooth(-600.0f, 0.0f, shore));
    sea = Scaled(sea, 0.9f + 0.2f * waves);
    if (bay > 0 && TileNoise(u, v, 64, 101) > 0.58f) sea = Rgb{226, 236, 242};  // drift ice
    const float wood = Smooth(0.55f, 0.62f, TileNoise(u, v, 8, 103));
    const float hill = Smooth(0.58f, 0.7f, TileNoise(u, v, 4, 107));
    Rgb land = Mix(Grass(u, v, 109), Rgb{34, 70, 36}, wood);
    land = Mix(land, Rgb{132, 122, 86}, hill * (1 - wood));
    const Rgb sand{196, 178, 128};
    const Rgb coast = Mix(sand, land, Smooth(60.0f, 160.0f, shore));
    return Mix(sea, coast, Smooth(-15.0f, 15.0f, shore));
  });
}

ModelPackFiles DemoWorldGroundPack(float half) {
  return WriteModelPack(SquareModelEntries(GroundCorners(half, 0, 1), "ground", DemoWorldGroundImage(half)));
}

namespace {
// The stage's meadow, tiled four times across: grass with trampled earth
// patches (the texture repeats, so the noise does).
// Painted once: every stage lays it out.
const TextureBlockImage& StageGround() {
  static const TextureBlockImage image = PaintImage(kDemoStageGroundTexture, 512, 512, [](float x, float y) {
    const float u = 0.5f + 0.5f * x, v = 0.5f + 0.5f * y;
    const float worn = Smooth(0.5f, 0.62f, TileNoise(u, v, 4, 113));
    return Opaque(Mix(Grass(u, v, 127), Earth(u, v, 131), worn * 0.85f));
  });
  return image;
}
}  // namespace

ModelPackFiles DemoStageGroundPack(float half) {
  return WriteModelPack(SquareModelEntries(GroundCorners(half, 0, 4), "ground", StageGround()));
}

ModelPackFiles DemoGroundBreakPack(float half) {
  std::array<Bytes, 10> e = SquareModelEntries(GroundCorners(half, 0, 4), "ground", StageGround());
  MaterialDesc ground;
  ground.id = 10;
  ground.name = "GROUND_BREAK";
  MaterialLayerDesc base;
  base.texture = kDemoStageGroundTexture;
  // The break layer spans the ground once: a quarter of its coordinates,
  // v turned over (v' = 1 - v / 4), as a target drawn from below shows.
  MaterialLayerDesc cracks;
  cracks.mode = kDemoGroundBreakLayerMode;
  cracks.texture = kDemoGroundBreakTexture;
  cracks.addressFlags = 0xC;  // clamped in u and v
  cracks.scale[0] = 0.25f;
  cracks.scale[1] = -0.25f;
  cracks.offset[1] = 1.0f;
  ground.layers = {base, cracks};
  e[6] = WriteMaterialAnimSet({ground});
  TextureBlockDesc block;
  block.textures2D.push_back(StageGround());
  // The broken ground's look: dark earth, a quarter of the brightness the
  // break layer's mid-grey leaves unchanged.
  block.textures2D.push_back(PaintImage(kDemoGroundBreakTexture, 16, 16, [](float x, float y) {
    const float n = TileNoise(0.5f + 0.5f * x, 0.5f + 0.5f * y, 2, 137);
    return Opaque(Scaled(Rgb{42, 38, 32}, 0.85f + 0.3f * n));
  }));
  TextureBlockFiles tex = WriteTextureBlock(block);
  e[8] = tex.header;
  e[9] = tex.data;
  return WriteModelPack(e);
}

ModelPackFiles DemoBackdropPack(float radius, float bottom, float top, int sides, float repeats,
                                const TextureBlockImage& image) {
  // Lit as the ground is (its normals up), so that its foot meets the
  // ground in the same light.
  std::vector<std::array<float, 8>> v;
  for (int s = 0; s <= sides; ++s) {
    const float a = 2 * kPi * float(s % sides) / float(sides);
    const float x = radius * std::cos(a), z = radius * std::sin(a), u = repeats * float(s) / float(sides);
    v.push_back({x, top, z, 0, 1, 0, u, 0});
    v.push_back({x, bottom, z, 0, 1, 0, u, 1});
  }
  return WriteModelPack(MeshEntries(StripMesh(v, "backdrop"), {image}, true));
}

namespace {
// A backdrop picture: `paint` gets the texel's column X (0 .. 512) and row
// Y (0 at the top .. 128) and gives its colour and coverage.
TextureBlockImage Backdrop(const char* name, const std::function<PaintTexel(float X, float Y, float u)>& paint) {
  return PaintImage(name, 512, 128,
                    [&](float x, float y) { return paint((x + 1) * 256.0f, (y + 1) * 64.0f, 0.5f + 0.5f * x); });
}

// A tree's crown: a lumpy disc about (cx, cy), its coverage and shade.
float Crown(float X, float Y, float cx, float cy, float r, float u, uint32_t seed) {
  const float lumps = 0.25f * r * (TileNoise(u, Y / 128.0f, 32, seed) - 0.5f) * 2;
  return 1.0f - Smooth(-1.0f, 1.0f, std::hypot(X - cx, (Y - cy) * 1.1f) - r - lumps);
}

// Columns wrapped to the nearest of x's copies one picture apart.
float Wrapped(float X, float cx) {
  float d = X - cx;
  if (d > 256) d -= 512;
  if (d < -256) d += 512;
  return cx + d;
}

Rgb Foliage(float u, float Y, uint32_t seed) {
  return Scaled(Mix(Rgb{36, 74, 32}, Rgb{74, 116, 46}, TileNoise(u, Y / 128.0f, 16, seed)), 1.0f);
}
}  // namespace

TextureBlockImage DemoTownBackdropImage() {
  // The ring stands from 50 below the ground to 650 above it: the ground
  // line is row 119. Four houses with their roofs, a tree between each two.
  return Backdrop("DEMO_TOWN_BACKDROP", [](float X, float Y, float u) {
    constexpr float ground = 119.0f;
    if (Y >= ground) return Opaque(Grass(u, Y / 128.0f, 139));
    const Rgb walls[4] = {{224, 208, 172}, {200, 178, 146}, {232, 222, 200}, {190, 160, 128}};
    const Rgb roofs[4] = {{150, 62, 46}, {92, 72, 62}, {164, 92, 52}, {112, 52, 42}};
    for (int h = 0; h < 4; ++h) {
      const float cx = 64.0f + 128.0f * float(h), dx = std::fabs(X - cx);
      const float wallTop = ground - 50.0f - 6.0f * float(h % 2);
      const float roofTop = wallTop - 34.0f;
      if (dx < 44 && Y >= wallTop) {
        // Two windows and a door, dark, with the wall's grain.
        const bool window = (std::fabs(dx - 22) < 6 && Y > wallTop + 10 && Y < wallTop + 22);
        const bool door = X > cx - 6 && X < cx + 6 && Y > ground - 22;
        const float grain = 0.9f + 0.15f * TileNoise(u, Y / 128.0f, 64, 149 + uint32_t(h));
        return Opaque(window || door ? Rgb{58, 48, 42} : Scaled(walls[h], grain));
      }
      if (Y < wallTop && Y >= roofTop && dx < 50 * (Y - roofTop) / (wallTop - roofTop)) {
        const float tiles = 0.8f + 0.2f * (std::fmod(Y, 4.0f) < 1 ? 0 : 1);
        return Opaque(Scaled(roofs[h], tiles));
      }
    }
    for (int t = 0; t < 4; ++t) {
      const float cx = 128.0f * float(t), wx = Wrapped(X, cx);
      if (std::fabs(wx - cx) < 3 && Y > ground - 40) return Opaque(Rgb{84, 60, 40});
      const float c = Crown(wx, Y, cx, ground - 62.0f, 24.0f, u, 151 + uint32_t(t));
      if (c > 0) return WithAlpha(Foliage(u, Y, 157), c);
    }
    return WithAlpha(Rgb{200, 220, 240}, 0);
  });
}

TextureBlockImage DemoPathBackdropImage() {
  // The ring stands from 50 below the ground to 450 above it (row 115 the
  // ground line): a hedge along the fields, two trees and the hills behind.
  return Backdrop("DEMO_PATH_BACKDROP", [](float X, float Y, float u) {
    constexpr float ground = 115.0f;
    if (Y >= ground) return Opaque(Grass(u, Y / 128.0f, 163));
    const float hedgeTop = ground - 16.0f - 6.0f * TileNoise(u, 0.5f, 32, 167);
    if (Y >= hedgeTop) return Opaque(Scaled(Foliage(u, Y, 173), 0.85f));
    for (int t = 0; t < 2; ++t) {
      const float cx = 90.0f + 256.0f * float(t), wx = Wrapped(X, cx);
      if (std::fabs(wx - cx) < 3 && Y > ground - 50) return Opaque(Rgb{80, 58, 40});
      const float c = Crown(wx, Y, cx, ground - 62.0f, 22.0f, u, 179 + uint32_t(t));
      if (c > 0) return WithAlpha(Foliage(u, Y, 181), c);
    }
    const float hillTop = 62.0f + 26.0f * TileNoise(u, 0.25f, 2, 191);
    if (Y >= hillTop - 1.5f)
      return WithAlpha(Mix(Rgb{120, 146, 126}, Rgb{92, 126, 92}, Smooth(hillTop, ground, Y)),
                       Smooth(hillTop - 1.5f, hillTop + 1.5f, Y));
    return WithAlpha(Rgb{200, 220, 240}, 0);
  });
}

TextureBlockImage DemoStageBackdropImage() {
  // The ring stands from 600 below the ground to 1400 above it (row 90 the
  // ground line): the forest floor below, a tree line, and hazy hills.
  return Backdrop("DEMO_STAGE_BACKDROP", [](float X, float Y, float u) {
    (void)X;
    constexpr float ground = 90.0f;
    if (Y >= ground) return Opaque(Scaled(Grass(u, Y / 128.0f, 193), 0.8f));
    const float trees = ground - 12.0f - 10.0f * TileNoise(u, 0.5f, 64, 197);
    if (Y >= trees) return Opaque(Scaled(Foliage(u, Y, 199), 0.8f));
    const float hillTop = 44.0f + 24.0f * TileNoise(u, 0.25f, 3, 211);
    if (Y >= hillTop - 1.5f)
      return WithAlpha(Mix(Rgb{128, 150, 150}, Rgb{88, 118, 96}, Smooth(hillTop, ground, Y)),
                       Smooth(hillTop - 1.5f, hillTop + 1.5f, Y));
    return WithAlpha(Rgb{200, 220, 240}, 0);
  });
}

std::array<Bytes, 10> DemoDustEntries(float half) {
  // A soft puff of sandy browns, once across, lying 1 above the ground.
  const TextureBlockImage puff = PaintImage(kDemoDustTexture, 64, 64, [](float x, float y) {
    const float u = 0.5f + 0.5f * x, v = 0.5f + 0.5f * y;
    const float billow = TileNoise(u, v, 4, 223);
    const float a = (1.0f - Smooth(0.3f, 1.0f, std::hypot(x, y) + 0.4f * (billow - 0.5f))) * 0.85f;
    return WithAlpha(Scaled(Rgb{196, 168, 122}, 0.85f + 0.3f * billow), a);
  });
  std::vector<std::array<float, 8>> v = {{-half, 1, -half, 0, 1, 0, 0, 0},
                                         {half, 1, -half, 0, 1, 0, 1, 0},
                                         {-half, 1, half, 0, 1, 0, 0, 1},
                                         {half, 1, half, 0, 1, 0, 1, 1}};
  return MeshEntries(StripMesh(v, "dust"), {puff}, true);
}

std::array<Bytes, 10> DemoSparkEntries(float half, const char* texture, const std::array<float, 3>& colour) {
  const Rgb tint{colour[0], colour[1], colour[2]};
  const TextureBlockImage glow = PaintImage(texture, 64, 64, [tint](float x, float y) {
    const float r = std::hypot(x, y);
    const float core = 1.0f - Smooth(0.0f, 0.35f, r);
    const float halo = 1.0f - Smooth(0.1f, 1.0f, r);
    const float rays = std::max(std::exp(-40 * x * x), std::exp(-40 * y * y)) * (1.0f - Smooth(0.2f, 0.95f, r));
    return WithAlpha(Mix(tint, Rgb{255, 255, 250}, core), std::min(1.0f, halo * halo + rays * 0.8f + core));
  });
  // The three squares as one strip, joined by repeated vertices.
  const float h = half;
  const std::array<std::array<float, 3>, 4> planes[3] = {{{{-h, -h, 0}, {h, -h, 0}, {-h, h, 0}, {h, h, 0}}},
                                                         {{{0, -h, -h}, {0, -h, h}, {0, h, -h}, {0, h, h}}},
                                                         {{{-h, 0, -h}, {h, 0, -h}, {-h, 0, h}, {h, 0, h}}}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  std::vector<std::array<float, 8>> v;
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < 4; ++k) {
      const std::array<float, 8> vertex{planes[p][k][0], planes[p][k][1], planes[p][k][2], 0, 1, 0, uv[k][0], uv[k][1]};
      if (k == 0 && p > 0) v.push_back(vertex);  // the join from the last square
      v.push_back(vertex);
    }
    if (p < 2) v.push_back(v.back());
  }
  return MeshEntries(StripMesh(v, "spark"), {glow}, true);
}

ModelPackFiles DemoSkyPack(float half, float height) {
  // Rings from the top (0.6 x `half` above `height`) down to a rim 0.4 x
  // `half` below it, round as a half sphere, each one strip
  // round the dome (joined by repeated vertices); the texture's u goes four
  // times round, its v from the top (0) to the rim (1). Lit as the ground
  // is (normals up).
  constexpr int kRings = 10, kSegments = 32;
  const float top = height + 0.6f * half;
  auto point = [&](int ring, int segment) {
    const float t = float(ring) / float(kRings), a = 2 * kPi * float(segment % kSegments) / float(kSegments);
    const float r = half * std::sin(0.5f * kPi * t), y = top - half * (1 - std::cos(0.5f * kPi * t));
    return std::array<float, 8>{r * std::cos(a), y, r * std::sin(a), 0, 1, 0, 4.0f * float(segment) / kSegments, t};
  };
  std::vector<std::array<float, 8>> v;
  for (int ring = 0; ring < kRings; ++ring) {
    if (ring > 0) v.push_back(point(ring + 1, 0));  // the join from the last ring's end
    for (int s = 0; s <= kSegments; ++s) {
      v.push_back(point(ring + 1, s));
      v.push_back(point(ring, s));
    }
    if (ring + 1 < kRings) v.push_back(v.back());
  }
  // Deep blue overhead to a pale haze at the rim (the horizon lies about
  // 0.94 down), clouds drifting in the middle heights.
  const TextureBlockImage sky = PaintImage(kDemoSkyTexture, 256, 256, [](float x, float y) {
    const float u = 0.5f + 0.5f * x, t = 0.5f + 0.5f * y;
    Rgb c = t < 0.5f ? Mix(Rgb{52, 96, 188}, Rgb{92, 142, 216}, t / 0.5f)
                     : Mix(Rgb{92, 142, 216}, Rgb{176, 202, 234}, Smooth(0.5f, 0.98f, t));
    const float n = TileNoise(u, t, 4, 227);
    const float band = Smooth(0.15f, 0.4f, t) * (1.0f - Smooth(0.8f, 0.92f, t));
    const float cloud = Smooth(0.52f, 0.7f, n) * band;
    const float shade = 0.86f + 0.14f * TileNoise(u, t, 16, 229);
    // At most 0.7 cloud over the blue: white enough to read as cloud, never
    // the pure light grey of the screen's glyphs.
    return Opaque(Mix(c, Scaled(Rgb{246, 247, 250}, shade), cloud * 0.7f));
  });
  return WriteModelPack(MeshEntries(StripMesh(v, "sky"), {sky}, false));
}

}  // namespace tools

#include "tools/demo_model.h"

#include <cstring>

#include "tools/bone_table_writer.h"
#include "tools/demo_scenery.h"
#include "tools/dds_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/particle_emitter_writer.h"
#include "tools/texture_block_writer.h"

namespace tools {
namespace {

void PutF(Bytes& b, float v) {
  uint8_t x[4];
  std::memcpy(x, &v, 4);
  b.insert(b.end(), x, x + 4);
}

// The main vertex stream.
Bytes Geometry(const std::vector<std::vector<float>>& vertices) {
  Bytes b;
  for (const auto& v : vertices)
    for (float f : v) PutF(b, f);
  return b;
}

std::array<float, 16> Translation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// One n x n checker texture of two colours (blue, green, red bytes).
TextureBlockImage CheckerImage(const char* name, const std::array<uint8_t, 3>& on, const std::array<uint8_t, 3>& off,
                               uint32_t n) {
  Bytes pixels(size_t(4 * n * n));
  for (uint32_t i = 0; i < n * n; ++i) {
    const std::array<uint8_t, 3>& c = ((i % n) + (i / n)) % 2 == 0 ? on : off;
    for (uint32_t k = 0; k < 3; ++k) pixels[size_t(4 * i + k)] = c[size_t(k)];
    pixels[size_t(4 * i) + 3] = 0xFF;
  }
  return {name, n, n, 1, WriteDds(DdsBgra32(n, n, 1), pixels)};
}

// Entries 8 and 9 of a pack: one n x n checker texture (4 x 4 unless
// told) of two colours.
// A 4 x 4 palette of 16 colours (blue, green, red bytes), row by row.
TextureBlockImage PaletteImage(const char* name, const std::array<std::array<uint8_t, 3>, 16>& palette) {
  Bytes pixels(4 * 16);
  for (size_t i = 0; i < 16; ++i) {
    for (size_t k = 0; k < 3; ++k) pixels[4 * i + k] = palette[i][k];
    pixels[4 * i + 3] = 0xFF;
  }
  return {name, 4, 4, 1, WriteDds(DdsBgra32(4, 4, 1), pixels)};
}

// Entries 8 and 9 of a pack: one n x n checker texture (4 x 4 unless
// told) of two colours, or a 4 x 4 palette in its place.
void CheckerTexture(const char* name, const std::array<uint8_t, 3>& on, const std::array<uint8_t, 3>& off,
                    std::array<Bytes, 10>& e, uint32_t n = 4, bool trail = false,
                    const std::array<std::array<uint8_t, 3>, 16>* palette = nullptr) {
  TextureBlockDesc block;
  block.textures2D.push_back(palette ? PaletteImage(name, *palette) : CheckerImage(name, on, off, n));
  if (trail) {  // 16 x 2: a light blue from the trail's old end (U 0) to its edge (U 1)
    Bytes ramp(4 * 16 * 2);
    for (uint32_t i = 0; i < 32; ++i) {
      const uint8_t a = uint8_t(255 * (i % 16) / 15);
      ramp[4 * i] = 0xFF, ramp[4 * i + 1] = 0xD0, ramp[4 * i + 2] = 0xA0, ramp[4 * i + 3] = a;
    }
    block.textures2D.push_back({kDemoTrailTexture, 16, 2, 1, WriteDds(DdsBgra32(16, 2, 1), ramp)});
  }
  TextureBlockFiles tex = WriteTextureBlock(block);
  e[8] = tex.header;
  e[9] = tex.data;
}

SkinVertexDesc Skin(float x, float y, uint8_t a, uint8_t b, float weightB, float scale, float z = 0.0f) {
  SkinVertexDesc v{};
  v.position[0] = x * scale;
  v.position[1] = y * scale;
  v.position[2] = z * scale;
  v.normal[2] = -1.0f;
  v.bones[0] = a;
  v.bones[1] = b;
  v.weights[0] = weightB;
  return v;
}

// A plain opaque part of a look on bone `bone`, drawn from both sides.
ModelMeshDesc LookPart(const FigureMesh& m, uint32_t bone, const char* name, float s) {
  ModelMeshDesc part;
  part.flags = 0x1;
  part.vertexFormat = 0x30 | 1;
  part.vertexCount = uint32_t(m.VertexCount());
  part.boneId = bone;
  part.materialId = 10;
  part.radius = 2.0f * s;
  part.centre[1] = s;
  part.value32 = 32;
  part.geometry = Bytes();
  for (float f : m.vertices) PutF(part.geometry, f);
  part.subsets = WriteMeshSubsets({{uint16_t(m.VertexCount()), m.indices}});
  part.name = name;
  return part;
}

// Geometry of `n` vertices of one texture coordinate pair: all at `uv`.
Bytes FlatUv(size_t n, const std::array<float, 2>& uv) {
  return Geometry(std::vector<std::vector<float>>(n, std::vector<float>{uv[0], uv[1]}));
}

// Without a look: the test model (checker texture, the quad across it);
// with one, the same skeleton, nodes, morph, emitter and clip drawn as the
// look's parts on its palette.
std::array<Bytes, 10> ModelEntries(float scale, bool sword, bool trailTexture, const DemoModelLook* look = nullptr) {
  const float s = scale;
  std::array<Bytes, 10> e;
  // Entry 0: root (id 1) and arm (id 2) one unit (s) up.
  BoneTable bones;
  BoneTableBone root;
  root.id = 1;
  root.name = "root";
  BoneTableBone arm;
  arm.id = 2;
  arm.parentIndex = 0;
  arm.parentId = 1;
  arm.name = "arm";
  arm.translation[1] = s;
  bones.bones = {root, arm};
  bones.bind1 = {Translation(0, 0, 0), Translation(0, -s, 0)};
  bones.bind2 = {Translation(0, 0, 0), Translation(0, 0, 0)};
  e[0] = WriteBoneTable(bones);

  // Entry 1 and 2.
  ModelDescriptionDesc d;
  d.palette = {1, 2};
  // Every mesh is drawn from both sides (flag 1): the faces are wound
  // counter-clockwise as a camera in front of the model sees them.
  ModelMeshDesc quad;  // skinned: two vertices on the root, two shared with the arm
  quad.flags = 0x101;
  quad.vertexFormat = 0x80 | 0x30 | 1;
  quad.vertexCount = 4;
  quad.counts[0] = 2;
  quad.counts[1] = 2;
  quad.boneId = 1;
  quad.materialId = 10;
  quad.radius = 2.0f * s;
  quad.centre[1] = s;
  quad.value32 = 8;  // one texture coordinate pair; positions and normals are on the second stream
  quad.geometry = Geometry({{0, 1}, {1, 1}, {0, 0}, {1, 0}});
  quad.subsets = WriteMeshSubsets({{4, {0, 1, 2, 3}}});  // a strip (mesh kind 0)
  if (look) {
    const auto& q = look->quad;
    quad.geometry = FlatUv(4, PaletteUv(look->quadSlot));
    quad.source = WriteSkinSource({{std::vector<SkinVertexDesc>{Skin(q[0][0], q[0][1], 0, 0, 0, s, q[0][2]),
                                                                Skin(q[1][0], q[1][1], 0, 0, 0, s, q[1][2])},
                                    std::vector<SkinVertexDesc>{Skin(q[2][0], q[2][1], 0, 1, 0.5f, s, q[2][2]),
                                                                Skin(q[3][0], q[3][1], 0, 1, 0.5f, s, q[3][2])},
                                    {},
                                    {}}});
  } else {
    quad.source =
        WriteSkinSource({{std::vector<SkinVertexDesc>{Skin(-0.5f, 0, 0, 0, 0, s), Skin(0.5f, 0, 0, 0, 0, s)},
                          std::vector<SkinVertexDesc>{Skin(-0.5f, 1, 0, 1, 0.5f, s), Skin(0.5f, 1, 0, 1, 0.5f, s)},
                          {},
                          {}}});
  }
  quad.name = "quad";
  ModelMeshDesc face;  // morphed, on the arm
  face.flags = 0x201;
  face.vertexFormat = 0x200 | 0x30 | 1;
  face.vertexCount = 3;
  face.counts[0] = 3;
  face.morphKeyA = 5;
  face.morphKeyB = 6;
  face.boneId = 2;
  face.materialId = 10;
  face.value32 = 8;
  face.geometry = Geometry({{0, 0}, {1, 0}, {0.5f, 1}});
  face.subsets = WriteMeshSubsets({{3, {0, 1, 2}}});
  // With a look the face is small, inside the figure.
  const float f = look ? s * look->faceScale : s;
  if (look) face.geometry = FlatUv(3, PaletteUv(look->faceSlot));
  face.source = WriteMorphSource(
      {{{{-0.25f * f, 0, 0}, {0, 0, -1}}, {{0.25f * f, 0, 0}, {0, 0, -1}}, {{0, 0.5f * f, 0}, {0, 0, -1}}}});
  face.name = "face";
  ModelMeshDesc glow;  // plain, blended
  glow.flags = 0x1;
  glow.vertexFormat = 0x30 | 1;
  glow.vertexCount = 3;
  glow.boneId = 1;
  glow.materialId = 11;
  glow.orderGroup = 1;
  glow.value32 = 32;
  glow.geometry = Geometry(
      {{-s, 0, 0.5f * s, 0, 0, -1, 0, 0}, {s, 0, 0.5f * s, 0, 0, -1, 1, 0}, {0, 2 * s, 0.5f * s, 0, 0, -1, 0.5f, 1}});
  glow.subsets = WriteMeshSubsets({{3, {0, 1, 2}}});
  glow.name = "glow";
  if (look) {  // the look's blended part: a shadow or a halo
    glow.vertexCount = uint32_t(look->glow.VertexCount());
    glow.geometry = Bytes();
    for (float v : look->glow.vertices) PutF(glow.geometry, v);
    glow.subsets = WriteMeshSubsets({{uint16_t(look->glow.VertexCount()), look->glow.indices}});
    d.meshes = {quad, face, LookPart(look->root, 1, "body", s), LookPart(look->arm, 2, "limb", s), glow};
  } else {
    d.meshes = {quad, face, glow};
  }
  d.nodes = {{0x10, 2, "light", {1, 0.5f, 0.25f}, 3.0f * s}};
  d.effects = {{2, {1, 1, 1}}};
  // A particle emitter on the arm: one small blended particle per update
  // rising for a second (defaults: one per burst, interval 0).
  ParticleEmitterDesc sparks;
  sparks.version = 3;
  sparks.directionBase[1] = 1;
  sparks.directionExtent[0] = 0.5f;
  sparks.speed = 0.5f * s;
  sparks.life = 1.0f;
  sparks.sizeKeys = {{0.2f * s, 0.2f * s, 0, 0, 0}};
  sparks.colorKeys = {{{255, 200, 120, 255}, {0, 0, 0, 0}, 0}, {{255, 80, 0, 0}, {0, 0, 0, 0}, 1}};
  ModelEmitterDesc emitter;
  emitter.boneId = 2;
  emitter.materialId = 11;
  emitter.body = WriteParticleEmitterBody(sparks);
  emitter.defaults[0] = 1;
  d.emitters = {emitter};
  d.emitterLayout = 3;
  if (sword)  // the blade's base on the arm, its tip 1.5 further up
    d.links = {TrailNode(uint32_t(kDemoSwordTrailKey), 2, kDemoTrailMaterial,
                         {TrailPointDesc{0, 0, 0, 0x40A0D0FF, 0}, TrailPointDesc{0, 1.5f * s, 0, 0xFFE0F0FF, 1}})};
  ModelDescriptionFiles files = WriteModelDescription(d);
  e[1] = files.entry1;
  e[2] = files.entry2;

  // Entry 3: the morph target moving the tip of the face up.
  MorphTargetDesc smile;
  smile.key = 50;
  smile.meshKeyA = 5;
  smile.meshKeyB = 6;
  smile.name = kDemoMorphName;
  smile.deltas = WriteMorphDeltas({{{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 0.5f * f, 0}, {0, 0, 0}}}});
  e[3] = WriteMorphTargetSet({smile});

  // Entry 6: an opaque and a blended material on the one texture.
  MaterialDesc opaque;
  opaque.id = 10;
  opaque.name = "body";
  MaterialLayerDesc layer;
  layer.texture = look ? look->texture.c_str() : kDemoModelTexture;
  opaque.layers = {layer};
  MaterialDesc blended = opaque;
  blended.id = 11;
  blended.name = "glow";
  blended.flags = 2;
  blended.alpha = 0.5f;
  MaterialDesc trail = blended;
  trail.id = kDemoTrailMaterial;
  trail.name = "trail";
  trail.layers[0].texture = kDemoTrailTexture;
  e[6] = sword ? WriteMaterialAnimSet({opaque, blended, trail}) : WriteMaterialAnimSet({opaque, blended});

  // Entry 7: the arm turns a quarter about z and the smile fades in.
  ClipImage clip;
  clip.length = 1000.0f;
  ClipTrack turn;
  turn.id = 2;
  turn.kind = 0x102;
  turn.type = 0;
  turn.timeFormat = 1;
  turn.components = 4;
  turn.times = {0, 1000};
  turn.values = {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f};
  ClipTrack weight;
  weight.id = 50;
  weight.kind = 0x301;
  weight.timeFormat = 1;
  weight.components = 1;
  weight.times = {0, 1000};
  weight.values = {0, 1};
  clip.tracks = {turn, weight};
  e[7] = WriteMotionClip(clip);

  // Entries 8 and 9: a 4 x 4 checker texture, or the look's palette.
  CheckerTexture(look ? look->texture.c_str() : kDemoModelTexture, {0x20, 0x80, 0xF0}, {0xE0, 0x40, 0x10}, e, 4,
                 sword && trailTexture, look ? &look->palette : nullptr);
  return e;
}

}  // namespace

std::array<Bytes, 10> DemoModelEntries(float scale) { return ModelEntries(scale, false, false); }
std::array<Bytes, 10> DemoSwordModelEntries(float scale, bool withTexture) {
  return ModelEntries(scale, true, withTexture);
}

ModelPackFiles DemoModelPack() { return WriteModelPack(DemoModelEntries()); }

std::array<Bytes, 10> DemoModelEntries(float scale, const DemoModelLook& look) {
  return ModelEntries(scale, false, false, &look);
}
std::array<Bytes, 10> DemoSwordModelEntries(float scale, bool withTexture, const DemoModelLook& look) {
  return ModelEntries(scale, true, withTexture, &look);
}

namespace {
// A plain square on one bone, drawn from both sides, its corners given
// (position and normal, texture coordinates 0-4), on an n x n checker:
// entries 0-2, 6, 8 and 9 of its pack.
std::array<Bytes, 10> SquareEntries(const std::vector<std::vector<float>>& corners, const char* name,
                                    const char* texture, const std::array<uint8_t, 3>& on,
                                    const std::array<uint8_t, 3>& off, uint32_t n) {
  return SquareModelEntries(corners, name, CheckerImage(texture, on, off, n));
}

ModelPackFiles Square(const std::vector<std::vector<float>>& corners, const char* name, const char* texture,
                      const std::array<uint8_t, 3>& on, const std::array<uint8_t, 3>& off, uint32_t n) {
  return WriteModelPack(SquareEntries(corners, name, texture, on, off, n));
}

// The demo ground's corners: 2 x `half` units at height 0, facing up, the
// checker repeated four times across.
std::vector<std::vector<float>> GroundCorners(float half) {
  return {{-half, 0, -half, 0, 1, 0, 0, 0},
          {half, 0, -half, 0, 1, 0, 4, 0},
          {-half, 0, half, 0, 1, 0, 0, 4},
          {half, 0, half, 0, 1, 0, 4, 4}};
}
}  // namespace

ModelPackFiles DemoPlatePack() {
  // A 4 x 4 checker of two grey greens, repeated four times across.
  return Square({{-0.5f, -0.5f, 0, 0, 0, -1, 0, 0},
                 {0.5f, -0.5f, 0, 0, 0, -1, 4, 0},
                 {-0.5f, 0.5f, 0, 0, 0, -1, 0, 4},
                 {0.5f, 0.5f, 0, 0, 0, -1, 4, 4}},
                "plate", kDemoPlateTexture, {105, 150, 120}, {115, 160, 130}, 4);
}

ModelPackFiles DemoGroundPack(float half) {
  // An 8 x 8 checker of two dull olive greys (neither the demo model's
  // orange nor its blue), repeated four times across.
  return Square(GroundCorners(half), "ground", kDemoGroundTexture, {70, 95, 90}, {80, 105, 100}, 8);
}

}  // namespace tools

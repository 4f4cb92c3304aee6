#include "tools/balloon_model.h"

#include <cstring>

#include "tools/bone_table_writer.h"
#include "tools/dds_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/texture_block_writer.h"

namespace tools {
namespace {

constexpr uint32_t kMeshKeyA = 5, kMeshKeyB = 6;

Bytes TexCoords() {
  Bytes b;
  for (float f : {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}) {
    uint8_t x[4];
    std::memcpy(x, &f, 4);
    b.insert(b.end(), x, x + 4);
  }
  return b;
}

// The four corners of a strip (top-left, top-right, bottom-left,
// bottom-right) moved by (dx, dy) away from the centre.
std::vector<DeformVertex> Corners(float dx, float dy) {
  return {
      {{-dx, -dy, 0}, {0, 0, -1}}, {{dx, -dy, 0}, {0, 0, -1}}, {{-dx, dy, 0}, {0, 0, -1}}, {{dx, dy, 0}, {0, 0, -1}}};
}

// A target moving the corners by (dx, dy) away from the centre; the normals
// stay.
Bytes Deltas(float dx, float dy) {
  std::vector<DeformVertex> deltas = Corners(dx, dy);
  for (DeformVertex& v : deltas) v.normal[2] = 0;
  return WriteMorphDeltas({deltas});
}

}  // namespace

ModelPackFiles BalloonBodyPack(BalloonBody body) {
  const bool back = body == BalloonBody::kBack;
  const char* texture = back ? "BALLOON_BACK" : "BALLOON_FRONT";
  std::array<Bytes, 10> e;
  e[0] = WriteRootBoneTable();

  // One morphed strip on the root, drawn from both sides (a flipped
  // balloon turns it over).
  const float half = back ? 24.0f : 20.0f;
  ModelDescriptionDesc d;
  d.palette = {1};
  ModelMeshDesc mesh;
  mesh.flags = 0x200 | 0x1;
  mesh.vertexFormat = 0x200 | 0x30 | 1;
  mesh.vertexCount = 4;
  mesh.counts[0] = 4;
  mesh.morphKeyA = kMeshKeyA;
  mesh.morphKeyB = kMeshKeyB;
  mesh.boneId = 1;
  mesh.materialId = 10;
  mesh.radius = 400.0f;
  mesh.value32 = 8;
  mesh.geometry = TexCoords();
  mesh.subsets = WriteMeshSubsets({{4, {0, 1, 2, 3}}});
  mesh.source = WriteMorphSource({Corners(half, half)});
  mesh.name = "body";
  d.meshes = {mesh};
  ModelDescriptionFiles files = WriteModelDescription(d);
  e[1] = files.entry1;
  e[2] = files.entry2;

  // Width and height targets, chained on the one mesh.
  MorphTargetDesc width;
  width.key = 50;
  width.meshKeyA = kMeshKeyA;
  width.meshKeyB = kMeshKeyB;
  width.next = 1;
  width.name = back ? "SHAPEID10Shape" : "SHAPEID00Shape";
  width.deltas = Deltas(170, 0);
  MorphTargetDesc height = width;
  height.key = 51;
  height.next = -1;
  height.name = back ? "SHAPEID11Shape" : "SHAPEID01Shape";
  height.deltas = Deltas(0, 40);
  e[3] = WriteMorphTargetSet({width, height});

  MaterialDesc material;
  material.id = 10;
  material.name = "body";
  MaterialLayerDesc layer;
  layer.texture = texture;
  material.layers = {layer};
  e[6] = WriteMaterialAnimSet({material});

  // A one-second clip holding the root still.
  ClipImage clip;
  clip.length = 1000.0f;
  ClipTrack still;
  still.id = 1;
  still.kind = 0x102;
  still.type = 0;
  still.timeFormat = 1;
  still.components = 4;
  still.times = {0, 1000};
  still.values = {0, 0, 0, 1, 0, 0, 0, 1};
  clip.tracks = {still};
  e[7] = WriteMotionClip(clip);

  const uint8_t* color = back ? kBalloonBackColor : kBalloonFrontColor;
  Bytes pixels(4 * 4 * 4);
  for (size_t i = 0; i < 16; ++i) {
    pixels[4 * i + 0] = color[2];
    pixels[4 * i + 1] = color[1];
    pixels[4 * i + 2] = color[0];
    pixels[4 * i + 3] = 0xFF;
  }
  TextureBlockDesc block;
  block.textures2D.push_back({texture, 4, 4, 1, WriteDds(DdsBgra32(4, 4, 1), pixels)});
  TextureBlockFiles tex = WriteTextureBlock(block);
  e[8] = tex.header;
  e[9] = tex.data;
  return WriteModelPack(e);
}

}  // namespace tools

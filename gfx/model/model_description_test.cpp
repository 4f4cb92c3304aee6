/*
 * Writes small model descriptions to bytes, opens them with ModelDescription and checks what comes
 * back. Sample() and Mesh() describe the content, Opened turns it into two entries and opens them,
 * and Bones() supplies a skeleton of bones 7 and 8 to bind against. Bone 99 serves as the id that
 * this skeleton lacks. Emitter calls go through operations installed for the whole process, so the
 * test that records them installs its own before opening and removes them at its end.
 */
#include "gfx/model/model_description.h"

#include <gtest/gtest.h>

#include "gfx/model/material_anim_set.h"
#include "gfx/model/morph_target_set.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"
#include "tools/model_pack_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

// The description is declared after the bytes it was opened from, so it is destroyed first and
// lets go of its emitters while the entries still exist.
struct Opened {
  tools::ModelDescriptionFiles files;
  ModelDescription d;
  base::Error error;
  bool ok = false;
  explicit Opened(const tools::ModelDescriptionDesc& desc) : files(tools::WriteModelDescription(desc)) { Open(); }
  explicit Opened(tools::ModelDescriptionFiles f) : files(std::move(f)) { Open(); }
  // Can be called again on the same bytes, and then reads whatever the first run left in entry1. A
  // success sets d and a failure sets error, so look at ok before using either.
  void Open() {
    auto r = ModelDescription::Open(files.entry1.data(), files.entry1.size(),
                                    base::ByteView(files.entry2.data(), files.entry2.size()));
    ok = r.ok();
    if (ok)
      d = std::move(r.value());
    else
      error = r.error();
  }
};

tools::ModelMeshDesc Mesh(uint32_t flags, uint32_t vertices) {
  tools::ModelMeshDesc m;
  m.flags = flags;
  // Bit 0x200 is copied from the flags so that flag and vertex format agree; a mesh where they
  // disagree loses its deform flags when opened.
  m.vertexFormat = flags & 0x200;
  m.vertexCount = vertices;
  // The geometry takes 24 zero bytes a vertex, so three vertices give 72 bytes. Without vertices
  // it stays empty.
  if (vertices) m.geometry = tools::Bytes(24 * vertices, 0);
  return m;
}

// One mesh, two nodes, one emitter, one link and two effects.
tools::ModelDescriptionDesc Sample() {
  tools::ModelDescriptionDesc d;
  d.emitterLayout = 3;
  d.meshes.push_back(Mesh(0x100, 3));
  d.meshes[0].name = "body";
  d.meshes[0].passWord = 0x1234;
  // One palette id that Bones() has and one that it lacks, so binding shows both results. The
  // effects below use the same pair.
  d.palette = {7, 99};
  d.nodes = {{0xAB, 7, "lamp", {0.1f, 0.2f, 0.3f}, 5.0f}, {0xCD, 8, "", {1, 1, 1}, 2.0f}};
  // The second of the two floats, 0.75, is the interval that the emitter receives on Update when
  // no clip has been sampled.
  d.emitters = {{0, 8, 40, tools::Bytes(20, 0), 0, {0.25f, 0.75f}}};
  d.links = {{12, 0x3001, 8, 40, tools::Bytes{1, 2, 3, 4}}};
  d.effects = {{7, {1, 2, 3}}, {99, {4, 5, 6}}};
  return d;
}

// Bone 7 becomes index 0 and bone 8 index 1; the binding checks expect these indices, not the ids.
tools::Bytes Bones() {
  tools::BoneTable t;
  for (uint32_t id : {7u, 8u}) {
    tools::BoneTableBone b;
    b.id = id;
    // The parent is a table index, not an id: bone 8 names 0, the place of bone 7, and -1 marks
    // the root.
    b.parentIndex = id == 7 ? -1 : 0;
    t.bones.push_back(b);
  }
  return tools::WriteBoneTable(t);
}

// What the model code hands its emitters, recorded by stand-in operations.
struct EmitterCalls {
  uint32_t layout = 0;
  int updates = 0;
  float interval = 0.0f;
  int releases = 0;
} gEmitterCalls;

// The operations are plain function pointers, so the lambdas cannot capture and have to record
// into a global. It is cleared here so that counts start at zero for the calling test.
void RecordEmitterCalls() {
  gEmitterCalls = {};
  ParticleEmitter::Ops ops{};
  ops.init = [](const void*, void*, uint32_t layout) { gEmitterCalls.layout = layout; };
  ops.update = [](void*, float, const Matrix4*, const void*, int, const void*, int, uint32_t) {
    ++gEmitterCalls.updates;
  };
  ops.setInterval = [](void*, float v) { gEmitterCalls.interval = v; };
  ops.release = [](void*) { ++gEmitterCalls.releases; };
  ParticleEmitter::InstallOps(ops);
}

TEST(ModelDescription, OpensTablesAndAccessors) {
  RecordEmitterCalls();
  Opened o(Sample());
  ASSERT_TRUE(o.ok) << o.error.ToString();
  ModelDescription& d = o.d;
  ASSERT_TRUE(d.IsOpen());
  EXPECT_EQ(d.MeshCount(), 1);
  // 4 + 2 + 6 = 12 channels. A node takes two, because its color is one channel of three floats,
  // while each of an effect's three floats has a channel of its own.
  EXPECT_EQ(d.ChannelCount(), 2 * 2 + 2 * 1 + 3 * 2);
  EXPECT_STREQ(d.GetMeshName(0), "body");
  // A mesh that exists but has no second name gives null, whereas an index out of range gives an
  // empty string.
  EXPECT_EQ(d.GetMeshName2(0), nullptr);
  EXPECT_EQ(d.GetMeshDrawWord(0), 0x1234u);
  EXPECT_STREQ(d.GetNodeName(0), "lamp");
  EXPECT_EQ(d.GetLightNodeKey(1), 0xCDu);
  EXPECT_EQ(d.GetLinkPointCount(0), 12u);
  EXPECT_EQ(d.GetEntryValue(0), 0x3001u);
  ASSERT_NE(d.GetEntryData(0), nullptr);
  EXPECT_EQ(d.GetEntryData(0)[3], 4);
  EXPECT_EQ(d.GetTotalVertexCount(), 3u);
  EXPECT_EQ(d.SkinnedMeshCount(), 1);
  // Defaults are in the outputs from the start.
  float x, y, z;
  d.GetNodeLightColor(&x, &y, &z, 0);
  EXPECT_FLOAT_EQ(z, 0.3f);
  EXPECT_FLOAT_EQ(d.GetNodeRange(1), 2.0f);
  EXPECT_FLOAT_EQ(d.GetEffectParamC(1), 6.0f);
  // Out of range.
  EXPECT_FLOAT_EQ(d.GetEffectParamA(2), 1.0f);
  EXPECT_EQ(d.GetEmitterBone(1), -1);
  EXPECT_EQ(d.FindLinkEntryByBone(9), -1);
  EXPECT_STREQ(d.GetNodeName(5), "");
  ASSERT_NE(d.EmitterWork(0), nullptr);
  EXPECT_EQ(gEmitterCalls.layout, 3u);
  // Binding: bone 99 is missing from the skeleton.
  tools::Bytes bones = Bones();
  // Init is given a view, so the bytes sit in a local declared before the skeleton and outlast it.
  auto sk = Skeleton::Init({base::ByteView(bones.data(), bones.size())});
  ASSERT_TRUE(sk.ok());
  d.BindSkeleton(&sk.value(), 0);
  EXPECT_EQ(d.GetEffectBone(0), 0);
  EXPECT_EQ(d.GetEffectBone(1), -1);
  EXPECT_EQ(d.GetEmitterBone(0), 1);
  EXPECT_EQ(d.GetLinkA(0), 1);
  // The search takes the bone's id, 8, and returns the link's position in its table, not the bone
  // index 1.
  EXPECT_EQ(d.FindLinkEntryByBone(8), 0);
  // Binding turns the palette from ids into skeleton indices: {7, 99} reads {0, -1} afterwards.
  EXPECT_EQ(d.Palette()[0], 0);
  EXPECT_EQ(d.Palette()[1], -1);
  d.Update(1.0f / 60, nullptr, 0);
  EXPECT_EQ(gEmitterCalls.updates, 1);
  EXPECT_FLOAT_EQ(gEmitterCalls.interval, 0.75f);
  // The emitters are released (their particles killed) before their bytes
  // go, once, also through a move.
  {
    // Moving must hand the emitter over without releasing it, so the count is still 0 here and
    // reaches 1 when the new owner leaves the block.
    ModelDescription moved = std::move(d);
    EXPECT_EQ(gEmitterCalls.releases, 0);
  }
  EXPECT_EQ(gEmitterCalls.releases, 1);
  // Other tests open Sample() as well, and its emitter would otherwise keep calling these
  // recorders.
  ParticleEmitter::InstallOps({});

  // The empty description answers the "not open" values.
  ModelDescription empty;
  // These answers differ from the out-of-range ones of an open description: 0 instead of 1 for the
  // parameter, and 0 instead of -1 for the bone and the search.
  EXPECT_FLOAT_EQ(empty.GetEffectParamA(0), 0.0f);
  EXPECT_EQ(empty.GetEmitterBone(0), 0);
  EXPECT_EQ(empty.FindLinkEntryByBone(8), 0);
  EXPECT_FALSE(empty.Sample(nullptr, 0, 1, 0));
}

// A track with one value for one bone id and kind, so the expected outputs need no interpolation.
tools::ClipTrack Single(uint32_t id, uint32_t kind, float v) { return tools::SingleValueTrack(id, 0, kind, v); }

TEST(ModelDescription, MeshAccessorsGiveNeutralValuesOutOfRange) {
  tools::ModelDescriptionDesc desc;
  desc.meshes = {Mesh(MeshFlag::kNoCull, 3), Mesh(0x20, 4)};
  desc.meshes[0].name = "a";
  desc.meshes[0].name2 = "b";
  desc.meshes[0].passWord = 0x30001005;
  desc.meshes[0].radius = 2.5f;
  desc.meshes[0].boneId = 7;
  // Mesh 1 gets no names and a bone the skeleton lacks, which separates "mesh exists, value
  // missing" from "no such mesh".
  desc.meshes[1].passWord = 7;
  desc.meshes[1].boneId = 99;
  Opened o(desc);
  ASSERT_TRUE(o.ok) << o.error.ToString();
  ModelDescription& d = o.d;
  tools::Bytes bones = Bones();
  auto sk = Skeleton::Init({base::ByteView(bones.data(), bones.size())});
  ASSERT_TRUE(sk.ok());
  d.BindSkeleton(&sk.value(), 0);

  // A null name or name2 means that the accessor must return null, not an empty string.
  struct Row {
    int n;
    const char *name, *name2;
    uint32_t drawWord;
    int32_t bone;
    bool noCull, hasMesh;
    float radius;
  };
  // Indices -1 and 2 lie just outside the two meshes and must give the same neutral values.
  const Row rows[] = {
      {-1, "", "", 0, -1, false, false, 0.0f},
      {0, "a", "b", 0x30001005, 0, true, true, 2.5f},
      {1, nullptr, nullptr, 7, -1, false, true, 0.0f},
      {2, "", "", 0, -1, false, false, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    if (r.name)
      EXPECT_STREQ(d.GetMeshName(r.n), r.name);
    else
      EXPECT_EQ(d.GetMeshName(r.n), nullptr);
    if (r.name2)
      EXPECT_STREQ(d.GetMeshName2(r.n), r.name2);
    else
      EXPECT_EQ(d.GetMeshName2(r.n), nullptr);
    EXPECT_EQ(d.GetMeshDrawWord(r.n), r.drawWord);
    EXPECT_EQ(d.GetMeshBoneIndex(r.n), r.bone);
    EXPECT_EQ(d.GetMeshMaterialIndex(r.n), -1);  // no material set bound
    EXPECT_EQ(d.IsNoCull(r.n), r.noCull);
    EXPECT_FLOAT_EQ(d.GetRadius(r.n), r.radius);
    EXPECT_EQ(d.GetHeader(r.n) != nullptr, r.hasMesh);
    ModelMesh* mesh = d.GetMeshObject(r.n);
    EXPECT_EQ(mesh != nullptr, r.hasMesh);
    // The meshes were made with 3 and 4 vertices, so the count is 3 plus the index.
    if (mesh) EXPECT_EQ(mesh->vertexCount(), uint32_t(3 + r.n));
  }
  // Mesh 0 lacks flag 0x20 while mesh 1 has it, and the answer is still true. It turns false
  // below, once both carry the flag.
  EXPECT_TRUE(d.UsesLayoutModeZero());
  EXPECT_EQ(d.GetTotalVertexCount(), 7u);
  EXPECT_TRUE(ModelDescription().UsesLayoutModeZero());

  desc.meshes[0].flags = 0x20;
  Opened second(desc);
  ASSERT_TRUE(second.ok) << second.error.ToString();
  EXPECT_FALSE(second.d.UsesLayoutModeZero());
}

TEST(ModelDescription, ClipTracksLandOnTheirChannels) {
  Opened o(Sample());
  ASSERT_TRUE(o.ok);
  tools::ClipImage image;
  // No skeleton is bound in this test: tracks find their channels by bone id and kind, so even the
  // track for bone 99 lands on effect 1.
  image.tracks = {Single(8, 0x501, 10), Single(8, 0x502, 20), Single(7, 0x601, 31),
                  Single(7, 0x602, 32), Single(7, 0x603, 33), Single(99, 0x603, 66)};
  tools::Bytes bytes = tools::WriteMotionClip(image);
  MotionClip clip;
  ASSERT_TRUE(MotionClip::Init(&clip, bytes.data(), bytes.size()).ok());
  ASSERT_TRUE(o.d.Sample(&clip, 0.0f, 1.0f, kSampleBase));
  // The pointer is fetched once and read again after a later Sample, so the outputs must stay at
  // the same address between calls.
  const float* out = o.d.Outputs();
  EXPECT_FLOAT_EQ(out[8], 10.0f);  // after two nodes of four floats
  EXPECT_FLOAT_EQ(out[9], 20.0f);
  EXPECT_FLOAT_EQ(o.d.GetEffectParamA(0), 31.0f);
  EXPECT_FLOAT_EQ(o.d.GetEffectParamC(0), 33.0f);
  EXPECT_FLOAT_EQ(o.d.GetEffectParamB(1), 5.0f);  // default: no track
  EXPECT_FLOAT_EQ(o.d.GetEffectParamC(1), 66.0f);
  float x, y, z;
  // Node 0 has no track in the clip, so its color keeps the default from the description.
  o.d.GetNodeLightColor(&x, &y, &z, 0);
  EXPECT_FLOAT_EQ(x, 0.1f);

  // A clip without any of the description's tracks leaves an overlay alone.
  tools::ClipImage other;
  other.tracks = {Single(500, 0x501, 1)};
  tools::Bytes ob = tools::WriteMotionClip(other);
  MotionClip none;
  ASSERT_TRUE(MotionClip::Init(&none, ob.data(), ob.size()).ok());
  EXPECT_FALSE(o.d.Sample(&none, 0.0f, 1.0f, kSampleOverlay));
  EXPECT_FLOAT_EQ(out[8], 10.0f);
  // A third clip evicts the older slot; the first still samples.
  EXPECT_TRUE(o.d.Sample(&clip, 0.0f, 0.5f, kSampleOverlay));
}

TEST(ModelDescription, BigEndianHeaderIsSwappedOnceAndOtherVersionsStayEmpty) {
  tools::ModelDescriptionDesc desc = Sample();
  desc.bigEndianHeader = true;
  Opened o(desc);
  ASSERT_TRUE(o.ok) << o.error.ToString();
  EXPECT_TRUE(o.d.IsOpen());
  EXPECT_EQ(base::LoadU32LE(o.files.entry1.data()), 0x10000u);  // converted in place
  EXPECT_EQ(o.d.NodeCount(), 2);
  o.Open();  // opening the converted entry again reads it as it is
  // A second swap would turn the node count 2 into 0x02000000, so the count shows that the header
  // was left alone.
  EXPECT_TRUE(o.ok && o.d.IsOpen() && o.d.NodeCount() == 2);

  tools::ModelDescriptionFiles f = tools::WriteModelDescription(Sample());
  base::StoreU32LE(f.entry1.data(), 0x20000);
  Opened other(std::move(f));
  // Another version is not an error: Open succeeds and the description simply stays empty. Callers
  // need IsOpen() as well as ok().
  ASSERT_TRUE(other.ok);
  EXPECT_FALSE(other.d.IsOpen());
}

TEST(ModelDescription, DamagedEntriesAreRefused) {
  // Start of the only mesh's record in entry 1. The damage functions cannot capture it, so it is
  // passed to them.
  const size_t rec = tools::ModelMeshRecordOffset(1, 0);
  struct Case {
    const char* name;
    void (*damage)(tools::ModelDescriptionFiles&, size_t rec);
  } cases[] = {
      {"mesh count", [](tools::ModelDescriptionFiles& f, size_t) { base::StoreU32LE(&f.entry1[12], 0x10000000); }},
      {"node count", [](tools::ModelDescriptionFiles& f, size_t) { base::StoreU32LE(&f.entry1[20], 0xFFFFFFFF); }},
      {"emitter size 0",
       [](tools::ModelDescriptionFiles& f, size_t r) { base::StoreU32LE(&f.entry1[r + 60 + 8 + 24 + 4], 0); }},
      {"emitter past end",
       [](tools::ModelDescriptionFiles& f, size_t r) { base::StoreU32LE(&f.entry1[r + 60 + 8 + 24 + 4], 0x7FFFFFFF); }},
      {"geometry offset", [](tools::ModelDescriptionFiles& f, size_t r) { base::StoreU32LE(&f.entry1[r + 20], 5000); }},
      {"negative geometry",
       [](tools::ModelDescriptionFiles& f, size_t r) { base::StoreU32LE(&f.entry1[r + 20], 0xFFFFFFF0); }},
      {"subset offset",
       [](tools::ModelDescriptionFiles& f, size_t r) { base::StoreU32LE(&f.entry1[r + 24], 1 << 20); }},
      {"source offset", [](tools::ModelDescriptionFiles& f,
                           size_t r) { base::StoreU32LE(&f.entry1[r + 28], uint32_t(-int32_t(r) - 100)); }},
      {"mesh name", [](tools::ModelDescriptionFiles& f, size_t r) { base::StoreU32LE(&f.entry1[r + 52], 1 << 24); }},
      {"unterminated name",
       [](tools::ModelDescriptionFiles& f, size_t r) {
         f.entry1.back() = 'x';  // the mesh name points at the entry's last byte, not a zero
         // A name offset counts from its own field: r + 52 plus this value is size - 1. Looking
         // for the terminating zero from there would run past the entry.
         base::StoreU32LE(&f.entry1[r + 52], uint32_t(f.entry1.size() - 1 - (r + 52)));
       }},
      {"short header", [](tools::ModelDescriptionFiles& f, size_t) { f.entry1.resize(20); }},
      {"no entry 2", [](tools::ModelDescriptionFiles& f, size_t) { f.entry2.clear(); }},
  };
  for (const Case& c : cases) {
    // Fresh files for each case, so that one kind of damage cannot hide behind the one before it.
    tools::ModelDescriptionFiles f = tools::WriteModelDescription(Sample());
    c.damage(f, rec);
    Opened o(std::move(f));
    EXPECT_FALSE(o.ok) << c.name;
  }
}

TEST(ModelDescription, VertexFormatDisagreeingWithTheMorphFlagIsNotDeformed) {
  tools::ModelDescriptionDesc desc;
  desc.meshes = {Mesh(0x200, 2), Mesh(0x200, 2), Mesh(0x100, 2)};
  desc.meshes[1].vertexFormat = 0;      // flag says morphed, format says not
  desc.meshes[2].vertexFormat = 0x200;  // flag says skinned, format says morphed
  Opened o(desc);
  ASSERT_TRUE(o.ok);
  // Mask 0x300 covers the skinned bit 0x100 and the morphed bit 0x200. A disagreement clears both,
  // so meshes 1 and 2 count as neither kind.
  EXPECT_EQ(o.d.Mesh(0).flags & 0x300, 0x200u);
  EXPECT_EQ(o.d.Mesh(1).flags & 0x300, 0u);
  EXPECT_EQ(o.d.Mesh(2).flags & 0x300, 0u);
  EXPECT_EQ(o.d.MorphedMeshCount(), 1);
  EXPECT_EQ(o.d.SkinnedMeshCount(), 0);
}

}  // namespace

// Counts that the entries cannot hold ask for no per-frame work, so a damaged
// pack is refused before a block of their size is allocated and cleared.
TEST(ModelDescription, WorkSizesIgnoreCountsTheEntryCannotHold) {
  std::vector<uint8_t> header(64, 0);
  // With the accepted version word in place, the zero result has to come from the node count and
  // not from a version mismatch.
  base::StoreU32LE(header.data(), 0x10000);
  // At four bytes a node this count would already come to 2^32, which is 0 in 32-bit arithmetic.
  base::StoreU32LE(header.data() + 20, 0x40000000);  // nodes
  EXPECT_EQ(ModelDescription::GetWorkSize(header.data(), header.size()), 0u);
  std::vector<uint8_t> morphs(48, 0);
  base::StoreU32LE(morphs.data() + 12, 0x0FFFFFFF);
  EXPECT_EQ(TrackSet3::GetWorkSize(base::ByteView(morphs.data(), morphs.size())), 0u);
  std::vector<uint8_t> materials(64, 0);
  // The count at 12 is small and plausible, so the one at 16 has to be caught on its own.
  base::StoreU32LE(materials.data() + 12, 1);
  base::StoreU32LE(materials.data() + 16, 0x07FFFFFF);
  EXPECT_EQ(MaterialAnimSet::GetWorkSize(base::ByteView(materials.data(), materials.size())), 0u);
}

// Mesh buffers on the Direct3D stand-in: buffer contents are read back from
// the device, draws from its draw records.
#include "gfx/render/mesh/model_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "gfx/device/front/front_test_env.h"
#include "tools/model_pack_writer.h"

namespace {

namespace d11 = platform::d3d11;

// The device is started once for the whole suite, while the draw records are cleared before each
// test so that counts from an earlier test do not leak in.
class MeshBuffers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gfx::device::StartDevice(320, 180, 0); }
  void SetUp() override { d11::ClearDraws(Ctx()); }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
};

// Gives an empty vector when there is no buffer or the lock fails, so a comparison with expected
// contents fails instead of crashing. count must not exceed what the buffer holds.
template <class T, class B>
std::vector<T> ReadBack(B* buffer, size_t count) {
  std::vector<T> out;
  void* p = nullptr;
  if (!buffer || buffer->Lock(0, 0, &p, 1) < 0 || !p) return out;
  out.assign(static_cast<const T*>(p), static_cast<const T*>(p) + count);
  buffer->Unlock();
  return out;
}

tools::Bytes Floats(const std::vector<float>& v) {
  tools::Bytes b(v.size() * 4);
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// A plain mesh of `vertices` 12-byte positions with the given subsets.
struct Plain {
  tools::Bytes vertices, subsets;
  uint32_t format = 0;
  uint32_t mainStride = 12;
  // The source only views this object's bytes, so the Plain must stay alive and unresized until
  // Create has returned.
  ModelMeshSource Source(uint32_t vertexCount) const {
    ModelMeshSource s;
    s.vertices = base::ByteView(vertices.data(), vertices.size());
    s.vertexFormat = format;
    s.mainStride = mainStride;
    s.vertexCount = vertexCount;
    s.subsets = base::ByteView(subsets.data(), subsets.size());
    s.primitiveType = 4;
    return s;
  }
};

TEST_F(MeshBuffers, SubsetsAreRebasedAndRoundedAndDrawnInOrder) {
  Plain p;
  p.vertices = tools::Bytes(8 * 12, 0);
  // The middle subset has 2 vertices but no indices. It still moves the base from 3 to 5, which
  // the third subset's expected indices show.
  p.subsets = tools::WriteMeshSubsets({{3, {0, 1, 2}}, {2, {}}, {3, {0, 0xFFFF, 2, 1, 0, 2}}});
  ModelMesh mesh;
  ASSERT_TRUE(ModelMesh::Create(&mesh, p.Source(8)).ok());
  ASSERT_EQ(mesh.subsetCount(), 3u);
  EXPECT_EQ(mesh.indexBytes(), 128u + 0u + 128u);
  EXPECT_EQ(ReadBack<uint16_t>(mesh.indexBuffer(0)->buffer, 3), (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(mesh.indexBuffer(1)->buffer, nullptr);  // no indices: an empty buffer
  EXPECT_EQ(ReadBack<uint16_t>(mesh.indexBuffer(2)->buffer, 6), (std::vector<uint16_t>{5, 0xFFFF, 7, 6, 5, 7}));
  EXPECT_EQ(ReadBack<float>(mesh.mainBuffer()->buffer, 24).size(), 24u);

  mesh.BindVertexFormat();
  mesh.Draw();
  const std::vector<d11::DrawRecord>& draws = d11::Draws(Ctx());
  // Three subsets leave two records: the one without indices draws nothing.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].count, 3u);
  EXPECT_EQ(draws[1].count, 6u);

  // Index bytes of 64 indices fill a 128-byte step exactly; 65 take two.
  for (auto [n, bytes] : {std::pair{64u, 128u}, std::pair{65u, 256u}, std::pair{1u, 128u}}) {
    Plain q;
    // One vertex is enough, because every index is 0 and only the number of indices matters for
    // the rounding.
    q.vertices = tools::Bytes(12, 0);
    q.subsets = tools::WriteMeshSubsets({{1, std::vector<uint16_t>(n, 0)}});
    ModelMesh m;
    ASSERT_TRUE(ModelMesh::Create(&m, q.Source(1)).ok());
    EXPECT_EQ(m.indexBytes(), bytes) << n;
  }
}

TEST_F(MeshBuffers, DamagedSourcesLeaveAnEmptyMesh) {
  // The undamaged table has 14 bytes: the count, one entry {3, 3} and three indices. Cut to 10
  // bytes it has room for one index. The value stored at byte 10 turns the second index into 3,
  // one past the last vertex. A block of 20 bytes is short of the 36 that three vertices take.
  struct Case {
    const char* name;
    void (*damage)(Plain&, uint32_t* vertexCount);
  } cases[] = {
      {"table shorter than its count", [](Plain& p, uint32_t*) { p.subsets.resize(2); }},
      {"entries past the table", [](Plain& p, uint32_t*) { base::StoreU32LE(p.subsets.data(), 1000); }},
      {"indices past the table", [](Plain& p, uint32_t*) { p.subsets.resize(4 + 4 + 2); }},
      {"index past the vertex count", [](Plain& p, uint32_t*) { base::StoreU16LE(&p.subsets[8 + 2], 3); }},
      {"vertex count below the indices", [](Plain&, uint32_t* n) { *n = 2; }},
      {"vertices past their block", [](Plain& p, uint32_t*) { p.vertices.resize(20); }},
      // Refused before a second stream of 1.5 GiB is sized by the count.
      {"a morph stream for more vertices than indices reach",
       [](Plain& p, uint32_t* n) {
         p.format = 0x200;
         // With a stride of 0 the main stream needs no bytes, so the vertex block check cannot be
         // what refuses this case.
         p.mainStride = 0;
         *n = 0x4000000;
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh sound data, so one damage does not carry over into the next.
    Plain p;
    p.vertices = tools::Bytes(3 * 12, 0);
    p.subsets = tools::WriteMeshSubsets({{3, {0, 1, 2}}});
    uint32_t n = 3;
    c.damage(p, &n);
    ModelMesh mesh;
    EXPECT_FALSE(ModelMesh::Create(&mesh, p.Source(n)).ok()) << c.name;
    EXPECT_EQ(mesh.subsetCount(), 0u) << c.name;
    EXPECT_EQ(mesh.mainBuffer(), nullptr) << c.name;
    // Cleared inside the loop so that a draw is blamed on the case that made it.
    d11::ClearDraws(Ctx());
    mesh.Draw();
    EXPECT_TRUE(d11::Draws(Ctx()).empty()) << c.name;
  }
}

TEST_F(MeshBuffers, MainStreamSwappedSharedAndFixed) {
  // Big-endian words are swapped on the way into the buffer.
  Plain p;
  p.vertices = {0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0xC0, 0x40, 0, 0};  // 1, 2, -3
  ModelMeshSource s = p.Source(1);
  s.swap = true;
  ModelMesh mesh;
  ASSERT_TRUE(ModelMesh::Create(&mesh, s).ok());
  EXPECT_EQ(ReadBack<float>(mesh.mainBuffer()->buffer, 3), (std::vector<float>{1, 2, -3}));

  // A shared main buffer is adopted and outlives the mesh.
  GfxVertexBuffer shared;
  ASSERT_TRUE(shared.Create(12, 1, 0));
  s.swap = false;
  // s still carries its vertices, but a shared buffer takes precedence and they are not uploaded.
  s.shared = &shared;
  {
    // The inner scope runs the mesh's destructor before the shared buffer is read back below.
    ModelMesh user;
    ASSERT_TRUE(ModelMesh::Create(&user, s).ok());
    EXPECT_EQ(user.mainBuffer(), &shared);
    EXPECT_FALSE(user.ownsMainBuffer());
  }
  EXPECT_EQ(ReadBack<float>(shared.buffer, 3).size(), 3u);  // still alive

  // The two models' texture fix: uv at bytes 44 and 48, the source untouched.
  struct Fix {
    // The matching pairs give u 0.796 and v 1.074, then u 0.11 and v 0.12. The last two cross the
    // modes with the other pair's mesh, so they prove that both values must match.
    ModelMeshFix fix;
    float u, v;
  } fixes[] = {{{1, 49}, 1 * 0.313f + 0.483f, 2 * 0.327f + 0.42f},
               {{2, 0}, 1 * 0.01f + 0.1f, 2 * 0.01f + 0.1f},
               {{1, 0}, 1, 2},
               {{2, 49}, 1, 2}};
  // 13 floats make 52 bytes, the smallest stride the fix accepts. Floats 11 and 12 are bytes 44
  // and 48.
  std::vector<float> vertex(13, 0.0f);
  vertex[11] = 1;
  vertex[12] = 2;
  tools::Bytes data = Floats(vertex);
  for (const Fix& f : fixes) {
    // No subset table is given: the mesh then has no index buffers, but its main buffer is still
    // made.
    ModelMeshSource fs;
    fs.vertices = base::ByteView(data.data(), data.size());
    fs.mainStride = 52;
    fs.vertexCount = 1;
    fs.fix = f.fix;
    ModelMesh m;
    ASSERT_TRUE(ModelMesh::Create(&m, fs).ok());
    std::vector<float> out = ReadBack<float>(m.mainBuffer()->buffer, 13);
    ASSERT_EQ(out.size(), 13u);
    EXPECT_FLOAT_EQ(out[11], f.u) << f.fix.mode << " " << f.fix.meshIndex;
    EXPECT_FLOAT_EQ(out[12], f.v) << f.fix.mode << " " << f.fix.meshIndex;
  }
  // Still the value from before the loop, which shows that the fix was applied to a copy.
  EXPECT_EQ(base::LoadF32LE(&data[44]), 1.0f);
}

// The values suit the planar test: each position is longer than 1.5 because its z is 3, and each
// normal has length 1.
std::vector<tools::DeformVertex> Batch(uint32_t n, float base) {
  std::vector<tools::DeformVertex> b;
  for (uint32_t i = 0; i < n; ++i) b.push_back({{base + float(i), 2.0f + float(i), 3.0f}, {0.0f, 0.0f, -1.0f}});
  return b;
}

TEST_F(MeshBuffers, PlanarMorphDataIsInterleavedInPlace) {
  const std::vector<std::vector<tools::DeformVertex>> batches = {Batch(3, 10), Batch(2, 20)};
  tools::Bytes planar = tools::WritePlanarMorphSource(batches);
  const tools::Bytes interleaved = tools::WriteMorphSource(batches);
  // The first byte makes the little-endian count word 3, the size of the first batch. The second
  // batch's count stands in the source itself, at byte 72.
  uint8_t header[16] = {3};
  // No main vertices are needed here: the main stride stays 0, so the empty block passes the size
  // check.
  ModelMeshSource s;
  s.vertexFormat = 0x200 | 0x30;
  s.vertexCount = 5;
  s.second = planar.data();
  s.secondSize = planar.size();
  s.secondHeader = base::ByteView(header, sizeof(header));
  ModelMesh mesh;
  ASSERT_TRUE(ModelMesh::Create(&mesh, s).ok());
  EXPECT_EQ(planar, interleaved);  // written back over the model data
  std::vector<float> want;
  for (const auto& b : batches)
    for (const tools::DeformVertex& v : b)
      want.insert(want.end(), {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2]});
  EXPECT_EQ(mesh.ReadSecondStream(), want);
  // Made again from the converted data: the test sees normals, and the
  // source is uploaded as it stands (the block count word included).
  ModelMesh again;
  ASSERT_TRUE(ModelMesh::Create(&again, s).ok());
  EXPECT_EQ(planar, interleaved);
  std::vector<float> second = again.ReadSecondStream();
  // Only the first 3 vertices (18 floats) are compared. After them the raw copy contains the count
  // word, which shifts the second batch by one float.
  EXPECT_TRUE(std::equal(want.begin(), want.begin() + 18, second.begin()));

  // A block count beyond the vertex count ends the walk; so does the source's end.
  for (uint32_t first : {6u, 2u}) {
    tools::Bytes p2 = tools::WritePlanarMorphSource(batches);
    header[0] = uint8_t(first);
    s.second = p2.data();
    // With a first count of 2 the block needs 48 bytes plus its count word, 52 in all, and the
    // source ends at 48. A count of 6 is above the 5 vertices. Neither block is converted, so all
    // 30 floats stay zero.
    s.secondSize = first == 2 ? 2 * 24 : p2.size();
    ModelMesh m;
    EXPECT_TRUE(ModelMesh::Create(&m, s).ok());
    EXPECT_EQ(m.ReadSecondStream(), std::vector<float>(30, 0.0f)) << first;
  }
}

TEST_F(MeshBuffers, SkinnedGroupsAreCompacted) {
  tools::SkinVertexDesc a{{1, 2, 3}, {0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0}};
  tools::SkinVertexDesc b{{4, 5, 6}, {0, 1, 0}, {0, 1, 0, 0}, {0.5f, 0, 0}};
  tools::SkinVertexDesc c{{7, 8, 9}, {1, 0, 0}, {0, 1, 1, 1}, {0.2f, 0.3f, 0.1f}};
  using Group = std::array<std::vector<tools::SkinVertexDesc>, 4>;
  // Each group's slot selects the entry size: a takes 28 bytes and b 32, so the second group's
  // counts are read at byte 60 and c, with 40 bytes, at 76.
  Group first, second;
  first[0] = {a};
  first[1] = {b};
  second[3] = {c};
  tools::Bytes src = tools::WriteSkinSource({first, second});
  // As little-endian words these are the first group's counts 1, 1, 0, 0. The source itself starts
  // with the entries.
  uint8_t header[16] = {1, 0, 0, 0, 1};
  ModelMeshSource s;
  s.vertexFormat = 0x80 | 0x30;
  s.vertexCount = 3;
  s.second = src.data();
  s.secondSize = src.size();
  s.secondHeader = base::ByteView(header, sizeof(header));
  ModelMesh mesh;
  ASSERT_TRUE(ModelMesh::Create(&mesh, s).ok());
  EXPECT_EQ(mesh.ReadSecondStream(), (std::vector<float>{1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 1, 0, 7, 8, 9, 1, 0, 0}));
  // A vertex count below the groups' stops the walk there.
  s.vertexCount = 1;
  ModelMesh one;
  ASSERT_TRUE(ModelMesh::Create(&one, s).ok());
  EXPECT_EQ(one.ReadSecondStream(), (std::vector<float>{1, 2, 3, 0, 0, 1}));
}

TEST_F(MeshBuffers, UploadHandShake) {
  tools::Bytes src(3 * 24, 0);
  // A first count of 0 is harmless here: the zero source does not look planar, so it is copied as
  // it stands and the header is not used.
  uint8_t header[16] = {};
  Plain p;
  p.vertices = tools::Bytes(3 * 8, 0);
  p.subsets = tools::WriteMeshSubsets({{3, {0, 1, 2}}});
  ModelMeshSource s = p.Source(3);
  s.vertexFormat = 0x200 | 0x30 | 1;
  s.mainStride = 8;
  s.second = src.data();
  s.secondSize = src.size();
  s.secondHeader = base::ByteView(header, sizeof(header));
  ModelMesh mesh;
  ASSERT_TRUE(ModelMesh::Create(&mesh, s).ok());

  // One grant per cycle, whichever of the racing workers gets it.
  std::atomic<int> granted{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&] {
      if (float* copy = mesh.AcquireVertexUpload()) {
        copy[0] = 42.0f;
        ++granted;
      }
    });
  // Joining also guarantees that the winner has written its value before UploadVertices reads the
  // copy.
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(granted.load(), 1);
  EXPECT_TRUE(mesh.IsUploaded());  // a granted upload is pending
  EXPECT_EQ(mesh.AcquireVertexUpload(), nullptr);
  mesh.UploadVertices(9);
  EXPECT_EQ(mesh.uploadStamp(), 9u);
  EXPECT_EQ(mesh.ReadSecondStream().at(0), 42.0f);
  // The upload has cleared the counter. The mesh has not been bound yet and its draw stamp is 0,
  // so this also needs a present count above 0.
  EXPECT_FALSE(mesh.IsUploaded());
  float* again = mesh.AcquireVertexUpload();
  ASSERT_NE(again, nullptr);
  // Ends the second grant. Left pending, it would keep IsUploaded true after the present below.
  mesh.UploadVertices(10);

  // Bound for the frame being drawn, then one present later free.
  mesh.BindVertexFormat();
  EXPECT_TRUE(mesh.IsUploaded());
  GfxPresent();
  EXPECT_FALSE(mesh.IsUploaded());

  // Both streams are bound for the draw; a mesh without a second stream never
  // grants an upload.
  d11::ClearDraws(Ctx());
  mesh.Draw();
  ASSERT_EQ(d11::Draws(Ctx()).size(), 1u);
  // Format 0 has neither second-stream bit, so there is no buffer to upload into and the request
  // is turned down before the counter is touched.
  Plain q;
  q.vertices = tools::Bytes(3 * 12, 0);
  q.subsets = tools::WriteMeshSubsets({{3, {0, 1, 2}}});
  ModelMesh plain;
  ASSERT_TRUE(ModelMesh::Create(&plain, q.Source(3)).ok());
  EXPECT_EQ(plain.AcquireVertexUpload(), nullptr);
  EXPECT_FALSE(plain.deformed());
}

}  // namespace

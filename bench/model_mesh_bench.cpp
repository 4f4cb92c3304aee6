// Mesh work of model drawing: CPU skinning of 1- to 4-bone vertices against
// the same weighted-matrix sum written plainly with glm over the same
// vertices (goal: at most 1.2 times glm's time), with a memcpy of the same
// bytes as the bandwidth floor; morphing with 2 and 26 targets (ns per
// vertex); sorting, culling and pass masks of a 100-mesh model; and drawing
// that model through the Direct3D translation layer (per model).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_deform.h"
#include "gfx/model/model_description.h"
#include "platform/d3d11/standin.h"
#include "tools/model_pack_writer.h"
#include "tools/shader_pack_writer.h"

namespace {

// Times the stages a model's vertices and meshes go through, on synthetic data built before the
// timed loops. SkinData feeds the engine's skinning kernel, the glm loop and the memcpy with
// identical bytes, so for a given bone count their per-vertex rates compare directly. Model feeds
// both the sort, mask and cull pass and the drawing; of all the benchmarks here, only the drawing
// one sets up a graphics device. Skinning and morphing write six floats a vertex, position then
// normal, into a buffer that is allocated once.
constexpr uint32_t kVertices = 4096;
// Bone slots are stored in single bytes and taken modulo this, so it must not exceed 256.
constexpr uint32_t kPalette = 32;

// Holds one batch of vertices that all use the same number of bones, as packed source bytes,
// together with the palette in both matrix types. The constructor's argument must be 1 to 4,
// because it indexes counts and the four batch lists.
struct SkinData {
  tools::Bytes source;
  std::vector<tools::SkinVertexDesc> verts;
  std::vector<Matrix4> skin;
  std::vector<glm::mat4> glmSkin;  // the same matrices for column vectors
  // Vertices per bone count, with index 0 for one bone; a single entry is non-zero.
  uint32_t counts[4] = {};
  explicit SkinData(int bones) {
    for (uint32_t i = 0; i < kPalette; ++i) {
      Matrix4 r, t, m;
      MtxRotationY(&r, 0.1f * float(i));
      MtxTranslation(&t, float(i), 0.5f, -float(i));
      // Rotation comes first and translation second, in row-vector order, so the offset ends up in
      // row 3.
      MtxMultiply(&m, &r, &t);
      skin.push_back(m);
      glm::mat4 g;
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) g[a][b] = m.m[a][b];  // column a of g = row a of m
      glmSkin.push_back(g);
    }
    std::array<std::vector<tools::SkinVertexDesc>, 4> batch;
    for (uint32_t i = 0; i < kVertices; ++i) {
      tools::SkinVertexDesc v{};
      v.position[0] = float(i % 17);
      v.position[1] = float(i % 5);
      v.position[2] = 1.0f;
      v.normal[1] = 1.0f;
      // Vertex 5 gets slots 35, 38, 41 and 44 modulo 32, that is 3, 6, 9 and 12. The four slots of
      // a vertex always differ, and as 7 and 32 share no factor, 32 vertices in a row reach every
      // matrix.
      for (int j = 0; j < 4; ++j) v.bones[j] = uint8_t((i * 7 + uint32_t(j) * 3) % kPalette);
      v.weights[0] = bones == 2 ? 0.4f : 0.3f;
      v.weights[1] = 0.3f;
      v.weights[2] = 0.2f;
      batch[size_t(bones - 1)].push_back(v);
      verts.push_back(v);
    }
    counts[bones - 1] = kVertices;
    // The other three batch lists stay empty but are still passed, since a list's place stands for
    // its bone count.
    source = tools::WriteSkinSource({batch});
  }
};

void BM_SkinKernel(benchmark::State& state) {
  const int bones = int(state.range(0));
  SkinData d(bones);
  std::vector<float> out(kVertices * 6);
  // The palette points into d.skin, so d must outlive it.
  gfx::model::SkinPalette p{d.skin.data(), nullptr, kPalette};
  for (auto _ : state) {
    gfx::model::SkinVertices(p, base::ByteView(d.source.data(), d.source.size()), d.counts, out.data(), kVertices);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinKernel)->DenseRange(1, 4);

// The same sum written plainly with glm over records read the same way.
void BM_SkinGlm(benchmark::State& state) {
  const int bones = int(state.range(0));
  SkinData d(bones);
  std::vector<float> out(kVertices * 6);
  const uint32_t stride = gfx::model::kSkinRecordBytes[bones - 1];
  for (auto _ : state) {
    const uint8_t* rec = d.source.data();
    for (uint32_t i = 0; i < kVertices; ++i, rec += stride) {
      float f[6];
      // Copying the floats out avoids reading them through a cast byte pointer, which would break
      // aliasing rules.
      std::memcpy(f, rec, 24);
      const glm::vec4 pos(f[0], f[1], f[2], 1.0f), nrm(f[3], f[4], f[5], 0.0f);
      uint32_t slot[4];
      float w[4];
      // One bone needs no stored weight: its slot is in byte 27 and its weight is 1.
      if (bones == 1) {
        slot[0] = rec[27];
        w[0] = 1.0f;
      } else if (bones == 2) {
        // The stored weight belongs to byte 27 in this branch and the next. Here that is bone 1,
        // so bone 0 takes the remainder.
        slot[0] = rec[26];
        slot[1] = rec[27];
        std::memcpy(&w[1], rec + 28, 4);
        w[0] = 1.0f - w[1];
      } else {
        // Slots run backwards from byte 27, and one weight fewer than the bones is stored. The
        // last bone gets what is left: weights of 0.3, 0.3 and 0.2 leave 0.2 for a fourth.
        for (int j = 0; j < bones; ++j) slot[j] = rec[27 - j];
        std::memcpy(w, rec + 28, 4 * size_t(bones - 1));
        float rest = 1.0f;
        for (int j = 0; j < bones - 1; ++j) rest -= w[j];
        w[bones - 1] = rest;
      }
      glm::vec4 p(0.0f), n(0.0f);
      for (int j = 0; j < bones; ++j) {
        const glm::mat4& m = d.glmSkin[slot[j]];
        p += w[j] * (pos * m);
        n += w[j] * (nrm * m);
      }
      float* o = out.data() + 6 * i;
      o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = n.x, o[4] = n.y, o[5] = n.z;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinGlm)->DenseRange(1, 4);

// The bandwidth floor: the source read and the output written.
void BM_SkinMemcpy(benchmark::State& state) {
  SkinData d(int(state.range(0)));
  // Room for the source bytes plus 24 output bytes a vertex, 4096 * 24 = 98304.
  std::vector<uint8_t> in(d.source), out(d.source.size() + kVertices * 24);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    // Stands for the skinned output; the minimum keeps the copy from reading past the end of the
    // source.
    std::memcpy(out.data() + in.size(), in.data(), std::min<size_t>(in.size(), kVertices * 24));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinMemcpy)->DenseRange(1, 4);

void BM_Morph(benchmark::State& state) {
  const int targets = int(state.range(0));
  std::vector<tools::DeformVertex> batch(kVertices);
  for (uint32_t i = 0; i < kVertices; ++i) batch[i] = {{float(i), 1, 2}, {0, 1, 0}};
  tools::Bytes source = tools::WriteMorphSource({batch});
  tools::Bytes deltas = tools::WriteMorphDeltas({batch});
  // The targets all view the same delta bytes at weight 0.1, so 26 targets add arithmetic but no
  // further delta memory. The deltas buffer must outlive these views.
  std::vector<gfx::model::MorphTarget> t(size_t(targets),
                                         gfx::model::MorphTarget{base::ByteView(deltas.data(), deltas.size()), 0.1f});
  std::vector<float> out(kVertices * 6);
  for (auto _ : state) {
    gfx::model::MorphVertices(base::ByteView(source.data(), source.size()), kVertices, t.data(), targets, {},
                              out.data(), kVertices);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts vertices, not vertices times targets, so time per item grows with the target count.
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_Morph)->Arg(2)->Arg(26);

// A 100-mesh model over the given material draw modes.
struct Model {
  // The byte buffers are declared before the objects opened on them, so they are destroyed after
  // them. d is also handed the address of materials, so use a Model in place and don't copy or
  // move it.
  tools::ModelDescriptionFiles files;
  tools::Bytes materialBytes;
  MaterialAnimSet materials;
  ModelDescription d;
  Model() {
    tools::ModelDescriptionDesc desc;
    for (int i = 0; i < 100; ++i) {
      tools::ModelMeshDesc m;
      m.orderGroup = i % 3;
      m.sortCentre[0] = float(i);
      // Only seven different z values over a hundred meshes, so the depth sort meets many ties.
      m.sortCentre[2] = float(i % 7);
      // Centre and radius are the same for all the meshes, so culling tests one sphere a hundred
      // times.
      m.centre[2] = 5.0f;
      m.radius = 1.0f;
      m.passWord = uint32_t(i % 4) << 12;
      m.vertexFormat = 0x31;
      m.vertexCount = 3;
      // Must match one of the four material ids, 0 to 3, made below.
      m.materialId = uint32_t(i % 4);
      m.value32 = 32;
      // Three vertices of 32 bytes; keep this in step with vertexCount and value32.
      m.geometry = tools::Bytes(3 * 32, 0);
      m.subsets = tools::WriteMeshSubsets({{3, {0, 1, 2}}});
      desc.meshes.push_back(m);
    }
    files = tools::WriteModelDescription(desc);
    std::vector<tools::MaterialDesc> mats(4);
    for (uint32_t i = 0; i < 4; ++i) mats[i].id = i;
    materialBytes = tools::WriteMaterialAnimSet(mats);
    materials = std::move(MaterialAnimSet::Init(base::ByteView(materialBytes.data(), materialBytes.size())).value());
    d = std::move(ModelDescription::Open(files.entry1.data(), files.entry1.size(),
                                         base::ByteView(files.entry2.data(), files.entry2.size()))
                      .value());
    d.BindMaterials(&materials);
  }
};

void BM_OrderCullMasks(benchmark::State& state) {
  Model model;
  Matrix4 view, proj, vp;
  MtxIdentity(&view);
  MtxPerspectiveFov(&proj, 1.0f, 1.0f, 1.0f, 100.0f);
  MtxMultiply(&vp, &view, &proj);
  uint32_t word = 0x10001000;
  for (auto _ : state) {
    // The word switches between 0x10000000, used first, and 0x10001000.
    word ^= 0x1000;  // a new mode word each time: masks recomputed
    model.d.SortByDepth(view);
    model.d.UpdatePassMasks(word);
    int visible = 0;
    for (int i = 0; i < 100; ++i) visible += model.d.IsVisible(i, vp, true);
    benchmark::DoNotOptimize(visible);
  }
}
BENCHMARK(BM_OrderCullMasks)->Unit(benchmark::kMicrosecond);

void BM_DrawModel(benchmark::State& state) {
  // The library may call this function several times while it settles on an iteration count; the
  // static makes the device and shader pack just once. A failed pack load gives false too, and so
  // also ends in the skip below.
  static bool ready = [] {
    DisplaySettings& ds = GetDisplaySettings();
    ds.resX = 640;
    ds.resY = 360;
    ds.windowMode = 0;
    ds.vsync = 0;
    GfxInit(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    if (!GfxGetDevice()) return false;
    platform::d3d11::SetDrawRecording(GfxGetDevice()->GetImmediateContext(), false);
    tools::Bytes pack = tools::WritePlainShaderPack({0, 2000});
    return LoadShaderPackFromMemory(pack.data(), pack.size());
  }();
  if (!ready) {
    state.SkipWithError("no device");
    return;
  }
  // Built only once the device is ready, and outside the timed loop.
  Model model;
  for (auto _ : state) model.d.Draw(0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawModel)->Unit(benchmark::kMicrosecond);

}  // namespace

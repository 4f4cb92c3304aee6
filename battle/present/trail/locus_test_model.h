// Test aid: models with trail nodes held in memory (read through the
// trail model ops) and a draw sink that records what trails queue.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/present/trail/locus.h"
#include "tools/model_pack_writer.h"

namespace BTL::test {

struct FakeNode {
  int32_t key = 0;
  uint32_t count = 0;        // point count as stored
  tools::Bytes data;         // the point table
  size_t room = ~size_t(0);  // bytes of node data from the table on (default: the table)
  int32_t bone = 0;
  int32_t material = 0;
};

struct FakeModel {
  std::vector<FakeNode> nodes;
  Matrix4 bone{};  // every bone's matrix
  uint32_t flags = 0;
  uint32_t materialKey = 0;
  bool textured = true;

  FakeModel() { MtxIdentity(&bone); }
  FakeModel& Node(int32_t key, const std::vector<tools::TrailPointDesc>& points) {
    FakeNode n;
    n.key = key;
    n.count = uint32_t(points.size());
    n.data = tools::WriteTrailPoints(points);
    nodes.push_back(n);
    return *this;
  }
};

inline TexDicEntry gFakeTexture{};

inline const FakeModel* Fake(const void* m) { return static_cast<const FakeModel*>(m); }

inline LocusModelOps FakeOps() {
  LocusModelOps o;
  o.findNode = [](const void* m, int32_t key) {
    for (size_t i = 0; i < Fake(m)->nodes.size(); ++i)
      if (Fake(m)->nodes[i].key == key) return int(i);
    return -1;
  };
  o.pointCount = [](const void* m, int n) { return Fake(m)->nodes[size_t(n)].count; };
  o.pointData = [](const void* m, int n) {
    const FakeNode& f = Fake(m)->nodes[size_t(n)];
    return base::ByteView(f.data.data(), f.room < f.data.size() ? f.room : f.data.size());
  };
  o.bone = [](const void* m, int n) { return Fake(m)->nodes[size_t(n)].bone; };
  o.material = [](const void* m, int n) { return Fake(m)->nodes[size_t(n)].material; };
  o.boneMatrix = [](const void* m, int32_t, Matrix4* out) { *out = Fake(m)->bone; };
  o.materialFlags = [](const void* m, int32_t) { return Fake(m)->flags; };
  o.materialKey = [](const void* m, int32_t) { return Fake(m)->materialKey; };
  o.texture = [](const void* m, int32_t) -> TexDicEntry* { return Fake(m)->textured ? &gFakeTexture : nullptr; };
  return o;
}

// Records every call, in order.
class RecordingSink : public LocusDrawSink {
 public:
  struct Batch {
    std::vector<SysPrimitiveVertex> vertices;
    std::vector<uint16_t> indices;
    int queue;
    int32_t key;
  };
  std::vector<std::string> calls;
  std::vector<Batch> batches;

  void PushState(int q, int32_t k) override { calls.push_back("push " + std::to_string(q) + " " + std::to_string(k)); }
  void TrailStates(int q, int32_t, int32_t blend) override {
    calls.push_back("states " + std::to_string(q) + " " + std::to_string(blend));
  }
  void Strip(const SysPrimitiveVertex* v, int n, const uint16_t* idx, int m, CSysTexObj* texture, int q,
             int32_t k) override {
    calls.push_back("strip " + std::to_string(q));
    if (n > kLocusMaxVertices || m > kLocusMaxIndices || !texture || !texture->IsValid()) calls.push_back("overrun");
    batches.push_back(Batch{{v, v + n}, {idx, idx + m}, q, k});
  }
  void PopState(int q, int32_t k) override { calls.push_back("pop " + std::to_string(q) + " " + std::to_string(k)); }
};

// Installs the fake ops and a recording sink for a test's life.
struct TrailWorld {
  RecordingSink sink;
  TrailWorld() {
    SetLocusModelOps(FakeOps());
    SetLocusDrawSink(&sink);
  }
  ~TrailWorld() {
    SetLocusModelOps(ModelDescriptionLocusOps());
    SetLocusDrawSink(nullptr);
  }
};

}  // namespace BTL::test

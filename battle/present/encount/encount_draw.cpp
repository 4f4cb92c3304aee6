// The encounter transition's drawing through the primitive batcher.
#include "battle/present/encount/encount_draw.h"

#include <algorithm>
#include <vector>

#include "battle/core/main_root.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/render_system.h"

namespace BTL {
namespace {

uint32_t Argb(float r, float g, float b, float a) {
  auto c = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

class RendererSink : public EncountDrawSink {
 public:
  void Begin(int32_t key) override {
    key_ = key;
    KW::CCaptureTexture* capture = nullptr;
    if (CBtlMainRoot* root = GetBtlMainRoot()) capture = root->GetCaptureTexture();
    if (capture != registered_) {
      if (registered_) GetSharedTexDic()->Unregister(kEncountPictureName, registered_);
      if (capture) GetSharedTexDic()->Register(kEncountPictureName, capture);
      registered_ = capture;
      picture_.Init(kEncountPictureName, nullptr);
    }
  }
  void Backdrop(const float rgb[3], float alpha) override {
    CSysPrimitive* p = Prim();
    if (!p) return;
    p->Begin(CSysPrimitive::kQuadBatch);
    p->AddQuadOneColor(0, 0, 0, kEncountWidth, kEncountHeight, 0, Argb(rgb[0], rgb[1], rgb[2], alpha), 0, 0, 0, 0, 0);
    p->Draw(kEncountDrawQueue, key_, 0, 0);
  }
  void Picture() override {
    CSysPrimitive* p = Prim();
    if (!p || !registered_) return;
    p->Begin(CSysPrimitive::kQuadBatch);
    p->SetTexture(&picture_, nullptr);
    p->AddQuadOneColor(0, 0, 0, kEncountWidth, kEncountHeight, 0, 0xFFFFFFFF, 0, 0, 1, 1, 0);
    p->Draw(kEncountDrawQueue, key_, 0, 0);
  }
  void Shards(const EncountShardVertex* vertices, uint32_t, const uint16_t* indices, uint32_t,
              const EncountShard* shards, uint32_t shardCount, const float*) override {
    CSysPrimitive* p = Prim();
    if (!p || !registered_) return;
    // Front faces, batched as triangle lists up to the batcher's room.
    std::vector<SysPrimitiveVertex> v;
    std::vector<uint16_t> idx;
    auto flush = [&] {
      if (v.empty()) return;
      p->Begin(CSysPrimitive::kTriangleList);
      p->SetTexture(&picture_, nullptr);
      p->AddVerticesIndexed(v.data(), int(v.size()), idx.data(), int(idx.size()));
      p->Draw(kEncountDrawQueue, key_, 0, 0);
      v.clear();
      idx.clear();
    };
    for (uint32_t i = 0; i < shardCount; ++i) {
      const EncountShard& s = shards[i];
      if (v.size() + s.frontCount > size_t(p->GetVertexCapacity()) ||
          idx.size() + s.frontIndexCount > size_t(p->GetIndexCapacity()))
        flush();
      if (s.frontCount > size_t(p->GetVertexCapacity()) || s.frontIndexCount > size_t(p->GetIndexCapacity())) continue;
      const uint16_t base = uint16_t(v.size());
      const Vec2 off = CBtlEncountShatter::PictureOffset(s.rotation);
      for (uint32_t k = 0; k < s.frontCount; ++k) {
        const EncountShardVertex& sv = vertices[s.firstVertex + k];
        const Vec3 q = EncountShardPoint(s, sv);
        v.push_back(SysPrimitiveVertex{q.x, q.y, 0.0f, sv.color, sv.u + off.x, sv.v + off.y, 0, 0});
      }
      for (uint32_t k = 0; k < s.frontIndexCount; ++k) idx.push_back(uint16_t(base + indices[s.firstIndex + k]));
    }
    flush();
  }
  void ShardGlow(const EncountPhase&, float) override {}
  void Lines(const EncountLineVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
             const EncountPhase&, bool) override {
    CSysPrimitive* p = Prim();
    if (!p) return;
    std::vector<SysPrimitiveVertex> v;
    for (uint32_t i = 0; i + 1 < indexCount; i += 2) {
      if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount) continue;
      for (uint16_t k : {indices[i], indices[i + 1]}) {
        const EncountLineVertex& l = vertices[k];
        v.push_back(SysPrimitiveVertex{l.x, l.y, 0, l.color, 0, 0, 0, 0});
      }
      if (v.size() + 2 > size_t(p->GetVertexCapacity())) Post(p, &v);
    }
    Post(p, &v);
  }
  void FinalFilter(const EncountConfig&, float) override {}
  void End() override {}
  void RequestCapture() override {
    if (registered_) RenderSystem::Get().RequestCaptureInto(registered_, 1);
  }

 private:
  static CSysPrimitive* Prim() {
    CSysPrimitive* p = GetSysPrimitive();
    return p && p->GetVertexCapacity() > 0 ? p : nullptr;
  }
  void Post(CSysPrimitive* p, std::vector<SysPrimitiveVertex>* v) {
    if (v->empty()) return;
    p->Begin(CSysPrimitive::kLineList);
    p->AddVertices(v->data(), int(v->size()));
    p->Draw(kEncountDrawQueue, key_, 0, 0);
    v->clear();
  }

  int32_t key_ = 0;
  KW::CCaptureTexture* registered_ = nullptr;
  CSysTexObj picture_;
};

}  // namespace

EncountDrawSink& RendererEncountSink() {
  static RendererSink sink;
  return sink;
}

Vec3 EncountShardPoint(const EncountShard& shard, const EncountShardVertex& v) {
  Matrix4 m;
  MtxRotationQuat(&m, &shard.rotation);
  const Vec3 local{v.x, v.y, v.z};
  Vec3 out;
  Vec3TransformNormal(&out, &local, &m);
  return Vec3{out.x + shard.centre.x, out.y + shard.centre.y, out.z + shard.centre.z};
}

}  // namespace BTL

// Motion trails: a ribbon that follows the points of a model's trail node
// (typically the base and the tip of a blade) over its last frames. Every
// frame a trail samples the node's points into a ring of 128 samples and
// ages the samples it holds; its draw turns each point's samples into a
// smooth curve (a natural spline over chord length) and the curves into
// triangle strips, one strip per pair of neighbouring points, the last
// joined back to the first.
//
// A trail set keeps a list of models and makes trails by node key from the
// first listed model that has the key. The handle twins (CLocusMH and the
// sets over them) name their models by model-instance handles of the render
// model manager and compare whole handles. A model's trail nodes are data: a
// node without points, or whose point table does not lie inside the
// model's data, makes no trail.
#pragma once
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "battle/core/fsm/base.h"
#include "battle/core/fsm/id_manager.h"
#include "engine/math.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/frame/model_manager.h"

namespace BTL {

// How trails read a model: its node set, skeleton and materials. The
// default reads a ModelDescription; tests put in their own.
struct LocusModelOps {
  // The node with the key, -1 when none.
  int (*findNode)(const void* model, int32_t key) = nullptr;
  uint32_t (*pointCount)(const void* model, int node) = nullptr;
  // The node's data up to the end of the model's node data.
  base::ByteView (*pointData)(const void* model, int node) = nullptr;
  int32_t (*bone)(const void* model, int node) = nullptr;
  int32_t (*material)(const void* model, int node) = nullptr;
  // The bone's world matrix; the identity for a bone the model lacks.
  void (*boneMatrix)(const void* model, int32_t bone, Matrix4* out) = nullptr;
  uint32_t (*materialFlags)(const void* model, int32_t material) = nullptr;
  uint32_t (*materialKey)(const void* model, int32_t material) = nullptr;
  TexDicEntry* (*texture)(const void* model, int32_t material) = nullptr;
};
// The ops over ModelDescription.
const LocusModelOps& ModelDescriptionLocusOps();
void SetLocusModelOps(const LocusModelOps& ops);
const LocusModelOps& GetLocusModelOps();

// Where a trail's drawing goes: the render states between a push and a pop
// of the state record, and one triangle-strip batch. The default posts to
// the draw queues through the shared primitive batcher.
class LocusDrawSink {
 public:
  virtual ~LocusDrawSink() = default;
  virtual void PushState(int queue, int32_t key) = 0;
  // Cull none, Z test on, Z write off, alpha test off, blending on, sampler
  // 0 clamped in U, V and W, then the model draw mode of the blend kind.
  virtual void TrailStates(int queue, int32_t key, int32_t blendKind) = 0;
  virtual void Strip(const SysPrimitiveVertex* vertices, int n, const uint16_t* indices, int m, CSysTexObj* texture,
                     int queue, int32_t key) = 0;
  virtual void PopState(int queue, int32_t key) = 0;
};
LocusDrawSink& DefaultLocusDrawSink();
void SetLocusDrawSink(LocusDrawSink* sink);  // null: the default
LocusDrawSink& GetLocusDrawSink();

// One node's point record: 24 bytes, position and U big-endian, the colour
// word as stored.
constexpr uint32_t kLocusPointBytes = 24;
constexpr int kLocusRing = 128;
// The primitive batcher's room for one batch.
constexpr int kLocusMaxVertices = 8192;
constexpr int kLocusMaxIndices = 16384;

class CLocus : public CBase {
 public:
  CLocus() = default;
  ~CLocus() override;

  // False (and nothing held) when the model has no node with the key or
  // the node's points are missing or outside the model's data.
  bool Init(const Matrix4* parent, const void* model, int32_t key);
  void Release();
  void Sample();
  // Builds the ribbon and queues it; false when nothing was queued.
  bool Draw();

  void SetParentMatrix(const Matrix4* m) { parent_ = m ? m : &own_; }
  const Matrix4* GetParentMatrix() const { return parent_; }
  void SetDrawValue(int32_t v) { drawValue_ = v; }
  int32_t GetDrawValue() const { return drawValue_; }
  void SetMaxAge(int32_t v) { maxAge_ = v; }
  int32_t GetMaxAge() const { return maxAge_; }
  void SetSubdivisions(uint32_t s) { subdivisions_ = s; }
  uint32_t GetSubdivisions() const { return subdivisions_; }
  void SetIntensity(float v) { intensity_ = v; }
  float GetIntensity() const { return intensity_; }
  void SetHidden(uint8_t h) { hidden_ = h; }
  uint8_t GetHidden() const { return hidden_; }
  void SetColor(float r, float g, float b, float a) { color_[0] = r, color_[1] = g, color_[2] = b, color_[3] = a; }
  void SetColorVec(const Vec4& c) { SetColor(c.x, c.y, c.z, c.w); }
  void GetColor(float* r, float* g, float* b, float* a) const {
    *r = color_[0], *g = color_[1], *b = color_[2], *a = color_[3];
  }
  Vec4 GetColorVec() const { return {color_[0], color_[1], color_[2], color_[3]}; }
  const float* GetColorPtr() const { return color_; }
  const void* GetModel() const { return model_; }
  int32_t GetNodeKey() const { return key_; }
  int32_t GetSampleCount() const { return sampleCount_; }
  uint32_t GetWriteIndex() const { return writeIndex_; }
  uint32_t GetPointCount() const { return pointCount_; }
  int32_t GetBlendKind() const { return blendKind_; }
  int32_t GetDrawQueue() const { return drawQueue_; }
  CSysTexObj& Texture() { return texture_; }
  // Sample s (0 = newest) of point i.
  Vec3 SampleAt(int s, uint32_t i) const;

  // The strip indices of C points with S vertices each: C x (2S + 1).
  static void BuildIndices(uint16_t* out, uint32_t points, uint32_t subdivisions);
  // A point colour with the intensity and tint applied, packed again.
  static uint32_t ShadeColor(uint32_t argb, int32_t blendKind, float intensity, const float tint[4]);

 protected:
  int32_t GetNode() const { return node_; }
  void SetDrawQueue(int32_t q) { drawQueue_ = q; }

 private:
  Matrix4 own_{};
  const Matrix4* parent_ = &own_;
  const void* model_ = nullptr;
  int32_t key_ = 0;
  int32_t node_ = -1;
  int32_t bone_ = -1;
  int32_t material_ = -1;
  int32_t blendKind_ = 0;
  int32_t drawQueue_ = 4;
  const uint8_t* points_ = nullptr;
  std::vector<Vec3> positions_;  // kLocusRing x C
  std::vector<int32_t> ages_;    // kLocusRing
  // The draw's work arrays: the samples of one point, its curve, the
  // ribbon's vertices and strip indices.
  std::vector<Vec3> drawSamples_, drawCurve_;
  std::vector<SysPrimitiveVertex> drawVertices_;
  std::vector<uint16_t> drawIndices_;
  uint32_t pointCount_ = 0;
  int32_t sampleCount_ = 0;
  uint32_t writeIndex_ = 0;
  int32_t drawValue_ = 0;
  int32_t maxAge_ = 32;
  uint32_t subdivisions_ = 32;
  float intensity_ = 1.0f;
  uint8_t hidden_ = 0;
  float color_[4] = {1, 1, 1, 1};
  CSysTexObj texture_;
};

// The handle twin of a trail: the model is the one the instance was made
// for, resolved once here, and the draw queue comes from the instance's key
// of the node (5 when its bits 12-15 are 4, else 4).
class CLocusMH : public CLocus {
 public:
  using Handle = KW::CRenderModelManager::Handle;

  bool Init(const Matrix4* parent, Handle instance, int32_t key, KW::CRenderModelManager* manager);
  Handle GetHandle() const { return handle_; }
  KW::CRenderModelManager* GetManager() const { return manager_; }

 private:
  Handle handle_ = 0;
  KW::CRenderModelManager* manager_ = nullptr;
};

// How a trail set names its models: by pointer, or by model-instance handle.
struct LocusByModel {
  using Ref = const void*;
  using Trail = CLocus;
  static const char* TrailLabel() { return "CLocus"; }
  static const char* SetLabel() { return "CLocusSL"; }
  static KW::CRenderModelManager* Manager(KW::CRenderModelManager*) { return nullptr; }
  static const void* Model(Ref r, KW::CRenderModelManager*) { return r; }
  static bool InitTrail(Trail* t, const Matrix4* parent, Ref r, int32_t key, KW::CRenderModelManager*) {
    return t->Init(parent, r, key);
  }
  static Ref RefOf(const Trail* t) { return t->GetModel(); }
};
struct LocusByInstance {
  using Ref = KW::CRenderModelManager::Handle;
  using Trail = CLocusMH;
  static const char* TrailLabel() { return "CLocusMH"; }
  static const char* SetLabel() { return "CLocusMHSL"; }
  // The render model manager's own when none is given.
  static KW::CRenderModelManager* Manager(KW::CRenderModelManager* m) { return m ? m : KW::CRenderModelManager::Get(); }
  static const void* Model(Ref r, KW::CRenderModelManager* m) { return m ? m->GetInstanceModel(r) : nullptr; }
  static bool InitTrail(Trail* t, const Matrix4* parent, Ref r, int32_t key, KW::CRenderModelManager* m) {
    return t->Init(parent, r, key, m);
  }
  static Ref RefOf(const Trail* t) { return t->GetHandle(); }
};

template <class Traits>
class CLocusMultiT : public CBase {
 public:
  using Ref = typename Traits::Ref;
  using Trail = typename Traits::Trail;
  struct Entry {
    uint32_t id;
    Trail* trail;
  };

  CLocusMultiT() = default;
  ~CLocusMultiT() override;

  // The manager serves the handle twin (its own when none is given).
  void Init(const Matrix4* parent, KW::CRenderModelManager* manager = nullptr);
  void AddModel(Ref model);
  void RemoveModel(Ref model);
  void RemoveAllModels();
  Ref FindModelWithNode(int32_t key) const;
  // The new trail's id; 0 when no listed model has a usable node.
  uint32_t AddTrail(int32_t key);
  void RemoveTrail(uint32_t id);
  void RemoveTrailsByNodeKey(int32_t key);
  Trail* FindTrail(uint32_t id) const;
  void SampleAll();
  void DrawAll();
  void Clear();

  void SetParentMatrix(const Matrix4* m);
  const Matrix4* GetParentMatrix() const { return parent_; }
  void SetDrawValue(int32_t v);
  int32_t GetDrawValue() const { return drawValue_; }
  void SetColor(float r, float g, float b, float a);
  void SetColorVec(const Vec4& c) { SetColor(c.x, c.y, c.z, c.w); }
  Vec4 GetColorVec() const { return {color_[0], color_[1], color_[2], color_[3]}; }
  const float* GetColorPtr() const { return color_; }
  int GetModelCount() const { return int(models_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }
  const std::vector<Ref>& Models() const { return models_; }
  KW::CRenderModelManager* GetManager() const { return manager_; }

 private:
  void RemoveAt(size_t i);

  std::vector<Entry> entries_;
  std::vector<Ref> models_;
  KW::CRenderModelManager* manager_ = nullptr;
  const Matrix4* parent_ = nullptr;
  int32_t drawValue_ = 0;
  float color_[4] = {1, 1, 1, 1};
  CIDManager ids_;
};
using CLocusMulti = CLocusMultiT<LocusByModel>;
using CLocusMHMulti = CLocusMultiT<LocusByInstance>;
extern template class CLocusMultiT<LocusByModel>;
extern template class CLocusMultiT<LocusByInstance>;

}  // namespace BTL

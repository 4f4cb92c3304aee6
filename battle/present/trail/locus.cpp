// Motion trails: sampling into the ring, ageing, the ribbon and its draw.
#include "battle/present/trail/locus.h"

#include <algorithm>
#include <cmath>

#include "battle/core/battle_draw.h"
#include "battle/core/battle_math.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/skeleton.h"

namespace BTL {
namespace {

// Trails read a model node's points through a replaceable table of functions, keep their world
// positions in a ring and draw them through a replaceable sink. Init finds the node and sizes the
// ring, Sample adds and ages one row of positions per call, and Draw turns the held rows into one
// indexed strip batch once there are at least three. The set templates own their trails, give them
// ids and hand down a common parent, colour and draw value. The function table and the sink are
// globals that all trails share.
const ModelDescription* Desc(const void* m) { return static_cast<const ModelDescription*>(m); }

// A model without a skeleton or materials still gets usable answers: the identity for a bone, 0
// for flags and key, null for the texture.
const LocusModelOps kDescriptionOps = [] {
  LocusModelOps o;
  o.findNode = [](const void* m, int32_t key) { return Desc(m)->FindLinkEntryByKey(uint32_t(key)); };
  o.pointCount = [](const void* m, int n) { return Desc(m)->GetLinkPointCount(n); };
  o.pointData = [](const void* m, int n) { return Desc(m)->GetEntryDataView(n); };
  o.bone = [](const void* m, int n) { return Desc(m)->GetLinkA(n); };
  o.material = [](const void* m, int n) { return Desc(m)->GetLinkB(n); };
  o.boneMatrix = [](const void* m, int32_t bone, Matrix4* out) {
    const Skeleton* s = Desc(m)->skeleton();
    if (s)
      s->GetBoneMatrix(out, bone);
    else
      MtxIdentity(out);
  };
  o.materialFlags = [](const void* m, int32_t mat) {
    const MaterialAnimSet* s = Desc(m)->materials();
    return s ? s->GetTrackFlags(mat) : 0u;
  };
  o.materialKey = [](const void* m, int32_t mat) {
    const MaterialAnimSet* s = Desc(m)->materials();
    return s ? s->GetTexturePassWord(mat) : 0u;
  };
  o.texture = [](const void* m, int32_t mat) -> TexDicEntry* {
    const MaterialAnimSet* s = Desc(m)->materials();
    return s ? s->GetTrackKeyA(mat, 0) : nullptr;
  };
  return o;
}();
// Copied from kDescriptionOps at start-up, so it has to stay defined below it.
LocusModelOps gOps = kDescriptionOps;

// The render states of a trail, applied on the draw thread.
void ApplyTrailStates(uint64_t blendKind) {
  GfxSetCullMode(1);
  GfxSetZEnable(1);
  GfxSetZWriteEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(1);
  GfxSetSamplerAddress(0, 3, 3, 3);
  ApplyModelDrawMode(int(int32_t(uint32_t(blendKind))), 1.0f, 0);
}

class QueueSink : public LocusDrawSink {
 public:
  void PushState(int queue, int32_t key) override { PushRenderState(queue, key); }
  void TrailStates(int queue, int32_t key, int32_t blendKind) override {
    // The callback runs later, so the blend kind travels by value in the argument word.
    // ApplyTrailStates turns the low 32 bits back into a signed number: -1 goes out as 0xFFFFFFFF
    // and returns as -1.
    PostRenderCallbackArgs(queue, key, ApplyTrailStates, uint64_t(uint32_t(blendKind)));
  }
  void Strip(const SysPrimitiveVertex* vertices, int n, const uint16_t* indices, int m, CSysTexObj* texture, int queue,
             int32_t key) override {
    CSysPrimitive* prim = GetSysPrimitive();
    // Only the strip is skipped here; the state push and pop around it are separate calls and
    // still go out in pairs.
    if (!prim || prim->GetVertexCapacity() < n || prim->GetIndexCapacity() < m) return;
    prim->Begin(CSysPrimitive::kTriangleStrip);
    prim->AddVerticesIndexed(vertices, n, indices, m);
    prim->SetTexture(texture, nullptr);
    prim->SetMatrix(nullptr);
    prim->Draw(queue, key, 0, 0);
  }
  void PopState(int queue, int32_t key) override { PopRenderState(queue, key); }
};
QueueSink gQueueSink;
LocusDrawSink* gSink = &gQueueSink;

float Unit(uint32_t argb, int shift) { return float((argb >> shift) & 0xFF) / 255.0f; }
// Clamps to 0..1, then truncates: 0.5 gives 127.5 and packs as 127, 1.7 packs as 255.
uint32_t Pack(float v, int shift) {
  const float c = !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);  // NaN packs as 0
  return uint32_t(c * 255.0f) << shift;
}

}  // namespace

const LocusModelOps& ModelDescriptionLocusOps() { return kDescriptionOps; }
// Takes a copy, effective at once for live trails too: their next Sample passes the model pointer
// they already hold to the new boneMatrix.
void SetLocusModelOps(const LocusModelOps& ops) { gOps = ops; }
const LocusModelOps& GetLocusModelOps() { return gOps; }
LocusDrawSink& DefaultLocusDrawSink() { return gQueueSink; }
// Only the pointer is kept, so a sink must outlive its use here or be replaced with null first.
void SetLocusDrawSink(LocusDrawSink* sink) { gSink = sink ? sink : &gQueueSink; }
LocusDrawSink& GetLocusDrawSink() { return *gSink; }

// ---- CLocus --------------------------------------------------------------------------

CLocus::~CLocus() { Release(); }

// Releasing first means a failed Init leaves no positions, and Sample and Draw then do nothing.
// Success resets age limit, subdivisions, intensity, hiding, colour and draw value, so callers set
// those afterwards.
bool CLocus::Init(const Matrix4* parent, const void* model, int32_t key) {
  Release();
  MtxIdentity(&own_);
  parent_ = parent ? parent : &own_;
  model_ = model;
  key_ = key;
  const LocusModelOps& o = gOps;
  const int node = model && o.findNode ? o.findNode(model, key) : -1;
  if (node < 0) return false;
  // Two points need 2 x 24 = 48 bytes of node data. The upper limit is 8192 / 2 = 4096 points,
  // because Draw spends at least two vertices on each.
  const uint32_t count = o.pointCount(model, node);
  const base::ByteView data = o.pointData(model, node);
  // Points beyond what one batch could ever hold are refused with the rest.
  if (count == 0 || count > uint32_t(kLocusMaxVertices) / 2 || !data.Has(0, size_t(count) * kLocusPointBytes))
    return false;
  node_ = node;
  pointCount_ = count;
  // Points into the model's data without copying it; Sample and Draw read it again, so the data
  // must stay in place until Release.
  points_ = data.data();
  bone_ = o.bone(model, node);
  material_ = o.material(model, node);
  blendKind_ = int32_t(o.materialFlags(model, material_));
  // Bits 12-15 of the material key choose the queue: 0x4000 gives 4 and so queue 5, other values
  // queue 4.
  drawQueue_ = ((o.materialKey(model, material_) >> 12) & 0xF) == 4 ? 5 : 4;
  texture_.SetEntry(o.texture(model, material_));
  // One row of count positions per ring slot: point i of a slot lies at slot * count + i.
  positions_.assign(size_t(kLocusRing) * count, Vec3{0, 0, 0});
  ages_.assign(kLocusRing, 0);
  sampleCount_ = 0;
  writeIndex_ = 0;
  drawValue_ = 0;
  maxAge_ = 32;
  subdivisions_ = 32;
  intensity_ = 1.0f;
  hidden_ = 0;
  SetColor(1, 1, 1, 1);
  return true;
}

void CLocus::Release() {
  // Swapping with an empty temporary gives the memory back, which clear() would not.
  std::vector<Vec3>().swap(positions_);
  std::vector<int32_t>().swap(ages_);
  std::vector<Vec3>().swap(drawSamples_);
  std::vector<Vec3>().swap(drawCurve_);
  std::vector<SysPrimitiveVertex>().swap(drawVertices_);
  std::vector<uint16_t>().swap(drawIndices_);
  texture_.SetEntry(nullptr);
  pointCount_ = 0;
  sampleCount_ = 0;
  points_ = nullptr;
}

Vec3 CLocus::SampleAt(int s, uint32_t i) const {
  // writeIndex_ is the next slot to fill, so the newest sample lies one behind it. Adding two ring
  // lengths keeps the unsigned sum from going below zero: with writeIndex_ 0, sample 0 is 255 %
  // 128 = slot 127.
  const uint32_t slot = (writeIndex_ + kLocusRing * 2 - 1 - uint32_t(s)) % kLocusRing;
  return positions_[size_t(slot) * pointCount_ + i];
}

void CLocus::Sample() {
  if (positions_.empty()) return;
  // A hidden trail takes no new sample but still ages the old ones, so it shrinks away from its
  // oldest end.
  if (!hidden_) {
    Matrix4 bone, world;
    gOps.boneMatrix(model_, bone_, &bone);
    MtxMultiply(&world, &bone, parent_);
    for (uint32_t i = 0; i < pointCount_; ++i) {
      const uint8_t* p = points_ + size_t(i) * kLocusPointBytes;
      const Vec3 local{base::LoadF32BE(p), base::LoadF32BE(p + 4), base::LoadF32BE(p + 8)};
      Vec3TransformCoord(&positions_[size_t(writeIndex_) * pointCount_ + i], &local, &world);
    }
    ages_[writeIndex_] = 0;
    writeIndex_ = (writeIndex_ + 1) % kLocusRing;
    sampleCount_ = std::min(sampleCount_ + 1, kLocusRing);
  }
  // The count is fixed before the loop because the loop lowers sampleCount_.
  const int32_t n = sampleCount_;
  for (int32_t k = 0; k < n; ++k) {
    const uint32_t slot = (writeIndex_ + kLocusRing - 1 - uint32_t(k)) % kLocusRing;
    // Ages never fall from newest to oldest, so lowering the count drops exactly the expired
    // samples at the old end. A new sample is already 1 after its first call; with a limit of 32
    // it goes on the 33rd, leaving 32 held.
    if (ages_[slot] >= maxAge_) --sampleCount_;
    ++ages_[slot];
  }
}

// Zigzags between point i and its neighbour and ends each strip with the restart index 0xFFFF. Two
// points with two subdivisions give 0 2 1 3 FFFF, then 2 0 3 1 FFFF: 2 x (2 x 2 + 1) = 10 indices.
void CLocus::BuildIndices(uint16_t* out, uint32_t points, uint32_t subdivisions) {
  size_t at = 0;
  for (uint32_t i = 0; i < points; ++i) {
    const uint32_t j = i + 1 < points ? i + 1 : 0;
    for (uint32_t k = 0; k < subdivisions; ++k) {
      out[at++] = uint16_t(i * subdivisions + k);
      out[at++] = uint16_t(j * subdivisions + k);
    }
    out[at++] = 0xFFFF;
  }
}

// Kind 2 fades by alpha alone, the other kinds dim the colour as well. White at intensity 0.5 with
// a tint of 1 becomes 0x7FFFFFFF for kind 2, else 0x7F7F7F7F.
uint32_t CLocus::ShadeColor(uint32_t argb, int32_t blendKind, float intensity, const float tint[4]) {
  float r = Unit(argb, 16), g = Unit(argb, 8), b = Unit(argb, 0), a = Unit(argb, 24);
  if (blendKind == 2) {
    a *= intensity;
  } else {
    r *= intensity, g *= intensity, b *= intensity, a *= intensity;
  }
  return Pack(a * tint[3], 24) | Pack(r * tint[0], 16) | Pack(g * tint[1], 8) | Pack(b * tint[2], 0);
}

bool CLocus::Draw() {
  const int32_t n = sampleCount_;
  if (n < 3 || positions_.empty()) return false;
  // Fewer than 2 subdivisions draw as 2 (the V coordinate divides by S - 1).
  const uint32_t s = std::max<uint32_t>(subdivisions_, 2);
  const uint32_t c = pointCount_;
  // Computed in 64 bits so that a huge subdivision count cannot wrap past the limits. At 32
  // subdivisions the index limit bites first: 252 points need 252 x 65 = 16380 indices, 253 are
  // too many.
  const uint64_t vertexCount = uint64_t(c) * s, indexCount = uint64_t(c) * (2ull * s + 1);
  // A ribbon that would overrun one batch is not drawn this frame.
  if (vertexCount > uint64_t(kLocusMaxVertices) || indexCount > uint64_t(kLocusMaxIndices)) return false;
  if (!texture_.IsValid()) return false;  // no texture: the batch would be dropped

  // The work arrays keep their room from frame to frame.
  std::vector<Vec3>& samples = drawSamples_;
  std::vector<Vec3>& curve = drawCurve_;
  std::vector<SysPrimitiveVertex>& vertices = drawVertices_;
  std::vector<uint16_t>& indices = drawIndices_;
  samples.resize(static_cast<size_t>(n));
  curve.resize(static_cast<size_t>(s));
  vertices.resize(static_cast<size_t>(vertexCount));
  indices.resize(static_cast<size_t>(indexCount));
  for (uint32_t i = 0; i < c; ++i) {
    for (int32_t k = 0; k < n; ++k) samples[size_t(k)] = SampleAt(k, i);
    ResamplePath(curve.data(), samples.data(), int32_t(s), n);
    const uint8_t* p = points_ + size_t(i) * kLocusPointBytes;
    const uint32_t colour = ShadeColor(base::LoadU32LE(p + 12), blendKind_, intensity_, color_);
    const float u = base::LoadF32BE(p + 16);
    for (uint32_t k = 0; k < s; ++k) {
      SysPrimitiveVertex& v = vertices[size_t(i) * s + k];
      // V runs from 1 at the first curve vertex to 0 at the last; samples are handed over newest
      // first.
      v = SysPrimitiveVertex{curve[k].x, curve[k].y, curve[k].z, colour, u, 1.0f - float(k) / float(s - 1), 0, 0};
    }
  }
  BuildIndices(indices.data(), c, s);
  LocusDrawSink& sink = *gSink;
  sink.PushState(drawQueue_, drawValue_);
  sink.TrailStates(drawQueue_, drawValue_, blendKind_);
  sink.Strip(vertices.data(), int(vertexCount), indices.data(), int(indexCount), &texture_, drawQueue_, drawValue_);
  sink.PopState(drawQueue_, drawValue_);
  return true;
}

// ---- CLocusMH ------------------------------------------------------------------------

bool CLocusMH::Init(const Matrix4* parent, Handle instance, int32_t key, KW::CRenderModelManager* manager) {
  handle_ = instance;
  manager_ = manager;
  const void* model = manager && instance ? manager->GetInstanceModel(instance) : nullptr;
  if (!CLocus::Init(parent, model, key)) return false;
  // Replaces the queue CLocus::Init took from the model's material. The manager cannot be null
  // here, since a null one gives a null model and Init has already failed.
  SetDrawQueue(((manager->GetInstanceNodeKey(instance, GetNode()) >> 12) & 0xF) == 4 ? 5 : 4);
  return true;
}

// ---- CLocusMulti ---------------------------------------------------------------------

// The trails are owned: they go with the set.
template <class T>
CLocusMultiT<T>::~CLocusMultiT() {
  // Must come before ids_.Destroy, because removing a trail returns its id to ids_.
  Clear();
  ids_.Destroy();
}

template <class T>
void CLocusMultiT<T>::Init(const Matrix4* parent, KW::CRenderModelManager* manager) {
  manager_ = T::Manager(manager);
  SetParentMatrix(parent);
  SetDrawValue(0);
  SetColor(1, 1, 1, 1);
  ids_.Init(1, 0xFFFFFFFFull);
  entries_.reserve(16);
  models_.reserve(16);
}

template <class T>
void CLocusMultiT<T>::AddModel(Ref model) {
  // Refusing duplicates lets RemoveModel erase a single entry and be finished with that model.
  if (!model || std::find(models_.begin(), models_.end(), model) != models_.end()) return;
  models_.push_back(model);
}

template <class T>
void CLocusMultiT<T>::RemoveAt(size_t i) {
  // A copy, since the erase below shifts later entries into this place.
  const Entry e = entries_[i];
  entries_.erase(entries_.begin() + std::ptrdiff_t(i));
  delete e.trail;  // its destructor releases it
  if (e.id) ids_.Release(e.id);
}

template <class T>
void CLocusMultiT<T>::RemoveModel(Ref model) {
  auto it = std::find(models_.begin(), models_.end(), model);
  if (it == models_.end()) return;
  models_.erase(it);
  // Runs backwards so that an erase moves only entries already visited.
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].trail && T::RefOf(entries_[i].trail) == model) RemoveAt(i);
}

template <class T>
void CLocusMultiT<T>::RemoveAllModels() {
  while (!models_.empty()) RemoveModel(models_.front());
}

// List order decides: the first model with the key wins, and AddTrail tries no other if that node
// proves unusable.
template <class T>
typename T::Ref CLocusMultiT<T>::FindModelWithNode(int32_t key) const {
  const LocusModelOps& o = GetLocusModelOps();
  for (Ref m : models_) {
    const void* model = T::Model(m, manager_);
    if (model && o.findNode && o.findNode(model, key) >= 0) return m;
  }
  return Ref{};
}

template <class T>
uint32_t CLocusMultiT<T>::AddTrail(int32_t key) {
  const Ref model = FindModelWithNode(key);
  if (!model) return 0;
  auto* trail = new ("LOCUS", T::TrailLabel()) Trail();
  if (!trail) return 0;
  if (!T::InitTrail(trail, parent_, model, key, manager_)) {
    delete trail;
    return 0;
  }
  // Taken only after the trail is set up, so a failed one uses no id. An id of 0 means no trail,
  // here and in FindTrail.
  const uint32_t id = uint32_t(ids_.Allocate());
  if (id == 0) {
    delete trail;
    return 0;
  }
  // Has to follow InitTrail, which resets both values to their defaults.
  trail->SetDrawValue(drawValue_);
  trail->SetColor(color_[0], color_[1], color_[2], color_[3]);
  entries_.push_back(Entry{id, trail});
  return id;
}

template <class T>
void CLocusMultiT<T>::RemoveTrail(uint32_t id) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return RemoveAt(i);
}

template <class T>
void CLocusMultiT<T>::RemoveTrailsByNodeKey(int32_t key) {
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].trail && entries_[i].trail->GetNodeKey() == key) RemoveAt(i);
}

template <class T>
typename T::Trail* CLocusMultiT<T>::FindTrail(uint32_t id) const {
  if (id == 0) return nullptr;
  for (const Entry& e : entries_)
    if (e.id == id) return e.trail;
  return nullptr;
}

// Ages count calls, not time, so calling this twice in a frame halves a trail's life.
template <class T>
void CLocusMultiT<T>::SampleAll() {
  for (const Entry& e : entries_) e.trail->Sample();
}

template <class T>
void CLocusMultiT<T>::DrawAll() {
  for (const Entry& e : entries_) e.trail->Draw();
}

template <class T>
void CLocusMultiT<T>::Clear() {
  while (!entries_.empty()) RemoveAt(entries_.size() - 1);
  models_.clear();
}

template <class T>
void CLocusMultiT<T>::SetParentMatrix(const Matrix4* m) {
  // Null is kept as null here, while each trail falls back to its own identity matrix.
  parent_ = m;
  for (const Entry& e : entries_) e.trail->SetParentMatrix(m);
}

template <class T>
void CLocusMultiT<T>::SetDrawValue(int32_t v) {
  drawValue_ = v;
  for (const Entry& e : entries_) e.trail->SetDrawValue(v);
}

template <class T>
void CLocusMultiT<T>::SetColor(float r, float g, float b, float a) {
  color_[0] = r, color_[1] = g, color_[2] = b, color_[3] = a;
  for (const Entry& e : entries_) e.trail->SetColor(r, g, b, a);
}

// The template bodies live in this file, so another traits type needs its own instantiation here.
template class CLocusMultiT<LocusByModel>;
template class CLocusMultiT<LocusByInstance>;

}  // namespace BTL

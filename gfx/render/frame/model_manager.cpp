/*
 * Keeps pools of model instances and light sets, addressed by tagged handles, and draws them from
 * per-frame buffers that separate the updating side from the drawing side. Setters write the work
 * copy; EndFrame then sorts the live instances and each set's members into lists there, and the
 * drawing methods read the drawn copy. RefreshMasks has to run before an instance can pass a draw
 * request's tests. Model-specific work goes through hooks shared by all managers. Removal takes
 * two steps: retire takes a record out of future lists, and release frees its slot once the drawn
 * frame has caught up.
 */
#include "gfx/render/frame/model_manager.h"

#include <algorithm>
#include <cstring>

#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"

namespace {
// File-wide, so every manager uses the same hooks. Each pointer is tested before its call, and a
// hook left null skips that step or gives the method's fallback result.
ModelDrawHooks gHooks;
bool (*gBindLightSet)(uintptr_t lightSet) = nullptr;
void (*gInstanceShading)(float shaderParam, const float floats[6]) = nullptr;
}  // namespace

void SetModelDrawHooks(const ModelDrawHooks& hooks) { gHooks = hooks; }
const ModelDrawHooks& GetModelDrawHooks() { return gHooks; }
void SetLightSetBindHook(bool (*bind)(uintptr_t lightSet)) { gBindLightSet = bind; }
void SetInstanceShadingHook(void (*shading)(float shaderParam, const float floats[6])) { gInstanceShading = shading; }

namespace KW {

// The 16-byte alignment keeps the low four address bits zero, which leaves room for the handle
// tag: 1 for an instance, 2 for a light set. Values that change per frame live in InstanceData;
// this record holds what is not buffered, such as links and cached masks.
struct alignas(16) CRenderModelManager::InstanceRecord {
  uint32_t index = 0;  // of its per-frame data in the manager's instance data block
  void* model = nullptr;
  // -1 means not retired; otherwise the update frame in which the instance was retired.
  int32_t retireFrame = -1;
  uint32_t group = 0, required = 0, excluded = 0, pass = 0;  // cached unions of the meshes' bits
  int32_t cachedMaterial = -1;
  uint32_t cachedKey = 0;
  LightSetRecord* lightSet = nullptr;  // member list it is in
  InstanceRecord* memberPrev = nullptr;
  InstanceRecord* memberNext = nullptr;
  InstanceRecord* prev = nullptr;  // instance list
  InstanceRecord* next = nullptr;
  // live means the slot is in use and its handle resolves; listed means it is still in the
  // instance list. A retired instance is live but no longer listed.
  bool live = false;
  bool listed = false;
};

// Members form a doubly linked list through memberPrev and memberNext of the instances, so
// attaching and detaching need no allocation. An instance has one pair of links and can therefore
// be in one set at a time.
struct alignas(16) CRenderModelManager::LightSetRecord {
  uint32_t index = 0;  // of its per-frame data in the manager's light-set data block
  int32_t kind = 0;
  int32_t retireFrame = -1;
  InstanceRecord* memberHead = nullptr;
  InstanceRecord* memberTail = nullptr;
  uint32_t memberCount = 0;
  LightSetRecord* prev = nullptr;
  LightSetRecord* next = nullptr;
  bool live = false;
  bool listed = false;
};

namespace {

// The copy the update side is filling; the drawing side should read through DrawnCopy instead.
template <class T>
T* WriteCopy(FrameTripleBuffer& b) {
  return reinterpret_cast<T*>(b.work);
}
template <class T>
T* DrawnCopy(FrameTripleBuffer& b) {
  // With no draw copy set, reads fall back to the work copy, so the drawn getters still have
  // something to return.
  return reinterpret_cast<T*>(b.draw ? b.draw : b.work);
}

void InitInstanceData(CRenderModelManager::InstanceData* d, uint32_t key, int32_t drawOrder) {
  // Zeroing first leaves the instance visible, without a light set, and with colour slot 3 at
  // zero, whose first float DrawOne uses as the stencil id.
  std::memset(d, 0, sizeof *d);
  MtxIdentity(&d->world);
  d->drawOrder = drawOrder;
  // A key with none of bits 28 to 30 set gets bit 28, so the layer field is not empty: 0x5 becomes
  // 0x10000005, while 0x20000005 stays as it is. SetSortKey applies the same rule.
  d->renderKey = (key & 0x70000000u) ? key : key | 0x10000000u;
  d->alpha = 1.0f;
  // Only slots 0 to 2 become white; slot 3 must stay zero because it carries the stencil id.
  for (int s = 0; s < 3; ++s)
    for (float& v : d->colors[s]) v = 1.0f;
}

void InitLightSetData(CRenderModelManager::LightSetData* d) {
  // Everything not set below starts at zero, including the foot point count, the second light's
  // switch and the member range that EndFrame fills.
  std::memset(d, 0, sizeof *d);
  d->range = 100.0f;
  d->direction[1] = -1.0f;
  d->main = CRenderModelManager::MainLight{0, {200.0f, 100.0f, 100.0f}, {0.7f, 0.7f, 0.7f}, 4};
  d->secondRadii[0] = d->secondRadii[1] = 50.0f;
  d->secondDepth = 50.0f;
}

// Passed to the drawMeshes hook together with the DrawInfo, and turns a mesh's flags into stencil
// state. Bit 0 of layerKey asks for stencil writes and bit 1 for a stencil test; with neither set,
// the state is left alone. It returns true on every path.
bool MeshStencilHook(uint32_t flags, void* p) {
  auto* info = static_cast<CRenderModelManager::DrawInfo*>(p);
  const uint32_t layer = info->layerKey;
  if ((layer & 3) == 0) return true;
  // Covers every bit the value below can contain, so bits left by the previous mesh are replaced
  // and not merged.
  const uint32_t clearBits = info->stencilPassBits | info->stencilIdMask | 0xE0u;
  if (layer & 1) {
    // Example: flags 0x24, stencilId 3 and stencilIdMask 0xF give 0x80 | 0x20 | 3 = 0xA3. The id
    // is masked so that a large one cannot spill into the flag bits outside the mask.
    const uint32_t value = ((flags & 4) ? 0x80u : 0) | ((flags & 8) ? 0x40u : 0) | ((flags & 0x20) ? 0x20u : 0) |
                           ((flags & 0x800) ? info->stencilPassBits : 0) | (info->stencilId & info->stencilIdMask);
    GfxSetStencilWriteBits(clearBits, value);
  }
  if (layer & 2) {
    // Flag 0x100 selects the test against this instance's id; other meshes get a zero value and
    // the function DrawOne restores after drawing.
    if (flags & 0x100) {
      GfxSetStencilTestBits(info->stencilIdMask, info->stencilId);
      GfxSetStencilBitsFunc(7);
    } else {
      GfxSetStencilBits(info->stencilIdMask, 0);
      GfxSetStencilBitsFunc(3);
    }
  }
  // Applied once after both branches, so write and test changes take effect together.
  GfxApplyStencilBits();
  return true;
}

}  // namespace

CRenderModelManager::CRenderModelManager() = default;
CRenderModelManager::~CRenderModelManager() { Term(); }

// The game's manager lives for the whole run (its blocks stay registered
// with the frame hand-over until the process ends).
CRenderModelManager* CRenderModelManager::Get() {
  static CRenderModelManager* manager = new CRenderModelManager;
  return manager;
}

// Can be called again: Term drops the old contents first, so handles from before are no longer
// valid. On a failed allocation it tears down whatever was built and returns false.
bool CRenderModelManager::Init(uint32_t blockFlags, uint32_t instances, uint32_t lightSets) {
  Term();
  blockFlags_ = blockFlags;
  instanceCapacity_ = instances;
  lightSetCapacity_ = lightSets;
  // Only the kSingle bit is passed on to the buffers. The three lists also take kNoCopy, as
  // EndFrame rebuilds them from the start, whereas counts and data records are edited piecemeal
  // and must persist between frames. A capacity of zero still allocates one element.
  const uint32_t keep = blockFlags & FrameTripleBuffer::kSingle;
  if (!FrameTripleBuffer::Init(&counts_, nullptr, sizeof(Counts), keep) ||
      !FrameTripleBuffer::Init(&drawList_, nullptr, sizeof(Entry) * (instances ? instances : 1),
                               keep | FrameTripleBuffer::kNoCopy) ||
      !FrameTripleBuffer::Init(&lightSetList_, nullptr, sizeof(void*) * (lightSets ? lightSets : 1),
                               keep | FrameTripleBuffer::kNoCopy) ||
      !FrameTripleBuffer::Init(&members_, nullptr, sizeof(Entry) * (instances ? instances : 1),
                               keep | FrameTripleBuffer::kNoCopy) ||
      !FrameTripleBuffer::Init(&instanceData_, nullptr, sizeof(InstanceData) * (instances ? instances : 1), keep) ||
      !FrameTripleBuffer::Init(&lightSetData_, nullptr, sizeof(LightSetData) * (lightSets ? lightSets : 1), keep)) {
    Term();
    return false;
  }
  // Each buffer copy gets the starting counts directly, one with kSingle and three without, so
  // that a copy read before the first EndFrame holds valid counts.
  const uint32_t copies = keep ? 1 : 3;
  for (uint32_t i = 0; i < copies; ++i) {
    auto* c = reinterpret_cast<Counts*>(counts_.data + size_t(counts_.stride) * i);
    *c = Counts{0, 0, 0, 15};
  }
  // The pools keep this size until Term. They must not grow while in use, because handles, links
  // and draw lists hold addresses of their elements.
  instancePool_ = std::vector<InstanceRecord>(instances);
  lightSetPool_ = std::vector<LightSetRecord>(lightSets);
  for (uint32_t i = 0; i < instances; ++i) instancePool_[i].index = i;
  for (uint32_t i = 0; i < lightSets; ++i) lightSetPool_[i].index = i;
  // Pushed in reverse because slots are taken from the back: three instances give 2, 1, 0, and the
  // first create takes slot 0.
  for (uint32_t i = instances; i-- > 0;) freeInstances_.push_back(i);
  for (uint32_t i = lightSets; i-- > 0;) freeLightSets_.push_back(i);
  alphaScale_ = 1.0f;
  return true;
}

// Works on a manager that was never initialised or is already torn down, as it destroys only
// buffers that have data. The models belong to the caller and are not freed.
void CRenderModelManager::Term() {
  for (InstanceRecord& r : instancePool_) r.live = false;
  for (LightSetRecord& r : lightSetPool_) r.live = false;
  for (FrameTripleBuffer* b : {&counts_, &drawList_, &lightSetList_, &members_, &instanceData_, &lightSetData_})
    if (b->data) FrameTripleBuffer::Destroy(b);
  instancePool_.clear();
  lightSetPool_.clear();
  freeInstances_.clear();
  freeLightSets_.clear();
  instanceHead_ = instanceTail_ = nullptr;
  lightSetHead_ = lightSetTail_ = nullptr;
  liveInstances_ = liveLightSets_ = 0;
  updateFrame_ = drawnFrame_ = 0;
}

// Checks the tag before touching memory, so 0 and light-set handles give null, and then requires a
// live record. Callers must drop a handle on release, since the next instance in that slot gets
// the same value.
CRenderModelManager::InstanceRecord* CRenderModelManager::Instance(Handle h) const {
  if ((h & 15) != 1) return nullptr;
  auto* r = reinterpret_cast<InstanceRecord*>(h - 1);
  return r->live ? r : nullptr;
}

CRenderModelManager::LightSetRecord* CRenderModelManager::LightSet(Handle h) const {
  if ((h & 15) != 2) return nullptr;
  auto* r = reinterpret_cast<LightSetRecord*>(h - 2);
  return r->live ? r : nullptr;
}

// The record's index is the same in every buffer copy, so one record finds both its work data here
// and its drawn data in DrawnIData.
CRenderModelManager::InstanceData* CRenderModelManager::IData(const InstanceRecord* r) {
  return WriteCopy<InstanceData>(instanceData_) + r->index;
}
CRenderModelManager::InstanceData* CRenderModelManager::DrawnIData(const InstanceRecord* r) {
  return DrawnCopy<InstanceData>(instanceData_) + r->index;
}
CRenderModelManager::LightSetData* CRenderModelManager::LData(const LightSetRecord* r) {
  return WriteCopy<LightSetData>(lightSetData_) + r->index;
}
CRenderModelManager::LightSetData* CRenderModelManager::DrawnLData(const LightSetRecord* r) {
  return DrawnCopy<LightSetData>(lightSetData_) + r->index;
}

// ---- life cycle ------------------------------------------------------------------

CRenderModelManager::Handle CRenderModelManager::CreateModelInstance(void* model, uint32_t renderKey,
                                                                     int32_t drawOrder) {
  // A full pool is reported as handle 0, which every lookup turns into null.
  if (freeInstances_.empty()) return 0;
  InstanceRecord* r = &instancePool_[freeInstances_.back()];
  freeInstances_.pop_back();
  r->model = model;
  r->retireFrame = -1;
  // With group at 0 the instance fails PassesInstanceTest until RefreshMasks has filled in its
  // bits.
  r->group = r->required = r->excluded = r->pass = 0;
  // A material frame of -1 and an all-ones key are placeholders that make the first RefreshMasks
  // see a change and compute the masks.
  r->cachedMaterial = -1;
  r->cachedKey = 0xFFFFFFFFu;
  r->lightSet = nullptr;
  r->memberPrev = r->memberNext = nullptr;
  r->live = r->listed = true;
  InitInstanceData(IData(r), renderKey, drawOrder);
  // Appended at the tail, so the list keeps creation order, which EndFrame uses to break ties.
  r->prev = instanceTail_;
  r->next = nullptr;
  (instanceTail_ ? instanceTail_->next : instanceHead_) = r;
  instanceTail_ = r;
  ++liveInstances_;
  return InstanceHandleOf(r);
}

// Takes the record out of its light set and then out of the instance list. A missing neighbour
// means the record was at an end, so the head or tail pointer is moved instead.
void CRenderModelManager::Unlink(InstanceRecord* r) {
  if (LightSetRecord* ls = r->lightSet) {
    (r->memberPrev ? r->memberPrev->memberNext : ls->memberHead) = r->memberNext;
    (r->memberNext ? r->memberNext->memberPrev : ls->memberTail) = r->memberPrev;
    --ls->memberCount;
    r->lightSet = nullptr;
    r->memberPrev = r->memberNext = nullptr;
  }
  // The listed flag keeps a second call from corrupting the links or lowering liveInstances_
  // twice.
  if (r->listed) {
    (r->prev ? r->prev->next : instanceHead_) = r->next;
    (r->next ? r->next->prev : instanceTail_) = r->prev;
    r->prev = r->next = nullptr;
    r->listed = false;
    --liveInstances_;
  }
}

// Removes the instance from the lists later frames will be built from, but keeps the record live,
// because lists already built may still point to it. A second call does nothing, so the first
// retire frame stands.
void CRenderModelManager::RetireModelInstance(Handle h) {
  InstanceRecord* r = Instance(h);
  if (!r || r->retireFrame != -1) return;
  r->retireFrame = static_cast<int32_t>(updateFrame_);
  Unlink(r);
}

bool CRenderModelManager::IsRetireDrawn(Handle h) const {
  const InstanceRecord* r = Instance(h);
  // Retired in update frame 12, this is false while drawnFrame_ is 11 and true from 12 on. From
  // then on, the slot can be released without a drawn list still needing it.
  return r && r->retireFrame != -1 && drawnFrame_ >= static_cast<uint32_t>(r->retireFrame);
}

void CRenderModelManager::ReleaseModelInstance(Handle h) {
  InstanceRecord* r = Instance(h);
  if (!r) return;
  // Must come before live is cleared, since the retire step looks the handle up and would find
  // nothing. It has no effect if the instance was retired earlier.
  RetireModelInstance(h);
  r->live = false;
  freeInstances_.push_back(static_cast<uint32_t>(r - instancePool_.data()));
}

// Follows the same pattern as CreateModelInstance: 0 when the pool is full, otherwise a slot with
// fresh data at the tail of the set list.
CRenderModelManager::Handle CRenderModelManager::CreateLightSet(int32_t kind) {
  if (freeLightSets_.empty()) return 0;
  LightSetRecord* r = &lightSetPool_[freeLightSets_.back()];
  freeLightSets_.pop_back();
  r->kind = kind;
  r->retireFrame = -1;
  r->memberHead = r->memberTail = nullptr;
  r->memberCount = 0;
  r->live = r->listed = true;
  InitLightSetData(LData(r));
  r->prev = lightSetTail_;
  r->next = nullptr;
  (lightSetTail_ ? lightSetTail_->next : lightSetHead_) = r;
  lightSetTail_ = r;
  ++liveLightSets_;
  return LightSetHandleOf(r);
}

// Only takes the set out of the set list. Its members stay attached until ReleaseLightSet, so
// their link to the set remains valid in between.
void CRenderModelManager::RetireLightSet(Handle h) {
  LightSetRecord* r = LightSet(h);
  if (!r || r->retireFrame != -1) return;
  r->retireFrame = static_cast<int32_t>(updateFrame_);
  (r->prev ? r->prev->next : lightSetHead_) = r->next;
  (r->next ? r->next->prev : lightSetTail_) = r->prev;
  r->prev = r->next = nullptr;
  r->listed = false;
  --liveLightSets_;
}

bool CRenderModelManager::IsLightSetRetireDrawn(Handle h) const {
  const LightSetRecord* r = LightSet(h);
  return r && r->retireFrame != -1 && drawnFrame_ >= static_cast<uint32_t>(r->retireFrame);
}

void CRenderModelManager::ReleaseLightSet(Handle h) {
  LightSetRecord* r = LightSet(h);
  if (!r) return;
  RetireLightSet(h);
  // Members still in its list leave it.
  while (InstanceRecord* m = r->memberHead) DetachFromLightSet(h, InstanceHandleOf(m));
  // Cleared only after the loop: DetachFromLightSet looks the set up by handle and would return
  // early on a dead record, leaving memberHead unchanged and the loop without an end.
  r->live = false;
  freeLightSets_.push_back(static_cast<uint32_t>(r - lightSetPool_.data()));
}

void CRenderModelManager::AttachToLightSet(Handle lightSet, Handle instance) {
  LightSetRecord* ls = LightSet(lightSet);
  InstanceRecord* r = Instance(instance);
  // Attaching to the set it is already in changes nothing, so its place in the member list is
  // kept.
  if (!ls || !r || r->lightSet == ls) return;
  // Leaves the old set first, since the instance has a single pair of member links.
  if (r->lightSet) DetachFromLightSet(LightSetHandleOf(r->lightSet), instance);
  r->lightSet = ls;
  r->memberPrev = ls->memberTail;
  r->memberNext = nullptr;
  (ls->memberTail ? ls->memberTail->memberNext : ls->memberHead) = r;
  ls->memberTail = r;
  ++ls->memberCount;
  // The handle is also kept in the per-frame data, so DrawOne sees the change with the frame it
  // belongs to and not at once.
  IData(r)->lightSet = lightSet;
}

void CRenderModelManager::DetachFromLightSet(Handle lightSet, Handle instance) {
  LightSetRecord* ls = LightSet(lightSet);
  InstanceRecord* r = Instance(instance);
  // A handle for a different set is ignored, so an instance cannot be taken out of a set it is not
  // in.
  if (!ls || !r || r->lightSet != ls) return;
  (r->memberPrev ? r->memberPrev->memberNext : ls->memberHead) = r->memberNext;
  (r->memberNext ? r->memberNext->memberPrev : ls->memberTail) = r->memberPrev;
  --ls->memberCount;
  r->lightSet = nullptr;
  r->memberPrev = r->memberNext = nullptr;
  IData(r)->lightSet = 0;
}

// The stencil settings are stored in the work copy of the counts, so they reach DrawOne along with
// that frame. Before Init there are no counts and the call does nothing.
void CRenderModelManager::SetPassMode(uint32_t bits) {
  if (Counts* c = GetCounts()) c->stencilPassBits = bits;
}
void CRenderModelManager::SetStencilIdMask(uint32_t mask) {
  if (Counts* c = GetCounts()) c->stencilIdMask = mask;
}
int CRenderModelManager::GetPassMode() {
  Counts* c = GetCounts();
  return c ? static_cast<int>(c->stencilPassBits) : 0;
}

// ---- frame -----------------------------------------------------------------------

void CRenderModelManager::EndFrame() {
  if (!IsReady()) return;
  // The lists hold record pointers, not data; drawing looks up each record's values in the drawn
  // copy.
  auto* list = WriteCopy<Entry>(drawList_);
  uint32_t n = 0;
  for (InstanceRecord* r = instanceHead_; r && n < instanceCapacity_; r = r->next)
    list[n++] = Entry{IData(r)->drawOrder, r};
  auto byValue = [](const Entry& a, const Entry& b) { return a.value < b.value; };
  // Ascending draw order, with ties left in creation order: orders 5, 0, 5 give the 0, then the
  // older 5, then the newer one.
  std::stable_sort(list, list + n, byValue);
  auto* sets = WriteCopy<LightSetRecord*>(lightSetList_);
  auto* members = WriteCopy<Entry>(members_);
  uint32_t s = 0, m = 0;
  for (LightSetRecord* ls = lightSetHead_; ls && s < lightSetCapacity_; ls = ls->next) {
    sets[s++] = ls;
    // All sets share one member array, each owning a contiguous range. Sets of 3 and 2 members get
    // ranges starting at 0 and 3, and each range is sorted on its own.
    const uint32_t first = m;
    for (InstanceRecord* r = ls->memberHead; r && m < instanceCapacity_; r = r->memberNext)
      members[m++] = Entry{IData(r)->drawOrder, r};
    std::stable_sort(members + first, members + m, byValue);
    LightSetData* d = LData(ls);
    // Stored in per-frame data because DrawLightSet must use the range that matches the member
    // array of the same frame.
    d->firstMember = first;
    d->memberCount = m - first;
  }
  Counts* c = GetCounts();
  c->instances = n;
  c->lightSets = s;
}

std::vector<CRenderModelManager::Handle> CRenderModelManager::GetDrawnList() const {
  std::vector<Handle> out;
  if (!IsReady()) return out;
  // The cast is needed only because DrawnCopy takes a non-const buffer; nothing is modified.
  auto* self = const_cast<CRenderModelManager*>(this);
  const Entry* list = DrawnCopy<Entry>(self->drawList_);
  for (uint32_t i = 0; i < self->GetDrawnCounts()->instances; ++i) out.push_back(InstanceHandleOf(list[i].record));
  return out;
}

void CRenderModelManager::ForEachDrawnLightSet(void (*fn)(Handle, void*), void* context) {
  if (!IsReady() || !fn) return;
  LightSetRecord* const* sets = DrawnCopy<LightSetRecord*>(lightSetList_);
  // Limited to the capacity, and sets released since the list was built are skipped by the live
  // check.
  const uint32_t n = std::min(GetDrawnCounts()->lightSets, lightSetCapacity_);
  for (uint32_t i = 0; i < n; ++i)
    if (sets[i]->live) fn(LightSetHandleOf(sets[i]), context);
}

// Visible here means not hidden in the drawn data; alpha and the request masks are not considered.
void CRenderModelManager::ForEachVisibleInstance(void (*fn)(Handle, void*, void*), void* context) {
  if (!IsReady() || !fn) return;
  const Entry* list = DrawnCopy<Entry>(drawList_);
  for (uint32_t i = 0; i < GetDrawnCounts()->instances; ++i) {
    InstanceRecord* r = list[i].record;
    if (DrawnIData(r)->hidden == 0) fn(InstanceHandleOf(r), r->model, context);
  }
}

// The slot stays the same for the set's whole life and lies below the light-set capacity, so it
// can index a parallel array. It is reused after release.
int32_t CRenderModelManager::GetLightSetSlot(Handle h) const {
  const LightSetRecord* r = LightSet(h);
  return r ? static_cast<int32_t>(r->index) : -1;
}

void CRenderModelManager::UpdateVisibility() {
  if (!IsReady() || !gHooks.updateVisibility) return;
  const Entry* list = DrawnCopy<Entry>(drawList_);
  for (uint32_t i = 0; i < GetDrawnCounts()->instances; ++i) {
    InstanceRecord* r = list[i].record;
    // Set before the hook, which receives only the model and must take the placement from the
    // current world matrix. Hidden instances are included.
    GfxSetWorldMatrix(&DrawnIData(r)->world);
    gHooks.updateVisibility(r->model);
  }
}

// Recomputes the cached masks only for instances whose material frame or render key changed, so
// unchanged ones cost two comparisons. Run it before drawing, because PassesInstanceTest and
// DrawOne rely on these values.
void CRenderModelManager::RefreshMasks() {
  if (!IsReady()) return;
  const Entry* list = DrawnCopy<Entry>(drawList_);
  for (uint32_t i = 0; i < GetDrawnCounts()->instances; ++i) {
    InstanceRecord* r = list[i].record;
    const int32_t m = gHooks.materialFrame ? gHooks.materialFrame(r->model) : 0;
    const uint32_t k = DrawnIData(r)->renderKey;
    if (m == r->cachedMaterial && k == r->cachedKey) continue;
    // Starting values for the hook. Without a meshBits hook group stays 0, so the instance fails
    // every request.
    uint32_t group = 0, required = 0, excluded = 0xFFFFFFFFu, pass = 0;
    if (gHooks.updatePassMasks) gHooks.updatePassMasks(r->model, k);
    if (gHooks.meshBits) gHooks.meshBits(r->model, &group, &required, &excluded, &pass);
    r->group = group;
    r->required = required;
    r->excluded = excluded;
    // The pass bits follow the material frame alone; a change of key by itself keeps the earlier
    // ones.
    if (m != r->cachedMaterial) r->pass = pass;
    r->cachedMaterial = m;
    r->cachedKey = k;
  }
}

void CRenderModelManager::PrepareMeshes() {
  if (!IsReady() || !gHooks.prepare) return;
  const Entry* list = DrawnCopy<Entry>(drawList_);
  for (uint32_t i = 0; i < GetDrawnCounts()->instances; ++i) gHooks.prepare(list[i].record->model);
}

// ---- drawing ---------------------------------------------------------------------

uint32_t CRenderModelManager::AdjustMaskForAlpha(uint32_t mask, float alpha) {
  if (alpha != 0.0f && alpha <= 0.999f) return (mask & 4) ? (mask | 3) : (mask & ~3u);
  return mask;
}

// Combines three keys, with b overriding c and c overriding d. The low 12 bits of b and c set
// flags, and their upper halves clear them. With b = 0x00020001, c = 4 and d = 0x10000002, the
// flags go 2, 6, 7 and end at 5, giving 0x10000005.
uint32_t CRenderModelManager::NodeKey(uint32_t b, uint32_t c, uint32_t d) {
  const uint32_t flags = (((d | (c & 0xFFF)) & ~(c >> 16)) | (b & 0xFFF)) & ~(b >> 16) & 0x0FFF0FFFu;
  // These fields are not merged bit by bit; the first key with a nonzero field supplies all of it.
  auto pick = [&](uint32_t bits) { return (b & bits) ? (b & bits) : (c & bits) ? (c & bits) : (d & bits); };
  return flags | pick(0x70000000u) | pick(0x0000F000u);
}

bool CRenderModelManager::PassesInstanceTest(const InstanceRecord* r, const DrawRequest& q) const {
  // At least one group bit must match, all required bits must be present, and no excluded bit may
  // be shared.
  return (r->group & q.groupMask) != 0 && (r->required & q.required) == q.required && (r->excluded & q.excluded) == 0;
}

// Draws one instance from its drawn data: it rejects what cannot show, sets matrix, lighting and
// material constant, runs the mesh hook and then undoes its stencil changes. Callers have already
// run PassesInstanceTest.
void CRenderModelManager::DrawOne(InstanceRecord* r, const DrawRequest& q, int32_t mode) {
  const InstanceData* d = DrawnIData(r);
  if (d->hidden != 0) return;
  const uint32_t mask = AdjustMaskForAlpha(q.meshPassMask, d->alpha);
  // The alpha test is written as a negated comparison so that NaN is rejected along with zero and
  // negative values.
  if ((r->pass & mask) == 0 || !(d->alpha > 0.0f)) return;
  GfxSetWorldMatrix(&d->world);
  // The trailing zeros are the light-set flag and the stencil fields, filled in below before the
  // hook reads them.
  DrawInfo info{d->renderKey, q.groupMask, q.drawValue, q.required, q.excluded, InstanceHandleOf(r),
                q.layerKey,   0,           0,           0,          0};
  // The lighting of the light set comes from the scene lights; the material
  // constant and the stencil set-up are made here.
  if (d->lightSet && gBindLightSet) info.lightSetActive = gBindLightSet(d->lightSet) ? 1 : 0;
  const uint32_t slot = q.colorSlot < 4 ? q.colorSlot : 0;
  for (int i = 0; i < 3; ++i) materialConstant_[i] = d->colors[slot][i];
  // The manager-wide scale applies after the checks above, so it changes the constant but not
  // which instances or passes are drawn.
  materialConstant_[3] = d->alpha * alphaScale_;
  // If a stencil test is already active, the instance's own test bit is dropped, so neither the
  // mesh hook nor the reset below disturbs that outer test.
  if ((info.layerKey & 2) && GfxGetStencilBits().testMask != 0) info.layerKey &= ~2u;
  const Counts* c = GetDrawnCounts();
  info.stencilPassBits = c->stencilPassBits;
  info.stencilIdMask = c->stencilIdMask;
  // The float is truncated to an integer, so a draw value of 3.7 gives id 3.
  info.stencilId = static_cast<uint32_t>(d->colors[3][0]);
  if (gInstanceShading) gInstanceShading(d->shaderParam, d->shaderFloats);
  if (gHooks.drawMeshes) gHooks.drawMeshes(r->model, mask, &MeshStencilHook, &info, mode);
  // Puts back the function and clears every bit the mesh hook may have set, so the next draw does
  // not inherit this instance's stencil state.
  if (info.layerKey & 2) GfxSetStencilBitsFunc(3);
  if (info.layerKey & 3) GfxSetStencilBits(info.stencilPassBits | info.stencilIdMask | 0xE0u, 0);
}

void CRenderModelManager::DrawEntries(const Entry* entries, uint32_t count, const DrawRequest& q) {
  const uint32_t layer = q.layerKey >> 28;
  // Layers 0, 1 and 2 map to modes of the same number, and higher layers pass the whole key:
  // 0x10000002 gives mode 1, while 0x30000000 is passed unchanged.
  const int32_t mode = q.layerKey < 0x10000000u ? 0
                       : layer == 1             ? 1
                       : layer == 2             ? 2
                                                : static_cast<int32_t>(q.layerKey);
  for (uint32_t i = 0; i < count; ++i) {
    // Layer 1 walks the list backwards, so three entries are drawn as 2, 1, 0, in descending draw
    // order.
    InstanceRecord* r = entries[layer == 1 ? count - 1 - i : i].record;
    if (PassesInstanceTest(r, q)) DrawOne(r, q, mode);
  }
}

void CRenderModelManager::Draw(const DrawRequest& q) {
  if (!IsReady()) return;
  DrawEntries(DrawnCopy<Entry>(drawList_), GetDrawnCounts()->instances, q);
}

void CRenderModelManager::DrawLightSet(Handle lightSet, const DrawRequest& q) {
  LightSetRecord* ls = LightSet(lightSet);
  if (!ls || !IsReady()) return;
  const LightSetData* d = DrawnLData(ls);
  // Checks the stored range by subtraction, since adding the two unsigned values could wrap. With
  // capacity 100 and first 98, a count of 3 is rejected because only 2 fit.
  if (d->firstMember > instanceCapacity_ || d->memberCount > instanceCapacity_ - d->firstMember) return;
  DrawEntries(DrawnCopy<Entry>(members_) + d->firstMember, d->memberCount, q);
}

// Draws one instance without using the sorted lists, with the same tests and the same mode choice
// as DrawEntries; keep the two in step.
void CRenderModelManager::DrawInstance(Handle instance, const DrawRequest& q) {
  InstanceRecord* r = Instance(instance);
  if (!r || !PassesInstanceTest(r, q)) return;
  const uint32_t layer = q.layerKey >> 28;
  DrawOne(r, q, q.layerKey < 0x10000000u ? 0 : layer == 1 ? 1 : layer == 2 ? 2 : static_cast<int32_t>(q.layerKey));
}

// Tests masks and the hidden flag only. The request's pass mask and the instance's alpha play no
// part, so fully transparent instances are reported too.
void CRenderModelManager::ForEachInstance(const DrawRequest& q, void (*fn)(Handle, void*), void* context) {
  if (!IsReady() || !fn) return;
  const Entry* list = DrawnCopy<Entry>(drawList_);
  for (uint32_t i = 0; i < GetDrawnCounts()->instances; ++i) {
    InstanceRecord* r = list[i].record;
    if (!PassesInstanceTest(r, q) || DrawnIData(r)->hidden != 0) continue;
    fn(InstanceHandleOf(r), context);
  }
}

// Builds the DrawInfo for searches that draw nothing, so the light-set flag, layer key and stencil
// fields stay zero.
CRenderModelManager::DrawInfo CRenderModelManager::FindInfo(const InstanceRecord* r, const DrawRequest& q) {
  const InstanceData* d = DrawnIData(r);
  DrawInfo info{};
  info.renderKey = d->renderKey;
  info.groupMask = q.groupMask;
  info.drawValue = q.drawValue;
  info.required = q.required;
  info.excluded = q.excluded;
  info.instance = InstanceHandleOf(r);
  return info;
}

// Returns the first match in ascending draw order. The outputs are reset first, so a failed search
// leaves 0 and -1. Unlike ForEachInstanceMesh it passes over instances with alpha 0.
bool CRenderModelManager::FindFirstInstance(Handle* instance, int32_t* mesh, const DrawRequest& q) {
  *instance = 0;
  *mesh = -1;
  if (!IsReady() || !gHooks.findMesh) return false;
  const Entry* list = DrawnCopy<Entry>(drawList_);
  for (uint32_t i = 0; i < GetDrawnCounts()->instances; ++i) {
    InstanceRecord* r = list[i].record;
    const InstanceData* d = DrawnIData(r);
    if (!PassesInstanceTest(r, q) || d->hidden != 0 || d->alpha == 0.0f) continue;
    const DrawInfo info = FindInfo(r, q);
    const int32_t found = gHooks.findMesh(r->model, AdjustMaskForAlpha(q.meshPassMask, d->alpha), &info);
    // A negative index means no mesh of this model matched, so the search moves on.
    if (found < 0) continue;
    *instance = InstanceHandleOf(r);
    *mesh = found;
    return true;
  }
  return false;
}

void CRenderModelManager::ForEachInstanceMesh(const DrawRequest& q, void (*fn)(Handle, int32_t, void*), void* context) {
  if (!IsReady() || !fn || !gHooks.forEachMesh) return;
  // The hook takes a plain function and one context pointer, so this bundles the caller's callback
  // with the instance handle. It lives on the stack for one hook call and must not be kept by the
  // hook.
  struct Walk {
    void (*fn)(Handle, int32_t, void*);
    void* context;
    Handle instance;
  };
  const Entry* list = DrawnCopy<Entry>(drawList_);
  for (uint32_t i = 0; i < GetDrawnCounts()->instances; ++i) {
    InstanceRecord* r = list[i].record;
    const InstanceData* d = DrawnIData(r);
    if (!PassesInstanceTest(r, q) || d->hidden != 0) continue;
    const DrawInfo info = FindInfo(r, q);
    Walk walk{fn, context, InstanceHandleOf(r)};
    gHooks.forEachMesh(
        r->model, AdjustMaskForAlpha(q.meshPassMask, d->alpha), &info,
        [](int32_t mesh, void* c) {
          const Walk* w = static_cast<const Walk*>(c);
          w->fn(w->instance, mesh, w->context);
        },
        &walk);
  }
}

// A dead handle or a missing hook gives -1, the same answer FindInstanceNode gives for a null
// name.
int32_t CRenderModelManager::GetInstanceMeshNode(Handle h, int32_t mesh) {
  const InstanceRecord* r = Instance(h);
  return r && gHooks.meshNode ? gHooks.meshNode(r->model, mesh) : -1;
}

int32_t CRenderModelManager::FindInstanceNode(Handle h, const char* name) {
  const InstanceRecord* r = Instance(h);
  return r && name && gHooks.findNode ? gHooks.findNode(r->model, name) : -1;
}

bool CRenderModelManager::GetDrawnNodeWorldMatrix(Handle h, int32_t node, Matrix4* out) {
  const InstanceRecord* r = Instance(h);
  Matrix4 local;
  if (!r || node < 0 || !gHooks.nodeMatrix || !gHooks.nodeMatrix(r->model, node, &local)) return false;
  // The node's matrix goes first and the instance's world matrix second, matching the row layout
  // in which translation sits in row 3. On failure out is not written.
  MtxMultiply(out, &local, &DrawnIData(r)->world);
  return true;
}

KW::CTextureBase* CRenderModelManager::GetInstanceMeshTexture(Handle h, int32_t mesh) {
  const InstanceRecord* r = Instance(h);
  return r && gHooks.meshTexture ? gHooks.meshTexture(r->model, mesh) : nullptr;
}

// ---- values ----------------------------------------------------------------------

CRenderModelManager::InstanceData* CRenderModelManager::GetInstanceData(Handle h) {
  InstanceRecord* r = Instance(h);
  return r ? IData(r) : nullptr;
}
CRenderModelManager::InstanceData* CRenderModelManager::GetDrawnInstanceData(Handle h) {
  InstanceRecord* r = Instance(h);
  return r ? DrawnIData(r) : nullptr;
}
CRenderModelManager::LightSetData* CRenderModelManager::GetLightSetData(Handle h) {
  LightSetRecord* r = LightSet(h);
  return r ? LData(r) : nullptr;
}
CRenderModelManager::LightSetData* CRenderModelManager::GetDrawnLightSetData(Handle h) {
  LightSetRecord* r = LightSet(h);
  return r ? DrawnLData(r) : nullptr;
}
CRenderModelManager::Counts* CRenderModelManager::GetCounts() {
  return counts_.data ? WriteCopy<Counts>(counts_) : nullptr;
}
CRenderModelManager::Counts* CRenderModelManager::GetDrawnCounts() {
  return counts_.data ? DrawnCopy<Counts>(counts_) : nullptr;
}

// Like the other setters, it ignores a dead handle without reporting it.
void CRenderModelManager::SetMatrix(Handle h, const Matrix4& m) {
  if (InstanceData* d = GetInstanceData(h)) d->world = m;
}
void CRenderModelManager::GetDrawnMatrix(Matrix4* out, Handle h) {
  if (InstanceData* d = GetDrawnInstanceData(h)) *out = d->world;
}
// The translation is row 3 of the world matrix. With a dead handle, out keeps its previous
// contents, so callers should initialise it.
void CRenderModelManager::GetDrawnPosition(float out[3], Handle h) {
  if (InstanceData* d = GetDrawnInstanceData(h))
    for (int i = 0; i < 3; ++i) out[i] = d->world.m[3][i];
}
// The new draw order takes effect at the next EndFrame, which does the sorting.
void CRenderModelManager::SetInstanceParam(Handle h, int32_t v) {
  if (InstanceData* d = GetInstanceData(h)) d->drawOrder = v;
}
int32_t CRenderModelManager::GetInstanceParam(Handle h) {
  InstanceData* d = GetInstanceData(h);
  return d ? d->drawOrder : 0;
}
int32_t CRenderModelManager::GetDrawnInstanceParam(Handle h) {
  InstanceData* d = GetDrawnInstanceData(h);
  return d ? d->drawOrder : 0;
}
// Despite its name this does not affect the order of drawing, which follows drawOrder.
// RefreshMasks notices the new key and recomputes the masks.
void CRenderModelManager::SetSortKey(Handle h, uint32_t key) {
  if (InstanceData* d = GetInstanceData(h)) d->renderKey = (key & 0x70000000u) ? key : key | 0x10000000u;
}
uint32_t CRenderModelManager::GetSortKey(Handle h) {
  InstanceData* d = GetInstanceData(h);
  return d ? d->renderKey : 0;
}
void CRenderModelManager::SetAlpha(Handle h, float alpha) {
  if (InstanceData* d = GetInstanceData(h)) d->alpha = alpha;
}
void CRenderModelManager::SetHidden(Handle h, bool hidden) {
  InstanceData* d = GetInstanceData(h);
  if (!d) return;
  // Asked for only on the change from hidden to shown, so the old flag has to be read before it is
  // overwritten below.
  if (!hidden && d->hidden == 1 && gHooks.requestRepose) gHooks.requestRepose(Instance(h)->model);
  d->hidden = hidden ? 1 : 0;
}
bool CRenderModelManager::IsHidden(Handle h) {
  InstanceData* d = GetInstanceData(h);
  return d && d->hidden == 1;
}
bool CRenderModelManager::IsDrawnHidden(Handle h) {
  InstanceData* d = GetDrawnInstanceData(h);
  return d && d->hidden == 1;
}
void* CRenderModelManager::GetInstanceModel(Handle h) {
  InstanceRecord* r = Instance(h);
  return r ? r->model : nullptr;
}
// The node's own values take precedence over the instance's key. Without the hook both are 0, and
// the result is the instance's key with bit 31 cleared.
uint32_t CRenderModelManager::GetInstanceNodeKey(Handle h, int32_t node) {
  InstanceRecord* r = Instance(h);
  if (!r) return 0;
  uint32_t entry = 0, track = 0;
  if (gHooks.nodeKeyValues) gHooks.nodeKeyValues(r->model, node, &entry, &track);
  return NodeKey(entry, track, IData(r)->renderKey);
}
CRenderModelManager::Handle CRenderModelManager::GetInstanceLightSet(Handle h) {
  InstanceData* d = GetInstanceData(h);
  return d ? d->lightSet : 0;
}
CRenderModelManager::Handle CRenderModelManager::GetDrawnInstanceLightSet(Handle h) {
  InstanceData* d = GetDrawnInstanceData(h);
  return d ? d->lightSet : 0;
}
void CRenderModelManager::SetShaderParam(Handle h, float v) {
  if (InstanceData* d = GetInstanceData(h)) d->shaderParam = v;
}
void CRenderModelManager::SetShaderParams6(Handle h, const float v[6]) {
  if (InstanceData* d = GetInstanceData(h))
    for (int i = 0; i < 6; ++i) d->shaderFloats[i] = v[i];
}
void CRenderModelManager::SetMaterialColor(Handle h, int slot, float a, float b, float c) {
  InstanceData* d = GetInstanceData(h);
  // Slot 3 is accepted too, but its first float doubles as the stencil id that SetDrawValue
  // writes.
  if (!d || slot < 0 || slot > 3) return;
  d->colors[slot][0] = a;
  d->colors[slot][1] = b;
  d->colors[slot][2] = c;
}
void CRenderModelManager::SetDrawValue(Handle h, float v) {
  if (InstanceData* d = GetInstanceData(h)) d->colors[3][0] = v;
}

// The kind is stored in the record and not in the per-frame data, so a change is visible at once
// to both sides.
void CRenderModelManager::SetLightSetType(Handle h, int32_t v) {
  if (LightSetRecord* r = LightSet(h)) r->kind = v;
}
int32_t CRenderModelManager::GetLightSetType(Handle h) {
  LightSetRecord* r = LightSet(h);
  return r ? r->kind : 0;
}
// Counts the members attached right now, while the drawn version below gives the number EndFrame
// stored for the drawn frame.
uint32_t CRenderModelManager::GetLightSetMemberCount(Handle h) {
  LightSetRecord* r = LightSet(h);
  return r ? r->memberCount : 0;
}
uint32_t CRenderModelManager::GetDrawnLightSetMemberCount(Handle h) {
  LightSetData* d = GetDrawnLightSetData(h);
  return d ? d->memberCount : 0;
}
void CRenderModelManager::SetLightSetPosition(Handle h, float x, float y, float z) {
  if (LightSetData* d = GetLightSetData(h)) {
    d->position[0] = x;
    d->position[1] = y;
    d->position[2] = z;
  }
}
void CRenderModelManager::SetLightSetRange(Handle h, float range) {
  if (LightSetData* d = GetLightSetData(h)) d->range = range;
}
void CRenderModelManager::SetLightSetMode(Handle h, uint8_t v) {
  if (LightSetData* d = GetLightSetData(h)) d->directional = v;
}
void CRenderModelManager::SetLightSetDirection(Handle h, float x, float y, float z) {
  if (LightSetData* d = GetLightSetData(h)) {
    d->direction[0] = x;
    d->direction[1] = y;
    d->direction[2] = z;
  }
}
void CRenderModelManager::SetLightSetFlags(Handle h, uint8_t v) {
  if (LightSetData* d = GetLightSetData(h)) d->secondSwitch = v;
}
void CRenderModelManager::SetLight(Handle h, const MainLight& light) {
  if (LightSetData* d = GetLightSetData(h)) d->main = light;
}
void CRenderModelManager::SetLightSetPoints(Handle h, uint32_t count, const float (*positions)[3],
                                            const float (*directions)[3]) {
  LightSetData* d = GetLightSetData(h);
  if (!d) return;
  // Counts above kFootPoints are cut to that limit, so extra points are dropped. Entries past the
  // count keep their old values and must not be read.
  d->footPointCount = count < kFootPoints ? count : kFootPoints;
  for (uint32_t i = 0; i < d->footPointCount; ++i)
    for (int k = 0; k < 3; ++k) {
      // Either array may be null, in which case its values are stored as zero.
      d->footPositions[i][k] = positions ? positions[i][k] : 0.0f;
      d->footDirections[i][k] = directions ? directions[i][k] : 0.0f;
    }
}
// Stores the values only; the switch for the second light is set separately through
// SetLightSetFlags.
void CRenderModelManager::SetLightSetSecondLight(Handle h, float radius1, float radius2, float depth, float r, float g,
                                                 float b) {
  if (LightSetData* d = GetLightSetData(h)) {
    d->secondRadii[0] = radius1;
    d->secondRadii[1] = radius2;
    d->secondDepth = depth;
    d->secondColor[0] = r;
    d->secondColor[1] = g;
    d->secondColor[2] = b;
  }
}

}  // namespace KW

// The particle worker: the pool and active list on the work thread, the
// snapshot and batch build on the worker thread, the draw on the draw
// thread.
#include "gfx/render/particles/render_worker.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <algorithm>
#include <new>
#include <tuple>

#include "engine/sincos4.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/particles/particle_step.h"

using gfx::render::particles::MovesFreely;
using gfx::render::particles::ParticleLook;
using gfx::render::particles::StepFree;

namespace {

// One batch holds at most 65535 indices of 16 bits (six per particle).
constexpr uint32_t kMaxCapacity = 10000;
// Entries simulated before their quads are written, as one step of the build.
constexpr uint32_t kRun = 4;
// The leading bytes of an entry that the build of a particle in free motion
// reads (its fields up to the first two colour keys).
constexpr uint32_t kHotEntryBytes = uint32_t(offsetof(ParticleEntry, colorKeys) + 2 * sizeof(ParticleEntry::ColorKey));
constexpr uint32_t kEntryAlign = 64;  // each entry starts a cache line
constexpr uint32_t kEntryBlock = (sizeof(ParticleEntry) + kEntryAlign - 1) / kEntryAlign * kEntryAlign;

bool SamePosition(const ParticleEntry* e) {
  return e->position[0] == e->prevPosition[0] && e->position[1] == e->prevPosition[1] &&
         e->position[2] == e->prevPosition[2];
}

// The quad's colour: (r, g, b, a x track value) x tint, packed with each
// channel clamped to 0..1.
uint32_t PackColor(const float* c, const ParticleEntry* e) {
  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = c[i] * e->tint[i];
  v[3] *= e->trackCopy;
  return GfxColorFromFloats(v);
}

// The four corners of a quad at the particle's position, (-W, H), (W, H),
// (-W, -H), (W, -H) along the axes.
void WriteQuad(ParticleVertex* v, const ParticleLook& p, uint32_t color, const Vec3& ax, const Vec3& ay) {
  const float w = p.halfWidth, h = p.halfHeight;
  const Vec3 r{w * ax.x, w * ax.y, w * ax.z}, u{h * ay.x, h * ay.y, h * ay.z};
  const float lx = p.x - r.x, ly = p.y - r.y, lz = p.z - r.z;
  const float hx = p.x + r.x, hy = p.y + r.y, hz = p.z + r.z;
  v[0] = ParticleVertex{lx + u.x, ly + u.y, lz + u.z, color, 0, 0};
  v[1] = ParticleVertex{hx + u.x, hy + u.y, hz + u.z, color, 1, 0};
  v[2] = ParticleVertex{lx - u.x, ly - u.y, lz - u.z, color, 0, 1};
  v[3] = ParticleVertex{hx - u.x, hy - u.y, hz - u.z, color, 1, 1};
}

}  // namespace

void RenderWorker::NodeList::Append(ParticleNode* n) {
  n->prev = head.prev;
  n->next = &head;
  head.prev->next = n;
  head.prev = n;
}

void RenderWorker::NodeList::Unlink(ParticleNode* n) {
  n->prev->next = n->next;
  n->next->prev = n->prev;
}

RenderWorker::~RenderWorker() { Term(); }

bool RenderWorker::Init(uint32_t capacity) {
  if (initialised_ || capacity == 0 || capacity > kMaxCapacity) return false;
  const size_t bytes = FixedPool::BytesNeeded(kEntryBlock, capacity, kEntryAlign);
  poolMemory_ = std::aligned_alloc(kEntryAlign, (bytes + kEntryAlign - 1) / kEntryAlign * kEntryAlign);
  if (!poolMemory_) return false;
  if (!FixedPool::Init(&pool_, poolMemory_, bytes, kEntryBlock, kEntryAlign, 0)) {
    std::free(poolMemory_);
    poolMemory_ = nullptr;
    return false;
  }
  MutexInit(&listLock_);
  MutexInit(&stateLock_);
  EventCreate(&wake_);
  capacity_ = capacity;
  liveCount_ = 0;
  // Nothing requested yet: a draw before the first BeginFrame has nothing to
  // wait for.
  readyState_ = 2;
  requested_ = false;
  quit_ = false;
  batches_.clear();
  batchesFilled_ = 0;
  vertexArea_.assign(size_t(capacity) * 4, ParticleVertex{});
  groupedArea_.assign(size_t(capacity) * 4, ParticleVertex{});
  quadNext_.assign(capacity, 0);
  // Every batch is one strip from vertex 0: c, c, c+1, c+2, c+3, c+3 for
  // its quads, the same for all, written once.
  indexArea_.assign(size_t(capacity) * 6, 0);
  for (uint32_t q = 0; q < capacity; ++q) {
    const uint16_t c = uint16_t(q * 4);
    const uint16_t strip[6] = {c, c, uint16_t(c + 1), uint16_t(c + 2), uint16_t(c + 3), uint16_t(c + 3)};
    std::copy(strip, strip + 6, &indexArea_[size_t(q) * 6]);
  }
  snapshot_.assign(capacity, nullptr);
  snapshotCount_ = 0;
  freed_.assign(capacity, nullptr);
  freedCount_ = 0;
  initialised_ = true;
  if (ThreadStart(&thread_, &RenderWorker::ThreadMain, this, 3, 0, "RenderWorkerThread") < 0) {
    Term();
    return false;
  }
  return true;
}

void RenderWorker::Term() {
  if (!initialised_) return;
  {
    MutexGuard g(&stateLock_);
    quit_ = true;
  }
  EventSignal(&wake_);
  ThreadJoin(&thread_);
  initialised_ = false;
  while (!active_.Empty()) {
    ParticleNode* n = active_.head.next;
    active_.Unlink(n);
    delete n;
  }
  FixedPool::Term(&pool_);
  std::free(poolMemory_);
  poolMemory_ = nullptr;
  snapshot_ = {};
  freed_ = {};
  vertexArea_ = {};
  groupedArea_ = {};
  quadNext_ = {};
  indexArea_ = {};
  batches_ = {};
  groups_[0] = {};
  groups_[1] = {};
  snapshotCount_ = 0;
  freedCount_ = 0;
  capacity_ = liveCount_ = 0;
  EventDestroy(&wake_);
  MutexTerm(&listLock_);
  MutexTerm(&stateLock_);
}

ParticleEntry* RenderWorker::Spawn(uint32_t firstFrame, float life, const Vec3* position, const Vec3* velocity,
                                   const Matrix4* parent, const MaterialAnimSet* materials, uint32_t row,
                                   const ParticleTextureAnim* anim, uint32_t ownerKey, bool parentLinear,
                                   const Vec3* boneScale, const Matrix4* rotation, bool localSpace, NodeList* list) {
  if (!initialised_) return nullptr;
  void* block = FixedPool::Alloc(&pool_);
  if (!block) return nullptr;
  ParticleEntry* e = new (block) ParticleEntry();
  e->localSpace = localSpace ? 1 : 0;
  e->Setup(anim, this, life, position, velocity, parent, materials, row, ownerKey, parentLinear, boneScale, rotation,
           firstFrame);
  (list ? list : &active_)->Append(new ParticleNode{nullptr, nullptr, e, life, 0.0f, 0.0f, 0});
  ++liveCount_;
  return e;
}

void RenderWorker::Advance(float dt) {
  if (!initialised_) return;
  MutexGuard g(&listLock_);
  NodeList children;
  for (ParticleNode* n = active_.head.next; n != &active_.head;) {
    ParticleNode* next = n->next;
    ParticleEntry* e = n->entry;
    const float a = (n->paused ? 0.0f : dt) * e->rate;
    n->pendingTime += a;
    n->age += a;
    if (!(n->age < n->life)) {  // also a life that is not a number
      active_.Unlink(n);
      delete n;
      freed_[size_t(freedCount_++)] = e;
      n = next;
      continue;
    }
    if (e->emitting && e->simulated) {
      e->childCountdown -= a;
      if (e->childCountdown < 0.0f) {
        e->childCountdown = e->childInterval;
        if (e->trailAligned && SamePosition(e)) {
          e->childCountdown = 0.0f;
        } else {
          const Vec3 pos{e->position[0], e->position[1], e->position[2]};
          const Vec3 vel{e->velocity[0], e->velocity[1], e->velocity[2]};
          const ParticleTextureAnim none{};
          ParticleEntry* c =
              Spawn(e->firstFrame, e->childLife, &pos, &vel, &e->parentAtSpawn, e->materials, e->row, &none,
                    e->ownerKey, false, &e->invBoneScale, &e->rotationAtSpawn, e->localSpace, &children);
          if (c) {
            *c = *e;
            c->life = e->childLife;
            children.head.prev->life = c->life;
            c->age = 0.0f;
            c->emitting = 0;
            c->colorOnly = 1;
            c->colorKeyCount = 2;
            c->colorKeys[0] = {e->color[0], e->color[1], e->color[2], e->color[3], 0.0f};
            c->colorKeys[1] = {e->color[0], e->color[1], e->color[2], 0.0f, c->life};
          }
        }
      }
    }
    n = next;
  }
  if (!children.Empty()) {
    ParticleNode* first = children.head.next;
    ParticleNode* last = children.head.prev;
    first->prev = active_.head.prev;
    active_.head.prev->next = first;
    last->next = &active_.head;
    active_.head.prev = last;
  }
}

void RenderWorker::KillByOwner(uint32_t key) {
  if (!initialised_) return;
  MutexGuard g(&listLock_);
  for (ParticleNode* n = active_.head.next; n != &active_.head;) {
    ParticleNode* next = n->next;
    if (key == 0 || n->entry->ownerKey == key) {
      active_.Unlink(n);
      freed_[size_t(freedCount_++)] = n->entry;
      delete n;
    }
    n = next;
  }
}

int RenderWorker::CountByOwner(uint32_t key) {
  if (!initialised_) return 0;
  MutexGuard g(&listLock_);
  int count = 0;
  for (ParticleNode* n = active_.head.next; n != &active_.head; n = n->next) count += n->entry->ownerKey == key;
  return count;
}

bool RenderWorker::HasOwner(uint32_t key) { return CountByOwner(key) > 0; }

void RenderWorker::SetPaused(uint32_t key, bool on) {
  if (!initialised_) return;
  MutexGuard g(&listLock_);
  for (ParticleNode* n = active_.head.next; n != &active_.head; n = n->next) {
    if (n->entry->ownerKey != key) continue;
    n->entry->paused = on ? 1 : 0;
    n->paused = on ? 1 : 0;
  }
}

void RenderWorker::SetHidden(uint32_t key, bool on) {
  if (!initialised_) return;
  MutexGuard g(&listLock_);
  for (ParticleNode* n = active_.head.next; n != &active_.head; n = n->next)
    if (n->entry->ownerKey == key) n->entry->hidden = on ? 1 : 0;
}

uint32_t RenderWorker::LiveCount() {
  if (!initialised_) return 0;
  MutexGuard g(&listLock_);
  return liveCount_;
}

std::vector<ParticleEntry*> RenderWorker::LiveEntries() {
  std::vector<ParticleEntry*> out;
  if (!initialised_) return out;
  MutexGuard g(&listLock_);
  for (ParticleNode* n = active_.head.next; n != &active_.head; n = n->next) out.push_back(n->entry);
  return out;
}

void RenderWorker::BeginFrame(uint32_t frame) {
  if (!initialised_) return;
  {
    MutexGuard g(&stateLock_);
    frameNumber_ = frame;
    GfxGetViewMatrix(&view_);
    viewProj_ = *GfxGetViewProjMatrix();
    readyState_ = 0;
    requested_ = true;
  }
  EventSignal(&wake_);
}

// The draw side waits until the build of this very frame is done: a build
// of an older request that is still running does not count.
bool RenderWorker::WaitForBuild(uint32_t frame) {
  for (;;) {
    {
      MutexGuard g(&stateLock_);
      if (frame != frameNumber_ || quit_) return false;
      if (readyState_ != 0) {
        readyState_ = 2;
        return true;
      }
    }
    ThreadSleep(0);
  }
}

void RenderWorker::WaitBuilt() {
  if (!initialised_) return;
  uint32_t frame;
  {
    MutexGuard g(&stateLock_);
    frame = frameNumber_;
  }
  WaitForBuild(frame);
}

uint32_t RenderWorker::ThreadMain(void* arg) {
  RenderWorker* w = static_cast<RenderWorker*>(arg);
  for (;;) {
    EventWait(&w->wake_);
    uint32_t frame;
    Matrix4 view, viewProj;
    {
      MutexGuard g(&w->stateLock_);
      if (w->quit_) return 0;
      if (!w->requested_) continue;
      w->requested_ = false;
      frame = w->frameNumber_;
      view = w->view_;
      viewProj = w->viewProj_;
    }
    w->TakeSnapshot();
    w->BuildBatches(frame, view, viewProj);
    MutexGuard g(&w->stateLock_);
    w->builtFrame_ = frame;
    if (!w->requested_) w->readyState_ = 1;  // a newer request builds again
  }
}

void RenderWorker::TakeSnapshot() {
  MutexGuard g(&listLock_);
  uint32_t count = 0;
  for (ParticleNode* n = active_.head.next; n != &active_.head; n = n->next) {
    ParticleEntry* e = n->entry;
    snapshot_[count++] = e;
    e->pendingTime = n->pendingTime;
    e->age = n->age;
    n->pendingTime = 0.0f;
    e->TakeSharedInputs();
  }
  snapshotCount_ = count;
  ReturnFreed();
}

void RenderWorker::ReturnFreed() {
  for (int32_t i = 0; i < freedCount_; ++i) {
    ParticleEntry* e = freed_[size_t(i)];
    e->ClearOnFree();
    e->~ParticleEntry();
    FixedPool::Free(&pool_, e);
    --liveCount_;
  }
  freedCount_ = 0;
}

// One pass over the snapshot simulates each entry, files it in its group
// and writes its quad; the quads fill the vertex area from the end down, so
// that when one group holds them all they already lie most recent first,
// as the batch draws them. Otherwise each group's quads are gathered in
// draw order into the second area.
void RenderWorker::BuildBatches(uint32_t frame, const Matrix4& view, const Matrix4& viewProj) {
  Matrix4 cam = view;
  cam.m[3][0] = cam.m[3][1] = cam.m[3][2] = 0.0f;
  cam.m[3][3] = 1.0f;
  Matrix4 inv;
  if (!MtxInverse(&inv, &cam)) MtxIdentity(&inv);
  const Vec3 right{inv.m[0][0], inv.m[0][1], inv.m[0][2]};
  const Vec3 up{inv.m[1][0], inv.m[1][1], inv.m[1][2]};

  // Neighbours in the snapshot mostly share their group: the last one found
  // is tried before the search. The snapshot goes by in runs of four: the
  // run is simulated first and the sines and cosines of its turned quads
  // are taken together, then each entry is filed and its quad written.
  using Key = BatchGroup::Key;
  for (std::vector<BatchGroup>& groups : groups_) groups.clear();
  BatchGroup* grp = nullptr;  // the last one found (the vectors change only on a new group)
  Key lastKey{};
  int lastMap = -1;
  const uint32_t slots = snapshotCount_;
  ParticleEntry* const* snapshot = snapshot_.data();
  ParticleVertex* vertices = vertexArea_.data();
  uint32_t* quadNext = quadNext_.data();
  uint32_t quads = 0;
  for (uint32_t runStart = 0; runStart < slots; runStart += kRun) {
    const uint32_t runLength = std::min(kRun, slots - runStart);
    // The entries two runs ahead are fetched while this one is built.
    for (uint32_t j = runStart + 2 * kRun; j < std::min(runStart + 3 * kRun, slots); ++j) {
      const char* at = reinterpret_cast<const char*>(snapshot[j]);
      for (uint32_t line = 0; line < kHotEntryBytes; line += 64) __builtin_prefetch(at + line);
    }
    ParticleEntry* run[kRun] = {};
    float angles[kRun] = {}, sines[kRun], cosines[kRun];
    bool turned[kRun] = {};
    ParticleLook looks[kRun];
    uint32_t colors[kRun];
    for (uint32_t j = 0; j < runLength; ++j) {
      ParticleEntry* e = snapshot[runStart + j];
      if (e->firstFrame > frame) continue;
      run[j] = e;
      ParticleLook& look = looks[j];
      if (MovesFreely(*e)) {
        const float dt = e->pendingTime;
        e->pendingTime = 0.0f;
        StepFree(e, dt, e->age, &look);
      } else {
        e->Simulate();
        look = ParticleLook{e->position[0], e->position[1], e->position[2],
                            e->halfWidth,   e->halfHeight,  {e->color[0], e->color[1], e->color[2], e->color[3]}};
      }
      colors[j] = PackColor(look.color, e);
      turned[j] = e->rotating != 0;
      angles[j] = e->rotationAngle;
      if (e->trailAligned && e->prevValid) {
        // Turned along the screen motion since the previous position.
        const Vec3 p{e->position[0], e->position[1], e->position[2]};
        const Vec3 q{e->prevPosition[0], e->prevPosition[1], e->prevPosition[2]};
        Vec4 sp, sq;
        Vec3TransformToVec4(&sp, &p, &viewProj);
        Vec3TransformToVec4(&sq, &q, &viewProj);
        angles[j] = std::atan2(sq.y - sp.y, sq.x - sp.x) + 1.5707964f;
        turned[j] = true;
      }
    }
    SinCos4(angles, sines, cosines);
    for (uint32_t j = 0; j < runLength; ++j) {
      ParticleEntry* e = run[j];
      if (!e) continue;
      const uint64_t order = uint64_t(e->param) * 16 + e->drawMode;
      const Key key{order, reinterpret_cast<uintptr_t>(e->texture), e->currentFrame};
      const int map = e->overlay ? 1 : 0;
      std::vector<BatchGroup>& groups = groups_[map];
      if (map != lastMap || key != lastKey) {
        auto at = std::lower_bound(groups.begin(), groups.end(), key,
                                   [](const BatchGroup& g, const Key& k) { return g.key < k; });
        if (at == groups.end() || at->key != key) at = groups.insert(at, BatchGroup{key, 0, nullptr, kNoQuad, 0});
        grp = &*at;
        lastKey = key;
        lastMap = map;
      }
      grp->drawMode = e->drawMode;
      grp->texture = e->texture;

      if (e->hidden) continue;
      if (e->trailAligned && !e->prevValid) {  // no previous position yet: drawn from the next build on
        e->prevValid = 1;
        continue;
      }
      Vec3 ax = right, ay = up;
      if (turned[j]) {
        const float s = sines[j], co = cosines[j];
        ax = Vec3{co * right.x + s * up.x, co * right.y + s * up.y, co * right.z + s * up.z};
        ay = Vec3{-s * right.x + co * up.x, -s * right.y + co * up.y, -s * right.z + co * up.z};
      }
      const uint32_t slot = slots - 1 - quads++;
      WriteQuad(&vertices[size_t(slot) * 4], looks[j], colors[j], ax, ay);
      quadNext[slot] = grp->firstQuad;
      grp->firstQuad = slot;
      ++grp->quads;
    }
  }

  batches_.clear();
  batchesFilled_ = 0;
  const size_t count = groups_[0].size() + groups_[1].size();
  if (count == 0) return;
  batches_.reserve(count);
  size_t filledGroups = 0;
  for (const std::vector<BatchGroup>& groups : groups_)
    for (const BatchGroup& grp : groups) filledGroups += grp.quads != 0;
  const bool inPlace = filledGroups <= 1;
  const ParticleVertex* run = vertexArea_.data() + size_t(slots - quads) * 4;
  ParticleVertex* out = groupedArea_.data();
  for (int g = 0; g < 2; ++g) {
    for (const BatchGroup& grp : groups_[g]) {
      const ParticleVertex* start = inPlace ? run : out;
      if (!inPlace) {
        for (uint32_t q = grp.firstQuad; q != kNoQuad; q = quadNext_[q], out += 4)
          std::copy_n(&vertexArea_[size_t(q) * 4], 4, out);
      }
      const uint32_t frameOfKey = grp.texture ? uint32_t(std::get<2>(grp.key)) : 0;
      batches_.push_back(ParticleBatch{start, indexArea_.data(), grp.quads * 4, uint64_t(grp.quads) * 6,
                                       grp.drawMode != 0 ? grp.drawMode : 2, grp.texture, frameOfKey,
                                       g == 0 ? 1u : 0u});
      ++batchesFilled_;
    }
  }
}

void RenderWorker::Draw(uint32_t frame) {
  if (!initialised_ || !WaitForBuild(frame)) return;
  if (batches_.empty()) return;
  const RenderStateCache saved = GfxGetRenderStateCache();
  GfxSetCullMode(1);  // none
  GfxSetZWriteEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(5, 1, 2, 1, 1, 2);  // SRCALPHA + ONE, alpha ZERO + ONE
  Matrix4 identity;
  GfxSetWorldMatrix(MtxIdentity(&identity));
  for (const ParticleBatch& b : batches_) {
    ApplyModelDrawMode(int(b.drawMode), 1.0f, 0);
    GfxSetZEnable(b.depthTest != 0 ? 1 : 0);
    KW::CTextureBase* tex = b.texture ? TexDicEntryGetTexture(b.texture) : nullptr;
    if (tex) tex->BindFrame(0, int(b.frame));
    DrawIndexedWithProgram(b.vertices, b.indices, int(b.vertexCount), 5, int(b.indexCount), b.texture ? 0x51u : 0x50u,
                           int(sizeof(ParticleVertex)), b.texture ? 1 : 0);
  }
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
}

// A pool of particles with a thread of its own ("RenderWorkerThread"): the
// work thread ages, spawns and retires particles under the list lock, the
// worker thread takes a snapshot, simulates it and builds camera-facing
// quads grouped into batches, and the draw thread draws the batches once
// the build of its frame is done.
#pragma once
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/math.h"
#include "engine/memory.h"
#include "engine/thread.h"
#include "gfx/render/particles/particle_entry.h"

// One live entry in a worker's active list.
struct ParticleNode {
  ParticleNode* next;
  ParticleNode* prev;
  ParticleEntry* entry;
  float life;
  float age;
  float pendingTime;
  uint8_t paused;
};

// One group of a build: a triangle strip of quads.
struct ParticleBatch {
  const void* vertices;
  const uint16_t* indices;
  uint32_t vertexCount;
  uint64_t indexCount;
  uint32_t drawMode;
  KW::UTIL::TexDicEntry* texture;
  uint32_t frame;
  uint32_t depthTest;
};

// Vertex of a particle quad.
struct ParticleVertex {
  float x, y, z;
  uint32_t color;  // ARGB
  float u, v;
};
static_assert(sizeof(ParticleVertex) == 24);

class RenderWorker {
 public:
  // A list of nodes with a sentinel (the active list, or a temporary one).
  struct NodeList {
    ParticleNode head{&head, &head, nullptr, 0, 0, 0, 0};
    void Append(ParticleNode* n);
    void Unlink(ParticleNode* n);
    bool Empty() const { return head.next == &head; }
  };

  RenderWorker() = default;
  ~RenderWorker();
  RenderWorker(const RenderWorker&) = delete;
  RenderWorker& operator=(const RenderWorker&) = delete;

  // Sets up the pool of `capacity` entries and starts the worker thread.
  // False when memory or the thread cannot be had (the worker stays empty).
  bool Init(uint32_t capacity);
  // Stops the worker thread and frees the pool, the areas and the nodes.
  void Term();
  bool IsInitialised() const { return initialised_; }

  // Work thread, with the list lock held: a fresh entry set up and appended
  // to `list` (the active list when null), or null when the pool is empty.
  ParticleEntry* Spawn(uint32_t firstFrame, float life, const Vec3* position, const Vec3* velocity,
                       const Matrix4* parent, const MaterialAnimSet* materials, uint32_t row,
                       const ParticleTextureAnim* anim, uint32_t ownerKey, bool parentLinear, const Vec3* boneScale,
                       const Matrix4* rotation, bool localSpace, NodeList* list);
  // Work thread: ages every particle by dt, retires the old ones and makes
  // trail children.
  void Advance(float dt);
  // Owner-key operations (key 0 in KillByOwner retires every particle).
  void KillByOwner(uint32_t key);
  int CountByOwner(uint32_t key);
  bool HasOwner(uint32_t key);
  void SetPaused(uint32_t key, bool on);
  void SetHidden(uint32_t key, bool on);

  // Draw thread: asks the worker thread to build frame `frame` with the
  // current camera.
  void BeginFrame(uint32_t frame);
  // Draw thread: waits for the build of `frame` and draws its batches;
  // nothing (and no wait) for another frame than the last BeginFrame's.
  void Draw(uint32_t frame);

  // The list lock that spawning callers hold.
  Mutex* ListLock() { return &listLock_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t LiveCount();
  // The entries of the active list in spawn order (tests, debug displays).
  std::vector<ParticleEntry*> LiveEntries();
  // The batches of the last build (read them only after Draw or WaitBuilt).
  const std::vector<ParticleBatch>& Batches() const { return batches_; }
  // Draw thread: waits for the build of the last BeginFrame (tests, benchmarks).
  void WaitBuilt();

 private:
  static uint32_t ThreadMain(void* arg);
  void TakeSnapshot();
  void BuildBatches(uint32_t frame, const Matrix4& view, const Matrix4& viewProj);
  void ReturnFreed();
  bool WaitForBuild(uint32_t frame);

  bool initialised_ = false;
  FixedPool pool_;
  uint32_t capacity_ = 0;
  uint32_t liveCount_ = 0;
  void* poolMemory_ = nullptr;

  // Guarded by the state lock.
  uint32_t readyState_ = 2;  // 0 build requested, 1 built, 2 taken (or none asked)
  uint32_t frameNumber_ = 0;
  uint32_t builtFrame_ = 0;
  bool requested_ = false;
  bool quit_ = false;
  Matrix4 view_{}, viewProj_{};

  NodeList active_;
  std::vector<ParticleEntry*> snapshot_;
  uint32_t snapshotCount_ = 0;
  std::vector<ParticleEntry*> freed_;
  int32_t freedCount_ = 0;
  Mutex listLock_;
  EventRecord wake_;
  Mutex stateLock_;
  ThreadRecord thread_{};

  // The groups of a build in draw order (sort key: draw order, texture,
  // frame), depth-tested then overlay; kept between builds for their storage.
  // Its quads are linked through quadNext_ by their slot in the vertex
  // area, most recently filed first.
  static constexpr uint32_t kNoQuad = ~0u;
  struct BatchGroup {
    using Key = std::tuple<uint64_t, uintptr_t, int32_t>;
    Key key;
    uint32_t drawMode;
    KW::UTIL::TexDicEntry* texture;
    uint32_t firstQuad;
    uint32_t quads;
  };
  std::vector<BatchGroup> groups_[2];
  std::vector<ParticleBatch> batches_;
  uint32_t batchesFilled_ = 0;
  // The quads as the build writes them, and (when several groups hold
  // quads) gathered group by group; the strip indices shared by every batch.
  std::vector<ParticleVertex> vertexArea_;
  std::vector<ParticleVertex> groupedArea_;
  std::vector<uint32_t> quadNext_;
  std::vector<uint16_t> indexArea_;
};

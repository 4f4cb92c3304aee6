// The working state of the encounter transition: the captured field
// picture kept as a planar subdivision of the 1280 x 720 canvas (faces
// bounded by loops of half-edges), cut by wandering cracks that grow from
// the contact points, lit along its cracks, turned into shards (thin
// prisms textured with the picture), tilted and finally thrown towards the
// viewer by a wave. A fixed program of six steps runs it, one step frame
// per update:
//
//   op 0 cracks   reset to one face, cut line, cracks, extra cuts (1 frame)
//   op 1 glow     light the seeds, spread the glow along the cracks
//   op 2 shards   build shards, tilt them in a growing ring
//   op 3 hold     until released (or another encounter follows)
//   op 4 next     the next encounter cracks the new picture, else on
//   op 5 break    refine, launch and fly the shards, fade, finish
//
// Every insertion checks its limit first (2048 vertices, 4096 half-edges,
// 24575 shard vertices, 16384 shard indices, 1024 shards); a cut that cannot
// complete is rolled back, and a face that cannot become a shard is
// removed from the picture. A crack that would cross itself or its twin is
// refused like one that leaves its face, so every face stays a simple
// polygon.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/present/encount/encount_config.h"
#include "engine/math.h"

namespace BTL {

constexpr float kEncountWidth = 1280.0f, kEncountHeight = 720.0f;
constexpr uint32_t kEncountMaxVertices = 2048;
constexpr uint32_t kEncountMaxHalfEdges = 4096;
constexpr uint32_t kEncountMaxLineIndices = 8192;
constexpr uint32_t kEncountMaxShardVertices = 24575;
constexpr uint32_t kEncountMaxShardIndices = 16384;
constexpr uint32_t kEncountMaxShards = 1024;
constexpr uint32_t kEncountRandomTable = 65536;

struct EncountHalfEdge {
  uint16_t start;
  uint16_t next;
};

struct EncountLineVertex {
  float x, y, z;
  uint32_t color;
};

// 36 bytes.
struct EncountShardVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(EncountShardVertex) == 36);

struct EncountShard {
  uint32_t firstVertex, frontCount;
  uint32_t firstBack, backCount;
  uint32_t firstSide, sideCount;
  uint32_t firstIndex, frontIndexCount;
  uint32_t firstBackIndex, backIndexCount;
  Vec3 centre;
  Vec3 velocity;
  Quat rotation;
  Quat spin;
  uint32_t halfEdge;
};

class EncountDrawSink;

class CBtlEncountShatter {
 public:
  enum Op : uint32_t { kCracks = 0, kGlow = 1, kShards = 2, kHold = 3, kNext = 4, kBreak = 5 };

  CBtlEncountShatter() = default;
  CBtlEncountShatter(const CBtlEncountShatter&) = delete;
  CBtlEncountShatter& operator=(const CBtlEncountShatter&) = delete;

  void Init();
  // Configuration 0-5, encounter count (1-3), up to three contact points.
  void Setup(int config, uint32_t count, const Vec2* points, bool replay);
  void Update();
  // Queues the frame's drawing, then (after op 4 with an encounter left)
  // asks for a new capture and starts the next encounter.
  void Draw(EncountDrawSink& sink, int32_t key);
  void Release();

  // ---- state ----
  bool Finished() const { return finished_ != 0; }
  void SetReleased() { released_ = 1; }
  bool Released() const { return released_ != 0; }
  float Progress() const { return progress_; }
  float Fade() const { return fade_; }
  bool LinesVisible() const { return linesVisible_ != 0; }
  int32_t StartedEncounter() const { return startedEncounter_; }
  uint32_t EncounterIndex() const { return encounterIndex_; }
  uint32_t EncounterCount() const { return count_; }
  uint32_t StepIndex() const { return step_; }
  uint32_t StepFrame() const { return stepFrame_; }
  uint32_t LastKind() const { return lastKind_; }
  const EncountConfig* Config() const { return config_; }
  const EncountPhase* Phase() const { return phase_; }
  Vec2 Point(int i) const { return points_[i]; }

  // ---- geometry (tests, drawing) ----
  uint32_t VertexCount() const { return vertexCount_; }
  uint32_t HalfEdgeCount() const { return halfEdgeCount_; }
  const Vec2* Vertices() const { return vertices_.get(); }
  const EncountHalfEdge* HalfEdges() const { return halfEdges_.get(); }
  bool IsRemoved(uint32_t he) const { return Bit(removed_.get(), he); }
  uint32_t LineVertexCount() const { return lineVertexCount_; }
  uint32_t LineIndexCount() const { return lineIndexCount_; }
  const EncountLineVertex* LineVertices() const { return lineVertices_.get(); }
  const uint16_t* LineIndices() const { return lineIndices_.get(); }
  uint32_t ShardCount() const { return shardCount_; }
  uint32_t LaunchedCount() const { return launched_; }
  uint32_t ShardVertexCount() const { return shardVertexCount_; }
  uint32_t ShardIndexCount() const { return shardIndexCount_; }
  const EncountShard* Shards() const { return shards_.get(); }
  const EncountShardVertex* ShardVertices() const { return shardVertices_.get(); }
  const uint16_t* ShardIndices() const { return shardIndices_.get(); }
  // The loop of half-edges from `he`.
  std::vector<uint32_t> FaceLoop(uint32_t he) const;

  // ---- operations (the program calls them; tests too) ----
  void ResetPicture();
  int LocateFace(Vec2 p) const;
  bool PointInFace(Vec2 p, uint32_t face) const;
  bool Cut(Vec2 p, Vec2 d, uint32_t face);
  void CutLine();
  void Cracks();
  void ExtraCuts();
  bool RandomCut(uint32_t face, Vec2 centre, float radius);
  void Refine(float radius);
  void PrepareLines(uint32_t color);
  void SeedGlow();
  void SpreadGlow(int rounds);
  void LightAll();
  void BuildShards();
  // The shard of a face with its `he`; false (nothing added) when refused.
  bool BuildShard(uint32_t he);
  void Tilt(float inner, float outer);
  void Launch(float radius);
  void MoveShards();
  float WaveDistance(Vec2 p) const;
  void WaveDirection(Vec2 p, float* dist, Vec2* dir) const;
  bool CutLineActive() const;
  int UsedPoints(Vec2* out) const;
  // Faces and half-edge room, as the program sees them.
  uint32_t Glow(uint32_t vertex) const;

  // ---- random numbers ----
  float Draw01();
  float Uniform(float a, float b) { return a + (b - a) * Draw01(); }
  float Squared(float a, float b) {
    const float u = Draw01();
    return a + (b - a) * u * u;
  }
  uint32_t Cursor() const { return cursor_; }
  void SetCursor(uint32_t c) { cursor_ = c; }
  void SetReplay(bool on) { replay_ = on; }
  static uint32_t* RandomTable();

  // A turned shard's picture offset (front face; the back face uses the
  // opposite): up to 128 canvas units.
  static Vec2 PictureOffset(const Quat& q);

  // Colours: base line colour, lit crack colour, white.
  static uint32_t BaseLineColor();
  static uint32_t LitColor();

 private:
  static bool Bit(const uint64_t* set, uint32_t i) { return (set[i >> 6] >> (i & 63)) & 1; }
  static void SetBit(uint64_t* set, uint32_t i) { set[i >> 6] |= uint64_t(1) << (i & 63); }
  void MarkFace(uint64_t* set, uint32_t he);
  // Calls fn with each half-edge of the loop from `he` (at most all of them).
  template <class Fn>
  void ForLoop(uint32_t he, Fn fn) const {
    uint32_t e = he, n = 0;
    do {
      fn(e);
      e = halfEdges_[e].next;
    } while (e != he && ++n < halfEdgeCount_);
  }
  uint16_t AddVertex(Vec2 p);
  uint32_t SplitHalfEdge(uint32_t he, uint16_t vertex);
  bool RayHit(Vec2 p, Vec2 v, uint32_t face, float* t, uint32_t* hit) const;
  bool Grow(Vec2 p, Vec2 d, uint32_t face, std::vector<uint16_t>* chain, uint32_t* hit,
            const std::vector<uint16_t>& other, uint32_t* pendingHalfEdges);
  bool Crosses(Vec2 a, Vec2 b, const std::vector<uint16_t>& chain, uint16_t skip) const;
  void Join(const std::vector<uint16_t>& path, uint32_t hitFirst, uint32_t hitLast);
  void FaceCentre(uint32_t he, Vec2* centre, float* radius) const;
  void RestartEncounter();
  void RunBreak(uint32_t n);
  Vec2 V(uint32_t i) const { return vertices_[i]; }
  uint32_t End(uint32_t he) const { return halfEdges_[halfEdges_[he].next].start; }

  uint32_t encounterIndex_ = 0;
  uint8_t finished_ = 0, released_ = 0;
  float progress_ = 0.0f, fade_ = 1.0f;
  uint8_t linesVisible_ = 1;
  int32_t startedEncounter_ = 0;
  uint32_t program_ = 0, step_ = 0, stepFrame_ = 0, lastKind_ = 0xFFFFFFFFu;
  bool restartPending_ = false;
  uint32_t count_ = 1;
  Vec2 points_[3] = {{640, 360}, {640, 360}, {640, 360}};
  const EncountConfig* config_ = nullptr;
  const EncountPhase* phase_ = nullptr;

  std::unique_ptr<Vec2[]> vertices_;
  uint32_t vertexCount_ = 0;
  std::unique_ptr<EncountHalfEdge[]> halfEdges_;
  uint32_t halfEdgeCount_ = 0;
  std::unique_ptr<uint64_t[]> visited_, removed_, scratch_;
  std::unique_ptr<EncountLineVertex[]> lineVertices_;
  std::unique_ptr<float[]> glow_;
  uint32_t lineVertexCount_ = 0;
  std::unique_ptr<uint16_t[]> lineIndices_;
  uint32_t lineIndexCount_ = 0;
  std::unique_ptr<EncountShardVertex[]> shardVertices_;
  uint32_t shardVertexCount_ = 0;
  std::unique_ptr<uint16_t[]> shardIndices_;
  uint32_t shardIndexCount_ = 0;
  std::unique_ptr<EncountShard[]> shards_;
  uint32_t shardCount_ = 0, launched_ = 0, launchedVertices_ = 0, launchedIndices_ = 0;
  std::vector<uint32_t> earWork_;
  std::vector<Vec2> polyWork_;

  uint32_t cursor_ = 0;
  bool replay_ = false;
};

// Where the transition's drawing goes, in the order it is queued (all on
// render list 2 with the sort key, in the 2D pass over the 1280 x 720
// canvas, with the captured picture as texture).
class EncountDrawSink {
 public:
  virtual ~EncountDrawSink() = default;
  // Saves and defaults the states, the 2D camera, the picture on stage 0.
  virtual void Begin(int32_t key) = 0;
  virtual void Backdrop(const float rgb[3], float alpha) = 0;
  virtual void Picture() = 0;
  virtual void Shards(const EncountShardVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                      uint32_t indexCount, const EncountShard* shards, uint32_t shardCount, const float light[4]) = 0;
  virtual void ShardGlow(const EncountPhase& phase, float fade) = 0;
  virtual void Lines(const EncountLineVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                     uint32_t indexCount, const EncountPhase& phase, bool direct) = 0;
  virtual void FinalFilter(const EncountConfig& config, float progress) = 0;
  // Restores the states and matrices.
  virtual void End() = 0;
  // A new capture of this frame into the picture (the next encounter).
  virtual void RequestCapture() = 0;
};

}  // namespace BTL

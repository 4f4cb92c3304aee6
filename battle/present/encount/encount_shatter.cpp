// The encounter transition's geometry and step program.
#include "battle/present/encount/encount_shatter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace BTL {
namespace {

constexpr float kPi = 3.14159265358979f;
// The bit sets hold one bit per half-edge. The division truncates, so the half-edge limit has to
// be a multiple of 64 for the last ones to have a bit.
constexpr uint32_t kBitWords = kEncountMaxHalfEdges / 64;

// Positive when b is turned from a in the sense that leads from +x to +y. The picture's outline is
// built with that turn, so a face lies on the positive side of its own half-edges.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 Scale(Vec2 a, float s) { return {a.x * s, a.y * s}; }
float LengthSq(Vec2 a) { return a.x * a.x + a.y * a.y; }

// Channels are clamped to 0..1, rounded to the nearest step and packed as alpha, red, green, blue
// from the top byte down. An alpha of 0.25 gives 0.25 * 255 + 0.5 = 64.25, stored as 64.
uint32_t PackColor(float r, float g, float b, float a) {
  auto c = [](float v) { return uint32_t((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f + 0.5f); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

Quat AxisQuat(float x, float y, float z, float w) { return Quat{x, y, z, w}; }
// a times b, as the program writes its products.
Quat Times(const Quat& a, const Quat& b) {
  Quat out;
  QuatMultiply(&out, &a, &b);
  return out;
}

// Proper crossing of segments ab and cd (touching ends do not count).
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = Cross(Sub(b, a), Sub(c, a)), d2 = Cross(Sub(b, a), Sub(d, a));
  const float d3 = Cross(Sub(d, c), Sub(a, c)), d4 = Cross(Sub(d, c), Sub(b, c));
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

uint32_t CBtlEncountShatter::BaseLineColor() { return PackColor(0, 0, 0, 0.25f); }
uint32_t CBtlEncountShatter::LitColor() { return PackColor(1, 1, 1, 0.25f); }

// One table shared by all instances and filled on first use, which takes kEncountRandomTable
// numbers from RandNext. Later draws outside replay overwrite its entries, so a replay repeats the
// numbers last written there.
uint32_t* CBtlEncountShatter::RandomTable() {
  static std::unique_ptr<uint32_t[]> table;
  if (!table) {
    table.reset(new uint32_t[kEncountRandomTable]);
    for (uint32_t i = 0; i < kEncountRandomTable; ++i) table[i] = RandNext();
  }
  return table.get();
}

// Each draw below the table's end moves the cursor on by one, so a replay repeats a run only if
// the draws are made in the same order and number. Past the end, fresh numbers are used even in a
// replay.
float CBtlEncountShatter::Draw01() {
  uint32_t v;
  if (cursor_ < kEncountRandomTable) {
    uint32_t* t = RandomTable();
    if (!replay_) t[cursor_] = RandNext();
    v = t[cursor_++];
  } else {
    v = RandNext();
  }
  // The low 31 bits divided by 2^31: 0x40000000 gives 0.5. The conversion to float can round the
  // very largest values up to 1.0.
  return float(double(v & 0x7FFFFFFFu) * (1.0 / 2147483648.0));
}

// ---- set-up ----------------------------------------------------------------------------

void CBtlEncountShatter::Init() {
  // The bit sets and the glow levels start zeroed through their trailing (); the counts set
  // further down keep the unfilled parts of the other buffers from being read.
  vertices_.reset(new Vec2[kEncountMaxVertices]);
  halfEdges_.reset(new EncountHalfEdge[kEncountMaxHalfEdges]);
  visited_.reset(new uint64_t[kBitWords]());
  removed_.reset(new uint64_t[kBitWords]());
  scratch_.reset(new uint64_t[kBitWords]());
  lineVertices_.reset(new EncountLineVertex[kEncountMaxVertices]);
  glow_.reset(new float[kEncountMaxVertices]());
  lineIndices_.reset(new uint16_t[kEncountMaxLineIndices]);
  shardVertices_.reset(new EncountShardVertex[kEncountMaxShardVertices + 1]);
  shardIndices_.reset(new uint16_t[kEncountMaxShardIndices]);
  shards_.reset(new EncountShard[kEncountMaxShards]);
  earWork_.reserve(kEncountMaxVertices);
  polyWork_.reserve(kEncountMaxHalfEdges);
  RandomTable();
  config_ = &GetEncountConfig(0);
  phase_ = &config_->phases[0];
  count_ = 1;
  points_[0] = points_[1] = points_[2] = Vec2{640, 360};
  encounterIndex_ = 0;
  finished_ = released_ = 0;
  progress_ = 0.0f;
  fade_ = 1.0f;
  linesVisible_ = 1;
  startedEncounter_ = 0;
  program_ = step_ = stepFrame_ = 0;
  // Matches no step, so a Draw before the first Update does not take the glow step as running.
  lastKind_ = 0xFFFFFFFFu;
  restartPending_ = false;
  vertexCount_ = halfEdgeCount_ = lineVertexCount_ = lineIndexCount_ = 0;
  shardVertexCount_ = shardIndexCount_ = shardCount_ = launched_ = launchedVertices_ = launchedIndices_ = 0;
  cursor_ = 0;
  replay_ = false;
}

// Must follow Init, which would otherwise overwrite these values. Null points put the three
// contacts at the picture's centre.
void CBtlEncountShatter::Setup(int config, uint32_t count, const Vec2* points, bool replay) {
  config_ = &GetEncountConfig(config);
  count_ = std::clamp<uint32_t>(count, 1, 3);
  for (uint32_t i = 0; i < 3; ++i) points_[i] = points ? points[i] : Vec2{640, 360};
  replay_ = replay;
  encounterIndex_ = 0;
  // Phases are used from high to low so that the last encounter gets phases[0]: a count of 3
  // starts with phases[2].
  phase_ = &config_->phases[count_ - 1];
}

// With vertices_ null, Update and Draw return at once, so the object may still be called after
// this until the next Init.
void CBtlEncountShatter::Release() {
  vertices_.reset();
  halfEdges_.reset();
  visited_.reset();
  removed_.reset();
  scratch_.reset();
  lineVertices_.reset();
  glow_.reset();
  lineIndices_.reset();
  shardVertices_.reset();
  shardIndices_.reset();
  shards_.reset();
  vertexCount_ = halfEdgeCount_ = lineVertexCount_ = lineIndexCount_ = 0;
  shardVertexCount_ = shardIndexCount_ = shardCount_ = launched_ = launchedVertices_ = launchedIndices_ = 0;
}

// ---- the subdivision -------------------------------------------------------------------

std::vector<uint32_t> CBtlEncountShatter::FaceLoop(uint32_t he) const {
  // Follows the next links from he until they come back to it. The size test ends the walk if the
  // links never return to the start.
  std::vector<uint32_t> loop;
  uint32_t e = he;
  do {
    loop.push_back(e);
    e = halfEdges_[e].next;
  } while (e != he && loop.size() <= halfEdgeCount_);
  return loop;
}

void CBtlEncountShatter::MarkFace(uint64_t* set, uint32_t he) {
  ForLoop(he, [&](uint32_t e) { SetBit(set, e); });
}

void CBtlEncountShatter::ResetPicture() {
  // The picture starts as one face with four corners and four half-edges, running along the top
  // edge first. There is no outside face, so a border half-edge has no opposite partner.
  const Vec2 corners[4] = {{0, 0}, {kEncountWidth, 0}, {kEncountWidth, kEncountHeight}, {0, kEncountHeight}};
  for (uint32_t k = 0; k < 4; ++k) {
    vertices_[k] = corners[k];
    halfEdges_[k] = EncountHalfEdge{uint16_t(k), uint16_t((k + 1) % 4)};
  }
  vertexCount_ = 4;
  halfEdgeCount_ = 4;
  std::memset(visited_.get(), 0, kBitWords * 8);
  std::memset(removed_.get(), 0, kBitWords * 8);
  lineVertexCount_ = lineIndexCount_ = 0;
  shardVertexCount_ = shardIndexCount_ = shardCount_ = launched_ = launchedVertices_ = launchedIndices_ = 0;
}

// Looks from p towards +x for the nearest half-edge running to larger y; with this winding, p lies
// in that half-edge's face. Returns -1 when nothing is found or p is exactly on the edge, which
// callers take as a reason to skip the point.
int CBtlEncountShatter::LocateFace(Vec2 p) const {
  int best = -1;
  float bestX = 0;
  for (uint32_t e = 0; e < halfEdgeCount_; ++e) {
    const Vec2 a = V(halfEdges_[e].start), b = V(End(e));
    float x;
    // Open at one end and closed at the other, so a level line through a corner shared by two
    // rising half-edges counts one of them, not both.
    if (a.y < p.y && p.y <= b.y)
      x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    else if (a.y == p.y && b.y == p.y && b.x > a.x)
      x = std::max(a.x, p.x);
    else
      continue;
    if (x < p.x) continue;
    if (best < 0 || x < bestX) best = int(e), bestX = x;
  }
  if (best < 0) return -1;
  const Vec2 a = V(halfEdges_[best].start), b = V(End(uint32_t(best)));
  if (Cross(Sub(b, a), Sub(p, a)) == 0.0f) return -1;  // on the edge
  return best;
}

// Counts the half-edges to the left of p, +1 towards smaller y and -1 towards larger y; inside
// means exactly 1. For (640, 360) in the uncut picture only the left border counts. On the bottom
// border both the left and the bottom half-edges count, giving 2, so the point is refused.
bool CBtlEncountShatter::PointInFace(Vec2 p, uint32_t face) const {
  int count = 0;
  ForLoop(face, [&](uint32_t e) {
    const Vec2 a = V(halfEdges_[e].start), b = V(End(e));
    if (a.y == p.y && b.y == p.y) {
      if (b.x < p.x && p.x < a.x) ++count;
      return;
    }
    const bool down = b.y < p.y && p.y <= a.y;  // towards smaller y
    const bool up = a.y < p.y && p.y <= b.y;
    if (!down && !up) return;
    const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x >= p.x) return;
    count += down ? 1 : -1;
  });
  return count == 1;
}

// Finds the nearest place where the segment from p to p + v leaves the face. The result t is a
// fraction of v, and t and hit are left alone when nothing is hit.
bool CBtlEncountShatter::RayHit(Vec2 p, Vec2 v, uint32_t face, float* t, uint32_t* hit) const {
  bool found = false;
  ForLoop(face, [&](uint32_t e) {
    const Vec2 a = V(halfEdges_[e].start), b = V(End(e));
    // Accepts half-edges passing from the negative to the positive side of v, which are the ones
    // the ray goes out through. The >= on one end keeps a shared corner from counting twice.
    if (!(Cross(v, Sub(a, p)) < 0 && Cross(v, Sub(b, p)) >= 0)) return;
    const Vec2 ab = Sub(b, a);
    const float den = Cross(v, ab);
    if (den == 0.0f) return;
    // From p (640, 360) with v (1000, 0), the right border gives 640 * 720 / (1000 * 720) = 0.64,
    // which is the hit at x = 1280.
    const float s = Cross(Sub(a, p), ab) / den;
    if (s > 0 && s < 1 && (!found || s < *t)) {
      *t = s;
      *hit = e;
      found = true;
    }
  });
  return found;
}

// Does not check the limit; the callers make sure there is room.
uint16_t CBtlEncountShatter::AddVertex(Vec2 p) {
  vertices_[vertexCount_] = p;
  return uint16_t(vertexCount_++);
}

// The old half-edge keeps its index and start and now ends at the vertex; the returned one runs
// from there to the old end. A neighbour face's half-edge along the same line is not split.
uint32_t CBtlEncountShatter::SplitHalfEdge(uint32_t he, uint16_t vertex) {
  const uint32_t n = halfEdgeCount_++;
  halfEdges_[n] = EncountHalfEdge{vertex, halfEdges_[he].next};
  halfEdges_[he].next = uint16_t(n);
  return n;
}

bool CBtlEncountShatter::Crosses(Vec2 a, Vec2 b, const std::vector<uint16_t>& chain, uint16_t skip) const {
  for (size_t i = 1; i < chain.size(); ++i) {
    // Segments that touch the skipped vertex share an end with the new one, so they are left out
    // of the test.
    if (chain[i] == skip || chain[i - 1] == skip) continue;
    if (SegmentsCross(a, b, V(chain[i - 1]), V(chain[i]))) return true;
  }
  return false;
}

// Walks from p in random steps until one reaches the face's border, whose half-edge goes into hit.
// Fails if a step leaves the face, crosses this arm or the other, or runs out of room; the
// vertices added so far then stay for Cut to take back.
bool CBtlEncountShatter::Grow(Vec2 p, Vec2 d, uint32_t face, std::vector<uint16_t>* chain, uint32_t* hit,
                              const std::vector<uint16_t>& other, uint32_t* pending) {
  // chain starts with the start vertex; each step adds a vertex and a
  // pair of half-edges (counted in `pending` until they are made).
  while (vertexCount_ + 1 <= kEncountMaxVertices && halfEdgeCount_ + *pending + 4 <= kEncountMaxHalfEdges) {
    const float turn = Uniform(-phase_->turnRange / 2, phase_->turnRange / 2);
    const float c = std::cos(turn), s = std::sin(turn);
    // The turned direction is carried into the next step, so the turns add up and the crack bends
    // instead of shaking about one line.
    d = Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    const Vec2 step = Scale(d, Uniform(phase_->stepMin, phase_->stepMax));
    float t = 0;
    uint32_t e = 0;
    const bool reached = RayHit(p, step, face, &t, &e);
    const Vec2 q = reached ? Add(p, Scale(step, t)) : Add(p, step);
    if (!Finite(q)) return false;
    if (!reached && !PointInFace(q, face)) return false;
    if (Crosses(p, q, *chain, chain->back()) || Crosses(p, q, other, chain->back())) return false;
    chain->push_back(AddVertex(q));
    *pending += 2;
    if (reached) {
      *hit = e;
      return true;
    }
    p = q;
  }
  return false;
}

// Makes the half-edges of the path (vertex indices, from the end on hit
// half-edge `first` to the end on `last`) and links them in: the face
// becomes two faces joined along the path.
void CBtlEncountShatter::Join(const std::vector<uint16_t>& path, uint32_t hitFirst, uint32_t hitLast) {
  // in1 and out1 are the border half-edges arriving at and leaving q1; in2 and out2 are the same
  // for q2.
  const uint16_t q2 = path.front(), q1 = path.back();
  // Split the hit half-edges at the path's ends; both may be one half-edge.
  uint32_t in1 = hitLast, out1 = SplitHalfEdge(hitLast, q1);
  uint32_t in2, out2;
  if (hitFirst == hitLast) {
    const Vec2 a = V(halfEdges_[in1].start), e1 = V(q1), e2 = V(q2);
    const Vec2 ae1 = Sub(e1, a), ae2 = Sub(e2, a);
    // After the first split, q2 may lie on either part. With the start at 0, q1 at 8 and q2 at 3
    // along the edge, 24 < 64 puts q2 on the first part; its second split then makes out2 the
    // half-edge that arrives at q1, so in1 moves to it.
    if (ae2.x * ae1.x + ae2.y * ae1.y < LengthSq(ae1)) {
      in2 = in1;
      out2 = SplitHalfEdge(in1, q2);
      in1 = out2;
    } else {
      in2 = out1;
      out2 = SplitHalfEdge(out1, q2);
    }
  } else {
    in2 = hitFirst;
    out2 = SplitHalfEdge(hitFirst, q2);
  }
  // f runs q2 -> q1, g runs q1 -> q2.
  const size_t n = path.size() - 1;
  const uint32_t f0 = halfEdgeCount_, g0 = halfEdgeCount_ + uint32_t(n);
  for (size_t i = 0; i < n; ++i) {
    halfEdges_[f0 + i] = EncountHalfEdge{path[i], uint16_t(i + 1 < n ? f0 + i + 1 : out1)};
    halfEdges_[g0 + i] = EncountHalfEdge{path[n - i], uint16_t(i + 1 < n ? g0 + i + 1 : out2)};
  }
  halfEdgeCount_ += uint32_t(2 * n);
  // Linked last, because the splits still needed the old next values. One face now runs in1, g,
  // out2 and the other in2, f, out1. A one-segment path across the uncut picture leaves 4 + 2 + 2
  // = 8 half-edges, two faces of four.
  halfEdges_[in1].next = uint16_t(g0);
  halfEdges_[in2].next = uint16_t(f0);
}

// Grows two arms from p in opposite directions and joins them into one crack. Half-edges are not
// touched until both arms have reached the border, so putting the vertex count back undoes a
// failed cut completely.
bool CBtlEncountShatter::Cut(Vec2 p, Vec2 d, uint32_t face) {
  if (vertexCount_ + 3 > kEncountMaxVertices || halfEdgeCount_ + 6 > kEncountMaxHalfEdges || !Finite(p)) return false;
  const uint32_t vertices = vertexCount_;
  std::vector<uint16_t> a{AddVertex(p)}, b{a[0]};
  uint32_t pending = 2;  // the two splits
  uint32_t hitA = 0, hitB = 0;
  if (!Grow(p, d, face, &a, &hitA, b, &pending) || !Grow(p, Vec2{-d.x, -d.y}, face, &b, &hitB, a, &pending)) {
    vertexCount_ = vertices;
    return false;
  }
  // The path runs from the end of arm b back to p and on to the end of arm a; a's first vertex is
  // p again and is left out.
  std::vector<uint16_t> path(b.rbegin(), b.rend());
  path.insert(path.end(), a.begin() + 1, a.end());
  Join(path, hitB, hitA);
  return true;
}

// Cuts the whole picture along the straight line through the first two points, so it must run on
// the fresh picture before other cracks. Equal points give no direction and leave the picture
// uncut.
void CBtlEncountShatter::CutLine() {
  const Vec2 p1 = points_[0], p2 = points_[1];
  if (p1.x == p2.x && p1.y == p2.y) return;
  const int face = LocateFace(p1);
  if (face < 0 || !PointInFace(p1, uint32_t(face)) || vertexCount_ + 2 > kEncountMaxVertices ||
      halfEdgeCount_ + 4 > kEncountMaxHalfEdges)
    return;
  Vec2 d = Sub(p2, p1);
  const float len = std::sqrt(LengthSq(d));
  // RayHit looks no farther than the vector's length; 10000 reaches past the border from anywhere
  // in the 1280 by 720 picture.
  d = Scale(d, 10000.0f / len);
  float t1 = 0, t2 = 0;
  uint32_t e1 = 0, e2 = 0;
  if (!RayHit(p1, d, uint32_t(face), &t1, &e1) || !RayHit(p1, Vec2{-d.x, -d.y}, uint32_t(face), &t2, &e2)) return;
  // Added first, so on the fresh picture this end becomes vertex 4, which SeedGlow relies on.
  const uint16_t q2 = AddVertex(Add(p1, Scale(d, -t2)));
  const uint16_t q1 = AddVertex(Add(p1, Scale(d, t1)));
  Join({q2, q1}, e2, e1);
}

bool CBtlEncountShatter::CutLineActive() const { return config_->cutLine && count_ >= 2; }

// Either the current encounter's point alone or the first count_ points. An active cut line always
// uses the whole set, even when encounters run one after another.
int CBtlEncountShatter::UsedPoints(Vec2* out) const {
  if (config_->oneAfterAnother && !CutLineActive()) {
    out[0] = points_[encounterIndex_];
    return 1;
  }
  for (uint32_t i = 0; i < count_; ++i) out[i] = points_[i];
  return int(count_);
}

void CBtlEncountShatter::Cracks() {
  Vec2 used[3];
  const int m = UsedPoints(used);
  // The phase's crack count is shared out by encounter with whole-number division: 90 with three
  // encounters gives 30 per point, and a picture that uses one point gets just those 30.
  const uint32_t n = phase_->crackCount / count_;
  for (uint32_t k = 0; k < n; ++k) {
    for (int i = 0; i < m; ++i) {
      // The three draws are made before the start is tested, so a rejected start still uses them
      // up.
      const float place = Uniform(-kPi, kPi), dir = Uniform(-kPi, kPi), u = Draw01();
      // An exponent above 1 crowds the starts towards radiusMin: with 2, a draw of 0.5 lands a
      // quarter of the way out.
      const float radius =
          std::pow(u, phase_->radiusExponent) * (phase_->radiusMax - phase_->radiusMin) + phase_->radiusMin;
      const Vec2 s{used[i].x + std::cos(place) * radius, used[i].y + std::sin(place) * radius};
      if (!(s.x >= 10 && s.x <= 1270 && s.y >= 10 && s.y <= 710)) continue;
      const int face = LocateFace(s);
      // A start on an existing line or a failed cut is not tried again, so the crack count is an
      // upper limit.
      if (face >= 0) Cut(s, Vec2{std::cos(dir), std::sin(dir)}, uint32_t(face));
    }
  }
}

void CBtlEncountShatter::ExtraCuts() {
  for (uint32_t k = 0; k < phase_->extraCuts; ++k) {
    // Spread evenly over the picture, regardless of the contact points, with the same margin of 10
    // pixels as the cracks.
    const float x = 10 + 1260 * Draw01(), y = 10 + 700 * Draw01();
    const float dir = Uniform(-kPi, kPi);
    const int face = LocateFace(Vec2{x, y});
    if (face >= 0) Cut(Vec2{x, y}, Vec2{std::cos(dir), std::sin(dir)}, uint32_t(face));
  }
}

bool CBtlEncountShatter::RandomCut(uint32_t face, Vec2 centre, float radius) {
  const float a = Uniform(-kPi, kPi);
  const Vec2 d{std::cos(a), std::sin(a)};
  const Vec2 p = Add(centre, Scale(d, Squared(0, radius)));
  // The mean of the corners can lie outside a bent face, so the start has to be tested before
  // cutting.
  return PointInFace(p, face) && Cut(p, d, face);
}

// The centre is the mean of the corners, not the centre of area, and the radius reaches the
// farthest corner. Twice the radius is therefore at least as long as the face is wide in any
// direction.
void CBtlEncountShatter::FaceCentre(uint32_t he, Vec2* centre, float* radius) const {
  Vec2 c{0, 0};
  uint32_t n = 0;
  ForLoop(he, [&](uint32_t e) { c = Add(c, V(halfEdges_[e].start)), ++n; });
  c = Scale(c, 1.0f / float(n));
  float r = 0;
  ForLoop(he, [&](uint32_t e) { r = std::max(r, LengthSq(Sub(V(halfEdges_[e].start), c))); });
  *centre = c;
  *radius = std::sqrt(r);
}

// Cuts faces whose centre is inside the radius until they are no larger than largestShard. The
// scratch set marks finished faces.
void CBtlEncountShatter::Refine(float radius) {
  std::memset(scratch_.get(), 0, kBitWords * 8);
  // halfEdgeCount_ grows during the loop. Each cut gives both halves new half-edges with higher
  // numbers, so the half that e is not on is reached later.
  for (uint32_t e = 0; e < halfEdgeCount_; ++e) {
    int tries = 0;
    while (!Bit(scratch_.get(), e) && !Bit(removed_.get(), e)) {
      Vec2 c;
      float r;
      FaceCentre(e, &c, &r);
      if (!(2 * r > config_->largestShard && WaveDistance(c) < radius * radius)) {
        MarkFace(scratch_.get(), e);
        break;
      }
      // Ten failures in a row end the attempts from this half-edge. The face stays unmarked, so
      // another of its half-edges can try again.
      if (tries >= 10) break;
      if (RandomCut(e, c, r))
        tries = 0;
      else
        ++tries;
    }
  }
}

// Returns the squared distance, so callers compare it with a squared radius. For a cut line
// through (0, 0) and (10, 0), the point (3, 4) gives 40 * 40 / 100 = 16.
float CBtlEncountShatter::WaveDistance(Vec2 p) const {
  if (CutLineActive()) {
    const Vec2 d = Sub(points_[1], points_[0]);
    const float c = Cross(d, Sub(p, points_[0]));
    return c * c / LengthSq(d);
  }
  Vec2 used[3];
  const int m = UsedPoints(used);
  float best = 1e8f;
  for (int i = 0; i < m; ++i) best = std::min(best, LengthSq(Sub(p, used[i])));
  return best;
}

// Gives the plain distance, unlike WaveDistance, and a unit vector pointing away from the cut line
// or the nearest point. A position exactly on the point has no direction of its own and gets (0,
// 1).
void CBtlEncountShatter::WaveDirection(Vec2 p, float* dist, Vec2* dir) const {
  if (CutLineActive()) {
    const Vec2 d = Sub(points_[1], points_[0]);
    const float len = std::sqrt(LengthSq(d));
    Vec2 n{-d.y / len, d.x / len};
    float s = n.x * (p.x - points_[0].x) + n.y * (p.y - points_[0].y);
    if (s < 0) n = Vec2{-n.x, -n.y}, s = -s;
    *dist = s;
    *dir = n;
    return;
  }
  Vec2 used[3];
  const int m = UsedPoints(used);
  int nearest = 0;
  for (int i = 1; i < m; ++i)
    if (LengthSq(Sub(p, used[i])) < LengthSq(Sub(p, used[nearest]))) nearest = i;
  const Vec2 d = Sub(p, used[nearest]);
  const float len = std::sqrt(LengthSq(d));
  *dist = len;
  *dir = len > 0 ? Scale(d, 1.0f / len) : Vec2{0, 1};
}

// ---- glow lines ------------------------------------------------------------------------

uint32_t CBtlEncountShatter::Glow(uint32_t vertex) const { return lineVertices_[vertex].color; }

void CBtlEncountShatter::PrepareLines(uint32_t color) {
  // The float level has to agree with the packed colour, since SpreadGlow decides by the level and
  // the sink is given the colour.
  const float level = color == LitColor() ? 1.0f : 0.0f;
  for (uint32_t k = 0; k < vertexCount_; ++k) {
    lineVertices_[k] = EncountLineVertex{vertices_[k].x, vertices_[k].y, 0.0f, color};
    glow_[k] = level;
  }
  lineVertexCount_ = vertexCount_;
  lineIndexCount_ = 0;
  for (uint32_t e = 0; e < halfEdgeCount_; ++e) {
    // Launched faces are marked removed, so their outlines go with them. A line between two
    // remaining faces is listed twice, once from each side.
    if (Bit(removed_.get(), e)) continue;
    lineIndices_[lineIndexCount_++] = halfEdges_[e].start;
    lineIndices_[lineIndexCount_++] = uint16_t(End(e));
  }
}

void CBtlEncountShatter::SeedGlow() {
  const uint32_t lit = LitColor();
  // With a cut line the glow starts from the line's border end, vertex 4, instead of from the
  // contact points.
  if (CutLineActive() && (encounterIndex_ == 0 || !config_->oneAfterAnother)) {
    if (lineVertexCount_ > 4) lineVertices_[4].color = lit, glow_[4] = 1.0f;
    return;
  }
  Vec2 used[3];
  const int m = UsedPoints(used);
  for (int i = 0; i < m && lineVertexCount_ > 0; ++i) {
    uint32_t best = 0;
    for (uint32_t k = 1; k < lineVertexCount_; ++k)
      if (LengthSq(Sub(V(k), used[i])) < LengthSq(Sub(V(best), used[i]))) best = k;
    lineVertices_[best].color = lit;
    glow_[best] = 1.0f;
  }
}

void CBtlEncountShatter::SpreadGlow(int rounds) {
  // A round carries the glow s pixels along a half-edge, so the 20 rounds of a frame cover
  // glowLength. With a glowLength of 100, s is 5 and a half-edge of 50 adds 0.1 per round,
  // lighting its end in ten.
  const float s = phase_->glowLength / 20.0f;
  for (int r = 0; r < rounds; ++r) {
    for (uint32_t e = 0; e < halfEdgeCount_; ++e) {
      const uint32_t a = halfEdges_[e].start, b = End(e);
      // Only a fully lit start passes the glow on, and a fully lit end needs no more.
      if (a >= lineVertexCount_ || b >= lineVertexCount_ || glow_[a] < 1.0f || glow_[b] >= 1.0f) continue;
      const float len = std::sqrt(LengthSq(Sub(V(b), V(a))));
      float g = glow_[b] + s / std::max(s, len);
      // Snaps sums that rounding left just short of 1; such a vertex would otherwise need another
      // round before passing the glow on.
      if (g > 1.0f - 1e-4f) g = 1.0f;
      glow_[b] = g;
      lineVertices_[b].color = PackColor(g, g, g, 0.25f);
    }
  }
}

void CBtlEncountShatter::LightAll() {
  const uint32_t lit = LitColor();
  for (uint32_t k = 0; k < lineVertexCount_; ++k) lineVertices_[k].color = lit, glow_[k] = 1.0f;
}

// ---- shards ----------------------------------------------------------------------------

bool CBtlEncountShatter::BuildShard(uint32_t he) {
  // Marked before the limits are tested, so a face that fails is not tried again from its other
  // half-edges.
  MarkFace(visited_.get(), he);
  polyWork_.clear();
  ForLoop(he, [&](uint32_t e) { polyWork_.push_back(V(halfEdges_[e].start)); });
  const std::vector<Vec2>& poly = polyWork_;
  const uint32_t n = uint32_t(poly.size());
  // A face of n corners needs n front, n back and 4 n side vertices. A four-cornered face takes 24
  // vertices and, with two triangles on each side, 6 * 4 - 12 = 12 indices.
  if (n < 3 || shardCount_ >= kEncountMaxShards || shardVertexCount_ + 6 * n > kEncountMaxShardVertices) return false;
  if (shardIndexCount_ + 6 * n - 12 > kEncountMaxShardIndices) return false;
  // Ear clipping of the front polygon; `earWork_` holds the corners left.
  float area = 0;
  for (uint32_t k = 0; k < n; ++k) area += Cross(poly[k], poly[(k + 1) % n]);
  // Multiplying by the sign lets the ear tests work for either winding.
  const float sign = area < 0 ? -1.0f : 1.0f;
  earWork_.clear();
  for (uint32_t k = 0; k < n; ++k) earWork_.push_back(k);
  uint16_t* out = shardIndices_.get() + shardIndexCount_;
  uint32_t triangles = 0;
  size_t from = 0;  // the search goes on from the last ear
  while (earWork_.size() > 3) {
    const size_t m = earWork_.size();
    bool clipped = false;
    // The first pass wants a strictly convex corner with no other corner in its triangle. The
    // second also takes flat corners and drops the containment test, so outlines with corners in a
    // row can still be finished.
    for (int pass = 0; pass < 2 && !clipped; ++pass) {
      for (size_t step = 0; step < m; ++step) {
        const size_t i = (from + step) % m;
        const uint32_t ia = earWork_[(i + m - 1) % m], ib = earWork_[i], ic = earWork_[(i + 1) % m];
        const Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
        const float turn = Cross(Sub(b, a), Sub(c, b)) * sign;
        if (turn < 0 || (turn == 0 && pass == 0)) continue;
        bool empty = true;
        for (size_t j = 0; j < m && empty && pass == 0; ++j) {
          const uint32_t k = earWork_[j];
          if (k == ia || k == ib || k == ic) continue;
          const Vec2 p = poly[k];
          // Corners at the same position as one of the ear's own would count as inside and block
          // it.
          if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y)) continue;
          const float d1 = Cross(Sub(b, a), Sub(p, a)) * sign, d2 = Cross(Sub(c, b), Sub(p, b)) * sign,
                      d3 = Cross(Sub(a, c), Sub(p, c)) * sign;
          if (d1 >= 0 && d2 >= 0 && d3 >= 0) empty = false;
        }
        if (!empty) continue;
        // Indices count from the shard's own first vertex, which is why Launch can move them
        // without rewriting them.
        out[3 * triangles] = uint16_t(ia), out[3 * triangles + 1] = uint16_t(ib), out[3 * triangles + 2] = uint16_t(ic);
        ++triangles;
        earWork_.erase(earWork_.begin() + std::ptrdiff_t(i));
        from = i == 0 ? 0 : i - 1;
        clipped = true;
        break;
      }
    }
    if (!clipped) break;
  }
  if (earWork_.size() == 3) {
    out[3 * triangles] = uint16_t(earWork_[0]), out[3 * triangles + 1] = uint16_t(earWork_[1]);
    out[3 * triangles + 2] = uint16_t(earWork_[2]);
    ++triangles;
  }
  if (triangles == 0) return false;
  // The back face: the same triangles in reverse order, on the back
  // vertices (n on from the front ones).
  uint16_t* back = out + 3 * triangles;
  // Reversing the corners within each triangle makes the back face wind the opposite way.
  for (uint32_t t = 0; t < triangles; ++t) {
    const uint16_t* f = out + 3 * (triangles - 1 - t);
    back[3 * t] = uint16_t(f[2] + n), back[3 * t + 1] = uint16_t(f[1] + n), back[3 * t + 2] = uint16_t(f[0] + n);
  }
  Vec2 centre{0, 0};
  for (const Vec2& p : poly) centre = Add(centre, p);
  centre = Scale(centre, 1.0f / float(n));
  const float half = config_->thickness / 2;
  const uint32_t white = PackColor(1, 1, 1, 1);
  EncountShardVertex* v = shardVertices_.get() + shardVertexCount_;
  auto put = [&](uint32_t at, Vec2 p, float z, float nx, float ny, float nz) {
    // Positions are relative to the shard's centre so that it can turn about it, while texture
    // coordinates keep the place in the picture: a corner at (640, 360) always maps to (0.5, 0.5).
    v[at] = EncountShardVertex{p.x - centre.x,      p.y - centre.y,      z, nx, ny, nz, white,
                               p.x / kEncountWidth, p.y / kEncountHeight};
  };
  for (uint32_t k = 0; k < n; ++k) {
    put(k, poly[k], -half, 0, 0, -1);
    put(n + k, poly[k], half, 0, 0, 1);
  }
  for (uint32_t k = 0; k < n; ++k) {
    const Vec2 a = poly[k], b = poly[(k + 1) % n];
    const Vec2 d = Sub(b, a);
    const float len = std::sqrt(LengthSq(d));
    // Points out of the face for the winding used here: the top border, running towards +x, gets
    // (0, -1). A side of no length takes a fixed normal instead of dividing by zero.
    const Vec3 nr = len > 0 ? Vec3{d.y / len, -d.x / len, 0} : Vec3{0, -1, 0};
    put(2 * n + 4 * k, a, -half, nr.x, nr.y, nr.z);
    put(2 * n + 4 * k + 1, a, half, nr.x, nr.y, nr.z);
    put(2 * n + 4 * k + 2, b, -half, nr.x, nr.y, nr.z);
    put(2 * n + 4 * k + 3, b, half, nr.x, nr.y, nr.z);
  }
  EncountShard& s = shards_[shardCount_++];
  s = EncountShard{};
  s.firstVertex = shardVertexCount_, s.frontCount = n;
  s.firstBack = shardVertexCount_ + n, s.backCount = n;
  s.firstSide = shardVertexCount_ + 2 * n, s.sideCount = 4 * n;
  s.firstIndex = shardIndexCount_, s.frontIndexCount = 3 * triangles;
  s.firstBackIndex = shardIndexCount_ + 3 * triangles, s.backIndexCount = 3 * triangles;
  s.centre = Vec3{centre.x, centre.y, 0};
  s.velocity = Vec3{0, 0, 0};
  s.rotation = Quat{0, 0, 0, 1};
  s.spin = Quat{0, 0, 0, 1};
  // Kept so that Launch can mark the whole face as removed.
  s.halfEdge = he;
  shardVertexCount_ += 6 * n;
  shardIndexCount_ += 6 * triangles;
  return true;
}

void CBtlEncountShatter::BuildShards() {
  // Rewinds to just behind the launched shards and builds the rest anew, since Refine may have cut
  // their faces.
  shardCount_ = launched_;
  shardVertexCount_ = launchedVertices_;
  shardIndexCount_ = launchedIndices_;
  std::memset(visited_.get(), 0, kBitWords * 8);
  for (uint32_t e = 0; e < halfEdgeCount_ && shardCount_ < kEncountMaxShards; ++e) {
    if (Bit(visited_.get(), e) || Bit(removed_.get(), e)) continue;
    // A face that can't be built is marked removed, which keeps it out of later rebuilds, cuts and
    // line lists.
    if (!BuildShard(e)) MarkFace(removed_.get(), e);
  }
}

// Sets the rotation of unlaunched shards whose centre lies strictly between the two radii; others
// keep what they have.
void CBtlEncountShatter::Tilt(float inner, float outer) {
  for (uint32_t i = launched_; i < shardCount_; ++i) {
    EncountShard& s = shards_[i];
    const Vec2 c{s.centre.x, s.centre.y};
    const float d = WaveDistance(c);
    if (!(inner * inner < d && d < outer * outer)) continue;
    float dist;
    Vec2 dir;
    WaveDirection(c, &dist, &dir);
    // Falls off evenly with distance: full at the wave's origin, half at 250 pixels, none from 500
    // on. The quaternions take the sine and cosine of the angle itself, so a shard turns by twice
    // this value.
    const float tilt = std::max(0.0f, (500 - dist) / 500) * phase_->tiltAngle;
    // Derived from the centre instead of a random draw, so a face rebuilt unchanged gets the same
    // wobble again. A centre x of 2.94 gives 0.75 * 2 - 1 = 0.5 of wobbleAngle.
    const float w1 = (std::fmod(c.x, 3.92f) / 3.92f * 2 - 1) * phase_->wobbleAngle;
    const float w2 = (std::fmod(c.x, 4.71f) / 4.71f * 2 - 1) * phase_->wobbleAngle;
    const Quat q1 = AxisQuat(std::sin(w1), 0, 0, std::cos(w1)), q2 = AxisQuat(0, std::sin(w2), 0, std::cos(w2));
    const Quat q3 = AxisQuat(dir.y * std::sin(tilt), -dir.x * std::sin(tilt), 0, std::cos(tilt));
    s.rotation = Times(Times(q1, q2), q3);
  }
}

void CBtlEncountShatter::Launch(float radius) {
  for (uint32_t i = launched_; i < shardCount_; ++i) {
    // Taken as a copy, because the slot at launched_ that it is written to may belong to a shard
    // that was passed over.
    EncountShard s = shards_[i];
    const Vec2 c{s.centre.x, s.centre.y};
    if (!(WaveDistance(c) < radius * radius)) continue;
    const uint32_t vertices = s.frontCount + s.backCount + s.sideCount;
    const uint32_t indices = s.frontIndexCount + s.backIndexCount;
    // Packs launched shards together at the front of the buffers. Source and target can overlap,
    // hence memmove; the target never passes the end of this shard's old data, so the shards still
    // to be examined are intact.
    std::memmove(&shardVertices_[launchedVertices_], &shardVertices_[s.firstVertex],
                 vertices * sizeof(EncountShardVertex));
    std::memmove(&shardIndices_[launchedIndices_], &shardIndices_[s.firstIndex], indices * sizeof(uint16_t));
    s.firstVertex = launchedVertices_, s.firstBack = launchedVertices_ + s.frontCount;
    s.firstSide = s.firstBack + s.backCount;
    s.firstIndex = launchedIndices_, s.firstBackIndex = launchedIndices_ + s.frontIndexCount;
    launchedVertices_ += vertices;
    launchedIndices_ += indices;
    float dist;
    Vec2 dir;
    WaveDirection(c, &dist, &dir);
    // Shards farther from the origin fly more outwards: at 500 pixels the outward and forward
    // parts are equal before the two launch speeds are applied.
    Vec3 vel{dir.x * dist / 500, dir.y * dist / 500, -1};
    const float len = std::sqrt(vel.x * vel.x + vel.y * vel.y + vel.z * vel.z);
    vel = Vec3{vel.x / len * config_->launchSpeedXY, vel.y / len * config_->launchSpeedXY,
               vel.z / len * config_->launchSpeedZ};
    s.velocity = vel;
    const float half = config_->spinRange / 2;
    const float r1 = Uniform(-half, half), r2 = Uniform(-half, half), r3 = Uniform(-half, half);
    const float tilt = std::max(0.0f, (500 - dist) / 500) * config_->launchTilt;
    const Quat q1 = AxisQuat(std::sin(r1), 0, 0, std::cos(r1)), q2 = AxisQuat(0, std::sin(r2), 0, std::cos(r2));
    const Quat q3 = AxisQuat(0, 0, std::sin(r3), std::cos(r3));
    const Quat q4 = AxisQuat(dir.y * std::sin(tilt), -dir.x * std::sin(tilt), 0, std::cos(tilt));
    s.spin = Times(Times(Times(q1, q2), q3), q4);
    // From here on Refine, BuildShards and PrepareLines pass over this face.
    MarkFace(removed_.get(), s.halfEdge);
    shards_[launched_++] = s;
  }
  // Unlaunched records behind the launched ones may now be stale; the
  // rebuild that follows in the break wave makes them again.
}

void CBtlEncountShatter::MoveShards() {
  for (uint32_t i = 0; i < launched_; ++i) {
    EncountShard& s = shards_[i];
    // Spin is a rotation per call, and the position moves before gravity is added, so a shard's
    // first move uses its launch velocity unchanged.
    s.rotation = Times(s.rotation, s.spin);
    s.centre = Vec3{s.centre.x + s.velocity.x, s.centre.y + s.velocity.y, s.centre.z + s.velocity.z};
    s.velocity.y += config_->gravity;
  }
}

// For a unit quaternion the offset is at most 128 picture pixels each way, divided by the picture
// size to give texture units. The identity gives zero.
Vec2 CBtlEncountShatter::PictureOffset(const Quat& q) {
  return Vec2{2 * (q.x * q.z - q.y * q.w) * 128 / kEncountWidth, 2 * (q.y * q.z - q.w * q.x) * 128 / kEncountHeight};
}

// ---- the program -----------------------------------------------------------------------

void CBtlEncountShatter::RunBreak(uint32_t n) {
  const uint32_t T = config_->waveLength;
  const float E = config_->waveExponent;
  if (n < T) {
    // Cuts one frame ahead of the launch, so shards have their final size before they fly. With a
    // wave of 40 frames and exponent 1, frame 9 cuts out to 320 and launches within 288; the last
    // wave frame cuts everywhere.
    const float outer = n + 1 >= T ? 10000.0f : std::pow(float(n + 1) / float(T), E) * 1280.0f;
    Refine(outer);
    Launch(std::pow(float(n) / float(T), E) * 1280.0f);
    // Must follow Launch, which uses last frame's records and leaves the unlaunched ones
    // overwritten. Rebuilt shards have no rotation, so Tilt has to run again after it.
    BuildShards();
    Tilt(0, 10000);
    PrepareLines(LitColor());
  } else if (n == T) {
    // The remaining shards were built last frame and are intact.
    Launch(100000.0f);
    linesVisible_ = 0;
  }
  MoveShards();
  if (n >= config_->fadeStart) {
    const float step = 1.0f / float(config_->fadeLength);
    // Snapping to exactly 0 matters because the end test below compares with 0.
    fade_ = fade_ - step < 1e-5f ? 0.0f : fade_ - step;
    progress_ = progress_ - step < 1e-5f ? 0.0f : progress_ - step;
  }
  if (fade_ != 0.0f || launched_ < shardCount_) return;
  // Once the fade is over, the break ends when no launched shard is within 500 pixels of the
  // picture and 1000 in depth, or at frame T + 600 at the latest.
  if (n < T + 600) {
    for (uint32_t i = 0; i < launched_; ++i) {
      const Vec3& c = shards_[i].centre;
      if (c.x >= -500 && c.x <= 1780 && c.y >= -500 && c.y <= 1220 && c.z >= -1000 && c.z <= 1000) return;
    }
  }
  finished_ = 1;
}

void CBtlEncountShatter::Update() {
  if (finished_ || !vertices_) return;
  const uint32_t op = step_;
  const uint32_t n = stepFrame_;
  // The filter's strength rises across the steps before the break, and RunBreak takes it down
  // again.
  if (op != kBreak) progress_ = std::min(1.0f, progress_ + 1.0f / float(config_->rampLength));
  bool done = false;
  const bool more = config_->oneAfterAnother && encounterIndex_ + 1 < count_;
  switch (op) {
    case kCracks:
      ResetPicture();
      if (CutLineActive()) CutLine();
      Cracks();
      ExtraCuts();
      // The root watches this count to play the start sound.
      ++startedEncounter_;
      done = true;
      break;
    case kGlow:
      // Lines are set up on the step's first frame alone; doing it again would wipe the glow
      // spread so far.
      if (n == 0) {
        PrepareLines(BaseLineColor());
        SeedGlow();
      }
      SpreadGlow(20);
      done = n + 1 >= phase_->glowFrames;
      break;
    case kShards: {
      if (n == 0) {
        BuildShards();
        LightAll();
      }
      const float L = float(phase_->tiltWaveLength), E = phase_->tiltExponent;
      const float f0 = float(n) / L, f1 = float(n + 1) / L;
      // Each frame tilts the ring between its own radius and the next frame's. With 32 frames and
      // exponent 1, frame 15 covers 300 to 320, and the last frame's outer radius of 10000 takes
      // in the rest.
      Tilt(f0 >= 1 ? 10000.0f : std::pow(f0, E) * 640.0f, f1 >= 1 ? 10000.0f : std::pow(f1, E) * 640.0f);
      done = n + 1 >= phase_->tiltWaveLength;
      break;
    }
    // An encounter with another to follow goes on after its wait; the last one also waits for the
    // release.
    case kHold: done = (more || released_) && n + 1 >= phase_->waitFrames; break;
    case kNext:
      done = !more;
      // With more to come the step does not advance here: it waits for Draw, which asks for the
      // new capture and restarts the program.
      restartPending_ = more;
      break;
    default: RunBreak(n); break;
  }
  // step_ may move on below, so Draw needs the step that actually ran this frame.
  lastKind_ = op;
  if (done) {
    // Relies on the steps being numbered in the order they run, with the break last.
    step_ = op + 1;
    stepFrame_ = 0;
  } else {
    ++stepFrame_;
  }
}

// Moves to the next point and the next lower phase: with three encounters the second uses
// phases[1] and the third phases[0]. The removed marks are cleared when the crack step resets the
// picture.
void CBtlEncountShatter::RestartEncounter() {
  restartPending_ = false;
  ++encounterIndex_;
  phase_ = &config_->phases[count_ - encounterIndex_ - 1];
  progress_ = 0.0f;
  step_ = 0;
  stepFrame_ = 0;
  vertexCount_ = halfEdgeCount_ = lineVertexCount_ = lineIndexCount_ = 0;
  shardVertexCount_ = shardIndexCount_ = shardCount_ = launched_ = launchedVertices_ = launchedIndices_ = 0;
}

// Queues the frame from back to front. It also changes state: a pending restart is carried out
// here.
void CBtlEncountShatter::Draw(EncountDrawSink& sink, int32_t key) {
  if (finished_ || !vertices_) return;
  sink.Begin(key);
  if (fade_ > 0) sink.Backdrop(config_->flash, fade_);
  // Until the first shards are built the picture is drawn whole, with the crack lines on top once
  // they exist.
  if (shardCount_ == 0) {
    sink.Picture();
  } else {
    sink.Shards(shardVertices_.get(), shardVertexCount_, shardIndices_.get(), shardIndexCount_, shards_.get(),
                shardCount_, phase_->light);
    if (fade_ > 0) sink.ShardGlow(*phase_, fade_);
  }
  if (linesVisible_ && lineIndexCount_ > 0)
    sink.Lines(lineVertices_.get(), lineVertexCount_, lineIndices_.get(), lineIndexCount_, *phase_, lastKind_ == kGlow);
  if (progress_ > 0) sink.FinalFilter(*config_, progress_);
  sink.End();
  // Comes after End, so the old encounter's geometry has been handed over before the restart
  // clears its counts.
  if (restartPending_ && encounterIndex_ + 1 < count_) {
    sink.RequestCapture();
    RestartEncounter();
  }
}

}  // namespace BTL

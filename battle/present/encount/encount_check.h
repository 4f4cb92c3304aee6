// Test aid (tests and the fuzz target): what must hold of the transition's
// picture at any time. Returns an empty string when all holds, else the
// first fault found.
#pragma once
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "battle/present/encount/encount_shatter.h"

namespace BTL::test {

// Faces as vertex loops, each half-edge in exactly one.
inline std::string CollectFaces(const CBtlEncountShatter& s, std::vector<std::vector<Vec2>>* faces) {
  const uint32_t n = s.HalfEdgeCount();
  if (s.VertexCount() > kEncountMaxVertices) return "vertex count above its limit";
  if (n > kEncountMaxHalfEdges) return "half-edge count above its limit";
  std::vector<int> owner(n, -1);
  for (uint32_t e = 0; e < n; ++e) {
    if (s.HalfEdges()[e].start >= s.VertexCount() || s.HalfEdges()[e].next >= n) return "link out of range";
  }
  for (uint32_t e = 0; e < n; ++e) {
    if (owner[e] >= 0) continue;
    std::vector<Vec2> loop;
    uint32_t x = e;
    do {
      if (owner[x] >= 0) return "half-edge in two loops";
      owner[x] = int(faces->size());
      loop.push_back(s.Vertices()[s.HalfEdges()[x].start]);
      x = s.HalfEdges()[x].next;
    } while (x != e && loop.size() <= n);
    if (x != e) return "open loop";
    faces->push_back(loop);
  }
  return "";
}

inline double FaceArea(const std::vector<Vec2>& f) {
  double a = 0;
  for (size_t k = 0; k < f.size(); ++k) {
    const Vec2 p = f[k], q = f[(k + 1) % f.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a / 2;
}

// Proper crossing of two edges of one face. The differences are taken in
// double: taken in float, their rounding makes two edges on one line (a crack
// leaving and meeting again the edge it split) seem to cross.
inline bool EdgesCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  auto cr = [](Vec2 o, Vec2 p, Vec2 q) {
    return (double(p.x) - o.x) * (double(q.y) - o.y) - (double(p.y) - o.y) * (double(q.x) - o.x);
  };
  const double d1 = cr(a, b, c), d2 = cr(a, b, d), d3 = cr(c, d, a), d4 = cr(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

inline std::string CheckPicture(const CBtlEncountShatter& s, bool wholeArea = true) {
  std::vector<std::vector<Vec2>> faces;
  std::string fault = CollectFaces(s, &faces);
  if (!fault.empty()) return fault;
  double total = 0;
  for (const auto& f : faces) {
    const double a = FaceArea(f);
    if (!(a >= -1e-3)) return "face turned the wrong way";
    total += a;
    for (size_t i = 0; i < f.size(); ++i)
      for (size_t j = i + 2; j < f.size(); ++j) {
        if (i == 0 && j + 1 == f.size()) continue;
        if (EdgesCross(f[i], f[(i + 1) % f.size()], f[j], f[(j + 1) % f.size()])) return "face crosses itself";
      }
  }
  if (wholeArea && s.VertexCount() > 0 && std::fabs(total - 1280.0 * 720.0) > 1.0)
    return "faces cover " + std::to_string(total);
  if (s.ShardVertexCount() > kEncountMaxShardVertices) return "shard vertices above their limit";
  if (s.ShardIndexCount() > kEncountMaxShardIndices) return "shard indices above their limit";
  if (s.ShardCount() > kEncountMaxShards || s.LaunchedCount() > s.ShardCount()) return "shard count";
  if (s.LineIndexCount() > kEncountMaxLineIndices) return "line indices above their limit";
  for (uint32_t i = 0; i < s.ShardCount(); ++i) {
    const EncountShard& sh = s.Shards()[i];
    if (sh.firstSide + sh.sideCount > s.ShardVertexCount()) return "shard vertices outside the array";
    if (sh.firstBackIndex + sh.backIndexCount > s.ShardIndexCount()) return "shard indices outside the array";
    for (uint32_t k = 0; k < sh.frontIndexCount + sh.backIndexCount; ++k)
      if (s.ShardIndices()[sh.firstIndex + k] >= 2 * sh.frontCount) return "shard index beyond its faces";
  }
  return "";
}

}  // namespace BTL::test

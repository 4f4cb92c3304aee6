// Bone link sets: reading, binding and the two collision tests of dynamic
// bone tips.
#include "gfx/model/bone_link_set.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/collision/geometry.h"
#include "gfx/model/skeleton.h"

namespace {

// A link holds its triangle count at 0, box corners at 4 and 16, bone id at 28 and triangle offset
// at 32. A triangle is three corners of 12 bytes.
constexpr size_t kLinkSize = 36, kTriangleSize = 36;

Vec3 ReadVec3(const uint8_t* p) { return {base::LoadF32LE(p), base::LoadF32LE(p + 4), base::LoadF32LE(p + 8)}; }

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The point of triangle abc nearest to p, and whether p projects inside.
Vec3 NearestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, bool* inside) {
  // The dot products sort p into a corner, an edge or the inside, and the first region that fits
  // returns. For a (0,0,0), b (4,0,0), c (0,4,0) and p (1,1,2), va is 128 and vb and vc are 64, so
  // v and w are 0.25 and the result is (1,1,0), inside.
  const Vec3 ab = Minus(b, a), ac = Minus(c, a), ap = Minus(p, a);
  const float d1 = Vec3Dot(&ab, &ap), d2 = Vec3Dot(&ac, &ap);
  *inside = false;
  if (d1 <= 0 && d2 <= 0) return a;
  const Vec3 bp = Minus(p, b);
  const float d3 = Vec3Dot(&ab, &bp), d4 = Vec3Dot(&ac, &bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    // How far along ab the foot of p lies: with the same triangle and p (1,-2,0), d1 is 4 and d3
    // is -12, so v is 4 / 16 = 0.25.
    const float v = d1 / (d1 - d3);
    return {a.x + ab.x * v, a.y + ab.y * v, a.z + ab.z * v};
  }
  const Vec3 cp = Minus(p, c);
  const float d5 = Vec3Dot(&ab, &cp), d6 = Vec3Dot(&ac, &cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const float w = d2 / (d2 - d6);
    return {a.x + ac.x * w, a.y + ac.y * w, a.z + ac.z * w};
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return {b.x + (c.x - b.x) * w, b.y + (c.y - b.y) * w, b.z + (c.z - b.z) * w};
  }
  *inside = true;
  const float denom = 1.0f / (va + vb + vc);
  const float v = vb * denom, w = vc * denom;
  return {a.x + ab.x * v + ac.x * w, a.y + ab.y * v + ac.y * w, a.z + ab.z * v + ac.z * w};
}

}  // namespace

base::Result<BoneLinkSet> BoneLinkSet::Init(base::ByteView v) {
  BoneLinkSet set;
  // An empty entry is a valid set without links, not an error.
  if (v.empty()) return set;
  base::ByteReader r(v);
  r.Skip(12, "header");
  const uint32_t count = r.U32("link count");
  if (!r.ok()) return base::Error::From(r.error());
  // Reading the count succeeded, so the entry has at least 16 bytes and the subtraction cannot
  // wrap. Dividing avoids an overflowing product: 100 bytes allow (100 - 16) / 36 = 2 links.
  if (count > (v.size() - 16) / kLinkSize) return base::Error::At("bone links: links outside the entry", 12);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 16 + kLinkSize * size_t(i);
    const uint8_t* p = v.data() + at;
    Link link;
    const uint32_t triangles = base::LoadU32LE(p);
    link.min = ReadVec3(p + 4);
    link.max = ReadVec3(p + 16);
    link.boneId = base::LoadU32LE(p + 28);
    const int32_t offset = int32_t(base::LoadU32LE(p + 32));
    // A link with a zero offset or count is kept with its box but no triangles.
    if (offset != 0 && triangles != 0) {
      // The offset is signed and counts from its own field. For link 0 the field is at 48, so
      // offset 4 means byte 52, just behind a single link. 64 bits keep the sum from overflowing.
      const int64_t start = int64_t(at + 32) + offset;
      if (start < 0 || triangles > v.size() / kTriangleSize || !v.Has(size_t(start), kTriangleSize * triangles))
        return base::Error::At("bone links: triangles of link " + std::to_string(i) + " outside the entry", at + 32);
      const uint8_t* t = v.data() + start;
      for (uint32_t k = 0; k < triangles; ++k, t += kTriangleSize)
        link.triangles.push_back(Triangle{{ReadVec3(t), ReadVec3(t + 12), ReadVec3(t + 24)}});
    }
    set.links_.push_back(std::move(link));
  }
  return set;
}

// Looks up the bone indices once, so the tests need no search. The pointer is kept, so the
// skeleton must outlive the binding; passing null unbinds, and links with a negative index are
// skipped.
void BoneLinkSet::BindSkeleton(const Skeleton* skeleton, int table) {
  skeleton_ = skeleton;
  for (Link& l : links_) l.bone = skeleton ? skeleton->FindBone(l.boneId, table) : -1;
}

// Finds the earliest hit on the tip's path since the last update. The old tip goes through the
// bone's previous inverse and the new tip through the current one, so the bone's own movement
// counts as part of the path. On a miss worldTip is left as it was.
bool BoneLinkSet::SweepTest(const Vec3& prevModelTip, Vec3* worldTip, const Matrix4& world,
                            const Matrix4& worldInv) const {
  if (!skeleton_) return false;
  // Fraction of the path travelled before the hit. The comparison is strict, so a hit exactly at
  // the end does not count.
  float best = 1.0f;
  Vec3 bestStart{}, bestEnd{};
  int bestBone = -1;
  for (const Link& l : links_) {
    if (l.bone < 0) continue;
    Matrix4 prevInv, inv;
    skeleton_->GetBoneInversePrevUpdate(&prevInv, l.bone);
    skeleton_->GetBoneInverse(&inv, l.bone);
    Vec3 p, q, modelTip;
    Vec3TransformPoint(&p, &prevModelTip, &prevInv);
    Vec3TransformPoint(&modelTip, worldTip, &worldInv);
    Vec3TransformPoint(&q, &modelTip, &inv);
    Vec3 lo, hi;
    Vec3Min(&lo, &p, &q);
    Vec3Max(&hi, &p, &q);
    if (lo.x > l.max.x || hi.x < l.min.x || lo.y > l.max.y || hi.y < l.min.y || lo.z > l.max.z || hi.z < l.min.z)
      continue;
    const Vec3 pq = Minus(q, p);
    const float len = Vec3Length(&pq);
    // A tip that did not move relative to the bone has no path, and the length is a divisor below.
    if (len == 0.0f) continue;
    for (const Triangle& t : l.triangles) {
      Vec3 x;
      if (!IntersectSegmentTriangle(&x, &p, &q, &t.v[0], &t.v[1], &t.v[2])) continue;
      const Vec3 px = Minus(x, p);
      const float f = Vec3Length(&px) / len;
      if (f < best) {
        best = f;
        bestStart = p;
        bestEnd = q;
        bestBone = l.bone;
      }
    }
  }
  if (bestBone < 0) return false;
  Matrix4 bone;
  skeleton_->GetBoneMatrix(&bone, bestBone);
  Vec3 start, model;
  // Carries the path's start to where the current bone puts it, then places the tip the hit
  // fraction along the way. From start x 2 to tip x 12 with fraction 0.4, x becomes 6.
  Vec3TransformPoint(&model, &bestStart, &bone);
  Vec3TransformPoint(&start, &model, &world);
  (void)bestEnd;
  *worldTip = {start.x + (worldTip->x - start.x) * best, start.y + (worldTip->y - start.y) * best,
               start.z + (worldTip->z - start.z) * best};
  return true;
}

bool BoneLinkSet::SphereTest(Vec3* worldTip, Vec3* velocity, float radius, const Matrix4& world,
                             const Matrix4& worldInv) const {
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!skeleton_ || !(radius > 0.0f)) return false;
  bool pushed = false;
  for (const Link& l : links_) {
    if (l.bone < 0) continue;
    Matrix4 bone, inv, toWorld;
    skeleton_->GetBoneMatrix(&bone, l.bone);
    skeleton_->GetBoneInverse(&inv, l.bone);
    MtxMultiply(&toWorld, &bone, &world);
    Vec3 model, p;
    // Worked out again for each link because an earlier link may have pushed the tip.
    Vec3TransformPoint(&model, worldTip, &worldInv);
    Vec3TransformPoint(&p, &model, &inv);
    if (p.x < l.min.x - radius || p.x > l.max.x + radius || p.y < l.min.y - radius || p.y > l.max.y + radius ||
        p.z < l.min.z - radius || p.z > l.max.z + radius)
      continue;
    bool moved = false;
    for (const Triangle& t : l.triangles) {
      Vec3 n;
      const Vec3 ab = Minus(t.v[1], t.v[0]), ac = Minus(t.v[2], t.v[0]);
      // The corner order sets the normal's direction, and thus the side that collides: a point
      // behind the plane has a negative distance and is skipped.
      Vec3Normalize(&n, Vec3Cross(&n, &ab, &ac));
      const Vec3 ap = Minus(p, t.v[0]);
      const float dist = Vec3Dot(&ap, &n);
      if (dist < 0.0f || dist >= radius) continue;
      bool inside = false;
      const Vec3 nearest = NearestOnTriangle(p, t.v[0], t.v[1], t.v[2], &inside);
      Vec3 dir;
      if (inside) {
        dir = n;
        // Moves p out along the normal to exactly radius from the plane: radius 2 and distance 0.5
        // give a push of 1.5. Later triangles of the link test the moved point.
        p = {p.x + n.x * (radius - dist), p.y + n.y * (radius - dist), p.z + n.z * (radius - dist)};
      } else {
        const Vec3 away = Minus(p, nearest);
        const float d = Vec3Length(&away);
        // Beyond an edge the push runs from the nearest point to p, so a zero distance would give
        // no direction.
        if (d >= radius || d == 0.0f) continue;
        Vec3Scale(&dir, &away, 1.0f / d);
        p = {nearest.x + dir.x * radius, nearest.y + dir.y * radius, nearest.z + dir.z * radius};
      }
      Vec3 worldDir;
      Vec3TransformNormal(&worldDir, &dir, &toWorld);
      Vec3Normalize(&worldDir, &worldDir);
      // Removes the velocity along the push and keeps the sliding part: (3,-4,0) against (0,1,0)
      // gives along = -4 and leaves (3,0,0).
      const float along = Vec3Dot(velocity, &worldDir);
      *velocity = {velocity->x - worldDir.x * along, velocity->y - worldDir.y * along,
                   velocity->z - worldDir.z * along};
      moved = true;
    }
    // The tip is written back only after a push, so an untouched one picks up no rounding from the
    // transforms.
    if (moved) {
      Vec3TransformPoint(worldTip, &p, &toWorld);
      pushed = true;
    }
  }
  return pushed;
}

void BoneLinkSet::DebugDraw(float r, float g, float b) const {
  if (!skeleton_) return;
  struct Vertex {
    float x, y, z;
    uint32_t color;
  };
  // Clamps to 0..1 and rounds to a byte: 0.5 becomes 128, so (1, 0.5, 0) gives 0xFFFF8000.
  auto c = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const uint32_t color = 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
  for (const Link& l : links_) {
    if (l.bone < 0 || l.triangles.empty()) continue;
    Matrix4 bone;
    skeleton_->GetBoneMatrixPrev(&bone, l.bone);
    const size_t count = l.triangles.size() * 3;
    auto* v = static_cast<Vertex*>(GfxFrameAlloc(count * sizeof(Vertex)));
    // Without frame memory the remaining links are not drawn either.
    if (!v) return;
    for (size_t k = 0; k < l.triangles.size(); ++k)
      for (int j = 0; j < 3; ++j) {
        Vec3 w;
        Vec3TransformPoint(&w, &l.triangles[k].v[j], &bone);
        v[3 * k + size_t(j)] = {w.x, w.y, w.z, color};
      }
    DrawWithProgram(v, 0, int(count), 0x42, sizeof(Vertex), 4);
  }
}

// Skeleton queries, pose edits and the two-bone solve of constrained bones.
#include <algorithm>
#include <cmath>

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/model/collision/geometry.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/skeleton.h"

namespace {

Matrix4 Identity() {
  Matrix4 m;
  MtxIdentity(&m);
  return m;
}

// The rotation a followed by b. The two-bone solve relies on this order, since swapping the
// arguments turns about the wrong axes.
Quat Then(const Quat& a, const Quat& b) {
  Quat q;
  QuatMultiply(&q, &a, &b);
  return q;
}

// The conjugate, which equals the inverse for unit quaternions only.
Quat Inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The rotation taking direction u to direction v by the shortest arc.
Quat Arc(Vec3 u, Vec3 v) {
  Vec3Normalize(&u, &u);
  Vec3Normalize(&v, &v);
  // Rounding can push the dot product of two unit vectors just past 1, which would put a negative
  // number under the square roots below.
  const float d = std::clamp(Vec3Dot(&u, &v), -1.0f, 1.0f);
  Vec3 axis;
  Vec3Cross(&axis, &u, &v);
  // Parallel directions give no axis. Equal ones need no turn; opposite ones need a half turn
  // about some perpendicular. For u = (1, 0, 0) and v = (-1, 0, 0), y is chosen as helper and the
  // axis becomes z. The 0.9 test avoids a helper nearly parallel to u.
  if (Vec3LengthSq(&axis) < 1e-12f) {
    if (d > 0.0f) return {0, 0, 0, 1};
    const Vec3 x{1, 0, 0}, y{0, 1, 0};
    Vec3Cross(&axis, &u, std::fabs(u.x) < 0.9f ? &x : &y);
  }
  Vec3Normalize(&axis, &axis);
  const float s = std::sqrt((1.0f - d) * 0.5f), c = std::sqrt((1.0f + d) * 0.5f);
  return {axis.x * s, axis.y * s, axis.z * s, c};
}

Vec3 Position(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float HeadingOf(const Matrix4& m) {
  // Row 2 is the bone's z axis in model space. The heading is 0 along +z and pi/2 along +x; an
  // axis pointing straight up or down has no ground part and gives 0.
  float x = m.m[2][0], z = m.m[2][2];
  const float len = std::sqrt(x * x + z * z);
  if (len > 0.0f) x /= len, z /= len;
  return std::atan2(x, z);
}

void HeadingVectorOf(const Matrix4& m, float* x, float* z) {
  float hx = m.m[2][0], hz = m.m[2][2];
  const float len = std::sqrt(hx * hx + hz * hz);
  if (len > 0.0f) {
    hx /= len;
    hz /= len;
  } else {
    hx = hz = 0.0f;
  }
  if (x) *x = hx;
  if (z) *z = hz;
}

}  // namespace

// ---- queries ------------------------------------------------------------------

int Skeleton::FindBone(uint32_t id, int table) const {
  // A match in the requested table wins, but an id missing there is still looked up in the other
  // tables. Passing -1 goes straight to that search, where the lowest index wins.
  if (table != -1)
    for (size_t i = 0; i < bones_.size(); ++i)
      if (bones_[i].id == id && bones_[i].table == table) return int(i);
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].id == id) return int(i);
  return -1;
}

int32_t Skeleton::GetBoneId(int i) const { return Valid(i) ? int32_t(bones_[size_t(i)].id) : -1; }
int Skeleton::GetBoneParent(int i) const { return Valid(i) ? bones_[size_t(i)].parent : -1; }
uint32_t Skeleton::GetBoneFlags(int i) const { return Valid(i) ? bones_[size_t(i)].flags : 0; }

void Skeleton::GetBoneMatrix(Matrix4* out, int i) const { *out = Valid(i) ? Matrices()[i] : Identity(); }
void Skeleton::GetBoneInverse(Matrix4* out, int i) const { *out = Valid(i) ? Inverses()[i] : Identity(); }
void Skeleton::GetBoneInversePrevUpdate(Matrix4* out, int i) const {
  *out = Valid(i) ? inversePrev_[size_t(i)] : Identity();
}

void Skeleton::GetBonePosition(Vec3* out, int i) const { *out = Valid(i) ? Position(Matrices()[i]) : Vec3{0, 0, 0}; }

void Skeleton::GetBoneMatrixPrev(Matrix4* out, int i) const {
  *out = Valid(i) ? reinterpret_cast<const Matrix4*>(DrawWork() + flagBytes_)[i] : Identity();
}

void Skeleton::GetBonePositionPrev(Vec3* out, int i) const {
  Matrix4 m;
  GetBoneMatrixPrev(&m, i);
  *out = Valid(i) ? Position(m) : Vec3{0, 0, 0};
}

float Skeleton::GetBoneHeading(int i) const { return Valid(i) ? HeadingOf(Matrices()[i]) : std::atan2(0.0f, 0.0f); }

void Skeleton::GetBoneHeadingVector(float* x, float* z, int i) const {
  if (!Valid(i)) {
    if (x) *x = 0.0f;
    if (z) *z = 0.0f;
    return;
  }
  HeadingVectorOf(Matrices()[i], x, z);
}

float Skeleton::GetBoneHeadingPrev(int i) const {
  Matrix4 m;
  GetBoneMatrixPrev(&m, i);
  return Valid(i) ? HeadingOf(m) : std::atan2(0.0f, 0.0f);
}

void Skeleton::GetBoneHeadingVectorPrev(float* x, float* z, int i) const {
  Matrix4 m;
  GetBoneMatrixPrev(&m, i);
  // GetBoneMatrixPrev falls back to the identity, whose heading vector is (0, 1). The zero matrix
  // makes a bad index yield (0, 0), as GetBoneHeadingVector does.
  if (!Valid(i)) m = Matrix4{};
  HeadingVectorOf(m, x, z);
}

void Skeleton::GetBoneLocalScale(Vec3* out, int i) const {
  // Layer 0 begins with one BonePose per bone, which is what allows the cast. Unlike the matrix
  // and position getters, the three local getters leave *out untouched for a bad index, so callers
  // must initialise it.
  if (Valid(i)) *out = reinterpret_cast<const BonePose*>(layers_[0].data())[i].scale;
}
void Skeleton::GetBoneLocalRotation(Quat* out, int i) const {
  if (Valid(i)) *out = reinterpret_cast<const BonePose*>(layers_[0].data())[i].rotation;
}
void Skeleton::GetBoneLocalTranslation(Vec3* out, int i) const {
  if (Valid(i)) *out = reinterpret_cast<const BonePose*>(layers_[0].data())[i].translation;
}

void Skeleton::GetBoneBindTranslation(Vec3* out, int i) const {
  *out = Valid(i) ? bindPose_[size_t(i)].translation : Vec3{0, 0, 0};
}

void Skeleton::GetBoneBindPosition(Vec3* out, int i) const {
  // The table's bind matrices keep their translation in the fourth column, at floats 3, 7 and 11,
  // whereas the skeleton's own matrices keep it in row 3. GetBoneBindMatrix copies the table's
  // layout without transposing it.
  const uint8_t* m = Valid(i) ? bones_[size_t(i)].bind2 : nullptr;
  *out = m ? Vec3{base::LoadF32LE(m + 12), base::LoadF32LE(m + 28), base::LoadF32LE(m + 44)} : Vec3{0, 0, 0};
}

void Skeleton::GetConstraintValue(Vec3* out, int i) const {
  if (!Valid(i) || bones_[size_t(i)].constraint < 0) {
    *out = {0, 0, 0};
    return;
  }
  // Constraint channels share layer 0 with the pose records and start at consBase_, three floats
  // each; channel 2 therefore occupies consBase_ + 6 to + 8.
  const float* v = layers_[0].data() + consBase_ + 3 * size_t(bones_[size_t(i)].constraint);
  *out = {v[0], v[1], v[2]};
}

void Skeleton::GetConstraintScale(Vec3* out, int i) const {
  *out = (Valid(i) && bones_[size_t(i)].constraint >= 0) ? constraints_[size_t(bones_[size_t(i)].constraint)].scale
                                                         : Vec3{1, 1, 1};
}

uint32_t Skeleton::GetBoneMarkerKind(int i) const { return Valid(i) ? bones_[size_t(i)].markerKind : 0; }
uint32_t Skeleton::GetBoneFlagNibble(int i) const { return Valid(i) ? (bones_[size_t(i)].flags >> 8) & 0xF : 0; }
const char* Skeleton::GetBoneName(int i) const { return Valid(i) ? bones_[size_t(i)].name : ""; }
const char* Skeleton::GetBoneNameB(int i) const { return Valid(i) ? bones_[size_t(i)].nameB : ""; }
bool Skeleton::IsBoneHidden(int i) const { return Valid(i) && (WorkFlags()[i] & 1); }

bool Skeleton::IsBoneHiddenPrev(int i) const {
  return Valid(i) && (reinterpret_cast<const uint32_t*>(DrawWork())[i] & 1);
}

void Skeleton::GetBoneBindMatrix(Matrix4* out, int i, int which) const {
  const uint8_t* m = Valid(i) ? (which == 2 ? bones_[size_t(i)].bind2 : bones_[size_t(i)].bind1) : nullptr;
  if (!m) {
    *out = Identity();
    return;
  }
  for (int k = 0; k < 16; ++k) out->m[k / 4][k % 4] = base::LoadF32LE(m + 4 * k);
}

bool Skeleton::NeedsScaledSkinning(const int32_t* list, int count) const {
  for (int k = 0; k < count; ++k) {
    const int i = list[k];
    // An entry of -1 or out of range marks an unused slot and is passed over, so a list holding
    // nothing else gives false.
    if (i == -1 || !Valid(i)) continue;
    if ((bones_[size_t(i)].flags & BoneFlag::kScaledSkinning) || (WorkFlags()[i] & 2)) return true;
  }
  return false;
}

std::array<uint16_t, 3> Skeleton::GetBoneGroupEntry(int i) const {
  if (!Valid(i)) return {0xFFFF, 0xFFFF, 0xFFFF};
  return {groups_[size_t(i)][0], groups_[size_t(i)][1], groups_[size_t(i)][2]};
}

std::array<uint32_t, 8> Skeleton::CachedClipSerials() const {
  std::array<uint32_t, 8> out{};
  for (size_t k = 0; k < out.size() && k < slots_.size(); ++k) out[k] = slots_[k].serial;
  return out;
}

int32_t Skeleton::FindDuplicateBoneId() const {
  for (size_t i = 0; i < bones_.size(); ++i) {
    // Ids up to 4095 may repeat, for instance across combined tables, and are not reported. The
    // return value is the shared id, with 0 meaning that no duplicate was found.
    if (bones_[i].id <= 4095) continue;
    for (size_t k = i + 1; k < bones_.size(); ++k)
      if (bones_[k].id == bones_[i].id) return int32_t(bones_[i].id);
  }
  return 0;
}

int32_t Skeleton::FindMisorderedBone() const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].parent >= int(i)) return int32_t(bones_[i].id);
  return 0;
}

// ---- pose edits ------------------------------------------------------------------

void Skeleton::MarkDirty(int i) {
  // The bone flag tells which bone changed and the state bit that something did, so both must be
  // set together. Matrices are not recomputed here: GetBoneMatrix returns the old one until an
  // update runs.
  bones_[size_t(i)].flags |= BoneFlag::kDirty;
  state_ |= 2;
}

void Skeleton::BlendInto(float* out, uint32_t desc, const float* value, float weight) {
  // One descriptor covers one value: 0x204 goes with the four floats of a rotation, 0x103 and
  // 0x303 with three. A wrong pairing would read or write past the value.
  SampleDefaultChannels(out, 1, &desc, value, weight, kSampleBase);
}

void Skeleton::ResetBoneScale(int i, float w) {
  // The check cannot be left to the setter, because bindPose_ is indexed before the setter is
  // entered.
  if (!Valid(i)) return;
  SetBoneScale(i, bindPose_[size_t(i)].scale, w);
}
void Skeleton::ResetBoneRotation(int i, float w) {
  if (!Valid(i)) return;
  SetBoneLocalRotation(i, bindPose_[size_t(i)].rotation, w);
}
void Skeleton::ResetBoneTranslation(int i, float w) {
  if (!Valid(i)) return;
  SetBoneTranslation(i, bindPose_[size_t(i)].translation, w);
}

void Skeleton::SetBoneScale(int i, const Vec3& v, float w) {
  if (!Valid(i)) return;
  // Passing the address of x treats the vector as a float array, which relies on BonePose staying
  // tightly packed.
  BlendInto(&PoseRecord(i)->scale.x, 0x303, &v.x, w);
  MarkDirty(i);
}

void Skeleton::SetBoneLocalRotation(int i, const Quat& v, float w) {
  if (!Valid(i)) return;
  BlendBoneRotation(i, v, w);
  MarkDirty(i);
}

void Skeleton::BlendBoneRotation(int i, const Quat& v, float w) {
  if (!Valid(i)) return;
  // Leaves the bone unmarked, unlike SetBoneLocalRotation. A caller using this directly has to see
  // to it that the matrix is recomputed.
  BlendInto(&PoseRecord(i)->rotation.x, 0x204, &v.x, w);
}

void Skeleton::SetBoneTranslation(int i, const Vec3& v, float w) {
  if (!Valid(i)) return;
  BlendInto(&PoseRecord(i)->translation.x, 0x103, &v.x, w);
  MarkDirty(i);
}

void Skeleton::SetConstraintValue(int i, const Vec3& v, float w) {
  if (!Valid(i) || bones_[size_t(i)].constraint < 0) return;
  BlendInto(Layer(0) + consBase_ + 3 * size_t(bones_[size_t(i)].constraint), 0x103, &v.x, w);
  MarkDirty(i);
}

void Skeleton::SetBoneHidden(int i, bool hidden) {
  if (!Valid(i)) return;
  // Written in two places: the pose record carries the state, and the work flag lets IsBoneHidden
  // agree at once, without waiting for an update.
  PoseRecord(i)->hidden = hidden ? 1.0f : 0.0f;
  if (hidden)
    WorkFlags()[i] |= 1;
  else
    WorkFlags()[i] &= ~1u;
}

void Skeleton::SetConstraintSuspend(int i, bool on) {
  if (!Valid(i)) return;
  if (on)
    bones_[size_t(i)].flags |= BoneFlag::kSuspendWhileBlended;
  else
    bones_[size_t(i)].flags &= ~BoneFlag::kSuspendWhileBlended;
}

void Skeleton::SetBoneMatrix(int i, const Matrix4& matrix, const Matrix4& inverse) {
  if (!Valid(i)) return;
  // The pose record is left alone, so a later ComputeBoneMatrix for this bone overwrites the
  // matrix. The inverse is stored as given; the caller must pass a matching pair.
  Matrices()[i] = matrix;
  Inverses()[i] = inverse;
}

void Skeleton::DebugDrawBones() const {
  constexpr uint32_t kSrcAlpha = 5, kInvSrcAlpha = 6, kBlendAdd = 1, kFillWireframe = 2, kFillSolid = 3;
  // The drawing below changes blend and fill state, so the cached state is saved first and applied
  // again at the end.
  const RenderStateCache saved = GfxGetRenderStateCache();
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(kSrcAlpha, kBlendAdd, kInvSrcAlpha, kSrcAlpha, kBlendAdd, kInvSrcAlpha);
  for (size_t i = 0; i < bones_.size(); ++i) {
    const Bone& b = bones_[i];
    if ((b.flags & BoneFlag::kDynamic) || !(b.flags & 1)) continue;
    const Vec3 p = Position(Matrices()[i]);
    GfxSetFillMode(kFillWireframe);
    GfxDrawDebugSphere(p.x, p.y, p.z, 5.0f, 1, 1, 0, 1, 4, 4);
    GfxSetFillMode(kFillSolid);
    GfxDrawDebugSphere(p.x, p.y, p.z, 2.5f, 0, 1, 0, 0.25f, 4, 4);
  }
  GfxApplyRenderStateBlock(&saved);
}

// ---- two-bone solve ----------------------------------------------------------------

void Skeleton::SolveTwoBone(int a) {
  // The bone must own a constraint, as its index is used unchecked. upper and lower are distances
  // in bone indices: for a = 7, lower = 2 and upper = 3 the middle is bone 5 and the root bone 2.
  const ConstraintWork& cw0 = constraints_[size_t(bones_[size_t(a)].constraint)];
  // Chain lengths come from the table: both must stay inside the bones.
  if (cw0.lower <= 0 || cw0.upper <= 0 || cw0.lower > a || cw0.upper > a - cw0.lower) return;
  const int m = a - cw0.lower;
  const int r = m - cw0.upper;
  const int ap = bones_[size_t(a)].parent;
  if (ap < 0) return;
  Matrix4* M = Matrices();
  Matrix4* I = Inverses();
  // Root frame: d middle, v the end's offset from its parent, c the end.
  Vec3 d, v, c;
  const Vec3 mp = Position(M[m]), ep = Position(M[a]);
  // I[r] has to match M[r] here. Working in the root's frame makes the lengths below independent
  // of where the chain stands in the model.
  Vec3TransformPoint(&d, &mp, &I[r]);
  Vec3TransformPoint(&c, &ep, &I[r]);
  {
    const BonePose& pose = *PoseRecord(a);
    Vec3 model;
    Vec3TransformPoint(&model, &pose.translation, &M[ap]);
    Vec3TransformPoint(&v, &model, &I[r]);
  }
  const float t = Vec3LengthSq(&d), w = Vec3LengthSq(&v), a2 = Vec3LengthSq(&c);
  const Vec3 vd = Minus(v, d);
  const float s = Vec3LengthSq(&vd);
  // Leaves the pose and matrices as they were; a2 is a divisor further down.
  if (t == 0.0f || w == 0.0f || a2 == 0.0f) return;
  ConstraintWork& cw = constraints_[size_t(bones_[size_t(a)].constraint)];
  float h = t + s;
  const bool tooFar = a2 > h;
  const bool tooNear = a2 < std::fabs(t - s);
  if (tooNear) h = std::fabs(t - s);
  if (tooFar || tooNear) {
    const float k = (h - a2) / a2;
    const Vec3 rootDisp{c.x * k, c.y * k, c.z * k};
    Vec3 disp;
    Vec3TransformNormal(&disp, &rootDisp, &M[r]);
    M[a].m[3][0] += disp.x, M[a].m[3][1] += disp.y, M[a].m[3][2] += disp.z;
    // The shift that moved the end's matrix is also put into the stored end and the constraint
    // channel, so the three agree. The channel holds the value before scaling, hence the division.
    Vec3Add(&cw.end, &cw.end, &disp);
    float* value = Layer(0) + consBase_ + 3 * size_t(bones_[size_t(a)].constraint);
    value[0] += disp.x / cw.scale.x;
    value[1] += disp.y / cw.scale.y;
    value[2] += disp.z / cw.scale.z;
  }
  // Model space: bend at the middle so that the chain spans the distance to
  // the end, then turn the root so that it points at the end.
  const Vec3 R0 = Position(M[r]), D = Position(M[m]), target = Position(M[a]);
  Vec3 Eoff;
  // E is where the pose translation puts the end under its present parent, while target is the
  // position already in the end's matrix. The solve brings the first onto the second.
  Vec3TransformNormal(&Eoff, &PoseRecord(a)->translation, &M[ap]);
  const Vec3 apPos = Position(M[ap]);
  Vec3 E;
  Vec3Add(&E, &apPos, &Eoff);
  const Vec3 rd = Minus(R0, D), ed = Minus(E, D), tr = Minus(target, R0);
  const float l1 = Vec3Length(&rd), l2 = Vec3Length(&ed);
  float g = Vec3Length(&tr);
  if (l1 == 0.0f || l2 == 0.0f || g == 0.0f) return;
  // A triangle with sides l1 and l2 exists only within this range. For l1 = 3 and l2 = 2, g must
  // lie in 1 to 5; g = 4 gives cosBend = (9 + 4 - 16) / 12 = -0.25, a bend of about 104 degrees.
  g = std::clamp(g, std::fabs(l1 - l2), l1 + l2);
  const float cosBend = std::clamp((l1 * l1 + l2 * l2 - g * g) / (2.0f * l1 * l2), -1.0f, 1.0f);
  Vec3 u;
  Vec3Scale(&u, &rd, 1.0f / l1);
  Vec3 perp;
  const float along = Vec3Dot(&ed, &u);
  // Removing the part of ed along u leaves the direction in which the joint already bends, so knee
  // or elbow stays in its plane. A straight chain has no such plane and takes an arbitrary
  // perpendicular.
  perp = {ed.x - u.x * along, ed.y - u.y * along, ed.z - u.z * along};
  if (Vec3LengthSq(&perp) < 1e-12f) {
    const Vec3 x{1, 0, 0}, y{0, 1, 0};
    Vec3Cross(&perp, &u, std::fabs(u.x) < 0.9f ? &x : &y);
  }
  Vec3Normalize(&perp, &perp);
  const float sinBend = std::sqrt(std::max(0.0f, 1.0f - cosBend * cosBend));
  const Vec3 newEd{l2 * (cosBend * u.x + sinBend * perp.x), l2 * (cosBend * u.y + sinBend * perp.y),
                   l2 * (cosBend * u.z + sinBend * perp.z)};
  const Quat dm = Arc(ed, newEd);
  Vec3 newE;
  Vec3Add(&newE, &D, &newEd);
  // dr is measured after the middle has been bent, since bending moves the end. With g clamped,
  // the chain still points at the target but does not meet it.
  const Quat dr = Arc(Minus(newE, R0), tr);
  // Model rotations before the change.
  auto rotationOf = [&](int b) {
    Quat q;
    QuatFromMatrix(&q, &M[b]);
    return q;
  };
  auto parentRotation = [&](int b) {
    const int p = bones_[size_t(b)].parent;
    return p >= 0 ? rotationOf(p) : Quat{0, 0, 0, 1};
  };
  // These must be read before the loop at the end, where ComputeBoneMatrix overwrites the matrices
  // they come from.
  const Quat rootModel = rotationOf(r), rootParent = parentRotation(r);
  const Quat midModel = rotationOf(m), midParent = parentRotation(m);
  const Quat endModel = rotationOf(a), endParent = parentRotation(a);
  const bool rootIsMidParent = bones_[size_t(m)].parent == r;
  const bool midIsEndParent = ap == m;
  BonePose* rp = PoseRecord(r);
  BonePose* mpose = PoseRecord(m);
  BonePose* apose = PoseRecord(a);
  // A local rotation is the new model rotation followed by the inverse of the parent's. The root's
  // parent does not move, so its old rotation serves.
  rp->rotation = Then(Then(rootModel, dr), Inverse(rootParent));
  const Quat midParentNew = rootIsMidParent ? Then(midParent, dr) : midParent;
  mpose->rotation = Then(Then(Then(midModel, dm), dr), Inverse(midParentNew));
  const Quat endParentNew = midIsEndParent ? Then(Then(endParent, dm), dr) : endParent;
  // endModel enters without dm or dr, so the end bone keeps its orientation in the model while the
  // chain above it bends; the new parent rotation is merely cancelled out.
  apose->rotation = Then(endModel, Inverse(endParentNew));
  // Recompute from the root down to the end bone.
  std::vector<bool> marked(size_t(a - r + 1), false);
  // Bones between r and a may belong to other branches, so the marks pass from parent to child and
  // limit the update to r's descendants. With r = 2, a bone 4 whose parent is 1 is skipped. Bones
  // after a are not recomputed here.
  for (int b = r; b <= a; ++b) {
    const int p = bones_[size_t(b)].parent;
    if (b == r || (p >= r && marked[size_t(p - r)])) {
      marked[size_t(b - r)] = true;
      ComputeBoneMatrix(b);
    }
  }
}

// Skeletons: set-up from bone tables (and the tables refused), matrices
// against numpy, scale compensation, ground alignment, hidden bits, the
// two-bone solve and the pose sampling through the binding cache.
#include "gfx/model/skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "gfx/model/motion_clip.h"
#include "tools/bone_table_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

// The parent is given by index alone: parentId -1 names none, and parent -1 makes a root. Fields
// not set here keep the writer's defaults.
tools::BoneTableBone MakeBone(uint32_t id, int32_t parent, float tx = 0, float ty = 0, float tz = 0) {
  tools::BoneTableBone b;
  b.id = id;
  b.parentIndex = parent;
  b.parentId = -1;
  b.translation[0] = tx, b.translation[1] = ty, b.translation[2] = tz;
  return b;
}

// The tables must outlive the skeleton: it reads names and bind matrices in place.
Skeleton Build(std::initializer_list<std::reference_wrapper<const tools::Bytes>> tables) {
  // The list holds references because an initializer_list of Bytes would hold copies that die with
  // the calling statement, while the skeleton goes on reading them. Callers keep their bytes in a
  // local declared before the skeleton. The views themselves may go when this function returns.
  std::vector<base::ByteView> views;
  for (const tools::Bytes& t : tables) views.emplace_back(t.data(), t.size());
  auto s = Skeleton::Init(views);
  EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().ToString());
  return std::move(s.value());
}

// Rows 0 to 2 of a matrix are the axes and row 3 is the translation. The length of an axis row is
// the scale along it, whatever the rotation; {0, 2, 0} gives 2.
float RowLength(const Matrix4& m, int row) {
  return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

// Anchors: the same chain composed with numpy (make_anchors.py).
TEST(Skeleton, MatricesAndInversesMatchNumpy) {
  struct Case {
    uint32_t id;
    int32_t parent;
    float scale[3], rotation[4], translation[3], model[16], inverse[16];
  };
  const Case chain[] = {
#include "testdata/bone_matrix_anchors.inc"
  };
  tools::BoneTable table;
  for (const Case& c : chain) {
    tools::BoneTableBone b = MakeBone(c.id, c.parent);
    std::copy(c.scale, c.scale + 3, b.scale);
    std::copy(c.rotation, c.rotation + 4, b.rotation);
    std::copy(c.translation, c.translation + 3, b.translation);
    table.bones.push_back(b);
  }
  const tools::Bytes bytes = tools::WriteBoneTable(table);
  Skeleton s = Build({bytes});
  // No UpdateMatrices comes first: Init alone has to leave the bind pose matrices and inverses
  // ready. Skeleton index i matches chain[i] because the bones were written in chain order.
  for (int i = 0; i < 3; ++i) {
    Matrix4 m, inv;
    s.GetBoneMatrix(&m, i);
    s.GetBoneInverse(&inv, i);
    for (int k = 0; k < 16; ++k) {
      // The anchors are flat and row by row: k = 13 is m[3][1], the y of the translation.
      EXPECT_NEAR(m.m[k / 4][k % 4], chain[i].model[k], 1e-4f) << "bone " << i << " element " << k;
      EXPECT_NEAR(inv.m[k / 4][k % 4], chain[i].inverse[k], 1e-4f) << "bone " << i << " element " << k;
    }
  }
}

TEST(Skeleton, ScaleCompensationUnderAKindOneParent) {
  struct Case {
    const char* name;
    uint32_t parentKind;
    float parentScale[3];
    float weight;
    float rowLength[3];  // the child's model-space axis lengths
  };
  // Weight 0.5 must land halfway between the inherited 2 and the child's own 1, so 1.5; dividing 2
  // by a half-blended divisor of 1.5 would give 1.33 and fail. In the last case one zero component
  // turns compensation off on all three axes: y and z stay at 2 instead of going to 1.
  const Case cases[] = {
      {"weight 1 keeps the size", 1, {2, 2, 2}, 1.0f, {1, 1, 1}},
      {"weight 0.5 gives 1.5", 1, {2, 2, 2}, 0.5f, {1.5f, 1.5f, 1.5f}},
      {"other kind: no compensation", 0, {2, 2, 2}, 1.0f, {2, 2, 2}},
      {"weight 0: none", 1, {2, 2, 2}, 0.0f, {2, 2, 2}},
      {"zero parent scale skips it", 1, {0, 2, 2}, 1.0f, {0, 2, 2}},
  };
  for (const Case& c : cases) {
    tools::BoneTable table;
    table.bones = {MakeBone(1, -1), MakeBone(2, 0, 5, 0, 0)};
    // The kind is read from the parent's flags, the weight from the child's own record.
    table.bones[0].flags = c.parentKind;
    std::copy(c.parentScale, c.parentScale + 3, table.bones[0].scale);
    table.bones[1].compensation = c.weight;
    const tools::Bytes bytes = tools::WriteBoneTable(table);
    Skeleton s = Build({bytes});
    Matrix4 m;
    s.GetBoneMatrix(&m, 1);
    for (int r = 0; r < 3; ++r) {
      EXPECT_TRUE(std::isfinite(m.m[r][0]) && std::isfinite(m.m[r][1]) && std::isfinite(m.m[r][2])) << c.name;
      EXPECT_NEAR(RowLength(m, r), c.rowLength[r], 1e-5f) << c.name << " row " << r;
    }
  }
}

TEST(Skeleton, FindBoneByTable) {
  tools::BoneTable a, b;
  a.bones = {MakeBone(1, -1), MakeBone(5, 0)};
  b.bones = {MakeBone(7, -1), MakeBone(5, 0)};
  b.bones[1].parentId = 7;
  const tools::Bytes ta = tools::WriteBoneTable(a), tb = tools::WriteBoneTable(b);
  Skeleton s = Build({ta, tb});
  struct Case {
    uint32_t id;
    int table, index;
  };
  // Indices run on across tables: a holds 0 and 1, b holds 2 and 3. Id 5 exists in both, so table
  // 1 gives 3 while -1 finds the first, 1. Id 7 asked for in table 0 still gives 2: the table is a
  // preference, not a limit.
  for (const Case& c : {Case{5, 1, 3}, Case{5, -1, 1}, Case{5, 0, 1}, Case{7, 0, 2}, Case{99, -1, -1}})
    EXPECT_EQ(s.FindBone(c.id, c.table), c.index) << c.id << " in " << c.table;
  EXPECT_EQ(s.GetBoneParent(3), 2);  // parent found by id in its own table
  EXPECT_EQ(s.GetBoneParent(9), -1);
  EXPECT_EQ(s.GetBoneId(-1), -1);
}

TEST(Skeleton, RefusesMalformedTables) {
  // Two stages turn a good two-bone table bad: edit changes the description before it is written,
  // spoil patches the finished bytes, such as offsets and counts. reason must occur in the error
  // text, so a table refused on other grounds fails the case.
  struct Case {
    const char* name;
    std::function<void(tools::BoneTable&)> edit;
    std::function<void(tools::Bytes&)> spoil;
    const char* reason;
  };
  auto none = [](tools::Bytes&) {};
  // A parent must come before its child in the table: bone 0 with parent 1 breaks that, and so
  // does bone 1 with parent 1.
  const Case cases[] = {
      {"version 14", [](tools::BoneTable& t) { t.version = 14; }, none, "below 15"},
      {"parent after its bone", [](tools::BoneTable& t) { t.bones[0].parentIndex = 1; }, none, "parent index"},
      {"parent is itself", [](tools::BoneTable& t) { t.bones[1].parentIndex = 1; }, none, "parent index"},
      {"dynamics index",
       [](tools::BoneTable& t) {
         // Flag 0x4 ties a bone to a dynamics record. The table has none, so index 3 points
         // outside; flags 0x10 and 0x80 below lack their records in the same way.
         t.bones[1].flags = 0x4;
         t.bones[1].dynamicsIndex = 3;
       },
       none, "dynamics record"},
      {"constraint index", [](tools::BoneTable& t) { t.bones[1].flags = 0x10; }, none, "constraint record"},
      {"follow without record", [](tools::BoneTable& t) { t.bones[1].flags = 0x80; }, none, "follow"},
      {"name outside", [](tools::BoneTable& t) { t.bones[0].name = "root"; },
       [](tools::Bytes& b) { base::StoreU32LE(&b[28 + 8 + 24], 0x7FFFFF00u); }, "name"},
      {"unterminated name", [](tools::BoneTable& t) { t.bones[1].name = "tail"; },
       [](tools::Bytes& b) {
         // With the last four bytes non-zero, a search for the end of the name runs to the end of
         // the image without meeting a terminator.
         b.back() = 'x';
         b[b.size() - 2] = 'x';
         b[b.size() - 3] = 'x';
         b[b.size() - 4] = 'x';
       },
       "name"},
      {"bind matrices outside", [](tools::BoneTable&) {}, [](tools::Bytes& b) { base::StoreU32LE(&b[24], 4000); },
       "bind matrices"},
      {"counts beyond the table", [](tools::BoneTable&) {}, [](tools::Bytes& b) { base::StoreU32LE(&b[16], 1000); },
       "outside the table"},
      {"cut short", [](tools::BoneTable&) {}, [](tools::Bytes& b) { b.resize(20); }, "truncated"},
  };
  for (const Case& c : cases) {
    tools::BoneTable t;
    t.bones = {MakeBone(1, -1), MakeBone(2, 0)};
    c.edit(t);
    tools::Bytes bytes = tools::WriteBoneTable(t);
    c.spoil(bytes);
    auto s = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_NE(s.error().what.find(c.reason), std::string::npos) << c.name << ": " << s.error().what;
  }
  // More than 128 parents referenced from other groups of 32.
  tools::BoneTable many;
  // The 160 roots fill groups 0 to 4 exactly. Child k gets index 160 + k and parent k, five groups
  // away, so no child shares a group with its parent. The 129 children name 129 different parents,
  // one more than the limit.
  for (uint32_t i = 0; i < 160; ++i) many.bones.push_back(MakeBone(i + 1, -1));
  for (int k = 0; k < 129; ++k) many.bones.push_back(MakeBone(1000 + uint32_t(k), k));
  const tools::Bytes bytes = tools::WriteBoneTable(many);
  auto s = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().what.find("128"), std::string::npos);
  // A second table whose parent id names a later bone.
  tools::BoneTable first, second;
  first.bones = {MakeBone(1, -1)};
  second.bones = {MakeBone(2, -1), MakeBone(3, 0)};
  // Bones 2 and 3 name each other by id. Bone 2 would then have a parent that comes after it, so
  // the parent-first order must hold for ids too.
  second.bones[0].parentId = 3;
  second.bones[0].parentIndex = -1;
  second.bones[1].parentId = 2;
  const tools::Bytes t1 = tools::WriteBoneTable(first), t2 = tools::WriteBoneTable(second);
  second.bones[0].parentIndex = 0;
  EXPECT_FALSE(Skeleton::Init({base::ByteView(t1.data(), t1.size()), base::ByteView(t2.data(), t2.size())}).ok());
}

TEST(Skeleton, NamesGroupsAndWorkSizes) {
  tools::BoneTable t;
  for (uint32_t i = 0; i < 40; ++i) t.bones.push_back(MakeBone(i + 1, i == 0 ? -1 : int32_t(i - 1)));
  t.bones[3].name = "spine";
  t.bones[3].nameB = "b";
  t.bones[3].markerKind = 2;
  // The nibble is bits 8 to 11: 0x0A00 shifted right by 8 gives 0xA.
  t.bones[3].flags = 0x0A00;
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  Skeleton s = Build({bytes});
  EXPECT_STREQ(s.GetBoneName(3), "spine");
  EXPECT_STREQ(s.GetBoneNameB(3), "b");
  // A bone without a name gives null, an index out of range an empty string, so callers must test
  // for null even with a valid index.
  EXPECT_EQ(s.GetBoneName(2), nullptr);
  EXPECT_STREQ(s.GetBoneName(99), "");
  EXPECT_EQ(s.GetBoneMarkerKind(3), 2u);
  EXPECT_EQ(s.GetBoneFlagNibble(3), 0xAu);
  // Bone 32 opens the second group: its parent 31 gets export index 0.
  EXPECT_EQ(s.GetBoneGroupEntry(31)[0], 0);
  // Element 1 is 2 for this bone, whose parent lies in another group. Where the parent shares the
  // group it is the group number's parity: 1 for bone 33, 0 for bone 5.
  EXPECT_EQ(s.GetBoneGroupEntry(32)[1], 2);
  EXPECT_EQ(s.GetBoneGroupEntry(33)[1], 1);  // same group, odd group number
  EXPECT_EQ(s.GetBoneGroupEntry(33)[2], 0);  // parent 32 is slot 0
  EXPECT_EQ(s.GetBoneGroupEntry(5)[1], 0);
  // The second term fits 4 bytes a bone rounded up to a multiple of 16: 40 bones need 160 exactly,
  // 3 bones need 12 and get 16.
  EXPECT_EQ(GetSkeletonWorkSize(40), 128u * 40 + 160);
  EXPECT_EQ(GetSkeletonWorkSize(3), 128u * 3 + 16);
}

// A clip of single-value tracks: (kind, id, value...).
struct ClipValue {
  // On bone tracks id is the bone's id from the table and not its index: {0x107, 2} acts on index
  // 1 in the hidden test.
  uint32_t kind, id;
  std::vector<float> v;
};
tools::Bytes ClipOf(const std::vector<ClipValue>& values) {
  tools::ClipImage image;
  for (const ClipValue& cv : values) {
    tools::ClipTrack t;
    t.id = cv.id;
    t.kind = cv.kind;
    t.type = 3;
    t.timeFormat = 0;
    // The value count gives the width: three for a translation, one for a scalar. With one value
    // per track, the time sampled makes no difference.
    t.components = int(cv.v.size());
    t.values = cv.v;
    image.tracks.push_back(t);
  }
  return tools::WriteMotionClip(image);
}

// Keeps the image next to the clip made from it, as Init gets only a pointer to the bytes. bytes
// is declared first, so it is built before the clip and destroyed after it.
struct Clip {
  tools::Bytes bytes;
  MotionClip clip;
  explicit Clip(const std::vector<ClipValue>& values) : bytes(ClipOf(values)) {
    EXPECT_TRUE(MotionClip::Init(&clip, bytes.data(), bytes.size()).ok());
  }
};

TEST(Skeleton, GroundAlignmentPutsTheLowestGroundBoneOnTheGround) {
  tools::BoneTable t;
  // The ground bones start at y 3 and 5 (10 - 7 and 10 - 5). Aligning the lower one moves the
  // skeleton down by 3, so the root ends at 7; a ground height of 1.5 makes that 8.5. Naming id 3
  // picks index 2 instead, moves by 5 and leaves the root at 5.
  t.bones = {MakeBone(1, -1, 0, 10, 0), MakeBone(2, 0, 0, -7, 0), MakeBone(3, 0, 0, -5, 0)};
  t.bones[1].flags = 2;
  t.bones[2].flags = 2;
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  struct Case {
    const char* name;
    float groundHeight, groundBone;
    uint32_t flags;
    int bone;  // the bone that ends on the ground
    float rootY;
  };
  const Case cases[] = {
      {"any ground bone", 0, 0, MatrixUpdate::kGroundAlign, 1, 7},
      {"ground height", 1.5f, 0, MatrixUpdate::kGroundAlign, 1, 8.5f},
      {"named bone", 0, 3, MatrixUpdate::kGroundAlign | MatrixUpdate::kGroundBoneOnly, 2, 5},
      {"bone value 0 means any", 0, 0, MatrixUpdate::kGroundAlign | MatrixUpdate::kGroundBoneOnly, 1, 7},
      {"off", 0, 3, 0, -1, 10},
  };
  for (const Case& c : cases) {
    Skeleton s = Build({bytes});
    Clip clip({{0x104, 0, {c.groundHeight}}, {0x105, 0, {c.groundBone}}});
    // Sampling only stores the ground height and ground bone; UpdateMatrices applies them, and
    // only with kGroundAlign, as the case with flags 0 shows.
    ASSERT_TRUE(s.SampleMotion(&clip.clip, 0, 1, kSampleBase));
    s.UpdateMatrices(nullptr, c.flags, nullptr, 0);
    Vec3 p;
    if (c.bone >= 0) {
      s.GetBonePosition(&p, c.bone);
      EXPECT_EQ(p.y, c.groundHeight) << c.name;
    }
    s.GetBonePosition(&p, 0);
    EXPECT_FLOAT_EQ(p.y, c.rootY) << c.name;
  }
}

TEST(Skeleton, HiddenBitsFollowTheUpdateOrTheSetter) {
  tools::BoneTable t;
  t.bones = {MakeBone(1, -1), MakeBone(2, 0), MakeBone(3, 0)};
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  Skeleton s = Build({bytes});
  // A track value of 1 hides, 0 shows and 0.5 leaves the state alone. Ids 2 and 3 are indices 1
  // and 2, so what the setter does to index 2 below has to survive both clips.
  Clip clip({{0x107, 2, {1.0f}}, {0x107, 3, {0.5f}}});
  s.SetBoneHidden(2, true);
  EXPECT_TRUE(s.IsBoneHidden(2));  // at once
  s.SampleMotion(&clip.clip, 0, 1, kSampleBase);
  EXPECT_FALSE(s.IsBoneHidden(1));  // the clip takes effect with the update
  s.UpdateMatrices(nullptr, 0, nullptr, 0);
  EXPECT_TRUE(s.IsBoneHidden(1));
  EXPECT_TRUE(s.IsBoneHidden(2));  // 0.5 keeps what it was
  Clip shown({{0x107, 2, {0.0f}}, {0x107, 3, {0.5f}}});
  s.SampleMotion(&shown.clip, 0, 1, kSampleBase);
  s.UpdateMatrices(nullptr, 0, nullptr, 0);
  EXPECT_FALSE(s.IsBoneHidden(1));
  EXPECT_TRUE(s.IsBoneHidden(2));
  EXPECT_FALSE(s.IsBoneHidden(7));
}

TEST(Skeleton, WithoutAPoseChangeOnlyTheBeforeUpdateCopyRefreshes) {
  tools::BoneTable t;
  t.bones = {MakeBone(1, -1, 1, 2, 3)};
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  Skeleton s = Build({bytes});
  s.UpdateMatrices(nullptr, 0, nullptr, 0);
  Matrix4 m, inv;
  MtxTranslation(&m, 9, 9, 9);
  MtxTranslation(&inv, -9, -9, -9);
  // Writes the matrix and its inverse directly, leaving the local pose alone. Were it treated as a
  // pose change, the matrix would be rebuilt from the bone and x would return to 1 instead of 9.
  s.SetBoneMatrix(0, m, inv);
  s.ResolveDirtyBones(MatrixUpdate::kKeepPrevious);
  Matrix4 prev, now;
  s.GetBoneInversePrevUpdate(&prev, 0);
  EXPECT_EQ(prev.m[3][0], -1.0f);  // kept
  s.ResolveDirtyBones(0);
  s.GetBoneInversePrevUpdate(&prev, 0);
  s.GetBoneMatrix(&now, 0);
  EXPECT_EQ(prev.m[3][0], -9.0f);  // refreshed
  EXPECT_EQ(now.m[3][0], 9.0f);    // matrices untouched
}

// Root 1 -> middle 2 -> end 3 (constrained), both segments 10 long on x.
tools::Bytes TwoBoneChain() {
  tools::BoneTable t;
  t.bones = {MakeBone(1, -1), MakeBone(2, 0, 10, 0, 0), MakeBone(3, 1, 10, 0, 0)};
  // Flag 0x10 needs a constraint record to point to; without the one added here Init refuses the
  // table.
  t.bones[2].flags = 0x10;
  t.constraints.push_back(tools::BoneTableConstraint{});
  return tools::WriteBoneTable(t);
}

TEST(Skeleton, TwoBoneSolveReachesTheConstraint) {
  const tools::Bytes bytes = TwoBoneChain();
  Skeleton s = Build({bytes});
  // The goal is 13 away (144 + 25 = 169), short of the full 20, so the chain must bend at the
  // middle bone.
  const Vec3 goal{12, 5, 0};
  s.SetConstraintValue(2, goal, 1.0f);
  s.UpdateMatrices(nullptr, 0, nullptr, 0);
  Vec3 root, mid, end;
  s.GetBonePosition(&root, 0);
  s.GetBonePosition(&mid, 1);
  s.GetBonePosition(&end, 2);
  EXPECT_NEAR(end.x, goal.x, 1e-3f);
  EXPECT_NEAR(end.y, goal.y, 1e-3f);
  // The solve may turn the segments but not stretch them.
  const Vec3 a{mid.x - root.x, mid.y - root.y, mid.z - root.z}, b{end.x - mid.x, end.y - mid.y, end.z - mid.z};
  EXPECT_NEAR(Vec3Length(&a), 10.0f, 1e-3f);
  EXPECT_NEAR(Vec3Length(&b), 10.0f, 1e-3f);
  Vec3 value;
  s.GetConstraintValue(&value, 2);
  EXPECT_EQ(value.x, goal.x);  // reachable: the value stays
}

// Anchors: the reach rule and the end point computed with numpy.
TEST(Skeleton, TwoBoneEndPointsMatchNumpy) {
  struct Case {
    float goal[3], end[3];
  };
  const Case cases[] = {
#include "testdata/two_bone_anchors.inc"
  };
  const tools::Bytes bytes = TwoBoneChain();
  for (const Case& c : cases) {
    // A new skeleton for each goal, because a solve can overwrite its constraint value and would
    // carry it into the next case.
    Skeleton s = Build({bytes});
    s.SetConstraintValue(2, Vec3{c.goal[0], c.goal[1], c.goal[2]}, 1.0f);
    s.UpdateMatrices(nullptr, 0, nullptr, 0);
    Vec3 end;
    s.GetBonePosition(&end, 2);
    EXPECT_NEAR(end.x, c.end[0], 1e-3f) << c.goal[0] << " " << c.goal[1];
    EXPECT_NEAR(end.y, c.end[1], 1e-3f) << c.goal[0] << " " << c.goal[1];
    EXPECT_NEAR(end.z, c.end[2], 1e-3f) << c.goal[0] << " " << c.goal[1];
  }
}

TEST(Skeleton, ConstraintBeyondReachCorrectsItsOwnValue) {
  const tools::Bytes bytes = TwoBoneChain();
  Skeleton s = Build({bytes});
  // The chain spans 20 at most, so 100 is out of reach. The solve replaces the stored value by 2
  // and the end bone lands there, not at the full stretch of 20.
  s.SetConstraintValue(2, Vec3{100, 0, 0}, 1.0f);
  s.UpdateMatrices(nullptr, 0, nullptr, 0);
  Vec3 value, end;
  s.GetConstraintValue(&value, 2);
  // Pulled back along the root's direction: c h / a2 = 100 x 200 / 10000.
  EXPECT_NEAR(value.x, 2.0f, 1e-3f);
  s.GetBonePosition(&end, 2);
  EXPECT_NEAR(end.x, value.x, 1e-3f);
  // The next frame starts from the corrected value.
  s.SetBoneTranslation(0, Vec3{0, 0, 0}, 1.0f);
  s.UpdateMatrices(nullptr, 0, nullptr, 0);
  Vec3 again;
  s.GetConstraintValue(&again, 2);
  EXPECT_NEAR(again.x, 2.0f, 1e-3f);
}

TEST(SkeletonSampling, ModesDefaultsAndKeptChannels) {
  tools::BoneTable t;
  t.bones = {MakeBone(1, -1, 1, 2, 3), MakeBone(2, 0, 4, 5, 6)};
  t.bones[1].flags = 0x4;  // dynamic: rotation kept without a track
  t.dynamics.push_back(tools::BoneTableDynamics{});
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  Skeleton s = Build({bytes});
  Clip none({{0x101, 99, {1, 1, 1}}});  // no track for this skeleton
  Clip moves({{0x103, 1, {7, 7, 7}}});
  const Quat turned{0, 1, 0, 0};
  s.SetBoneLocalRotation(1, turned, 1.0f);
  s.SetBoneTranslation(0, Vec3{9, 9, 9}, 1.0f);
  // Mode 1 without tracks: untouched, false.
  EXPECT_FALSE(s.SampleMotion(&none.clip, 0, 1, kSampleOverlay));
  Vec3 tr;
  s.GetBoneLocalTranslation(&tr, 0);
  EXPECT_EQ(tr.x, 9.0f);
  // Mode 0 with the same clip resets toward the bind pose by the weight.
  EXPECT_TRUE(s.SampleMotion(&none.clip, 0, 0.5f, kSampleBase));
  s.GetBoneLocalTranslation(&tr, 0);
  // Halfway from 9 to the bind value 1: 9 + (1 - 9) x 0.5 = 5.
  EXPECT_FLOAT_EQ(tr.x, 5.0f);
  Quat q;
  s.GetBoneLocalRotation(&q, 1);
  EXPECT_EQ(q.y, 1.0f);  // bit-16 channel kept
  EXPECT_TRUE(s.SampleMotion(&moves.clip, 0, 1, kSampleOverlay));
  s.GetBoneLocalTranslation(&tr, 0);
  EXPECT_EQ(tr.x, 7.0f);
  // A null clip is accepted in base mode and acts like one without tracks: at full weight the
  // translation returns to the bind value.
  EXPECT_TRUE(s.SampleMotion(nullptr, 0, 1, kSampleBase));
  s.GetBoneLocalTranslation(&tr, 0);
  EXPECT_EQ(tr.x, 1.0f);
}

TEST(SkeletonSampling, DiscreteGroundBoneBlendedAtHalfBecomesZero) {
  // Ground bones 5 (lower) and 8; with the bone restriction the sampled
  // ground bone decides which one lands on the ground (0 = the lowest).
  tools::BoneTable t;
  t.bones = {MakeBone(1, -1, 0, 10, 0), MakeBone(5, 0, 0, -7, 0), MakeBone(8, 0, 0, -5, 0)};
  t.bones[1].flags = t.bones[2].flags = 2;
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  Clip eight({{0x105, 0, {8}}}), five({{0x105, 0, {5}}});
  struct Case {
    const char* name;
    const MotionClip* overlay;
    float weight;
    float rootY;
  };
  // Base id 8 puts the bone at y 5 on the ground and the root at 5. Blending ids as numbers would
  // turn 8 and 5 into 6.5, which names no bone; the half blend gives 0 instead, so the lowest
  // bone, at y 3, decides and the root ends at 7. A weight of 0.005 is too small to disturb the
  // base id. Full weight takes id 5, also the lowest bone, hence 7 again.
  const Case cases[] = {{"no overlay", nullptr, 0, 5},
                        {"other id at 0.5", &five.clip, 0.5f, 7},
                        {"same id at 0.5", &eight.clip, 0.5f, 5},
                        {"other id at 0.005", &five.clip, 0.005f, 5},
                        {"other id at full weight", &five.clip, 1.0f, 7}};
  for (const Case& c : cases) {
    Skeleton s = Build({bytes});
    s.SampleMotion(&eight.clip, 0, 1, kSampleBase);
    if (c.overlay) s.SampleMotion(c.overlay, 0, c.weight, kSampleOverlay);
    s.UpdateMatrices(nullptr, MatrixUpdate::kGroundAlign | MatrixUpdate::kGroundBoneOnly, nullptr, 0);
    Vec3 root;
    s.GetBonePosition(&root, 0);
    EXPECT_FLOAT_EQ(root.y, c.rootY) << c.name;
  }
}

TEST(SkeletonSampling, CacheReusesTheLeastRecentlyUsedSlot) {
  tools::BoneTable t;
  t.bones = {MakeBone(1, -1)};
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  Skeleton s = Build({bytes});
  std::vector<std::unique_ptr<Clip>> clips;
  for (int i = 0; i < 10; ++i)
    clips.push_back(std::make_unique<Clip>(std::vector<ClipValue>{{0x103, 1, {float(i), 0, 0}}}));
  for (int i = 0; i < 10; ++i) {
    s.SampleMotion(&clips[size_t(i)]->clip, 0, 1, kSampleBase);
    Vec3 tr;
    s.GetBoneLocalTranslation(&tr, 0);
    // Each clip carries its own number as x, so a row belonging to another clip would show.
    EXPECT_EQ(tr.x, float(i));
  }
  auto serial = [&](int i) { return clips[size_t(i)]->clip.serial(); };
  // Clips 8 and 9 took the slots of 0 and 1, the oldest.
  std::array<uint32_t, 8> expected = {serial(8), serial(9), serial(2), serial(3),
                                      serial(4), serial(5), serial(6), serial(7)};
  EXPECT_EQ(s.CachedClipSerials(), expected);
  // Touching clip 2 makes clip 3 the oldest: clip 0 comes back in its slot.
  s.SampleMotion(&clips[2]->clip, 0, 1, kSampleOverlay);
  s.SampleMotion(&clips[0]->clip, 0, 1, kSampleBase);
  expected[3] = serial(0);
  EXPECT_EQ(s.CachedClipSerials(), expected);
  // A clip whose image is re-bound gets a new serial and never hits a stale row.
  tools::Bytes other = ClipOf({{0x103, 1, {42, 0, 0}}});
  // Clip 9 still has a row in slot 1 under its old serial and keeps its address, so only the new
  // serial tells the two images apart.
  ASSERT_TRUE(MotionClip::Init(&clips[9]->clip, other.data(), other.size()).ok());
  s.SampleMotion(&clips[9]->clip, 0, 1, kSampleBase);
  Vec3 tr;
  s.GetBoneLocalTranslation(&tr, 0);
  EXPECT_EQ(tr.x, 42.0f);
}

}  // namespace

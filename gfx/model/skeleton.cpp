// Skeleton set-up from bone tables, pose sampling, matrix updates, queries
// and pose edits.
#include "gfx/model/skeleton.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/collision/geometry.h"
#include "gfx/model/motion_clip.h"

namespace {

constexpr uint32_t kMinVersion = 15;
// Sizes in bytes of the packed records: a pose is 12 floats, a dynamics record 16 floats, a
// constraint three 32-bit integers and six floats.
constexpr size_t kBoneRecord = 32, kDynamicsRecord = 64, kConstraintRecord = 36, kPoseRecord = 48;
constexpr int kMaxExports = 128;

std::atomic<uint32_t> gSkeletonSerial{0};

base::Error Bad(const std::string& what, size_t offset) { return base::Error::At("bone table: " + what, offset); }

// The file order (scale, rotation, translation, compensation, hidden) is also the order of a
// bone's 12 floats in a pose layer.
BonePose ReadPose(const uint8_t* p) {
  float f[12];
  for (int i = 0; i < 12; ++i) f[i] = base::LoadF32LE(p + 4 * i);
  return BonePose{{f[0], f[1], f[2]}, {f[3], f[4], f[5], f[6]}, {f[7], f[8], f[9]}, f[10], f[11]};
}

// Offsets of one table's arrays, all checked against its size.
struct TableLayout {
  uint32_t bones, dynamics, constraints, follows;
  // Byte offsets from the start of the table.
  size_t ids, records, dynamicsRecords, constraintRecords, bindPose, constraintDefaults, followDefaults;
  const uint8_t* bind = nullptr;  // two arrays of C matrices
};

// Checks the whole extent of the table once, so that Init can read the fixed-size records without
// further checks. Only indices and offsets stored inside the records still need their own.
base::Result<TableLayout> ReadLayout(base::ByteView v, size_t tableIndex) {
  TableLayout l{};
  if (v.empty()) return l;  // the built-in empty table
  base::ByteReader r(v);
  r.Skip(8, "header");
  const uint32_t version = r.U32("version");
  l.bones = r.U32("bone count");
  l.dynamics = r.U32("dynamics count");
  l.constraints = r.U16("constraint count");
  l.follows = r.U16("follow count");
  const int32_t bindOffset = r.I32("bind matrix offset");
  if (!r.ok()) return base::Error::From(r.error());
  if (version < kMinVersion) return Bad("version " + std::to_string(version) + " below 15", 8);
  // Widened to 64 bits so that the products below cannot wrap. A table with one bone and nothing
  // else needs 28 + 4 + 32 + 48 = 112 bytes.
  const uint64_t C = l.bones, E = l.dynamics, A = l.constraints, F = l.follows;
  const uint64_t need =
      28 + 4 * C + kBoneRecord * C + kDynamicsRecord * E + kConstraintRecord * A + kPoseRecord * C + 12 * A + 4 * F;
  if (C > v.size() || E > v.size() || need > v.size())
    return Bad("records outside the table (table " + std::to_string(tableIndex) + ")", 12);
  l.ids = 28;
  l.records = l.ids + 4 * C;
  l.dynamicsRecords = l.records + kBoneRecord * C;
  l.constraintRecords = l.dynamicsRecords + kDynamicsRecord * E;
  l.bindPose = l.constraintRecords + kConstraintRecord * A;
  l.constraintDefaults = l.bindPose + kPoseRecord * C;
  l.followDefaults = l.constraintDefaults + 12 * A;
  if (bindOffset != 0) {
    // The offset counts from its own field at byte 24, so a value of 100 means byte 124. Each bone
    // takes 128 bytes, one 64-byte matrix in each of the two arrays.
    const int64_t at = 24 + int64_t(bindOffset);
    if (at < 0 || !v.Has(size_t(at), 128 * C)) return Bad("bind matrices outside the table", 24);
    l.bind = v.data() + at;
  }
  return l;
}

// A string at an offset counted from the field at `field`, checked.
base::Result<const char*> ReadString(base::ByteView v, size_t field) {
  const int32_t off = int32_t(base::LoadU32LE(v.data() + field));
  // An offset of 0 means the bone has no such name, which is a null pointer and not an error.
  if (off == 0) return static_cast<const char*>(nullptr);
  const int64_t at = int64_t(field) + off;
  const char* s = nullptr;
  if (at < 0 || !v.CString(size_t(at), &s)) return Bad("bone name outside the table", field);
  return s;
}

Matrix4 Identity() {
  Matrix4 m;
  MtxIdentity(&m);
  return m;
}

// a x b, row by row: each row of the result combines b's rows.
void AffineMultiply(Matrix4* __restrict out, const Matrix4& a, const Matrix4& b) {
  // Points are row vectors with the translation in row 3, so a acts first and b second.
  for (int i = 0; i < 4; ++i) {
    float row[4];
    for (int c = 0; c < 4; ++c)
      row[c] = a.m[i][0] * b.m[0][c] + a.m[i][1] * b.m[1][c] + a.m[i][2] * b.m[2][c] + a.m[i][3] * b.m[3][c];
    for (int c = 0; c < 4; ++c) out->m[i][c] = row[c];
  }
}

}  // namespace

// Two 64-byte matrices per bone, plus a 4-byte flag word per bone rounded up to 16. For 5 bones
// that is 640 + 32 = 672 bytes.
uint32_t GetSkeletonWorkSize(uint32_t bones) { return 128 * bones + ((4 * bones + 15) & ~15u); }

// Builds the skeleton in stages that depend on each other: table layouts, bones with their work
// records, parents and targets, channels, the work area, and last a first pose and its matrices.
// Bones of several tables are joined into one array in table order. An error at any stage returns
// without a skeleton.
base::Result<Skeleton> Skeleton::Init(const std::vector<base::ByteView>& tables, const SkeletonOptions& options) {
  using namespace BoneFlag;
  Skeleton s;
  std::vector<TableLayout> layouts;
  uint32_t C = 0, A = 0, F = 0;
  for (size_t t = 0; t < tables.size(); ++t) {
    auto l = ReadLayout(tables[t], t);
    if (!l) return l.error();
    layouts.push_back(*l);
    s.tables_.push_back(Table{tables[t], l->bones, l->constraints, l->follows});
    C += l->bones;
    A += l->constraints;
    F += l->follows;
  }
  if (tables.empty()) s.tables_.push_back(Table{});
  // Bones, their records and the work records.
  std::vector<size_t> firstBone;
  for (size_t t = 0; t < layouts.size(); ++t) {
    const TableLayout& l = layouts[t];
    const base::ByteView v = tables[t];
    firstBone.push_back(s.bones_.size());
    for (uint32_t i = 0; i < l.bones; ++i) {
      const uint8_t* rec = v.data() + l.records + kBoneRecord * i;
      const size_t recAt = l.records + kBoneRecord * i;
      Bone b;
      b.id = base::LoadU32LE(v.data() + l.ids + 4 * i);
      // Only the low 16 bits of the file's flags are taken; kDirty marks the bone for the first
      // ResolveDirtyBones.
      b.flags = (base::LoadU32LE(rec) & 0xFFFF) | kDirty;
      b.table = int(t);
      b.markerKind = base::LoadU32LE(rec + 20);
      const int32_t parentIndex = int32_t(base::LoadU32LE(rec + 8));
      // A parent must come before its child, because ResolveDirtyBones and PostSteps make one
      // forward pass and read the parent's result. The index is local to the table, so it is
      // replaced below when there are several tables.
      if (parentIndex != -1 && (parentIndex < 0 || uint32_t(parentIndex) >= i))
        return Bad("parent index not lower than its bone", recAt + 8);
      b.parent = parentIndex;
      auto name = ReadString(v, recAt + 24);
      auto nameB = ReadString(v, recAt + 28);
      if (!name) return name.error();
      if (!nameB) return nameB.error();
      b.name = *name;
      b.nameB = *nameB;
      if (b.flags & kDynamic) {
        const uint32_t d = base::LoadU32LE(rec + 12);
        if (d >= l.dynamics) return Bad("dynamics record index out of range", recAt + 12);
        const uint8_t* p = v.data() + l.dynamicsRecords + kDynamicsRecord * d;
        DynamicsWork w;
        w.bone = int(s.bones_.size());
        float f[16];
        for (int k = 0; k < 16; ++k) f[k] = base::LoadF32LE(p + 4 * k);
        w.record = DynamicsRecord{
            f[0], f[1], f[2], f[3], f[4], f[5], f[6], {f[7], f[8], f[9], f[10]}, f[11], {f[12], f[13], f[14], f[15]}};
        // This is the index of the bone's own work record, not of the file record, so two bones
        // that name the same file record still get separate state.
        b.dynamics = int(s.dynamics_.size());
        s.dynamics_.push_back(w);
      }
      if (b.flags & (kConstrained | kConstraintScale)) {
        const uint32_t c = base::LoadU32LE(rec + 16);
        if (c >= l.constraints) return Bad("constraint record index out of range", recAt + 16);
        const uint8_t* p = v.data() + l.constraintRecords + kConstraintRecord * c;
        ConstraintWork w;
        w.bone = int(s.bones_.size());
        w.upper = int32_t(base::LoadU32LE(p));
        w.lower = int32_t(base::LoadU32LE(p + 4));
        w.targetId = base::LoadU32LE(p + 8);
        w.offset = {base::LoadF32LE(p + 12), base::LoadF32LE(p + 16), base::LoadF32LE(p + 20)};
        w.scale = {base::LoadF32LE(p + 24), base::LoadF32LE(p + 28), base::LoadF32LE(p + 32)};
        // There are three channel floats for each of the A records, so a further constrained bone
        // would have no channel of its own.
        if (s.constraints_.size() >= A) return Bad("more constrained bones than constraint records", recAt);
        b.constraint = int(s.constraints_.size());
        s.constraints_.push_back(w);
      }
      if (b.flags & kFollow) {
        if (s.follows_.size() >= F) return Bad("more follow bones than follow records", recAt);
        b.follow = int(s.follows_.size());
        // The last value is 0 and the target -1, so a channel that stays at 0 never triggers a
        // lookup and the bone follows nothing.
        s.follows_.push_back(FollowWork{0.0f, -1});
      }
      if (l.bind) {
        b.bind1 = l.bind + 64 * size_t(i);
        // The second array starts after the first one's 64 bytes per bone: with 3 bones, bone 1
        // has its matrices at 64 and 192 + 64 = 256.
        b.bind2 = l.bind + 64 * size_t(l.bones) + 64 * size_t(i);
      }
      s.bindPose_.push_back(ReadPose(v.data() + l.bindPose + kPoseRecord * i));
      s.bones_.push_back(b);
    }
  }
  // Parents: the table's own index with one table, else by id (same table first).
  auto findIn = [&](uint32_t id, int table) {
    for (size_t k = 0; k < s.bones_.size(); ++k)
      if (s.bones_[k].id == id && s.bones_[k].table == table) return int(k);
    for (size_t k = 0; k < s.bones_.size(); ++k)
      if (s.bones_[k].id == id) return int(k);
    return -1;
  };
  for (size_t i = 0; i < s.bones_.size(); ++i) {
    Bone& b = s.bones_[i];
    if (layouts.size() == 1) continue;
    const TableLayout& l = layouts[size_t(b.table)];
    const uint32_t local = uint32_t(i - firstBone[size_t(b.table)]);
    const int32_t parentId =
        int32_t(base::LoadU32LE(tables[size_t(b.table)].data() + l.records + kBoneRecord * local + 4));
    // An id found in no table gives -1, which makes the bone a root.
    b.parent = parentId == -1 ? -1 : findIn(uint32_t(parentId), b.table);
    // With ids the parent may be in another table, so the parent-first order has to be checked
    // again on the joined array.
    if (b.parent >= int(i)) return Bad("parent bone not before its child", l.records + kBoneRecord * local + 4);
  }
  // Done after all bones are loaded, so a target may come later than the bone or from another
  // table. A missing target stays -1, and the constraint position is then used without a target
  // offset.
  for (ConstraintWork& c : s.constraints_) c.target = findIn(c.targetId, s.bones_[size_t(c.bone)].table);
  // Bone group table.
  s.groups_.assign(C, {0xFFFF, 0xFFFF, 0xFFFF, 0});
  int exports = 0;
  for (size_t i = 0; i < C; ++i) {
    const int p = s.bones_[i].parent;
    if (p < 0) continue;
    // Bones are grouped by 32. Bone 40 with parent 35 stays inside group 1 and stores 1 and the
    // local index 3. With parent 5 it crosses groups, so it stores 2 and the parent's export
    // number.
    if (size_t(p) / 32 == i / 32) {
      s.groups_[i][1] = uint16_t((i / 32) & 1);
      s.groups_[i][2] = uint16_t(p % 32);
    } else {
      // A parent gets its export number once, and all its children in other groups share it.
      if (s.groups_[size_t(p)][0] == 0xFFFF) {
        if (exports == kMaxExports) return Bad("more than 128 cross-group parents", 0);
        s.groups_[size_t(p)][0] = uint16_t(exports++);
      }
      s.groups_[i][1] = 2;
      s.groups_[i][2] = s.groups_[size_t(p)][0];
    }
  }
  // Channels: five per bone, constraints, follows, two globals.
  s.consBase_ = 12 * size_t(C);
  s.followBase_ = s.consBase_ + 3 * size_t(A);
  s.globalBase_ = s.followBase_ + F;
  for (size_t i = 0; i < C; ++i) {
    const Bone& b = s.bones_[i];
    // Direct children of a follow bone get the same descriptors as the follow bone itself.
    const bool follows = (b.flags & kFollow) || (b.parent >= 0 && (s.bones_[size_t(b.parent)].flags & kFollow));
    s.descriptors_.insert(s.descriptors_.end(),
                          {follows ? 0x503u : 0x303u, follows ? 0x504u : ((b.flags & kDynamic) ? 0x10204u : 0x204u),
                           follows ? 0x503u : 0x103u, 0x101u, 0x101u});
    // Lookups must stay in step with the descriptors, in the order scale, rotation, translation,
    // compensation, hidden. SampleMotion counts on the rotation being channel 5 * i + 1.
    for (uint32_t kind : {0x101u, 0x102u, 0x103u, 0x106u, 0x107u}) s.lookups_.push_back({kind, b.id});
    const BonePose& p = s.bindPose_[i];
    s.defaults_.insert(s.defaults_.end(),
                       {p.scale.x, p.scale.y, p.scale.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w,
                        p.translation.x, p.translation.y, p.translation.z, p.compensation, p.hidden});
  }
  // Runs over the record count and not over the constrained bones, so that the follow channels
  // start at followBase_. A spare record gets an id of all ones and zero defaults.
  for (uint32_t c = 0; c < A; ++c) {
    s.descriptors_.push_back(0x103);
    const bool used = c < s.constraints_.size();
    const Bone* b = used ? &s.bones_[size_t(s.constraints_[c].bone)] : nullptr;
    s.lookups_.push_back({0x108, used ? b->id : 0xFFFFFFFFu});
    float d[3] = {0, 0, 0};
    if (used) {
      const TableLayout& l = layouts[size_t(b->table)];
      const uint32_t local = uint32_t(size_t(s.constraints_[c].bone) - firstBone[size_t(b->table)]);
      // The file's record index is read again because constraints_ is numbered by bone order,
      // which can differ from the record order. The index was range-checked when the bone was
      // loaded.
      const uint32_t rec = base::LoadU32LE(tables[size_t(b->table)].data() + l.records + kBoneRecord * local + 16);
      for (int k = 0; k < 3; ++k)
        d[k] = base::LoadF32LE(tables[size_t(b->table)].data() + l.constraintDefaults + 12 * rec + 4 * k);
    }
    s.defaults_.insert(s.defaults_.end(), {d[0], d[1], d[2]});
  }
  // Follow channels in follow-bone order.
  for (size_t t = 0; t < layouts.size(); ++t)
    for (uint32_t k = 0; k < layouts[t].follows; ++k)
      s.defaults_.push_back(base::LoadF32LE(tables[t].data() + layouts[t].followDefaults + 4 * k));
  // Follow numbers that no bone took keep an id of all ones.
  std::vector<uint32_t> followIds(F, 0xFFFFFFFFu);
  for (size_t i = 0; i < C; ++i)
    if (s.bones_[i].follow >= 0) followIds[size_t(s.bones_[i].follow)] = s.bones_[i].id;
  for (uint32_t k = 0; k < F; ++k) {
    s.descriptors_.push_back(0x501);
    s.lookups_.push_back({0x109, followIds[k]});
  }
  // PostSteps reads these two globals only when there are bones, so a skeleton without bones goes
  // without them.
  if (C > 0) {
    s.descriptors_.insert(s.descriptors_.end(), {0x101u, 0x401u});
    s.lookups_.push_back({0x104, 0});
    s.lookups_.push_back({0x105, 0});
    s.defaults_.insert(s.defaults_.end(), {0.0f, 0.0f});
  }
  // Any value other than 2 gives a single layer.
  const int layers = options.layers == 2 ? 2 : 1;
  s.layers_.assign(size_t(layers), std::vector<float>(s.defaults_.size(), 0.0f));
  s.slots_.assign(kCacheSlots, CacheSlot{});
  s.rows_.assign(kCacheSlots * s.descriptors_.size(), nullptr);
  // Work area.
  s.flagBytes_ = (4 * C + 15) & ~15u;
  s.frame_ = options.frame;
  s.workOffset_ = options.workOffset;
  // Without a shared frame buffer the skeleton owns its work area, counted in whole matrices: 672
  // bytes become 11.
  if (!s.frame_) s.ownWork_.assign((GetSkeletonWorkSize(C) + 63) / 64, Identity());
  // The flag words must start at 0 because PostSteps changes single bits and can leave the old
  // value in place.
  if (s.flagBytes_) std::memset(s.Work(), 0, s.flagBytes_);
  for (uint32_t i = 0; i < C; ++i) s.Matrices()[i] = s.Inverses()[i] = Identity();
  s.inversePrev_.assign(C, Identity());
  // Pose from the bind pose, matrices, post steps, simulated marks.
  for (int layer = 0; layer < layers; ++layer) s.SampleMotion(nullptr, 0.0f, 1.0f, kSampleBase, layer);
  s.ResolveDirtyBones(3);
  s.ApplyDynamics(nullptr, 0, nullptr, 0.0f);
  s.PostSteps(MatrixUpdate::kGroundAlign | MatrixUpdate::kGroundBoneOnly);
  // The marks come after the first resolve, since ResolveDirtyBones skips simulated bones and
  // would have left their matrices at identity. Parents come first, so one pass carries the mark
  // down to every descendant.
  for (Bone& b : s.bones_)
    if ((b.flags & kDynamic) || (b.parent >= 0 && (s.bones_[size_t(b.parent)].flags & kSimulated)))
      b.flags |= kSimulated;
  // Makes the previous inverses equal to the current ones, so the first update does not start from
  // identity.
  for (uint32_t i = 0; i < C; ++i) s.inversePrev_[i] = s.Inverses()[i];
  s.serial_ = ++gSkeletonSerial;
  return s;
}

uint8_t* Skeleton::Work() const {
  // The base address is read from the frame on each call, so pointers into the work area should
  // not be kept once frame_->work may have changed.
  if (frame_) return frame_->work + workOffset_;
  return reinterpret_cast<uint8_t*>(const_cast<Matrix4*>(ownWork_.data()));
}

const uint8_t* Skeleton::DrawWork() const {
  // Until the frame has a draw buffer, drawing reads the same area that the updates write.
  if (frame_ && frame_->draw) return frame_->draw + workOffset_;
  return Work();
}

BonePose* Skeleton::PoseRecord(int index, int layer) {
  if (!Valid(index) || layer < 0 || size_t(layer) >= layers_.size()) return nullptr;
  // The cast relies on BonePose being exactly 12 packed floats in channel order.
  return reinterpret_cast<BonePose*>(Layer(layer) + 12 * size_t(index));
}

// ---- sampling ----------------------------------------------------------------

void Skeleton::BindClipTracks(const MotionClip& clip, const MotionTrack** row) const {
  // The row needs room for one pointer per lookup; a null entry marks a channel the clip has no
  // track for.
  for (size_t c = 0; c < lookups_.size(); ++c) row[c] = clip.FindTrack(lookups_[c].first, lookups_[c].second, 0);
}

// Samples a clip, or the default pose when the clip is null, into one layer and marks the bones
// dirty. Track lookups by kind and id are cached per clip, so a clip that is played again reuses
// its row of track pointers. The result is false for a bad layer, no channels, or a clip without
// matching tracks in a mode other than kSampleBase.
bool Skeleton::SampleMotion(const MotionClip* clip, float time, float weight, int mode, int layer) {
  using namespace BoneFlag;
  const size_t channels = descriptors_.size();
  if (channels == 0 || layer < 0 || size_t(layer) >= layers_.size()) return false;
  bool result = true;
  if (clip) {
    int slot = -1;
    for (int k = 0; k < kCacheSlots; ++k)
      if (slots_[size_t(k)].serial == clip->serial()) slot = k;
    if (slot < 0) {
      uint32_t oldest = 0;
      for (int k = 0; k < kCacheSlots; ++k) {
        // The unsigned difference stays right when the counter wraps: counter 2 and stamp
        // 0xFFFFFFFE give an age of 4. The slot with the greatest age is replaced, the lower one
        // on a tie.
        const uint32_t age = cacheCounter_ - slots_[size_t(k)].stamp;
        if (slot < 0 || age > oldest) slot = k, oldest = age;
      }
      CacheSlot& s = slots_[size_t(slot)];
      s = CacheSlot{cacheCounter_, clip->serial(), 0};
      const MotionTrack** row = rows_.data() + size_t(slot) * channels;
      BindClipTracks(*clip, row);
      s.empty = std::all_of(row, row + channels, [](const MotionTrack* t) { return t == nullptr; }) ? 1 : 0;
    }
    CacheSlot& s = slots_[size_t(slot)];
    const MotionTrack* const* row = rows_.data() + size_t(slot) * channels;
    if (mode != kSampleBase && s.empty) {
      result = false;
    } else {
      clip->SampleBones(Layer(layer), channels, descriptors_.data(), row, time, defaults_.data(), weight, mode);
      for (size_t i = 0; i < bones_.size(); ++i) {
        // Base sampling sets or clears the mark by whether the rotation has a track; other modes
        // only add it, so marks from the base clip survive a layered one.
        if (row[5 * i + 1])
          bones_[i].flags |= kRotationAnimated;
        else if (mode == kSampleBase)
          bones_[i].flags &= ~kRotationAnimated;
        bones_[i].flags |= kDirty;
      }
      // Bit 1 of state_ means a blended pose: BlendPoseLayer sets it and BlendedBlocksConstraint
      // reads it. A new base clip clears it.
      if (mode == kSampleBase) state_ &= ~1u;
    }
    s.stamp = cacheCounter_++;
  } else {
    SampleDefaultChannels(Layer(layer), channels, descriptors_.data(), defaults_.data(), weight, mode);
    for (Bone& b : bones_) b.flags = (b.flags & ~kRotationAnimated) | kDirty;
  }
  // Bit 2 tells ResolveDirtyBones that there is a pose to turn into matrices; without it that pass
  // returns early.
  state_ |= 2;
  return result;
}

void Skeleton::CopyPoseLayer(int a, int b) {
  // Layer a is the destination and b the source. Bone flags and state_ are left alone.
  if (a < 0 || b < 0 || size_t(a) >= layers_.size() || size_t(b) >= layers_.size()) return;
  layers_[size_t(a)] = layers_[size_t(b)];
}

void Skeleton::BlendPoseLayer(int a, int b, float weight) {
  if (a < 0 || b < 0 || size_t(a) >= layers_.size() || size_t(b) >= layers_.size() || a == b) return;
  // Layer b is passed where SampleMotion passes defaults_, so the same routine mixes b into a by
  // weight.
  SampleDefaultChannels(Layer(a), descriptors_.size(), descriptors_.data(), Layer(b), weight, kSampleBase);
  if (weight > 0.0f) state_ |= 1;
}

// ---- matrices -----------------------------------------------------------------

bool Skeleton::BlendedBlocksConstraint(const Bone& b) const {
  return (b.flags & BoneFlag::kSuspendWhileBlended) && (state_ & 1);
}

// Computes the bone's model matrix and its inverse side by side, without a general matrix
// inversion. The parent's two matrices must be up to date, which the forward pass in
// ResolveDirtyBones provides.
void Skeleton::ComputeBoneMatrix(int i) {
  using namespace BoneFlag;
  const Bone& b = bones_[size_t(i)];
  const BonePose& pose = *PoseRecord(i);
  const Quat& q = pose.rotation;
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  // Rows are the turned axes. A quarter turn about z (z = w = 0.7071) gives the first row 0, 1, 0,
  // so x turns into y.
  float R[3][3] = {{1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w},
                   {2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w},
                   {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y}};
  const float S[3] = {pose.scale.x, pose.scale.y, pose.scale.z};
  const float invS[3] = {1.0f / S[0], 1.0f / S[1], 1.0f / S[2]};
  Matrix4 L = Identity(), Li = Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      L.m[r][c] = R[r][c] * S[r];
      Li.m[r][c] = R[c][r] * invS[c];  // R transposed, columns divided by S
    }
  const int p = b.parent;
  if (pose.compensation > 0.0f && p >= 0 && (bones_[size_t(p)].flags & kKindMask) == kKindScaleParent) {
    const BonePose& pp = *PoseRecord(p);
    float c[3] = {1.0f / pp.scale.x, 1.0f / pp.scale.y, 1.0f / pp.scale.z};
    // A parent scale of 0 on any axis gives an infinite factor, and the compensation is then
    // skipped.
    if (!std::isinf(c[0]) && !std::isinf(c[1]) && !std::isinf(c[2])) {
      if (pose.compensation < 0.999f)
        for (float& v : c) v = (v - 1.0f) * pose.compensation + 1.0f;
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
          // Scaling the columns of L and dividing the rows of Li by the same factor keeps them
          // inverse to each other. The translation is filled in later and is not compensated.
          L.m[r][k] *= c[k];
          Li.m[k][r] /= c[k];
        }
    }
  }
  Matrix4* M = Matrices();
  Matrix4* I = Inverses();
  const bool constrained = (b.flags & kConstrained) && !BlendedBlocksConstraint(b);
  if (!constrained) {
    Vec3 t = pose.translation;
    if ((b.flags & kConstraintScale) && b.constraint >= 0) {
      const Vec3& s = constraints_[size_t(b.constraint)].scale;
      t = {t.x * s.x, t.y * s.y, t.z * s.z};
    }
    L.m[3][0] = t.x, L.m[3][1] = t.y, L.m[3][2] = t.z;
    // The inverse translation is the negated translation passed through the inverse 3x3 part.
    Li.m[3][0] = -(t.x * Li.m[0][0] + t.y * Li.m[1][0] + t.z * Li.m[2][0]);
    Li.m[3][1] = -(t.x * Li.m[0][1] + t.y * Li.m[1][1] + t.z * Li.m[2][1]);
    Li.m[3][2] = -(t.x * Li.m[0][2] + t.y * Li.m[1][2] + t.z * Li.m[2][2]);
    if (p >= 0) {
      AffineMultiply(&M[i], L, M[p]);
      // The order is the reverse of the line above, because the inverse of a product is the
      // product of the inverses in reverse.
      AffineMultiply(&I[i], I[p], Li);
    } else {
      M[i] = L;
      I[i] = Li;
    }
    return;
  }
  // Constrained: orientation from the parent, origin placed so that the
  // record's end-point offset lies on the constraint position.
  Matrix4 model = L;
  Matrix4 inv = Li;
  if (p >= 0) {
    Matrix4 parent3 = M[p], parentInv3 = I[p];
    // Only the parent's rotation and scale are wanted, since the constraint sets the position.
    parent3.m[3][0] = parent3.m[3][1] = parent3.m[3][2] = 0.0f;
    parentInv3.m[3][0] = parentInv3.m[3][1] = parentInv3.m[3][2] = 0.0f;
    MtxMultiply(&model, &L, &parent3);
    MtxMultiply(&inv, &parentInv3, &Li);
  }
  ConstraintWork& cw = constraints_[size_t(b.constraint)];
  const float* value = Layer(0) + consBase_ + 3 * size_t(b.constraint);
  Vec3 P{cw.scale.x * value[0], cw.scale.y * value[1], cw.scale.z * value[2]};
  if (cw.target >= 0) {
    const Bone& tb = bones_[size_t(cw.target)];
    Vec3 tp{M[cw.target].m[3][0], M[cw.target].m[3][1], M[cw.target].m[3][2]};
    // A target that is itself constrained counts by its end point, not by its origin.
    if ((tb.flags & kConstrained) && tb.constraint >= 0) tp = constraints_[size_t(tb.constraint)].end;
    Vec3Add(&P, &P, &tp);
  }
  // Stored so that bones constrained to this one can read it.
  cw.end = P;
  Vec3 off;
  Vec3TransformNormal(&off, &cw.offset, &model);
  // With P at x = 10 and a turned offset of 3, the origin goes to x = 7, so the offset's end lands
  // on P.
  model.m[3][0] = P.x - off.x, model.m[3][1] = P.y - off.y, model.m[3][2] = P.z - off.z;
  model.m[0][3] = model.m[1][3] = model.m[2][3] = 0.0f;
  model.m[3][3] = 1.0f;
  const Vec3 o{model.m[3][0], model.m[3][1], model.m[3][2]};
  inv.m[3][0] = -(o.x * inv.m[0][0] + o.y * inv.m[1][0] + o.z * inv.m[2][0]);
  inv.m[3][1] = -(o.x * inv.m[0][1] + o.y * inv.m[1][1] + o.z * inv.m[2][1]);
  inv.m[3][2] = -(o.x * inv.m[0][2] + o.y * inv.m[1][2] + o.z * inv.m[2][2]);
  inv.m[0][3] = inv.m[1][3] = inv.m[2][3] = 0.0f;
  inv.m[3][3] = 1.0f;
  M[i] = model;
  I[i] = inv;
}

void Skeleton::TakeFollowTarget(int i) {
  Bone& b = bones_[size_t(i)];
  FollowWork& f = follows_[size_t(b.follow)];
  const float v = Layer(0)[followBase_ + size_t(b.follow)];
  // The channel holds a bone id as a float, and the search runs only when the value changes.
  if (v != f.last) {
    const float id = std::trunc(v);
    // The range test keeps the cast to uint32_t defined; a negative, too large or NaN value gives
    // no target.
    f.target = (id >= 0.0f && id < 4294967296.0f) ? FindBone(uint32_t(id), b.table) : -1;
    f.last = v;
  }
  if (f.target < 0) return;
  const Matrix4& tm = Matrices()[f.target];
  BonePose* pose = PoseRecord(i);
  QuatFromMatrix(&pose->rotation, &tm);
  // The target's model-space rotation and position overwrite the local pose in layer 0, while the
  // scale stays as sampled.
  pose->translation = {tm.m[3][0], tm.m[3][1], tm.m[3][2]};
}

void Skeleton::ResolveDirtyBones(uint32_t flags) {
  using namespace BoneFlag;
  // Comes before the early return, so the previous inverses catch up with the current ones even
  // when the pose did not change.
  if (!(flags & MatrixUpdate::kKeepPrevious))
    for (size_t i = 0; i < bones_.size(); ++i) inversePrev_[i] = Inverses()[i];
  if (!(state_ & 2)) return;
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    if (b.flags & kSimulated) continue;
    const bool parentDirty = b.parent >= 0 && (bones_[size_t(b.parent)].flags & kDirty);
    if (!(b.flags & kDirty) && !parentDirty) continue;
    if (b.follow >= 0) TakeFollowTarget(int(i));
    ComputeBoneMatrix(int(i));
    // Marks a bone that was reached only through its parent, so that its own children are updated
    // later in the same pass.
    b.flags |= kDirty;
    if ((b.flags & kConstrained) && !BlendedBlocksConstraint(b)) SolveTwoBone(int(i));
  }
  // The marks are cleared after the whole pass because children test their parent's kDirty.
  for (Bone& b : bones_) b.flags &= ~(kDirty | kChain);
  state_ &= ~2u;
}

void Skeleton::UpdateMatrices(const Matrix4* world, uint32_t flags, float* maxDisplacement, float dt) {
  // Dynamics work on the resolved matrices, and ground alignment comes last so that it shifts the
  // finished result.
  ResolveDirtyBones(flags);
  ApplyDynamics(world, flags, maxDisplacement, dt);
  PostSteps(flags);
}

// Runs the ground and flag steps on the matrices as they are; a changed pose is not resolved here.
void Skeleton::UpdateMatricesOnly(uint32_t flags) { PostSteps(flags); }

void Skeleton::PostSteps(uint32_t flags) {
  using namespace BoneFlag;
  Matrix4* M = Matrices();
  if (flags & MatrixUpdate::kGroundAlign && !bones_.empty()) {
    const float groundHeight = Layer(0)[globalBase_];
    const float groundBone = Layer(0)[globalBase_ + 1];
    const bool only = (flags & MatrixUpdate::kGroundBoneOnly) && groundBone != 0.0f;
    // Rounds to the nearest id: 6.7 becomes 7.2 and is cut to 7.
    const float wanted = std::trunc(groundBone + 0.5f);
    bool found = false;
    float lowest = 0.0f;
    for (size_t i = 0; i < bones_.size(); ++i) {
      if ((bones_[i].flags & kKindMask) != kKindGround) continue;
      if (only && float(bones_[i].id) != wanted) continue;
      if (!found || M[i].m[3][1] < lowest) lowest = M[i].m[3][1];
      found = true;
    }
    // A lowest ground bone at -0.2 with a ground height of 0 gives -0.2, so subtracting it lifts
    // every bone by 0.2. Without a ground bone nothing moves.
    const float offset = lowest - groundHeight;
    if (found && offset != 0.0f)
      for (size_t i = 0; i < bones_.size(); ++i) M[i].m[3][1] -= offset;
  }
  uint32_t* wf = WorkFlags();
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BonePose& p = *PoseRecord(int(i));
    const int parent = bones_[i].parent;
    // The parent's bit was already refreshed in this loop, so a scale anywhere above reaches the
    // whole chain below it. Scales within 0.001 of 1 count as unscaled.
    bool scaled = parent >= 0 && (wf[parent] & 2);
    for (float s : {p.scale.x, p.scale.y, p.scale.z})
      if (s < 0.999f || s > 1.001f) scaled = true;
    wf[i] = scaled ? (wf[i] | 2) : (wf[i] & ~2u);
    // Values between 0.001 and 0.999 change nothing, so a bone at 0.5 keeps the hidden bit it had
    // before.
    if (p.hidden > 0.999f)
      wf[i] |= 1;
    else if (p.hidden < 0.001f)
      wf[i] &= ~1u;
  }
}

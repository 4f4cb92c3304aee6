// Look-at table, parameters and per-frame target.
#include "gfx/model/look_at.h"

#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"

namespace {

// Loads named look-at entries from a data file and turns them, with a character's target, into
// inputs for a per-character solver. The table keeps the file's bytes and entries are pointers
// into them. SetCharaLookAtDefine picks an entry and SetCharaLookAt a target;
// UpdateCharaLookAtTarget then combines both with the rate and flags, writing parameters and a
// world-space point into the solver. The angles themselves are worked out by the installed hooks,
// which Update and Apply call only for a solver whose Init found its bones.
constexpr char kLookAtFile[] = "common/lookat.dat";
constexpr uint64_t kMagic = 0x0054414B4C355A4Bull;  // "KZ5LKAT\0"
constexpr float kDegrees = 0.017453292f;
constexpr uint32_t kLookAtFlag = 0x8;

LookAtSolverHooks gHooks;
LookAtTable gTable;

using base::Error;
using base::LoadF32LE;
using base::LoadU64LE;

}  // namespace

void SetLookAtSolverHooks(const LookAtSolverHooks& hooks) { gHooks = hooks; }

void LookAtSolver::Init(LookAtSolver* s, Skeleton* skeleton, uint32_t headBone, TrackSet3* eyeTracks,
                        const int32_t* eyeIds) {
  *s = LookAtSolver();
  s->skeleton = skeleton;
  int bone = skeleton ? skeleton->FindBone(headBone, -1) : -1;
  // Walks from the head towards the root: a head at index 7 with parent 5 and grandparent 2 gives
  // the chain 7, 5, 2.
  for (int k = 0; k < 3 && bone >= 0; ++k) {
    s->chain[k] = bone;
    bone = skeleton->GetBoneParent(bone);
  }
  // A head bone without two ancestors leaves the record uninitialised.
  const bool chain = s->chain[2] >= 0;
  s->eyeTracks = eyeTracks;
  for (int k = 0; k < 4; ++k) s->eyeIds[k] = eyeIds ? eyeIds[k] : 0;
  s->eyeHeight = 10.0f;
  s->shareRate = 0.1f;
  s->eyeRange = kPi / 3;
  // Defaults that hold until SetParams replaces them. Angles are in radians, so a largest step of
  // kPi / 64 is about 2.8 degrees.
  const float gains[4] = {0.15f, 0.01f, 0.01f, 0.3f};
  const float yaw[4] = {kPi / 8, kPi / 16, kPi / 16, kPi / 4};
  const float pitch[4] = {kPi / 16, kPi / 32, kPi / 32, kPi / 8};
  for (int k = 0; k < 4; ++k) {
    s->gain[k] = gains[k];
    s->maxStep[k] = kPi / 64;
    s->yawLimit[k] = yaw[k];
    s->upLimit[k] = s->downLimit[k] = pitch[k];
  }
  s->initialised = chain ? 1 : 0;
}

// Takes 3 shared values followed by four blocks of 5, 23 floats in total; block 2 starts at p[13].
// ApplyLookAtDefine fills the array in this same order, so the two must change together.
void LookAtSolver::SetParams(LookAtSolver* s, const float* p) {
  s->eyeHeight = p[0];
  s->shareRate = p[1];
  s->eyeRange = p[2];
  for (int k = 0; k < 4; ++k) {
    const float* b = p + 3 + 5 * k;
    s->gain[k] = b[0];
    s->maxStep[k] = b[1];
    s->yawLimit[k] = b[2];
    s->upLimit[k] = b[3];
    s->downLimit[k] = b[4];
  }
}

void LookAtSolver::Reset(LookAtSolver* s) {
  for (int k = 0; k < 4; ++k) s->yaw[k] = s->pitch[k] = 0.0f;
  s->active = 0;
}

void LookAtSolver::Update(LookAtSolver* s, const Matrix4& world, float dt) {
  // Only ever switches active on. Losing the target does not clear it, so Apply keeps running
  // until Reset or a new Init.
  if (s->targetActive) s->active = 1;
  if (s->initialised && gHooks.update) gHooks.update(s, world, dt);
}

void LookAtSolver::Apply(LookAtSolver* s) {
  if (s->initialised && s->active && gHooks.apply) gHooks.apply(s);
}

// Empties the table first, so any failure leaves it with no entries rather than the previous ones.
// On success the bytes are copied and the caller may free its buffer.
base::Status InitLookAtTable(LookAtTable* table, const void* data, size_t size) {
  *table = LookAtTable();
  base::ByteReader r(data, data ? size : 0);
  const uint64_t magic = r.U64("magic");
  r.Skip(4, "header");
  const uint32_t entries = r.U32("entry offset");
  const int32_t count = r.I32("entry count");
  const uint32_t strings = r.U32("string offset");
  if (!r.ok()) return Error::From(r.error(), kLookAtFile);
  if (magic != kMagic) return Error::At("look-at table: wrong magic", 0, kLookAtFile);
  // The offset is checked before it is subtracted, since size - entries would wrap if the offset
  // were larger. Dividing the remainder gives the number of whole entries that fit.
  if (count < 0 || entries > size || uint64_t(count) > (size - entries) / kLookAtEntrySize)
    return Error::At("look-at table: entries outside the file", 12, kLookAtFile);
  if (strings > size) return Error::At("look-at table: string area outside the file", 20, kLookAtFile);
  const auto* bytes = static_cast<const uint8_t*>(data);
  table->file.assign(bytes, bytes + size);
  table->entries = entries;
  table->count = count;
  table->strings = strings;
  return {};
}

// Returns the first entry with that name, or null. The pointer aims into table->file, so it lasts
// only until the table is loaded again.
const uint8_t* FindLookAtDefine(const LookAtTable* table, const char* name) {
  if (!table || !name || table->count == 0) return nullptr;
  const size_t size = table->file.size();
  const uint8_t* b = table->file.data();
  const size_t want = std::strlen(name);
  for (int32_t i = 0; i < table->count; ++i) {
    const uint8_t* e = b + table->entries + size_t(i) * kLookAtEntrySize;
    const uint64_t at = LoadU64LE(e);
    // Compared in 64 bits before the addition below, so a huge offset cannot wrap round to a valid
    // position.
    if (at >= size - table->strings) continue;  // a name outside the file matches nothing
    const size_t start = table->strings + size_t(at);
    // The extra byte is the terminator. Comparing it as well makes the match exact: "ab" does not
    // find "abc".
    if (want + 1 > size - start) continue;
    if (std::memcmp(b + start, name, want + 1) == 0) return e;
  }
  return nullptr;
}

void ApplyLookAtDefine(LookAtSolver* solver, const uint8_t* entry, float rate, bool noLimits) {
  if (!solver || !entry) return;
  const float f = noLimits ? 0.0f : 1.0f;
  float p[kLookAtParamCount];
  p[0] = LoadF32LE(entry + 8);
  p[1] = rate * LoadF32LE(entry + 12);
  p[2] = LoadF32LE(entry + 16) * kDegrees;
  for (int k = 0; k < 4; ++k) {
    const uint8_t* b = entry + 68 + 64 * k;
    // noLimits multiplies the limits of the first three blocks by zero; the fourth block keeps its
    // own.
    const float limits = k < 3 ? f : 1.0f;
    float* o = p + 3 + 5 * k;
    o[0] = rate * LoadF32LE(b);
    o[1] = LoadF32LE(b + 4) * kDegrees * rate;
    o[2] = LoadF32LE(b + 8) * kDegrees * limits;
    o[3] = LoadF32LE(b + 12) * kDegrees * limits;
    o[4] = LoadF32LE(b + 16) * kDegrees * limits;
  }
  LookAtSolver::SetParams(solver, p);
}

LookAtTable* GetCharaLookAtTable() { return &gTable; }

void LoadCharaLookAtTable() {
  uint32_t size = 0;
  void* data = LoadFile(kLookAtFile, &size, false, false);
  if (!data) {
    gTable = LookAtTable();
    return;
  }
  base::Status s = InitLookAtTable(&gTable, data, size);
  MemFree(data);
  if (!s) DebugPrintf("%s (no look-at entries)\n", s.error().ToString().c_str());
}

// True means the character has a model set, not that the name was found. An unknown name stores
// null, and the solver keeps its last parameters.
bool SetCharaLookAtDefine(const CharaHandle* h, const char* name) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return false;
  MutexGuard lock(&o->lock);
  CharaModelSet* set = o->modelSet.get();
  set->lookAtDefine = FindLookAtDefine(&gTable, name);
  ApplyLookAtDefine(&set->lookAt, set->lookAtDefine, 1.0f, false);
  return true;
}

void SetCharaLookAt(const CharaHandle* h, CharaHandle target, int32_t bone, float x, float y, float z) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return;
  MutexGuard lock(&o->lock);
  CharaModelSet* set = o->modelSet.get();
  set->lookAtTarget = target;
  set->lookAtBoneId = bone;
  // Forces the next update to look the bone up again, as the cached index belongs to the previous
  // target.
  set->lookAtBoneIndex = -1;
  set->lookAtOffset = Vec3{x, y, z};
}

// Only stored here; it reaches the solver when UpdateCharaLookAtTarget next applies the entry.
void SetCharaLookAtRate(const CharaHandle* h, float rate) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return;
  MutexGuard lock(&o->lock);
  o->modelSet->lookAtRate = rate;
}

void ResetCharaLookAt(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return;
  MutexGuard lock(&o->lock);
  LookAtSolver::Reset(&o->modelSet->lookAt);
  o->flags &= ~(1u << 8);
}

const uint8_t* GetCharaLookAtDefine(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o && o->modelSet ? o->modelSet->lookAtDefine : nullptr;
}

float GetCharaLookAtRate(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o && o->modelSet ? o->modelSet->lookAtRate : 0.0f;
}

void UpdateCharaLookAtTarget(CharaHandle h, CharaObject* o) {
  (void)h;
  CharaModelSet* set = o->modelSet.get();
  if (!set || (set->frameFlags & kLookAtFlag)) return;
  // Marked before the light set test, so a call that stops there still counts as this frame's run.
  set->frameFlags |= kLookAtFlag;
  if (!set->lightSet) return;
  const bool noLimits = (o->flags >> 15) & 1;
  // Bit 8 of flags turns the target on. Without it the parameters are still refreshed, so rate
  // changes carry on taking effect.
  if (!((o->flags >> 8) & 1)) {
    ApplyLookAtDefine(&set->lookAt, set->lookAtDefine, set->lookAtRate, noLimits);
    set->lookAt.targetActive = 0;
    return;
  }
  Vec3 target{0, 0, 0};
  CharaObject* t = GetCharaObject(&set->lookAtTarget);
  // The character's position is the fallback when no bone is asked for, the model is not ready or
  // the bone is not found.
  if (t) {
    GetCharaPosition(&set->lookAtTarget, &target, 0);
    if (set->lookAtBoneId != 0 && IsCharaModelReady(&set->lookAtTarget) && t->modelSet && t->modelSet->skeleton) {
      Skeleton* sk = t->modelSet->skeleton.get();
      if (set->lookAtBoneIndex < 0) set->lookAtBoneIndex = sk->FindBone(uint32_t(set->lookAtBoneId), -1);
      if (set->lookAtBoneIndex >= 0) {
        Vec3 bone;
        sk->GetBonePosition(&bone, set->lookAtBoneIndex);
        Vec3TransformPoint(&target, &bone, &t->world);
      }
    }
  }
  // The offset is added along world axes, not the target's own. With no target character the sum
  // starts from zero, so an offset of (3, 1, 4) is itself the world point looked at.
  target = Vec3{target.x + set->lookAtOffset.x, target.y + set->lookAtOffset.y, target.z + set->lookAtOffset.z};
  ApplyLookAtDefine(&set->lookAt, set->lookAtDefine, set->lookAtRate, noLimits);
  set->lookAt.target = target;
  set->lookAt.targetActive = 1;
}

// The NPC facade's movement, steering, perception, target, collision and
// stuck operations, and the control unit the steering sees an NPC through.
#include "field/npc/npc_ops.h"

#include <cmath>

#include "engine/crt.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/steering.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"

namespace {

// Carries out the facade calls that goals and other code make on an NPC by handle. Nearly every
// call looks the record up afresh with NpcFind, so a stale handle gives a neutral result (zero,
// false or -1) or does nothing. Movement values live in the record's move block; steering wrappers
// forward to the record's Steering, while the control unit at the end reads and writes that same
// block by pointer or value. Position, heading and side are copies that follow the character only
// when the sync and heading calls run.
constexpr Vec3 kZero{0.0f, 0.0f, 0.0f};

// Null stands for both a stale handle and a record without steering, so the wrappers below need
// only one test.
Steering* SteeringOf(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  return r ? r->steering.get() : nullptr;
}

float Length(const Vec3& v) { return Vec3Length(&v); }

bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Area containment as a yes or no: 1 only.
bool Inside(uint64_t area, const Vec3& p, float facing) { return AiAreaContains(area, &p, facing) == 1; }

// Maps a list number to its slots in the record. For an unknown list it returns null and leaves
// capacity and count unwritten, so callers must test the pointer before using either. The count
// comes back as a pointer because adding and removing change it in place.
NpcTarget* TargetList(NpcRecord* r, int32_t list, int* capacity, int32_t** count) {
  if (list == 0) {
    *capacity = 1;
    *count = &r->targetACount;
    return r->targetA;
  }
  if (list == 1) {
    *capacity = 2;
    *count = &r->targetBCount;
    return r->targetB;
  }
  return nullptr;
}

}  // namespace

// ---- movement vectors ---------------------------------------------------------

#define KW_NPC_VEC(Get, Set, field)                     \
  Vec3 Get(NpcHandle npc) {                             \
    const NpcRecord* r = NpcFind(npc);                  \
    return r ? r->move.field : kZero;                   \
  }                                                     \
  void Set(NpcHandle npc, const Vec3& v) {              \
    if (NpcRecord* r = NpcFind(npc)) r->move.field = v; \
  }
// Getters return a copy, and setters do nothing for a stale handle. NpcSetHeading leaves the side
// vector as it was; NpcUpdateHeading is the call that refreshes both together.
KW_NPC_VEC(NpcGetPosition, NpcSetPosition, position)
KW_NPC_VEC(NpcGetVelocity, NpcSetVelocity, velocity)
KW_NPC_VEC(NpcGetHeading, NpcSetHeading, heading)
#undef KW_NPC_VEC

Vec3 NpcGetSide(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->move.side : kZero;
}
Vec3 NpcGetMoveTarget(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->move.moveTarget : kZero;
}

// Gives the character's current yaw. A result of 0 can also mean a stale handle or a character
// that is gone.
float NpcGetFacing(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  const CharaObject* o = r ? GetCharaObject(&r->view.chara) : nullptr;
  return o ? o->yaw : 0.0f;
}

bool NpcMovesIn3D(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  return r->flags[3] != 0 || GetCharaFlag(&r->view.chara, 6);
}

// Reads into a local first, so a failed read leaves the stored position untouched. Distances,
// turns and area origins here work on the stored copy, so they are only as fresh as the last sync.
bool NpcSyncPosition(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  Vec3 p;
  if (r == nullptr || !GetCharaPosition(&r->view.chara, &p, -1)) return false;
  r->move.position = p;
  return true;
}

// Uses the target angles, not the current yaw that NpcGetFacing returns, so heading and facing can
// differ. Nothing is written when the character is gone.
bool NpcUpdateHeading(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  const CharaObject* o = r ? GetCharaObject(&r->view.chara) : nullptr;
  if (o == nullptr) return false;
  r->move.heading = DirectionFromPitchYaw(o->tiltTarget, o->yawTarget);
  r->move.side = {-r->move.heading.z, r->move.heading.x, 0.0f};
  return true;
}

// Runs the plain update first, then replaces the vertical part with a bare direction towards the
// move target. The heading is therefore not of unit length in general.
bool NpcUpdateHeading3D(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  const float dy = r->move.moveTarget.y - r->move.position.y;
  if (!NpcUpdateHeading(npc)) return false;
  // Height differences up to 5 count as level, which keeps the NPC from bobbing around its target
  // height: a dy of 12 gives 1, -12 gives -1 and -3 gives 0.
  r->move.heading.y = std::fabs(dy) <= 5.0f ? 0.0f : (dy > 0 ? 1.0f : -1.0f);
  return true;
}

// False also means that the NPC already heads for the point, not just that the handle, point or
// character is missing. The direction is taken from the stored position, so sync that first.
bool NpcTurnTowards(NpcHandle npc, const Vec3* point) {
  NpcRecord* r = NpcFind(npc);
  CharaObject* o = r && point ? GetCharaObject(&r->view.chara) : nullptr;
  if (o == nullptr) return false;
  Vec3 to{point->x - r->move.position.x, point->y - r->move.position.y, point->z - r->move.position.z};
  Vec3Normalize(&to, &to);
  float d = Vec3Dot(&to, &r->move.heading);
  // Rounding can push the dot product of two unit vectors slightly past 1, and acos would then
  // return NaN.
  d = d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d);
  const float angle = std::acos(d);
  if (angle < 1e-5f) return false;
  // The turn brake is held in degrees and the angle is in radians: a brake of 3 becomes about
  // 0.052.
  const float limit = r->move.turnBrake * 0.017453292f;
  o->yaw = limit < angle ? limit : angle;
  r->move.heading = DirectionFromPitchYaw(o->tiltTarget, o->yawTarget);
  r->move.side = {-r->move.heading.z, r->move.heading.x, 0.0f};
  return true;
}

// ---- steering values ----------------------------------------------------------

#define KW_NPC_FLOAT(Get, Set, field)                   \
  float Get(NpcHandle npc) {                            \
    const NpcRecord* r = NpcFind(npc);                  \
    return r ? r->move.field : 0.0f;                    \
  }                                                     \
  void Set(NpcHandle npc, float v) {                    \
    if (NpcRecord* r = NpcFind(npc)) r->move.field = v; \
  }
KW_NPC_FLOAT(NpcGetMaxSpeed, NpcSetMaxSpeed, maxSpeed)
KW_NPC_FLOAT(NpcGetMaxForce, NpcSetMaxForce, maxForce)
KW_NPC_FLOAT(NpcGetTurnBrake, NpcSetTurnBrake, turnBrake)
KW_NPC_FLOAT(NpcGetDamping, NpcSetDamping, damping)
#undef KW_NPC_FLOAT

void NpcSetMoveFrames(NpcHandle npc, int32_t n) {
  if (NpcRecord* r = NpcFind(npc)) r->move.moveFrames = n;
}
int32_t NpcGetMoveFrames(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->move.moveFrames : 0;
}
float NpcGetSpeed(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && !IsZero(r->move.velocity) ? Length(r->move.velocity) : 0.0f;
}
// A velocity of zero has no direction, so it is answered before the normalise and callers get the
// zero vector.
Vec3 NpcGetVelocityDir(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || IsZero(r->move.velocity)) return kZero;
  Vec3 out;
  Vec3Normalize(&out, &r->move.velocity);
  return out;
}
// Compares squares to spare the square root. The test is strict: with a maximum of 5, a speed of
// exactly 5 is not faster (25 against 25).
bool NpcIsMovingFasterThan(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && Vec3LengthSq(&r->move.velocity) > r->move.maxSpeed * r->move.maxSpeed;
}

// ---- steering ------------------------------------------------------------------

void NpcSetSteeringBehaviour(NpcHandle npc, int bit, bool on) {
  if (Steering* s = SteeringOf(npc)) s->SetBehaviour(bit, on);
}
bool NpcIsSteeringBehaviourOn(NpcHandle npc, int bit) {
  const Steering* s = SteeringOf(npc);
  return s && s->IsBehaviourOn(bit);
}
void NpcSetSteeringWeight(NpcHandle npc, int bit, float w) {
  if (Steering* s = SteeringOf(npc)) s->SetWeight(bit, w);
}
void NpcSetSummingMethod(NpcHandle npc, int32_t method) {
  if (Steering* s = SteeringOf(npc)) s->SetSummingMethod(method);
}
void NpcSetWaypointTolerance(NpcHandle npc, float t) {
  if (Steering* s = SteeringOf(npc)) s->SetWaypointTolerance(t);
}
// The target is held twice, in the steering and in the move block that NpcUpdateHeading3D reads,
// and both must agree. An NPC without steering therefore stores neither.
void NpcSetMoveTarget(NpcHandle npc, const Vec3& p) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !r->steering) return;
  r->steering->SetTarget(p);
  r->move.moveTarget = p;
}
bool NpcSetPath(NpcHandle npc, const Vec3* points, int32_t n, bool loop) {
  Steering* s = SteeringOf(npc);
  return s && s->SetPath(points, n, loop);
}
bool NpcHasPath(NpcHandle npc) {
  const Steering* s = SteeringOf(npc);
  return s && s->HasPath();
}
bool NpcGetWaypoint(NpcHandle npc, Vec3* out) {
  const Steering* s = SteeringOf(npc);
  return s && s->GetWaypoint(out);
}
void NpcClearPath(NpcHandle npc) {
  if (Steering* s = SteeringOf(npc)) s->ClearPath();
}
int32_t NpcGetRampFrames(NpcHandle npc) {
  const Steering* s = SteeringOf(npc);
  return s ? s->GetRampFrames() : 0;
}
int32_t NpcGetTurnFrames(NpcHandle npc) {
  const Steering* s = SteeringOf(npc);
  return s ? s->GetTurnFrames() : 0;
}

// ---- move mode and area --------------------------------------------------------

int32_t NpcGetMoveMode(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->move.moveMode : 0;
}

// Sets the stored mode and the two steering options that depend on it. Without steering, only the
// mode is kept.
void NpcSetMoveMode(NpcHandle npc, int32_t mode, bool resetVelocity) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  // Mode 2 is stored as 1, so NpcGetMoveMode cannot tell the two apart. The options below test the
  // mode as passed in: 1 turns the ramp on, while 2 stores the same mode with the ramp off.
  r->move.moveMode = mode == kNpcMoveNoRamp ? kNpcMoveRamp : mode;
  if (Steering* s = r->steering.get()) {
    s->SetOption(Steering::kRampAndTurnBrake, mode == kNpcMoveRamp);
    s->SetOption(Steering::kDamping, mode == kNpcMoveBrake);
  }
  // Motion is held in three places: the character's velocity, the steering's force and the
  // record's velocity. All three are cleared so that no leftover from one carries on into the next
  // frame.
  if (resetVelocity) {
    if (CharaObject* o = GetCharaObject(&r->view.chara)) o->velocity = kZero;
    if (r->steering) r->steering->ResetForce();
    r->move.velocity = kZero;
  }
}

uint64_t NpcGetMoveArea(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->move.moveArea : 0;
}

// On false the caller still owns the area it passed in, since nothing was stored.
bool NpcSetMoveArea(NpcHandle npc, uint64_t area, bool force) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || (AiAreaIsValid(r->move.moveArea) && !force)) return false;
  // Setting the area already held must not release it, or the record would keep a dead handle.
  // That case, which needs force while the area is valid, only moves the origin to the current
  // position.
  if (r->move.moveArea != area) AiAreaRelease(&r->move.moveArea);
  r->move.moveArea = area;
  r->move.moveAreaOrigin = r->move.position;
  return true;
}

// The area is tested with the NPC's current facing, so the answer can change as it turns on the
// spot.
bool NpcIsInMoveArea(NpcHandle npc, const Vec3& p) {
  const NpcRecord* r = NpcFind(npc);
  return r && Inside(r->move.moveArea, p, NpcGetFacing(npc));
}

// Reads a value the area already holds and runs no containment test of its own. -1 marks a stale
// handle or no valid area.
float NpcGetMoveAreaRatio(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !AiAreaIsValid(r->move.moveArea)) return -1.0f;
  return AiAreaGetValue(r->move.moveArea, kAiAreaLastRatio);
}

// ---- perception ----------------------------------------------------------------

bool NpcHearingLevelHears(int32_t level, const char* motion) {
  if (motion == nullptr) return false;
  auto is = [&](const char* n) { return engine::_stricmp(motion, n) == 0; };
  switch (level) {
    case 4: return is("RUN") || is("WALK") || is("SRING_SHOT");
    case 3: return is("WALK") || is("SRING_SHOT");
    case 2: return is("SRING_SHOT");
    default: return false;
  }
}

// Sight turns with the NPC, because the current facing goes into the area test.
bool NpcIsInSight(NpcHandle npc, const Vec3& p) {
  const NpcRecord* r = NpcFind(npc);
  return r && Inside(r->sense.sight, p, NpcGetFacing(npc));
}

bool NpcIsCharaInSight(NpcHandle npc, uint64_t chara) {
  Vec3 p;
  return GetCharaPosition(&chara, &p, -1) && NpcIsInSight(npc, p);
}

// Facing is passed as 0, so what the NPC hears does not depend on where it looks. The range test
// comes first and applies to presence checks too.
bool NpcCanHear(NpcHandle npc, const Vec3& p, bool presenceOnly, const char* motion) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !Inside(r->sense.hearing, p, 0.0f)) return false;
  return presenceOnly || NpcHearingLevelHears(r->sense.hearingLevel, motion);
}

// With ignoreHeight false the area's own flag still decides, so height may be ignored even then.
bool NpcIsInTerritory(NpcHandle npc, const Vec3& p, bool ignoreHeight) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !AiAreaIsValid(r->sense.territory)) return false;
  const uint64_t area = r->sense.territory;
  // The flag belongs to the area and outlasts this call, so its earlier state is saved, the flag
  // is forced on for one test, and the saved state is put back.
  const bool had = AiAreaTestFlag(area, kAiAreaIgnoreHeight);
  if (ignoreHeight) AiAreaSetFlag(area, kAiAreaIgnoreHeight, true);
  const bool in = Inside(area, p, 0.0f);
  if (ignoreHeight) AiAreaSetFlag(area, kAiAreaIgnoreHeight, had);
  return in;
}

// Each output may be null when the caller does not need it. On false none of them is written.
bool NpcGetTerritoryCentre(NpcHandle npc, Vec3* centre, float* radius, float* height) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !AiAreaIsValid(r->sense.territory)) return false;
  if (centre) *centre = r->sense.territoryCentre;
  if (radius) *radius = r->sense.territoryRadius;
  if (height) *height = r->sense.territoryHeight;
  return true;
}

// ---- targets ----------------------------------------------------------------------

uint64_t NpcGetTarget(NpcHandle npc, int32_t entry) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || entry != 0 || r->targetA[0].kind != 2) return 0;
  return r->targetA[0].value;
}

// Takes the first free slot and returns false when the list is full. The same character can be
// added twice, so call NpcFindTarget first where that matters. The test bits are not set here, and
// NpcPerceiveTarget reports nothing while they are 0.
bool NpcAddTarget(NpcHandle npc, int32_t list, uint64_t chara, uint32_t parameter) {
  NpcRecord* r = NpcFind(npc);
  int capacity = 0;
  int32_t* count = nullptr;
  NpcTarget* t = r ? TargetList(r, list, &capacity, &count) : nullptr;
  if (t == nullptr) return false;
  for (int i = 0; i < capacity; ++i) {
    // A slot is free only when both value and kind are 0, the state NpcRemoveTarget leaves behind.
    if (t[i].value != 0 || t[i].kind != 0) continue;
    t[i].value = chara;
    t[i].kind = 2;
    t[i].parameter = parameter;
    ++*count;
    return true;
  }
  return false;
}

// Clears the slot in place and does not move later entries up, so the indices of other targets
// stay valid.
void NpcRemoveTarget(NpcHandle npc, int32_t list, int32_t entry) {
  NpcRecord* r = NpcFind(npc);
  int capacity = 0;
  int32_t* count = nullptr;
  NpcTarget* t = r ? TargetList(r, list, &capacity, &count) : nullptr;
  if (t == nullptr || entry < 0 || entry >= capacity) return;
  t[entry].value = 0;
  t[entry].kind = t[entry].parameter = t[entry].testBits = 0;
  --*count;
}

// Looking for 0 gives -1, since empty slots hold 0 and would otherwise match.
int32_t NpcFindTarget(NpcHandle npc, int32_t list, uint64_t value) {
  NpcRecord* r = NpcFind(npc);
  int capacity = 0;
  int32_t* count = nullptr;
  NpcTarget* t = r ? TargetList(r, list, &capacity, &count) : nullptr;
  for (int i = 0; t && i < capacity; ++i)
    if (t[i].value == value && value != 0) return i;
  return -1;
}

// Tries sight, hearing and territory in that order and stops at the first that passes, so result
// holds one value and not a mask. With test bits 7, a target both seen and inside the territory
// gives 1; with bits 6 sight is not tried, so 2 or 4 is the best answer. On false, result is left
// unwritten.
bool NpcPerceiveTarget(NpcHandle npc, int32_t entry, bool presenceOnly, int32_t* result) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || entry != 0) return false;
  const NpcTarget& t = r->targetA[0];
  if ((t.value == 0 && t.kind == 0) || (t.testBits & 7) == 0) return false;
  Vec3 p;
  uint64_t chara = t.value;
  // Positions of targets that are not characters come with the facing and
  // target operations.
  if (t.kind != 2 || !GetCharaPosition(&chara, &p, -1)) return false;
  int32_t found = 0;
  if ((t.testBits & 1) && NpcIsInSight(npc, p)) found = 1;
  if (!found && (t.testBits & 2)) {
    const char* motion = nullptr;
    // The motion name matters only when the hearing level has to judge it. Without a motion
    // controller it stays null, which NpcCanHear then rejects.
    if (!presenceOnly) {
      const MotionController* mc = GetCharaMotionController(&chara);
      const char* clip = nullptr;
      if (mc) GetMotionLayerNames(mc, 0, &motion, &clip);
    }
    if (NpcCanHear(npc, p, presenceOnly, motion)) found = 2;
  }
  if (!found && (t.testBits & 4) && NpcIsInTerritory(npc, p, false)) found = 4;
  if (found && result) *result = found;
  return found != 0;
}

// ---- collision -----------------------------------------------------------------

namespace {

// A scale of 0 or less counts as 1, so an unset scale cannot shrink the height to nothing.
float HeightScale(const NpcRecord* r) { return r->heightScale > 0.0f ? r->heightScale : 1.0f; }

// The collision height the switches give: the fixed value while the fixed
// height is on, else the character's radius scaled while the scaled height
// is on; neither on leaves the character's height alone.
void ApplyCollisionHeight(NpcRecord* r) {
  if (r->fixedHeightOn)
    SetCharaCollisionRadius(&r->view.chara, r->fixedHeight);
  else if (r->scaledHeightOn)
    SetCharaCollisionRadius(&r->view.chara, GetCharaRadius(&r->view.chara) * HeightScale(r));
}

}  // namespace

// Pushes the stored collision radius out to the character and the ring scope. Setters that change
// the radius have no effect on the character until this runs.
bool NpcApplyCollision(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  SetCharaRadius(&r->view.chara, r->collisionRadius);
  // Only the scaled height depends on the radius, so only it is renewed here: a radius of 6 and a
  // scale of 1.5 give 9. A fixed height is left to NpcApplyCollisionHeight.
  if (!r->fixedHeightOn && r->scaledHeightOn)
    SetCharaCollisionRadius(&r->view.chara, r->collisionRadius * HeightScale(r));
  r->ring.scopeRadius = r->collisionRadius;
  return true;
}

bool NpcSetCollisionHeight(NpcHandle npc, float value, bool fixedOn, bool scaledOn, float scale) {
  NpcRecord* r = NpcFind(npc);
  // Written as a negated comparison so that NaN is refused along with 0 and negative values. A
  // refusal changes none of the fields.
  if (r == nullptr || !(value > 0.0f)) return false;
  r->fixedHeight = value;
  r->fixedHeightOn = fixedOn ? 1 : 0;
  r->scaledHeightOn = scaledOn ? 1 : 0;
  r->heightScale = scale > 0.0f ? scale : 1.0f;
  ApplyCollisionHeight(r);
  return true;
}

bool NpcSetFixedCollisionHeight(NpcHandle npc, float value) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !(value > 0.0f)) return false;
  r->fixedHeight = value;
  if (r->fixedHeightOn) SetCharaCollisionRadius(&r->view.chara, value);
  return true;
}

// With apply set, the scaled height is written at once, whatever the two switches say. Without it
// the scale is only stored for a later apply.
bool NpcSetCollisionHeightScale(NpcHandle npc, float scale, bool apply) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !(scale > 0.0f)) return false;
  r->heightScale = scale;
  if (apply) SetCharaCollisionRadius(&r->view.chara, GetCharaRadius(&r->view.chara) * scale);
  return true;
}

// The stored fixed value is returned even while the fixed height is switched off, so it need not
// be the height in use.
float NpcGetCollisionHeight(NpcHandle npc, bool fromCharacter) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return -1.0f;
  if (fromCharacter && GetCharaObject(&r->view.chara) != nullptr) return GetCharaCollisionRadius(&r->view.chara);
  return r->fixedHeight;
}

void NpcApplyCollisionHeight(NpcHandle npc) {
  if (NpcRecord* r = NpcFind(npc)) ApplyCollisionHeight(r);
}

// Derives the collision radius from two points: half their distance times a factor. Points (0,0,0)
// and (6,0,8) lie 10 apart, so the half distance is 5 and a scale of 1.2 gives a radius of 6. A
// missing point invalidates the pair but keeps the old radius.
bool NpcSetRadiusPoints(NpcHandle npc, const Vec3* a, const Vec3* b, float scale) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  if (a == nullptr || b == nullptr) {
    r->radiusPointsValid = 0;
    return false;
  }
  r->radiusA = *a;
  r->radiusB = *b;
  if (scale <= 0.0f) scale = 1.0f;
  const Vec3 d{b->x - a->x, b->y - a->y, b->z - a->z};
  r->halfDistance = Length(d) * 0.5f;
  r->radiusScale = scale;
  // While the extra radius factor is on it replaces the scale, not multiplies it. The scale is
  // still stored above.
  r->collisionRadius = r->halfDistance * (r->radiusExtraOn ? r->radiusExtra : scale);
  // The points count as valid only once they have been applied, and NpcSetRadiusScale refuses to
  // work before that.
  if (r->applyRadius) {
    NpcApplyCollision(npc);
    r->radiusPointsValid = 1;
  }
  return true;
}

// Reuses the half distance from the last NpcSetRadiusPoints, so the points need not be passed
// again. The scale is used directly here, even while the extra factor is on.
bool NpcSetRadiusScale(NpcHandle npc, float scale, bool apply) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !r->radiusPointsValid || scale <= 0.0f) return false;
  r->radiusScale = scale;
  r->collisionRadius = scale * r->halfDistance;
  if (apply) NpcApplyCollision(npc);
  return true;
}

// Only stores the switch and factor; the radius changes at the next NpcSetRadiusPoints. The value
// must be above 0 even when switching off, though it is then not stored.
bool NpcSetRadiusExtra(NpcHandle npc, bool on, float value) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || value <= 0.0f) return false;
  r->radiusExtraOn = on ? 1 : 0;
  if (on) r->radiusExtra = value;
  return true;
}

float NpcGetCollisionRadius(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->collisionRadius : 0.0f;
}

// ---- stuck watch ------------------------------------------------------------------

void NpcStuckReset(NpcHandle npc) {
  if (NpcRecord* r = NpcFind(npc)) {
    // The counter at 0 is what makes the next NpcUpdateStuck take a fresh position. The huge
    // coordinates just keep a place no NPC stands at until then.
    r->stuckPosition = {1e8f, 1e8f, 1e8f};
    r->stuckCounter = 0;
  }
}

// Counts updates spent near one anchor position. True means that the character's position could be
// read, not that the NPC is stuck; NpcIsStuck answers that.
bool NpcUpdateStuck(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  Vec3 p;
  const bool has = GetCharaPosition(&r->view.chara, &p, -1);
  // The first update after a reset stores the anchor and already counts as 1, so a limit of 3 is
  // reached on the third update in place.
  if (r->stuckCounter <= 0 && has) {
    r->stuckPosition = p;
    ++r->stuckCounter;
    return true;
  }
  if (!has) {
    NpcStuckReset(npc);
    return false;
  }
  const Vec3& s = r->stuckPosition;
  const float t = r->stuckTolerance;
  const bool same = p.x == s.x && p.y == s.y && p.z == s.z;
  // Each axis is compared with the anchor, not with the previous update, so slow drift still ends
  // the count. At tolerance 1 and 0.3 a step, offsets 0, 0.3, 0.6 and 0.9 count up to 4, then 1.2
  // resets. A tolerance of 0 leaves only the exact match.
  const bool near = t > 0.0f && std::fabs(p.x - s.x) <= t && std::fabs(p.y - s.y) <= t && std::fabs(p.z - s.z) <= t;
  if (same || near)
    ++r->stuckCounter;
  else
    NpcStuckReset(npc);
  return true;
}

// The counter is only compared, never cleared, so this stays true until the NPC moves away or
// NpcStuckReset runs.
bool NpcIsStuck(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && r->stuckCounter >= r->stuckLimit;
}

void NpcSetStuckLimits(NpcHandle npc, int32_t limit, float tolerance) {
  if (NpcRecord* r = NpcFind(npc)) {
    r->stuckLimit = limit;
    r->stuckTolerance = tolerance;
  }
}

// Reports the wall contact held in the record without consuming it. The value may be null if only
// the yes or no is wanted.
bool NpcHitWall(NpcHandle npc, int32_t* value) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !r->wall.present) return false;
  if (value) *value = r->wall.value;
  return true;
}

// ---- the control unit ------------------------------------------------------------

namespace {
NpcRecord* Owner(NpcHandle h) { return NpcFind(h); }
}  // namespace

bool NpcControlUnit::IsOwnerValid() const { return NpcIsValid(owner_); }

// The getters hand out pointers into the record, which must not be kept beyond the NPC's life. A
// stale owner yields the shared zero vector, so the result can be read without a null test. The
// setters ignore a null pointer.
#define KW_UNIT_VEC(Get, Set, field)                              \
  const Vec3* NpcControlUnit::Get() const {                       \
    NpcRecord* r = Owner(owner_);                                 \
    return r ? &r->move.field : &kZero;                           \
  }                                                               \
  void NpcControlUnit::Set(const Vec3* v) {                       \
    if (NpcRecord* r = Owner(owner_); r && v) r->move.field = *v; \
  }
KW_UNIT_VEC(GetPosition, SetPosition, position)
KW_UNIT_VEC(GetVelocity, SetVelocity, velocity)
KW_UNIT_VEC(GetHeading, SetHeading, heading)
KW_UNIT_VEC(GetSide, SetSide, side)
#undef KW_UNIT_VEC

#define KW_UNIT_FLOAT(Get, Set, field)                   \
  float NpcControlUnit::Get() const {                    \
    NpcRecord* r = Owner(owner_);                        \
    return r ? r->move.field : 0.0f;                     \
  }                                                      \
  void NpcControlUnit::Set(float v) {                    \
    if (NpcRecord* r = Owner(owner_)) r->move.field = v; \
  }
KW_UNIT_FLOAT(GetParamA, SetParamA, valueA)
KW_UNIT_FLOAT(GetParamB, SetParamB, maxSpeed)
KW_UNIT_FLOAT(GetParamC, SetParamC, maxForce)
KW_UNIT_FLOAT(GetMaxTurnRate, SetMaxTurnRate, turnBrake)
KW_UNIT_FLOAT(GetParamD, SetParamD, damping)
#undef KW_UNIT_FLOAT

bool NpcControlUnit::UpdateHeading() { return NpcUpdateHeading(owner_); }
bool NpcControlUnit::TurnTowards(const Vec3* p) { return NpcTurnTowards(owner_, p); }
float NpcControlUnit::GetSpeed() const { return NpcGetSpeed(owner_); }
Vec3 NpcControlUnit::GetVelocityDir() const { return NpcGetVelocityDir(owner_); }

// The X angle is the current yaw and the Y angle the yaw being turned towards; neither is a pitch.
float NpcControlUnit::GetAngleX() const {
  const NpcRecord* r = Owner(owner_);
  const CharaObject* o = r ? GetCharaObject(&r->view.chara) : nullptr;
  return o ? o->yaw : 0.0f;
}
float NpcControlUnit::GetAngleY() const {
  const NpcRecord* r = Owner(owner_);
  const CharaObject* o = r ? GetCharaObject(&r->view.chara) : nullptr;
  return o ? o->yawTarget : 0.0f;
}
// The integer parameter is the move frame count in the move block, shared with NpcSetMoveFrames.
int32_t NpcControlUnit::GetIntParam() const { return NpcGetMoveFrames(owner_); }
void NpcControlUnit::SetIntParam(int32_t v) { NpcSetMoveFrames(owner_, v); }

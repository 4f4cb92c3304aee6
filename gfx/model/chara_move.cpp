// Character movement, turning and ground contact.
#include "gfx/model/chara_move.h"

#include <cmath>

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/skeleton.h"

namespace {

using namespace CharaContact;

// Turns and moves one character per call and leaves the outcome in the object: position, ground
// height, map and contact flags, which the next step starts from. MoveChara advances the velocity,
// finds the map's shape world and hands the step either to GroundPath, which sweeps a cylinder and
// keeps the feet on the ground, or to FreePath, which adds the step without a sweep. Both can
// first shorten the step by pushing away from other characters, and WrapWorld comes last because
// it needs the final position. Service hooks may be unset, so each is tested before its call.
constexpr int kFlagPushAllowed = 15;
constexpr float kStill = 0.0001f;

bool Bit(const CharaObject* o, int bit) { return (o->flags >> bit) & 1; }

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Turns by the shorter way, since the difference is wrapped too: from 3.0 to -3.0 it is -6.0,
// wrapped to about 0.28, so the angle grows through pi. A step that would reach the target lands
// exactly on it, which lets callers compare the two for equality.
void Turn(float* current, float* target, float speed, float dt) {
  *target = WrapCharaAngle(*target);
  *current = WrapCharaAngle(*current);
  if (*current == *target) return;
  const float diff = WrapCharaAngle(*target - *current);
  const float step = dt * speed;
  if (step >= std::fabs(diff))
    *current = *target;
  else
    *current += diff > 0 ? step : -step;
}

// False when the hook is unset or finds nothing.
bool QueryGround(const CharaObject* o, MapHandle map, const Vec3& at, float* height) {
  auto query = GetCharaServiceHooks().queryGroundHit;
  return query && query(map, at, o->stepHeight, height);
}

bool PushAllowed() { return GetSystemFlag(kFlagFieldControllable) || GetSystemFlag(kFlagPushAllowed); }

// Pushes D out of the other characters; contact bit 0 when the push takes
// more than half of the step.
void PushOut(CharaObject* o, Vec3* D, bool keepVertical) {
  CharaIterator it;
  CharaIterator::Begin(&it, 0);
  Vec3 push{0, 0, 0};
  // With no overlap the step and the contact flags stay as they are.
  if (!PushCharaOut(&push, &it, *D, o->handle)) return;
  const Vec3 moved{D->x + push.x, D->y + push.y, D->z + push.z};
  // A step of 10 that the push leaves 4 long is blocked, as 5 is more than 4.
  if (Length(*D) * 0.5f > Length(moved)) o->contactFlags |= kBlocked;
  *D = keepVertical ? moved : Vec3{moved.x, 0.0f, moved.z};
}

void GroundPath(CharaObject* o, ShapeWorld* world, const Vec3& v, float dt) {
  const auto& hooks = GetCharaServiceHooks();
  // Must be read before the height is overwritten below. kOnGround alone only says that a ground
  // is known; the character may still be in the air above it, hence the height test.
  const bool wasOnGround = (o->contactFlags & kOnGround) && std::fabs(o->position.y - o->groundHeight) < 1.0f;
  const float y0 = o->position.y;
  if (o->contactFlags & kOnGround) {
    // The sweep starts from ground level; the real height is put back at the end from y0.
    o->position.y = o->groundHeight;
    if (o->resetRequest && !QueryGround(o, o->map, o->position, &o->position.y)) o->position.y = o->groundHeight;
  } else {
    QueryGround(o, o->map, o->position, &o->position.y);
  }
  const float dy = v.y * dt;
  Vec3 D{v.x * dt, 0.0f, v.z * dt};
  const float len = Length(D);
  // Standing still on the ground needs neither push nor sweep.
  if (!o->resetRequest && len < kStill && wasOnGround) {
    o->contactFlags = (o->contactFlags & ~kBlocked) | kOnGround;
    o->blockedFrames = 0;
  } else {
    o->contactFlags &= ~kBlocked;
    if (len >= 1.0f && !Bit(o, 5) && PushAllowed()) PushOut(o, &D, false);
    // Reached by a character without horizontal movement that was not at ground height, such as
    // one falling straight down: only the ground below it matters.
    if (!o->resetRequest && len < kStill) {
      if (o->contactFlags & kOnGround) {
        o->position.y = o->groundHeight;
      } else {
        QueryGround(o, o->map, o->position, &o->position.y);
        o->contactFlags |= kOnGround;
      }
    } else {
      CylinderQuery q;
      q.start = o->position;
      q.end = Vec3{o->position.x + D.x, o->position.y + D.y, o->position.z + D.z};
      q.maskA = o->collisionMask[0];
      q.maskB = o->collisionMask[1];
      q.radius = o->sweepRadius;
      q.height = o->stepHeight;
      CollisionHit hit{};
      if (Bit(o, 16))
        ShapeWorld::SweepCylinder(world, q, &hit);
      else
        ShapeWorld::MoveCylinder(world, q, &hit);
      if (hit.found) {
        // A deflected move shorter than one unit counts as blocked, so sliding along a wall is
        // free only while it makes headway.
        if (hit.hit == 0 || (hit.deflected && Length(hit.move) < 1.0f)) o->contactFlags |= kBlocked;
        o->groundAngles[0] = hit.angles.x;
        o->groundAngles[1] = hit.angles.y;
        o->groundAngles[2] = hit.angles.z;
        o->contactFlags |= kOnGround;
        // The map follows the owner of the ground that was hit, which is how a character passes
        // from one map to another.
        if (hooks.findMapByGround) o->map = hooks.findMapByGround(hit.ownerValue);
        o->position = Vec3{hit.origin.x + hit.move.x, hit.origin.y + hit.move.y, hit.origin.z + hit.move.z};
        o->groundHit[0] = hit.groupA;
        o->groundHit[1] = hit.groupB;
        o->groundHit[2] = hit.attribute;
      } else {
        o->contactFlags |= kBlocked;
        ++o->blockedFrames;
        const Vec3 ahead{o->position.x + D.x, o->position.y + D.y, o->position.z + D.z};
        // The sweep found nothing in this map, so an active map at the end of the step may take
        // the character over if it has ground there. Otherwise the position stays where the step
        // began.
        const MapHandle next = hooks.findMapAtPosition ? hooks.findMapAtPosition(ahead) : 0;
        float height = 0.0f;
        if (next && hooks.mapIsActive && hooks.mapIsActive(next) && QueryGround(o, next, ahead, &height)) {
          o->contactFlags |= kOnGround;
          o->map = next;
          o->position = Vec3{ahead.x, height, ahead.z};
        }
      }
    }
    if (o->contactFlags & kBlocked)
      ++o->blockedFrames;
    else
      o->blockedFrames = 0;
  }
  o->groundHeight = o->position.y;
  // On the ground the vertical step starts from the new ground height, so slopes are followed; in
  // the air it starts from the old height. From 50 over ground at 20, a fall of 10 ends at 40 and
  // is not resting, while a fall of 40 would end at 10 and is lifted to 20.
  const float base = wasOnGround ? o->position.y : y0;
  o->position.y = base + dy;
  if (o->groundHeight >= o->position.y) {
    o->contactFlags |= kResting;
    ++o->restingFrames;
    o->position.y = o->groundHeight;
    // Only downward speed is dropped, so gravity does not build up while standing and an upward
    // speed survives.
    if (o->velocity.y < 0.0f) o->velocity.y = 0.0f;
  } else {
    o->contactFlags &= ~kResting;
  }
}

void FreePath(CharaObject* o, ShapeWorld* world, const Vec3& v, float dt) {
  // kResting is kept, because the next lines count on from it; kBlocked is cleared before PushOut
  // may set it again.
  o->contactFlags &= ~(kBlocked | kOnGround);
  o->blockedFrames = 0;
  o->restingFrames = (o->contactFlags & kResting) ? o->restingFrames + 1 : 0;
  // Without a world there is nothing to land on, so no falling speed is carried into the next
  // step.
  if (!world) o->velocity.y = 0.0f;
  Vec3 D{v.x * dt, v.y * dt, v.z * dt};
  if (IsSameChara(&o->handle, &FocusCharaHandle) && !GetSystemFlag(kFlagControlLock) && !Bit(o, 5) && PushAllowed())
    PushOut(o, &D, true);
  o->position = Vec3{o->position.x + D.x, o->position.y + D.y, o->position.z + D.z};
  if (world && !Bit(o, 6)) {
    float height = 0.0f;
    // Only records the ground below; the position is not pulled down to it.
    if (QueryGround(o, o->map, o->position, &height)) {
      o->groundHeight = height;
      o->contactFlags |= kOnGround;
    }
  }
}

void WrapWorld(CharaObject* o) {
  if (!GetSystemFlag(kFlagWorldMap) || GetSystemFlag(kFlagNoAutoResume) || GetSystemFlag(kFlagBattle)) return;
  if (!IsSameChara(&o->handle, &FocusCharaHandle)) return;
  const auto& hooks = GetCharaServiceHooks();
  float w = 0.0f, d = 0.0f;
  if (!hooks.worldHalfSize || !hooks.worldHalfSize(&w, &d)) return;
  Vec3 shift{0, 0, 0};
  // Shifts by the whole width: with a half size of 1000, 1010 becomes -990.
  if (o->position.x > w) shift.x = -2.0f * w;
  if (o->position.x < -w) shift.x = 2.0f * w;
  if (o->position.z > d) shift.z = -2.0f * d;
  if (o->position.z < -d) shift.z = 2.0f * d;
  if (shift.x == 0.0f && shift.z == 0.0f) return;
  o->position = Vec3{o->position.x + shift.x, o->position.y, o->position.z + shift.z};
  if (hooks.shiftWorld) hooks.shiftWorld(shift);
  // The skeleton's dynamics take the same shift, so they stay with the character across the jump.
  if (o->modelSet && o->modelSet->skeleton) o->modelSet->skeleton->ShiftDynamics(shift);
}

// Adds the push of one other object out of `self` standing at `at`.
bool AddPush(Vec3* out, const CharaObject* self, const CharaObject* other, const Vec3& at) {
  if (other == self || !other->modelEnabled || Bit(other, 5)) return false;
  const Vec3 p{other->position.x - at.x, other->position.y - at.y, other->position.z - at.z};
  const float b = other->radius + self->radius;
  const float c2 = p.x * p.x + p.y * p.y + p.z * p.z;
  // Spheres that just touch still count as a contact, with a push of zero.
  if (c2 > b * b) return false;
  // The push is as long as the overlap: radii 30 and 20 with the other 40 away along x give a
  // scale of -0.25 and a push of -10.
  const float c = std::sqrt(c2);
  // A zero offset has no direction: no push (as a zero-length normalise).
  const float scale = c > 0.0f ? -(b - c) / c : 0.0f;
  out->x += p.x * scale;
  out->y += p.y * scale;
  out->z += p.z * scale;
  return true;
}

}  // namespace

// The remainder takes the sign of a + pi, so a negative one is raised by a full turn: -4 leaves
// about -0.86 and becomes 2.28. Pi itself becomes -pi.
float WrapCharaAngle(float a) {
  const float r = std::fmod(a + kPi, kTwoPi);
  return r >= 0 ? r - kPi : r + kPi;
}

void TurnChara(CharaHandle h, CharaObject* o, float dt) {
  (void)h;
  if ((GetSystemFlag(kFlagPaused) && !Bit(o, 3)) || Bit(o, 13)) return;
  // Wrapped even when no turn follows, so that one direction written as two different numbers does
  // not look like an unfinished turn to MoveChara.
  o->yawTarget = WrapCharaAngle(o->yawTarget);
  o->yaw = WrapCharaAngle(o->yaw);
  o->tiltTarget = WrapCharaAngle(o->tiltTarget);
  o->tilt = WrapCharaAngle(o->tilt);
  if (o->yaw == o->yawTarget && o->tilt == o->tiltTarget) return;
  float attribute = 0.0f;
  if (o->modelSet && FindMotionLayerParam(&o->modelSet->motion, 2, &attribute)) return;  // root motion turns
  Turn(&o->yaw, &o->yawTarget, o->yawSpeed, dt);
  Turn(&o->tilt, &o->tiltTarget, o->tiltSpeed, dt);
}

void MoveChara(CharaHandle h, CharaObject* o, float dt) {
  if ((GetSystemFlag(kFlagPaused) && !Bit(o, 3)) || Bit(o, 13)) return;
  if (IsLoadingIndicatorVisible(false) && !GetSystemFlag(kFlagControlLock) &&
      !(GetSystemFlag(kFlagWorldMap) && !IsLoadingIndicatorVisible(true)))
    return;
  const auto& hooks = GetCharaServiceHooks();
  // Taken before the acceleration is added, so this step uses the old speed: from rest, an
  // acceleration shows in the position one step later.
  Vec3 v = o->velocity;
  const bool floating = Bit(o, 6);
  o->velocity.x += o->acceleration.x * dt;
  if (!floating) o->velocity.y += o->acceleration.y * dt;
  o->velocity.z += o->acceleration.z * dt;
  // Without bit 2 a character turns on the spot first and walks only once the yaw has reached its
  // target; vertical movement goes on.
  if (!Bit(o, 2) && o->yaw != o->yawTarget) v.x = v.z = 0.0f;
  ShapeWorld* world = hooks.mapShapeWorld ? hooks.mapShapeWorld(o->map) : nullptr;
  // The map is looked up again by position when the current one has no world or does not own its
  // ground.
  if (!floating && (!(hooks.mapOwnsGround && hooks.mapOwnsGround(o->map)) || !world)) {
    Vec3 start;
    GetCharaPosition(&h, &start, 0);  // where the step starts
    if (hooks.findMapAtPosition) o->map = hooks.findMapAtPosition(start);
    world = hooks.mapShapeWorld ? hooks.mapShapeWorld(o->map) : nullptr;
    float height = 0.0f;
    if (world && QueryGround(o, o->map, start, &height)) o->groundHeight = height;
  }
  const bool focus = IsSameChara(&h, &FocusCharaHandle);
  // On a ladder the focus character takes the free path, so the ground does not hold it down.
  const bool ladder = GetSystemFlag(kFlagLadder) && !GetSystemFlag(kFlagNoAutoResume) && focus;
  if (world && !floating && !ladder)
    GroundPath(o, world, v, dt);
  else
    FreePath(o, world, v, dt);
  WrapWorld(o);
}

bool PushCharaOut(Vec3* out, CharaIterator* it, const Vec3& step, CharaHandle h) {
  CharaObject* self = GetCharaObject(&h);
  *out = Vec3{0, 0, 0};
  if (!self) return false;
  // This character is tested at the end of its step, the others where they stand now.
  const Vec3 at{self->position.x + step.x, self->position.y + step.y, self->position.z + step.z};
  bool any = false;
  // The walk goes on from the iterator's place over every live object.
  if (it->filter != 0) {
    for (; !CharaIterator::IsEnd(it); CharaIterator::Next(it)) {
      CharaObject* other = it->current;
      if (other) any |= AddPush(out, self, other, at);
    }
    return any;
  }
  // An unfiltered walk follows the list itself and passes over objects being released.
  for (CharaObject* other = it->current; other; other = other->next)
    if (!(other->state & kCharaReleasing)) any |= AddPush(out, self, other, at);
  // Marks the walk as used up for the caller.
  it->current = nullptr;
  return any;
}

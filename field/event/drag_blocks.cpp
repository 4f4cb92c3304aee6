// Drag blocks: the table, the sides' scopes and collision boxes, the grab
// with its push and pull, the fall, and carrying stacked blocks along.
#include "field/event/drag_blocks.h"

#include <algorithm>
#include <cmath>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/chara_moves.h"
#include "field/event/event_worlds.h"
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/motion_controller.h"
#include "gfx/render/named_camera.h"
#include "input/bindings/binding_manager.h"
#include "input/devices/input_manager.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/script_se.h"

using field_event::ScopeHandle;

namespace {

// Keeps a table of blocks that the player can grab by their sides and push or pull one block
// length at a time. DragBlockScopeEvent starts a grab and its task, and DragBlockFrame steps the
// grab's states through Run until it ends in Release. During a move the player is the one who is
// moved, and the block is placed in front of the player each frame. A block pushed over an edge
// gets a fall task of its own, so it falls on after the grab has ended. Grab and fall both place
// the block through MoveDragBlock, which takes its scope, its box and the block stacked on it
// along.
DragBlocks gBlocks;
// A handle and not an index, because removing a block shifts the entries after it.
uint64_t gGrabbed = 0;  // the block the grab task holds

constexpr int kPriority = 128;
constexpr int kFlagDragBlock = 14;
constexpr int32_t kActAction = 15;
constexpr int32_t kIconKind = 11, kIconPriority = 128;
// Measured from the block's side to the player: with a size of 100 the player stands 50 + 94 = 144
// from the block's centre.
constexpr float kStandOff = 94.0f;
constexpr float kApproachSpeed = 550.0f;
// Turns a block's speed factor into a walking speed: a factor of 0.5 gives about 125.
constexpr float kSpeedScale = 249.99998f;
constexpr float kFacingTolerance = 0.0174533f;
constexpr float kDeadZone = 0.6f;
constexpr float kDropDepth = 15.0f;
constexpr float kStackTolerance = 5.0f;
constexpr float kOutOfReach = 100000.0f;
constexpr float kProbeDepth = 10000.0f;
constexpr float kPlayerRadius = 10.0f;
constexpr uint32_t kForbiddenFloor = 1u << 28, kFallThrough = 1u << 29;
constexpr int32_t kTakeHoldFrames = 24, kHoldSettleRuns = 8;
constexpr const char* kMoveSound = "SEL_KZ5_AMB_BASE_BOX00";

// A grab goes through approaching, facing, turning, taking hold and holding, which is not the
// numeric order. Each push or pull returns to holding, or goes through dropping to releasing when
// the block loses its floor.
enum State : int32_t {
  kIdle = 0,
  kApproaching = 1,
  kTakingHold = 2,
  kPushing = 3,
  kPulling = 4,
  kTurning = 5,
  kFacing = 6,
  kHolding = 7,
  kDropping = 8,
  kReleasing = 9
};

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }

int32_t FindBlock(uint64_t block) {
  for (int32_t i = 0; i < gBlocks.count; ++i)
    if (gBlocks.entries[i].block == block) return i;
  return -1;
}

int32_t FindScope(ScopeHandle scope) {
  // Blocks whose scope could not be created store 0, so 0 must not match one of them.
  if (scope == 0) return -1;
  for (int32_t i = 0; i < gBlocks.count; ++i)
    if (gBlocks.entries[i].scope == scope) return i;
  return -1;
}

void Lock(bool on) {
  // The flag is written only on a change. Unlocking without having locked therefore leaves a
  // control lock set elsewhere alone.
  if (gBlocks.locked == on) return;
  gBlocks.locked = on;
  SetSystemFlag(kFlagControlLock, on ? 1 : 0);
}

ShapeWorld* PlayerWorld() { return field_event::PlayerMapWorld(); }
ShapeWorld* DefaultWorld() { return field_event::DefaultEventWorld(); }

bool ActHeld() {
  VBindingInfoMgr* b = GetBindingManager();
  return b != nullptr && b->IsHeld(kActAction, input::devices::kActiveDeviceIndex);
}

// The block's record matrix places its local points.
Vec3 Placed(const Matrix4& m, const Vec3& p) {
  // Points are row vectors here, so the translation sits in the matrix's fourth row.
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// Three points a little outside each of the four sides.
void SetScopeShape(const DragBlock& e) {
  const EffectObjectRecord* r = EffectObjectGet(e.block);
  if (r == nullptr) return;
  const float s = e.size;
  // With a size of 100 the first side gives (-30, 149), (30, 149) and the inner corner (30, 30) in
  // x and z. Turned three times, the points outline a cross whose arms reach 99 past the sides,
  // just beyond the stand-off of 94.
  Vec3 local[12] = {{-0.3f * s, 0, s / 2 + 99}, {0.3f * s, 0, s / 2 + 99}, {0.3f * s, 0, 0.3f * s}};
  for (int k = 3; k < 12; ++k) {
    const Vec3& p = local[k - 3];  // a quarter turn about the vertical
    local[k] = {p.z, p.y, -p.x};
  }
  Vec3 points[12];
  for (int k = 0; k < 12; ++k) points[k] = Placed(r->arg.matrix, local[k]);
  field_event::ScopeSetPolygon(e.scope, points, 12);
}

void PlaceBox(DragBlock& e, const Vec3& at, bool falling) {
  if (!e.object) return;
  // A block's position is the middle of its base and the box's is its centre, hence half the size
  // upward. During a fall the box is parked 100000 higher, out of the way of whatever is near the
  // block.
  e.object->position = Add(at, {0, falling ? kOutOfReach : e.size / 2, 0});
  e.object->placementFlags |= CollisionObject::kRebuild;
}

void StopPlayer(CharaObject* o) {
  o->velocity = {0, 0, 0};
  // This takes gravity away too; ResetPlayerMovement brings it back.
  o->acceleration = {0, 0, 0};
}

void ResetPlayerMovement(CharaObject* o) {
  o->velocity = {0, 0, 0};
  o->acceleration = {0, kCharaGravity, 0};
}

// A cylinder move of the player by `move`; true with a floor at its end,
// the distance achieved in *reached.
bool PlayerMove(ShapeWorld* world, const CharaObject* o, const Vec3& to, float* reached) {
  const CollisionHit hit = field_event::MoveCharaCylinder(world, *o, to, kPlayerRadius);
  // Only the horizontal distance counts, so a change in floor height does not alter it.
  if (reached != nullptr) *reached = std::sqrt(hit.move.x * hit.move.x + hit.move.z * hit.move.z);
  return hit.found != 0;
}

CollisionHit CastDown(ShapeWorld* world, const Vec3& from) {
  SegmentQuery q;
  q.start = from;
  q.end = {from.x, from.y - kProbeDepth, from.z};
  CollisionHit hit{};
  ShapeWorld::RayCast(world, q, &hit);
  return hit;
}

// The player's motion plays at the block's pace while it moves.
void SetPlayerBlendRate(float rate) {
  const CharaHandle player = GetPlayerCharaHandle();
  if (MotionController* m = GetCharaMotionController(&player)) SetMotionPlaybackRate(m, rate);
}

// The common end of a grab, which undoes what DragBlockScopeEvent set. It accepts a null player
// object and does not end the grab task; that is left to the callers.
void Release(DragBlock& e, CharaObject* o) {
  const Vec3 at = DragBlockPosition(e.block);
  DebugPrintf("drag block: let go, the block at (%.0f, %.0f, %.0f)\n", at.x, at.y, at.z);
  SetPlayerBlendRate(1.0f);
  SetSystemFlag(kFlagDragBlock, 0);
  Lock(false);
  e.state = kIdle;
  if (o != nullptr) ResetPlayerMovement(o);
}

void DropTask(TaskHandle self) {
  // The user data is the block's handle, looked up anew each run since its index can change. A
  // block that has left the table ends the task.
  const int32_t i = FindBlock(reinterpret_cast<uintptr_t>(TaskGetUserData(&self)));
  if (i < 0) {
    TaskKill(&self);
    return;
  }
  DropBlockFrame(i);
}

// The stick as a push (+1), a pull (-1) or nothing (0) along the axis.
int32_t StickAlongAxis(const DragBlock& e) {
  VBindingInfoMgr* b = GetBindingManager();
  if (b == nullptr) return 0;
  const int32_t device = input::devices::kActiveDeviceIndex;
  // Forward less back goes along the camera's forward, right less left
  // across it (the stick's actions 0-3: forward, back, right, left).
  const float along = b->GetAnalog(0, device) - b->GetAnalog(1, device);
  const float across = b->GetAnalog(2, device) - b->GetAnalog(3, device);
  // These directions stay in use without a field camera, or when it looks straight up or down and
  // has no horizontal direction.
  Vec3 forward{0, 0, 1}, right{1, 0, 0};
  CameraView v;
  if (gCurrentFieldCamera != 0 && CameraGetViewBlock(gCurrentFieldCamera, &v)) {
    const float fx = v.look[0] - v.eye[0], fz = v.look[2] - v.eye[2];
    const float l = std::sqrt(fx * fx + fz * fz);
    if (l > 0) {
      forward = {fx / l, 0, fz / l};
      // A quarter turn of forward: (0, 0, 1) gives (1, 0, 0), the same pair as the defaults.
      right = {forward.z, 0, -forward.x};
    }
  }
  const Vec3 input = Add(Scaled(forward, along), Scaled(right, across));
  float picked = 0, component = 0;
  bool any = false;
  // The axis has one component of 1 or -1 and the other 0, so just one of these two tests can
  // apply, with a threshold of 0.6.
  if (e.axis.x != 0 && std::fabs(input.x) > kDeadZone * std::fabs(e.axis.x)) {
    picked = input.x, component = e.axis.x, any = true;
  }
  if (e.axis.z != 0 && std::fabs(input.z) > kDeadZone * std::fabs(e.axis.z)) {
    picked = input.z, component = e.axis.z, any = true;
  }
  if (!any) return 0;
  // Equal signs mean a push. On the axis (-1, 0, 0) an input x of -0.8 gives 1 and 0.8 gives -1.
  return (picked >= 0) == (component >= 0) ? 1 : -1;
}

// The hold state's try to move the block; true when a move started.
bool TryMove(DragBlock& e, CharaObject* o) {
  const int32_t direction = StickAlongAxis(e);
  if (direction == 0) return false;
  ShapeWorld* world = PlayerWorld();
  if (world == nullptr) return false;
  const float s = e.size;
  // A move covers exactly one block size, along the axis or against it.
  const Vec3 m = Scaled(e.axis, float(direction) * s);
  // The block's centre is worked out from the player, with the same offset that Run uses to place
  // the block.
  const Vec3 centre = Add(Add(o->position, Scaled(e.axis, s / 2 + kStandOff)), {0, s / 2, 0});
  SegmentQuery path;
  path.start = centre;
  path.end = Add(centre, m);
  CollisionHit hit{};
  ShapeWorld::RayCast(world, path, &hit);
  if (hit.found) return false;
  const Vec3 probe = Add(Add(centre, m), {0, 10, 0});
  const CollisionHit floor = CastDown(world, probe);
  // A place without any floor within the probe's depth refuses the move; only a floor that is
  // found can lead to a drop.
  if (!floor.found) return false;
  if (floor.groupA & kForbiddenFloor) return false;
  // The depth counts from the block's base, not from the probe's start.
  const float base = centre.y - s / 2;
  // With the base at 0 and a size of 100 the probe starts at 60. A floor 70 below it lies at -10
  // and is still level ground, while one 80 below lies at -20 and makes the block drop. A
  // fall-through floor does so at any height.
  const bool drop = (floor.groupA & kFallThrough) != 0 || probe.y + floor.move.y < base - kDropDepth;
  // The player's own way, without the block in it.
  const bool boxed = e.object && e.world == world && ShapeWorld::Remove(world, e.object.get());
  float reached = 0;
  const bool floorAtEnd = PlayerMove(world, o, Add(o->position, m), &reached);
  if (boxed) ShapeWorld::Add(world, e.object.get());
  // The player must get the whole way, to within 1 unit: for a size of 100, reaching 98.5 refuses
  // the move and 99.2 allows it.
  if (!floorAtEnd || s - reached > 1.0f) return false;
  const Vec3 target = Add(o->position, m);
  const CharaHandle player = GetPlayerCharaHandle();
  StartCharaMove(player, &target, 1, e.speedFactor * kSpeedScale, false, nullptr, 0);
  // The motion runs at the block's speed factor until the hold state sets the rate back to 1.
  SetPlayerBlendRate(e.speedFactor);
  PlaySe2DOneShot(kMoveSound, 100.0f, 0.0f, 0);
  // The next hold waits its settling runs again.
  e.holdCounter = 0;
  e.state = direction > 0 ? kPushing : kPulling;
  // The choice is stored now and taken once the player's move has ended.
  e.nextState = drop ? kDropping : kHolding;
  DebugPrintf("drag block: %s by (%.0f, %.0f) to (%.0f, %.0f), sound %s%s\n", direction > 0 ? "pushed" : "pulled", m.x,
              m.z, target.x + e.axis.x * (s / 2 + kStandOff), target.z + e.axis.z * (s / 2 + kStandOff), kMoveSound,
              drop ? ", over an edge" : "");
  return true;
}

// Runs the grab's states until one waits; false once it ended.
bool Run(DragBlock& e, CharaObject* o) {
  const CharaHandle player = GetPlayerCharaHandle();
  // The block is placed before the states run, so the end of a move is applied to it before a drop
  // or release takes over. Its height follows the player's.
  if (e.state == kPushing || e.state == kPulling || e.state == kHolding)
    MoveDragBlock(int32_t(&e - gBlocks.entries), Add(o->position, Scaled(e.axis, e.size / 2 + kStandOff)), false);
  for (;;) {
    switch (e.state) {
      case kApproaching:
        if (IsCharaScriptMoving(player)) return true;
        if (ActHeld()) {
          e.state = e.nextState;
        } else {
          // A move without points cancels the walk, which would otherwise go on after the release.
          StartCharaMove(player, nullptr, 0, 0, false, nullptr, 0);
          e.state = kReleasing;
        }
        break;
      case kFacing:
        // Yaw 0 faces +z, so x comes first: the axis (1, 0, 0) gives a quarter turn.
        o->yawTarget = std::atan2(e.axis.x, e.axis.z);
        e.state = kTurning;
        break;
      case kTurning:
        if (std::fabs(WrapCharaAngle(o->yawTarget - o->yaw)) > kFacingTolerance) return true;
        e.counter = kTakeHoldFrames;
        e.state = kTakingHold;
        e.nextState = kHolding;
        break;
      case kTakingHold:
        // The run that ended the turn already counts, so the hold begins 23 runs after it.
        if (--e.counter > 0) return true;
        e.state = ActHeld() ? e.nextState : kReleasing;
        if (e.state == kHolding)
          DebugPrintf("drag block: held on the axis (%.0f, %.0f) from (%.0f, %.0f)\n", e.axis.x, e.axis.z,
                      o->position.x, o->position.z);
        break;
      case kHolding:
        SetPlayerBlendRate(1.0f);
        // Eight runs pass without reading the button or the stick. The counter is not cleared
        // after that, so from the ninth on both are read in every run until a move starts.
        if (e.holdCounter++ < kHoldSettleRuns) return true;
        if (!ActHeld()) {
          e.state = kReleasing;
          break;
        }
        // After a successful try the state is pushing or pulling, and the loop goes on there in
        // the same run.
        if (!TryMove(e, o)) return true;
        break;
      case kPushing:
      case kPulling:
        if (IsCharaScriptMoving(player)) return true;
        e.state = e.nextState;
        break;
      case kDropping:
        // A falling block can't be grabbed; its scope becomes active again when MoveDragBlock
        // lands it.
        field_event::ScopeSetActive(e.scope, false);
        // The fall has its own task because the grab is released in this same run.
        if (!TaskIsAlive(&e.fallTask) && !TaskCreate(&e.fallTask, 1, DropTask, kPriority,
                                                     reinterpret_cast<void*>(uintptr_t(e.block)), "TaskWorkDropObject"))
          e.fallTask = 0;
        e.fallSpeed = 0;
        e.state = kReleasing;
        break;
      case kReleasing: Release(e, o); return false;
      default: return false;
    }
  }
}

void GrabTask(TaskHandle) { DragBlockFrame(); }

void RemoveAt(int32_t i) {
  DragBlock& e = gBlocks.entries[i];
  // An entry that is not idle is the grabbed one, so the player gets control back and the grab
  // task ends before the entry goes.
  if (e.state != kIdle) {
    const CharaHandle player = GetPlayerCharaHandle();
    Release(e, GetCharaObject(&player));
    TaskKill(&gBlocks.task);
    gBlocks.task = 0;
  }
  TaskKill(&e.fallTask);
  field_event::ScopeRelease(&e.scope);
  // The entry owns the collision object, so the world must let go of it before the shift below
  // destroys it.
  if (e.world != nullptr && e.object) ShapeWorld::Remove(e.world, e.object.get());
  // Entries are moved because they own their box and object. Both keep their addresses on the
  // heap, so the worlds' pointers to the other blocks stay valid.
  for (int32_t k = i; k + 1 < gBlocks.count; ++k) gBlocks.entries[k] = std::move(gBlocks.entries[k + 1]);
  gBlocks.entries[--gBlocks.count] = DragBlock{};
}

using script::commands::FloatArg;
using script::commands::IntArg;

// Serves both commands: 88 adds the group's blocks with a size and a speed factor, and the other
// number removes them.
uint64_t DragCommand(ScriptCall* call) {
  const int32_t group = IntArg(call, 0);
  // The group's blocks are gathered first: removing one may release others.
  uint64_t blocks[kEffectObjectSlots];
  int32_t n = 0;
  EffectIterator it;
  for (EffectIteratorBegin(&it, group); !EffectIteratorAtEnd(&it) && n < kEffectObjectSlots; EffectIteratorNext(&it))
    blocks[n++] = EffectIteratorHandle(&it);
  for (int32_t k = 0; k < n; ++k) {
    if (call->id == 88)
      AddDragBlock(blocks[k], float(IntArg(call, 1)), FloatArg(call, 2));
    else
      RemoveDragBlock(blocks[k]);
  }
  return 0;
}

}  // namespace

const DragBlocks& GetDragBlocks() { return gBlocks; }

// Forgets everything without killing tasks, releasing scopes or taking boxes out of their world.
// It therefore needs a table with nothing live in it; ReleaseDragObjects is the one that takes a
// live table down.
void ClearDragObjects() {
  for (int32_t i = 0; i < gBlocks.count; ++i) gBlocks.entries[i] = DragBlock{};
  gBlocks.count = 0;
  gBlocks.task = 0;
  gBlocks.locked = false;
  gGrabbed = 0;
}

// Blocks go from the last to the first, so no entry has to shift.
void ReleaseDragObjects() {
  while (gBlocks.count > 0) RemoveAt(gBlocks.count - 1);
  TaskKill(&gBlocks.task);
  gBlocks.task = 0;
  SetSystemFlag(kFlagDragBlock, 0);
  gBlocks.locked = false;  // the map change releases the lock
  gGrabbed = 0;
}

Vec3 DragBlockPosition(uint64_t block) {
  const EffectObjectRecord* r = EffectObjectGet(block);
  // A block that no longer exists reads as the origin, so callers who must tell the two apart ask
  // EffectObjectGet.
  return r == nullptr ? Vec3{0, 0, 0} : Vec3{r->arg.matrix.m[3][0], r->arg.matrix.m[3][1], r->arg.matrix.m[3][2]};
}

bool AddDragBlock(uint64_t block, float size, float speedFactor) {
  // Adding a block again succeeds but keeps its first size and speed factor.
  if (FindBlock(block) >= 0) return true;
  if (gBlocks.count >= kDragBlocksMax || EffectObjectGet(block) == nullptr) return false;
  DragBlock& e = gBlocks.entries[gBlocks.count++];
  e = DragBlock{};
  e.block = block;
  e.size = size;
  e.speedFactor = speedFactor;
  if (field_event::ScopeCreate(&e.scope, 0)) {
    SetScopeShape(e);
    field_event::ScopeSetActInfo(e.scope, kIconKind, kIconPriority, 0);
    field_event::ScopeSetFlag(e.scope, field_event::kScopeEnabled, true);
    field_event::ScopeSetCallback(e.scope, DragBlockScopeEvent);
    field_event::ScopeSetLookAtArc(e.scope, kHalfPi);
  } else {
    // The block stays in the table without a scope: it can't be grabbed but is still carried when
    // it stands on another block.
    e.scope = 0;
  }
  if (ShapeWorld* world = DefaultWorld()) {
    // The shape takes half extents, so with its centre half a size up the box stands on the
    // block's base.
    e.box = std::make_unique<KW::trBoxShape>(size / 2, size / 2, size / 2);
    e.object = std::make_unique<CollisionObject>();
    CollisionObjectDesc d;
    d.shape = e.box.get();
    d.position = Add(DragBlockPosition(block), {0, size / 2, 0});
    CollisionObject::Init(e.object.get(), d);
    ShapeWorld::Add(world, e.object.get());
    // Remembered so that removal addresses the world the box was added to.
    e.world = world;
  }
  return true;
}

void RemoveDragBlock(uint64_t block) {
  const int32_t i = FindBlock(block);
  if (i >= 0) RemoveAt(i);
}

void MoveDragBlock(int32_t i, const Vec3& to, bool falling) {
  if (i < 0 || i >= gBlocks.count) return;
  DragBlock& e = gBlocks.entries[i];
  EffectObjectRecord* r = EffectObjectGet(e.block);
  if (r == nullptr) return;
  // Read before the matrix changes, because the stack test below asks what stood on the block's
  // old place.
  const Vec3 old = DragBlockPosition(e.block);
  r->arg.matrix.m[3][0] = to.x, r->arg.matrix.m[3][1] = to.y, r->arg.matrix.m[3][2] = to.z;
  SetScopeShape(e);
  field_event::ScopeSetActive(e.scope, !falling);
  PlaceBox(e, to, falling);
  const Vec3 moved{to.x - old.x, to.y - old.y, to.z - old.z};
  for (int32_t k = 0; k < gBlocks.count; ++k) {
    if (k == i) continue;
    const DragBlock& other = gBlocks.entries[k];
    const Vec3 at = DragBlockPosition(other.block);
    // Another block rides along when its base is within 5 of this one's top and it overlaps by
    // more than the tolerance. For two blocks of 100 that means a base 95 to 105 higher and at
    // most 95 apart in x and in z.
    const float reach = e.size / 2 + other.size / 2 - kStackTolerance;
    if (std::fabs(e.size + old.y - at.y) <= kStackTolerance && std::fabs(at.x - old.x) <= reach &&
        std::fabs(at.z - old.z) <= reach) {
      // The carried block takes the same offset and carries the next one in turn. The search stops
      // at the first match, so one block rides directly on another.
      MoveDragBlock(k, Add(at, moved), falling);
      break;
    }
  }
}

bool DragBlockStateFor(uint64_t chara, float value) {
  if (chara == 0 || chara != GetPlayerCharaHandle() || !TaskIsAlive(&gBlocks.task)) return false;
  const int32_t i = FindBlock(gGrabbed);
  if (i < 0) return false;
  const int32_t v = int32_t(value);
  // The condition's values differ from the state numbers: 0 is holding, 1 taking hold, 3 pushing
  // and 4 pulling. In the other states no value matches.
  switch (gBlocks.entries[i].state) {
    case kTakingHold: return v == 1;
    case kPushing: return v == 3;
    case kPulling: return v == 4;
    case kHolding: return v == 0;
    default: return false;
  }
}

bool DragBlockScopeEvent(ScopeHandle scope, int32_t code) {
  // The flag is on for the whole grab, so a second block can't be taken meanwhile.
  if (code != 2 || GetSystemFlag(kFlagDragBlock)) return false;
  VBindingInfoMgr* b = GetBindingManager();
  if (b == nullptr || !b->IsPressed(kActAction, input::devices::kActiveDeviceIndex)) return false;
  const int32_t i = FindScope(scope);
  if (i < 0 || gBlocks.entries[i].state != kIdle) return false;
  DragBlock& e = gBlocks.entries[i];
  const CharaHandle player = GetPlayerCharaHandle();
  CharaObject* o = GetCharaObject(&player);
  if (o == nullptr) return false;
  StopPlayer(o);
  const Vec3 at = DragBlockPosition(e.block);
  const float dx = at.x - o->position.x, dz = at.z - o->position.z;
  // The axis points from the player to the block along the larger offset. A block 30 away in x and
  // -120 in z gives (0, 0, -1), and equal offsets choose z.
  e.axis = std::fabs(dx) > std::fabs(dz) ? Vec3{dx < 0 ? -1.0f : 1.0f, 0, 0} : Vec3{0, 0, dz < 0 ? -1.0f : 1.0f};
  const Vec3 stand = Add(at, Scaled(e.axis, -(e.size / 2 + kStandOff)));
  ShapeWorld* world = PlayerWorld();
  // The grab is refused when the player's move towards the standing place ends without a floor.
  if (world == nullptr || !PlayerMove(world, o, stand, nullptr)) return false;
  StartCharaMove(player, &stand, 1, kApproachSpeed, true, nullptr, 0);
  DebugPrintf("drag block: grabbed, the player walks to (%.0f, %.0f, %.0f)\n", stand.x, stand.y, stand.z);
  Lock(true);
  SetSystemFlag(kFlagDragBlock, 1);
  e.state = kApproaching;
  e.nextState = kFacing;
  e.holdCounter = 0;
  gGrabbed = e.block;
  if (!TaskIsAlive(&gBlocks.task) &&
      !TaskCreate(&gBlocks.task, 1, GrabTask, kPriority, nullptr, "TaskWorkDragObject")) {
    // Without the task the states would not advance, so the lock, the flag and the state are
    // undone at once.
    gBlocks.task = 0;
    Release(e, o);
  }
  return false;
}

void DragBlockFrame() {
  // Returning before anything else keeps the grab and its counters as they are during a pause.
  if (GetSystemFlag(kFlagPaused)) return;
  const int32_t i = FindBlock(gGrabbed);
  const CharaHandle player = GetPlayerCharaHandle();
  CharaObject* o = GetCharaObject(&player);
  if (i < 0 || o == nullptr || !Run(gBlocks.entries[i], o)) {
    // Run has already released the block when it ends normally. This covers a grab cut short, such
    // as by a missing player object.
    if (i >= 0 && gBlocks.entries[i].state != kIdle) Release(gBlocks.entries[i], o);
    TaskKill(&gBlocks.task);
    gBlocks.task = 0;
  }
}

void DropBlockFrame(int32_t i) {
  if (GetSystemFlag(kFlagPaused) || i < 0 || i >= gBlocks.count) return;
  DragBlock& e = gBlocks.entries[i];
  // Speed and distance are both stepped at 60 frames a second: under a gravity of -980.665 the
  // first run reaches a speed of about -16.3 and moves the block by about -0.27.
  e.fallSpeed += kCharaGravity / 60.0f;
  const float step = e.fallSpeed / 60.0f;
  const Vec3 at = DragBlockPosition(e.block);
  ShapeWorld* world = PlayerWorld();
  const CollisionHit hit = world != nullptr ? CastDown(world, at) : CollisionHit{};
  // With no floor within 10000 below, or no world to ask, the fall ends at the present height.
  if (!hit.found) {
    TaskKill(&e.fallTask);
    e.fallTask = 0;
    return;
  }
  const Vec3 ground = Add(hit.origin, hit.move);
  // The block lands when this step would reach or pass the floor, and it is set exactly on it.
  // Fall-through floors never stop it.
  if ((hit.groupA & kFallThrough) == 0 && !(at.y + step > ground.y)) {
    MoveDragBlock(i, ground, false);
    TaskKill(&e.fallTask);
    e.fallTask = 0;
    return;
  }
  // Passing true keeps the scope inactive and the box parked, for this block and for the stack it
  // carries down.
  MoveDragBlock(i, Add(at, {0, step, 0}), true);
}

void RegisterDragBlockCommands() {
  script::RegisterCommand(88, DragCommand);
  script::RegisterCommand(475, DragCommand);
}

// Ladders: the table with the rungs and bends, the ends' scopes, mounting,
// climbing with the stick and getting off.
#include "field/event/ladders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/appeal_motion.h"
#include "field/event/chara_moves.h"
#include "field/map/environment_slots.h"
#include "field/map/scenario.h"
#include "game/state/config_data.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "gfx/render/named_camera.h"
#include "input/bindings/binding_manager.h"
#include "input/devices/input_manager.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

using field_event::ScopeHandle;

namespace {

// Entries 0 to count - 1 are in use and packed together, and deleting one moves the later ones
// down. A climb is therefore remembered by ladder id in climbed, not by index or pointer.
Ladders gLadders;

// Also the length up to which a ladder counts as short and gets no top scope.
constexpr float kScopeRadius = 70.0f;
constexpr float kRungHeight = 80.0f;
// In the ladder's own frame, so it goes through Turned with the ladder's angle before use, as do
// the rung vectors.
constexpr Vec3 kMountOffset{0, 80, 30};
constexpr Vec3 kTopClearance{0, 170, 60};
constexpr float kStickThreshold = 0.5f;
constexpr float kWalkSpeed = 150.0f;
constexpr float kFacingTolerance = 0.0174533f;
constexpr float kRadiansPerDegree = kPi / 180.0f;
constexpr int32_t kIconBottom = 8, kIconTop = 9, kIconPriority = 128;
constexpr int kPriority = 128;
// A bent ladder whose rungs never gain height stops counting here.
constexpr int32_t kRungsMax = 4096;
constexpr int32_t kActAction = 15, kClimbUpAction = 24, kClimbDownAction = 25;
constexpr int32_t kStickForward = 0, kStickBack = 1;

// A climb runs kWalking, kFacing, kTurning, kMounting, kHolding, then back and forth between
// kStepping and kHolding, and finally kGettingOff, kFinishing and kIdle. The walking state and the
// timed ones take their successor from nextState.
enum State : int32_t {
  kIdle = 0,
  kWalking = 1,
  kMounting = 2,
  kGettingOff = 3,
  kStepping = 4,
  kTurning = 5,
  kFacing = 6,
  kHolding = 7,
  kFinishing = 8
};

// v turned about the vertical axis by a (heading a faces (sin a, cos a)).
Vec3 Turned(const Vec3& v, float a) {
  // With a = 90 degrees, sin is 1 and cos 0, so {0, 80, 30} becomes {30, 80, 0}. The height never
  // changes.
  const float s = std::sin(a), c = std::cos(a);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Wrap(float a) { return WrapCharaAngle(a); }

int32_t Find(int32_t id) {
  for (int32_t i = 0; i < gLadders.count; ++i)
    if (gLadders.entries[i].id == id) return i;
  return -1;
}

void Lock(bool on) {
  // Hold asks for a release on each frame held; this test lets just the changes reach the system
  // flag.
  if (gLadders.locked == on) return;
  gLadders.locked = on;
  SetSystemFlag(kFlagControlLock, on ? 1 : 0);
}

int16_t MotionFrames(const char* name) {
  const CharaHandle player = GetPlayerCharaHandle();
  const MotionController* motions = GetCharaMotionController(&player);
  const float frames = motions != nullptr ? GetMotionDefineTime(motions, name, 0) * 60.0f : 0.0f;
  // The cap at 30000 leaves room in 16 bits for the few frames callers add. A missing controller
  // or a time of zero gives 0, so callers that need a wait or a divisor supply their own minimum.
  return int16_t(frames > 0.0f ? std::min(frames, 30000.0f) : 0.0f);
}

void ResetPlayerMovement() {
  const CharaHandle player = GetPlayerCharaHandle();
  if (CharaObject* o = GetCharaObject(&player)) {
    o->velocity = {0, 0, 0};
    o->acceleration = {0, kCharaGravity, 0};
  }
}

// The normal field camera again; "LadderCamera" goes.
void ReleaseLadderCamera() {
  // The field camera is put back only if the ladder's one is still current, so a camera chosen by
  // other code meanwhile stays. This comes before the release so that the current handle never
  // names a released camera.
  if (gLadders.camera != 0 && gCurrentFieldCamera == gLadders.camera) {
    gCurrentFieldCamera = CameraIsValid(gLadders.fieldCamera) ? gLadders.fieldCamera : 0;
    SelectFieldCamera();
  }
  if (CameraIsValid(gLadders.camera)) ReleaseCamera(&gLadders.camera);
  gLadders.camera = 0;
  gLadders.fieldCamera = 0;
}

// A copy of the field camera looking at the ladder's middle.
void MakeLadderCamera(const Ladder& l) {
  // Must come first: if an older ladder camera were still current, it would be saved below as the
  // field camera to return to.
  ReleaseLadderCamera();
  CameraView v;
  if (!CameraIsValid(gCurrentFieldCamera) || !CameraGetViewBlock(gCurrentFieldCamera, &v)) return;
  gLadders.fieldCamera = gCurrentFieldCamera;
  // Without a clone the handle stays 0 and the climb goes on under the field camera.
  if (!CloneCamera(&gLadders.camera, gCurrentFieldCamera, "LadderCamera")) {
    gLadders.camera = 0;
    return;
  }
  const Vec3 middle{(l.bottom.x + l.top.x) / 2, (l.bottom.y + l.top.y) / 2, (l.bottom.z + l.top.z) / 2};
  // The eye and lens values stay those of the field camera; just the look-at point changes. The
  // new camera becomes current later, when Run starts the mount.
  CameraSetView(gLadders.camera, {v.eye[0], v.eye[1], v.eye[2]}, middle, v.fov, v.nearZ, v.farZ);
}

// Ends the climb: the task goes, flag 13 and the climb's lock are released.
void EndClimb() {
  ReleaseLadderCamera();
  TaskKill(&gLadders.task);
  gLadders.task = 0;
  SetSystemFlag(kFlagLadder, 0);
  Lock(false);
  // The entry may already be gone. If it exists it must return to kIdle, because LadderScopeEvent
  // refuses a ladder in another state.
  const int32_t i = Find(gLadders.climbed);
  if (i >= 0) gLadders.entries[i].state = kIdle;
}

// climbed keeps its last id after a climb ends, so the id alone proves nothing without a live
// task.
bool Climbing(int32_t id) { return TaskIsAlive(&gLadders.task) && gLadders.climbed == id; }

void ReleaseScopes(Ladder& l) {
  for (ScopeHandle& s : l.scopes) field_event::ScopeRelease(&s);
}

void PlaceScope(ScopeHandle* scope, const Vec3& at, int32_t icon) {
  // A ladder set again under the same id still has its handle, and that scope is moved instead of
  // a second one being made.
  if (*scope == 0 && !field_event::ScopeCreate(scope, 0)) *scope = 0;
  field_event::ScopeSetCircle(*scope, at, kScopeRadius);
  field_event::ScopeSetActInfo(*scope, icon, kIconPriority, 1);
  field_event::ScopeSetFlag(*scope, field_event::kScopeEnabled, true);
  field_event::ScopeSetCallback(*scope, LadderScopeEvent);
}

// The climb direction of the stick (or the d-pad's two actions).
int32_t ClimbDirection() {
  VBindingInfoMgr* b = GetBindingManager();
  if (b == nullptr) return 0;
  const int32_t device = input::devices::kActiveDeviceIndex;
  float value = 0;
  const CConfigData* config = CConfigData::Get();
  if (config != nullptr && config->GetButtonType() != 0)
    value = (b->IsHeld(kClimbDownAction, device) ? -1.0f : 0.0f) + (b->IsHeld(kClimbUpAction, device) ? 1.0f : 0.0f);
  else
    value = b->GetAnalog(kStickForward, device) - b->GetAnalog(kStickBack, device);
  // The threshold itself counts: 0.5 climbs and 0.49 does not. Both actions held at once add up to
  // 0 and give no direction.
  return value >= kStickThreshold ? 1 : value <= -kStickThreshold ? -1 : 0;
}

void GetOff(Ladder& l, bool atBottom, CharaObject* o) {
  l.timer = int16_t(MotionFrames(atBottom ? "LADDER_OFF_D" : "LADDER_OFF_U") + 4);
  l.state = kGettingOff;
  l.nextState = kFinishing;
  // From here on fromTop means "left at the bottom", which LadderStateFor reports as 6 rather than
  // 5.
  l.fromTop = atBottom;
  o->tiltTarget = 0;
  if (atBottom) {
    // Undoes the mount offset: at angle 0 the player is set 80 lower and 30 back along z.
    const Vec3 back = Turned(kMountOffset, l.angle);
    o->position = {o->position.x - back.x, o->position.y - back.y, o->position.z - back.z};
  }
  Lock(true);
  DebugPrintf("ladder: ladder %d left at the %s, %d frames\n", l.id, atBottom ? "bottom" : "top", l.timer);
}

void Step(Ladder& l, int32_t direction, CharaObject* o) {
  // Both directions are timed by the same motion. The minimum of 1 keeps the divisions by frames
  // below valid when the motion has no length.
  const int16_t frames = std::max<int16_t>(MotionFrames("LADDER_MOVE_U"), 1);
  const int32_t from = l.rung;
  l.rung = int16_t(l.rung + direction);
  l.fromTop = direction < 0;
  // rung already holds the destination here. Going up to a bend at rung 3 that changes the angle
  // from 0 to 0.4, the step to rung 2 adds half, 0.2. Once the tilt has reached that, the step to
  // rung 3 adds the remaining 0.2.
  for (int32_t k = 0; k < l.bendCount; ++k) {
    const LadderBend& b = l.bends[k];
    const float angle = direction > 0 ? b.after : b.before;
    const float difference = Wrap(angle - o->tilt);
    if (b.rung == l.rung + direction) o->tiltTarget += difference * 0.5f;
    if ((direction > 0 && b.rung == l.rung) || (direction < 0 && b.rung == l.rung - 2)) o->tiltTarget += difference;
    // Leaving a bend's rung switches the vector before the velocity below is worked out, so this
    // very step already follows the bend. SetLadder counts rungs with the same rule.
    if (b.rung == from) l.rungVector = b.rungVector;
  }
  o->tiltSpeed = std::fabs(o->tiltTarget - o->tilt) * 60.0f / float(frames);
  const Vec3 v = Turned(l.rungVector, l.angle);
  // Spreads one rung over the motion: 80 units in 20 frames gives a speed of 240 per second at 60
  // frames a second.
  const float k = float(direction) * 60.0f / float(frames);
  o->velocity = {v.x * k, v.y * k, v.z * k};
  l.timer = frames;
  // nextState is not set here: it is still kHolding from the mount, which is where the step must
  // end.
  l.state = kStepping;
  DebugPrintf("ladder: ladder %d %s to rung %d of %d, pitch target %.2f, step (%.1f, %.1f, %.1f)\n", l.id,
              direction > 0 ? "up" : "down", l.rung, l.rungCount, o->tiltTarget, v.x, v.y, v.z);
}

void Hold(Ladder& l, CharaObject* o) {
  // frames is zeroed at the mount, so the first frame held after it just counts and reads no
  // input.
  if (++l.frames <= 1) return;
  Lock(false);
  // Stops the velocity that Step set; without this the player would drift on past the rung.
  o->velocity = {0, 0, 0};
  const int32_t direction = ClimbDirection();
  VBindingInfoMgr* b = GetBindingManager();
  const bool act = b != nullptr && b->IsPressed(kActAction, input::devices::kActiveDeviceIndex);
  // The bottom is tested first, so on a ladder with a single rung act gets off at the bottom. Act
  // between the ends does nothing by itself.
  if (l.rung == 0 && (act || direction < 0)) {
    GetOff(l, true, o);
  } else if (l.rung == l.rungCount - 1 && (act || direction > 0)) {
    // On a short ladder the branch is still taken, so pushing up on the last rung neither gets off
    // nor steps beyond the count.
    if (!l.isShort) GetOff(l, false, o);
  } else if (direction != 0) {
    Step(l, direction, o);
  }
}

// Runs the ladder's states until one waits; false once the climb ended.
bool Run(Ladder& l) {
  const CharaHandle player = GetPlayerCharaHandle();
  CharaObject* o = GetCharaObject(&player);
  if (o == nullptr) return false;
  // A state that finishes hands over within the same frame: when the walk is over, facing and
  // turning are handled in this run as well.
  for (;;) {
    switch (l.state) {
      case kWalking:
        if (IsCharaScriptMoving(player)) return true;
        l.state = l.nextState;
        break;
      case kFacing:
        o->yawTarget = l.fromTop ? l.angle + kPi : l.angle;
        l.state = kTurning;
        break;
      case kTurning:
        // The difference is wrapped so that headings on either side of the half turn count as
        // close: 3.14 and -3.14 differ by about 0.003, not 6.28. The tolerance is one degree.
        if (std::fabs(Wrap(o->yaw - o->yawTarget)) > kFacingTolerance) return true;
        // The extra frame keeps the timer at 1 or more, so mounting lasts until the next run even
        // if the motion has no length, and LadderStateFor can report it.
        l.timer = int16_t(MotionFrames(l.fromTop ? "LADDER_ON_D" : "LADDER_ON_U") + 1);
        l.state = kMounting;
        l.nextState = kHolding;
        l.frames = 0;
        // The view changes here and not at the start of the walk. The handle is 0 for a ladder
        // without its own camera.
        if (CameraIsValid(gLadders.camera)) gCurrentFieldCamera = gLadders.camera;
        DebugPrintf("ladder: ladder %d mounted at rung %d, %d frames\n", l.id, l.rung, l.timer);
        return true;
      case kMounting:
      case kGettingOff:
      case kStepping:
        if (--l.timer > 0) return true;
        l.state = l.nextState;
        break;
      case kHolding: Hold(l, o); return true;
      case kFinishing:
        DebugPrintf("ladder: ladder %d climb ended at (%.0f, %.0f, %.0f)\n", l.id, o->position.x, o->position.y,
                    o->position.z);
        l.state = kIdle;
        // Velocity and acceleration are set afresh so that the player leaves the ladder at rest
        // and under normal gravity.
        ResetPlayerMovement();
        ResetCharaDynamicBones(&player);
        ReleaseLadderCamera();
        return false;
      default: return false;
    }
  }
}

void WorkTask(TaskHandle) { LadderFrame(); }

using script::commands::IntArg;
using script::commands::LoadWords;
using script::commands::PointerArg;

uint64_t SetLadderCommand(ScriptCall* call) {
  float ends[6];
  // Six words, bottom x, y, z and then top x, y, z. If they can't be read the table is left as it
  // was.
  if (!LoadWords<6>(call, PointerArg(call, 1), ends)) return 0;
  int32_t bends[2 * kLadderBendsMax] = {};
  int32_t pairs = 0;
  const uint64_t list = PointerArg(call, 4);
  if (list != 0) {
    // The list ends with a rung count of 0 (not a whole pair) or at 32 pairs.
    for (; pairs < kLadderBendsMax; ++pairs) {
      // LoadWords fills floats, but these words are integers, so their bits are copied across
      // unconverted. The list 4, 0, 0 yields one pair {4, 0}, and the third word ends it.
      float word[2];
      if (!LoadWords<1>(call, list + uint64_t(pairs) * 8, word)) break;
      std::memcpy(&bends[2 * pairs], word, 4);
      if (bends[2 * pairs] == 0 || !LoadWords<1>(call, list + uint64_t(pairs) * 8 + 4, word + 1)) break;
      std::memcpy(&bends[2 * pairs + 1], word + 1, 4);
    }
  }
  SetLadder(IntArg(call, 0), {ends[0], ends[1], ends[2]}, {ends[3], ends[4], ends[5]},
            float(IntArg(call, 2)) * kRadiansPerDegree, IntArg(call, 3) != 0, bends, pairs);
  return 0;
}

uint64_t DeleteLadderCommand(ScriptCall* call) {
  DeleteLadder(IntArg(call, 0));
  return 0;
}

uint64_t SetLadderSeCommand(ScriptCall* call) {
  SetLadderSe(IntArg(call, 0), IntArg(call, 1));
  return 0;
}

}  // namespace

const Ladders& GetLadders() { return gLadders; }

void ClearLadders() {
  // Forgets the ladders without releasing scopes, camera or task; ReleaseLadders is the one that
  // gives those back.
  gLadders.count = 0;
  gLadders.task = 0;
  gLadders.locked = false;
}

void ReleaseLadders() {
  // Needs the old count, so it runs before the count is cleared.
  for (int32_t i = 0; i < gLadders.count; ++i) ReleaseScopes(gLadders.entries[i]);
  gLadders.count = 0;
  ReleaseLadderCamera();
  SetSystemFlag(kFlagLadder, 0);
  TaskKill(&gLadders.task);
  gLadders.task = 0;
  gLadders.locked = false;  // the map change releases the lock
}

bool SetLadder(int32_t id, const Vec3& bottom, const Vec3& top, float angle, bool camera, const int32_t* bends,
               int32_t bendPairs) {
  // Set again while climbed: that climb ends first.
  if (Climbing(id)) EndClimb();
  int32_t i = Find(id);
  if (i < 0) {
    if (gLadders.count >= kLaddersMax) return false;
    i = gLadders.count++;
    // After a deletion the slot behind the last entry still holds copied scope handles. Blanking
    // it stops PlaceScope from taking them for its own.
    gLadders.entries[i] = Ladder{};
  }
  Ladder& l = gLadders.entries[i];
  l.id = id;
  l.angle = angle;
  l.state = 0;
  l.frames = 0;
  l.soundIndex = 0;
  l.bottom = bottom;
  l.top = top;
  const Vec3 span{top.x - bottom.x, top.y - bottom.y, top.z - bottom.z};
  l.isShort = Length(span) <= kScopeRadius;
  l.camera = camera && !l.isShort;
  // Bends: each at -1 plus the running sum of half the pairs' rung counts.
  l.bendCount = 0;
  // 32 halves of 32-bit counts stay within 64 bits; a rung beyond any
  // ladder's count is kept at the count's limit.
  int64_t rungSum = 0;
  float bent = 0;
  // Pairs {4, 0} and {6, 30} put bends at rungs 1 and 4: 4 / 2 - 1, then 2 + 3 - 1. Angles add up,
  // so a further pair with -10 would go from 30 to 20 degrees.
  for (int32_t k = 0; k < std::min(bendPairs, kLadderBendsMax) && bends[2 * k] != 0; ++k) {
    rungSum += bends[2 * k] / 2;
    LadderBend& b = l.bends[l.bendCount++];
    b.rung = int32_t(std::clamp<int64_t>(rungSum - 1, -kRungsMax, kRungsMax));
    b.before = bent;
    bent = Wrap(bent + float(bends[2 * k + 1]) * kRadiansPerDegree);
    b.after = bent;
    // The step keeps its length of 80 and leans from height into depth: at 90 degrees it is level,
    // {0, 0, 80}.
    b.rungVector = {0, kRungHeight * std::cos(bent), kRungHeight * std::sin(bent)};
  }
  if (l.bendCount > 0) {
    const Vec3 start = Turned(kMountOffset, angle);
    Vec3 at{bottom.x + start.x, bottom.y + start.y, bottom.z + start.z};
    Vec3 rung = Turned({0, kRungHeight, 0}, angle);
    int32_t steps = 0, next = 0;
    // Walks the bent path from the mounting point. With no actual bend and a top 500 up, it goes
    // from 80 to 400 in 4 steps, as 100 remain there, which makes 5 rungs. A short ladder takes
    // exactly one step and so has 2.
    while (steps < kRungsMax && (l.isShort || top.y - at.y >= 175.0f)) {
      if (next < l.bendCount && l.bends[next].rung == steps) rung = Turned(l.bends[next++].rungVector, angle);
      at = {at.x + rung.x, at.y + rung.y, at.z + rung.z};
      ++steps;
      if (l.isShort) break;
    }
    l.rungCount = int16_t(steps + 1);
  } else {
    // Both offsets together take 250 of height and 90 of depth off the span. For a top 500
    // straight up, the rest is about 265.7 long, and 266.2 / 80 gives 3 + 1 = 4 rungs.
    const Vec3 off = Turned({0, kTopClearance.y + kMountOffset.y, kTopClearance.z + kMountOffset.z}, angle);
    const Vec3 rest{span.x - off.x, span.y - off.y, span.z - off.z};
    // Ends from script memory may be anything: a length beyond the count's
    // range (or none at all) counts as the most rungs.
    const float rungs = (Length(rest) + 0.5f) / kRungHeight;
    l.rungCount = int16_t(rungs < float(kRungsMax - 1) ? int32_t(rungs) + 1 : kRungsMax);
  }
  PlaceScope(&l.scopes[0], bottom, kIconBottom);
  // A ladder set again may have been longer before, so its old top scope has to go.
  if (l.isShort)
    field_event::ScopeRelease(&l.scopes[1]);
  else
    PlaceScope(&l.scopes[1], top, kIconTop);
  return true;
}

void DeleteLadder(int32_t id) {
  const int32_t i = Find(id);
  if (i < 0) return;
  // Deleted while climbed: that climb ends first.
  if (Climbing(id)) EndClimb();
  // Must precede the shift, which overwrites this entry's handles.
  ReleaseScopes(gLadders.entries[i]);
  for (int32_t k = i; k + 1 < gLadders.count; ++k) gLadders.entries[k] = gLadders.entries[k + 1];
  --gLadders.count;
}

bool SetLadderSe(int32_t id, int32_t sound) {
  const int32_t i = Find(id);
  if (i < 0) return false;
  gLadders.entries[i].soundIndex = int16_t(sound);
  return true;
}

int32_t GetLadderSe(int32_t id) {
  if (id == -1) {
    if (!TaskIsAlive(&gLadders.task)) return 0;
    const int32_t i = Find(gLadders.climbed);
    if (i < 0) return 0;
    const Ladder& l = gLadders.entries[i];
    return l.state == kMounting || l.state == kStepping || l.state == kHolding ? l.soundIndex : -1;
  }
  const int32_t i = Find(id);
  return i < 0 ? 0 : gLadders.entries[i].soundIndex;
}

bool IsLadderCameraActive() { return GetSystemFlag(kFlagLadder) && CameraIsValid(gLadders.camera); }

bool LadderStateFor(uint64_t chara, float value) {
  // The condition concerns just the player, and needs a live task because climbed outlasts a
  // climb.
  if (chara == 0 || chara != GetPlayerCharaHandle() || !TaskIsAlive(&gLadders.task)) return false;
  const int32_t i = Find(gLadders.climbed);
  if (i < 0) return false;
  const Ladder& l = gLadders.entries[i];
  // The fraction is dropped, so 2.7 asks for 2. In the answers below fromTop means mounted from
  // the top, last step down, or left at the bottom, depending on the state.
  const int32_t v = int32_t(value);
  switch (l.state) {
    case kMounting: return v == (l.fromTop ? 2 : 1);
    case kGettingOff: return v == (l.fromTop ? 6 : 5);
    case kStepping: return v == (l.fromTop ? 4 : 3);
    case kHolding: return v == 0;
    default: return false;
  }
}

bool LadderScopeEvent(ScopeHandle scope, int32_t code) {
  // The ladder flag is set from the walk onwards, so no second ladder can be taken during a climb.
  if (code != 2 || scope == 0 || GetSystemFlag(kFlagLadder)) return true;
  VBindingInfoMgr* b = GetBindingManager();
  if (b == nullptr || !b->IsPressed(kActAction, input::devices::kActiveDeviceIndex)) return true;
  int32_t i = 0, end = 0;
  for (; i < gLadders.count; ++i) {
    if (gLadders.entries[i].scopes[0] == scope) break;
    if (gLadders.entries[i].scopes[1] == scope) {
      end = 1;
      break;
    }
  }
  if (i >= gLadders.count || gLadders.entries[i].state != kIdle) return true;
  Ladder& l = gLadders.entries[i];
  const CharaHandle player = GetPlayerCharaHandle();
  CharaObject* o = GetCharaObject(&player);
  if (o == nullptr) return true;
  if (IsAppealPlaying(player)) StopAppealMotion(player);
  o->velocity = {0, 0, 0};
  const Vec3 p = o->position;
  const Vec3 toTop{l.top.x - p.x, l.top.y - p.y, l.top.z - p.z},
      toBottom{l.bottom.x - p.x, l.bottom.y - p.y, l.bottom.z - p.z};
  // The nearer end decides the starting rung and facing, with a tie going to the bottom. The
  // walk's goal below instead follows the scope that fired.
  l.fromTop = Length(toTop) < Length(toBottom);
  l.rung = int16_t(l.fromTop ? l.rungCount - 1 : 0);
  const Vec3 centre = end == 1 ? l.top : l.bottom;
  StartCharaMove(player, &centre, 1, kWalkSpeed, true, nullptr, 0);
  Lock(true);
  SetSystemFlag(kFlagLadder, 1);
  l.state = kWalking;
  l.nextState = kFacing;
  l.rungVector = {0, kRungHeight, 0};
  // Set before the task is created, since EndClimb uses it to find the entry to put back to kIdle
  // if creation fails.
  gLadders.climbed = l.id;
  if (l.camera) MakeLadderCamera(l);
  DebugPrintf("ladder: ladder %d taken from the %s, rung %d of %d, %d bends, the player walks to (%.0f, %.0f, %.0f)\n",
              l.id, l.fromTop ? "top" : "bottom", l.rung, l.rungCount, l.bendCount, centre.x, centre.y, centre.z);
  if (!TaskIsAlive(&gLadders.task) && !TaskCreate(&gLadders.task, 1, WorkTask, kPriority, nullptr, "TaskWorkLadder"))
    EndClimb();
  return true;
}

void LadderFrame() {
  // Timers count runs of this function, so a pause freezes the climb where it is.
  if (GetSystemFlag(kFlagPaused)) return;
  // Looked up again on each run, because deleting another ladder can move this one within the
  // table.
  const int32_t i = Find(gLadders.climbed);
  if (i < 0) {
    EndClimb();
    return;
  }
  // Run has already dealt with the camera and the entry's state when a climb finishes normally, so
  // the task, flag and lock are what remain.
  if (!Run(gLadders.entries[i])) {
    TaskKill(&gLadders.task);
    gLadders.task = 0;
    SetSystemFlag(kFlagLadder, 0);
    Lock(false);
  }
}

void RegisterLadderCommands() {
  script::RegisterCommand(80, SetLadderCommand);
  script::RegisterCommand(590, DeleteLadderCommand);
  script::RegisterCommand(693, SetLadderSeCommand);
}

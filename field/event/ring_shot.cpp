// The ring shot: waiting for the ring action, the throw, the ring's flight
// with its hits, and stopping it.
#include "field/event/ring_shot.h"

#include <algorithm>
#include <cmath>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/event_system.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/object/effect_objects.h"
#include "field/object/chara_pack_effect.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "input/bindings/binding_manager.h"
#include "input/devices/input_manager.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/cscript/cscript.h"
#include "sound/game/script_se.h"

namespace {

// A task waits for the ring action and starts a second task that carries one shot to its end. Both
// work on gShot, whose state goes from throwing to flying to ending and back to idle, while the
// field supplies the collision test through gOps. The press takes the control lock, which EndShot
// gives back for a running shot and RingShotReadyFrame when the shot task can't be created.
RingShot gShot;
RingShotOps gOps;

constexpr int kPriority = 128;
constexpr int kFlagRingFlying = 15;
constexpr int32_t kRingAction = 17;
constexpr const char* kEffectName = "E_A000_SORCERERRING00";
constexpr Vec3 kHandOffset{0, 140, 14};

enum State : int32_t { kIdle = 0, kThrowing = 1, kFlying = 2, kEnding = 3 };

// Turns v about the vertical axis, with heading 0 facing +z. At a quarter turn the hand offset {0,
// 140, 14} becomes {14, 140, 0}.
Vec3 Turned(const Vec3& v, float a) {
  const float s = std::sin(a), c = std::cos(a);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Leaves gShot.effect alone, because a ring stopped with finish is still playing out;
// StopSorcererRingShot releases the effect before coming here when it must go at once.
void EndShot() {
  SetSystemFlag(kFlagRingFlying, 0);
  SetSystemFlag(kFlagControlLock, 0);
  gShot.state = kIdle;
  TaskKill(&gShot.shot);
  gShot.shot = 0;
}

void PlaceEffect() {
  if (EffectObjectRecord* r = EffectObjectGet(gShot.effect)) {
    r->arg.matrix.m[3][0] = gShot.position.x;
    r->arg.matrix.m[3][1] = gShot.position.y;
    r->arg.matrix.m[3][2] = gShot.position.z;
  }
}

void Throw() {
  const CharaHandle player = GetPlayerCharaHandle();
  const CharaObject* o = GetCharaObject(&player);
  const Vec3 at = o != nullptr ? o->position : Vec3{0, 0, 0};
  const Vec3 hand = Turned(kHandOffset, gShot.heading);
  gShot.position = {at.x + hand.x, at.y + hand.y, at.z + hand.z};
  EffectArg arg{};
  InitEffectParams(&arg);
  MtxRotationY(&arg.matrix, gShot.heading);
  CreateEffectFromCharaPackMember(&gShot.effect, kEffectName, &arg);
  // arg was given only the rotation, so the start position goes into the effect's record once it
  // has been created.
  PlaceEffect();
  const bool strongest = GetRingShotLevel() == 5;
  const char* sound = strongest ? "SEL_KZ5_SYS_S_RING02_LONG" : "SEL_KZ5_SYS_S_RING01";
  PlaySe2DOneShot(sound, 100.0f, 0.0f, 0);
  DebugPrintf("ring: thrown from (%.0f, %.0f, %.0f) heading %.2f, level %d, sound %s%s\n", gShot.position.x,
              gShot.position.y, gShot.position.z, gShot.heading, GetRingShotLevel(), sound,
              gShot.effect != 0 ? "" : ", no effect");
}

void RecordHit(const Vec3& at, int32_t group) {
  // The counter keeps rising and only the index wraps: the 33rd write finds hitWrites at 32 and
  // takes slot 0 again, so a script still holding that record's address then sees the newer hit.
  RingHitRecord& r = gShot.hits[gShot.hitWrites % kRingHitRecords];
  ++gShot.hitWrites;
  r = {group, int32_t(at.x), int32_t(at.y), int32_t(at.z), 0, uint64_t(kInterruptRingHit), &r};
  DebugPrintf("ring: hit group %d at (%d, %d, %d), record %d%s\n", group, r.x, r.y, r.z, int32_t(&r - gShot.hits),
              gMainScript != nullptr ? ", the map's script interrupted" : "");
  if (gMainScript == nullptr) return;
  // The earlier registration is dropped before the array is registered again, and both come before
  // the interrupt that hands out a pointer into it.
  gMainScript->UnregisterBlock(gShot.hits);
  gMainScript->RegisterReadOnlyBlock(gShot.hits, sizeof gShot.hits);
  RaiseScenarioInterrupt(kInterruptRingHit, &r);
}

void Fly() {
  if (!EffectObjectIsActive(gShot.effect)) {
    gShot.state = kEnding;
    return;
  }
  // Raised from the first flying frame on, not at the press, so get_sorcererring_pos returns 0
  // during the wind-up.
  SetSystemFlag(kFlagRingFlying, 1);
  const float step = RingShotSpeed(GetRingShotLevel()) / 60.0f;
  const Vec3 next{gShot.position.x + gShot.direction.x * step, gShot.position.y + gShot.direction.y * step,
                  gShot.position.z + gShot.direction.z * step};
  Vec3 hit = next;
  int32_t group = 0;
  const bool hitSomething = gOps.castSegment != nullptr && gOps.castSegment(gShot.position, next, &hit, &group);
  gShot.position = hitSomething ? hit : next;
  PlaceEffect();
  if (!hitSomething) return;
  // The state is still kFlying, so this takes the finish branch: the effect stays at the hit point
  // and kEnding lets RingShotFrame end the shot within the same run.
  StopSorcererRingShot(true);
  if (group == 0) DebugPrintf("ring: stopped at (%.0f, %.0f, %.0f)\n", hit.x, hit.y, hit.z);
  if (group != 0) RecordHit(hit, group);
}

void ReadyTask(TaskHandle) { RingShotReadyFrame(); }
void ShotTask(TaskHandle) { RingShotFrame(); }

using script::commands::IntArg;
using script::commands::PointerArg;
using script::commands::StoreWords;

uint64_t DeleteRing(ScriptCall* call) {
  StopSorcererRingShot(IntArg(call, 0) != 0);
  return 0;
}

uint64_t GetRingPos(ScriptCall* call) {
  if (!GetSystemFlag(kFlagRingFlying)) return 0;
  const uint64_t out = PointerArg(call, 0);
  if (out != 0) {
    const float w[3] = {gShot.position.x, gShot.position.y, gShot.position.z};
    StoreWords<3>(call, out, w);
  }
  return 1;
}

}  // namespace

const RingShot& GetRingShot() { return gShot; }
void SetRingShotOps(const RingShotOps& ops) { gOps = ops; }

float RingShotSpeed(int32_t level) { return level <= 0 ? 100.0f : level >= 5 ? 2700.0f : 1200.0f; }

void StartRingShotReady() {
  SetRingShotLevel(1);
  gShot.effect = 0;
  if (!TaskIsAlive(&gShot.ready) && !TaskCreate(&gShot.ready, 1, ReadyTask, kPriority, nullptr, "TaskWorkReadyShot"))
    gShot.ready = 0;
}

const Vec3* GetRingShotPosition() {
  return GetSystemFlag(kFlagRingFlying) && gShot.effect != 0 ? &gShot.position : nullptr;
}

void StopSorcererRingShot(bool finish) {
  if (finish && gShot.state == kFlying) {
    // The ring's script plays it out where it stopped.
    PlaceEffect();
    EffectObjectSetScriptFlag(gShot.effect, 1);
    gShot.state = kEnding;
    return;
  }
  // Reached without finish, or with it when the ring isn't flying. EndShot runs only for a live
  // shot task, so a call with no shot leaves a control lock taken elsewhere in place.
  EffectObjectRelease(&gShot.effect, false);
  gShot.effect = 0;
  if (TaskIsAlive(&gShot.shot)) EndShot();
}

bool RingShotRunningFor(uint64_t chara) {
  return chara != 0 && chara == GetPlayerCharaHandle() && TaskIsAlive(&gShot.shot);
}

void RingShotReadyFrame() {
  if (!GetSystemFlag(kFlagFieldControllable) || GetSystemFlag(kFlagWorldMap)) return;
  if (TaskIsAlive(&gShot.shot) || GetRingShotLevel() == 0) return;
  VBindingInfoMgr* b = GetBindingManager();
  if (b == nullptr || !b->IsPressed(kRingAction, input::devices::kActiveDeviceIndex)) return;
  const CharaHandle player = GetPlayerCharaHandle();
  CharaObject* o = GetCharaObject(&player);
  if (o == nullptr) return;
  SetSystemFlag(kFlagControlLock, 1);
  gShot.state = kThrowing;
  const MotionController* motions = GetCharaMotionController(&player);
  const float frames = motions != nullptr ? GetMotionDefineTime(motions, "SRING_SHOT", 0) * 60.0f : 0.0f;
  // The motion's time is scaled to 60 frames a second, so 0.5 gives 30 frames. Without motions the
  // timer is 0 and the ring leaves on the first run.
  gShot.timer = int32_t(frames > 0.0f ? std::min(frames, 30000.0f) : 0.0f);
  gShot.heading = o->yaw;
  // Drops any turn in progress, so the body keeps facing the heading the ring will take.
  o->yawTarget = o->yaw;
  gShot.direction = Turned({0, 0, 1}, gShot.heading);
  o->velocity = {0, 0, 0};
  if (!TaskCreate(&gShot.shot, 1, ShotTask, kPriority, nullptr, "TaskWorkShot")) {
    gShot.shot = 0;
    gShot.state = kIdle;
    SetSystemFlag(kFlagControlLock, 0);
  }
}

void RingShotFrame() {
  if (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagBattle)) return;
  // Loops so that a state change is acted on in the same run: the throw is followed by the first
  // step of flight, and a hit by EndShot.
  for (;;) {
    switch (gShot.state) {
      case kThrowing:
        // Compares before counting down, so a timer of 30 returns 29 times and throws on run 30,
        // while 0 or 1 throws at once.
        if (gShot.timer-- >= 2) return;
        Throw();
        gShot.state = kFlying;
        break;
      case kFlying:
        Fly();
        if (gShot.state == kFlying) return;
        break;
      case kEnding: EndShot(); return;
      default: EndShot(); return;
    }
  }
}

void RegisterRingShotCommands() {
  script::RegisterCommand(231, DeleteRing);
  script::RegisterCommand(396, GetRingPos);
}

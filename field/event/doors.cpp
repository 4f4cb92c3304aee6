// Doors: the table, the choice of the door at a map change and the door
// sequence (walk, turn, open with its sound, finish).
#include "field/event/doors.h"

#include <algorithm>
#include <cmath>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/chara_moves.h"
#include "field/event/screen_fade.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/script_se.h"

namespace {

// Scripts fill a table of doors, and one task at a time runs the sequence of a single entry.
// StartDoorTask picks the entry, starts the player's walk and creates the task. DoorFrame then
// steps that entry's states through Run once per frame and ends the task when Run returns false.
// The active index ties task and table together, so code that shifts or empties the table must
// keep it in step. The opened flag outlives the task, so a finished sequence still counts as
// opened.
Doors gDoors;
DoorSoundOps gSound = DefaultDoorSoundOps();

// A script's sound index is the position in this array, not the number in the label: index 2 is
// DOOR00 and index 4 is DOOR04, so the order must stay.
constexpr const char* kSoundLabels[kDoorSounds] = {
    "SEL_KZ5_MAP_BASE_DOOR02", "SEL_KZ5_MAP_BASE_DOOR03", "SEL_KZ5_MAP_BASE_DOOR00",
    "SEL_KZ5_MAP_BASE_DOOR01", "SEL_KZ5_MAP_BASE_DOOR04", "SEL_KZ5_MAP_BASE_DOOR05",
    "SEL_KZ5_MAP_BASE_DOOR06", "SEL_KZ5_MAP_BASE_DOOR07", "SEL_KZ5_MAP_BASE_DOOR08"};
constexpr float kReach = 300.0f;
constexpr float kStepBack = 60.0f;
constexpr float kWalkSpeed = 150.0f;
// One degree in radians.
constexpr float kFacingTolerance = 0.0174533f;
constexpr int32_t kSoundWaitMax = 240;
constexpr int kPriority = 128;
constexpr float kRadiansPerDegree = kPi / 180.0f;

// The usual path is walking, turning, facing, waiting, finishing, which is not the numeric order.
enum State : int32_t { kIdle = 0, kWalking = 1, kFacing = 2, kWaiting = 3, kTurning = 4, kFinishing = 5 };

int32_t Find(int32_t id) {
  for (int32_t i = 0; i < gDoors.count; ++i)
    if (gDoors.entries[i].id == id) return i;
  return -1;
}

void EndTask() {
  TaskKill(&gDoors.task);
  gDoors.task = 0;
  // The index is checked because it is -1 when no door is active. The opened flag is left as it
  // is; ReleaseDoors clears it.
  if (gDoors.active >= 0 && gDoors.active < gDoors.count) gDoors.entries[gDoors.active].state = kIdle;
  gDoors.active = -1;
}

// The task finds its door through the active index and not through its user data, so entries may
// shift while it lives.
void WorkTask(TaskHandle) { DoorFrame(); }

// The opening motion's length in frames, plus one.
int16_t OpeningFrames(const CharaHandle& player) {
  // A player without motions gives 1 frame, and a motion of 0.5 seconds gives 31. The cap of 30000
  // keeps the result inside 16 bits.
  const MotionController* motions = GetCharaMotionController(&player);
  const float seconds = motions != nullptr ? GetMotionDefineTime(motions, "DOOR_OPEN", 0) : 0.0f;
  const float frames = seconds * 60.0f;
  return int16_t(int32_t(frames > 0.0f ? std::min(frames, 30000.0f) : 0.0f) + 1);
}

bool SoundPlaying(const Door& d) {
  const char* label = DoorSoundLabel(d.soundIndex);
  return label != nullptr && gSound.playing(label);
}

// Runs the door's states until one waits; false once the sequence ended.
bool Run(Door& d) {
  // A break goes round the loop, so several states can pass in one frame; returning true waits for
  // the next frame.
  const CharaHandle player = GetPlayerCharaHandle();
  for (;;) {
    switch (d.state) {
      case kWalking:
        if (IsCharaScriptMoving(player)) return true;
        d.state = d.nextState;
        break;
      case kTurning:
        if (CharaObject* o = GetCharaObject(&player)) o->yawTarget = d.angle;
        d.state = kFacing;
        break;
      case kFacing: {
        const CharaObject* o = GetCharaObject(&player);
        // The difference is wrapped because 3.14 and -3.14 are nearly the same direction though
        // they lie 6.28 apart. A missing player object does not hold the sequence up.
        if (o != nullptr && std::fabs(WrapCharaAngle(o->yaw - o->yawTarget)) > kFacingTolerance) return true;
        d.counter = OpeningFrames(player);
        d.state = kWaiting;
        d.nextState = kFinishing;
        gDoors.opened = true;
        gDoors.soundFrames = 0;
        const char* label = DoorSoundLabel(d.soundIndex);
        if (label != nullptr) gSound.play(label, d.volume);
        // The map change's fade has stood still until now.
        DebugPrintf("door: door %d opens, sound %s, %d frames, fade %.2f\n", d.id, label != nullptr ? label : "none",
                    d.counter, GetFadeAlpha());
        return true;
      }
      case kWaiting:
        // A counter of 31 waits for 30 runs and goes on in the 31st. It then stays at 0 while the
        // sound is awaited.
        if (d.counter > 0) --d.counter;
        if (d.counter > 0) return true;
        // The frames are counted only while the sound plays. Values 0 to 239 wait, which makes 240
        // runs at most.
        if (SoundPlaying(d) && gDoors.soundFrames++ < kSoundWaitMax) return true;
        d.state = d.nextState;
        break;
      case kFinishing:
        d.state = kIdle;
        DebugPrintf("door: door %d done, its sound waited for %d frames\n", d.id, gDoors.soundFrames);
        if (CharaObject* o = GetCharaObject(&player)) {
          // The control lock from StartDoorTask stays on here; only the player's movement goes
          // back to standing under gravity.
          o->velocity = {0, 0, 0};
          o->acceleration = {0, kCharaGravity, 0};
        }
        return false;
      default: return false;
    }
  }
}

using script::commands::FloatArg;
using script::commands::IntArg;
using script::commands::LoadWords;
using script::commands::PointerArg;

uint64_t SetDoorCommand(ScriptCall* call) {
  float w[3];
  // A position that can't be read leaves the table unchanged, and the script gets 0 either way.
  if (!LoadWords<3>(call, PointerArg(call, 1), w)) return 0;
  SetDoor(IntArg(call, 0), {w[0], w[1], w[2]}, float(IntArg(call, 2)) * kRadiansPerDegree);
  return 0;
}

uint64_t SetDoorSoundCommand(ScriptCall* call) {
  SetDoorSound(IntArg(call, 0), IntArg(call, 1), FloatArg(call, 2));
  return 0;
}

uint64_t DeleteDoorCommand(ScriptCall* call) {
  DeleteDoor(IntArg(call, 0));
  return 0;
}

}  // namespace

const Doors& GetDoors() { return gDoors; }

DoorSoundOps DefaultDoorSoundOps() {
  DoorSoundOps ops;
  ops.play = [](const char* label, float volume) { return PlaySe2DOneShot(label, volume, 0.0f, 0); };
  ops.playing = [](const char* label) { return IsSeLabelPlaying(label); };
  return ops;
}
void SetDoorSoundOps(const DoorSoundOps& ops) { gSound = ops; }

// The task handle is forgotten without killing a task, so a running sequence must be ended with
// ReleaseDoors instead.
void ClearDoors() {
  gDoors.count = 0;
  gDoors.task = 0;
  gDoors.active = -1;
}

void ReleaseDoors() {
  // This comes before the count is cleared, since EndTask resets the active entry only while its
  // index is below the count.
  EndTask();
  gDoors.count = 0;
  gDoors.opened = false;
}

const char* DoorSoundLabel(int32_t index) { return index >= 0 && index < kDoorSounds ? kSoundLabels[index] : nullptr; }

bool StartDoorTask() {
  // A request during a running sequence keeps that sequence and reports it as running.
  if (TaskIsAlive(&gDoors.task)) return true;
  if (gDoors.count == 0) return false;
  const CharaHandle player = GetPlayerCharaHandle();
  const CharaObject* o = GetCharaObject(&player);
  if (o == nullptr) return false;
  int32_t best = -1;
  // Starting at the reach makes this the limit as well: a door exactly 300 away still counts, and
  // of two equally near doors the earlier entry wins.
  float bestDistance = kReach;
  for (int32_t i = 0; i < gDoors.count; ++i) {
    const Vec3& p = gDoors.entries[i].position;
    const float dx = p.x - o->position.x, dy = p.y - o->position.y, dz = p.z - o->position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance > bestDistance || (best >= 0 && distance == bestDistance)) continue;
    best = i;
    bestDistance = distance;
  }
  if (best < 0) return false;
  Door& d = gDoors.entries[best];
  // The target lies opposite to the door's angle. A door at (100, 0, 100) with 90 degrees gives
  // sin -1 and cos 0, so the player walks to (40, 0, 100).
  const float back = d.angle + kPi;
  const Vec3 target{d.position.x + kStepBack * std::sin(back), d.position.y, d.position.z + kStepBack * std::cos(back)};
  StartCharaMove(player, &target, 1, kWalkSpeed, true, nullptr, 0);
  SetSystemFlag(kFlagControlLock, 1);
  DebugPrintf("door: door %d, %.1f away, the player walks to (%.0f, %.0f, %.0f)\n", d.id, bestDistance, target.x,
              target.y, target.z);
  d.state = kWalking;
  d.nextState = kTurning;
  gDoors.opened = false;
  gDoors.active = best;
  if (!TaskCreate(&gDoors.task, 1, WorkTask, kPriority, &d, "TaskWorkDoor")) {
    // Without a task nothing would step the states, so the entry becomes idle again and no door is
    // active.
    gDoors.task = 0;
    gDoors.active = -1;
    d.state = kIdle;
    return false;
  }
  return true;
}

bool IsDoorActive() { return TaskIsAlive(&gDoors.task); }
bool IsDoorOpened() { return gDoors.opened; }

// The check for 0 keeps an empty handle from matching when no player is set.
bool DoorOpenedFor(uint64_t chara) { return chara != 0 && chara == GetPlayerCharaHandle() && gDoors.opened; }

void DoorFrame() {
  if (gDoors.active < 0 || gDoors.active >= gDoors.count) {
    EndTask();
    return;
  }
  if (!Run(gDoors.entries[gDoors.active])) EndTask();
}

// An id already in the table is overwritten even when the table is full. Sound and volume go back
// to their defaults, so SetDoorSound has to come after this.
bool SetDoor(int32_t id, const Vec3& position, float angle) {
  int32_t i = Find(id);
  if (i < 0) {
    if (gDoors.count >= kDoorsMax) return false;
    i = gDoors.count++;
    // The slot may still hold a deleted door's values.
    gDoors.entries[i] = Door{};
    gDoors.entries[i].id = id;
  }
  Door& d = gDoors.entries[i];
  d.position = position;
  d.angle = angle;
  d.soundIndex = 0;
  d.volume = 100.0f;
  return true;
}

void SetDoorSound(int32_t id, int32_t index, float volume) {
  const int32_t i = Find(id);
  if (i < 0) return;
  // Clamping comes before the narrowing to 16 bits, so 65536 becomes 9, which has no label,
  // instead of wrapping to 0.
  gDoors.entries[i].soundIndex = int16_t(std::clamp(index, -1, int32_t(kDoorSounds)));  // outside: no sound
  gDoors.entries[i].volume = volume;
}

void DeleteDoor(int32_t id) {
  if (id == 0) {
    ReleaseDoors();
    return;
  }
  const int32_t i = Find(id);
  if (i < 0) return;
  // The task ends before the entries shift, because EndTask writes to the entry at the active
  // index.
  if (gDoors.active == i) EndTask();
  std::copy(gDoors.entries + i + 1, gDoors.entries + gDoors.count, gDoors.entries + i);
  --gDoors.count;
  // Deleting entry 4 while entry 6 is active moves that door to 5, and the index follows it.
  if (gDoors.active > i) --gDoors.active;
}

void RegisterDoorCommands() {
  script::RegisterCommand(111, SetDoorCommand);
  script::RegisterCommand(694, SetDoorSoundCommand);
  script::RegisterCommand(746, DeleteDoorCommand);
}

// Scripted moves: the move table, the path through the script's points,
// the per-frame steering with its ease-in, arrival and the history that
// lets a move started right after another keep its build-up of speed.
#include "field/event/chara_moves.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "battle/core/battle_math.h"
#include "engine/sysflag.h"
#include "field/event/event_worlds.h"
#include "field/event/person_script_commands.h"
#include "field/map/scenario.h"
#include "field/map/field_system.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

CharaMoves gMoves;

constexpr int kPriority = 31;
constexpr float kFrame = 1.0f / 60.0f;
// Three quarters of a turn in radians: 1 + sin(x + this) equals 1 - cos(x), a curve that leaves 0
// gently.
constexpr float kQuarterTurnBack = 4.712389f;
constexpr int kFlagEventSkipping = 30;
constexpr int kThreeDimensionalFlag = 6;
constexpr int32_t kBoostProgress = 1100030;

int32_t Find(uint64_t chara) {
  for (int32_t i = 0; i < gMoves.count; ++i)
    if (gMoves.entries[i].chara == chara) return i;
  return -1;
}

// The write count only grows between resets, and its remainder picks the ring slot, so the 33rd
// record overwrites the first. The stamp lets StartCharaMove tell a move that ended just now from
// an older one.
void WriteHistory(const CharaMoveEntry& e) {
  CharaMoveRecord& r = gMoves.history[gMoves.historyWrites % kCharaMoveHistory];
  r = {e.chara, TaskQueueGetFrameCount(1), e.elapsed, e.easeTime};
  ++gMoves.historyWrites;
}

// Stops the character, records its build-up and closes the gap, keeping the order of the rest.
// With three entries, removing index 0 moves 1 to 0 and 2 to 1, then clears slot 2. The callback
// is not run here; CharaMovesFrame does that for finished moves.
void RemoveAt(int32_t i) {
  CharaMoveEntry& e = gMoves.entries[i];
  const CharaHandle h = e.chara;
  if (CharaObject* o = GetCharaObject(&h)) {
    o->velocity.x = o->velocity.z = 0;
    if (GetCharaFlag(&h, kThreeDimensionalFlag)) o->velocity.y = 0;
    WriteHistory(e);
  }
  // Needs to come after the history is written, because `e` refers to a slot that is overwritten
  // here. Moving the entries also hands over their path buffers, which frees the removed one.
  std::move(gMoves.entries + i + 1, gMoves.entries + gMoves.count, gMoves.entries + i);
  --gMoves.count;
  gMoves.entries[gMoves.count] = CharaMoveEntry{};
}

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Without threeD the height difference counts as 0, so distance and steering stay in the ground
// plane.
Vec3 Sub(const Vec3& a, const Vec3& b, bool threeD) { return {a.x - b.x, threeD ? a.y - b.y : 0.0f, a.z - b.z}; }

void WorkTask(TaskHandle) { CharaMovesFrame(); }

// Steers one entry for this frame; true when it finished.
bool Step(CharaMoveEntry& e, CharaObject* f, bool threeD) {
  e.elapsed += kFrame;
  float s = e.speed;
  if (e.elapsed < e.easeTime) {
    s *= CharaMoveEaseFactor(e.elapsed, e.easeTime);
    // The turn speed builds up as well, over at most the first quarter second: at 0.125 s it is (1
    // - cos 45°) * 2π, about 1.84, and from 0.25 s on it is 2π. A turn speed of 0 is left alone.
    if (e.face && f->yawSpeed > 0)
      f->yawSpeed = (1.0f + std::sin(std::min(e.elapsed, 0.25f) * kTwoPi + kQuarterTurnBack)) * kTwoPi;
  }
  float step = s / 60.0f;
  // The subtraction relies on pointCount being above 0, which CharaMovesFrame checks before
  // calling.
  if (e.nextPoint >= e.pointCount) e.nextPoint = e.pointCount - 1;
  Vec3 d = Sub(e.path[e.nextPoint], f->position, threeD);
  float length = Length(d);
  bool arrived = false;
  // Passes every point within this frame's reach. With a step of 10 and the next point 4 away, 6
  // remain to be compared with the segment that follows. Points that coincide have length 0 and
  // are passed too. Running out of points means arrival.
  while (step >= length) {
    if (++e.nextPoint >= e.pointCount) {
      arrived = true;
      break;
    }
    step -= length;
    length = Length(Sub(e.path[e.nextPoint], e.path[e.nextPoint - 1], threeD));
    d = Sub(e.path[e.nextPoint], f->position, threeD);
  }
  const bool skipping = GetSystemFlag(kFlagEventSkipping);
  if (!arrived && !skipping) {
    const float dl = Length(d);
    const Vec3 u = dl > 0 ? Vec3{d.x / dl, d.y / dl, d.z / dl} : Vec3{0, 0, 0};
    const Vec3 c{f->velocity.x, threeD ? f->velocity.y : 0.0f, f->velocity.z};
    // Steers harder once the length left is under five frames of travel: at speed 600 the step is
    // 10, so below 50.
    bool boost = 5 * step > length;
    if (GetStoryValue() == kBoostProgress) boost = boost && e.pointCount - e.nextPoint <= 5;
    const float t = boost ? 1.5f : 1.0f;
    Vec3 v{c.x + u.x * s * t, c.y + u.y * s * t, c.z + u.z * s * t};
    const float vl = Length(v), cl = Length(c);
    // The steering is added to the present velocity, so the sum is cut back to the larger of the
    // wanted and the present speed. Moving at 100 straight towards the point with s = 100 sums to
    // 200 and is scaled by 0.5. A slower result passes unchanged, so turning back can brake.
    if (vl > cl && vl > s) {
      const float k = std::max(s, cl) / vl;
      v = {v.x * k, v.y * k, v.z * k};
    }
    f->velocity.x = v.x;
    f->velocity.z = v.z;
    if (threeD) f->velocity.y = v.y;
    // The arguments are x then z, so a yaw of 0 looks along +z.
    if (e.face) f->yawTarget = std::atan2(v.x, v.z);
    return false;
  }
  // Reached on arrival and also while events are skipped, when the character jumps straight to the
  // last point. A flat move keeps its present height unless it is being skipped.
  const Vec3& last = e.path[e.pointCount - 1];
  f->position.x = last.x;
  f->position.z = last.z;
  if (threeD || skipping) f->position.y = last.y;
  f->velocity.x = f->velocity.z = 0;
  if (threeD) f->velocity.y = 0;
  return true;
}

using script::commands::FloatArg;
using script::commands::IntArg;
using script::commands::LoadWords;
using script::commands::PointerArg;

uint64_t MovePos(ScriptCall* call) {
  const int32_t person = IntArg(call, 0);
  Vec3 points[kCharaMoveControlMax];
  int32_t count = 1;
  float speed = 0, ease = 1.0f;
  if (call->id == 372) {
    // Limits the count to the size of `points`. A count of 0 or less reads nothing, and
    // StartCharaMove then treats it as a cancel.
    count = std::min(IntArg(call, 2), kCharaMoveControlMax);
    const uint64_t at = PointerArg(call, 1);
    for (int32_t k = 0; k < count; ++k) {
      float w[3];
      // Each point is three floats, 12 bytes apart. An unreadable one abandons the command before
      // any character has been started.
      if (!LoadWords<3>(call, at + uint64_t(k) * 12, w)) return 0;
      points[k] = {w[0], w[1], w[2]};
    }
    speed = float(IntArg(call, 3));
    ease = FloatArg(call, 4);
  } else {
    points[0] = {float(IntArg(call, 1)), float(IntArg(call, 2)), float(IntArg(call, 3))};
    speed = float(IntArg(call, 4));
    if (call->id == 302) ease = FloatArg(call, 5);
  }
  for (const CharaHandle& h : PersonCharas(person)) {
    if (call->id == 472) {
      StartCharaMove(h, nullptr, 0, 0, false, nullptr, 0);
      continue;
    }
    // The ease time has to be set after the start, which overwrites it. Elapsed time taken over
    // from the history stays, so a chained move does not build up from zero again.
    if (StartCharaMove(h, points, count, speed, true, nullptr, 0)) SetCharaMoveEaseTime(h, ease);
  }
  return 0;
}

MoveOnNpcList gMoveOn;
// Remembers that the control lock was set by this code, so that it is lifted only in that case.
bool gMoveOnLocked = false;

constexpr int kMoveOnPriority = 128;
constexpr int32_t kMoveOnReady = 120;
constexpr float kMoveOnSpeed = 550.0f, kMoveOnTouch = 10.0f, kMoveOnRadius = 30.0f;
constexpr int kMoveOnFlags[2] = {5, 6};

void MoveOnTask(TaskHandle) { MoveOnNpcFrame(); }

// Undoes what TryMoveOn set on the player: both character flags and the control lock.
void MoveOnArrived(uint64_t chara, uint64_t) {
  const CharaHandle h = chara;
  for (int bit : kMoveOnFlags) SetCharaFlag(&h, bit, false);
  if (gMoveOnLocked) SetSystemFlag(kFlagControlLock, 0);
  gMoveOnLocked = false;
}

bool Listed(uint64_t chara) {
  for (int32_t i = 0; i < gMoveOn.count; ++i)
    if (gMoveOn.charas[i] == chara) return true;
  return false;
}

// The first person the player faces and touches, walking through to its far
// side when the way is clear.
void TryMoveOn(const CharaHandle& player, CharaObject* p) {
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    const CharaObject* o = GetCharaObject(&h);
    if (h == player || o == nullptr) continue;
    const float dx = o->position.x - p->position.x, dz = o->position.z - p->position.z;
    const float bearing = std::atan2(dx, dz);
    // Skips people more than a quarter turn to either side of where the player looks.
    if (std::fabs(WrapCharaAngle(p->yaw - bearing)) > kHalfPi) continue;
    // The gap between the two outlines must be within 10 either way: radii 20 and 20 at distance
    // 48 leave 8, which counts as touching. A deep overlap is rejected too.
    if (std::fabs(std::sqrt(dx * dx + dz * dz) - p->radius - o->radius) > kMoveOnTouch) continue;
    if (!Listed(h)) continue;
    // Measured from the player's centre: radii 20 and 25 touch at 45, and the reach of 90 ends 45
    // beyond the person's centre.
    const float reach = 2 * p->radius + 2 * o->radius;
    const Vec3 target{p->position.x + reach * std::sin(p->yaw), p->position.y,
                      p->position.z + reach * std::cos(p->yaw)};
    ShapeWorld* world = field_event::PlayerMapWorld();
    if (world == nullptr) return;
    const CollisionHit hit = field_event::MoveCharaCylinder(world, *p, target, kMoveOnRadius);
    const float ex = hit.move.x - (target.x - p->position.x), ez = hit.move.z - (target.z - p->position.z);
    // The sweep must cover the whole horizontal distance, or the player stays put. This ends the
    // search, so no second person is tried in the same run.
    if (!hit.found || hit.blocked || std::sqrt(ex * ex + ez * ez) > 0.001f) return;
    // Built from the sweep's result rather than from `target`, so the end point takes the height
    // the sweep found.
    const Vec3 end{hit.origin.x + hit.move.x, hit.origin.y + hit.move.y, hit.origin.z + hit.move.z};
    if (!gMoveOnLocked) SetSystemFlag(kFlagControlLock, 1);
    gMoveOnLocked = true;
    for (int bit : kMoveOnFlags) SetCharaFlag(&player, bit, true);
    StartCharaMove(player, &end, 1, kMoveOnSpeed, true, MoveOnArrived, 0);
    return;
  }
}

uint64_t MoveOnCommand(ScriptCall* call) {
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) {
    if (call->id == 390)
      AddMoveOnNpc(h);
    else
      RemoveMoveOnNpc(h);
  }
  return 0;
}

}  // namespace

const CharaMoves& GetCharaMoves() { return gMoves; }
const MoveOnNpcList& GetMoveOnNpcList() { return gMoveOn; }

void StartMoveOnNpcTask() {
  ClearMoveOnNpc();
  if (!TaskIsAlive(&gMoveOn.task) &&
      !TaskCreate(&gMoveOn.task, 1, MoveOnTask, kMoveOnPriority, nullptr, "TaskWorkMoveOnNPC"))
    gMoveOn.task = 0;
}

void ClearMoveOnNpc() {
  gMoveOn.count = 0;
  // Map changes end moves without callbacks, so MoveOnArrived may not run and the lock must be
  // lifted here as well.
  if (gMoveOnLocked) SetSystemFlag(kFlagControlLock, 0);
  gMoveOnLocked = false;
}

bool AddMoveOnNpc(uint64_t chara) {
  const CharaHandle h = chara;
  if (!IsCharaValid(&h)) return false;
  if (Listed(chara)) return true;
  // Reuses the slot of a character that no longer exists before growing the list.
  for (int32_t i = 0; i < gMoveOn.count; ++i) {
    const CharaHandle old = gMoveOn.charas[i];
    if (!IsCharaValid(&old)) {
      gMoveOn.charas[i] = chara;
      return true;
    }
  }
  if (gMoveOn.count >= kCharaMovesMax) return false;
  gMoveOn.charas[gMoveOn.count++] = chara;
  return true;
}

void RemoveMoveOnNpc(uint64_t chara) {
  // Compacts in place: n never passes i, so no entry is overwritten before it has been read.
  int32_t n = 0;
  for (int32_t i = 0; i < gMoveOn.count; ++i)
    if (gMoveOn.charas[i] != chara) gMoveOn.charas[n++] = gMoveOn.charas[i];
  gMoveOn.count = n;
}

void MoveOnNpcFrame() {
  if (!GetSystemFlag(kFlagFieldControllable)) return;
  // Drops characters that no longer exist, keeping the order of the others.
  int32_t n = 0;
  for (int32_t i = 0; i < gMoveOn.count; ++i) {
    const CharaHandle h = gMoveOn.charas[i];
    if (IsCharaValid(&h)) gMoveOn.charas[n++] = h;
  }
  gMoveOn.count = n;
  const CharaHandle player = GetPlayerCharaHandle();
  CharaObject* p = GetCharaObject(&player);
  // The player's get_param 64: how many frames it has pressed against a
  // wall (or a person); unreadable while it touches nothing.
  int32_t ready = 0;
  if (p == nullptr || !GetCharaBlockedFrames(&player, &ready) || ready < kMoveOnReady) return;
  TryMoveOn(player, p);
}

void InitCharaMoves() {
  while (gMoves.count > 0) gMoves.entries[--gMoves.count] = CharaMoveEntry{};
  for (CharaMoveRecord& r : gMoves.history) r = CharaMoveRecord{};
  gMoves.historyWrites = 0;
}

float CharaMoveEaseFactor(float elapsed, float ease) {
  // Written as a negated comparison so that an ease time of 0 returns here, before the divisions
  // below.
  if (!(elapsed < ease)) return 1.0f;
  const float h = ease / 2;
  const float r = elapsed < h ? 1.0f + std::sin(elapsed / h * 1.5707964f + kQuarterTurnBack)
                              : std::sin((elapsed - h) / h * 1.5707964f);
  return (elapsed / ease + r) * 0.5f;
}

// The path is built in a local buffer first, so a full table leaves everything unchanged.
// Replacing a move reuses its entry and path buffer, and the old callback is dropped without being
// run.
bool StartCharaMove(uint64_t chara, const Vec3* points, int32_t count, float speed, bool face,
                    CharaMoveCallback callback, uint64_t user) {
  const CharaHandle h = chara;
  CharaObject* o = GetCharaObject(&h);
  if (o == nullptr) return false;
  int32_t i = Find(chara);
  if (points == nullptr || count <= 0) {
    if (i >= 0) RemoveAt(i);
    if (gMoves.count == 0) TaskKill(&gMoves.task);
    return true;
  }
  Vec3 path[kCharaMovePathMax];
  int32_t n = 2;
  // Point 0 is where the character stands now, which is why nextPoint starts at 1.
  path[0] = o->position;
  if (count == 1) {
    path[1] = points[0];
  } else {
    const int32_t c = std::min(count, kCharaMoveControlMax);
    Vec3 control[kCharaMoveControlMax + 1];
    control[0] = o->position;
    std::copy(points, points + c, control + 1);
    // 32 samples for each control point, the start included, capped one below the buffer size: two
    // script points give 96, three would give 128 and get 127.
    n = std::min(32 * (c + 1), kCharaMovePathMax - 1);
    BTL::ResamplePath(path, control, n, c + 1);
  }
  const bool added = i < 0;
  if (added) {
    if (gMoves.count >= kCharaMovesMax) return false;
    i = gMoves.count;
    // The new entry is filled in just past the end and becomes part of the table only when count
    // is raised below.
    gMoves.entries[i] = CharaMoveEntry{};
    gMoves.entries[i].chara = chara;
    gMoves.entries[i].path.reset(new Vec3[kCharaMovePathMax]);
  }
  CharaMoveEntry& e = gMoves.entries[i];
  std::copy(path, path + n, e.path.get());
  e.pointCount = uint32_t(n);
  e.callback = callback;
  e.user = user;
  e.face = face;
  e.speed = speed;
  e.nextPoint = 1;
  e.elapsed = 0;
  e.easeTime = 0;
  e.paused = false;
  // An interrupted ease-in may have left the turn speed low, so it goes back to its full value.
  if (o->yawSpeed > 0) o->yawSpeed = kTwoPi;
  // Only a newly added move looks into the history; a replaced one starts again with elapsed and
  // ease time at 0.
  if (!added) return true;
  const int64_t now = TaskQueueGetFrameCount(1);
  // Searches from the newest record back: after 34 writes, k = 1 reads index 33 % 32 = 1. Only a
  // move that ended in this frame or the one before passes on its build-up.
  for (int32_t k = 1; k <= std::min(gMoves.historyWrites, kCharaMoveHistory); ++k) {
    const CharaMoveRecord& r = gMoves.history[(gMoves.historyWrites - k) % kCharaMoveHistory];
    if (r.chara != chara || (r.stamp != now && r.stamp != now - 1)) continue;
    e.elapsed = r.elapsed;
    e.easeTime = r.easeTime;
    break;
  }
  ++gMoves.count;
  // The task lives only while there are moves, so the first entry has to create it unless it is
  // still alive.
  if (gMoves.count == 1 && !TaskIsAlive(&gMoves.task) &&
      !TaskCreate(&gMoves.task, 1, WorkTask, kPriority, nullptr, "TaskWorkMovePosition"))
    gMoves.task = 0;
  return true;
}

bool SetCharaMoveEaseTime(uint64_t chara, float seconds) {
  const int32_t i = Find(chara);
  if (i < 0) return false;
  gMoves.entries[i].easeTime = seconds;
  return true;
}

// The outputs are written only when the result is true.
bool IsCharaScriptMoving(uint64_t chara, Vec3* finalPoint, float* speed) {
  const CharaHandle h = chara;
  if (!IsCharaValid(&h)) return false;
  const int32_t i = Find(chara);
  if (i < 0) return false;
  const CharaMoveEntry& e = gMoves.entries[i];
  if (finalPoint != nullptr && e.pointCount > 0) *finalPoint = e.path[e.pointCount - 1];
  if (speed != nullptr) *speed = e.speed;
  return true;
}

void PauseCharaMove(uint64_t chara, bool paused) {
  const CharaHandle h = chara;
  CharaObject* o = GetCharaObject(&h);
  const int32_t i = Find(chara);
  // Repeating the present state does nothing, so a second resume cannot halt a character that is
  // already walking.
  if (o == nullptr || i < 0 || gMoves.entries[i].paused == paused) return;
  gMoves.entries[i].paused = paused;
  o->velocity.x = o->velocity.z = 0;
}

void ResetCharaMoves() {
  while (gMoves.count > 0) RemoveAt(gMoves.count - 1);
  TaskKill(&gMoves.task);
  for (CharaMoveRecord& r : gMoves.history) r = CharaMoveRecord{};
  gMoves.historyWrites = 0;
}

void CharaMovesFrame() {
  if (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagNoAutoResume)) return;
  struct Finished {
    uint64_t chara, user;
    CharaMoveCallback callback;
  };
  std::vector<Finished> finished;
  for (int32_t i = 0; i < gMoves.count;) {
    CharaMoveEntry& e = gMoves.entries[i];
    const CharaHandle h = e.chara;
    CharaObject* f = GetCharaObject(&h);
    // An entry whose character is gone counts as finished, so it leaves the table and its callback
    // still runs.
    bool done = f == nullptr || !e.path || e.pointCount == 0;
    // A paused or disabled character keeps its entry, and its elapsed time stands still.
    if (!done && (e.paused || !IsCharaModelEnabled(&h))) {
      ++i;
      continue;
    }
    if (!done) done = Step(e, f, GetCharaFlag(&h, kThreeDimensionalFlag));
    if (!done) {
      ++i;
      continue;
    }
    // Copied out before RemoveAt reuses the slot. i stays where it is because the next entry has
    // moved into it.
    finished.push_back({e.chara, e.user, e.callback});
    RemoveAt(i);
  }
  // Callbacks may start or cancel moves and so change the table, which is why they wait until the
  // loop is over. The check for an empty table comes after them, since a callback may have added a
  // move.
  for (const Finished& f : finished)
    if (f.callback != nullptr) f.callback(f.chara, f.user);
  if (gMoves.count == 0) TaskKill(&gMoves.task);
}

// Keeps waiting while one of the person's characters has a scripted move, or still drifts along
// the ground at 0.1 or faster from some other cause.
bool WaitPersonMoving(uint64_t*, uint64_t* person) {
  for (const CharaHandle& h : PersonCharas(int32_t(*person))) {
    if (IsCharaScriptMoving(h)) return true;
    const CharaObject* o = GetCharaObject(&h);
    if (o != nullptr && std::sqrt(o->velocity.x * o->velocity.x + o->velocity.z * o->velocity.z) >= 0.1f) return true;
  }
  return false;
}

void RegisterCharaMoveCommands() {
  for (int id : {53, 302, 372, 472}) script::RegisterCommand(id, MovePos);
  for (int id : {390, 391}) script::RegisterCommand(id, MoveOnCommand);
}

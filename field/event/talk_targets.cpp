// Talk targets: the table, the scope callback, the choice of the person
// talked to and the two script commands.
#include "field/event/talk_targets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/sysflag.h"
#include "field/event/event_system.h"
#include "field/event/person_script_commands.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "input/input.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/cscript/cscript.h"

using field_event::ScopeHandle;

namespace {

// Keeps a table of characters the player can talk to and chooses at most one per frame. The scope
// callback only marks an entry as requested; TalkTargetsFrame later compares the marked entries,
// so several requests in one frame still give one talk. The same frame function drops entries
// whose character is gone and moves each scope with its character. The winner's person id goes to
// the main script through a record shared by all talks.
TalkTargets gTalk;

constexpr int kPriority = 96;
constexpr int32_t kActAction = 15;
constexpr int32_t kIconPriority = 8;
constexpr float kDefaultRadius = 50.0f, kDefaultAngle = 2.0943952f, kDefaultParameter = 50.0f;
constexpr float kTieDistance = 3.0f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

int32_t Find(uint64_t chara) {
  for (int32_t i = 0; i < gTalk.count; ++i)
    if (gTalk.entries[i].chara == chara) return i;
  return -1;
}

// Closes the gap by moving the later entries down one place, which keeps their order. Index i then
// holds the next entry, and the vacated last slot is reset.
void RemoveAt(int32_t i) {
  field_event::ScopeRelease(&gTalk.entries[i].scope);
  std::copy(gTalk.entries + i + 1, gTalk.entries + gTalk.count, gTalk.entries + i);
  --gTalk.count;
  gTalk.entries[gTalk.count] = TalkTarget{};
}

bool ModelReady(uint64_t chara) {
  const CharaHandle h = chara;
  return IsCharaModelReady(&h);
}

void WorkTask(TaskHandle) { (void)TalkTargetsFrame(); }

using script::commands::FloatArg;
using script::commands::IntArg;

uint64_t RegisterConversation(ScriptCall* call) {
  CharaHandle h = 0;
  if (!FirstPersonChara(IntArg(call, 0), &h)) return 0;
  // The script gives whole numbers and the angle in degrees: 90 becomes about 1.5708 radians.
  const bool ok = RegisterTalkTarget(h, float(IntArg(call, 1)), float(IntArg(call, 2)) * kRadiansPerDegree,
                                     float(IntArg(call, 3)), IntArg(call, 4));
  return ok ? 1 : 0;
}

uint64_t UnregisterConversation(ScriptCall* call) {
  CharaHandle h = 0;
  if (FirstPersonChara(IntArg(call, 0), &h)) UnregisterTalkTarget(h);
  return 0;
}

}  // namespace

const TalkTargets& GetTalkTargets() { return gTalk; }

// Resets the entries without releasing their scopes; ReleaseTalkTargets does that and has to run
// while the entries still hold the handles. A task that is still alive is kept, so repeated calls
// do not add a second one.
void InitTalkTargets() {
  for (int32_t i = 0; i < kTalkTargetsMax; ++i) gTalk.entries[i] = TalkTarget{};
  gTalk.count = 0;
  if (!TaskIsAlive(&gTalk.task) && !TaskCreate(&gTalk.task, 1, WorkTask, kPriority, nullptr, "TaskWorkConversation"))
    gTalk.task = 0;
}

// Removes from the end, so no entry has to be moved.
void ReleaseTalkTargets() {
  while (gTalk.count > 0) RemoveAt(gTalk.count - 1);
}

bool RegisterTalkTarget(uint64_t chara, float radius, float halfAngle, float parameter, int32_t iconKind) {
  const CharaHandle h = chara;
  if (!IsCharaValid(&h)) return false;
  // Looked up before the capacity check, so that a character already in a full table can still be
  // updated.
  int32_t i = Find(chara);
  if (i < 0) {
    if (gTalk.count >= kTalkTargetsMax) return false;
    i = gTalk.count++;
    gTalk.entries[i] = TalkTarget{};
    gTalk.entries[i].chara = chara;
    // A failed creation does not refuse the target: the entry stays with scope 0, which the
    // callback ignores.
    if (!field_event::ScopeCreate(&gTalk.entries[i].scope, 0)) gTalk.entries[i].scope = 0;
  }
  TalkTarget& e = gTalk.entries[i];
  e.radius = radius > 0 ? radius : kDefaultRadius;
  e.halfAngle = halfAngle > 0 ? halfAngle : kDefaultAngle;
  e.parameter = parameter > 0 ? parameter : kDefaultParameter;
  e.iconKind = iconKind;
  // Registering again also drops a request still waiting.
  e.talkRequested = false;
  field_event::ScopeSetCallback(e.scope, TalkTargetScopeEvent);
  return true;
}

void UnregisterTalkTarget(uint64_t chara) {
  const CharaHandle h = chara;
  // The entry of a character that is no longer valid is left for the next TalkTargetsFrame to
  // remove.
  if (!IsCharaValid(&h)) return;
  const int32_t i = Find(chara);
  if (i >= 0) RemoveAt(i);
}

bool TalkTargetScopeEvent(ScopeHandle scope, int32_t code) {
  // Scope 0 marks an entry without a scope and must not match one.
  if (scope == 0) return false;
  for (int32_t i = 0; i < gTalk.count; ++i) {
    TalkTarget& e = gTalk.entries[i];
    if (e.scope != scope) continue;
    if (code == 1 || code == 4) field_event::ScopeSetFlag(scope, field_event::kScopeEnabled, ModelReady(e.chara));
    if (code == 2 && ModelReady(e.chara) && CSysInput::IsActionPressed(kActAction)) e.talkRequested = true;
    break;
  }
  return false;
}

uint64_t TalkTargetsFrame() {
  const bool locked = GetSystemFlag(kFlagControlLock);
  // The index advances only when nothing was removed, because RemoveAt puts the next entry at i.
  for (int32_t i = 0; i < gTalk.count;) {
    const CharaHandle h = gTalk.entries[i].chara;
    if (!IsCharaValid(&h)) {
      RemoveAt(i);
      continue;
    }
    if (locked) gTalk.entries[i].talkRequested = false;
    ++i;
  }
  // Comes after the sweep, so invalid characters leave even while talking is blocked. The lock has
  // cleared the requests by now; under the other two flags they stay for a later frame.
  if (GetSystemFlag(kFlagSaveInfoBusy) || GetSystemFlag(kFlagPaused) || locked) return 0;
  const CharaHandle player = GetPlayerCharaHandle();
  const CharaObject* p = GetCharaObject(&player);
  if (p == nullptr) return 0;
  const Vec3 pp = p->position;
  const float pr = p->sweepRadius, heading = p->yaw;
  float bestDistance = FLT_MAX, bestAngle = kTwoPi;
  int32_t best = -1;
  for (int32_t i = 0; i < gTalk.count; ++i) {
    TalkTarget& e = gTalk.entries[i];
    const CharaHandle h = e.chara;
    const CharaObject* o = GetCharaObject(&h);
    if (o == nullptr) continue;
    const Vec3 tp = o->position;
    const float tr = o->sweepRadius;
    field_event::ScopeSetCircle(e.scope, tp, tr + e.radius + pr);
    field_event::ScopeSetLookAtArc(e.scope, e.halfAngle);
    field_event::ScopeSetHeight(e.scope, e.parameter);
    const bool shown = e.iconKind >= 0 && ModelReady(e.chara);
    if (shown) field_event::ScopeSetActInfo(e.scope, e.iconKind, kIconPriority, 1);
    field_event::ScopeSetFlag(e.scope, field_event::kScopeEnabled, shown);
    if (!e.talkRequested) continue;
    // Cleared before the comparison, so the losers' requests are used up as well.
    e.talkRequested = false;
    if (e.chara == player) continue;
    const float dx = tp.x - pp.x, dy = tp.y - pp.y, dz = tp.z - pp.z;
    // The gap between the two bodies, not their centres: at range 72 with two radii of 15 it is
    // 42.
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz) - pr - tr;
    // A later entry replaces the best so far only if it is at most 3.0 farther and no worse faced.
    // With 40.71 at 45 degrees held, 42 straight ahead passes both checks (42 <= 43.71) and wins;
    // in the reverse order 40.71 passes the distance but fails the angle. Table order therefore
    // matters.
    if (distance > bestDistance + kTieDistance) continue;
    const float angle = std::fabs(std::atan2(dx, dz) - heading);
    if (angle > bestAngle) continue;
    best = i;
    bestDistance = distance;
    bestAngle = angle;
  }
  if (best < 0) return 0;
  const CharaHandle chosen = gTalk.entries[best].chara;
  // Leaves personId alone while an interrupt is pending, since the waiting handler may still need
  // the shared record.
  if (gMainScript == nullptr || gMainScript->HasInterrupt()) return chosen;
  gTalk.personId = GetCharaPersonId(&chosen);
  // Taken out first so that repeated talks do not register the same address again and again.
  gMainScript->UnregisterBlock(&gTalk.personId);
  gMainScript->RegisterReadOnlyBlock(&gTalk.personId, sizeof gTalk.personId);
  RaiseScenarioInterrupt(kInterruptTalk, &gTalk.personId);
  return chosen;
}

void RegisterTalkTargetCommands() {
  script::RegisterCommand(142, RegisterConversation);
  script::RegisterCommand(143, UnregisterConversation);
}

// The scripts' channel numbers over the NPC's flags, channels and blocks.
#include "field/npc/npc_script_channels.h"

#include <iterator>

#include "field/npc/ai_area.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_create.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/steering.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Script channels that are plain parameter channels (read and written
// unless `readOnly`), and those that are plain NPC flags.
struct Alias {
  // `script` is the number a script uses, `target` the NPC's own channel or flag number. The two
  // ranges overlap: script channel 35 leads to target 63, while target 35 is reached through
  // script channel 4.
  int32_t script, target;
  // Writes to such an entry are dropped without a report; reads work as usual.
  bool readOnly;
};
constexpr Alias kChannels[] = {{4, 35, false},  {5, 36, false},  {8, 39, true},   {9, 40, true},   {10, 41, true},
                               {11, 42, true},  {12, 43, true},  {13, 44, true},  {16, 45, true},  {17, 46, true},
                               {18, 47, true},  {20, 22, false}, {23, 53, false}, {24, 54, false}, {26, 55, false},
                               {27, 56, false}, {29, 58, false}, {30, 59, false}, {32, 60, false}, {33, 61, false},
                               {34, 62, false}, {35, 63, false}, {36, 64, false}, {37, 65, false}, {53, 71, false},
                               {71, 57, false}};
constexpr Alias kFlags[] = {{3, 1013, true},   {14, 1, true},     {15, 2, true},     {21, 1019, false},
                            {25, 1033, false}, {28, 1034, false}, {31, 1036, false}, {54, 1029, false},
                            {74, 1030, false}, {77, 1037, false}, {78, 1032, false}, {83, 1031, false},
                            {86, 1023, false}};

const Alias* Find(const Alias* table, int n, int32_t channel) {
  // Returns null when the channel is not in the table, which lets the callers go on to the next
  // group of channels.
  for (int i = 0; i < n; ++i)
    if (table[i].script == channel) return &table[i];
  return nullptr;
}

// The int32 field of the wander and chase timings behind channels 42-52.
int32_t* TimingField(NpcRecord& r, int32_t channel) {
  // Channels 46, 47 and 52 lie within this range but are floats, so they give null here and are
  // picked up by SpeedField. The pointer leads into the record and is valid only as long as the
  // record is.
  switch (channel) {
    case 42: return &r.wander.walkBase;
    case 43: return &r.wander.walkSpread;
    case 44: return &r.wander.idleBase;
    case 45: return &r.wander.idleSpread;
    case 48: return &r.wander.turnBase;
    case 49: return &r.wander.turnSpread;
    case 50: return &r.chase.chaseBase;
    case 51: return &r.chase.chaseSpread;
    default: return nullptr;
  }
}
float* SpeedField(NpcRecord& r, int32_t channel) {
  // Scripts pass whole numbers: a write stores the integer as a float, and a read drops the
  // fraction, so 150.7 reads as 150.
  switch (channel) {
    case 46: return &r.wander.walkSpeed;
    case 47: return &r.wander.runSpeed;
    case 52: return &r.chase.speed;
    case 81: return &r.move.hoverHeight;
    default: return nullptr;
  }
}

// Steering behaviour bits 0-4 of channels 57-61 and weights of 62-66.
constexpr int kSteeringBits[5] = {Steering::kSeek, Steering::kFlee, Steering::kArrive, 3, Steering::kFollowPath};

// Targets: the character of a person id added as target A or to targets B.
void SetTarget(NpcHandle npc, NpcRecord& r, int32_t list, int32_t person) {
  // Person 0 clears instead of adding: entry 0 of the chosen list is removed.
  if (person == 0) {
    NpcRemoveTarget(npc, list, 0);
    return;
  }
  // If the person has no live character, the list stays as it was.
  const uint64_t chara = FirstLiveChara(person);
  if (chara == 0) return;
  // To change target A, a script has to write 0 first and then the new person. List 1 is not held
  // back here.
  if (list == 0 && r.targetACount > 0) return;  // a held target stays
  NpcAddTarget(npc, list, chara, 0);
}

}  // namespace

int32_t NpcGetScriptChannel(NpcHandle npc, int32_t channel) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return 0;
  // The tables are asked first, then the timing and speed fields, the steering ranges and finally
  // the switch. A number added to an earlier group hides the same number in a later one.
  if (const Alias* a = Find(kChannels, int(std::size(kChannels)), channel)) return NpcGetIntParam(npc, a->target);
  if (const Alias* a = Find(kFlags, int(std::size(kFlags)), channel)) return NpcTestFlag(npc, a->target) ? 1 : 0;
  if (int32_t* f = TimingField(*r, channel)) return *f;
  if (float* f = SpeedField(*r, channel)) return int32_t(*f);
  // Can be null, so the uses of `s` below test it and read as 0 without it.
  Steering* s = r->steering.get();
  if (channel >= 57 && channel <= 61) return NpcIsSteeringBehaviourOn(npc, kSteeringBits[channel - 57]) ? 1 : 0;
  // Weights are exchanged in percent: a weight of 0.5 reads as 50. Channel 62 is index 0, seek.
  if (channel >= 62 && channel <= 66) return s ? int32_t(s->GetWeight(kSteeringBits[channel - 62]) * 100.0f) : 0;
  switch (channel) {
    // A stale handle has already answered 0, so this 1 tells a script that the NPC exists.
    case 1: return 1;
    case 2: return NpcGetKind(npc);
    // A talk executed (the NPC steps on in its lines) or simulated: the
    // chosen line's text id.
    case 6: return NpcTalkExecute(npc, false);
    case 7: return NpcTalkExecute(npc, true);
    case 19: return NpcMovesIn3D(npc) ? 1 : 0;
    // Radians inside, whole degrees for scripts: the default 1.0471976 reads as 60.
    case 22: return int32_t(r->sense.sightAngle * kDegreesPerRadian);
    case 39:
    case 40:
    // Channels 39 to 41 map to entries 1 to 3; entry 0 is not reached from here.
    case 41: return r->ring.chances[channel - 38];
    case 55: return r->ai.stateType;
    case 67: return AiAreaIsEnabled(r->move.moveArea) ? 1 : 0;
    case 68: return r->wander.speedMode;
    case 69: return NpcIsDormant(npc) ? 1 : 0;
    // Inverted: 1 as long as the record is not ready.
    case 70: return r->ready == 0 ? 1 : 0;
    case 72: return r->asleep;
    case 73: return r->followSuspension;
    case 79: return s ? int32_t(s->GetTurnThreshold() * kDegreesPerRadian) : 0;
    case 80: return r->move.hover;
    case 82: return int32_t(r->move.hoverRate * 100.0f);
    case 84: return s && s->TestOption(Steering::kHorizontalPath) ? 1 : 0;
    case 85: return s ? int32_t(s->GetWaypointTolerance()) : 0;
    default: return 0;
  }
}

void NpcSetScriptChannel(NpcHandle npc, int32_t channel, int32_t value) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  const bool on = value != 0;
  // The return stands outside the read-only test, so a read-only channel ends here too and its
  // value is discarded.
  if (const Alias* a = Find(kChannels, int(std::size(kChannels)), channel)) {
    if (!a->readOnly) NpcSetIntParam(npc, a->target, value);
    return;
  }
  if (const Alias* a = Find(kFlags, int(std::size(kFlags)), channel)) {
    if (!a->readOnly) NpcSetFlag(npc, a->target, on);
    return;
  }
  if (int32_t* f = TimingField(*r, channel)) {
    *f = value;
    return;
  }
  if (float* f = SpeedField(*r, channel)) {
    *f = float(value);
    return;
  }
  Steering* s = r->steering.get();
  if (channel >= 57 && channel <= 61) {
    NpcSetSteeringBehaviour(npc, kSteeringBits[channel - 57], on);
    return;
  }
  if (channel >= 62 && channel <= 66) {
    NpcSetSteeringWeight(npc, kSteeringBits[channel - 62], float(value) / 100.0f);
    return;
  }
  switch (channel) {
    case 19: NpcSetFlag(npc, 4, on); break;
    case 22: r->sense.sightAngle = float(value) * kRadiansPerDegree; break;
    // Writes all three chances at once and has no matching read, so reading channel 38 gives 0.
    // The cast keeps the low 8 bits: 300 would be stored as 44.
    case 38:
      for (int j = 1; j <= 3; ++j) r->ring.chances[j] = uint8_t(value);
      break;
    case 39:
    case 40:
    case 41: r->ring.chances[channel - 38] = uint8_t(value); break;
    // A write is a request to the state machine; reading channel 55 gives the state type the
    // record currently holds.
    case 55: NpcRequestFsmState(npc, value, true, false); break;
    case 56: NpcApplyChanges(npc, uint32_t(value)); break;
    case 67: AiAreaSetEnabled(r->move.moveArea, on); break;
    case 68: r->wander.speedMode = value; break;
    case 69: NpcSetDormant(npc, on); break;
    case 73: r->followSuspension = on ? 1 : 0; break;
    case 75: SetTarget(npc, *r, 0, value); break;
    case 76: SetTarget(npc, *r, 1, value); break;
    case 79:
      if (s) s->SetTurnThreshold(float(value) * kRadiansPerDegree);
      break;
    case 80: r->move.hover = on ? 1 : 0; break;
    case 82: r->move.hoverRate = float(value) / 100.0f; break;
    case 84:
      if (s) s->SetOption(Steering::kHorizontalPath, on);
      break;
    case 85: NpcSetWaypointTolerance(npc, float(value)); break;
    // Channels that can only be read, such as 1, 2, 70 and 72, end here along with unknown numbers
    // and change nothing.
    default: break;
  }
}

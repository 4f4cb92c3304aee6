// Footmarks: the table of characters with their feet, the edges of each
// foot's height, the ground's effects and the footstep.
#include "field/event/footmarks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/sysflag.h"
#include "field/event/event_worlds.h"
#include "field/event/ladders.h"
#include "field/event/person_script_commands.h"
#include "field/event/screen_fade.h"
#include "field/map/field_system.h"
#include "field/map/ground_effect.h"
#include "field/map/scenario.h"
#include "field/map/water_data.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/scene_objects.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/skeleton.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

// Entries 0 to count - 1 are in use without gaps, and a character appears at most once. RemoveAt
// shifts entries down, so an index or reference into the table is good only until the next
// removal.
Footmarks gMarks;
// Outlives InitFootmarkTable on purpose of the code there: a second start-up must not register the
// model listener twice.
bool gListening = false;

constexpr int kPriority = 21;
constexpr int32_t kDefaultBones[2] = {4182, 4191};
constexpr int32_t kDefaultMirror[2] = {1, 0};
constexpr float kLadderLowering = 8.0f;
constexpr int32_t kLadderFootstep = 11;
constexpr uint32_t kEffectFlags = 0x30200;
constexpr int32_t kPiyoLeader = 3, kPiyoTitle = 121;
constexpr const char* kPiyoStep = "SEL_KZ5_FS_PIYO";
// The position in this array is the effect kind, which does not follow the numbers in the names:
// kind 5 is E_A007_MUD and kind 8 is E_A006_SAKURA.
constexpr const char* kBuiltIn[9] = {"E_A001_FOOTMARK", "E_A002_CRACK",  "E_A003_SMOKE",
                                     "E_A004_SMOKE",    "E_A005_RIPPLE", "E_A007_MUD",
                                     "E_A008_SNOW",     "E_A009_SPLASH", "E_A006_SAKURA"};

int32_t Find(uint64_t chara) {
  if (chara == 0) return -1;
  for (int32_t i = 0; i < gMarks.count; ++i)
    if (gMarks.entries[i].chara == chara) return i;
  return -1;
}

void RemoveAt(int32_t i) {
  // Closes the gap and keeps the order: with three entries, removing index 1 moves entry 2 into
  // its place and resets slot 2. A loop that removes must therefore look at the same index again.
  std::copy(gMarks.entries + i + 1, gMarks.entries + gMarks.count, gMarks.entries + i);
  gMarks.entries[--gMarks.count] = FootmarkEntry{};
  // The task lives only as long as there is something to watch; AddFootmarkChara starts it again.
  if (gMarks.count == 0) {
    TaskKill(&gMarks.task);
    gMarks.task = 0;
  }
}

// The feet of the character's skeleton: the two default foot bones, those
// the skeleton lacks left out.
void ReadFeet(FootmarkEntry& e) {
  // Zeroed first, so a character without a skeleton ends with no feet and the frame loop passes
  // over it.
  e.footCount = 0;
  const CharaHandle h = e.chara;
  const Skeleton* sk = GetCharaSkeleton(&h);
  if (sk == nullptr) return;
  for (int k = 0; k < 2; ++k) {
    const int index = sk->FindBone(uint32_t(kDefaultBones[k]), -1);
    // A missing bone leaves no gap: a skeleton with just 4191 gets it as feet[0], still with its
    // own mirror value 0.
    if (index < 0) continue;
    FootRecord& f = e.feet[e.footCount++];
    // The reset puts the previous height at 0, under the threshold of 1.5, so a foot first seen in
    // the air counts as lifting and makes no step.
    f = FootRecord{};
    f.boneId = kDefaultBones[k];
    f.boneIndex = index;
    f.mirror = kDefaultMirror[k];
    sk->GetBoneBindPosition(&f.rest, index);
  }
}

// Bone indices and rest positions belong to the old skeleton and have to be read again. The
// entry's callback and label stay.
void ModelChanged(CharaHandle chara) {
  const int32_t i = Find(chara);
  if (i >= 0) ReadFeet(gMarks.entries[i]);
}

void WorkTask(TaskHandle) { FootmarkFrame(); }

// Kinds 0 to 8 are built in and 16 to 18 are the script slots, where the edge picks the name: kind
// 17 lifting reads names[1][1]. An empty slot or a kind in between gives null, and Spawn then
// makes nothing.
const char* EffectName(int32_t kind, int32_t edge) {
  if (kind >= 0 && kind < 9) return kBuiltIn[kind];
  if (kind >= 16 && kind < 16 + kFootmarkScriptSlots) {
    const char* name = gMarks.names[kind - 16][edge];
    return name[0] != 0 ? name : nullptr;
  }
  return nullptr;
}

bool Contains(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

struct EdgeTransform {
  Vec3 position;
  Vec3 angles;  // x tilt, heading, z tilt
  float scale;
};

void Spawn(int32_t kind, int32_t edge, const FootRecord& foot, const EdgeTransform& t) {
  // The ladder flag stops effects for whichever character is stepping, not just the one climbing.
  if (kind < 0 || GetSystemFlag(kFlagLadder)) return;
  const char* name = EffectName(kind, edge);
  if (name == nullptr) return;
  const MapEnvironment& env = MapEnvironmentRecords();
  GroundEffectSettings s;
  // The map's ground effect records have the last word: without a match for this kind and map
  // nothing spawns, and with one they supply scale, height, colour and value.
  if (!ChooseGroundEffect(static_cast<const uint8_t*>(env.groundEffectHeader),
                          reinterpret_cast<const uint8_t* const*>(env.groundEffects),
                          MapEnvironment::kGroundEffectSlots, kind, GetCurrentMapName(), &s))
    return;
  EffectArg arg;
  InitEffectParams(&arg);
  // Effects are created even while hidden, so that SetFootmarkEffectsVisible can reveal them
  // later.
  arg.flags = gMarks.effectsVisible ? kEffectFlags : kEffectFlags | kSceneFlagHidden;
  arg.value96 = foot.effectParameter;
  const float k = s.scale * t.scale;
  Matrix4 m, r;
  MtxScaling(&m, k, k, k);
  // One footprint effect serves both feet. The flip along x has to come before the turns, while x
  // is still the print's own side axis.
  if (kind == 0 && foot.mirror != 0) {
    Matrix4 mirror;
    MtxScaling(&mirror, -1, 1, 1);
    MtxMultiply(&m, &mirror, &m);
  }
  // Decided by the name, so a script's effect whose name contains either word, in capitals, is
  // laid on the water as well.
  const bool onWater = Contains(name, "RIPPLE") || Contains(name, "SPLASH");
  if (!onWater) {
    // Heading first, then the ground's tilt about z and x. The order matters, since turning after
    // tilting would swing the slope around with the character.
    MtxMultiply(&m, &m, MtxRotationY(&r, t.angles.y));
    MtxMultiply(&m, &m, MtxRotationZ(&r, t.angles.z));
    MtxMultiply(&m, &m, MtxRotationX(&r, t.angles.x));
  }
  // One unit above the surface: water at 25 puts a ripple at 26 before the record's height is
  // added.
  const float y = onWater ? GetWaterSurfaceHeight() + 1.0f : t.position.y;
  // The translation is written after the turns, which would otherwise rotate it too.
  m.m[3][0] = t.position.x;
  m.m[3][1] = y + s.height;
  m.m[3][2] = t.position.z;
  arg.matrix = m;
  arg.userFactor = s.value;
  for (int c = 0; c < 4; ++c) arg.colour[c] *= s.color[c];
  uint64_t effect = 0;
  // The group is what hiding and releasing search by; an effect left out of it would outlive
  // ReleaseFieldEffects.
  if (CreateEffectFromCharaPackMember(&effect, name, &arg)) EffectObjectSetGroup(effect, kFootmarkEffectGroup);
}

// The first source that applies wins: the owner's callback, the fixed label, the ladder's sound,
// then the ground's. The contact is taken by value because the ladder case rewrites it.
void Footstep(const FootmarkEntry& e, FootContact contact) {
  if (e.callback != nullptr) {
    e.callback(&contact, e.value);
    return;
  }
  if (const char* label = FixedFootstepLabel(e)) {
    FootstepEntry fixed{};
    // The record starts zeroed and the copy stops one short of the end, so a long label is cut but
    // still terminated.
    std::strncpy(fixed.label, label, sizeof fixed.label - 1);
    fixed.fieldVolume = fixed.battleVolume = 100.0f;
    PlayFootstepSe(contact, &fixed);
    return;
  }
  if (GetSystemFlag(kFlagLadder)) {
    const int32_t sound = GetLadderSe(-1);
    // A ladder without a sound is silent and does not fall back to the ground's step. Sound 2
    // would play as kind 11, variant 2.
    if (sound <= 0) return;
    contact.kind = kLadderFootstep;
    contact.variant = uint16_t(sound);
  }
  PlayFootstepSe(contact, nullptr);
}

// The ground under the foot's last position; without one, the tilt of the
// ground the character last stood on.
EdgeTransform TransformAt(const CharaHandle& h, const CharaObject* o, const FootRecord& foot, ShapeWorld* world) {
  // StepFeet calls this before it stores the new position, so the point is where the foot was on
  // the previous run, raised by 1.
  EdgeTransform t{{foot.previous.x, foot.previous.y + 1.0f, foot.previous.z}, {0, o->yaw, 0}, foot.scale};
  if (const float* tilt = GetCharaVectorA(&h)) {
    t.angles.x = tilt[0];
    t.angles.z = tilt[2];
  }
  FloorQuery q;
  q.point = foot.previous;
  q.maskA = o->collisionMask[0];
  q.maskB = o->collisionMask[1];
  CollisionHit hit{};
  ShapeWorld::FindFloor(world, q, &hit);
  // A floor found replaces both height and tilt, while the heading stays the character's own.
  if (hit.found) {
    t.position.y = hit.origin.y + hit.move.y + 1.0f;
    t.angles.x = hit.angles.x;
    t.angles.z = hit.angles.z;
  }
  return t;
}

// What every character's step of one run shares.
struct FrameState {
  ShapeWorld* world;
  CharaHandle player;
  bool ladder;  // the player climbs (flag 13 set, flag 11 clear)
  bool dark;    // the screen fade more than half opaque
};

void StepFeet(FootmarkEntry& e, const CharaHandle& h, CharaObject* o, const Skeleton* sk, const FrameState& f) {
  // The root bone's world position, which also brings the world matrix up
  // to date for the feet.
  Vec3 root;
  GetCharaPosition(&h, &root, 0);
  const Matrix4& worldMatrix = o->world;
  // Feet are watched while the character stands on the ground and shows.
  const bool watched = !((o->flags >> 9) & 1) && (o->contactFlags & CharaContact::kResting);
  const bool ladder = f.ladder && h == f.player;
  // The ground word packs four-bit fields. 0x5132 reads from the low end as step variant 2, step
  // kind 3, footprint class 1 and ground kind 5; the next field up is a second ground kind.
  const uint32_t ground = uint32_t(o->groundHit[0]);
  for (int32_t k = 0; k < e.footCount; ++k) {
    FootRecord& foot = e.feet[k];
    Vec3 local, at;
    sk->GetBonePosition(&local, foot.boneIndex);
    Vec3TransformPoint(&at, &local, &worldMatrix);
    // Measured from the root and less the bind pose, so a foot standing as in the bind pose gives
    // about 0 wherever the character is.
    float height = at.y - root.y - foot.rest.y;
    if (watched) {
      if (ladder) height -= kLadderLowering;
      // A height equal to the threshold counts as down: 10 then 1.5 is a landing, and 1.5 then 1.0
      // is nothing new. The two conditions exclude each other.
      const bool down = !f.dark && foot.previousHeight > foot.threshold && foot.threshold >= height;
      const bool lifting = !f.dark && height > foot.threshold && foot.threshold >= foot.previousHeight;
      if (down || lifting) {
        const EdgeTransform t = TransformAt(h, o, foot, f.world);
        const int32_t edge = down ? 0 : 1;
        if (down) {
          // The print and the footstep belong to landing alone, whereas the two ground kinds below
          // are asked on both edges.
          Spawn(FootprintClassKind(int32_t((ground >> 8) & 15)), 0, foot, t);
          FootContact contact{uint16_t((ground >> 4) & 15),
                              uint16_t(ground & 15),
                              FootstepFlags(h),
                              {o->position.x, o->position.y, o->position.z}};
          Footstep(e, contact);
        }
        Spawn(GroundKindEffect(int32_t((ground >> 12) & 15), edge), edge, foot, t);
        Spawn(GroundKindEffect(int32_t((ground >> 16) & 15), edge), edge, foot, t);
      }
    }
    // Stored in the air and under the fade as well, so an edge that passed unseen is not played
    // late once watching resumes.
    foot.previous = at;
    foot.previousHeight = height;
  }
}

using script::commands::IntArg;
using script::commands::PointerArg;
using script::commands::TextArg;

uint64_t FootmarkCommand(ScriptCall* call) {
  switch (call->id) {
    case 228:
      for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) AddFootmarkChara(h);
      break;
    case 229:
      for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) FootmarkCharaRemove(h);
      break;
    case 486: {
      const int32_t slot = IntArg(call, 0), edge = IntArg(call, 2);
      // A slot outside 0 to 2 or an edge other than 0 and 1 would write beyond the names, so the
      // command is ignored.
      if (slot < 0 || slot >= kFootmarkScriptSlots || edge < 0 || edge > 1) break;
      const char* name = TextArg(call, 1);
      char* out = gMarks.names[slot][edge];
      // Clearing first lets a null name empty the slot and keeps the last byte zero after the
      // copy.
      std::memset(out, 0, kFootmarkNameSize);
      if (name != nullptr) std::strncpy(out, name, kFootmarkNameSize - 1);
      break;
    }
    case 633: {
      const char* label = PointerArg(call, 1) != 0 ? TextArg(call, 1) : nullptr;
      for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) {
        const int32_t i = Find(h);
        // The command does not enter characters; one that is not in the table is passed over.
        if (i < 0) continue;
        // The label takes the place of any footstep callback.
        FootmarkEntry& e = gMarks.entries[i];
        e.callback = nullptr;
        e.value = 0;
        std::memset(e.label, 0, sizeof e.label);
        if (label != nullptr) std::strncpy(e.label, label, sizeof e.label - 1);
      }
      break;
    }
    case 634: ReleaseAllEffects(false); break;
    default: break;
  }
  return 0;
}

}  // namespace

const Footmarks& GetFootmarks() { return gMarks; }

// Forgets the task handle without killing the task, so it belongs where no footmark task is
// running.
void InitFootmarkTable() {
  for (int32_t i = 0; i < gMarks.count; ++i) gMarks.entries[i] = FootmarkEntry{};
  gMarks.count = 0;
  gMarks.task = 0;
  gMarks.effectsVisible = true;
  ClearFootmarkEffects();
  if (!gListening) RegisterCharaListener(ModelChanged);
  gListening = true;
}

bool AddFootmarkChara(uint64_t chara) {
  const CharaHandle h = chara;
  if (chara == 0 || !IsCharaValid(&h)) return false;
  int32_t i = Find(chara);
  if (i < 0) {
    // The limit is tested for new characters only, so one already entered can be entered again in
    // a full table.
    if (gMarks.count >= kFootmarkCharas) return false;
    i = gMarks.count++;
    gMarks.entries[i] = FootmarkEntry{};
    gMarks.entries[i].chara = chara;
  }
  FootmarkEntry& e = gMarks.entries[i];
  // Entering again also restarts the feet, with their previous heights back at 0.
  ReadFeet(e);
  e.callback = nullptr;
  e.value = 0;
  std::memset(e.label, 0, sizeof e.label);
  // A failed start still leaves the entry in place, and the next call tries the task again.
  if (!TaskIsAlive(&gMarks.task) && !TaskCreate(&gMarks.task, 1, WorkTask, kPriority, nullptr, "TaskWorkFootMark"))
    gMarks.task = 0;
  return true;
}

void FootmarkCharaRemove(uint64_t chara) {
  const int32_t i = Find(chara);
  if (i >= 0) RemoveAt(i);
}

void SetFootmarkChara(uint64_t chara, FootmarkCallback callback, uint64_t value) {
  const int32_t i = Find(chara);
  if (i < 0) return;
  gMarks.entries[i].callback = callback;
  gMarks.entries[i].value = value;
  // Whichever of label and callback is set last has to win, so the label goes even when the
  // callback is null.
  std::memset(gMarks.entries[i].label, 0, sizeof gMarks.entries[i].label);
}

// Despite the name the entry stays; the character just returns to the default choice of footstep.
void RemoveFootmarkChara(uint64_t chara) { SetFootmarkChara(chara, nullptr, 0); }
bool IsFootmarkChara(uint64_t chara) { return Find(chara) >= 0; }
int32_t CountFootmarkCharas() { return gMarks.count; }

void ClearFootmarkEffects() { std::memset(gMarks.names, 0, sizeof gMarks.names); }

void SetFootmarkEffectsVisible(bool on) {
  // Set before the walk over live effects, because Spawn reads it for those still to come.
  gMarks.effectsVisible = on;
  EffectIterator it;
  for (EffectIteratorBegin(&it, kFootmarkEffectGroup); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it))
    if (EffectObjectRecord* r = EffectObjectLock(EffectIteratorHandle(&it))) {
      r->arg.flags = on ? r->arg.flags & ~kSceneFlagHidden : r->arg.flags | kSceneFlagHidden;
      MutexUnlock(&r->lock);
    }
}

bool GetFootmarksEnabled() { return gMarks.effectsVisible; }

void ReleaseAllEffects(bool synchronous) {
  // Handles are gathered first, so that the walk over the group is finished before releasing
  // changes it.
  uint64_t effects[kEffectObjectSlots];
  int32_t n = 0;
  EffectIterator it;
  for (EffectIteratorBegin(&it, kFootmarkEffectGroup); !EffectIteratorAtEnd(&it) && n < kEffectObjectSlots;
       EffectIteratorNext(&it))
    effects[n++] = EffectIteratorHandle(&it);
  for (int32_t k = 0; k < n; ++k) {
    EffectObjectSetFlags(effects[k], kEffectFlagReleasing, true);
    EffectObjectRelease(&effects[k], synchronous);
  }
}

void ReleaseFieldEffects() {
  ReleaseAllEffects(false);
  while (gMarks.count > 0) RemoveAt(gMarks.count - 1);
  // RemoveAt has already killed the task if there were entries; this covers a table that was empty
  // from the start.
  TaskKill(&gMarks.task);
  gMarks.task = 0;
}

// Class 5 cracks, class 15 takes script slot 0 (kind 16), and the other classes from 1 to 14 leave
// the plain print.
int32_t FootprintClassKind(int32_t footprintClass) {
  if (footprintClass <= 0 || footprintClass > 15) return -1;
  if (footprintClass == 5) return 1;
  if (footprintClass == 15) return 16;
  return 0;
}

int32_t GroundKindEffect(int32_t groundKind, int32_t edge) {
  struct Row {
    int32_t ground, down, lifting;
  };
  // Ground kind 7 acts on lifting alone, and 14 and 15 use script slots 1 and 2 on both edges.
  // Thus kind 14 lifting gives 17.
  static constexpr Row kRows[] = {{1, 5, -1}, {2, 3, -1}, {4, 4, -1},   {5, 7, -1},  {6, 2, -1},
                                  {7, -1, 6}, {8, 8, -1}, {14, 17, 17}, {15, 18, 18}};
  for (const Row& r : kRows)
    if (r.ground == groundKind) return edge == 0 ? r.down : r.lifting;
  return -1;
}

const char* FixedFootstepLabel(const FootmarkEntry& e) {
  // The returned pointer is into the entry itself, so it must be used before the table changes.
  if (e.label[0] != 0) return e.label;
  const CharaHandle h = e.chara;
  if (!GetSystemFlag(kFlagFieldControllable) || h != GetPlayerCharaHandle()) return nullptr;
  const CGameData& game = GetGameData();
  if (game.GetPartyTop() != kPiyoLeader) return nullptr;
  const CPCStatus* leader = game.GetPCStatus(kPiyoLeader);
  return leader != nullptr && leader->GetTitle() == kPiyoTitle ? kPiyoStep : nullptr;
}

uint32_t FootstepFlags(uint64_t chara) {
  const CharaHandle h = chara;
  // Soft is tested first and wins if both classes should answer true.
  if (EvaluateMotionCondition(3, h, 0.0f) || EvaluateMotionCondition(3, h, -1.0f)) return kFootContactSoft;
  return EvaluateMotionCondition(4, h, 0.0f) ? 1u : 0u;
}

void FootmarkFrame() {
  // These early returns leave the stored heights alone, so a foot that crosses the threshold
  // meanwhile shows its edge on the first run afterwards. Characters that are gone also stay
  // entered until then.
  if (GetSystemFlag(kFlagSaveInfoBusy) || GetSystemFlag(kFlagNoAutoResume) || GetSystemFlag(kFlagPaused)) return;
  FrameState f;
  f.world = field_event::PlayerMapWorld();
  if (f.world == nullptr) return;
  f.player = GetPlayerCharaHandle();
  f.ladder = GetSystemFlag(kFlagLadder) && !GetSystemFlag(kFlagControlLock);
  f.dark = GetFadeAlpha() > 0.5f;
  // The index moves on only when the entry stays, because RemoveAt brings the next one into the
  // same slot.
  for (int32_t i = 0; i < gMarks.count;) {
    FootmarkEntry& e = gMarks.entries[i];
    const CharaHandle h = e.chara;
    CharaObject* o = GetCharaObject(&h);
    if (o == nullptr) {
      RemoveAt(i);
      continue;
    }
    if (const Skeleton* sk = GetCharaSkeleton(&h)) StepFeet(e, h, o, sk, f);
    ++i;
  }
}

void RegisterFootmarkCommands() {
  for (int id : {228, 229, 486, 633, 634}) script::RegisterCommand(id, FootmarkCommand);
}

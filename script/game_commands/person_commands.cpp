// Person commands: get_free_id, deleting persons (ScriptDeletePerson,
// delete_person, delete_person_range, delete_person_blocking),
// set_instance_person, dynamic bones, bone rotations, look-at reset and
// motion-layer times.
#include <algorithm>
#include <vector>

#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/look_at.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/game_commands/game_commands.h"

namespace script::game_commands {
namespace {

using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::LoadWords;
using script::commands::PointerArg;
using script::commands::TextArg;

// The handles the person filter selects, in the iterator's order.
std::vector<CharaHandle> Persons(int32_t person) {
  // The handles are copied out before anyone acts on them, so the iterator is finished by the time
  // a caller deletes or changes a character. With no match the vector is empty and the callers'
  // loops simply do nothing.
  std::vector<CharaHandle> out;
  CharaIterator it;
  for (CharaIterator::Begin(&it, person); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    out.push_back(h);
  }
  return out;
}

// Both hooks run before ReleaseChara, while the handle still names the character they have to let
// go of. Each hook is optional, and the NPC step needs both of its hooks. The handle is a copy, so
// the release cannot alter the caller's own.
void Delete(CharaHandle h) {
  const GameCommandHooks& hooks = GetGameCommandHooks();
  if (hooks.unregisterTalkTarget) hooks.unregisterTalkTarget(h);
  if (hooks.isNpcChara && hooks.releaseNpcByChara && hooks.isNpcChara(h)) hooks.releaseNpcByChara(h);
  ReleaseChara(&h, false);
}

// Finds the lowest id from 4000 to 4999 that neither a person nor the effectStateUsed hook claims.
// With persons 4000 and 4001 present and no hook installed, the result is 4002. The result is 0
// when the whole range is taken.
uint64_t GetFreeId(ScriptCall*) {
  const GameCommandHooks& hooks = GetGameCommandHooks();
  // Slot i stands for id 4000 + i, so 4999 lands in slot 999. Ids outside the range are skipped
  // below, which keeps the index within the 1000 slots.
  std::vector<bool> used(1000, false);
  for (CharaHandle h : Persons(0)) {
    const int32_t id = GetCharaPersonId(&h);
    if (id >= 4000 && id <= 4999) used[size_t(id - 4000)] = true;
  }
  for (int32_t id = 4000; id <= 4999; ++id)
    if (!used[size_t(id - 4000)] && !(hooks.effectStateUsed && hooks.effectStateUsed(uint32_t(id)))) return id;
  return 0;
}

// The two bounds may come in either order and both are included: (20, 10) and (10, 20) each delete
// persons 10 to 20. Unlike ScriptDeletePerson with person 0, this makes no exception for the focus
// character.
uint64_t DeletePersonRange(ScriptCall* call) {
  const int32_t lo = std::min(IntArg(call, 0), IntArg(call, 1));
  const int32_t hi = std::max(IntArg(call, 0), IntArg(call, 1));
  // All ids are read before the first deletion, so no id is asked of a handle that an earlier
  // Delete may have affected.
  std::vector<CharaHandle> picked;
  for (CharaHandle h : Persons(0)) {
    const int32_t id = GetCharaPersonId(&h);
    if (id >= lo && id <= hi) picked.push_back(h);
  }
  for (CharaHandle h : picked) Delete(h);
  return 0;
}

// Command 36 differs from 970 only in the wait flag, which ScriptDeletePerson ignores, so both
// have the same effect.
uint64_t DeletePerson(ScriptCall* call) {
  ScriptDeletePerson(IntArg(call, 0), false);
  return 0;
}

uint64_t ResetLookAt(ScriptCall* call) {
  for (CharaHandle h : Persons(IntArg(call, 0))) ResetCharaLookAt(&h);
  return 0;
}

uint64_t DeletePersonBlocking(ScriptCall* call) {
  ScriptDeletePerson(IntArg(call, 0), true);
  return 0;
}

// Makes an instance from the first person that matches argument 1, passing argument 0 on to the
// creation, and places it at arguments 2 to 4. The result is 1 once it is placed, and 0 when there
// is no source or no new object.
uint64_t SetInstancePerson(ScriptCall* call) {
  const std::vector<CharaHandle> source = Persons(IntArg(call, 1));
  if (source.empty()) return 0;
  CharaHandle created = 0;
  CreateCharaInstance(&source.front(), &created, IntArg(call, 0));
  // This lookup is the test of whether the creation worked; without an object, neither mask nor
  // position is set.
  CharaObject* object = GetCharaObject(&created);
  if (object == nullptr) return 0;
  SetCharaCollisionMask(&created, 0, 0x2000000);
  object->position = Vec3{FloatArg(call, 2), FloatArg(call, 3), FloatArg(call, 4)};
  return 1;
}

uint64_t ForceUpdateDynamicBone(ScriptCall* call) {
  for (CharaHandle h : Persons(IntArg(call, 0))) ForceUpdateDynamicBones(&h);
  return 0;
}

// Two commands share this body and differ in layout: 549 has three floats in arguments 2 to 4 and
// the blend in 5, while 540 has a pointer to three floats in 2 and the blend in 3.
uint64_t SetRotateBone(ScriptCall* call) {
  float rotation[3] = {};
  const float* given = nullptr;
  float blend;
  if (call->id == 549) {
    rotation[0] = FloatArg(call, 2);
    rotation[1] = FloatArg(call, 3);
    rotation[2] = FloatArg(call, 4);
    given = rotation;
    blend = FloatArg(call, 5);
  } else {
    // A rotation given but not readable leaves the bone unrotated.
    if (const uint64_t p = PointerArg(call, 2); p != 0 && LoadWords<3>(call, p, rotation)) given = rotation;
    blend = FloatArg(call, 3);
  }
  for (CharaHandle h : Persons(IntArg(call, 0))) SetCharaBoneRotation(&h, IntArg(call, 1), given, blend);
  return 0;
}

uint64_t ClearRotateBone(ScriptCall* call) {
  for (CharaHandle h : Persons(IntArg(call, 0))) ClearCharaBoneRotations(&h, FloatArg(call, 1));
  return 0;
}

// Persons without a motion controller are skipped, and the rest still get the new time.
uint64_t SetMotionTime(ScriptCall* call) {
  for (CharaHandle h : Persons(IntArg(call, 0)))
    if (MotionController* m = GetCharaMotionController(&h)) SetMotionLayerTime(m, IntArg(call, 1), FloatArg(call, 2));
  return 0;
}

// get_motion_define_param(set, definition, code, out): the out value is
// written only when the definition has that parameter.
uint64_t GetMotionDefineParamCommand(ScriptCall* call) {
  const char* set = TextArg(call, 0);
  const char* define = TextArg(call, 1);
  float value = 0;
  // Argument 3 is looked at only after a hit, and a zero pointer drops the value. The command
  // returns 0 either way, so the result does not tell a hit from a miss.
  if (set && define && GetMotionDefineParam(set, define, IntArg(call, 2), &value))
    if (const uint64_t out = PointerArg(call, 3)) script::commands::StoreWords<1>(call, out, &value);
  return 0;
}

// get_motion_time (840) and get_motion_totaltime (941) of the first person.
uint64_t GetMotionTime(ScriptCall* call) {
  const std::vector<CharaHandle> persons = Persons(IntArg(call, 0));
  if (persons.empty()) return 0;
  const MotionController* m = GetCharaMotionController(&persons.front());
  if (m == nullptr) return 0;
  const int layer = IntArg(call, 1);
  // Layers 0 to 7 are accepted; -1 or 8 gives 0, the same answer as for a missing person or
  // controller.
  if (layer < 0 || layer > 7) return 0;
  return FloatResult(call->id == 840 ? GetMotionLayerTime(m, layer) : GetMotionLayerTotalTime(m, layer));
}

// A zero alias pointer removes the alias of the name, and readable text sets it. TextArg gives
// null both for zero and for text it refuses, so the raw pointer is checked to tell the two apart.
uint64_t SetMotionAliasCommand(ScriptCall* call) {
  const char* name = TextArg(call, 1);
  if (name == nullptr) return 0;
  const char* alias = TextArg(call, 2);
  if (alias == nullptr && PointerArg(call, 2) != 0) return 0;  // a refused alias changes nothing
  for (CharaHandle h : Persons(IntArg(call, 0))) {
    MotionController* m = GetCharaMotionController(&h);
    if (m == nullptr) continue;
    if (alias != nullptr)
      SetMotionAlias(m, name, alias);
    else
      RemoveMotionAlias(m, name);
  }
  return 0;
}

// Looks at layer 0 only and answers 1 as soon as one matching person has bit 0 set and bit 2
// clear. Flags 1 or 3 count, flags 5 do not.
uint64_t IsMotion(ScriptCall* call) {
  for (CharaHandle h : Persons(IntArg(call, 0))) {
    const MotionController* m = GetCharaMotionController(&h);
    if (m == nullptr) continue;
    const uint32_t flags = GetMotionLayerFlags(m, 0);
    if ((flags & 1) && !(flags & 4)) return 1;
  }
  return 0;
}

}  // namespace

// Each pass starts a new iterator, because Delete changes the list the old one was walking. The
// loop ends only because a released character no longer turns up in the next pass.
void ScriptDeletePerson(int32_t person, bool wait) {
  (void)wait;  // the character system releases at once
  for (;;) {
    CharaIterator it;
    CharaIterator::Begin(&it, person);
    // Person 0 spares the first entry when it is the focus character. With the list focus, A, B,
    // the passes delete A, then B, and the third steps over the focus and finds the end.
    if (person == 0 && !CharaIterator::IsEnd(&it)) {
      CharaHandle first = 0;
      CharaIterator::GetHandle(&it, &first);
      // Two handles that are both dead count as the same character here, even if their values
      // differ.
      const bool bothInvalid = !IsCharaValid(&first) && !IsCharaValid(&FocusCharaHandle);
      if (first == FocusCharaHandle || bothInvalid) CharaIterator::Next(&it);
    }
    if (CharaIterator::IsEnd(&it)) return;
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    Delete(h);
  }
}

// SetRotateBone and GetMotionTime are each registered under two ids and tell them apart by
// call->id. A further id for either would take the branch of 540 or 941.
void RegisterPersonCommands() {
  RegisterCommand(248, ForceUpdateDynamicBone);
  RegisterCommand(263, GetFreeId);
  RegisterCommand(333, SetInstancePerson);
  RegisterCommand(438, DeletePersonRange);
  RegisterCommand(36, DeletePerson);
  RegisterCommand(970, DeletePersonBlocking);
  RegisterCommand(565, ResetLookAt);
  RegisterCommand(540, SetRotateBone);
  RegisterCommand(549, SetRotateBone);
  RegisterCommand(550, ClearRotateBone);
  RegisterCommand(839, SetMotionTime);
  RegisterCommand(202, GetMotionDefineParamCommand);
  RegisterCommand(840, GetMotionTime);
  RegisterCommand(941, GetMotionTime);
  RegisterCommand(905, IsMotion);
  RegisterCommand(477, SetMotionAliasCommand);
}

}  // namespace script::game_commands

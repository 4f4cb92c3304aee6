// Look-at, gadget, extra-part and map-part commands of the event scripts.
#include "field/event/person_part_commands.h"

#include <cstring>
#include <vector>

#include "engine/file/load_file.h"
#include "field/event/person_script_commands.h"
#include "field/map/map_pool.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/look_at.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

using script::commands::AddressResult;
using script::commands::BoolResult;
using script::commands::IntArg;
using script::commands::TextArg;

// The live effect objects of a group (0: every one), in the pool's order.
std::vector<uint64_t> GroupEffects(int32_t group) {
  // The handles are gathered before anything acts on them, so a caller such as DeleteGadget can
  // release effects without changing the pool under a running iterator.
  std::vector<uint64_t> out;
  EffectIterator it;
  for (EffectIteratorBegin(&it, group); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it))
    out.push_back(EffectIteratorHandle(&it));
  return out;
}

uint64_t SetLookAt(ScriptCall* call) {
  const int32_t target = IntArg(call, 1);
  CharaHandle to = 0;
  // Target 0, or a person without a live character, ends up as handle 0. The call below still runs
  // for each looking person with that empty handle.
  if (target != 0 && !FirstPersonChara(target, &to)) to = 0;
  const int32_t kind = IntArg(call, 2);
  const float blend = float(IntArg(call, 3)), a = float(IntArg(call, 4)), b = float(IntArg(call, 5));
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) SetCharaLookAt(&h, to, kind, blend, a, b);
  return 0;
}

uint64_t SetLookAtDefine(ScriptCall* call) {
  const char* name = TextArg(call, 1);
  if (name == nullptr) return 0;
  // The first character that refuses the definition ends the loop, so those after it keep the one
  // they had.
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0)))
    if (!SetCharaLookAtDefine(&h, name)) break;
  return 0;
}

uint64_t DeleteGadget(ScriptCall* call) {
  for (uint64_t effect : GroupEffects(IntArg(call, 0))) EffectObjectRelease(&effect, false);
  return 0;
}

uint64_t GetGadgetArg(ScriptCall* call) {
  const std::vector<uint64_t> effects = GroupEffects(IntArg(call, 0));
  // Only id 915 carries an index. Id 131 shares this handler and takes the first effect of the
  // group.
  const int32_t index = call->id == 915 ? IntArg(call, 1) : 0;
  // The negative test must come before the cast, since -1 as size_t would be a huge number. With
  // three effects, 0 to 2 are accepted and 3 returns 0, as does an empty group.
  if (index < 0 || size_t(index) >= effects.size()) return 0;
  EffectObjectRecord* r = EffectObjectGet(effects[size_t(index)]);
  // The script receives the address of the field inside the record and not its value, so the
  // result depends on the record staying alive.
  return r != nullptr ? AddressResult(&r->arg) : 0;
}

uint64_t IsGadget(ScriptCall* call) {
  for (uint64_t effect : GroupEffects(IntArg(call, 0)))
    if (EffectObjectIsActive(effect)) return 1;
  return 0;
}

uint64_t SetKK(ScriptCall* call) {
  const int32_t group = IntArg(call, 0), value = IntArg(call, 2);
  const char* name = TextArg(call, 3);
  const auto& hooks = GetCharaEffectHooks();
  GadgetEntry gadget;
  // The order of the tests matters: the name and the hook are checked for null before the hook is
  // called. An unknown name returns 0.
  if (name == nullptr || hooks.findGadgetEntry == nullptr || !hooks.findGadgetEntry(&gadget, name)) {
    DebugPrintf("gdt:%s is not found\n", name ? name : "");
    return 0;
  }
  // The entry was found but its pack member is not loaded. This returns 1, unlike the unknown name
  // above, although nothing is attached to anyone here either.
  if (FindCharaPackMember(gadget.memberName) == nullptr) {
    DebugPrintf("(%s)%s is not on memory\n", name, gadget.memberName);
    return 1;
  }
  for (const CharaHandle& h : PersonCharas(IntArg(call, 1))) {
    // Reset for each character, so a nonzero handle afterwards belongs to this character. Only
    // then is the group set, which is what lets the gadget commands find the effect by group
    // later.
    uint64_t effect = 0;
    SetCharaKK(&h, &effect, value, &gadget, true, false);
    if (effect != 0) EffectObjectSetGroup(effect, group);
  }
  return 1;
}

uint64_t DeleteKK(ScriptCall* call) {
  // Person 0 selects every live character. The list is built once and used for each effect,
  // because the group alone does not tell who wears it.
  const std::vector<CharaHandle> everyone = PersonCharas(0);
  for (uint64_t effect : GroupEffects(IntArg(call, 0))) {
    // Detaching comes before the release, so the handle passed to DeleteCharaKK still names an
    // effect this command has not released.
    for (const CharaHandle& h : everyone) DeleteCharaKK(&h, effect);
    EffectObjectRelease(&effect, false);
  }
  return 1;
}

uint64_t SetMapLayerParamCommand(ScriptCall* call) {
  // A null name needs no check here because SetMapLayerParam returns at once on it. The count of
  // changed parts is not passed on to the script.
  SetMapLayerParam(TextArg(call, 0), IntArg(call, 1), script::commands::FloatArg(call, 2));
  return 0;
}

}  // namespace

int32_t SetMapLayerParam(const char* name, int32_t type, float value) {
  if (name == nullptr) return 0;
  int32_t changed = 0;
  MapIterator it;
  for (MapIteratorBegin(&it, 3); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    const uint64_t map = MapIteratorHandle(&it);
    for (int32_t part = 0; part < MapGetPartCount(map); ++part) {
      const char* partName = MapGetPartName(map, part);
      // The match is exact and case-sensitive. The loop goes on after a hit, so parts sharing a
      // name are all changed.
      if (partName == nullptr || std::strcmp(partName, name) != 0) continue;
      auto set = [&](int32_t param, float v) { MapSetPartParam(map, part, param, v); };
      switch (type) {
        case 1: MapSetPartVisible(map, part, value > 0.0f); break;
        case 2: set(0, value); break;
        case 5: set(1, value); break;
        case 6: set(2, value == 0.0f ? 1.0f : 0.0f); break;
        case 7:
          // Type 7 sets together what types 8, 10 and 9 set one by one, in that order: the last
          // two are crossed, with 9 going to parameter 13 and 10 to 12.
          for (int32_t p = 11; p <= 13; ++p) set(p, value);
          break;
        case 8: set(11, value); break;
        case 9: set(13, value); break;
        case 10: set(12, value); break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: set(type + 3, value); break;
        // This continues the loop over the parts, whereas the breaks above only leave the switch.
        // An unknown type therefore skips the count below and the function returns 0.
        default: continue;
      }
      ++changed;
    }
  }
  return changed;
}

void RegisterPersonPartCommands() {
  struct Row {
    int id;
    ScriptCommand fn;
  };
  // Ids 131 and 915 share one handler that tells them apart by call->id, so changing either number
  // means changing the test in GetGadgetArg too.
  static constexpr Row kRows[] = {
      {65, SetLookAt},     {66, SetLookAtDefine}, {50, DeleteGadget},
      {131, GetGadgetArg}, {915, GetGadgetArg},   {132, IsGadget},
      {175, SetKK},        {176, DeleteKK},       {185, SetMapLayerParamCommand},
  };
  for (const Row& r : kRows) script::RegisterCommand(r.id, r.fn);
}

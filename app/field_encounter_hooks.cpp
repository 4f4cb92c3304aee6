// What the symbol encounters, the NPCs' ring-shot reactions and the ring
// shot itself reach above the field map: characters, effect objects, NPCs,
// the field camera and the battle, and the field's collision worlds.
#include "app/field_encounter_hooks.h"

#include "battle/core/battle_system.h"
#include "engine/file/load_file.h"
#include "field/world/field_area.h"
#include "field/world/world_navi.h"
#include "field/event/event_system.h"
#include "field/event/ring_shot.h"
#include "field/event/talk_targets.h"
#include "field/event/screen_fade.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_collider.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "field/map/symbol_encounter.h"
#include "field/npc/npc_system.h"
#include "field/npc/npc_talk.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/scene_objects.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"

namespace {

// Builds the callbacks through which symbol encounters, NPC reactions and the ring shot act on
// characters, effect objects, the camera and the battle. MakeSymbolHooks fills the largest set,
// InstallFieldEncounterHooks hands it over with three smaller ones, and the callbacks then run
// whenever those systems call them. Objects travel as 64-bit handles, and for symbols a kind value
// picks between the character path and the effect object path. Code that touches an object's
// record looks the handle up on that call and tests the result, so no record pointer is kept
// between calls.
constexpr uint32_t kEffectHidden = 0x20;
constexpr uint32_t kMarkFlags = 0x10010000;  // field colour filter, map-light tint
constexpr int32_t kMarkGroup = 20001;
constexpr uint32_t kRingMask = 0x8000000;

// Only the translation row is written. A mark that took over a gadget's matrix therefore keeps its
// orientation and scale when placeMark moves it.
void SetTranslation(Matrix4* m, const Vec3& at) { m->m[3][0] = at.x, m->m[3][1] = at.y, m->m[3][2] = at.z; }

bool CharaPosition(uint64_t chara, Vec3* out) {
  const CharaObject* o = GetCharaObject(&chara);
  if (o == nullptr) return false;
  *out = o->position;
  return true;
}

// An effect that still has a record but is no longer active counts as having no position. On
// false, `out` is left as it was.
bool EffectPosition(uint64_t effect, Vec3* out) {
  const EffectObjectRecord* r = EffectObjectGet(effect);
  if (r == nullptr || !EffectObjectIsActive(effect)) return false;
  *out = Vec3{r->arg.matrix.m[3][0], r->arg.matrix.m[3][1], r->arg.matrix.m[3][2]};
  return true;
}

void ReleaseEffect(uint64_t effect) {
  // The flag is set first, while the handle still leads to the record. The release call below is
  // made even when there is no record to flag.
  if (EffectObjectRecord* r = EffectObjectGet(effect)) r->arg.flags |= kEffectFlagReleasing;
  EffectObjectRelease(&effect, false);
}

void SetEffectHidden(uint64_t effect, bool hidden, const Vec3* at) {
  EffectObjectRecord* r = EffectObjectGet(effect);
  if (r == nullptr) return;
  // Only the hidden bit changes: 0x21 becomes 0x01 when shown again, and other flags survive both
  // ways.
  r->arg.flags = hidden ? (r->arg.flags | kEffectHidden) : (r->arg.flags & ~kEffectHidden);
  if (at) SetTranslation(&r->arg.matrix, *at);
}

SymbolEncounterHooks MakeSymbolHooks() {
  SymbolEncounterHooks h;
  // The character functions take the handle's address. This is the address of the lambda's own
  // copy, so a callee that changes it cannot alter the caller's handle.
  h.isAlive = [](int32_t kind, uint64_t o) {
    return kind == kSymbolChara ? IsCharaValid(&o) : EffectObjectIsActive(o);
  };
  // Character flag 6 admits a character whatever its map. Without it the character needs a map
  // that is active, and `map` is read only after the lookup has succeeded.
  h.mayRegister = [](uint64_t c) {
    if (GetCharaFlag(&c, 6)) return true;
    MapHandle map = 0;
    return GetCharaMap(&c, &map) != nullptr && MapIsActive(map);
  };
  h.position = [](int32_t kind, uint64_t o, Vec3* out) {
    if (kind != kSymbolChara) return EffectPosition(o, out);
    // The player's own character is never given a position as a symbol, nor is one whose model is
    // not ready. The validity test comes first, so the later calls are made only for a valid
    // handle.
    return IsCharaValid(&o) && o != GetPlayerCharaHandle() && IsCharaModelReady(&o) && CharaPosition(o, out);
  };
  h.collisionRadius = [](uint64_t c) { return GetCharaCollisionRadius(&c); };
  h.heading = [](uint64_t c) {
    const CharaObject* o = GetCharaObject(&c);
    return o ? o->yaw : 0.0f;
  };
  h.personId = [](uint64_t c) { return GetCharaPersonId(&c); };
  h.isModelReady = [](uint64_t c) { return IsCharaModelReady(&c); };
  h.hideChara = [](uint64_t c) { SetCharaFadeAlpha(&c, 0.0f); };
  h.release = [](int32_t kind, uint64_t o) {
    if (kind == kSymbolGadget) return ReleaseEffect(o);
    // The NPC is found through its character, so it has to go before the character is released.
    if (IsNpcChara(o)) ReleaseNpcByChara(o);
    ReleaseChara(&o, false);
  };
  // Resting parks a symbol without releasing it, so its handle stays usable for wake. Clearing the
  // velocity keeps a character from carrying its old motion into the home position.
  h.rest = [](int32_t kind, uint64_t o, const Vec3& home) {
    if (kind == kSymbolGadget) return SetEffectHidden(o, true, &home);
    if (IsNpcChara(o)) NpcSetAiEnabledByChara(o, false, false);
    SetCharaFlag(&o, 9, true);
    SetCharaFlag(&o, 5, true);
    if (CharaObject* c = GetCharaObject(&o)) c->position = home, c->velocity = Vec3{0, 0, 0};
  };
  // Undoes the flags and the AI switch set by rest, but not the move: the symbol carries on from
  // the home position.
  h.wake = [](int32_t kind, uint64_t o) {
    if (kind == kSymbolGadget) return SetEffectHidden(o, false, nullptr);
    if (IsNpcChara(o)) NpcSetAiEnabledByChara(o, true, false);
    SetCharaFlag(&o, 9, false);
    SetCharaFlag(&o, 5, false);
  };
  h.canEncounter = CanNpcCharaEncounter;
  h.encounterFlags = GetNpcEncounterFlags;
  // The values come from the focus character. When it cannot be found, none of the three outputs
  // is written.
  h.player = [](Vec3* at, float* radius, float* heading) {
    const CharaObject* o = GetCharaObject(&FocusCharaHandle);
    if (o == nullptr) return false;
    *at = o->position;
    *radius = GetCharaCollisionRadius(&FocusCharaHandle);
    *heading = o->yaw;
    return true;
  };
  h.stopPlayer = [] {
    if (CharaObject* o = GetCharaObject(&FocusCharaHandle)) o->velocity = Vec3{0, 0, 0};
  };
  h.isLoading = [] { return IsFieldCharaPackLoading(0) || IsFieldCharaPackLoading(1); };
  h.isFading = [] { return IsFading(); };
  // Returns 0 when the effect cannot be created, so a caller has to test the mark before using it.
  h.createMark = [](int32_t kind, uint64_t o, const Vec3& at) -> uint64_t {
    EffectArg arg;
    InitEffectParams(&arg);
    // A gadget's mark copies the gadget's whole matrix and ignores `at`. For a character, or a
    // gadget without a record, only the position is set, on the matrix InitEffectParams prepared.
    const EffectObjectRecord* gadget = kind == kSymbolGadget ? EffectObjectGet(o) : nullptr;
    if (gadget)
      arg.matrix = gadget->arg.matrix;
    else
      SetTranslation(&arg.matrix, at);
    arg.flags |= kMarkFlags;
    uint64_t mark = 0;
    if (!CreateEffectFromCharaPackMember(&mark, "E_A020", &arg)) return 0;
    EffectObjectSetGroup(mark, kMarkGroup);
    return mark;
  };
  h.releaseMark = ReleaseEffect;
  h.isMarkAlive = EffectObjectIsActive;
  h.placeMark = [](uint64_t mark, const Vec3& at) {
    if (EffectObjectRecord* r = EffectObjectGet(mark)) SetTranslation(&r->arg.matrix, at);
  };
  // The time is read from the mark's first child object, and a mark without children reports 0.
  h.markTime = [](uint64_t mark) {
    EffectChildIterator it;
    EffectChildIteratorBegin(&it, mark);
    return EffectChildIteratorAtEnd(&it) ? 0.0f : SceneObjectGetTime(EffectChildIteratorHandle(&it));
  };
  // The kind and handle play no part, only the point does. When the projection fails, `out` stays
  // unwritten.
  h.screenPoint = [](int32_t, uint64_t, const Vec3& at, float out[2]) {
    Vec3 p{0, 0, 0};
    if (!CameraProjectPoint(gCurrentFieldCamera, &p, at)) return false;
    out[0] = p.x, out[1] = p.y;
    return true;
  };
  // The encounter's battle parameters and whether the battle began, in
  // the log.
  h.startBattle = [] {
    namespace bp = BTL::bp;
    DebugPrintf("encounter: symbol battle, group %u, stage %u, formation %u, symbols %u, mode 0x%x\n",
                BTL::GetParamWord(bp::kGroup0), BTL::GetParamWord(bp::kStage), BTL::GetParamWord(bp::kFormation),
                BTL::GetParamWord(bp::kEncounterCount), BTL::GetParamWord(bp::kMode));
    // The battle is started by evaluating this argument, so removing the log line would also
    // remove the battle. The parameters are logged before it, as they stand at the start.
    DebugPrintf("encounter: battle %s\n", BTL::StartBattle() ? "started" : "not started");
  };
  h.playerAreaKind = field::world::GetPlayerFieldAreaKind;
  h.openWorldNavi = field::world::OpenWorldNavi;
  h.closeWorldNavi = field::world::CloseWorldNavi;
  // `fn` runs while the iteration is still open, and `user` is passed through untouched.
  h.forEach = [](int32_t kind, int32_t id, void (*fn)(uint64_t, void*), void* user) {
    if (kind == kSymbolGadget) {
      EffectIterator it;
      for (EffectIteratorBegin(&it, id); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it))
        fn(EffectIteratorHandle(&it), user);
      return;
    }
    // The iterator's filter is the person id (0: every character).
    CharaIterator it;
    for (CharaIterator::Begin(&it, id); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
      CharaHandle c = 0;
      CharaIterator::GetHandle(&it, &c);
      fn(c, user);
    }
  };
  h.objectId = [](int32_t kind, uint64_t o) {
    return kind == kSymbolChara ? GetCharaPersonId(&o) : EffectObjectGetGroup(o);
  };
  return h;
}

// The ring's path against the player's map's own ground, then the shared
// ground world that holds the field colliders (along the ground when the
// map has no world of its own); the group of the field collider hit.
bool CastRing(const Vec3& from, const Vec3& to, Vec3* hitAt, int32_t* boxGroup) {
  CharaHandle player = GetPlayerCharaHandle();
  MapHandle map = 0;
  // `own` ends up null in three cases: the player has no map, the map is not active, or its ground
  // is the shared one. CastFieldPath is then left with the shared world alone.
  ShapeWorld* own = GetCharaMap(&player, &map) != nullptr && MapIsActive(map) ? MapGetGroundWorld(map) : nullptr;
  // A ground shared into the ground world is no world of the map's own.
  if (own == GetSharedGroundWorld()) own = nullptr;
  return CastFieldPath(own, from, to, kRingMask, GetCharaCollisionMask(&player, 1), hitAt, boxGroup);
}

}  // namespace

void InstallFieldEncounterHooks() {
  SetSymbolEncounterHooks(MakeSymbolHooks());
  SetNpcRingShotHooks(NpcRingShotHooks{StopSorcererRingShot});
  SetNpcTalkTargetHooks(NpcTalkTargetHooks{RegisterTalkTarget, UnregisterTalkTarget});
  SetRingShotOps(RingShotOps{CastRing});
}

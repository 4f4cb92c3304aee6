// The NPC pool: allocation and release of records, the immediate set-up
// that binds a character, lookup, iteration, the flags the NPC layer
// serves, string slots, the goal-kind record and the character
// pass-throughs (motion, motion defines, scripts and aliases).
#include "field/npc/npc_pool.h"

#include <cstring>

#include "engine/crt.h"
#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "field/map/scope.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/steering.h"
#include "field/object/effect_objects.h"
#include "field/object/field_data_manager.h"
#include "field/object/field_row.h"
#include "field/object/npc_files.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/handle_pool.h"
#include "ui/window/window_base.h"
#include "ui/window/window_manager.h"

// Keeps the NPC records in a fixed pool and ties each to one character. Callers hold handles;
// nearly every function first turns the handle into a record and returns a neutral value when
// there is none. NpcCreate takes a slot and SetUp fills it, while NpcRelease undoes this in an
// order that frees owned objects before their handles are overwritten. The per-kind counts follow
// these two calls. Flag ids are routed to the character, to an area or to a field of the record,
// and motion calls change the character first and then note the result in the record's view.
NpcRecord::NpcRecord() = default;
// The pool outlives the character pool at the end of the process: a record
// destroyed then leaves its state without the state's exit, which would
// reach its character.
NpcRecord::~NpcRecord() { fsm.Abandon(); }

namespace {

HandlePool<NpcRecord, kNpcPoolSize> gPool;
// Indexed by the kind itself, so only the two kinds NpcCreate accepts may reach it.
uint32_t gKindCounts[2] = {};

// The result is terminated in every case, and a null source gives an empty name. Long names are
// cut: with a size of 4, "abcdef" becomes "abc". The size must be at least 1.
void CopyName(char* dst, size_t size, const char* src) {
  size_t n = 0;
  if (src)
    for (; n + 1 < size && src[n]; ++n) dst[n] = src[n];
  dst[n] = '\0';
}

// A null name matches nothing, not even another null.
bool SameName(const char* a, const char* b) { return a && b && engine::_stricmp(a, b) == 0; }

// The character view: bound character, its leading values, model name,
// controller and the define and script slots it reports.
void BindChara(NpcRecord* r, uint64_t chara) {
  // The whole view is replaced first, so if the character object is not found, position and
  // velocity hold defaults and not those of the record's last character.
  r->view = NpcCharaView{};
  r->view.chara = chara;
  if (const CharaObject* o = GetCharaObject(&chara)) {
    r->view.position = o->position;
    r->view.velocity = o->velocity;
    r->view.gravity = o->acceleration.y;
  }
  CopyName(r->view.modelName, sizeof r->view.modelName, GetCharaModelName(&chara));
  const MotionController* mc = GetCharaMotionController(&chara);
  r->view.hasController = mc != nullptr;
  for (int i = 0; i < 4; ++i) {
    const char* name = mc ? GetMotionDefineSetName(mc, i) : nullptr;
    // State 1 marks a name the character already had when it was bound, 0 an empty slot. The
    // setters below write 2 for a name given through the NPC.
    r->view.defines[i].state = name && name[0] ? 1 : 0;
    CopyName(r->view.defines[i].name, kNpcNameSize, name);
  }
  for (int i = 0; i < 8; ++i) {
    const char* name = GetCharaMotionScriptName(&chara, i);
    r->view.scripts[i].state = name && name[0] ? 1 : 0;
    // This keeps the character's own pointer next to the copied name; NpcSetMotionScript fetches
    // it again after a change.
    r->view.scripts[i].reported = name;
    CopyName(r->view.scripts[i].name, kNpcNameSize, name);
  }
  SetCharaFlag(&chara, 16, false);
}

void ResetTalk(NpcRecord* r) {
  r->talkable = 1;
  r->conversationRequested = 0;
  r->talkStyle = 1;
  r->inConversation = 0;
  r->talkRadius = r->talkValueB = 50.0f;
  // In terms of flags, 4 means 1017 on and 1015 and 1016 off.
  r->behaviourB = 4;
  // Negative means no window, which NpcIsMessageWindowOpen tests before it looks up the id.
  r->messageWindow = -1;
  r->flag1014 = r->flag1018 = 0;
  r->applyRadius = 1;
  r->radiusPointsValid = r->radiusExtraOn = 0;
  r->radiusA = r->radiusB = Vec3{};
  r->halfDistance = r->collisionRadius = r->radiusScale = r->radiusExtra = 1.0f;
  r->flag1019 = 1;
  r->behaviourC = 1;
  // A reused record must not keep the last NPC's line, counts or scores.
  r->talk = NpcTalkValues{};
}

// A sector area at `at`; 0 when the area pool is full.
uint64_t MakeArea(const Vec3& at, float radius, float angle, float height) {
  uint64_t h = 0;
  // Callers store the 0 as it is, so an NPC can exist without some of its areas.
  if (!AiAreaCreate(&h)) return 0;
  AiAreaSetSector(h, &at, radius, angle);
  AiAreaSetHeightTolerance(h, height);
  return h;
}

// Has to run before the movement or perception block is overwritten, because those blocks hold the
// only handles to the areas.
void ReleaseAreas(NpcRecord* r) {
  AiAreaRelease(&r->move.moveArea);
  AiAreaRelease(&r->sense.sight);
  AiAreaRelease(&r->sense.hearing);
  AiAreaRelease(&r->sense.territory);
}

// The handles are zeroed after release, so a second call finds nothing to free. Both SetUp and
// NpcRelease rely on that.
void ReleaseRing(NpcRecord* r) {
  if (r->ring.effect) EffectObjectRelease(&r->ring.effect, false);
  r->ring.effect = 0;
  if (r->ring.scope != 0) ScopeRelease(&r->ring.scope);
  r->ring.scope = 0;
  r->ring.balloon = -1;
}

// The kind, and the switches as a new record has them.
void ResetSwitches(NpcRecord* r, int32_t kind) {
  // NpcRelease passes -1 here, which belongs to neither kind, so it must save the old kind
  // beforehand.
  r->kind = kind;
  r->ready = 0;
  r->label[0] = '\0';
  r->flagWord = 0;
  r->aiEnabled = 1;
  r->asleep = 0;
  r->followSuspension = 1;
}

// The record must already be in the pool, since the flag and target calls below find it again by
// its handle. The order matters: positions come from the view bound in step 2, and the kind
// defaults come last because they write into blocks that the earlier steps reset.
void SetUp(NpcRecord* r, const NpcCreateInfo& info) {
  const NpcHandle self = r->handle;
  uint64_t chara = info.chara;
  // 1. Kind and switches.
  ResetSwitches(r, info.kind);
  for (std::string& s : r->strings) s.clear();
  // 2. The character.
  BindChara(r, chara);
  // 3. Talk values.
  ResetTalk(r);
  // 4. Movement and steering.
  r->move = NpcMovement{};
  r->unit.SetOwner(self);
  // An existing steering object is used again; Init and the settings below run in either case, so
  // no behaviour of an earlier NPC is carried over.
  if (!r->steering) r->steering = std::make_unique<Steering>();
  Steering& s = *r->steering;
  s.Init();
  s.SetVehicle(&r->unit);
  s.SetSummingMethod(Steering::kPrioritized);
  s.SetBehaviour(Steering::kSeek, true);
  s.SetWeight(Steering::kSeek, 1.0f);
  s.SetBehaviour(Steering::kArrive, true);
  s.SetWeight(Steering::kArrive, 1.0f);
  if (IsCharaModelShared(&chara)) s.SetOption(Steering::kStopWhenFull, false);
  s.SetBehaviour(Steering::kFlee, false);
  r->move.position = r->view.position;
  r->move.velocity = r->view.velocity;
  // The side vector is the velocity turned a quarter left in the ground plane: (3, 4) gives (-4,
  // 3). The vertical part is dropped.
  r->move.side = {-r->move.velocity.y, r->move.velocity.x, 0.0f};
  // 5. Perception.
  r->sense = NpcPerception{};
  const Vec3 at = r->move.position;
  // The ranges and angles are the defaults of the perception block assigned just above, so that
  // assignment must stay before the areas are made.
  r->sense.sight = MakeArea(at, r->sense.sightRange, r->sense.sightAngle, r->sense.sightHeight);
  r->sense.hearing = MakeArea(at, r->sense.hearingRange, 0.0f, r->sense.hearingHeight);
  r->sense.territory = MakeArea(at, r->sense.territoryRadius, 0.0f, r->sense.territoryHeight);
  // This is what flag 1036 reads, so a new territory reports it as on until the kind defaults
  // change it.
  AiAreaSetFlag(r->sense.territory, kAiAreaIgnoreHeight, true);
  r->sense.territoryCentre = at;
  // 6. AI.
  r->ai = NpcAi{};
  r->ai.active = 1;
  r->ai.mode = (info.bits & kNpcCreateGoalMode) ? 1 : 0;
  // The brain is made in both modes, so NpcGetBrain has one to return even when the goal mode bit
  // is not set.
  r->ai.brain = std::make_unique<GoalBrain<NpcHandle>>(self);
  r->fsm.Init(self, GetNpcFsmState(0));
  r->fsm.SetChangeHook(NpcFsmChangeHook);
  // 7. Ring, targets and the AI's parameter blocks.
  ReleaseRing(r);
  r->ring = NpcRing{};
  for (NpcTarget& t : r->targetA) t = NpcTarget{};
  for (NpcTarget& t : r->targetB) t = NpcTarget{};
  r->targetACount = r->targetBCount = 0;
  r->turn = NpcTurnState{};
  r->look = NpcLookState{};
  r->wall = r->ground = r->third = NpcPresence{};
  r->fixedHeightOn = r->scaledHeightOn = 0;
  r->fixedHeight = 15.0f;
  r->heightScale = 1.0f;
  r->stuckPosition = {1e8f, 1e8f, 1e8f};
  r->stuckCounter = 0;
  r->stuckLimit = 60;
  r->stuckTolerance = 0.9f;
  r->wander = NpcWander{};
  r->chase = NpcChase{};
  for (uint8_t& f : r->flags) f = 0;
  // 8. Kind defaults.
  const bool floorFollow = GetCharaFlag(&chara, 6);
  // Overrides the talkable value from ResetTalk, which is 1 for both kinds: an enemy ends up not
  // talkable.
  NpcSetFlag(self, 1013, info.kind == kNpcPerson);
  NpcSetFlag(self, 1029, info.kind == kNpcEnemy);
  // ResetTalk left this at 1, so the call matters for persons, who lose it here.
  NpcSetFlag(self, 1019, info.kind == kNpcEnemy);
  NpcSetFlag(self, 1018, info.kind == kNpcEnemy);
  if (info.kind == kNpcPerson) {
    NpcSetFlag(self, 1038, true);
    NpcSetFlag(self, 1039, false);
  }
  r->flags[3] = floorFollow ? 1 : 0;
  if (info.kind == kNpcEnemy && floorFollow) {
    if (GetSystemFlag(kFlagWorldMap)) SetCharaFlag(&chara, 6, false);
    // Clearing these makes height count again in the sight, hearing and territory areas, which
    // undoes the territory's setting from step 5 for enemies that follow the floor.
    for (int f : {1033, 1034, 1036}) NpcSetFlag(self, f, false);
  }
  // When no area is left, the movement block keeps its default handle and origin, and set-up goes
  // on.
  if (const uint64_t area = MakeArea(at, 500.0f, 0.0f, 20.0f)) {
    AiAreaSetFlag(area, kAiAreaNoRatio, false);
    if (info.kind == kNpcEnemy) AiAreaSetFlag(area, kAiAreaIgnoreHeight, true);
    r->move.moveArea = area;
    r->move.moveAreaOrigin = at;
  }
  // Must follow the clearing of both target lists in step 7, or the player would be wiped from the
  // list again.
  if (info.kind == kNpcEnemy) NpcAddTarget(self, 0, GetPlayerCharaHandle(), 128);
}

}  // namespace

NpcRecord* NpcFind(NpcHandle npc) { return gPool.Find(npc); }

void NpcPoolReset() {
  // Records keep their steering objects; a released slot's state is reset
  // by the next set-up.
  for (NpcRecord* r = gPool.head(); r;) {
    // The link is read first because the release gives the slot back to the pool.
    NpcRecord* next = r->next;
    NpcHandle h = r->handle;
    NpcRelease(&h);
    r = next;
  }
  // Only after the releases: starting the pool afresh does not go through NpcRelease, which frees
  // the areas, effects and scopes.
  gPool.Init();
  gKindCounts[0] = gKindCounts[1] = 0;
}

// Hands out a bare slot: no set-up runs and the kind counts do not change. NpcFree is its
// counterpart and skips the clean-up of NpcRelease in the same way.
NpcHandle NpcAlloc(uint32_t list) { return gPool.Alloc(list); }
void NpcFree(NpcHandle npc) { gPool.Free(npc); }

bool NpcCreate(NpcHandle* out, const NpcCreateInfo* info) {
  // The kind test also protects the count index below. When it fails, the caller's handle is left
  // untouched; when the pool is full, it becomes 0.
  if (out == nullptr || info == nullptr || (info->kind != kNpcPerson && info->kind != kNpcEnemy)) return false;
  *out = NpcAlloc(0);
  if (*out == 0) return false;
  SetUp(gPool.Find(*out), *info);
  ++gKindCounts[info->kind];
  return true;
}

bool RegisterNpc(uint64_t chara, int32_t kind, int32_t bits, NpcHandle* out) {
  NpcHandle h = 0;
  if (out) *out = 0;
  if (!IsCharaValid(&chara)) return false;
  const NpcCreateInfo info{kind, chara, bits};
  if (!NpcCreate(&h, &info)) return false;
  if (out) *out = h;
  // The result is that of the task start. The NPC exists and the caller's handle is filled by
  // then, whatever the task reports.
  return NpcStartIdlingTask();
}

// A null pointer or an unknown handle changes nothing. On success the caller's handle becomes 0,
// but other copies of it keep their old value and must be checked through the pool.
void NpcRelease(NpcHandle* npc) {
  if (npc == nullptr) return;
  NpcRecord* r = gPool.Find(*npc);
  if (r == nullptr) return;
  // From here on a search by character no longer finds this record.
  r->view = NpcCharaView{};
  const int32_t kind = r->kind;
  ResetSwitches(r, -1);
  r->messageWindow = -1;
  r->steering.reset();
  // Before the movement block is reset on the next line, which would lose the handle of the move
  // area.
  ReleaseAreas(r);
  r->move = NpcMovement{};
  r->ai.brain.reset();
  // The machine is cleared while the AI block still holds its values; the block is reset only
  // afterwards.
  r->fsm.Clear();
  r->ai = NpcAi{};
  for (std::string& s : r->strings) s.clear();
  ReleaseRing(r);
  // The counts are unsigned, so the test for more than 0 keeps them from wrapping round.
  if ((kind == kNpcPerson || kind == kNpcEnemy) && gKindCounts[kind] > 0) --gKindCounts[kind];
  r->unit.SetOwner(0);
  // Last, since the steps above still work on the record in this slot.
  gPool.Free(*npc);
  *npc = 0;
}

void NpcReleaseForChara(uint64_t chara) {
  NpcHandle h = FindNpcByChara(chara);
  if (h) NpcRelease(&h);
}

void ReleaseAllNpcs() {
  // The head is read afresh each time. The loop ends because each release takes the head out of
  // the list.
  while (NpcRecord* r = gPool.head()) {
    NpcHandle h = r->handle;
    NpcRelease(&h);
  }
  NpcStopIdlingTask();
  NpcSetAllAiEnabled(true);
}

NpcHandle FindNpcByChara(uint64_t chara) {
  if (!IsCharaValid(&chara)) return 0;
  for (NpcRecord* r = gPool.head(); r; r = r->next)
    if (r->view.chara == chara && IsCharaValid(&r->view.chara)) return r->handle;
  return 0;
}

NpcHandle FindNpcByPersonId(int32_t personId) {
  // The largest 32-bit value selects the player and is not looked up as a person id.
  if (personId == 2147483647) return FindNpcByChara(GetPlayerCharaHandle());
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    // Ids are read from the characters, not from the NPC records. The first character with the id
    // decides: if it has no NPC, the result is 0 and the search does not go on.
    if (GetCharaPersonId(&h) == personId) return FindNpcByChara(h);
  }
  return 0;
}

uint32_t GetNpcCount(int32_t kind) {
  // -1 asks for both kinds together; other unknown kinds count as 0.
  if (kind == -1) return gKindCounts[0] + gKindCounts[1];
  return kind == 0 || kind == 1 ? gKindCounts[kind] : 0;
}

bool NpcIsValid(NpcHandle npc) { return gPool.Find(npc) != nullptr; }
int32_t NpcGetKind(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->kind : -1;
}
uint64_t NpcGetChara(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->view.chara : 0;
}
bool NpcIsCharaValid(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && IsCharaValid(&r->view.chara);
}
bool NpcIsReady(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && r->ready != 0;
}

// ---- iteration -------------------------------------------------------------

namespace {
// The given record itself is tested first, so callers that want the next one pass its link. Kind
// -1 accepts each record.
NpcRecord* SkipKind(NpcRecord* r, int32_t kind) {
  while (r && kind != -1 && r->kind != kind) r = r->next;
  return r;
}
}  // namespace

// The iterator holds a record pointer and Next reads that record's link, so a loop that releases
// the current NPC must step on first, as NpcPoolReset does.
void NpcIterator::Begin(NpcIterator* it, int32_t kind) {
  it->kind = kind;
  it->current = SkipKind(gPool.head(), kind);
}
NpcHandle NpcIterator::Get(const NpcIterator* it) { return it->current ? it->current->handle : 0; }
bool NpcIterator::IsEnd(const NpcIterator* it) { return it->current == nullptr; }
void NpcIterator::Next(NpcIterator* it) {
  if (it->current) it->current = SkipKind(it->current->next, it->kind);
}

// ---- flags -----------------------------------------------------------------

namespace {
// A record byte or a bit of a record word behind a flag id.
struct FlagRef {
  // Either the byte or the word with its mask is set. If both are null, the flag has no storage
  // here: tests give false and sets do nothing.
  uint8_t* byte = nullptr;
  int32_t* word = nullptr;
  int32_t mask = 0;
  bool negated = false;
};

// Character flag behind an NPC flag id; -1 for none.
int CharaFlagOf(int32_t flag) {
  switch (flag) {
    case 1004: return 2;
    case 1005: return 6;
    case 1006: return 5;
    case 1007: return 9;
    case 1008: return 10;
    case 1009: return 7;
    case 1010: return 16;
    case 1011: return 8;
    default: return -1;
  }
}

// The area behind flags 1033, 1034 and 1036.
uint64_t AreaOf(const NpcRecord* r, int32_t flag) {
  // Flags 1035 and 1037 lie between or next to these ids but are plain bytes, so they go through
  // RefOf.
  switch (flag) {
    case 1033: return r->sense.sight;
    case 1034: return r->sense.hearing;
    case 1036: return r->sense.territory;
    default: return 0;
  }
}

FlagRef RefOf(NpcRecord* r, int32_t flag) {
  FlagRef f;
  // The low ids count from 1, the array from 0: flag 4 is flags[3], which SetUp fills from the
  // character.
  if (flag >= 1 && flag <= 4) f.byte = &r->flags[flag - 1];
  switch (flag) {
    case 1002: f.word = &r->flagWord, f.mask = 1; break;
    case 1013: f.byte = &r->talkable; break;
    case 1014: f.byte = &r->flag1014; break;
    case 1015: f.word = &r->behaviourB, f.mask = 2; break;
    // This mask covers two bits, one of them shared with 1015. From 4, switching 1016 on gives 7,
    // and switching it off gives 4 again with 1015 off as well.
    case 1016: f.word = &r->behaviourB, f.mask = 3; break;
    case 1017: f.word = &r->behaviourB, f.mask = 4; break;
    case 1018: f.byte = &r->flag1018; break;
    case 1019: f.byte = &r->flag1019; break;
    case 1020: f.word = &r->behaviourC, f.mask = 1; break;
    case 1021: f.byte = &r->applyRadius, f.negated = true; break;
    case 1022: f.byte = &r->radiusExtraOn; break;
    case 1023: f.word = &r->behaviourC, f.mask = 32; break;
    case 1024: f.byte = &r->fixedHeightOn; break;
    case 1025: f.byte = &r->scaledHeightOn; break;
    case 1026: f.word = &r->wander.bits, f.mask = 1; break;
    case 1027: f.word = &r->wander.bits, f.mask = 2; break;
    case 1028: f.word = &r->wander.bits, f.mask = 16; break;
    case 1029: f.byte = &r->chase.enabled; break;
    case 1030: f.byte = &r->chase.returnsHome; break;
    case 1031: f.word = &r->chase.bits, f.mask = 1; break;
    case 1032: f.byte = &r->chase.keepToTerritory; break;
    case 1035: f.byte = &r->sense.flag1035; break;
    case 1037: f.byte = &r->sense.flag1037; break;
    // The masks run against the ids: 1038 is bit value 2 and 1039 is bit value 1.
    case 1038: f.word = &r->ring.reactionBits, f.mask = 2; break;
    case 1039: f.word = &r->ring.reactionBits, f.mask = 1; break;
    default: break;
  }
  return f;
}
}  // namespace

bool NpcTestFlag(NpcHandle npc, int32_t flag) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  if (const int cf = CharaFlagOf(flag); cf >= 0) return GetCharaFlag(&r->view.chara, cf);
  // 1001, 1003 and 1012 are worked out from other state and have no entry in RefOf, so NpcSetFlag
  // leaves them alone.
  switch (flag) {
    case 1001: return r->asleep != 0;
    case 1003: return IsCharaValid(&r->view.chara) && !GetCharaState(&r->view.chara);
    case 1012: return IsCharaModelShared(&r->view.chara);
    // Either of the two bits is enough: a word of 2 reads as on for both 1015 and 1016.
    case 1016: return (r->behaviourB & 3) != 0;
    case 1033:
    case 1034:
    case 1036: return AiAreaTestFlag(AreaOf(r, flag), kAiAreaIgnoreHeight);
    default: break;
  }
  // Flag 1021 stores the negation of what it is set to and reads the byte.
  const FlagRef f = RefOf(r, flag);
  if (f.byte) return *f.byte != 0;
  if (f.word) return (*f.word & f.mask) != 0;
  return false;
}

void NpcSetFlag(NpcHandle npc, int32_t flag, bool on) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  if (const int cf = CharaFlagOf(flag); cf >= 0) {
    SetCharaFlag(&r->view.chara, cf, on);
    return;
  }
  if (flag == 1033 || flag == 1034 || flag == 1036) {
    AiAreaSetFlag(AreaOf(r, flag), kAiAreaIgnoreHeight, on);
    return;
  }
  // The two talk modes exclude each other.
  if (flag == 1 || flag == 2) r->flags[2 - flag] = 0;
  // The line above clears the partner whether this flag goes on or off: flag 1 clears flags[1],
  // flag 2 clears flags[0].
  const FlagRef f = RefOf(r, flag);
  // For the negated flag 1021, on gives 0 and off gives 1; for the others the byte follows the
  // argument.
  if (f.byte) *f.byte = (on != f.negated) ? 1 : 0;
  if (f.word) *f.word = on ? (*f.word | f.mask) : (*f.word & ~f.mask);
}

// The conversation-requested byte (set while a conversation runs), not the
// talkable flag 1013: a talkable NPC with a window open is not talking.
bool NpcGetTalkFlag(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r != nullptr && r->conversationRequested != 0;
}

bool NpcIsMessageWindowOpen(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->messageWindow < 0) return false;
  const CWindowBase* w = GetWindowManager().GetWindowById(int32_t(r->messageWindow));
  // A stored id can outlast its window, so a failed lookup counts as closed.
  return w != nullptr && w->GetStyle()->GetState() != 0;
}

void NpcReleaseAttachments(NpcHandle npc) {
  NpcReleaseEffectObject(npc);
  NpcReleaseRingScope(npc);
}

const char* NpcGetString(NpcHandle npc, int32_t slot) {
  const NpcRecord* r = NpcFind(npc);
  // The slot number indexes the string array directly, so slots 5 to 15 use the entries of the
  // same number.
  if (r == nullptr || slot < 1 || slot > 15) return nullptr;
  // Slots 1 and 2: the current talk message's two strings (offsets at +32
  // and +40 of its row, 0 for none) in the NPC message file.
  if (slot <= 2) {
    if (r->talk.message == nullptr || !IsNpcMessageFileReady()) return nullptr;
    const uint64_t offset = FieldRow(r->talk.message).U64(slot == 1 ? 32 : 40);
    return offset != 0 ? GetNpcMessageFile().GetString(offset) : nullptr;
  }
  // Slots 3 and 4 return the record's own buffers, which may be empty but not null, while an unset
  // slot from 5 up gives null. The pointers hold only until the text changes or the NPC is
  // released.
  if (slot == 3) return r->label;
  if (slot == 4) return r->view.modelName;
  return r->strings[slot].empty() ? nullptr : r->strings[slot].c_str();
}

bool NpcSetString(NpcHandle npc, int32_t slot, const char* text) {
  NpcRecord* r = NpcFind(npc);
  // Slots 1 and 2 come from the message row and slot 4 from the bound character, so none of them
  // can be written. A null text empties a slot.
  if (r == nullptr || slot < 3 || slot > 15 || slot == 4) return false;
  if (slot == 3)
    CopyName(r->label, sizeof r->label, text);
  else
    r->strings[slot] = text ? text : "";
  return true;
}

bool NpcSetParamSetName(NpcHandle npc, int which, const char* name, bool common) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || (which != 0 && which != 1)) return false;
  // Names are cut to 63 characters plus the terminator.
  CopyName(which == 0 ? r->ai.paramSetA : r->ai.paramSetB, 64, name);
  (which == 0 ? r->ai.paramSetACommon : r->ai.paramSetBCommon) = common ? 1 : 0;
  return true;
}

// ---- goal and state values ---------------------------------------------------

int32_t NpcGetAiMode(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->ai.mode : 0;
}
int32_t NpcGetFsmStateType(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->ai.stateType : 0;
}
int32_t NpcGetPreviousFsmState(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->ai.previousStateType : 0;
}
void NpcSetGoalKind(NpcHandle npc, int32_t kind, bool keep) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  // Saved before the overwrite. Without keep, an older saved goal stays and is what
  // NpcRestoreGoalKind brings back.
  if (keep) r->ai.previousGoalKind = r->ai.goalKind;
  r->ai.goalKind = {0, 0, kind};
}
int32_t NpcGetGoalKind(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->ai.goalKind.kind : 0;
}
void NpcRestoreGoalKind(NpcHandle npc, bool swap) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  // With goal 3 and saved goal 5, a swap leaves 5 and 3, so a second swap returns to the start.
  // Without it both become 5 and the 3 is lost.
  if (swap)
    std::swap(r->ai.goalKind, r->ai.previousGoalKind);
  else
    r->ai.goalKind = r->ai.previousGoalKind;
}
void* NpcGetBrain(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  // The record owns the brain, so the pointer ends with NpcRelease or the next set-up.
  return r ? r->ai.brain.get() : nullptr;
}

// ---- character pass-throughs ---------------------------------------------------

bool NpcSetMotion(NpcHandle npc, const char* name, int32_t layer, float blend) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || name == nullptr) return false;
  const bool ok = SetCharaMotion(&r->view.chara, name, layer, blend);
  // The view is changed only when the character accepted the motion, so it names the last one that
  // was set with success.
  if (ok) {
    r->view.hasMotion = 1;
    CopyName(r->view.motion, kNpcNameSize, name);
  }
  return ok;
}

bool NpcSetMotionChannels(NpcHandle npc, int32_t channel, bool reset) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !IsCharaValid(&r->view.chara)) return false;
  MotionController* mc = GetCharaMotionController(&r->view.chara);
  if (mc == nullptr) return false;
  // -9 marks an unused place. An ordinary channel is a single layer; -2, -3 and -4 stand for the
  // groups 2 to 0, 5 to 3 and 7 to 6.
  int layers[3] = {channel, -9, -9};
  if (channel == -2) layers[0] = 2, layers[1] = 1, layers[2] = 0;
  if (channel == -3) layers[0] = 5, layers[1] = 4, layers[2] = 3;
  if (channel == -4) layers[0] = 7, layers[1] = 6;
  for (int layer : layers) {
    if (layer == -9) continue;
    if (reset)
      StopMotionLayer(mc, layer);
    else
      ReleaseMotionLayer(mc, layer, 0, true);
  }
  return true;
}

bool NpcSetMotionDefine(NpcHandle npc, int32_t slot, const char* name) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || slot < 0 || slot > 3 || name == nullptr) return false;
  // The character comes first, so a refused name leaves the view as it was.
  if (!SetCharaMotionDefine(&r->view.chara, slot, name)) return false;
  r->view.defines[slot].state = 2;
  CopyName(r->view.defines[slot].name, kNpcNameSize, name);
  return true;
}

const char* NpcGetMotionDefine(NpcHandle npc, int32_t slot) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || slot < 0 || slot > 3) return nullptr;
  // Asks the controller and not the view, so the answer follows changes made past the NPC.
  const MotionController* mc = GetCharaMotionController(&r->view.chara);
  return mc ? GetMotionDefineSetName(mc, slot) : nullptr;
}

bool NpcSetMotionScript(NpcHandle npc, int32_t slot, const char* name) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || slot < 0 || slot > 7 || name == nullptr) return false;
  if (!SetCharaMotionScript(&r->view.chara, slot, name)) return false;
  NpcMotionScriptSlot& s = r->view.scripts[slot];
  s.state = 2;
  CopyName(s.name, kNpcNameSize, name);
  s.reported = GetCharaMotionScriptName(&r->view.chara, slot);
  return true;
}

const char* NpcGetMotionScript(NpcHandle npc, int32_t slot) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || slot < 0 || slot > 7) return nullptr;
  return GetCharaMotionScriptName(&r->view.chara, slot);
}

bool NpcTestMotionScript(NpcHandle npc, int32_t slot) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || slot < 0 || slot > 7) return false;
  // Compares the remembered name with the one the character has now; false means the script was
  // changed elsewhere or there is none.
  return SameName(r->view.scripts[slot].name, GetCharaMotionScriptName(&r->view.chara, slot));
}

void NpcEnableMotionScript(NpcHandle npc, int32_t slot, bool on) {
  if (const NpcRecord* r = NpcFind(npc)) EnableCharaMotionScript(&r->view.chara, slot, on);
}

bool NpcSetMotionAlias(NpcHandle npc, const char* alias, const char* motion, int32_t layer, float blend, bool force) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || alias == nullptr || !IsCharaValid(&r->view.chara)) return false;
  MotionController* mc = GetCharaMotionController(&r->view.chara);
  if (mc == nullptr) return false;
  NpcMotionAliasSlot* slots = r->view.aliases;
  // Both names as the slots keep them.
  char aliasName[kNpcNameSize], motionName[kNpcNameSize];
  // Names are cut to slot length before use, so the controller and the slots know an alias by the
  // same text and a later removal finds it.
  CopyName(aliasName, kNpcNameSize, alias);
  CopyName(motionName, kNpcNameSize, motion);
  alias = aliasName;
  // Null must stay null, because it asks for removal; the copied buffer would turn it into an
  // empty name.
  if (motion != nullptr) motion = motionName;
  if (motion == nullptr) {
    // Goes on past the first match, since one alias can fill several slots.
    for (int i = 0; i < 8; ++i)
      if (SameName(slots[i].alias, alias)) slots[i] = NpcMotionAliasSlot{};
    RemoveMotionAlias(mc, alias);
    return true;
  }
  // The use count works as an age: each alias set raises it for the occupied slots. After A, B and
  // C in free slots the counts are 3, 2 and 1.
  auto raiseUsed = [&]() {
    for (int i = 0; i < 8; ++i)
      if (slots[i].state != 0) ++slots[i].uses;
  };
  if (SetMotionAlias(mc, alias, motion)) {
    // Raised before the new slot is filled, so the new alias starts at exactly 1.
    raiseUsed();
    for (int i = 0; i < 8; ++i) {
      if (slots[i].state != 0) continue;
      slots[i].state = 2;
      slots[i].uses = 1;
      CopyName(slots[i].alias, kNpcNameSize, alias);
      CopyName(slots[i].motion, kNpcNameSize, motion);
      break;
    }
  } else {
    if (!force) return false;
    // Takes the first free slot, or else the one with the highest count, which is the oldest; on a
    // tie the lower index wins.
    int pick = -1;
    for (int i = 0; i < 8 && pick < 0; ++i)
      if (slots[i].state == 0) pick = i;
    if (pick < 0)
      for (int i = 0; i < 8; ++i)
        if (slots[i].uses >= 1 && (pick < 0 || slots[i].uses > slots[pick].uses)) pick = i;
    if (pick < 0) return false;
    // The old alias leaves the controller before its name is overwritten, as the slot holds the
    // name needed to remove it.
    if (slots[pick].alias[0]) RemoveMotionAlias(mc, slots[pick].alias);
    CopyName(slots[pick].alias, kNpcNameSize, alias);
    CopyName(slots[pick].motion, kNpcNameSize, motion);
    SetMotionAlias(mc, alias, motion);
    slots[pick].state = 2;
    // Starts at 0 because the raise that follows now includes this slot and brings it to 1, the
    // same start as in the other branch.
    slots[pick].uses = 0;
    raiseUsed();
  }
  // Plays the alias under its own name; a negative layer only defines it.
  return layer >= 0 ? NpcSetMotion(npc, alias, layer, blend) : true;
}

int32_t NpcGetType(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  // The type is kept in the ring block, which set-up replaces, so it has to be set after
  // NpcCreate.
  return r ? r->ring.typeWord : 0;
}
void NpcSetType(NpcHandle npc, int32_t type) {
  if (NpcRecord* r = NpcFind(npc)) r->ring.typeWord = type;
}

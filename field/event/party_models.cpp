// Party members' models on field characters and the detach work.
#include "field/event/party_models.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/event_system.h"
#include "field/event/person_script_commands.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_party.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

constexpr int32_t kUsedVariants = 6;
constexpr int kRequestPriority = 132;
constexpr int kDetachPriority = 21;

// Lists end at the first negative value; -1 fills the rest.
constexpr PcModelVariant V(std::initializer_list<int32_t> sets, std::initializer_list<int32_t> remove = {}) {
  // Sets fullBuild to 1 and costumeOff to 0. V({2}) gives sets 2, -1, -1 and so on, with
  // removeParts all -1, so a loop over an empty list stops at its first entry.
  PcModelVariant v{1, 0, {}, {}};
  for (int32_t i = 0; i < kPcModelListSize; ++i) {
    v.sets[i] = i < int32_t(sets.size()) ? sets.begin()[i] : -1;
    v.removeParts[i] = i < int32_t(remove.size()) ? remove.begin()[i] : -1;
  }
  return v;
}

// The row is member - 1 and the column is the variant, so member 7 in variant 4 is row 6, column
// 4, with sets 19, 21 and 20. Columns 2 and 5 are empty in each row: those variants apply the
// model and take no sets or parts off.
const PcModelVariant kVariants[kPcModelMembers][kUsedVariants] = {
    {V({296, 1}), V({2}), V({}), V({2}, {5392, 5391}), V({296, 1, 2}, {5392, 5391}), V({})},
    {V({3, 4, 5}), V({}), V({}), V({}), V({3, 4, 5}), V({})},
    {V({6, 7}), V({}), V({}), V({}), V({6, 7}), V({})},
    {V({9, 10}), V({}), V({}), V({11}), V({9, 10}), V({})},
    {V({12, 13, 14, 15, 16}), V({}), V({}), V({}), V({12, 13, 14, 15, 16}), V({})},
    {V({17, 18}), V({}), V({}), V({}, {5393, 5391}), V({17, 18}, {5393, 5391}), V({})},
    {V({19, 21}), V({622}), V({}), V({20}), V({19, 21, 20}), V({})},
    {V({24}), V({}), V({}), V({}), V({24}), V({})},
    {V({400, 401, 404, 405, 434}), V({}), V({}), V({404, 405, 434}), V({400, 401, 404, 405, 434}), V({})},
};

struct PcModelRecord {
  CharaHandle chara;
  int32_t member;
  int32_t variant;
};

struct DetachRecord {
  CharaHandle chara;
  int32_t set;
};

PcModelOps gOps = DefaultPcModelOps();
std::vector<PcModelRecord> gRegistry;
// The character SetModelPC is working on, 0 outside of it. IsSetModelPCBusy reports it as busy and
// OnPcModelRebuilt ignores it.
CharaHandle gChanging = 0;
std::vector<TaskHandle> gRequests;  // live "TaskSetModelPC" tasks
// Holds at most one record per character, in the order they were added.
std::vector<DetachRecord> gDetach;
TaskHandle gDetachTask = 0;

// ---- the default operations ---------------------------------------------------

void DeletePartsOfId(int32_t partId, const CharaHandle* chara) {
  // The matching parts are collected first and deleted afterwards, so the iterator never walks a
  // part list that is being changed.
  std::vector<uint64_t> parts;
  CharaPartIterator it;
  for (CharaPartIterator::Init(&it, chara); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it)) {
    if (CharaPartIterator::GetPartId(&it) != partId) continue;
    uint64_t effect = 0;
    CharaPartIterator::Get(&it, &effect);
    parts.push_back(effect);
  }
  const CharaEffectHooks& effects = GetCharaEffectHooks();
  for (uint64_t effect : parts) {
    DeleteCharaKK(chara, effect);
    if (effects.release) effects.release(effect, false);
  }
}

// ---- requests -------------------------------------------------------------------

struct Request {
  CharaHandle chara;
  int32_t member;
  int32_t variant;
};

// Drops the handles of tasks that have ended. It frees no Request, as a task that ran has already
// deleted its own.
void PruneRequests() {
  std::erase_if(gRequests, [](TaskHandle h) { return !TaskIsAlive(&h); });
}

// Runs once: it fetches the request while the task still exists, ends the task, applies the model
// and frees the request. The character may have died during the delay; SetModelPC checks it again
// and then changes nothing.
void TaskSetModelPC(TaskHandle self) {
  Request* r = static_cast<Request*>(TaskGetUserData(&self));
  TaskKill(&self);
  std::erase(gRequests, self);
  if (!r) return;
  SetModelPC(&r->chara, r->member, r->variant);
  delete r;
}

// The task owns the Request from a successful TaskCreate on. TaskSetModelPC or StopSetModelPCTask
// deletes it, and it is deleted here when no task could be made. The character handle is copied,
// so the caller's need not outlive the call.
bool StartRequest(const CharaHandle* chara, int32_t member, int32_t variant, uint32_t frames) {
  Request* r = new Request{*chara, member, variant};
  TaskHandle h = 0;
  if (!TaskCreate(&h, 1, TaskSetModelPC, kRequestPriority, r, "TaskSetModelPC")) {
    delete r;
    return false;
  }
  TaskDelayFrames(&h, frames, 1);
  PruneRequests();
  gRequests.push_back(h);
  return true;
}

// The pointer leads into gRegistry and holds only until a record is added or the registry is
// cleared.
PcModelRecord* FindRecord(const CharaHandle* chara) {
  for (PcModelRecord& r : gRegistry)
    if (r.chara == *chara) return &r;
  return nullptr;
}

void StartDetachTask() {
  // One task serves all records, so a living one is kept.
  if (TaskIsAlive(&gDetachTask)) return;
  // After a failed start the handle is 0 and the records stay; the next new record tries again.
  if (!TaskCreate(&gDetachTask, 1, DetachWorkFrame, kDetachPriority, nullptr, "TaskWorkDetach")) gDetachTask = 0;
}

// Also reached from DetachWorkFrame, where the task ends itself once its last character is gone.
void StopDetachTaskWhenEmpty() {
  if (!gDetach.empty()) return;
  TaskKill(&gDetachTask);
  gDetachTask = 0;
}

using script::commands::IntArg;

uint64_t RegisterDetachWorkCommand(ScriptCall* call) {
  RegisterDetachWork(IntArg(call, 0), IntArg(call, 1));
  return 0;
}

uint64_t UnregisterDetachWorkCommand(ScriptCall* call) {
  UnregisterDetachWork(IntArg(call, 0));
  return 0;
}

}  // namespace

// The lambdas capture nothing, which lets them convert to the plain function pointers of the
// table. GetPartyModelSystem is called inside them, at the time of each operation and not when the
// table is built.
PcModelOps DefaultPcModelOps() {
  PcModelOps o;
  o.charaModelName = GetCharaModelName;
  o.memberModelName = CPCModel::GetModelName;
  o.removeCostume = [](int32_t m, const CharaHandle* c) { RemovePartyCostume(&GetPartyModelSystem()->equip, m, c); };
  o.applyCostume = [](int32_t m, const CharaHandle* c) { ApplyPartyCostume(&GetPartyModelSystem()->equip, m, c); };
  o.buildModel = [](int32_t m, const CharaHandle* c) { BuildPartyMemberModel(GetPartyModelSystem(), m, c, true); };
  o.setModel = [](int32_t m, const CharaHandle* c) { SetPartyMemberModel(&GetPartyModelSystem()->model, m, c, true); };
  o.reloadModel = [](const CharaHandle* c) { SetCharaModel(c, nullptr, false); };
  o.removeSetParts = RemoveAttachmentGadgets;
  o.removeSetDuplicates = RemoveDuplicateAttachments;
  o.moveSetParts = [](int32_t set, const CharaHandle* c) { MoveAttachmentsToFreeBone(set, c); };
  o.deleteParts = DeletePartsOfId;
  o.attachmentsCurrent = [] { return PollPartyModelChanges(GetPartyModelSystem()); };
  o.inScript = [] { return IsRunningMainProgram() || IsRunningEventProgram(); };
  o.suspendScript = [] { ScenarioSuspend(1, 1); };
  return o;
}

void SetPcModelOps(const PcModelOps& ops) { gOps = ops; }

const PcModelVariant* GetPcModelVariant(int32_t member, int32_t variant) {
  // The bound is kUsedVariants and not kPcModelVariants, because the table has only six columns.
  if (member < 1 || member > kPcModelMembers || variant < 0 || variant >= kUsedVariants) return nullptr;
  return &kVariants[member - 1][variant];
}

// 0xFF0301FF gives member 3 and variant 1. The ranges are not checked here: a value of -1 decodes
// to member 255 and variant 255, which GetPcModelVariant then refuses. On false the outputs keep
// their old values.
bool DecodePartyModelCode(uint64_t value, int32_t* member, int32_t* variant) {
  const uint32_t low = uint32_t(value);
  const uint32_t high = uint32_t(value >> 32);
  if ((low & 0xFF0000FFu) != 0xFF0000FFu) return false;
  // The upper half must be all zeros or all ones, as zero or sign extension leaves it; 0x1FF0301FF
  // is refused.
  if (high != 0 && high != 0xFFFFFFFFu) return false;
  *member = int32_t((low >> 16) & 0xFF);
  *variant = int32_t((low >> 8) & 0xFF);
  return true;
}

// Everything that can refuse the call is checked before the first operation, so false means an
// untouched character. Each operation may be null and is then skipped.
bool SetModelPC(const CharaHandle* chara, int32_t member, int32_t variant) {
  const PcModelVariant* r = GetPcModelVariant(member, variant);
  if (!chara || !r || !IsCharaValid(chara)) return false;
  if (gOps.inScript && gOps.suspendScript && gOps.inScript()) gOps.suspendScript();
  char name[36] = {};
  const char* want = gOps.memberModelName ? gOps.memberModelName(member, name) : "";
  const char* have = gOps.charaModelName ? gOps.charaModelName(chara) : nullptr;
  // The null tests come first because a string_view must not be made from a null pointer. A
  // character without a model name therefore counts as a change.
  const bool changes = have == nullptr || want == nullptr || std::string_view(have) != std::string_view(want);
  // Set before the first model operation, so that a rebuild reported while the model is applied
  // does not make OnPcModelRebuilt queue the same work again.
  gChanging = *chara;
  if (changes) {
    if (gOps.removeCostume) gOps.removeCostume(member, chara);
    if (r->fullBuild) {
      if (gOps.buildModel) gOps.buildModel(member, chara);
    } else if (gOps.setModel) {
      gOps.setModel(member, chara);
    }
  } else if (r->fullBuild) {
    if (gOps.removeCostume) gOps.removeCostume(member, chara);
    if (gOps.applyCostume) gOps.applyCostume(member, chara);
  }
  if (r->costumeOff) {
    if (gOps.removeCostume) gOps.removeCostume(member, chara);
  } else {
    // Sets and parts come off after the build, since they belong to the model just applied. The
    // size test stands before the read so that a full list of eight ends in bounds.
    for (int32_t i = 0; i < kPcModelListSize && r->sets[i] >= 0; ++i)
      if (gOps.removeSetParts) gOps.removeSetParts(r->sets[i], chara);
    for (int32_t i = 0; i < kPcModelListSize && r->removeParts[i] >= 0; ++i)
      if (gOps.deleteParts) gOps.deleteParts(r->removeParts[i], chara);
  }
  // With this flag set the model is applied but not recorded, so later refreshes by member pass
  // the character over.
  if (!GetSystemFlag(kFlagNoAutoResume)) {
    if (PcModelRecord* rec = FindRecord(chara)) {
      rec->member = member;
      rec->variant = variant;
    } else {
      gRegistry.push_back({*chara, member, variant});
    }
  }
  gChanging = 0;
  const char* model = gOps.charaModelName ? gOps.charaModelName(chara) : nullptr;
  DebugPrintf("party model: member %d variant %d on person %d (%s)\n", member, variant, GetCharaPersonId(chara),
              model && model[0] ? model : "no model");
  return true;
}

// The member and variant are checked at once, the character's life only when the model is applied.
// True for a delayed request means that a task was made, not that the model will be set.
bool RequestSetModelPC(const CharaHandle* chara, int32_t member, int32_t variant, int32_t delay) {
  if (!chara || !GetPcModelVariant(member, variant)) return false;
  if (delay <= 0) return SetModelPC(chara, member, variant);
  // A delay of 3 waits 2 frames, a delay of 1 waits 0 but still goes through the task.
  return StartRequest(chara, member, variant, uint32_t(delay - 1));
}

// The request is deleted before the kill because it is reached through the live task. Ended tasks
// are skipped, as their requests are already freed.
void StopSetModelPCTask() {
  for (TaskHandle h : gRequests) {
    if (!TaskIsAlive(&h)) continue;
    delete static_cast<Request*>(TaskGetUserData(&h));
    TaskKill(&h);
  }
  gRequests.clear();
}

// Applies the recorded variant again to each character showing the member, except the player's.
// Characters that died since are refused by SetModelPC, but their records stay.
void ApplyPcModelToRegistered(int32_t member) {
  const uint64_t player = GetPlayerCharaHandle();
  const std::vector<PcModelRecord> records = gRegistry;  // SetModelPC updates the registry
  for (const PcModelRecord& r : records)
    if (r.member == member && r.chara != player) SetModelPC(&r.chara, r.member, r.variant);
}

// Unlike ApplyPcModelToRegistered this includes the player's character. It walks the registry
// itself, so reloadModel must not add or remove records.
void RebuildPcModelsOfMember(int32_t member) {
  for (const PcModelRecord& r : gRegistry)
    if (r.member == member && IsCharaValid(&r.chara) && gOps.reloadModel) gOps.reloadModel(&r.chara);
}

void ClearPcModelRegistry() { gRegistry.clear(); }

bool IsSetModelPCBusy() {
  if (gOps.attachmentsCurrent && !gOps.attachmentsCurrent()) return true;
  if (gChanging != 0 && IsCharaValid(&gChanging)) return true;
  PruneRequests();
  return !gRequests.empty();
}

int32_t CountPcModelRecords() { return int32_t(gRegistry.size()); }

bool FindPcModelRecord(const CharaHandle* chara, int32_t* member, int32_t* variant) {
  const PcModelRecord* r = chara ? FindRecord(chara) : nullptr;
  if (!r) return false;
  *member = r->member;
  *variant = r->variant;
  return true;
}

// A rebuilt model set has its sets and parts back, so the recorded variant is applied again 2
// frames later. It answers only with the battle flag set and the world map flag clear.
void OnPcModelRebuilt(CharaHandle chara) {
  if (!GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagWorldMap)) return;
  const PcModelRecord* r = FindRecord(&chara);
  if (!r || chara == gChanging || chara == GetPlayerCharaHandle()) return;
  StartRequest(&chara, r->member, r->variant, 2);
}

void InitSetModelPC() {
  gDetachTask = 0;
  gDetach.clear();
  gChanging = 0;
  // Unregistering first keeps a repeated call from leaving the listener registered twice.
  UnregisterCharaListener(OnPcModelRebuilt);
  RegisterCharaListener(OnPcModelRebuilt);
}

// ---- detach work ----------------------------------------------------------------

bool AddDetachWork(const CharaHandle* chara, int32_t set) {
  if (!chara || !IsCharaValid(chara)) return false;
  for (DetachRecord& r : gDetach)
    if (r.chara == *chara) {
      // Only the stored set changes; the parts move with the next DetachWorkFrame. This comes
      // before the size test, so a full list still accepts updates.
      r.set = set;
      return true;
    }
  if (int32_t(gDetach.size()) >= kDetachWorkMax) return false;
  gDetach.push_back({*chara, set});
  // Duplicates are taken off once, when the record is new; the move is repeated by the task.
  if (gOps.removeSetDuplicates) gOps.removeSetDuplicates(set, chara);
  if (gOps.moveSetParts) gOps.moveSetParts(set, chara);
  StartDetachTask();
  return true;
}

// Does not ask whether the character is alive, so the record of a dead one can be removed too.
void RemoveDetachWork(const CharaHandle* chara) {
  if (!chara) return;
  std::erase_if(gDetach, [&](const DetachRecord& r) { return r.chara == *chara; });
  StopDetachTaskWhenEmpty();
}

// A person number can stand for several characters, and each gets its own record.
void RegisterDetachWork(int32_t person, int32_t set) {
  for (const CharaHandle& h : PersonCharas(person)) AddDetachWork(&h, set);
}

void UnregisterDetachWork(int32_t person) {
  for (const CharaHandle& h : PersonCharas(person))
    std::erase_if(gDetach, [&](const DetachRecord& r) { return r.chara == h; });
  StopDetachTaskWhenEmpty();
}

void ClearDetachWork() {
  TaskKill(&gDetachTask);
  gDetachTask = 0;
  gDetach.clear();
}

int32_t CountDetachWork() { return int32_t(gDetach.size()); }
TaskHandle GetDetachTask() { return gDetachTask; }

void DetachWorkFrame(TaskHandle) {
  if (GetSystemFlag(kFlagSaveInfoBusy)) return;
  // Dead characters go first, so moveSetParts sees only valid ones. If that empties the list, the
  // last line ends the task.
  std::erase_if(gDetach, [](const DetachRecord& r) { return !IsCharaValid(&r.chara); });
  for (const DetachRecord& r : gDetach)
    if (gOps.moveSetParts) gOps.moveSetParts(r.set, &r.chara);
  StopDetachTaskWhenEmpty();
}

void RegisterPartyModelCommands() {
  script::RegisterCommand(368, RegisterDetachWorkCommand);
  script::RegisterCommand(369, UnregisterDetachWorkCommand);
}

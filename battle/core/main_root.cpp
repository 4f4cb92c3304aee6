#include "battle/core/main_root.h"

#include <cstring>

#include "battle/core/battle_system.h"
#include "battle/core/tables/record_reads.h"
#include "battle/core/tables/tables.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"

namespace {
BTL::CBtlMainRoot* gRoot = nullptr;
BTL::BtlMenuHooks gMenu;
void (*gMessageSink)(int32_t, const BTL::BtlMessageRecord*) = nullptr;

constexpr int kSystemFlagBattleHold = 17;
constexpr int kSystemFlagBattlePaused = 26;
constexpr uint32_t kGroupKeepMask = 0xC21FFFFFu;

constexpr int32_t kMaskPaused = 0x1000001F;
constexpr int32_t kMaskTarget = 0x20000006;
constexpr int32_t kMaskMenu = 0x40000017;
constexpr int32_t kMaskMenuBackground = static_cast<int32_t>(0x800003E0u);

void Store32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
}  // namespace

void BTL::SetBtlMenuHooks(const BtlMenuHooks& hooks) { gMenu = hooks; }
void BTL::SetBtlMessageSink(void (*sink)(int32_t, const BtlMessageRecord*)) { gMessageSink = sink; }

int32_t BTL::ScopeTable::Add(const Vec3* points, int32_t count) {
  if (!points || count < 1 || count > 16) return 0;
  const uint64_t id = ids_.Allocate();
  if (id == 0) return 0;
  ScopeRecord r;
  r.id = static_cast<int32_t>(id);
  r.count = count;
  for (int32_t i = 0; i < count; ++i) r.points[i] = points[i];
  scopes_.push_back(r);
  return r.id;
}

void BTL::ScopeTable::Remove(int32_t id) {
  for (size_t i = 0; i < scopes_.size(); ++i) {
    if (scopes_[i].id == id) {
      scopes_.erase(scopes_.begin() + static_cast<std::ptrdiff_t>(i));
      ids_.Release(static_cast<uint64_t>(id));
      return;
    }
  }
}

int32_t BTL::ScopeTable::FindScopeAt(const Vec3& position) const {
  // The polygon test counts only triangles that face upwards; a script may
  // list a scope's points in either direction, so the other winding is
  // tried as well.
  for (const ScopeRecord& r : scopes_) {
    if (r.count < 3) continue;
    Vec3 out{};
    if (ProjectOntoPolygon(&out, r.points, r.count, &position, true)) return r.id;
    Vec3 reversed[16];
    for (int32_t i = 0; i < r.count; ++i) reversed[i] = r.points[r.count - 1 - i];
    if (ProjectOntoPolygon(&out, reversed, r.count, &position, true)) return r.id;
  }
  return 0;
}

void BTL::ScopeTable::Clear() {
  for (const ScopeRecord& r : scopes_) ids_.Release(static_cast<uint64_t>(r.id));
  scopes_.clear();
}

BTL::CBtlMainRoot::CBtlMainRoot(CTask* parent) : CTask(parent) {
  for (CTask*& g : groups_) g = new ("BTL_MAIN", "CTask") CTask(static_cast<CTask*>(this));
  messages_ = static_cast<BtlMessageRecord*>(
      BtlHeapAlloc("BTL_MAIN", sizeof(BtlMessageRecord) * kMessageRecords, "BtlMessageRecord", 16));
  if (messages_) std::memset(messages_, 0, sizeof(BtlMessageRecord) * kMessageRecords);
  menu_.queue.reserve(kMenuTargetMax);
  state_.Init();
  pad_.Init();
  exec_.Init();
}

BTL::CBtlMainRoot::~CBtlMainRoot() {
  if (gRoot == this) gRoot = nullptr;
  if (GetCurrentPad() == &pad_) SetCurrentPad(previousPad_);
  if (GetBtlMainState() == &state_) SetBtlMainState(nullptr);
  state_.Term();
  BtlHeapFree(messages_);
}

void BTL::CBtlMainRoot::SetBattleRunning(bool on) {
  SetStateWord(on ? StateWord() | kBattleRunning : StateWord() & ~kBattleRunning);
}

void BTL::CBtlMainRoot::SetStartUpFinished(bool on) {
  SetStateWord(on ? StateWord() | kStartUpFinished : StateWord() & ~kStartUpFinished);
}

int32_t BTL::CBtlMainRoot::ChooseFrameMask(bool flag9, bool flag17, int32_t battleState, int32_t kept) {
  if (flag17) return 0;
  if (flag9 && battleState != 5) return kMaskPaused;
  if (battleState == 4) return kMaskMenu;
  if (battleState == 5) return kMaskMenuBackground;
  return kept;
}

bool BTL::CBtlMainRoot::IsPausePattern(int32_t mask) {
  return mask == kMaskPaused || mask == kMaskTarget || mask == kMaskMenu || mask == kMaskMenuBackground;
}

void BTL::CBtlMainRoot::ApplyGroupMask(int32_t mask) {
  const uint32_t m = static_cast<uint32_t>(mask);
  for (int g = 0; g < kGroups; ++g) {
    CTask* group = groups_[g];
    if (!group) continue;
    uint32_t flags = group->GetFlags() & kGroupKeepMask;
    if (m & (1u << g)) flags |= CTask::kPauseKeepDrawing;
    if (m & (1u << (g + 5))) flags |= CTask::kSkipAllButPhase1;
    group->SetFlags(flags);
  }
}

void BTL::CBtlMainRoot::Prepare() {
  UpdateCurrentPad();
  UpdateBtlMenuRequest(&menu_);
  exec_.Execute();
  const int32_t kept = pauseMask_;
  const int32_t mask =
      ChooseFrameMask(GetSystemFlag(kFlagPaused), GetSystemFlag(kSystemFlagBattleHold), state_.GetBattleState(), kept);
  pauseMask_ = mask;
  ApplyGroupMask(mask);
  const bool paused = IsPausePattern(mask);
  SetSystemFlag(kSystemFlagBattlePaused, paused ? 1 : 0);
  paused_ = paused ? 1 : 0;
  if (!paused) state_.AddStateFrames(1);
  if (state_.GetMysticSuspendAct()) state_.ClearTimeStops();
  if (state_.GetBattleState() == 3 && !paused) {
    state_.AddBattleTime(1);
    for (int i = 0; i < 4; ++i) {
      if (state_.GetTimeStop(i) > 0) state_.AddTimeStop(i, -1);
    }
    state_.AddStopTimer(-1);
    if (!state_.GetMysticSuspendAct()) {
      state_.AddNotItemUseTime(-1.0f);
      state_.AddEscape(state_.GetEscapeFlag() ? 1.0f : -1.0f);
    }
  }
  state_.AdvanceFrame(1);
  pauseMask_ = kept;
}

void BTL::SaveParty() {
  CGameData& game = GetGameData();
  game.SetBattleOption(0);
  CBtlEnv* env = FindBtlEnv();
  if (env && env->IsRestarted()) return;
  for (size_t at = bp::kLineUp; at < bp::kLeaderClear + 4; at += 4) SetParamWord(at, 0);
  const int32_t count = game.GetPartyCount();
  for (int32_t i = 0; i < count && i < 9; ++i) {
    SetParamWord(bp::kLineUp + 4 * size_t(i), uint32_t(game.GetPartyMember(i)));
  }
  SetParamWord(bp::kLeader, uint32_t(game.GetPartyTop()));
}

void BTL::RestoreParty() {
  CGameData& game = GetGameData();
  game.SetBattleOption(0);
  game.RecomputeParty();
  CBtlEnv* env = FindBtlEnv();
  if (env && env->IsRestarted()) return;
  const uint32_t f = GetParamWord(bp::kFormation);
  if ((f == 2 || f == 3 || f == 6) && GetParamWord(bp::kResult) == 1) return;
  for (int32_t id = 1; id <= 9; ++id) {
    if (game.IsInParty(id)) game.PartyOut(id);
  }
  for (int i = 0; i < 9; ++i) {
    const int32_t id = int32_t(GetParamWord(bp::kLineUp + 4 * size_t(i)));
    if (id > 0) game.PartyIn(id);
  }
  const int32_t leader = int32_t(GetParamWord(bp::kLeader));
  if (leader > 0) game.SetPartyTop(leader);
}

void BTL::CBtlMainRoot::BeginBattleMode() {
  if (GetSystemFlag(kFlagBattle)) return;
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (field.postBattleResultToScript) field.postBattleResultToScript(1);
  SetSystemFlag(kFlagLoadingSeen, 0);
  if (!(GetParamWord(bp::kMode) & 0x40)) FieldStartFadeIn(0.0f);
  SetSystemFlag(kFlagBattle, 1);
  SetSystemFlag(kFlagNoAutoResume, 0);
  SetSystemFlag(kSystemFlagBattlePaused, 0);
  previousPad_ = GetCurrentPad();
  SetCurrentPad(&pad_);
  if (GetParamWord(bp::kMode) & 0x40) pad_.SetDisabled(true);
  pad_.ClearAll();
  pad_.StopAllVibration();
  CBtlEnv* env = FindBtlEnv();
  SaveParty();
  if (!(env && env->IsRestarted())) PickEnemyGroups();
  BattleParam()[bp::kVictory] = 0;
}

void BTL::CBtlMainRoot::EndBattleMode() {
  if (!GetSystemFlag(kFlagBattle)) return;
  pad_.ClearAll();
  pad_.StopAllVibration();
  if (GetCurrentPad() == &pad_) SetCurrentPad(previousPad_);
  RestoreParty();
  SetSystemFlag(kFlagBattle, 0);
  SetSystemFlag(kFlagNoAutoResume, 0);
  SetSystemFlag(kSystemFlagBattlePaused, 0);
  SetSystemFlag(33, 1);
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (field.postBattleResultToScript) field.postBattleResultToScript(0);
}

BTL::BtlMessageRecord* BTL::CBtlMainRoot::AllocMessageRecord() {
  if (!messages_) return nullptr;
  BtlMessageRecord* r = &messages_[messageIndex_];
  messageIndex_ = (messageIndex_ + 1) % kMessageRecords;
  std::memset(r, 0, sizeof *r);
  return r;
}

BTL::BtlMessageRecord* BTL::CBtlMainRoot::QueueMessage(int32_t unitId, int32_t scopeId, bool entered) {
  if (!state_.GetEventFlag()) return nullptr;
  BtlMessageRecord* r = AllocMessageRecord();
  if (!r) return nullptr;
  Store32(r->bytes, 11);
  Store32(r->bytes + 228, unitId);
  Store32(r->bytes + 232, scopeId);
  r->bytes[236] = entered ? 1 : 0;
  Store32(r->bytes + 288, 6);
  if (gMessageSink) gMessageSink(6, r);
  return r;
}

BTL::CBtlMainRoot* BTL::GetBtlMainRoot() { return gRoot; }
void BTL::SetBtlMainRoot(CBtlMainRoot* root) {
  gRoot = root;
  SetBtlMainState(root ? &root->State() : nullptr);
}
BTL::BtlMenuRequestBlock* BTL::GetBtlMenuRequest() { return gRoot ? &gRoot->Menu() : nullptr; }
BTL::CTask* BTL::GetStageGroupTask() { return gRoot ? gRoot->GetGroup(CBtlMainRoot::kStage) : nullptr; }
BTL::CTask* BTL::GetUnitGroupTask() { return gRoot ? gRoot->GetGroup(CBtlMainRoot::kUnits) : nullptr; }
BTL::CTask* BTL::GetEffectGroupTaskParent() { return gRoot ? gRoot->GetGroup(CBtlMainRoot::kEffects) : nullptr; }
BTL::CTask* BTL::GetCameraGroupTask() { return gRoot ? gRoot->GetGroup(CBtlMainRoot::kCamera) : nullptr; }
BTL::CTask* BTL::Get2DGroupTask() { return gRoot ? gRoot->GetGroup(CBtlMainRoot::k2D) : nullptr; }
BTL::BtlMessageRecord* BTL::AllocBtlMessageRecord() { return gRoot ? gRoot->AllocMessageRecord() : nullptr; }

namespace {
void Examine(int32_t unitId) {
  if (gMenu.setActor) gMenu.setActor(unitId);
  if (gMenu.examine) gMenu.examine(unitId);
}
}  // namespace

bool BTL::RequestBtlMenu(BtlMenuRequestBlock* block, const BtlMenuRequest& request) {
  if (!block) return false;
  const int32_t state = gRoot ? gRoot->State().GetBattleState() : 0;
  if (state != 3 && state != 12) return false;
  if (gRoot && gRoot->GetPauseMask() != 0) return false;
  if (request.kind != 1 && request.kind != 2) return false;
  const uint32_t count = request.count > kMenuTargetMax ? kMenuTargetMax : request.count;
  if (request.kind == 1) {
    if (gMenu.enemyNameClear) gMenu.enemyNameClear();
    block->mode = request.values[0];
    if (gMenu.selectSet) gMenu.selectSet(request.values[1], request.values[2] & 0xFF);
    if (gMenu.setMode) gMenu.setMode(block->mode);
    if (gMenu.requestOpen) gMenu.requestOpen();
  } else {
    block->queue.clear();
    for (uint32_t i = 0; i < count; ++i) block->queue.push_back(request.values[i]);
    if (!block->queue.empty()) {
      const int32_t first = block->queue.front();
      block->queue.erase(block->queue.begin());
      Examine(first);
    }
  }
  block->last = request;
  block->last.count = count;
  block->result = BtlMenuResult{};
  block->pending = request.kind;
  block->armed = 0;
  return true;
}

bool BTL::IsBtlMenuRequested(const BtlMenuRequestBlock* block) { return block && block->pending != 0; }

void BTL::UpdateBtlMenuRequest(BtlMenuRequestBlock* block) {
  if (!block || block->pending == 0) return;
  const bool open = gMenu.isMenuOpen && gMenu.isMenuOpen();
  if (!block->armed) {
    if (open) block->armed = 1;
    return;
  }
  if (open) return;
  block->result = BtlMenuResult{};
  block->result.kind = block->pending;
  if (block->pending == 1) {
    int32_t outcome = 0, chara = 0, id = 0;
    if (gMenu.getOutcome) gMenu.getOutcome(&outcome, &chara, &id);
    if (outcome == 1 || outcome == 2) {
      block->result.choice = outcome == 1 ? 0 : 2;
      block->result.unitId = gMenu.unitOfChara ? gMenu.unitOfChara(chara) : 0;
      block->result.id = id;
      block->result.valid = 1;
    } else if (outcome == 3) {
      block->result.choice = 4;
      block->result.valid = 1;
    }
  } else if (block->pending == 2 && !block->queue.empty()) {
    const int32_t next = block->queue.front();
    block->queue.erase(block->queue.begin());
    Examine(next);
    block->armed = 0;
    return;
  }
  block->pending = 0;
  block->armed = 0;
}

int32_t BTL::GetRandomEnemyGroupId(int32_t encounterId) {
  const uint8_t* r = encounterId >= 0 ? CKz5BtlFileEMEG::GetRecordById(static_cast<uint32_t>(encounterId)) : nullptr;
  return DrawEncounterGroup(r, RandNext());
}

void BTL::PickEnemyGroups() {
  const size_t groups[3] = {bp::kGroup0, bp::kGroup1, bp::kGroup2};
  const int count = GetEncounterCount();
  for (int i = 0; i < 3; ++i) {
    const int32_t chosen = i < count ? GetRandomEnemyGroupId(static_cast<int32_t>(GetParamWord(groups[i]))) : -1;
    SetParamWord(bp::kChosenGroups + 4 * static_cast<size_t>(i), static_cast<uint32_t>(chosen));
  }
}

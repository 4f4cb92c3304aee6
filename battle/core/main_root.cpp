/*
 * Runs one battle's frame: a root task steps the battle flow, turns its state into a pause mask,
 * pushes that mask onto five child group tasks and moves the battle clocks. BeginBattleMode and
 * CaptureFieldView save the field's pad, party, camera, colours and control locks, and
 * EndBattleMode and RestoreFieldView put them back, so they have to run as pairs. Messages for the
 * event script live in a ring of records that are reached through registered handles, while menu
 * requests go out through hooks and are polled each frame until the menu has opened and closed
 * again. The free functions reach the current root through one global pointer, which is stored
 * here but not owned.
 */
#include "battle/core/main_root.h"

#include <cstring>

#include "battle/core/battle_pack.h"
#include "battle/core/battle_system.h"
#include "battle/core/data_server.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/record_reads.h"
#include "battle/core/tables/tables.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "gfx/render/render_system.h"
#include "input/bindings/key_binding_file.h"
#include "script/drema/drema_handles.h"

namespace {
BTL::CBtlMainRoot* gRoot = nullptr;
// Both hook tables start with null pointers, so each call through them is tested first. The hit
// hooks must be installed before a root is constructed, because create is called only in its
// constructor.
BTL::BtlMenuHooks gMenu;
BTL::BtlHitHooks gHit;
void (*gMessageSink)(int32_t, const BTL::BtlMessageRecord*) = nullptr;

constexpr int kSystemFlagBattleHold = 17;
constexpr int kSystemFlagBattlePaused = 26;
// Clears bits 21-24 and 26-29 of a group's flags before the frame's pause bits are put in; the
// other bits belong to the task and must survive.
constexpr uint32_t kGroupKeepMask = 0xC21FFFFFu;

// In each mask, bits 0-4 pause groups 0-4 but keep them drawing, and bits 5-9 let groups 0-4 run
// phase 1 only. The top four bits reach no group; they only tell the patterns apart. Here 0x1F
// pauses all five groups.
constexpr int32_t kMaskPaused = 0x1000001F;
// 0x06 is bits 1 and 2, so only units and effects pause. ChooseFrameMask never picks this pattern
// itself; it can only arrive as the kept mask.
constexpr int32_t kMaskTarget = 0x20000006;
// 0x17 is bits 0, 1, 2 and 4: everything pauses except the camera group.
constexpr int32_t kMaskMenu = 0x40000017;
// 0x3E0 is bits 5-9, so all five groups are cut down to phase 1 instead of being paused with
// drawing.
constexpr int32_t kMaskMenuBackground = static_cast<int32_t>(0x800003E0u);

// The record is a plain byte array, so the value is copied in rather than written through an
// int32_t pointer, which would break aliasing rules and could be misaligned.
void Store32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

// Into the first free slot, unless already kept.
bool KeepHandle(uint64_t* slots, int count, uint64_t handle) {
  // The whole table is searched before the free slot is used, because stale slots are cleared in
  // the middle and a duplicate may sit behind a gap. With slots {7, 0, 9}, handle 9 is refused
  // although slot 1 is free, and handle 5 goes into slot 1. A full table also gives false.
  int free = -1;
  for (int i = 0; i < count; ++i) {
    if (slots[i] == handle) return false;
    if (slots[i] == 0 && free < 0) free = i;
  }
  if (free < 0) return false;
  slots[free] = handle;
  return true;
}

// A unit with freeze bit 2 or 4 stops the battle clocks.
bool AnyUnitFrozenForClocks() {
  const BTL::BtlStateHooks& h = BTL::GetBtlStateHooks();
  return h.anyUnitHasFreezeBit && (h.anyUnitHasFreezeBit(2) || h.anyUnitHasFreezeBit(4));
}
}  // namespace

void BTL::SetBtlMenuHooks(const BtlMenuHooks& hooks) { gMenu = hooks; }
void BTL::SetBtlHitHooks(const BtlHitHooks& hooks) { gHit = hooks; }
void BTL::SetBtlMessageSink(void (*sink)(int32_t, const BtlMessageRecord*)) { gMessageSink = sink; }

// Copies the points, so the caller's array may go away afterwards. Ids run from 1 to 255, which
// leaves 0 free to mean failure here and "no scope" in FindScopeAt. The limit of 16 is the size of
// ScopeRecord::points.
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
      // Erasing keeps the order of the remaining scopes, which FindScopeAt depends on when scopes
      // overlap. The id becomes available again, so a caller must not hold on to it.
      scopes_.erase(scopes_.begin() + static_cast<std::ptrdiff_t>(i));
      ids_.Release(static_cast<uint64_t>(id));
      return;
    }
  }
}

// Returns the first match in the order the scopes were added, so the older of two overlapping
// scopes wins.
int32_t BTL::ScopeTable::FindScopeAt(const Vec3& position) const {
  // The polygon test counts only triangles that face upwards; a script may
  // list a scope's points in either direction, so the other winding is
  // tried as well.
  for (const ScopeRecord& r : scopes_) {
    // Add accepts one or two points, but those enclose no area, so such a scope is stored and
    // never found.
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
  // The ids have to go back before the records are dropped, since the records are the only list of
  // ids in use.
  for (const ScopeRecord& r : scopes_) ids_.Release(static_cast<uint64_t>(r.id));
  scopes_.clear();
}

BTL::CBtlMainRoot::CBtlMainRoot(CTask* parent) : CTask(parent) {
  for (CTask*& g : groups_) g = new ("BTL_MAIN", "CTask") CTask(static_cast<CTask*>(this));
  messages_ = static_cast<BtlMessageRecord*>(
      BtlHeapAlloc("BTL_MAIN", sizeof(BtlMessageRecord) * kMessageRecords, "BtlMessageRecord", 16));
  if (messages_) std::memset(messages_, 0, sizeof(BtlMessageRecord) * kMessageRecords);
  // Requests are cut to kMenuTargetMax targets, so the queue never needs to grow after this.
  menu_.queue.reserve(kMenuTargetMax);
  savedFocus_ = FocusCharaHandle;
  CharaStateList::Init(&charaStates_, 1);
  if (gHit.create) hit_ = gHit.create();
  state_.Init();
  pad_.Init();
  exec_.Init();
  sePool_.Init(8);
  const int32_t width = GetRenderWidth(), height = GetRenderHeight();
  // Without a usable render size no texture is made; captureMade_ then stays false, and the
  // capture request, the getter and the release all skip it.
  if (width > 0 && height > 0) captureMade_ = capture_.Create(0, uint32_t(width), uint32_t(height), 21);
  runner_.Init();
  runner_.SetScriptLoader(FindBtlScript);
  if (auto* bindings = dynamic_cast<VBindingInfoMgrWindowsOrbit*>(GetBindingManager()))
    bindings->CompactPlayerDevices();
}

BTL::CBtlMainRoot::~CBtlMainRoot() {
  // Term does its work once, so it makes no difference whether the tear-down has already called
  // it.
  Term();
  // The global pointers are cleared only if they still point into this object; another root, pad
  // or state may have been installed since.
  if (gRoot == this) gRoot = nullptr;
  if (GetCurrentPad() == &pad_) SetCurrentPad(previousPad_);
  if (GetBtlMainState() == &state_) SetBtlMainState(nullptr);
  // Script handles of the message records must not outlive them.
  if (messages_) {
    const uint64_t start = reinterpret_cast<uintptr_t>(messages_);
    DremaReleaseHandles(start, start + sizeof(BtlMessageRecord) * kMessageRecords);
  }
  BtlHeapFree(messages_);
}

void BTL::CBtlMainRoot::Term() {
  if (termed_) return;
  // Set before the work starts, so a nested or later call returns at once.
  termed_ = true;
  if (auto* bindings = dynamic_cast<VBindingInfoMgrWindowsOrbit*>(GetBindingManager()))
    bindings->CompactPlayerDevices();
  runner_.Term();
  if (captureMade_) capture_.Release();
  captureMade_ = false;
  scopes_.Clear();
  sePool_.Destroy();
  state_.Term();
  if (gMenu.closeScene) gMenu.closeScene();
  exec_.Term();
  if (hit_ && gHit.destroy) gHit.destroy(hit_);
  hit_ = nullptr;
  ReleasePacks();
  CharaStateList::Free(&charaStates_);
}

void BTL::CBtlMainRoot::SetBattleRunning(bool on) {
  SetStateWord(on ? StateWord() | kBattleRunning : StateWord() & ~kBattleRunning);
}

void BTL::CBtlMainRoot::SetStartUpFinished(bool on) {
  SetStateWord(on ? StateWord() | kStartUpFinished : StateWord() & ~kStartUpFinished);
}

// The order of the tests is the priority. The hold flag beats everything and lets all groups run;
// the pause flag comes next, except in state 5, which keeps its own mask. With flag9 set, state 4
// gives kMaskPaused and state 5 gives kMaskMenuBackground. Any other case falls back to the mask
// set through SetPauseMask.
int32_t BTL::CBtlMainRoot::ChooseFrameMask(bool flag9, bool flag17, int32_t battleState, int32_t kept) {
  if (flag17) return 0;
  if (flag9 && battleState != 5) return kMaskPaused;
  if (battleState == 4) return kMaskMenu;
  if (battleState == 5) return kMaskMenuBackground;
  return kept;
}

// Compares whole masks, not bits: a kept mask such as 0x00000002 does pause the unit group, but
// the frame does not count as paused and the clocks go on.
bool BTL::CBtlMainRoot::IsPausePattern(int32_t mask) {
  return mask == kMaskPaused || mask == kMaskTarget || mask == kMaskMenu || mask == kMaskMenuBackground;
}

// Rebuilds the pause bits from nothing each time, so a mask of 0 releases every group. For
// kMaskMenu, groups 0, 1, 2 and 4 get kPauseKeepDrawing, group 3 gets nothing, and no group gets
// kSkipAllButPhase1.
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
  sePool_.Update();
  // Runs before the flow step, so a menu that closed since the last frame has its result ready
  // when exec_ runs.
  UpdateBtlMenuRequest(&menu_);
  exec_.Execute();
  // Read after the flow step, so a mask or battle state set during that step already applies in
  // this frame.
  const int32_t kept = pauseMask_;
  const int32_t mask =
      ChooseFrameMask(GetSystemFlag(kFlagPaused), GetSystemFlag(kSystemFlagBattleHold), state_.GetBattleState(), kept);
  // The frame's mask stands in pauseMask_ only until the end of this function, for code called in
  // between that asks for it.
  pauseMask_ = mask;
  ApplyGroupMask(mask);
  const bool paused = IsPausePattern(mask);
  SetSystemFlag(kSystemFlagBattlePaused, paused ? 1 : 0);
  paused_ = paused ? 1 : 0;
  // Counts unpaused frames in any battle state, unlike the battle time below, which needs state 3
  // and no frozen unit.
  if (!paused) state_.AddStateFrames(1);
  if (state_.GetMysticSuspendAct()) state_.ClearTimeStops();
  if (state_.GetBattleState() == 3 && !paused && !AnyUnitFrozenForClocks()) {
    GetGameData().TickMealEffect();
    state_.AddBattleTime(1);
    for (int i = 0; i < 4; ++i) {
      // Finished time stops are left alone, so they rest at zero instead of counting below it.
      if (state_.GetTimeStop(i) > 0) state_.AddTimeStop(i, -1);
    }
    state_.AddStopTimer(-1);
    // These two timers also wait while a mystic suspend act is on, whereas battle time and the
    // stop timer go on. The escape value rises by 1 per frame while the escape flag is set and
    // falls by 1 per frame otherwise.
    if (!state_.GetMysticSuspendAct()) {
      state_.AddNotItemUseTime(-1.0f);
      state_.AddEscape(state_.GetEscapeFlag() ? 1.0f : -1.0f);
    }
  }
  // Advances on every call, paused or not.
  state_.AdvanceFrame(1);
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (MapEnvValues* env = field.mapEnvValues ? field.mapEnvValues() : nullptr) {
    env->timeStop = mask == kMaskMenuBackground ? 0 : state_.IsAnyTimeStop() ? 1 : 0;
  }
  // Puts the kept mask back, so a mask picked from flags or battle state lasts one frame. With 0
  // kept, state 4 gives 0x40000017, and the next frame in state 3 is back to 0. Otherwise the
  // menu's mask would become the kept one and the battle would stay paused.
  pauseMask_ = kept;
  // Emptied last, so whatever was listed since the previous clear is still there during the flow
  // step above.
  if (hit_ && gHit.clearLists) gHit.clearLists(hit_);
}

bool BTL::CBtlMainRoot::KeepCharaObject(uint64_t handle, bool force) {
  if (!force && !GetSystemFlag(kSystemFlagBattleHold)) return false;
  const CharaHandle h = handle;
  if (handle == 0 || !IsCharaValid(&h)) return false;
  return KeepHandle(keptCharas_, kKeptCharas, handle);
}

bool BTL::CBtlMainRoot::KeepEffectObject(uint64_t handle, bool force) {
  if (!force && !GetSystemFlag(kSystemFlagBattleHold)) return false;
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (handle == 0 || !field.isEffectLive || !field.isEffectLive(handle)) return false;
  return KeepHandle(keptEffects_, kKeptEffects, handle);
}

int32_t BTL::CBtlMainRoot::CountKeptObjects() {
  int32_t live = 0;
  const BtlFieldHooks& field = GetBtlFieldHooks();
  for (uint64_t& h : keptEffects_) {
    if (h == 0) continue;
    // Without the liveness hook no effect can be confirmed, so each slot is cleared and nothing is
    // counted; the wait for the tear-down then depends on the characters alone.
    if (field.isEffectLive && field.isEffectLive(h))
      ++live;
    else
      h = 0;
  }
  // A released character still counts until its release has finished: its
  // model instances may sit in frames the draw side has not drawn yet, and
  // the packs it draws from must outlive them.
  static_assert(kKeptCharas == kCharaHandleListSize);
  return live + CountCharaHandleList(keptCharas_);
}

void BTL::CBtlMainRoot::CaptureFieldView() {
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (MapEnvValues* env = field.mapEnvValues ? field.mapEnvValues() : nullptr) {
    // The whole block is copied before the values are overwritten. EndBattleMode, not
    // RestoreFieldView, writes the colours, words and render switch back.
    savedColors_ = *env;
    colorsSaved_ = true;
    for (float& c : env->charaColor) c = 1.0f;
    for (uint32_t& w : env->charaWords) w = 1;
    env->renderSwitch = 0;
  }
  if (field.resetMapEnvOverrides) field.resetMapEnvOverrides();
  CharaStateList::Capture(&charaStates_);
  if (field.setMapsShown) field.setMapsShown(false);
  if (field.captureEffects) field.captureEffects();
  if (field.releaseFieldPacksForBattle) field.releaseFieldPacksForBattle();
}

// Runs the steps of CaptureFieldView backwards: packs, effects, maps, then character states.
void BTL::CBtlMainRoot::RestoreFieldView() {
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (field.restoreFieldPacksAfterBattle) field.restoreFieldPacksAfterBattle();
  if (field.restoreEffects) field.restoreEffects();
  if (field.setMapsShown) field.setMapsShown(true);
  CharaStateList::Restore(&charaStates_);
  CharaStateList::Free(&charaStates_);
}

bool BTL::CBtlMainRoot::LoadEventScript() {
  const int32_t id = int32_t(GetParamWord(bp::kEvent));
  const uint8_t* r = id >= 0 ? CKz5BtlFileEV::GetRecordById(uint32_t(id)) : nullptr;
  const char* name = r ? BtlText(r, 20) : nullptr;
  if (!name || !*name) {
    ::DebugPrintf("battle: no event script for event %d\n", id);
    return false;
  }
  // Switched on before the load so that it already applies when the script starts, and switched
  // off again if the load fails.
  runner_.SetRunWhilePaused(1);
  if (!runner_.LoadScript(name)) {
    ::DebugPrintf("battle: event script %s not loaded\n", name);
    runner_.SetRunWhilePaused(0);
    return false;
  }
  ::DebugPrintf("battle: event script %s\n", name);
  return true;
}

bool BTL::CBtlMainRoot::SendEndMessage() {
  BtlMessageRecord* r = AllocMessageRecord();
  if (!r) return false;
  Store32(r->bytes, 0);
  return PostMessage(r);
}

// The sink gets the record even when no script is loaded. The result is true only if the runner
// reports the event as busy right after the call, so false can mean that no script is loaded or
// that nothing is left running.
bool BTL::CBtlMainRoot::PostMessage(BtlMessageRecord* r) {
  const uint32_t handle = DremaRegisterPtr(reinterpret_cast<uintptr_t>(r));
  // The same pair, type 6 and the handle, is stored in the record and passed to CallEvent as its
  // two slots. The script gets a handle because a 32-bit slot value cannot hold a 64-bit pointer.
  Store32(r->bytes + 288, 6);
  Store32(r->bytes + 292, int32_t(handle));
  if (gMessageSink) gMessageSink(6, r);
  if (!runner_.IsLoaded()) return false;
  const uint64_t slots[2] = {6, handle};
  runner_.CallEvent(2, slots, false);
  return runner_.IsEventBusy();
}

void BTL::CBtlMainRoot::StartEffectData() {
  effectData_ = new ("BTL_MAIN", "CDataObj") CDataObj("btl/BTL_EFFECT.dat", false, false, false);
}

// Also true when no load was ever started, so a wait on it cannot hang for lack of data.
bool BTL::CBtlMainRoot::IsEffectDataDone() const { return !effectData_ || effectData_->IsLoaded(); }

void BTL::CBtlMainRoot::RegisterEffectPack() {
  // Does nothing until the data is there, or when a pack already exists. A pack that failed to
  // register stays in effectPack_, so it is not tried again before ReleasePacks.
  if (!effectData_ || !effectData_->GetData() || effectPack_) return;
  effectPack_ = new CharaPack(nullptr, 0, false, false);
  size_t residentSize = 0;
  const void* resident = GetBtlEffectData(&residentSize);
  const base::ByteView base =
      resident ? base::ByteView(static_cast<const uint8_t*>(resident), residentSize) : base::ByteView();
  if (!effectPack_->SetData(effectData_->GetData(), effectData_->GetSize(), false, false, base) ||
      !effectPack_->Register(true)) {
    ::DebugPrintf("battle: btl/BTL_EFFECT.dat is not a character pack\n");
  }
}

void BTL::CBtlMainRoot::RegisterCommonPack() {
  if (commonPack_) return;
  const base::ByteView entry = FindBtlDefEntryView("BTL_COMMON");
  if (entry.empty()) {
    ::DebugPrintf("battle: no BTL_COMMON definition\n");
    return;
  }
  commonPack_ = new CharaPack(nullptr, 0, false, false);
  if (!commonPack_->SetData(entry.data(), entry.size(), false, false) || !commonPack_->Register(true)) {
    ::DebugPrintf("battle: BTL_COMMON is not a character pack\n");
  }
}

void BTL::CBtlMainRoot::ReleasePacks() {
  // The pack was set up from effectData_'s bytes, so it is unregistered and deleted before that
  // data is. Each pointer is reset, which lets a second call pass through without effect.
  if (effectPack_) {
    effectPack_->Unregister();
    delete effectPack_;
    effectPack_ = nullptr;
  }
  delete effectData_;
  effectData_ = nullptr;
  if (commonPack_) {
    commonPack_->Unregister();
    delete commonPack_;
    commonPack_ = nullptr;
  }
}

namespace {
// Its one act is to end itself: once it is gone the draw thread has
// finished every frame that used battle resources.
void BusyEncountTask(TaskHandle self) {
  (void)TaskGetUserData(&self);
  TaskKill(&self);
}
}  // namespace

void BTL::CBtlMainRoot::StartDrawSync() {
  TaskCreate(&drawSync_, 5, BusyEncountTask, 128, this, "CBtlMainRoot::TaskBusyEncountCT");
}

// The task ends itself the first time it runs, so a handle that is no longer alive means its turn
// has come and gone.
bool BTL::CBtlMainRoot::IsDrawSyncDone() const { return !TaskIsAlive(&drawSync_); }

void BTL::SaveParty() {
  CGameData& game = GetGameData();
  game.SetBattleOption(0);
  CBtlEnv* env = FindBtlEnv();
  // On a restart the party may already be changed by the battle, so the line-up saved the first
  // time is kept.
  if (env && env->IsRestarted()) return;
  // Clears the line-up and the words after it, up to and including kLeaderClear. A party of three
  // then leaves slots 3-8 at 0, and RestoreParty skips those.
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
  // After this formation and result the party stays as the battle left it; only the option reset
  // and the recompute above have been done.
  if ((f == 2 || f == 3 || f == 6) && GetParamWord(bp::kResult) == 1) return;
  // Everyone is taken out before anyone is put in, so members who joined for the battle are gone
  // and the saved order is the order of joining. The leader is set last, when the members are
  // back.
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
  // A second call would save battle values over the field's, and the originals would be lost.
  if (GetSystemFlag(kFlagBattle)) return;
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (field.postBattleResultToScript) field.postBattleResultToScript(1);
  if (field.clearChatTriggerFlags) field.clearChatTriggerFlags();
  SetSystemFlag(kFlagLoadingSeen, 0);
  if (captureMade_) RenderSystem::Get().RequestCaptureInto(&capture_, 1);
  if (field.releaseAllEffects) field.releaseAllEffects();
  // Mode bit 0x40 leaves out this fade-in and, further down, starts with the battle pad disabled.
  if (!(GetParamWord(bp::kMode) & 0x40)) FieldStartFadeIn(0.0f);
  SetSystemFlag(kFlagBattle, 1);
  SetSystemFlag(kFlagNoAutoResume, 0);
  SetSystemFlag(kSystemFlagBattlePaused, 0);
  // Control lock is counted, not just on or off, so the count is read before the forced clear.
  // With two locks held, 2 is saved here and EndBattleMode sets the flag twice.
  controlLocks_ = ::GetControlLockCount();
  SetSystemFlagForce(kFlagControlLock, 0);
  if (MapEnvValues* env = field.mapEnvValues ? field.mapEnvValues() : nullptr) {
    savedEnv_ = *env;
    envSaved_ = true;
    env->renderMode = 1;
  }
  SaveParty();
  // Has to be read before the battle pad becomes current, or the battle pad would be saved as its
  // own predecessor.
  previousPad_ = GetCurrentPad();
  SetCurrentPad(&pad_);
  if (GetParamWord(bp::kMode) & 0x40) pad_.SetDisabled(true);
  pad_.ClearAll();
  pad_.StopAllVibration();
  savedFocus_ = FocusCharaHandle;
  savedCamera_ = field.getCamera ? field.getCamera() : 0;
  CBtlEnv* env = FindBtlEnv();
  // A restarted battle keeps the groups already chosen, so the same enemies appear again and no
  // random numbers are drawn for them.
  if (!(env && env->IsRestarted())) PickEnemyGroups();
  GetGameData().AddPartyDataA(1);
  BattleParam()[bp::kVictory] = 0;
}

void BTL::CBtlMainRoot::EndBattleMode() {
  if (!GetSystemFlag(kFlagBattle)) return;
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (field.releaseAllEffects) field.releaseAllEffects();
  if (field.setCamera) field.setCamera(savedCamera_);
  MapEnvValues* env = field.mapEnvValues ? field.mapEnvValues() : nullptr;
  if (env && colorsSaved_) {
    // Each snapshot gives back only some fields: colours, words and render switch from
    // CaptureFieldView's copy, render mode and time stop from the one made in BeginBattleMode.
    // Copying a whole block back would also overwrite fields that the other copy is responsible
    // for.
    std::memcpy(env->charaColor, savedColors_.charaColor, sizeof env->charaColor);
    std::memcpy(env->charaWords, savedColors_.charaWords, sizeof env->charaWords);
    env->renderSwitch = savedColors_.renderSwitch;
  }
  FocusCharaHandle = savedFocus_;
  if (field.settleCameras) field.settleCameras();
  pad_.ClearAll();
  pad_.StopAllVibration();
  // Leaves the pad alone if other code has made a different one current in the meantime.
  if (GetCurrentPad() == &pad_) SetCurrentPad(previousPad_);
  RestoreParty();
  if (env && envSaved_) {
    env->renderMode = savedEnv_.renderMode;
    env->timeStop = savedEnv_.timeStop;
  }
  SetSystemFlag(kFlagBattle, 0);
  SetSystemFlag(kFlagNoAutoResume, 0);
  SetSystemFlag(kSystemFlagBattlePaused, 0);
  SetSystemFlag(33, 1);
  SetSystemFlagForce(kFlagControlLock, 0);
  for (int32_t i = 0; i < controlLocks_; ++i) SetSystemFlag(kFlagControlLock, 1);
  if (field.resetChatNotice) field.resetChatNotice();
  if (field.postBattleResultToScript) field.postBattleResultToScript(0);
}

// Hands out the records in a ring and never waits: after index 255 comes 0. A record therefore
// keeps its content only until 256 more have been taken, and users must not hold it longer. Null
// only when the buffer could not be allocated.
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
  // Layout of a kind-11 record: the kind at byte 0, the unit at 228, the scope at 232 and one byte
  // at 236 that is 1 for entering and 0 for leaving. PostMessage adds its own words at 288 and
  // 292.
  Store32(r->bytes, 11);
  Store32(r->bytes + 228, unitId);
  Store32(r->bytes + 232, scopeId);
  r->bytes[236] = entered ? 1 : 0;
  // The result is dropped, so a returned record does not show that the script took the message.
  PostMessage(r);
  return r;
}

BTL::CBtlMainRoot* BTL::GetBtlMainRoot() { return gRoot; }
// Keeps the global state pointer in step with the root; passing null clears both. The previous
// root is not deleted.
void BTL::SetBtlMainRoot(CBtlMainRoot* root) {
  gRoot = root;
  SetBtlMainState(root ? &root->State() : nullptr);
}
BTL::BtlMenuRequestBlock* BTL::GetBtlMenuRequest() { return gRoot ? &gRoot->Menu() : nullptr; }
// This and the accessors below give null while no root is set, so callers can ask outside a
// battle.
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

// Accepts a request only in battle state 3 or 12 with no pause mask set; without a root the state
// counts as 0 and the request is refused. Kind 1 opens the command menu with values[0] as mode and
// values[1] and values[2] as selection. Kind 2 examines the first target now and leaves the rest
// to UpdateBtlMenuRequest. An accepted request replaces the one before it.
bool BTL::RequestBtlMenu(BtlMenuRequestBlock* block, const BtlMenuRequest& request) {
  if (!block) return false;
  const int32_t state = gRoot ? gRoot->State().GetBattleState() : 0;
  if (state != 3 && state != 12) return false;
  if (gRoot && gRoot->GetPauseMask() != 0) return false;
  if (request.kind != 1 && request.kind != 2) return false;
  // A count of 40 becomes 32, so the loop below stays inside values; the clamped count is also
  // what is stored in block->last.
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

void BTL::SetBattleMenuChangeControlMode(bool on) {
  if (gMenu.setChangeControlMode) gMenu.setChangeControlMode(on);
}

void BTL::OpenBattleMenuScene() {
  if (gMenu.openScene) gMenu.openScene();
  if (gMenu.setFlag868) gMenu.setFlag868(1);
}

void BTL::CloseBattleMenuScene() {
  if (gMenu.closeScene) gMenu.closeScene();
}

bool BTL::IsBtlMenuRequested(const BtlMenuRequestBlock* block) { return block && block->pending != 0; }

// Follows the menu in two steps: armed is set once the menu has been seen open, and only then does
// a closed menu mean the end. Without that step, a request would look finished before its menu had
// opened. For targets 5 and 8, 5 is examined at the request, 8 after the first close, and pending
// returns to 0 after the second.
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
    // Outcome 1 becomes choice 0 and outcome 2 becomes choice 2, both with unit and id; outcome 3
    // becomes choice 4 without them. For other outcomes valid stays 0, which is how a cancel is
    // told from choice 0.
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
    // The next target has to be seen open and closed in its turn, so the request stays pending and
    // starts waiting again.
    block->armed = 0;
    return;
  }
  block->pending = 0;
  block->armed = 0;
}

int32_t BTL::GetRandomEnemyGroupId(int32_t encounterId) {
  const uint8_t* r = encounterId >= 0 ? CKz5BtlFileEMEG::GetRecordById(static_cast<uint32_t>(encounterId)) : nullptr;
  int32_t groups[10];
  if (EncounterCandidates(r, groups) == 0) return -1;  // nothing to choose: no draw
  return DrawEncounterGroup(r, RandNext());
}

void BTL::PickEnemyGroups() {
  const size_t groups[3] = {bp::kGroup0, bp::kGroup1, bp::kGroup2};
  const int count = GetEncounterCount();
  for (int i = 0; i < 3; ++i) {
    // Slots beyond the encounter count are written too, so no group from an earlier battle is left
    // in them. With a count of 1, slot 0 gets a drawn group and slots 1 and 2 get -1.
    const int32_t chosen = i < count ? GetRandomEnemyGroupId(static_cast<int32_t>(GetParamWord(groups[i]))) : -1;
    SetParamWord(bp::kChosenGroups + 4 * static_cast<size_t>(i), static_cast<uint32_t>(chosen));
  }
}

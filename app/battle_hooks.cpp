/*
 * Connects the battle code to the field, the HUD, the cameras, the effects, the units and the game
 * data by filling tables of function pointers and registering them. InstallBattleHooks is the
 * entry point: it builds the field, state, flow, step, hit and unit tables in turn and calls the
 * helpers above it for the larger groups. The flow and step tables are local and pass through the
 * HUD, stage and menu installers, so they are registered only after those have added their
 * entries. Handlers that need a manager, root, camera or voice object look it up when called, and
 * return a neutral answer when there is none. InstallBattleDataBank stands apart and fills a table
 * the caller owns.
 */
#include "app/battle_hooks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/battle_hit_hooks.h"
#include "app/battle_hud_hooks.h"
#include "app/battle_menu_hooks.h"
#include "app/battle_stage_hooks.h"
#include "app/demo_battle.h"
#include "app/unit_voice_hooks.h"
#include "battle/action/hostile_hit.h"
#include "battle/action/main_hit.h"
#include "battle/core/battle_system.h"
#include "battle/core/data_server.h"
#include "battle/core/init_sequence.h"
#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/main_win.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/core/step_hooks.h"
#include "battle/core/voice_action_hooks.h"
#include "battle/present/camera_task.h"
#include "battle/present/effect_manager.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/result_task.h"
#include "battle/unit/states/unit_states.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_voice_action.h"
#include "battle/present/encount/encount_effect.h"
#include "engine/file/load_file.h"
#include "field/event/action_icons.h"
#include "field/event/event_system.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_system.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "field/event/footmarks.h"
#include "field/object/field_objects.h"
#include "field/object/model_kinds.h"
#include "field/skit/skit_selection.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_attach.h"

namespace {

// Game flag bits are the 512 scenario flag bytes' bits, bit n being bit
// n mod 8 (low bit first) of byte n / 8.
constexpr int32_t kGameFlagBits = 512 * 8;

// A bit outside 0 to 4095 reads as clear. Bit 19, for example, is tested in byte 19 >> 3 = 2 with
// mask 1 << 3 = 8.
bool GetGameFlag(int32_t bit) {
  return bit >= 0 && bit < kGameFlagBits && (ScenarioFlags()[bit >> 3] & (1u << (bit & 7))) != 0;
}

void SetGameFlag(int32_t bit, bool on) {
  // The range check has to come before the reference is formed, or a bad bit would address memory
  // outside the 512 flag bytes; such a write is dropped silently.
  if (bit < 0 || bit >= kGameFlagBits) return;
  uint8_t& b = ScenarioFlags()[bit >> 3];
  // Only the chosen bit changes and the byte's other seven are kept. Setting bit 19 in a byte of
  // 0x01 gives 0x09, and clearing it again gives 0x01.
  b = on ? uint8_t(b | (1u << (bit & 7))) : uint8_t(b & ~(1u << (bit & 7)));
}

// The bank lives as long as the program; its files go through the battle
// environment's data server.
BTL::CDataBank& Bank() {
  // Built on the first call, not at program start. Only a pointer is static and nothing deletes
  // it, so no destructor runs on the bank at exit.
  static BTL::CDataBank* bank = new ("DATA_BANK", "CDataBank") BTL::CDataBank();
  return *bank;
}

// The units, the effect manager and the camera as the start-up and
// tear-down steps make and end them.
void InstallStepHooks(BTL::BtlStepHooks st) {
  // The table comes by value, already holding the transition, HUD and stage steps from the caller.
  // This function adds the effect manager, unit and camera steps and registers the whole set, so
  // anything the caller adds to its own copy afterwards is lost.
  st.createEffectManager = [] { BTL::CBtlEffectManagerTask::Create(BTL::GetEffectGroupTaskParent()); };
  st.isEffectManagerCreated = [] { return BTL::GetEffectManager() != nullptr; };
  // Killing only flags the task as dead. The manager counts as gone once GetEffectManager returns
  // null, which isEffectManagerGone reports, so the two belong together in a tear-down.
  st.killEffectManager = [] {
    if (BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager()) m->AddFlags(BTL::CTask::kDead);
  };
  st.isEffectManagerGone = [] { return BTL::GetEffectManager() == nullptr; };
  st.buildEquipmentEffects = [] {
    if (BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager()) m->RefreshPartyGadgets();
  };
  st.createUnitRoot = [] { BTL::CBtlUnitRoot::Create(); };
  // A missing unit root counts as finished, so a sequence waiting on this poll is not held up by a
  // root that does not exist. pollUnitTearDown follows the same rule.
  st.pollUnitStartUp = [] {
    BTL::CBtlUnitRoot* r = BTL::GetBtlUnitRoot();
    return !r || r->PollStartUp();
  };
  st.beginUnitTearDown = [] {
    if (BTL::CBtlUnitRoot* r = BTL::GetBtlUnitRoot()) r->BeginTearDown();
  };
  st.pollUnitTearDown = [] {
    BTL::CBtlUnitRoot* r = BTL::GetBtlUnitRoot();
    return !r || r->PollTearDown();
  };
  st.endUnitTearDown = [] {
    if (BTL::CBtlUnitRoot* r = BTL::GetBtlUnitRoot()) r->EndTearDown();
  };
  st.createCamera = BTL::CreateCameraTask;
  st.isCameraCreated = BTL::IsCameraTaskCreated;
  st.killCamera = BTL::KillCameraTask;
  st.isCameraGone = BTL::IsCameraTaskGone;
  BTL::SetBtlStepHooks(st);
  // Starts from the hooks already installed, so entries set elsewhere survive and just these three
  // are replaced.
  BTL::UnitRootHooks u = BTL::GetUnitRootHooks();
  u.unitCreated = [](int32_t unitId, int32_t charaId) {
    // The unit is looked up again only for its side; if the lookup finds none, the log shows side
    // -1.
    const BTL::CBtlUnitChara* c = BTL::GetUnitCharaById(unitId);
    DebugPrintf("battle: unit %d created, character %d, side %d\n", unitId, charaId, c ? c->GetSide() : -1);
  };
  u.unitDeleted = [](int32_t unitId) { DebugPrintf("battle: unit %d removed\n", unitId); };
  u.updateFlaggedSceneObjects = UpdateFlaggedSceneObjects;
  BTL::SetUnitRootHooks(u);
}

// Whether a party unit is up (life state 0).
bool PartyHasLiveUnit() {
  // Side 1 is the party. Empty slots are skipped, so a party without units gives false, the same
  // answer as one with nobody in life state 0.
  for (int32_t i = 0, n = BTL::GetSideUnitCount(1); i < n; ++i) {
    const BTL::CBtlUnitChara* c = BTL::GetSideUnit(1, i);
    if (c && c->GetLifeState() == 0) return true;
  }
  return false;
}

// The arte kind of a mystic arte (MA record +36).
constexpr uint32_t kMysticArteKind = 13;

// The victory sequence's view of the party units and the camera. Unit
// motions and voices come with the units' own features; until then the
// pose places the party and names each motion in the debug log.
// The result screen shows the awards and hands them out; the flow lets it
// finish at once and ends it once it has.
uint32_t Award(int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, UINT32_MAX)); }
// Does nothing when there is no HUD manager or result task. The values go in before Build, and the
// targets logged afterwards are read back from the task, not from the awards.
void StartResultScreen(const BTL::WinAwards& a) {
  BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
  BTL::CBtl2DResultTask* r = m ? m->GetResultTask() : nullptr;
  if (!r) return;
  // Award keeps a value within the unsigned 32-bit range: -5 becomes 0, where a plain cast would
  // give 4294967291, and 5000000000 becomes 4294967295.
  r->SetExp(Award(a.experience));
  r->SetBonusExp(Award(a.fighterExperience));
  r->SetMaxCombo(Award(a.maxCombo));
  r->SetSkillPoints(Award(a.skillPoints));
  r->SetMoney(Award(a.money));
  r->SetBattleTime(Award(a.battleTime));
  r->SetEnemyLevel(a.enemyLevel);
  r->Build(false);
  DebugPrintf("battle: result experience %u bonus experience %u money %u\n", r->GetTarget(0), r->GetTarget(1),
              r->GetTarget(4));
}
// More than a query: each call allows the screen to finish, and the call that first finds it idle
// also ends it. A caller has to keep polling until this returns false, or the result is not closed
// from here.
bool IsResultScreenRunning() {
  BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
  BTL::CBtl2DResultTask* r = m ? m->FindResultTask() : nullptr;
  if (!r) return false;
  r->AllowFinish();
  if (r->IsBusy()) return true;
  // Read after the task has stopped being busy, so the logged experience already includes the
  // award. Without a leader status the log shows -1.
  const CPCStatus* leader = GetGameData().GetPCStatus(GetGameData().GetPartyTop());
  DebugPrintf("battle: result handed out, leader experience %d\n", leader ? leader->GetExp() : -1);
  m->EndResult();
  return false;
}

// The growth notice entries are filled by InstallGrowthNoticeHooks into the same table, so that
// call has to come before the table is registered at the end.
void InstallWinHooks() {
  BTL::BtlWinHooks w;
  InstallGrowthNoticeHooks(&w);
  // Writes at most max entries without gaps and returns how many. Units that are missing or have
  // no status are skipped, so an output index need not match the side index: with slots 0, 1 and 2
  // and no unit in slot 1, slot 2 lands in out[1] and the result is 2.
  w.getPartyUnits = [](BTL::WinUnit* out, int32_t max) {
    int32_t n = 0;
    for (int32_t i = 0, c = BTL::GetSideUnitCount(1); i < c && n < max; ++i) {
      const BTL::CBtlUnitChara* u = BTL::GetSideUnit(1, i);
      const CPCStatus* s = u ? u->GetStatus() : nullptr;
      if (!s) continue;
      const int32_t arte = u->GetParam180();
      // Arte ids of 0 or less are not looked up. With no record the pointer stays null and
      // mysticFinish below becomes false.
      const uint8_t* ma = arte > 0 ? BTL::CKz5BtlFileMA::GetRecordById(uint32_t(arte)) : nullptr;
      // From here to the end of the loop body w is the output entry and hides the hook table of
      // the same name outside the lambda.
      BTL::WinUnit& w = out[n++];
      w.unitId = u->GetUnitId();
      w.charaId = u->GetCharacterId();
      w.lifeState = u->GetLifeState();
      w.hp = s->GetHp();
      w.maxHp = s->GetMaxHp();
      w.level = s->GetLevel();
      w.mysticFinish = ma && BTL::BtlU32(ma, 36) == kMysticArteKind;
      w.damaged = !u->IsUndamaged();
      w.position = *u->GetPosition();
    }
    return n;
  };
  // Only sets a value on each side 2 unit and returns at once. isFieldClear tells when the side's
  // unit count has reached 0.
  w.clearField = [] {
    for (int32_t i = 0, c = BTL::GetSideUnitCount(2); i < c; ++i)
      if (BTL::CBtlUnitChara* u = BTL::GetSideUnit(2, i)) u->SetParam158(1);
  };
  // The party's result stance comes with the unit states; the field is
  // clear once the vanishing enemies have gone.
  w.isFieldClear = [] { return BTL::GetSideUnitCount(2) == 0; };
  // The motion is only logged, not played. The rotation is reset to zero so that placed units
  // share one facing whatever they had in battle; an unknown unit id is ignored.
  w.placeUnit = [](int32_t unitId, const Vec3& position, int32_t motion) {
    BTL::CBtlUnitBase* u = BTL::GetUnitById(unitId);
    if (!u) return;
    u->PlaceUnit(position, true);
    u->SetRotation({0, 0, 0});
    DebugPrintf("battle: victory pose %d, unit %d at (%.0f, %.0f) motion %d\n",
                BTL::GetBtlMainRoot() ? BTL::GetBtlMainRoot()->State().GetResultPose() : 0, unitId, double(position.x),
                double(position.z), motion);
  };
  w.startResultCamera = [] {
    BTL::CBtlCameraTask* c = BTL::GetCameraTask();
    if (!c) return;
    c->StartResult();
    DebugPrintf("battle: result camera, mode %d\n", int(c->GetMode()));
  };
  w.startWinnerCamera = [](int32_t unitId) {
    BTL::CBtlCameraTask* c = BTL::GetCameraTask();
    if (!c) return;
    c->StartWinnerCamera(unitId);
    DebugPrintf("battle: winner camera on unit %d\n", unitId);
  };
  w.startResultDisplay = [](const BTL::WinAwards& a) {
    // Logs the awards before the result screen clamps them, and does so even when there is no HUD
    // to show them.
    DebugPrintf("battle: tally time %d combo %d experience %lld money %lld grade %.2f\n", a.battleTime, a.maxCombo,
                static_cast<long long>(a.experience), static_cast<long long>(a.money), double(a.gradePoints));
    StartResultScreen(a);
  };
  // Adds one piece per call, so several of the same item take several calls. Without a result task
  // the item is not shown.
  w.addItem = [](int32_t itemId) {
    BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    if (BTL::CBtl2DResultTask* r = m ? m->GetResultTask() : nullptr) r->AddItem(itemId, 1);
  };
  w.isResultDisplayRunning = IsResultScreenRunning;
  w.playVoice = SayVictoryLine;
  w.stopVoices = BTL::StopAllUnitVoices;
  BTL::SetBtlWinHooks(w);
}

// The flow's and the victory's reach into the unit voice actions.
void InstallVoiceActionHooks() {
  // The voice action object may be absent whenever one of these runs. Setters then do nothing, and
  // the numeric getters return 0.
  BTL::BtlVoiceActionHooks v;
  v.setPhase = [](int32_t phase) {
    if (BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction()) a->SetPhase(phase);
  };
  v.getPhase = [] {
    const BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction();
    return a ? a->GetPhase() : 0;
  };
  // Runs Update on each call instead of reading a stored result, so it is not interchangeable with
  // a plain getter such as candidateCount.
  v.pick = [] {
    BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction();
    return a ? a->Update() : 0;
  };
  v.candidateCount = [] {
    const BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction();
    return a ? a->GetCandidateCount() : 0;
  };
  v.select = [](int32_t id) {
    if (BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction()) a->SelectEntry(id);
  };
  // A missing object is reported as not ready, the opposite of areBanksReady below.
  v.isReady = [] {
    const BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction();
    return a && a->IsReady();
  };
  v.reset = [] {
    if (BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction()) a->Reset();
  };
  v.prepareBanks = [](int32_t id) {
    if (BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction()) a->PrepareBanks(id);
  };
  // With no object there are no banks to wait for, so the answer is true; false would keep a
  // caller that polls this waiting.
  v.areBanksReady = [] {
    const BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction();
    return !a || a->AreBanksReady();
  };
  v.placement = [](int32_t id, int32_t chara) {
    const BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction();
    return a ? BTL::VoiceActionPlacement(a->GetEntry(id), chara) : 0;
  };
  // The callback is moved into the voice action object. If there is none at that moment the
  // callback is dropped, not kept for later, so it has to be set once the object exists.
  v.setSubtitleCallback = [](BTL::BtlVoiceActionHooks::Subtitle callback) {
    if (BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction()) a->SetSubtitleCallback(std::move(callback));
  };
  BTL::SetBtlVoiceActionHooks(v);
}

}  // namespace

void InstallBattleHooks() {
  BTL::BtlFieldHooks h;
  h.scenarioSuspend = ScenarioSuspend;
  h.startFadeOut = StartFadeOut;
  h.startFadeIn = StartFadeIn;
  h.getFadeAlpha = GetFadeAlpha;
  h.setFadeOnTop = SetFadeOnTop;
  h.isSystemBusy = IsSystemBusyFlagSet;
  h.pollFieldPackTransition = PollFieldPackTransition;
  h.releaseFieldPacksForBattle = ReleaseFieldPacksForBattle;
  // Reads the global at each call, so the battle gets the field camera current at that moment and
  // not the one from installation. setCamera writes the same global.
  h.getCamera = [] { return gCurrentFieldCamera; };
  h.setCamera = [](uint64_t camera) { gCurrentFieldCamera = camera; };
  // The start flag says which record the scenario script gets: the last
  // battle's block at the start (1), the block with this result at the end.
  h.postBattleResultToScript = [](int start) { PostBattleResultToScript(start != 0, BTL::BattleParam()); };
  h.startFieldPackTransition = StartFieldPackTransition;
  h.isFieldPackTransitionDone = IsFieldPackTransitionDone;
  h.restoreFieldPacksAfterBattle = RestoreFieldPacksAfterBattle;
  h.setMapsShown = SetAllMapsShown;
  h.resetMapEnvOverrides = ResetMapEnvOverrides;
  h.restoreFieldCameraAfterMacro = RestoreFieldCameraAfterMacro;
  h.clearChatTriggerFlags = ClearChatTriggerFlags;
  h.showActInfo = ActInfoShow;
  h.hideActInfo = ActInfoHide;
  h.setActInfoShowInEvent = SetActInfoShowInEvent;
  // The map environment values, settling every camera, the skit notice and
  // the field's effect objects come with the field pieces that own them;
  // until then the battle finds nothing to save or wait for.
  BTL::SetBtlFieldHooks(h);
  BTL::BtlStateHooks s;
  s.getGameFlag = GetGameFlag;
  s.setGameFlag = SetGameFlag;
  BTL::SetBtlStateHooks(s);
  BTL::BtlFlowHooks f;
  // Each flow state is logged and also passed to the demo battle, which follows the flow through
  // this call.
  f.stateEntered = [](int k) {
    DebugPrintf("battle: flow k%d\n", k);
    DemoBattleStateEntered(k);
  };
  f.startOpeningCamera = [] {
    if (BTL::CBtlCameraTask* c = BTL::GetCameraTask()) c->StartOpening();
  };
  // No camera task means no opening in progress, so a caller waiting for the opening to end can go
  // on.
  f.isOpeningCamera = [] {
    const BTL::CBtlCameraTask* c = BTL::GetCameraTask();
    return c && c->IsOpening();
  };
  f.startEndingCamera = [] {
    if (BTL::CBtlCameraTask* c = BTL::GetCameraTask()) c->StartEnding();
  };
  f.countLiveSideUnits = BTL::CountLiveSideUnits;
  f.partyHasLiveUnit = PartyHasLiveUnit;
  f.createRequestCount = [] {
    const BTL::CBtlUnitRoot* r = BTL::GetBtlUnitRoot();
    return r ? r->GetCreateRequestCount() : 0;
  };
  f.stopAllEffects = [] {
    if (BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager()) m->StopAll(true);
  };
  f.setCameraActive = [](bool on) {
    if (BTL::CBtlCameraTask* c = BTL::GetCameraTask()) c->SetActive(on);
  };
  // Begins with the encounter transition's steps. The HUD and stage installers add theirs through
  // the pointer, and InstallStepHooks completes and registers the table.
  BTL::BtlStepHooks steps;
  steps.transitionCreate = BTL::EncountEffectStepCreate;
  steps.transitionRelease = BTL::EncountEffectStepRelease;
  steps.transitionPollBreak = BTL::EncountEffectPollBreak;
  steps.transitionPollFinish = BTL::EncountEffectPollFinish;
  steps.transitionEnd = BTL::EncountEffectStepEnd;
  InstallBattleHudHooks(&f, &steps);
  InstallBattleStageHooks(&steps);
  InstallBattleMenuHooks(&f);
  // The HUD and menu installers above write into f, so registering it before them would leave
  // their entries out.
  BTL::SetBtlFlowHooks(f);
  InstallStepHooks(steps);
  InstallWinHooks();
  InstallVoiceActionHooks();
  // The line goes through a "%s" format, so a percent sign in the camera's text is printed as it
  // is and not taken as a format directive.
  BTL::SetCameraLogSink([](const char* line) { DebugPrintf("%s", line); });
  BTL::SetInitStepHook(
      [](const char* sequence, uint32_t step) { DebugPrintf("battle: %s step %u\n", sequence, step); });
  BTL::SetInitDoneHook([](const char* sequence, uint32_t frames, uint32_t waits) {
    DebugPrintf("battle: %s done in %u frames, %u of them waiting\n", sequence, frames, waits);
  });
  BTL::BtlHitHooks hit;
  hit.create = BTL::CreateMainHit;
  hit.clearLists = BTL::ClearMainHitLists;
  hit.destroy = BTL::DestroyMainHit;
  BTL::SetBtlHitHooks(hit);
  InstallBattleHitPresentHooks();
  InstallBattleHitRuleHooks();
  InstallUnitVoiceHooks();
  // Touching pairs resolved as hostile or friendly hits.
  BTL::SetHitResolver(BTL::ResolveHit);
  // Copies the current table first, so unit hooks not assigned below keep their values.
  BTL::UnitBaseHooks units = BTL::GetUnitBaseHooks();
  units.registerHit = [](int32_t unitId) { BTL::RegisterHitUnit(unitId, nullptr); };
  // A unit spawns with its character object, motion and AI script.
  units.spawn = [](BTL::CBtlUnitBase* u, const BTL::UnitSpawnArgs& a) { return u->SpawnModel(a.unitId); };
  // Its stage-boundary ring is an effect object of the scene objects.
  units.createLineGadget = [](uint64_t* handle, const void* data, size_t size, uint32_t flags) {
    // The defaults have to be filled in before the flags are set, since initialising afterwards
    // could overwrite them.
    EffectArg p;
    InitEffectParams(&p);
    p.flags = flags;
    if (CreateEffectFromData(handle, data, size, &p, 0)) return true;
    // A failed creation releases whatever the handle refers to before reporting false, so the
    // caller has no effect object to clean up.
    EffectObjectRelease(handle, true);
    return false;
  };
  // The handle arrives by value, so the release works on the address of a local copy. The caller's
  // own variable is not changed and must not be used as a live handle afterwards.
  units.releaseLineGadget = [](uint64_t handle) { EffectObjectRelease(&handle, false); };
  // Its character leaves footmarks; the unit's footstep callback plays them.
  units.addFootmark = [](uint64_t chara, FootmarkCallback callback, uint64_t value) {
    // The callback and its value are attached only if the character was accepted; otherwise
    // nothing is registered for its footsteps.
    if (AddFootmarkChara(chara)) SetFootmarkChara(chara, callback, value);
  };
  // RemoveFootmarkChara and FootmarkCharaRemove are two different functions despite their names,
  // and removal calls both, in this order.
  units.removeFootmark = [](uint64_t chara) {
    RemoveFootmarkChara(chara);
    FootmarkCharaRemove(chara);
  };
  BTL::SetUnitBaseHooks(units);
  BTL::InstallUnitStates();
}

// Only fills the caller's table; registering it is left to the caller. The bank itself is not
// created here but when one of these hooks first runs.
void InstallBattleDataBank(CharaAttachHooks* hooks) {
  hooks->bankLoad = [](const char* path, bool synchronous) { return Bank().Load(path, false, synchronous); };
  hooks->bankRelease = [](uint32_t id) { Bank().Release(id); };
  hooks->bankIsLoaded = [](uint32_t id) { return Bank().IsLoaded(id); };
  // Gives an empty view when the bank has no data for the id. Otherwise the view borrows the
  // bank's memory without owning it, so it must not outlive the file's stay in the bank.
  hooks->bankGetData = [](uint32_t id) {
    const void* data = Bank().GetData(id);
    return data ? base::ByteView(static_cast<const uint8_t*>(data), Bank().GetSize(id)) : base::ByteView();
  };
}

#include "app/battle_hooks.h"

#include <cstdint>

#include "app/demo_battle.h"
#include "battle/action/main_hit.h"
#include "battle/core/battle_system.h"
#include "battle/core/data_server.h"
#include "battle/core/init_sequence.h"
#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/present/camera_task.h"
#include "engine/file/load_file.h"
#include "field/event/event_system.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_system.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "field/object/field_objects.h"
#include "field/skit/skit_selection.h"
#include "gfx/model/chara_attach.h"

namespace {

// Game flag bits are the 512 scenario flag bytes' bits, bit n being bit
// n mod 8 (low bit first) of byte n / 8.
constexpr int32_t kGameFlagBits = 512 * 8;

bool GetGameFlag(int32_t bit) {
  return bit >= 0 && bit < kGameFlagBits && (ScenarioFlags()[bit >> 3] & (1u << (bit & 7))) != 0;
}

void SetGameFlag(int32_t bit, bool on) {
  if (bit < 0 || bit >= kGameFlagBits) return;
  uint8_t& b = ScenarioFlags()[bit >> 3];
  b = on ? uint8_t(b | (1u << (bit & 7))) : uint8_t(b & ~(1u << (bit & 7)));
}

// The bank lives as long as the program; its files go through the battle
// environment's data server.
BTL::CDataBank& Bank() {
  static BTL::CDataBank* bank = new ("DATA_BANK", "CDataBank") BTL::CDataBank();
  return *bank;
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
  h.getCamera = [] { return gCurrentFieldCamera; };
  h.setCamera = [](uint64_t camera) { gCurrentFieldCamera = camera; };
  // The start flag says which record the scenario script gets: the last
  // battle's block at the start (1), the block with this result at the end.
  h.postBattleResultToScript = [](int start) { PostBattleResultToScript(start != 0, BTL::BattleParam()); };
  h.startFieldPackTransition = StartFieldPackTransition;
  h.isFieldPackTransitionDone = IsFieldPackTransitionDone;
  h.restoreFieldPacksAfterBattle = RestoreFieldPacksAfterBattle;
  h.setMapsShown = SetAllMapsShown;
  h.clearChatTriggerFlags = ClearChatTriggerFlags;
  // The map environment values, settling every camera, the skit notice and
  // the field's effect objects come with the field pieces that own them;
  // until then the battle finds nothing to save or wait for.
  BTL::SetBtlFieldHooks(h);
  BTL::BtlStateHooks s;
  s.getGameFlag = GetGameFlag;
  s.setGameFlag = SetGameFlag;
  BTL::SetBtlStateHooks(s);
  BTL::BtlFlowHooks f;
  f.stateEntered = [](int k) {
    DebugPrintf("battle: flow k%d\n", k);
    DemoBattleStateEntered(k);
  };
  f.startOpeningCamera = [] {
    if (BTL::CBtlCameraTask* c = BTL::GetCameraTask()) c->StartOpening();
  };
  f.isOpeningCamera = [] {
    const BTL::CBtlCameraTask* c = BTL::GetCameraTask();
    return c && c->IsOpening();
  };
  f.startEndingCamera = [] {
    if (BTL::CBtlCameraTask* c = BTL::GetCameraTask()) c->StartEnding();
  };
  f.setCameraActive = [](bool on) {
    if (BTL::CBtlCameraTask* c = BTL::GetCameraTask()) c->SetActive(on);
  };
  BTL::SetBtlFlowHooks(f);
  BTL::SetCameraLogSink([](const char* line) { DebugPrintf("%s", line); });
  BTL::SetInitStepHook(
      [](const char* sequence, uint32_t step) { DebugPrintf("battle: %s step %u\n", sequence, step); });
  BTL::BtlHitHooks hit;
  hit.create = BTL::CreateMainHit;
  hit.clearLists = BTL::ClearMainHitLists;
  hit.destroy = BTL::DestroyMainHit;
  BTL::SetBtlHitHooks(hit);
}

void InstallBattleDataBank(CharaAttachHooks* hooks) {
  hooks->bankLoad = [](const char* path, bool synchronous) { return Bank().Load(path, false, synchronous); };
  hooks->bankRelease = [](uint32_t id) { Bank().Release(id); };
  hooks->bankIsLoaded = [](uint32_t id) { return Bank().IsLoaded(id); };
  hooks->bankGetData = [](uint32_t id) {
    const void* data = Bank().GetData(id);
    return data ? base::ByteView(static_cast<const uint8_t*>(data), Bank().GetSize(id)) : base::ByteView();
  };
}

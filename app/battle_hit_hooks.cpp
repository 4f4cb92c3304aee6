// The hit resolution's presentation hooks: numbers and panels through the
// HUD manager, sparks through a unit system-effect group made for the call
// (the effects it starts play on by themselves once it goes). And what the
// hostile resolution asks of the field and the battle state: the weather
// and the damage-halving timer.
#include "app/battle_hit_hooks.h"

#include "app/unit_voice_hooks.h"

#include "battle/action/hit_present.h"
#include "battle/action/hostile_hit_hooks.h"
#include "battle/core/main_state.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/system_effect.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_voice.h"
#include "battle/unit/unit_voice_action.h"
#include "field/map/weather.h"

namespace {

void StartSparks(const BTL::HitSparks& s) {
  BTL::CBtlSystemEffectGroup group;
  if (s.weaponEffect != 0) group.Start(s.weaponEffect, 0, s.defender, 0);
  for (int32_t i = 0; i < s.effectCount && i < 2; ++i) group.Start(s.effects[i], 0, s.defender, 0);
  group.SetMatrix(s.matrix);
  if (s.shared) {
    group.SetSharedByte(1);
    group.SetSharedValue1(s.defender);
    group.SetSharedValue2(0);
  }
  group.Update();
}

}  // namespace

void InstallBattleHitPresentHooks() {
  BTL::HitPresentHooks h;
  h.notifyPartyPanel = BTL::NotifyPartyPanel;
  h.startSparks = StartSparks;
  BTL::SetHitPresentHooks(h);
}

void InstallBattleHitRuleHooks() {
  BTL::HostileHitHooks h = BTL::GetHostileHitHooks();
  h.context = [](const BTL::CBtlUnitChara&, const BTL::CBtlUnitChara&, BTL::HitContext* ctx) {
    ctx->weather = GetWeatherName();
  };
  // The timer battle item 41 sets halves hostile damage while it runs.
  h.damageHalving = [] {
    const BTL::CBtlMainState* m = BTL::GetBtlMainState();
    return m ? m->GetStopTimer() : 0;
  };
  // The cries and shouts a hit asks for, in the unit's own voice (none from
  // a unit that is vanishing).
  h.playVoice = PlayUnitVoice;
  // Heavy hits and low HP of party members for the voice actions.
  h.voiceNotifyHit = [](BTL::CBtlUnitChara& unit) {
    if (BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction(); a && unit.GetSide() == 1)
      a->NotifyHit(unit.GetCharacterId());
  };
  h.voiceNotify = [](BTL::CBtlUnitChara& unit, int32_t before, int32_t after) {
    if (BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction(); a && unit.GetSide() == 1)
      a->Notify(unit.GetCharacterId(), before, after);
  };
  BTL::SetHostileHitHooks(h);
}

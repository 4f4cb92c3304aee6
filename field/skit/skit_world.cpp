// The live world of the skit system: the game data, the party's status
// records, the scenario work area and flags, the field, the configuration,
// the fade and the input. What the game does not keep yet reads 0.
#include "field/skit/skit_world.h"

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "field/world/field_vehicles.h"
#include "game/online/game_flags.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "input/devices/input_manager.h"
#include "input/input.h"

namespace {

// Keeps no data of its own: each call reads the game as it is at that moment, so two calls in one
// frame can differ if the game changed between them.
class LiveChatWorld final : public ChatWorld {
 public:
  // What `a` and `b` select depends on the fact: a flag, a counter, a character, a slot. Facts
  // that need neither ignore them.
  int64_t Get(ChatFact f, int32_t a, int32_t b) override {
    CGameData& g = GetGameData();
    // Only the character facts below use this record. For an `a` outside 1 to 9 it is null, and
    // those facts then read 0 instead of failing.
    CPCStatus* s = (a >= 1 && a <= 9) ? g.GetPCStatus(a) : nullptr;
    switch (f) {
      // The cast comes before the widening to 64 bits, so a value with the top bit set reads as a
      // large positive number, not as a negative one.
      case ChatFact::StoryProgress: return uint32_t(GetStoryValue());
      // Word `a` starts at byte 4 * a, so word 10 is read from byte 40. An index outside the 1024
      // words reads 0.
      case ChatFact::ScenarioWord: return a >= 0 && a < 1024 ? base::LoadU32LE(ScenarioWorkArea() + 4 * a) : 0;
      // Eight flags share a byte, lowest bit first: flag 4019 is bit 3 of byte 502. SetGameFlag
      // must use the same split.
      case ChatFact::GameFlag: return a >= 0 && a < 4096 ? (ScenarioFlags()[a >> 3] >> (a & 7)) & 1 : 0;
      case ChatFact::SceneKind: return g.GetSceneKind();
      case ChatFact::PartyMask: return g.GetPartyMask();
      case ChatFact::VehicleState: return field::world::GetVehicleState(a);
      case ChatFact::Money: return g.GetDolm();
      case ChatFact::PlayTime: return g.GetPlayTime();
      case ChatFact::MaxHits: return g.GetMaxHits();
      case ChatFact::PartyDataA: return g.GetPartyDataA();
      case ChatFact::PartyDataC: return g.GetPartyDataC();
      case ChatFact::PartyDataD: return g.GetPartyDataD();
      case ChatFact::PartyDataF: return g.GetPartyDataF();
      case ChatFact::PartyDataValue: return g.GetPartyDataValue();
      case ChatFact::BattleCount: return g.GetBattleCount();
      case ChatFact::Counter: return g.GetCounter(a);
      case ChatFact::RecipeLearned: return g.IsRecipeLearned(a) ? 1 : 0;
      case ChatFact::RecipeCount: return g.CountLearnedRecipes();
      case ChatFact::RecipeRatio: return g.GetRecipeLearnRate();
      case ChatFact::CookHistoryExists: return g.GetCookHistory(a) != nullptr ? 1 : 0;
      case ChatFact::CookHistoryWord: {
        const int32_t* r = g.GetCookHistory(a);
        // A history entry is read as four words; a missing entry or another `b` gives 0.
        return r != nullptr && b >= 0 && b < 4 ? r[b] : 0;
      }
      case ChatFact::ItemCount: return g.GetItemCount(a);
      case ChatFact::MonsterBookRate: return g.GetStoredEnemyBookRate();
      case ChatFact::ItemCollectionRate: return g.GetItemRate();
      case ChatFact::WorldMapRate: return g.GetWorldMapRate(a);
      case ChatFact::GradeBit: return g.TestGradeBonus(a) ? 1 : 0;
      case ChatFact::BattleVoiceBit: return g.TestResultVoiceFlag(a) ? 1 : 0;
      case ChatFact::Achievement: return UpdateAchievementFlag(a, nullptr);
      case ChatFact::MoneySpent: return g.GetTotalSpent();
      case ChatFact::ClearValue: return g.GetClearFlag();
      case ChatFact::SystemFlag: return GetSystemFlag(a) ? 1 : 0;
      case ChatFact::HasChara: return s != nullptr ? 1 : 0;
      case ChatFact::Level: return s != nullptr ? s->GetLevel() : 0;
      case ChatFact::ArtsUseCount: return s != nullptr ? s->GetArtsUseCount(b) : 0;
      case ChatFact::CarryValue: return s != nullptr ? s->GetCarryValue() : 0;
      case ChatFact::Mastery: return s != nullptr ? s->GetCookLevel(b) : 0;
      // `b` chooses an equipment slot below 5; from 5 on the answer is the costume id.
      case ChatFact::Equip: return s != nullptr ? (b < 5 ? s->GetEquip(b) : s->GetCostumeId()) : 0;
      case ChatFact::Title: return s != nullptr ? s->GetTitle() : 0;
      case ChatFact::TitleLearned: return s != nullptr && s->IsTitleLearned(b) ? 1 : 0;
      case ChatFact::PartyMember: return g.GetPartyMember(a);
      // Without configuration data the setting reads as off, so no notice is shown.
      case ChatFact::ConfigNotice: return CConfigData::Get() != nullptr && CConfigData::Get()->IsSkitFlagA() ? 1 : 0;
      case ChatFact::ConfigSubtitles: return CConfigData::Get() != nullptr && CConfigData::Get()->IsSkitFlagB() ? 1 : 0;
      case ChatFact::ActionHeld: return CSysInput::IsActionHeld(a) ? 1 : 0;
      case ChatFact::ActionPressed: return CSysInput::IsActionPressed(a) ? 1 : 0;
      case ChatFact::WindowInactive: {
        VInputMgr* m = GetInputManager();
        // Counts as inactive if an overlay is up or the window has lost activity; without an input
        // manager the answer is 0.
        return m != nullptr && (m->IsOverlayActive() || !m->IsWindowActive()) ? 1 : 0;
      }
      // A fact without a case reads 0, so conditions on it see 0 rather than an error.
      default: return 0;
    }
  }
  void SetGameFlag(int32_t bit, bool on) override {
    // Flags outside 0 to 4095 are dropped, as Get reads 0 for them.
    if (bit < 0 || bit >= 4096) return;
    uint8_t& byte = ScenarioFlags()[bit >> 3];
    // Changes one bit and keeps the other seven. Flags 3520 to 3523, for example, are bits 0 to 3
    // of byte 440.
    byte = on ? uint8_t(byte | (1u << (bit & 7))) : uint8_t(byte & ~(1u << (bit & 7)));
  }
  bool PlayerPosition(float out[3]) override {
    const CharaHandle player = GetPlayerCharaHandle();
    Vec3 at{};
    // On failure `out` is left untouched, so the caller must check the result before using it.
    if (!IsCharaValid(&player) || !GetCharaPosition(&player, &at, -1)) return false;
    out[0] = at.x;
    out[1] = at.y;
    out[2] = at.z;
    return true;
  }
  float VehicleParam(int32_t vehicle) override { return field::world::GetVehicleDistance(vehicle); }
  const char* MapName() override { return MapGetName(0); }
  const char* WeatherName() override {
    // The weather id is the index, so the order must follow the ids. Ids outside the table fall
    // back to "default".
    static const char* const kNames[8] = {"default", "cloud", "mist", "night", "rain", "snow", "storm", "sunset"};
    const int32_t id = GetWeatherId();
    return id >= 0 && id < 8 ? kNames[id] : "default";
  }
  float FadeAlpha() override { return GetFadeAlpha(); }
  // The movement that follows the position in the player's character.
  void StopPlayer() override {
    const CharaHandle player = GetPlayerCharaHandle();
    // Only the velocity is cleared, not the position; without a player character nothing happens.
    if (CharaObject* chara = GetCharaObject(&player)) chara->velocity = Vec3{0, 0, 0};
  }
};

LiveChatWorld gLive;
// Never null: it starts at the live world, and SetChatWorld turns null back into it. GetChatWorld
// can therefore dereference it without a check.
ChatWorld* gWorld = &gLive;

}  // namespace

ChatWorld& GetChatWorld() { return *gWorld; }
ChatWorld& GetLiveChatWorld() { return gLive; }
// The world is not owned. Whoever installs one must keep it alive and pass null before it goes, as
// SkitGuard does in its destructor.
void SetChatWorld(ChatWorld* world) { gWorld = world != nullptr ? world : &gLive; }

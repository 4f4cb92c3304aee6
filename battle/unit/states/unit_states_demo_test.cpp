// The demo battle headless: the demo battle pack as the demo data writes it
// (artes, skills, enemy and parameter records, the wolves' AI script and
// the artes' scripts run by the units' own runners through the battle
// commands) and the demo battle packs' models and battle motions, under a
// unit root: the leader (character 1) on a scripted pad and two wolves
// spawned from their pack on their AI script "AI_EN_WOLF". No stage map:
// the characters move freely and rest where they stand; every task reads a
// clock stepped a frame's ticks each frame. With the generator seeded, two
// runs give the same states in the same frames; the
// leader walks, runs, guards, jumps, swings an arte and flees, and the
// wolves act on their script's requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/core/battle_pack.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/tables.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/states/unit_states.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "engine/math.h"
#include "engine/task.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/motion_defines.h"
#include "platform/win32/time.h"
#include "script/drema/drema_runtime.h"
#include "script/runners/runner.h"
#include "testsupport/scripted_input.h"
#include "tools/demo_btl_pack.h"
#include "tools/demo_motion.h"

namespace {

constexpr int32_t kWolves = 2;
constexpr int32_t kFrames = 900;
// From this frame on the party flees, as the battle's escape asks it to.
constexpr int32_t kFleeFrom = 760;

// The clock the run's tasks read: a frame's ticks further each frame (the
// counter counts nanoseconds), so that motions and timers advance alike on
// every run.
uint64_t gNow = 0;
constexpr uint64_t kFrameTicks = 1000000000ull / 60;
uint64_t Now() { return gNow; }

struct Sample {
  int32_t frame, unit, state, action;
  bool operator==(const Sample&) const = default;
};

// The player's hands, frame by frame: the stick half right (walk) and then
// fully right (run), let go (the leader brakes and stands), guard held,
// forward held for a jump, and the attack pressed.
void PlanPad(testsupport::ScriptedInput* pad) {
  pad->Plan("ACTION_Move_Right", 20, 30, 0.5f);
  pad->Plan("ACTION_Move_Right", 60, 40, 1.0f);
  pad->Plan("ACTION_Guard", 160, 40);
  pad->Plan("ACTION_Move_Forward", 240, 14, 1.0f);
  pad->Plan("ACTION_Normal_Attack", 320, 1);
}

void FullHp(CPCStatus* s) {
  s->SetBaseMaxHp(1000);
  s->Recompute(false, false);
  s->SetHp(1000);
}

// The party's model packs are not built here: the leader's character draws
// the wolf's body with the leader's own battle motions ("BTL_BOK_C000_DEF"),
// its body spheres and its runners on it, set up as a spawn sets up a unit;
// the wolves spawn as the game spawns them.
bool SpawnUnit(BTL::CBtlUnitBase* u, const BTL::UnitSpawnArgs& a) {
  if (a.side != 1) return u->SpawnModel(a.unitId);
  CharaHandle h = 0;
  if (!CreateChara(&h, a.unitId)) return false;
  const std::string name = u->GetStatus()->GetBattleName();
  if (!SetCharaModel(&h, tools::kDemoBattleEnemies[1], true) ||
      !SetCharaMotionDefine(&h, 1, ("BTL_" + name + "_DEF").c_str()) || !BTL::AssignUnitVoiceTrack(a.unitId)) {
    ReleaseChara(&h, true);
    return false;
  }
  u->SetCharaHandle(h);
  if (const uint8_t* set = BTL::CKz5BtlFileMO::FindSet(name.c_str())) u->GetBodyView().Bind(set);
  u->GetAIRunner().SetUser(h);
  // The members other than the leader think with the script their model
  // names, as a spawn chooses it.
  if (a.charaId != 1 && !u->GetAIRunner().LoadScript(("AI_" + name).c_str())) u->GetAIRunner().LoadScript("AI_COMMON");
  u->GetArtsRunner().SetUser(h);
  u->SetModelInstance(GetCharaWorldMatrix(&h));
  u->SetSkeleton(GetCharaSkeleton(&h));
  if (CharaObject* o = GetCharaObject(&h)) o->position = o->velocity = o->acceleration = {0, 0, 0};
  SetCharaCollisionRadius(&h, 1e-6f);
  SetCharaFlag(&h, 5, true);
  u->PlayMotionNow(0);
  u->SetEffectSetUnit(a.unitId);
  return true;
}

// The states a unit entered, in order, each once per entry.
std::vector<int32_t> Entered(const std::vector<Sample>& samples, int32_t unit) {
  std::vector<int32_t> out;
  for (const Sample& s : samples)
    if (s.unit == unit && (out.empty() || out.back() != s.state)) out.push_back(s.state);
  return out;
}

class DemoBattle {
 public:
  DemoBattle() {
    gNow = platform::win32::QueryCounter();
    platform::win32::SetCounterSource(Now);
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
    BTL::SetParamWord(BTL::bp::kMode, 0);
    BTL::SetUnitCharaHooks({});
    script::runners::RunnerHooks r;
    r.heapAlloc = BTL::BtlHeapAlloc;
    r.heapFree = BTL::BtlHeapFree;
    script::runners::SetRunnerHooks(r);
    DremaInit();
    EXPECT_EQ(BTL::LoadBtlPackImage(pack_.data(), pack_.size()), std::vector<std::string>{});
    EXPECT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
    EXPECT_TRUE(LoadBaseBonesFromMemory(bones_.data(), bones_.size()).ok());
    EXPECT_TRUE(LoadMotionScriptsFromMemory(scripts_.data(), scripts_.size()).ok());
    // The character system's tasks once for the program: a second
    // InitCharaSystem would add a second set, moving every character twice
    // a frame.
    static const bool charaTasks = (InitCharaSystem(), true);
    (void)charaTasks;
    InitCharaPool();
    EXPECT_TRUE(LoadMotionDefinesFromMemory(defines_.data(), defines_.size()).ok());
    for (CharaPack* p : {&wolfPack_, &partyPack_}) EXPECT_TRUE(p->Register(true));
    BTL::InstallUnitStates();
    BTL::RegisterBattleCommands();
    BTL::UnitBaseHooks units;
    units.spawn = SpawnUnit;
    BTL::SetUnitBaseHooks(units);
    BTL::UnitFrameHooks f;
    f.slotPad = [](int32_t slot) { return slot == 0 ? 0 : -1; };
    BTL::SetUnitFrameHooks(f);
    CConfigData::Get()->SetButtonType(false);
    GameDataReset();
    CGameData& g = GetGameData();
    for (int32_t c = 1; c <= 9; ++c) g.PartyOut(c);
    g.PartyIn(1);
    g.SetPartyOrder(0, 1);
    g.SetControlMode(0, 0);
    top_ = new BTL::CTask(&system_);
    main_ = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top_);
    BTL::SetBtlMainRoot(main_);
    main_->State().SetBattleState(3);
    root_ = BTL::CBtlUnitRoot::Create();
  }
  ~DemoBattle() {
    delete root_;
    BTL::SetBtlMainRoot(nullptr);
    TaskRunQueue(1);  // reaps the units' killed tasks
    BTL::SetUnitFrameHooks({});
    BTL::SetUnitBaseHooks({});
    BTL::SetUnitStateOps({});
    BTL::ClearUnitRegistry();
    for (CharaPack* p : {&wolfPack_, &partyPack_}) p->Unregister();
    ClearMotionDefinesAndScripts();
    InitCharaPool();
    InitCharaModelRegistry();
    BTL::ReleaseBtlPack();
    script::drema::DremaShutdown();
    script::runners::SetRunnerHooks({});
    platform::win32::SetCounterSource(nullptr);
  }
  DemoBattle(const DemoBattle&) = delete;
  DemoBattle& operator=(const DemoBattle&) = delete;

  // Every unit's (state, action) after every frame of a run seeded with
  // `seed`; the ids of the leader and of the wolves.
  std::vector<Sample> Run(uint32_t seed, int32_t* leaderId, std::vector<int32_t>* wolfIds) {
    RandSeed(seed);
    BTL::CBtlUnitBase* leader = Add(1, 1, true, {0, 0, 0});
    if (!leader) return {};
    // One wolf far off, one within its reach of the leader.
    for (int32_t i = 0; i < kWolves; ++i)
      if (BTL::CBtlUnitBase* w = Add(tools::kDemoWolf, 2, i == 0, i == 0 ? Vec3{700, 0, -120} : Vec3{200, 0, 150}))
        wolfIds->push_back(w->GetUnitId());
    *leaderId = leader->GetUnitId();
    if (!wolfIds->empty()) leader->SetTarget(wolfIds->front());
    testsupport::ScriptedInput pad;
    PlanPad(&pad);
    std::vector<Sample> out;
    for (int32_t f = 0; f < kFrames; ++f) {
      main_->State().AdvanceFrame(1);
      pad.Next();
      if (f >= kFleeFrom) leader->SetRequestBits(BTL::req::kFlee);
      root_->Prepare();
      root_->Update();
      root_->Draw();
      gNow += kFrameTicks;
      TaskRunQueue(1);  // the units' tasks, their runners and the characters
      for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) {
        const BTL::CBtlUnitBase* u = BTL::GetUnitCharaByIndex(i)->AsUnit();
        if (u) out.push_back({f, u->GetUnitId(), u->GetStateIndex(), u->GetActionState()});
      }
    }
    root_->DeleteAllUnits();
    return out;
  }

  // A run of `frames` frames with the leader standing (no pad), member 2 at
  // its side and one wolf before them, the member's fight slot set when
  // `fieldFight`; the states the member entered, in order. The wolf stands
  // within the arte's reach (no stage here for an AI unit's route).
  std::vector<int32_t> RunMember(bool fieldFight, int32_t frames) {
    RandSeed(7);
    GetGameData().PartyIn(2);
    GetGameData().SetPartyOrder(1, 2);
    BTL::CBtlUnitBase* leader = Add(1, 1, true, {0, 0, 0});
    BTL::CBtlUnitBase* member = Add(2, 1, false, {-150, 0, 0});
    BTL::CBtlUnitBase* wolf = Add(tools::kDemoWolf, 2, true, {-150, 0, -100});
    if (!leader || !member || !wolf) return {};
    EXPECT_STREQ(member->GetAIRunner().GetScriptName(), "AI_MIV_C000");
    member->SetTarget(wolf->GetUnitId());
    if (fieldFight) member->SetWork64(tools::kDemoMemberFightWork, 1);
    std::vector<Sample> out;
    for (int32_t f = 0; f < frames; ++f) {
      main_->State().AdvanceFrame(1);
      root_->Prepare();
      root_->Update();
      root_->Draw();
      gNow += kFrameTicks;
      TaskRunQueue(1);
      out.push_back({f, member->GetUnitId(), member->GetStateIndex(), member->GetActionState()});
    }
    const int32_t id = member->GetUnitId();
    root_->DeleteAllUnits();
    return Entered(out, id);
  }

 private:
  // A unit of 1000 HP (a party member's from its status record, which the
  // spawn reads) at `at`.
  BTL::CBtlUnitBase* Add(int32_t chara, int32_t side, bool leader, const Vec3& at) {
    if (CPCStatus* s = side == 1 ? GetGameData().GetPCStatus(chara) : nullptr) FullHp(s);
    BTL::CBtlUnitBase* u = root_->CreateUnit(root_->AllocCharaNo(), chara, side, leader ? 1 : 0, 0, 0);
    EXPECT_NE(u, nullptr) << "character " << chara;
    if (!u) return nullptr;
    FullHp(u->GetStatus());
    u->PlaceUnit(at, false);
    // Without a stage map the characters rest where they stand.
    const CharaHandle h = u->GetCharaHandle();
    if (CharaObject* o = GetCharaObject(&h)) o->contactFlags |= CharaContact::kResting;
    u->LearnMagicArts();
    return u;
  }

  tools::Bytes pack_ = tools::DemoBtlPack(), chr_ = tools::DemoChrTable(), bones_ = tools::DemoBaseBones(),
               scripts_ = tools::DemoMotionScripts(), defines_ = tools::DemoMotionDefines(),
               wolfBytes_ = tools::DemoBattleEnemyPack({tools::kDemoBattleEnemies[1]}),
               partyBytes_ = tools::DemoBattlePartyPack(true);
  CharaPack wolfPack_{wolfBytes_.data(), wolfBytes_.size(), true, false};
  CharaPack partyPack_{partyBytes_.data(), partyBytes_.size(), true, false};
  BTL::CTaskSystem system_;
  BTL::CTask* top_ = nullptr;
  BTL::CBtlMainRoot* main_ = nullptr;
  BTL::CBtlUnitRoot* root_ = nullptr;
};

// Whether `want` appears in `seen` in its order (other states between).
bool InOrder(const std::vector<int32_t>& seen, std::initializer_list<int32_t> want) {
  auto at = seen.begin();
  for (int32_t s : want) {
    at = std::find(at, seen.end(), s);
    if (at == seen.end()) return false;
    ++at;
  }
  return true;
}

std::string Join(const std::vector<int32_t>& v) {
  std::string out;
  for (int32_t s : v) out += std::to_string(s) + " ";
  return out;
}

TEST(DemoBattleStates, TheSameSeedAndPadGiveTheSameStatesInTheSameFrames) {
  std::vector<Sample> first, second;
  int32_t leader = 0, again = 0;
  std::vector<int32_t> wolves, wolvesAgain;
  {
    DemoBattle battle;
    first = battle.Run(59, &leader, &wolves);
  }
  {
    DemoBattle battle;
    second = battle.Run(59, &again, &wolvesAgain);
  }
  ASSERT_EQ(wolves.size(), size_t(kWolves));
  EXPECT_EQ(leader, again);
  EXPECT_EQ(wolves, wolvesAgain);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i)
    ASSERT_EQ(first[i], second[i]) << "frame " << first[i].frame << " unit " << first[i].unit << ": state "
                                   << first[i].state << " against " << second[i].state;

  // The leader walks (2), runs (3), brakes (11) and stands (1), guards (7),
  // jumps (5) and lands (6), goes for its target with the arte (14) and
  // swings it (13), and flees (29).
  const std::vector<int32_t> states = Entered(first, leader);
  EXPECT_TRUE(InOrder(states, {2, 3, 11, 1, 7, 5, 6, 14, 13, 29})) << Join(states);
  // The wolves act on what their script asks: the howl while no party unit
  // is near (an arte, 13), the guard (7) once one is.
  bool guarded = false;
  for (int32_t id : wolves) {
    const std::vector<int32_t> wolf = Entered(first, id);
    EXPECT_TRUE(std::count(wolf.begin(), wolf.end(), 13) > 0) << "wolf " << id << ": " << Join(wolf);
    guarded = guarded || std::count(wolf.begin(), wolf.end(), 7) > 0;
  }
  EXPECT_TRUE(guarded) << "a wolf guards with the leader near";
}

// The party's other members fight on their own in a field battle: with the
// fight slot the field's battle event sets, member 2's AI orders its base
// arte again and again, so it goes for the wolf (14) and swings (13), and
// again; without the slot (the demo battle aid's battles) it stands. (The
// hits' resolution is not installed here: the e2e path battle shows the
// HP they take.)
TEST(DemoBattleStates, AMemberFightsOnItsOwnOnlyInAFieldBattle) {
  constexpr int32_t kRunFrames = 600;
  for (const bool field : {false, true}) {
    DemoBattle battle;
    const std::vector<int32_t> states = battle.RunMember(field, kRunFrames);
    ASSERT_FALSE(states.empty()) << field;
    if (field) {
      EXPECT_TRUE(InOrder(states, {14, 13, 14, 13})) << Join(states);
    } else {
      EXPECT_EQ(std::count(states.begin(), states.end(), 13), 0) << Join(states);
      EXPECT_EQ(std::count(states.begin(), states.end(), 14), 0) << Join(states);
    }
  }
}

}  // namespace

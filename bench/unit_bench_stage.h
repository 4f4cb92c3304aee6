// The stage of the unit benchmarks: walking characters (4 party and 16
// enemies unless asked for more) drawing one model, the battle tables their
// units spawn from, and a unit root that puts one unit behind each
// character.
#pragma once
#include <vector>

#include "battle/core/main_root.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "bench/walking_rig.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "tools/btl_pack_writer.h"
#include "tools/unit_table_writer.h"

namespace unit_bench {

constexpr int kBones = 40;
constexpr int kParty = 4;
constexpr int kEnemies = 16;
constexpr int kCharas = kParty + kEnemies;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr WalkingRigShape kRig = {kBones, 0x1000, 1, 5.0f, 1000.0f, 30, 0.2f, 0.2f};

inline tools::BtlRec Emst(uint32_t id) {
  tools::BtlRec r(328);
  r.U32(28, id).Text(12, "BENCHBS").Text(20, "").Text(32, "").Text(232, "").Text(248, "");
  return r;
}

// The characters drawing one model and walking; the battle tables the
// units spawn from.
struct Stage {
  int enemies = kEnemies;
  WalkingRig rig;
  tools::Bytes bs, emst;
  std::vector<CharaHandle> handles;
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::CBtlUnitRoot* root = nullptr;

  explicit Stage(int enemyCount = kEnemies) : enemies(enemyCount) {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    ResetSystemFlags();
    LoadWalkingRig(&rig, kRig, "FIGHTER");
    for (int i = 0; i < kParty + enemies; ++i) {
      CharaHandle h = 0;
      CreateChara(&h, 20);
      SetCharaModel(&h, "FIGHTER", true);
      SetCharaMotion(&h, "WALK", 0, 0.0f);
      CharaObject* o = GetCharaObject(&h);
      o->position = {float(i % 5) * 150.0f - 300.0f, 0, float(i / 5) * 150.0f - 300.0f};
      o->flags |= 1u << 6;  // no map: move freely
      handles.push_back(h);
    }
    tools::UnitParamRow param;
    bs = tools::WriteBtlMember({{"BENCHBS", tools::WriteUnitParamSet(param)}});
    (void)BTL::CKz5BtlFileBS::Load(bs.data(), bs.size());
    std::vector<tools::BtlRec> rows;
    for (uint32_t e = 0; e < uint32_t(enemies); ++e) rows.push_back(Emst(100 + e));
    emst = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, rows)}});
    (void)BTL::CKz5BtlFileEMST::Load(emst.data(), emst.size());
    for (int32_t c = 1; c <= kParty; ++c) GetGameData().GetPCStatus(c)->SetModelNames("BENCHBS");
  }

  // The root and one unit per character (party 1-4, enemies from 100).
  void MakeUnits() {
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    root = BTL::CBtlUnitRoot::Create();
    for (int i = 0; i < kParty + enemies; ++i) {
      const bool party = i < kParty;
      BTL::CBtlUnitBase* u = root->CreateUnit(root->AllocCharaNo(), party ? i + 1 : 100 + i - kParty, party ? 1 : 2,
                                              i == 0 || i == kParty, 0, 0);
      if (!u) continue;
      u->GetStatus()->SetBaseMaxHp(1000);
      u->GetStatus()->Recompute(false, false);
      u->GetStatus()->SetHp(1000);
      u->SetCharaHandle(handles[size_t(i)]);
      u->SetPosition(GetCharaObject(&handles[size_t(i)])->position);
      u->SetParam37({2.0f, 0.0f});
    }
  }
  void DropUnits() {
    // The characters are the stage's: the units give them back unreleased.
    for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) BTL::GetUnitCharaByIndex(i)->SetCharaHandle(0);
    root->DeleteAllUnits();
    // As a battle's tear-down ends its unit root: the deleted units' ids are
    // not returned to the root's pool, so the next run needs a new root, or
    // after five runs of 20 units no id is left and the units stay inactive.
    root->EndTearDown();
    BTL::SetBtlMainRoot(nullptr);
  }
};

inline Stage& GetStage() {
  static Stage stage;
  return stage;
}

}  // namespace unit_bench

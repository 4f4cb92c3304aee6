// Shared set-up of the NPC tests: the task system, system flags, the
// character and AI area pools, the person commands, the NPC system, a motion set "PC" with the
// motions the NPC code names, motion scripts, and characters that are
// usable (model built, motion controller loaded) or merely valid.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/person_script_commands.h"
#include "field/map/scenario.h"
#include "field/npc/npc_motion_set_test_util.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "script/command_table.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace npc_test {

class World : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitMotionLibraryPool();
    ClearMotionDefinesAndScripts();
    InitCharaPool();
    AiAreaPoolReset();
    SetPlayerCharaHandle(0);
    for (int i = 1; i <= 5; ++i) SetNpcSwitch(i, false);
    NpcMonitorReset();
    ASSERT_TRUE(motions_.Load({"IDLE", "STAY", "WALK", "RUN", "TALK", "STAY_SIT", "SRING_SHOT"}, {"PC", "PC2"}));
    scripts_ = tools::WriteMotionScripts(
        {{"ALL_M000_SCR", {{"", {}}}}, {"ALL_ANIMAL2_SCR", {{"", {}}}}, {"OTHER_SCR", {{"", {}}}}});
    ASSERT_TRUE(LoadMotionScriptsFromMemory(scripts_.data(), scripts_.size()).ok());
    // The person commands the NPC code runs natively (move_dir, get_dir_p2p).
    script::ClearCommands();
    RegisterPersonScriptCommands();
    NpcSystemStart();
  }
  void TearDown() override {
    NpcSystemStop();
    AiAreaPoolReset();
    InitCharaPool();
    motions_.Release();
    ClearMotionDefinesAndScripts();
    ResetSystemFlags();
    script::ClearCommands();
  }

  // A valid character with no model: not usable by the NPC code.
  static CharaHandle Bare(int32_t person = 1, Vec3 at = {0, 0, 0}) {
    CharaHandle c = 0;
    EXPECT_TRUE(CreateChara(&c, person));
    GetCharaObject(&c)->position = at;
    return c;
  }
  // A usable character: model set built under `model`, motion set "PC".
  static CharaHandle Usable(int32_t person = 1, Vec3 at = {0, 0, 0}, const char* model = "MAN") {
    CharaHandle c = Bare(person, at);
    EXPECT_TRUE(MakeCharaUsable(&c, model));
    return c;
  }
  static NpcHandle Make(CharaHandle c, int32_t kind = kNpcPerson, int32_t bits = 0) {
    NpcHandle h = 0;
    const NpcCreateInfo info{kind, c, bits};
    EXPECT_TRUE(NpcCreate(&h, &info));
    return h;
  }
  static NpcRecord& Rec(NpcHandle h) { return *NpcFind(h); }

  NpcMotionSet motions_;
  tools::Bytes scripts_;
};

}  // namespace npc_test

// The facade lines of the camp member screens: the elements and the six
// parameters by position, the attachment value and the all-attachments
// check, the skill points, the skills the equipment provides, the world
// table's stage texts and the menu model of a member.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"

#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/book/menu_tables.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/model/menu_model.h"
#include "tools/menu_table_writer.h"
#include "ui/text/string_dic.h"

namespace {

using menu_if_test::FacadeState;
using menu_if_test::LoadItems;

// Character 2 stands at position 0 and position 1 is empty, so an accessor that took the position
// for a character number would not find these values.
TEST(MenuIfCamp, ElementsAndParametersByPosition) {
  FacadeState state({2});
  CPCStatus* s = GetPCStatus(2);
  // Seven entries are filled although six are readable: index 6 holds 16 and 96, so a bound that
  // is one too wide shows up as a nonzero answer below.
  for (int32_t e = 0; e < 7; ++e) {
    s->b.attack[e] = 10 + e;
    s->b.element[e] = 90 + e;
  }
  for (int32_t k = 0; k < 9; ++k) s->b.param[k] = 100 + k;
  EXPECT_EQ(MenuIF::GetMemberParam(0, 3), 13);
  EXPECT_EQ(MenuIF::GetMemberParamEx(0, 5), 95);
  for (int32_t e : {-1, 6, 100}) {
    EXPECT_EQ(MenuIF::GetMemberParam(0, e), 0) << "only the six elements: " << e;
    EXPECT_EQ(MenuIF::GetMemberParamEx(0, e), 0) << e;
  }
  // Each stored parameter has its own value, 100 + index, so two accessors that were swapped or
  // read the same entry would be caught.
  const int32_t params[7] = {MenuIF::GetMemberDerivedParamA(0), MenuIF::GetMemberDerivedParamB(0),
                             MenuIF::GetMemberDerivedParamC(0), MenuIF::GetMemberDerivedParamD(0),
                             MenuIF::GetMemberDerivedParamE(0), MenuIF::GetMemberDerivedParamF(0),
                             MenuIF::GetMemberDerivedParamG(0)};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(params[i], 100 + i) << "parameter " << i + 1;
  EXPECT_EQ(MenuIF::GetMemberDerivedParamA(1), 0) << "an empty position";
}

TEST(MenuIfCamp, TheAllAttachmentsCheckNeedsEveryAttachmentHeld) {
  FacadeState state({1});
  // The check sets flag 48 but does not clear it, so the test has to start from fresh flags.
  InitAchievementFlags();
  // 900 and 901 are attachments; 902 is of kind 10 without a value.
  LoadItems({{900, 1, 10, {{156, 4}}}, {901, 1, 10, {{156, 5}}}, {902, 1, 10, {}}});
  EXPECT_EQ(MenuIF::GetItemParam156(901), 5);
  MenuIF::SetItemCount(900, 1);
  // With 901 not held the scan returns at that row, before the line that sets the flag, so the
  // flag is still 0.
  EXPECT_FALSE(MenuIF::HasNewItems());
  EXPECT_EQ(game::online::GetFlag(48), 0);
  MenuIF::SetItemCount(901, 1);
  EXPECT_TRUE(MenuIF::HasNewItems()) << "902 has no value: it does not count";
  EXPECT_EQ(game::online::GetFlag(48), 1);
}

TEST(MenuIfCamp, SkillPointsByPosition) {
  FacadeState state({3, 1});
  GetPCStatus(1)->SetMaxSkillPoints(40);
  GetPCStatus(1)->SetSkillPoints(25);
  EXPECT_EQ(MenuIF::GetMemberEquipExtra1(1), 25);
  EXPECT_EQ(MenuIF::GetMemberEquipExtra2(1), 40);
  // Position 5 has no member, so the facade answers 0 or false from the null status without
  // looking up points or a skill.
  EXPECT_EQ(MenuIF::GetMemberEquipExtra2(5), 0);
  EXPECT_FALSE(MenuIF::IsMemberSkillKnown(5, 1));
}

TEST(MenuIfCamp, WorldStageTextsAndTheListValueCount) {
  FacadeState state({1});
  ui::text::InstallEmptyStringDic();
  SetText(500, "Old town", "Old town");
  SetText(501, "New town", "New town");
  SetText(510, "Quiet", "Quiet");
  SetText(511, "", "");
  tools::WorldRow place;
  place.id = 4;
  // With the progress value of 100 supplied by the hook below, stage 1 is reached, since a
  // threshold equal to the progress counts. Stages 2 and 3 need 1000 and stay out of reach.
  place.thresholds[1] = 100, place.thresholds[2] = place.thresholds[3] = 1000;
  place.names[0] = 500, place.names[1] = 501;
  place.descriptions[0] = 510, place.descriptions[1] = 511;
  place.pictures[1] = "WORLD41";
  place.values.assign(16, 3);
  // Deliberately different from the 16 values assigned above: the facade must report the 16 values
  // present, not this stored count.
  place.storedValueCount = 99;
  // The empty row in front puts the place at row 1, the index used in the lookups below.
  base::Result<menu::book::MenuTable> t = menu::book::MenuTable::Parse(tools::WriteWorldData({{}, place}), 16, 260);
  // An ASSERT, because the result is dereferenced and moved from on the next line.
  ASSERT_TRUE(t.ok());
  SetWorldData(std::make_unique<CWorldData>(std::move(*t)));
  // The first hook supplies the progress that picks the stage.
  SetMenuTableHooks({[] { return 100; }, nullptr});
  EXPECT_EQ(MenuIF::GetWorldItemText(1), "New town");
  EXPECT_EQ(MenuIF::GetWorldShopText(1), "Quiet") << "stage 1's description is empty: stage 0's stays";
  EXPECT_EQ(MenuIF::GetWorldMonsterText(1), "WORLD41");
  EXPECT_EQ(MenuIF::GetWorldWord4(1), 16);
  // Hooks and table are global, so they are taken down here. The lookups that follow then show the
  // answers without a table: empty text and 0.
  SetMenuTableHooks({});
  SetWorldData(nullptr);
  EXPECT_EQ(MenuIF::GetWorldItemText(1), "");
  EXPECT_EQ(MenuIF::GetWorldWord4(1), 0);
  DeleteStringDic();
}

// Choosing another member's model lets the model shown before go first:
// its load task and file handle end, and each choice asks for the field
// model's refresh.
TEST(MenuIfCamp, ChoosingAMemberReleasesTheModelShownBefore) {
  // A function-local static runs its initialiser once per process, so the heap, task system and
  // pools are not set up again if the test is repeated.
  static const bool started = [] {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    InitCharaPool();
    return true;
  }();
  (void)started;
  FacadeState state({1, 2});
  engine::file::SimDevice sim;
  std::filesystem::create_directories(sim.folder.root() + "chara");
  for (const char* name : {"TOR_C001", "TOR_C002"}) {
    // The pack has to exist for its file to be opened. The 64 zero bytes are never read as a model
    // here, because the test stops while the load is still pending.
    std::ofstream(sim.folder.root() + "chara/" + name + ".dat", std::ios::binary) << std::string(64, '\0');
  }
  GetPCStatus(1)->SetModelName("TOR_C001");
  GetPCStatus(2)->SetModelName("TOR_C002");
  C3DChara& model = GetMenuModel();
  MenuIF::SelectMenuModel(1);
  ASSERT_TRUE(model.packLoading);
  // The handles are copied because the second choice overwrites the model's own fields; the copies
  // are what can still be asked about the first load.
  const TaskHandle firstLoad = model.loadTask;
  const uint64_t firstFile = model.packFile;
  // Checked while the first load is running, or the later check that the handle is invalid would
  // prove nothing.
  ASSERT_TRUE(FileHandleIsValid(&firstFile));
  MenuIF::SelectMenuModel(2);
  EXPECT_FALSE(TaskIsAlive(&firstLoad));
  EXPECT_FALSE(FileHandleIsValid(&firstFile));
  EXPECT_EQ(model.modelId, 2);
  EXPECT_EQ(model.packPath, "chara/TOR_C002.dat");
  EXPECT_TRUE(model.packLoading);
  MenuIF::PlayMenuModelIdle(2);  // no object yet: only the refresh
  // One refresh request per facade call, in order: the two choices and the idle call, which asks
  // for one even without an object.
  EXPECT_EQ(state.refreshes, (std::vector<int32_t>{1, 2, 2}));
  // The menu model is shared and outlives the test, so it is released while the simulated device
  // its file belongs to still exists.
  model.Release(true);
  EXPECT_FALSE(model.selected);
}

}  // namespace

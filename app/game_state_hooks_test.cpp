// The game state's hooks into the menu tables: a downloaded costume's title
// takes its character, pack name and texts; a title the table lacks changes
// nothing; the tables' progress hooks are installed.
#include "app/game_state_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/online/content/dlc.h"
#include "menu/book/menu_tables.h"
#include "tools/menu_table_writer.h"
#include "ui/text/string_dic.h"

namespace {

TEST(GameStateHooks, ADownloadedTitleTakesItsCharacterPackAndTexts) {
  ui::text::InstallEmptyStringDic();
  base::Result<menu::book::MenuTable> t = menu::book::MenuTable::Parse(
      tools::WriteFameData({{0, 0, 0, 0, "", 0}, {51, 700, 701, 2, "", 10}, {52, 702, 703, 2, "MIV_C001", 20}}), 16,
      48);
  ASSERT_TRUE(t.ok());
  SetFameData(std::make_unique<CFameData>(std::move(*t)));
  InstallGameStateHooks();
  const game::online::DLCHooks& dlc = game::online::GetDLCHooks();
  ASSERT_NE(dlc.applyTitle, nullptr);
  EXPECT_NE(GetMenuTableHooks().scenarioCounter, nullptr);
  EXPECT_NE(GetMenuTableHooks().eventBit, nullptr);
  dlc.applyTitle(52, 4, "JP name", "Costume", "JP help", "A costume.", "ZEF_C009");
  const CFameData* fame = GetFameData();
  EXPECT_EQ(fame->GetCharacter(2), 4);
  EXPECT_EQ(fame->GetModelName(2), "ZEF_C009");
  EXPECT_EQ(fame->GetPoints(2), 20);
  EXPECT_STREQ(GetTextById(702), "Costume");
  EXPECT_STREQ(GetTextById(703), "A costume.");
  EXPECT_EQ(fame->GetCharacter(1), 2) << "the other title keeps its character";
  const std::vector<uint8_t> first(fame->GetRecord(0), fame->GetRecord(0) + 48);
  dlc.applyTitle(99, 5, "", "", "", "", "TOR_C001");
  EXPECT_EQ(std::vector<uint8_t>(fame->GetRecord(0), fame->GetRecord(0) + 48), first) << "an absent title";
  SetFameData(nullptr);
  DeleteStringDic();
}

}  // namespace

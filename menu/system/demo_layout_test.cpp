// The demo layout's record sets of the save and load screen and the name
// entry against the sprites the screens look up by id: every row, number,
// gauge, text and grid cell the screens write has its sprite, and the roots
// place their children.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/system/mem_card.h"
#include "menu/system/mem_card_panels.h"
#include "menu/system/name_entry.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/string_dic.h"

namespace {

using menu_test::HasSprites;
using menu_test::SpriteIds;

class DemoLayoutTest : public menu_test::EngineFixture {};

TEST_F(DemoLayoutTest, EverySpriteTheSaveScreenAndTheNameEntryWriteIsLaidOut) {
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  SetMenuRootFactory(17, MakeMemCardRoot);
  SetMenuRootFactory(18, MakeNameEntryRoot);
  {
    CMenuObjManager manager;
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    const int32_t before = [&] {
      EXPECT_TRUE(manager.LoadMenuLayoutImage(tools::WriteMenuLayout(desc)));
      return manager.GetAppliedSetCount();
    }();
    tools::AddSystemMenuSets(&desc);
    ASSERT_TRUE(manager.LoadMenuLayoutImage(tools::WriteMenuLayout(desc)));
    // A set each for the lists, both panels, the front and the reserve
    // panels, the box, and the name entry's line, grid, page menu and panel.
    EXPECT_EQ(manager.GetAppliedSetCount() - before, 11);

    auto* card = dynamic_cast<CMenuObjMemCard*>(manager.GetRoot(17));
    ASSERT_NE(card, nullptr);
    const std::vector<int32_t> rows =
        SpriteIds({{1000, 6}, {1100, 6}, {1200, 6}, {1300, 6}, {1400, 6}, {1500, 6}, {2000, 3}});
    EXPECT_TRUE(HasSprites(card->saveList(), rows));
    EXPECT_TRUE(HasSprites(card->loadList(), rows));
    EXPECT_TRUE(HasSprites(card->info(), SpriteIds({{1000, 5}, {1100, 10}})));
    EXPECT_TRUE(
        HasSprites(card->party()->front(0), SpriteIds({{1000, 5}, {1100, 2}, {1200, 1}, {1300, 1}, {1400, 1}})));
    EXPECT_TRUE(HasSprites(card->party()->reserve(0), {1000}));
    EXPECT_TRUE(HasSprites(card->box(), {1000, 1001, 1002, 1100, 2000, 2001}));
    // The lists stand apart from the panels on the screen.
    EXPECT_NE(card->saveList()->layout.restX, card->info()->layout.restX);
    EXPECT_EQ(card->saveList()->layout.restX, card->loadList()->layout.restX);

    auto* entry = dynamic_cast<CMenuObjString*>(manager.GetRoot(18));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(HasSprites(entry->line(), {1000, 1001, 2000, 2001, 2002, 2100, 2101}));
    EXPECT_TRUE(HasSprites(entry->grid(), SpriteIds({{1000, 90}, {2000, 90}})));
    EXPECT_TRUE(HasSprites(entry->pages(), SpriteIds({{1000, 8}, {1100, 12}})));
    EXPECT_NE(entry->grid()->layout.restX, entry->pages()->layout.restX);
  }
  ClearMenuRootFactories();
}

TEST(DemoMenuScripts, TheSaveLoadAndNameEntryScriptsAssemble) {
  for (auto write : {tools::WriteSaveMenuScript, tools::WriteLoadMenuScript, tools::WriteNameEntryScript}) {
    base::Result<tools::Bytes> script = write();
    ASSERT_TRUE(script.ok()) << script.error().ToString();
    EXPECT_FALSE(script->empty());
  }
}

}  // namespace

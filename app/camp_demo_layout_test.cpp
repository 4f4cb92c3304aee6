// The demo layout's record sets of the camp menu's screens against the
// sprites the screens look up by id: the rows, numbers, gauges and texts of
// the top menu, item, equipment, status, arts and skill screens are laid
// out, and the roots place their children apart; the CAMPMENU script
// assembles.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "menu/camp/arts/arts_screen.h"
#include "menu/camp/equipment/equip_screen.h"
#include "menu/camp/items/item_screen.h"
#include "menu/camp/skill/skill_screen.h"
#include "menu/camp/status/status_screen.h"
#include "menu/camp/top/top_menu.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_chara.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/string_dic.h"

namespace {

using menu_test::HasSprites;
using menu_test::SpriteIds;

// Adds nothing to the engine fixture; the name only groups the layout test, which needs the engine
// set up because it builds live menu roots.
class CampDemoLayoutTest : public menu_test::EngineFixture {};

// One layout image feeds all six screens, so a record set that breaks the image fails the test
// before any screen is looked at. After that the checks are EXPECT, so one run reports each
// screen's mismatches together.
TEST_F(CampDemoLayoutTest, EverySpriteTheCampScreensWriteIsLaidOut) {
  // A dictionary that is already installed is kept; the empty one only fills the gap.
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  // The number given here is the one GetRoot takes below, and the static_cast there is unchecked:
  // factory and cast must name the same class for each id, or the member reads go through the
  // wrong type.
  SetMenuRootFactory(1, MakeMenuObjTop);
  SetMenuRootFactory(3, MakeMenuObjMagicArts);
  SetMenuRootFactory(4, MakeMenuObjSkill);
  SetMenuRootFactory(6, MakeMenuObjItem);
  SetMenuRootFactory(7, MakeMenuObjEquip);
  SetMenuRootFactory(13, MakeMenuObjStatus);
  {
    // The inner scope destroys the manager, and the screens reached through it, before the
    // factories are cleared at the end.
    CMenuObjManager manager;
    // The description grows in place: the demo layout first, then the system menus' sets, then the
    // camp menu's, and only the finished whole is written as an image.
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddSystemMenuSets(&desc);
    tools::AddCampMenuSets(&desc);
    // ASSERT, since the lines below dereference the roots without a null check.
    ASSERT_TRUE(manager.LoadMenuLayoutImage(tools::WriteMenuLayout(desc)));

    auto* top = static_cast<CMenuObjTop*>(manager.GetRoot(1));
    // Each pair is a first id and a count: {1000, 9} stands for 1000 to 1008, and {1108, 1} for
    // the single id 1108, ten ids in all.
    EXPECT_TRUE(HasSprites(top->select, SpriteIds({{1000, 9}, {1108, 1}})));
    EXPECT_TRUE(HasSprites(top->members, {1000, 1001, 1100}));
    // Only the first panel's sprites are checked, eleven ids: 1000 to 1005, 1100 to 1102, 1300 and
    // 4000.
    EXPECT_TRUE(HasSprites(top->members->panels[0], SpriteIds({{1000, 6}, {1100, 3}, {1300, 1}, {4000, 1}})));
    // Equal rest positions would put the two panels in the same column; the check asks only that
    // they differ, not by how much.
    EXPECT_NE(top->members->panels[0]->layout.restX, top->members->panels[1]->layout.restX);
    EXPECT_TRUE(HasSprites(top->info, SpriteIds({{1000, 1}, {1100, 3}, {1200, 3}, {1300, 3}, {2000, 1}})));
    EXPECT_NE(top->select->layout.restY, top->members->layout.restY);

    auto* item = static_cast<CMenuObjItem*>(manager.GetRoot(6));
    EXPECT_TRUE(
        HasSprites(item->list, SpriteIds({{1000, 16}, {1100, 16}, {1200, 16}, {1300, 16}, {2000, 1}, {2100, 2}})));
    EXPECT_TRUE(HasSprites(item->tabs, SpriteIds({{1000, 11}, {1200, 1}})));
    EXPECT_TRUE(HasSprites(item->info, {1000, 1100, 1300}));

    auto* equip = static_cast<CMenuObjEquip*>(manager.GetRoot(7));
    EXPECT_TRUE(HasSprites(equip->slots, SpriteIds({{1000, 5}, {1100, 5}, {1200, 5}})));
    EXPECT_TRUE(HasSprites(equip->candidates, SpriteIds({{1000, 5}, {1100, 5}, {1300, 5}, {1400, 1}})));
    EXPECT_TRUE(HasSprites(equip->params, SpriteIds({{1000, 8}, {1100, 8}, {1200, 8}, {1300, 2}, {1400, 1}})));

    auto* status = static_cast<CMenuObjStatus*>(manager.GetRoot(13));
    EXPECT_TRUE(HasSprites(status->names, SpriteIds({{1000, 3}, {1100, 3}})));
    EXPECT_TRUE(HasSprites(
        status->params,
        SpriteIds({{1000, 5}, {1100, 3}, {1200, 6}, {1300, 6}, {1400, 3}, {1500, 6}, {1600, 6}, {1700, 6}})));
    EXPECT_TRUE(HasSprites(status->titles, SpriteIds({{1000, 11}, {2000, 2}})));
    EXPECT_TRUE(HasSprites(status->attachments, SpriteIds({{1000, 9}, {2000, 2}})));
    EXPECT_TRUE(HasSprites(status->face, {1000}));
    EXPECT_NE(status->names->layout.restX, status->titles->layout.restX);

    auto* arts = static_cast<CMenuObjMagicArts*>(manager.GetRoot(3));
    EXPECT_TRUE(HasSprites(arts->shortcuts, SpriteIds({{1000, 4}, {1100, 4}, {1200, 1}, {1300, 4}})));
    // The same runs as the shortcuts above plus 1400 to 1403, so a change to the shared part has
    // to be made in both lists.
    EXPECT_TRUE(HasSprites(arts->partyShortcuts, SpriteIds({{1000, 4}, {1100, 4}, {1200, 1}, {1300, 4}, {1400, 4}})));
    EXPECT_TRUE(HasSprites(arts->manual, SpriteIds({{1000, 6}, {1100, 6}, {1300, 9}, {1400, 1}})));
    EXPECT_TRUE(HasSprites(arts->automatic, SpriteIds({{1000, 12}, {1100, 12}, {1200, 12}})));
    EXPECT_TRUE(HasSprites(arts->info, SpriteIds({{1000, 1},
                                                  {1100, 1},
                                                  {1200, 2},
                                                  {1300, 2},
                                                  {1400, 3},
                                                  {1500, 2},
                                                  {1600, 2},
                                                  {1700, 2},
                                                  {1800, 4},
                                                  {1900, 4},
                                                  {2000, 3},
                                                  {3000, 3}})));
    EXPECT_TRUE(HasSprites(arts->targets->panels[0], {1000, 1001, 1100, 1101, 1200, 1300, 4000}));
    // As with the top menu's members, the second panel is checked for its place only.
    EXPECT_NE(arts->targets->panels[0]->layout.restX, arts->targets->panels[1]->layout.restX);
    EXPECT_TRUE(HasSprites(arts->playMode, {1000, 1001}));

    auto* skill = static_cast<CMenuObjSkill*>(manager.GetRoot(4));
    // The runs differ in length: most have twelve ids, but 1600 stops at 1605 and 1700 stands
    // alone.
    EXPECT_TRUE(HasSprites(skill->list, SpriteIds({{1000, 12},
                                                   {1100, 12},
                                                   {1300, 12},
                                                   {1400, 12},
                                                   {1600, 6},
                                                   {1700, 1},
                                                   {3000, 12},
                                                   {3100, 12},
                                                   {3200, 12},
                                                   {3300, 12}})));
    EXPECT_TRUE(HasSprites(skill->style, {1300, 1301, 1400, 1500, 2000}));
    EXPECT_TRUE(HasSprites(skill->alert, SpriteIds({{1000, 7}, {1100, 7}})));
  }
  // The factories are set through free functions and outlive the manager, so they are removed here
  // to keep them from later tests.
  ClearMenuRootFactories();
}

// A plain TEST: assembling the script needs no engine fixture.
TEST(CampDemoScripts, TheCampMenuScriptAssembles) {
  base::Result<tools::Bytes> script = tools::WriteCampMenuScript();
  // ASSERT guards the dereference below; the error is read only when the check fails, as gtest
  // evaluates the streamed message only then.
  ASSERT_TRUE(script.ok()) << script.error().what;
  EXPECT_FALSE(script->empty());
}

}  // namespace

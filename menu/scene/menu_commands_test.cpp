// The menu commands through the command table: their ids, the language
// answers by caller, the menu flag, the load commands and the scenes they
// open.
#include "menu/scene/menu_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "game/save/flow/save_flow.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/framework/scene_base.h"
#include "menu/scene/menu_mode.h"
#include "menu/system/mem_card.h"
#include "script/command_table.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace {

// Holds the command table, system flags and text language in a known state for each test. Menus
// are not started by default; a test that needs them calls StartMenus.
class MenuCommands : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    // The table is emptied first, so a registered slot found by a test comes from
    // RegisterMenuCommands.
    script::ClearCommands();
    menu::scene::RegisterMenuCommands();
    ResetSystemFlags();
    // A dictionary that is already there is kept; an empty one is installed only when there is
    // none.
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    // The text language is global, so it is remembered here and put back in TearDown.
    language_ = GetTextLanguage();
  }
  void TearDown() override {
    while (!GetOpenMenuScenes().empty()) GetOpenMenuScenes().back()->Close();
    DestroyMenuManager();
    DestroySceneManager();
    ClearMenuRootFactories();
    script::ClearCommands();
    ResetSystemFlags();
    SetTextLanguage(language_);
    // boot_load_ex_new leaves the load skip set, which would carry over into later tests.
    SetLoadSkip(false);
  }
  // Runs a command by name as the script machine would see it: the name is turned into an id and
  // the arguments into a counted array. c.args points into the by-value vector, which lives until
  // this function returns, so the call must finish with its arguments by then. A null drema means
  // an ordinary caller.
  static uint64_t Call(const char* name, std::vector<uint64_t> args = {}, DremaInstance* drema = nullptr) {
    ScriptCall c;
    c.id = script::CommandId(name);
    c.argc = int32_t(args.size());
    c.args = args.data();
    c.drema = drema;
    return script::CallCommand(&c);
  }
  static void StartMenus() {
    // The factory for root 17 comes before the menu manager, so that the load and save scenes find
    // their screen.
    SetMenuRootFactory(17, MakeMemCardRoot);
    CreateSceneManager();
    CreateMenuManager();
  }
  int language_ = 0;
};

TEST_F(MenuCommands, EveryCommandHasItsIdAndIsRegistered) {
  const struct {
    const char* name;
    int id;
  } table[] = {{"get_string", 81},
               {"boot_shop", 282},
               {"init_se_menu_event", 298},
               {"term_se_menu_event", 299},
               {"se_menu_event_assign_id", 300},
               {"se_menu_event_entry", 301},
               {"boot_menu", 468},
               {"boot_load", 469},
               {"boot_save", 470},
               {"SetSynopsisMain", 482},
               {"SetSynopsisSub", 483},
               {"get_lang", 514},
               {"boot_scene_name", 567},
               {"get_scene_name", 568},
               {"boot_grade_shop", 583},
               {"set_sate_not_open_menu", 602},
               {"boot_load_ex_new", 642},
               {"check_load", 643},
               {"boot_config", 852},
               {"boot_sound_theater", 912},
               {"get_audio_lang", 971}};
  // Each row is checked both ways: the name must give the id, and the table slot at that id must
  // be filled.
  for (const auto& row : table) {
    EXPECT_EQ(script::CommandId(row.name), row.id) << row.name;
    EXPECT_NE(ScriptCommandTable[row.id], nullptr) << row.name;
  }
}

TEST_F(MenuCommands, LanguageIsCappedForDremaCallersOnly) {
  int dummy = 0;
  // GetLang only tests this pointer against null, so the address of any object will do; it must
  // not be read through.
  auto* drema = reinterpret_cast<DremaInstance*>(&dummy);
  for (int language : {0, 1, 5, 10}) {
    SetTextLanguage(language);
    // For language 5 the plain call answers 5 and the DREMA call 1; for 0 and 1 both answers
    // agree.
    EXPECT_EQ(Call("get_lang"), uint64_t(language));
    EXPECT_EQ(Call("get_lang", {}, drema), uint64_t(language > 1 ? 1 : language));
  }
}

TEST_F(MenuCommands, MenuFlagTakesAnyNonZeroAsOneAndSynopsisCommandsDoNothing) {
  EXPECT_EQ(Call("set_sate_not_open_menu", {2}), 0u);
  EXPECT_EQ(GetSystemFlag(16), 1);
  // Only bit 40 is set, so an argument cut to 32 bits would read as 0 and clear the flag.
  Call("set_sate_not_open_menu", {uint64_t(1) << 40});
  EXPECT_EQ(GetSystemFlag(16), 1) << "the whole slot counts";
  Call("set_sate_not_open_menu", {0});
  EXPECT_EQ(GetSystemFlag(16), 0);
  EXPECT_EQ(Call("SetSynopsisMain", {7}), 0u);
  EXPECT_EQ(Call("SetSynopsisSub", {7}), 0u);
  // SetUp cleared the flags and the last flag command set 16 back to 0, so a bit found here would
  // come from the synopsis commands.
  for (int flag = 0; flag < 32; ++flag) EXPECT_EQ(GetSystemFlag(flag), 0) << flag;
}

TEST_F(MenuCommands, GetStringAnswersACopyOfTheText) {
  SetText(30128, "empty", "empty");
  const uint64_t result = Call("get_string", {30128});
  ASSERT_NE(result, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(result), "empty");
  // The text is equal but the address differs, so the script does not hold a pointer into the
  // dictionary.
  EXPECT_NE(reinterpret_cast<const char*>(result), GetTextById(30128));
}

TEST_F(MenuCommands, LoadCommandsOpenTheLoadSceneAndCheckLoadFollowsTheScreen) {
  StartMenus();
  Call("boot_load_ex_new");
  EXPECT_TRUE(GetLoadSkip());
  ASSERT_FALSE(GetOpenMenuScenes().empty());
  EXPECT_EQ(GetOpenMenuScenes().back()->id, 12);
  // Scene 12 works through root 17; the mode checked below is what tells loading from saving on
  // that shared screen.
  auto* screen = dynamic_cast<CMenuObjMemCard*>(GetMenuObjManager()->GetRoot(17));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->mode, CMenuObjMemCard::kLoad);
  EXPECT_EQ(Call("check_load"), 0u);
  // The result is set by hand, so the test needs no save data; check_load must follow it from 0 to
  // 1.
  screen->loadList()->loaded = true;
  EXPECT_EQ(Call("check_load"), 1u);
  // The load scene is still open, so the save record is appended behind it and back() is the
  // newest. TearDown closes both.
  Call("boot_save");
  EXPECT_EQ(GetOpenMenuScenes().back()->id, 11);
}

}  // namespace

// Test aids of the library row's screens: a menu manager with the screen's
// root (and root 1 as a plain library row to go back to) laid out by the
// demo layout, the frame steps of its input, transitions and draws, the
// facade's game state with the monster table's hooks, and the menu tables
// built in memory.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/tables/tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "menu/book/books/book_common.h"
#include "menu/book/menu_tables.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/model/menu_model.h"
#include "tools/btl_pack_writer.h"
#include "tools/demo_book_menus.h"
#include "tools/menu_layout_writer.h"
#include "tools/menu_table_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace book_test {

using window_test::Input;

// A monster record of the enemy status table: number (word 1), name text
// (word 2), enemy id (word 7) and the words given {word, value}.
inline tools::BtlRec Monster(uint32_t number, uint32_t enemyId, std::vector<std::pair<uint32_t, int32_t>> words = {}) {
  tools::BtlRec r(328);
  r.U32(4, number).U32(8, 900 + enemyId).Text(12, "").Text(20, "").U32(28, enemyId).Text(32, "");
  r.Text(232, "").Text(248, "");
  for (const auto& [word, value] : words) r.I32(4 * word, value);
  return r;
}

template <class Table>
void LoadMenuTable(const tools::Bytes& image, uint32_t header, uint32_t record, void (*set)(std::unique_ptr<Table>)) {
  base::Result<menu::book::MenuTable> table = menu::book::MenuTable::Parse(image, header, record);
  ASSERT_TRUE(table.ok());
  set(std::make_unique<Table>(std::move(*table)));
}
inline void LoadBattleBook(const std::vector<tools::BattleBookRow>& rows) {
  LoadMenuTable<CBattleBookData>(tools::WriteBattleBookData(rows), 32, 16, SetBattleBookData);
}
inline void LoadSynopses(const std::vector<tools::SynopsisRow>& rows) {
  LoadMenuTable<CSynopsisData>(tools::WriteSynopsisData(rows), 32, 64, SetSynopsisData);
}
inline void LoadWorld(const std::vector<tools::WorldRow>& rows) {
  LoadMenuTable<CWorldData>(tools::WriteWorldData(rows), 16, 260, SetWorldData);
}

// A root that records the ids it is told to open on (the other books and
// the world map in a screen's test).
class FakeJumpRoot : public CMenuObjBase, public menu::book::CMenuBookJumpTarget {
 public:
  FakeJumpRoot(CMenuObjManager* manager, const char* typeName) : CMenuObjBase(manager), typeName_(typeName) {}
  const char* GetTypeName() const override { return typeName_; }
  void SelectById(int32_t id) override { ids.push_back(id); }
  std::vector<int32_t> ids;

 private:
  const char* typeName_;
};
inline CMenuObjBase* MakeFakeItemBook(CMenuObjManager* m) { return new FakeJumpRoot(m, "class CMenuObjItemBook"); }
inline CMenuObjBase* MakeFakeMonsterBook(CMenuObjManager* m) { return new FakeJumpRoot(m, "class CMenuObjBookMons"); }
inline CMenuObjBase* MakeFakeWorld(CMenuObjManager* m) { return new FakeJumpRoot(m, "class CMenuObjWorld"); }

class BookFixture : public menu_test::EngineFixture {
 protected:
  static void SetUpTestSuite() {
    EngineFixture::SetUpTestSuite();
    static const bool started = [] {
      InitCharaPool();
      CameraPoolInit();
      return true;
    }();
    (void)started;
  }
  void SetUp() override {
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
    // Texts the test sets in the dictionary come first.
    static const char* (*fallback)(uint32_t) = nullptr;
    fallback = hooks.textById;
    hooks.textById = [](uint32_t id) -> const char* {
      if (GetStringDic() && GetStringDic()->Find(id)) return GetTextById(id);
      return fallback ? fallback(id) : nullptr;
    };
    hooks.enemyRowCount = [] { return int32_t(BTL::CKz5BtlFileEMST::GetCount()); };
    hooks.enemyRow = [](int32_t index, int32_t* id, bool* listed) {
      const uint8_t* r = BTL::CKz5BtlFileEMST::GetRecordByIndex(uint32_t(index));
      if (!r) return false;
      *id = int32_t(BTL::BtlU32(r, 28));
      *listed = BTL::BtlU32(r, 256) != 0;
      return true;
    };
    hooks.enemyListing = [](int32_t id) {
      const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
      return r ? int32_t(BTL::BtlU32(r, 256) != 0) : 0;
    };
    game::state::SetGameDataHooks(hooks);
  }
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    GetMenuModel().Release(true);
    SetBattleBookData(nullptr);
    SetSynopsisData(nullptr);
    SetWorldData(nullptr);
    DeleteStringDic();
  }
  // The manager with root 1 a plain library row and the screen's root.
  void Build(int32_t rootIndex, MenuRootFactory factory, std::vector<std::pair<int32_t, MenuRootFactory>> others = {}) {
    for (const auto& [index, make] : others) SetMenuRootFactory(index, make);
    SetMenuRootFactory(1, [](CMenuObjManager* m) -> CMenuObjBase* {
      return new menu_test::TestObj(m, "class CMenuObjTopSelectBook");
    });
    SetMenuRootFactory(rootIndex, factory);
    manager = std::make_unique<CMenuObjManager>();
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddBookMenuSets(&desc);
    ASSERT_TRUE(manager->LoadMenuLayoutImage(tools::WriteMenuLayout(desc)).ok());
    root = rootIndex;
  }
  // Opens the screen from the library row; the third frame's input is the
  // list's.
  void Open() {
    manager->SelectRoot(1);
    manager->InputFocused();  // a frame of the row: the focus may move again
    manager->ChangeRoot(manager->GetRoot(root), manager->GetRoot(1));
    Step();
    Step();
  }
  // One frame: input, transitions and draws.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> held = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().held_actions = std::move(held);
    const bool done = manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
    return done;
  }
  void Mouse(float x, float y) {
    Input().device = 1;
    Input().mouseX = x;
    Input().mouseY = y;
  }
  // The layout point of a sprite of an object (its rectangle's top-left).
  static void SpritePoint(CMenuObjBase* object, int32_t id, float* x, float* y) {
    const float zero[3] = {0, 0, 0};
    float origin[3] = {0, 0, 0};
    object->TransformPoint(zero, origin);
    const CMenuSprObj* s = object->GetSprManager()->FindSprite(id);
    ASSERT_NE(s, nullptr) << id;
    *x = origin[0] + s->key().x;
    *y = origin[1] + s->key().y;
  }
  std::string FocusName() const { return manager->GetFocusedTypeName(); }

  menu_if_test::FacadeState state{1, 2, 3};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  menu_test::DrawRecorder draws;
  std::unique_ptr<CMenuObjManager> manager;
  int32_t root = 0;
};

// The drawn texts that equal `text`.
inline int CountTexts(const std::string& text) {
  int n = 0;
  for (const menu_test::Text& t : menu_test::Recorded().texts) n += t.text == text;
  return n;
}

}  // namespace book_test

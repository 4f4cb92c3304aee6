/*
 * Drives the shared backdrops, the book's sub panels and the header directly, mostly with no
 * manager, by calling their transition, input and draw methods by hand. What those calls did is
 * then read back from global state (the menu background, the menu model, flag 24) or from a
 * recorder that collects the posted quads and texts. The fixture resets that global state around
 * each test. Sprite lists belong to a class rather than an object, so the tests that add sprites
 * clear the list again.
 */
#include "menu/panels/com_panels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/sysflag.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/particles/particle_pools.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/model/menu_background.h"
#include "menu/model/menu_model.h"
#include "ui/text/string_dic.h"

namespace {

// Lives outside the fixture because the hook lambda that counts into it captures nothing.
int gPushes = 0;

class ComPanelsTest : public menu_test::EngineFixture {
 protected:
  static void SetUpTestSuite() {
    EngineFixture::SetUpTestSuite();
    // The function-local static runs the pool setup once per process, even if the suite setup is
    // entered again.
    static const bool started = [] {
      InitCharaPool();
      CameraPoolInit();
      return true;
    }();
    (void)started;
  }
  void SetUp() override {
    SetSystemFlag(24, 0);
    gPushes = 0;
    SetMenuBackgroundHooks({[] { ++gPushes; }});
    // TearDown deletes the dictionary, so each test normally installs a new one. It must exist
    // before the two texts below are set.
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    SetText(30121, "Arts", "Arts");
    SetText(30103, "Status", "Status");
  }
  // All of this is global and would otherwise carry over into the next test. The model is released
  // while the counting hook is still installed.
  void TearDown() override {
    GetMenuModel().Release(true);
    SetMenuBackgroundHooks({});
    SetSystemFlag(24, 0);
    DeleteStringDic();
  }
  // The party is characters 1, 2 and 3, so position 1 means character 2.
  menu_if_test::FacadeState state{1, 2, 3};
};

// The plain backdrop owns flag 24 for its open time; the book backdrop
// shows the same background but leaves the flag to the screens around it.
TEST_F(ComPanelsTest, BackdropsShowTheBackgroundAndOnlyThePlainOneOwnsFlag24) {
  CMenuObjComBG bg(nullptr);
  bg.BeginTransition();
  EXPECT_TRUE(IsMenuBackgroundOn());
  EXPECT_EQ(GetMenuBackgroundMode(), 1);
  EXPECT_EQ(GetMenuBackgroundPool(), GetModelEffectPool());
  bg.TakeStopRequest();
  EXPECT_FALSE(IsMenuBackgroundOn());
  EXPECT_EQ(GetMenuBackgroundMode(), 0);
  EXPECT_EQ(GetMenuBackgroundPool(), nullptr);

  // Both starting values are needed: a book that set the flag would pass with 1, and one that
  // cleared it would pass with 0.
  for (uint8_t flag : {0, 1}) {
    SetSystemFlag(24, flag);
    CMenuObjComBGBook book(nullptr);
    book.BeginTransition();
    EXPECT_EQ(GetSystemFlag(24), flag != 0);
    EXPECT_EQ(GetMenuBackgroundMode(), 1);
    book.TakeStopRequest();
    EXPECT_EQ(GetSystemFlag(24), flag != 0);
    EXPECT_EQ(GetMenuBackgroundMode(), 0);
  }
}

// Closing a backdrop without a model leaves the model alone (a model a
// screen chose stays chosen); with showModel the model goes with it.
TEST_F(ComPanelsTest, ClosingABackdropReleasesTheModelOnlyWhenItShowedOne) {
  CMenuObjComBG bg(nullptr);
  bg.BeginTransition();
  EXPECT_EQ(gPushes, 1);
  // Set by hand to play a model some other screen chose. The backdrop still has its default
  // showModel here, so closing must not touch it, and opening and closing cost one push each.
  GetMenuModel().selected = true;
  bg.TakeStopRequest();
  EXPECT_TRUE(GetMenuModel().selected);
  EXPECT_EQ(gPushes, 2);

  // With a model shown, opening and closing take two pushes each, so the count goes from 0 to 2 to
  // 4 instead of 0 to 1 to 2.
  gPushes = 0;
  bg.showModel = 1;
  bg.param = 1;  // the second member, character 2
  bg.BeginTransition();
  EXPECT_EQ(GetMenuModel().modelId, 2);
  EXPECT_EQ(GetMenuModel().kind, 1);
  EXPECT_TRUE(GetMenuModel().selected);
  EXPECT_EQ(gPushes, 2);
  bg.TakeStopRequest();
  EXPECT_FALSE(GetMenuModel().selected);
  EXPECT_EQ(gPushes, 4);

  CMenuObjComBGBook book(nullptr);
  book.showModel = 1;
  // The book takes param as the model id itself, so 431 stays 431, whereas the plain backdrop
  // above turned party position 1 into character 2.
  book.param = 431;
  book.BeginTransition();
  EXPECT_EQ(GetMenuModel().modelId, 431);
  EXPECT_EQ(GetMenuModel().modelName, "BOM_M211A");
  book.TakeStopRequest();
  EXPECT_FALSE(GetMenuModel().selected);
}

TEST_F(ComPanelsTest, BookSubPanelsNameThemselvesByIndex) {
  CMenuObjComBGBook book(nullptr);
  // An assertion rather than an expectation, because the loop below indexes six children.
  ASSERT_EQ(book.GetChildCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    const std::string name = "class CMenuObjComBGBookSub" + std::to_string(i);
    EXPECT_EQ(book.sub[i]->GetTypeName(), name);
    EXPECT_EQ(book.sub[i]->GetLayoutName(), name);
    EXPECT_EQ(book.GetChild(i), book.sub[i]);
    ASSERT_NE(book.sub[i]->GetSprManager(), nullptr);
    // Comparing each panel with the ones before it covers all 15 pairs, so no two sub panels share
    // a list.
    for (int32_t j = 0; j < i; ++j) EXPECT_NE(book.sub[i]->GetSprManager(), book.sub[j]->GetSprManager());
  }
  // Index 6 is one past the last sub panel's list, and the getter must answer null for it.
  CMenuObjComBGBookSub seventh(nullptr, 6);
  EXPECT_EQ(seventh.GetSprManager(), nullptr);
}

TEST_F(ComPanelsTest, BookBackdropHidesTheCursorOnInput) {
  CMenuObjManager manager;
  CMenuObjComBGBook book(&manager);
  // Shown first, so that the hidden state checked below can only come from Input.
  manager.GetCursor()->SetVisible(true);
  EXPECT_FALSE(book.Input());
  EXPECT_FALSE(manager.GetCursor()->IsVisible());
}

// Objects of a class share one sprite list.
TEST_F(ComPanelsTest, BackdropsAndHeadersShareTheirClassSpriteList) {
  CMenuObjComBG a(nullptr), b(nullptr);
  CMenuObjComName c(nullptr), d(nullptr);
  EXPECT_EQ(a.GetSprManager(), b.GetSprManager());
  EXPECT_EQ(c.GetSprManager(), d.GetSprManager());
  EXPECT_NE(a.GetSprManager(), c.GetSprManager());
  CMenuObjComBGBook book(nullptr);
  EXPECT_EQ(book.GetSprManager(), &book.mainSprites());
}

// A parent whose type name the test picks, since the header places its text by the name of the
// object it hangs under. The pointer is kept without copying, so the string must outlive the
// parent; the literals in the case table do.
class HeaderParent : public CMenuObjBase {
 public:
  HeaderParent(const char* name) : CMenuObjBase(nullptr), name_(name) {}
  const char* GetTypeName() const override { return name_; }

 private:
  const char* name_;
};

TEST_F(ComPanelsTest, HeaderWritesItsNameShiftingKey15AwayFromTheTopMenu) {
  struct Case {
    const char* parent;
    int32_t key;
    const char* text;  // null: no text at all
    float dx, dy;
  };
  // The offsets are relative to marker sprite 1000 at (50, 60). Key 15 under CMenuObjSkill
  // therefore writes "Arts" at (162, 104), while under CMenuObjTop it stays at (50, 60). Key 0
  // does not move under either parent, and keys 22 and -1 write nothing.
  const Case cases[] = {
      {"class CMenuObjTop", 15, "Arts", 0, 0},    {"class CMenuObjSkill", 15, "Arts", 112, 44},
      {"class CMenuObjTop", 0, "Status", 0, 0},   {"class CMenuObjSkill", 0, "Status", 0, 0},
      {"class CMenuObjSkill", 22, nullptr, 0, 0}, {"class CMenuObjSkill", -1, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " " + std::to_string(c.key));
    HeaderParent parent(c.parent);
    CMenuObjComName header(nullptr);
    parent.AddChild(&header);
    MenuSprDef marker = menu_test::SpriteDef(1000, 50, 60, 300, 40);
    header.GetSprManager()->AddSprite(marker);
    // A second sprite that carries no text: both quads must be posted even in the cases where the
    // header writes nothing.
    MenuSprDef frame = menu_test::SpriteDef(1, 0, 0, 400, 80);
    header.GetSprManager()->AddSprite(frame);
    header.nameKey = c.key;
    menu_test::DrawRecorder recorder;
    header.Draw();
    EXPECT_EQ(recorder.posts().quads.size(), 2u);
    if (!c.text) {
      EXPECT_TRUE(recorder.posts().texts.empty());
    } else {
      ASSERT_EQ(recorder.posts().texts.size(), 1u);
      EXPECT_EQ(recorder.posts().texts[0].text, c.text);
      EXPECT_FLOAT_EQ(recorder.posts().texts[0].x, 50 + c.dx);
      EXPECT_FLOAT_EQ(recorder.posts().texts[0].y, 60 + c.dy);
    }
    // The list is the class's, not this header's, so sprites left in it could add to the next
    // case's count of two quads.
    header.GetSprManager()->Clear();
    header.Reset();
    EXPECT_EQ(header.nameKey, 0);
  }
}

// The backdrop's sprites go behind every menu object, whatever its own
// draw queue.
TEST_F(ComPanelsTest, BackdropSpritesDrawIntoTheBackdropQueue) {
  CMenuObjComBG bg(nullptr);
  MenuSprDef def = menu_test::SpriteDef(1001);
  bg.GetSprManager()->AddSprite(def);
  menu_test::DrawRecorder recorder;
  bg.Draw();
  ASSERT_EQ(recorder.posts().quads.size(), 1u);
  EXPECT_EQ(recorder.posts().quads[0].queue, 6);
  EXPECT_EQ(recorder.posts().quads[0].priority, -32);
  bg.GetSprManager()->Clear();
}

}  // namespace

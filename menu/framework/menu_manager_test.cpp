/*
 * Tests the manager against a small tree of recording objects installed as root 13. Its factory
 * runs inside the manager's constructor and leaves the nodes in gTree, where the tests set flags,
 * priorities and results. The passes then leave their traces in gWalk, in the draw order and in
 * the nodes' counters. Covered are construction, walk order, the one focus change per frame,
 * drawing, layout loading and the singleton behind the text hooks.
 */
#include "menu/framework/menu_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sysflag.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_sub00.h"
#include "menu/framework/menu_system.h"
#include "menu/framework/menu_test_util.h"
#include "tools/menu_layout_writer.h"
#include "tools/texture_block_writer.h"

namespace {

using menu_test::TestObj;

// Root 13's test tree: the root with panel A (child A1) and a next sibling S
// of the root (child S1).
struct TestTree {
  TestObj* root = nullptr;
  TestObj *a = nullptr, *a1 = nullptr, *s = nullptr, *s1 = nullptr;
};
// Plain pointers to nodes the manager owns, filled anew each time a manager is built, so they are
// of use only while that manager lives.
TestTree gTree;
std::string gWalk;

// Adds its tag to gWalk at each begin, so one string shows which nodes a pass reached and in what
// order.
class WalkObj : public TestObj {
 public:
  WalkObj(CMenuObjManager* m, const char* name, const char* tag) : TestObj(m, name), tag_(tag) {}
  void BeginTransition() override {
    gWalk += tag_;
    TestObj::BeginTransition();
  }

 private:
  const char* tag_;
};

CMenuObjBase* MakeStatusRoot(CMenuObjManager* m) {
  gTree.root = new WalkObj(m, "class CMenuObjStatus", "R");
  gTree.a = new WalkObj(m, "class CMenuObjPanelA", "A");
  gTree.a1 = new WalkObj(m, "class CMenuObjPanelA1", "a");
  gTree.s = new WalkObj(m, "class CMenuObjPanelS", "S");
  gTree.s1 = new WalkObj(m, "class CMenuObjPanelS1", "s");
  gTree.root->AddChild(gTree.a);
  gTree.a->AddChild(gTree.a1);
  // S is a sibling of the root, not a child, so it is linked by hand in both directions. The
  // passes come to it through nextSibling, and S1 must still find the root as the top of its tree.
  gTree.root->nextSibling = gTree.s;
  gTree.s->prevSibling = gTree.root;
  gTree.s->AddChild(gTree.s1);
  return gTree.root;
}

class MenuManagerTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    gTree = TestTree{};
    gWalk.clear();
    TestObj::drawOrder().clear();
    // Installed before a test builds its manager, as the constructor is what reads the table.
    SetMenuRootFactory(13, &MakeStatusRoot);
  }
  // Factories and system flags are process-wide and would carry over into the next test.
  void TearDown() override {
    ClearMenuRootFactories();
    SetSystemFlag(kFlagModalWindow, 0);
  }
};

TEST_F(MenuManagerTest, BuildsRootsCursorAndDictionaries) {
  // Slot 0's dictionary and both window dictionaries of slot 2 exist.
  tools::TextureBlockDesc block;
  block.textures2D.push_back({"U_BTL_SUB_ICON", 4, 4, 1, {}});
  const tools::TextureBlockFiles files = tools::WriteTextureBlock(block);
  // Just these three file pairs exist, so slots 0 and 2 load and every other dictionary stays
  // empty.
  for (const char* name : {"UI/Menu", "UI/WindowTest", "UI/WindowFukidashi"}) {
    sim.folder.Write(std::string(name) + ".txm", files.header);
    sim.folder.Write(std::string(name) + ".txv", files.data);
  }
  EXPECT_EQ(MenuIF::GetMenuEditMode(), 0) << "no manager";
  {
    CMenuObjManager m;
    EXPECT_EQ(MenuIF::GetMenuEditMode(), 1);
    // Written through MenuIF and read from the member, which shows that both use the same byte.
    MenuIF::SetMenuEditMode(0);
    EXPECT_EQ(m.editSwitch, 0);
    for (int i = 1; i <= kMenuRootCount; ++i) {
      ASSERT_NE(m.GetRoot(i), nullptr) << i;
      EXPECT_STREQ(m.GetRoot(i)->GetTypeName(), MenuRootClassName(i)) << i;
      // substr(6) drops the leading "class ", so "class CMenuObjTop" gives the title
      // "CMenuObjTop".
      EXPECT_EQ(m.GetRoot(i)->title, std::string(MenuRootClassName(i)).substr(6)) << i;
    }
    EXPECT_NE(dynamic_cast<CMenuObjSub00*>(m.GetRoot(2)), nullptr);
    EXPECT_EQ(m.GetRoot(13), gTree.root);
    EXPECT_EQ(m.GetRoot(0), nullptr);
    EXPECT_EQ(m.GetRoot(27), nullptr);
    // Registration order: roots 1..12, root 13 with its parts, the rest, then
    // the cursor last.
    const std::vector<CMenuObjBase*>& objects = m.GetObjects();
    // 26 roots, four parts of root 13 and the cursor make 31. Root 13 is entry 12, its parts take
    // 13 to 16, and root 14 follows at 17.
    ASSERT_EQ(objects.size(), size_t(kMenuRootCount + 4 + 1));
    EXPECT_EQ(objects[12], gTree.root);
    EXPECT_EQ(objects[13], gTree.a);
    EXPECT_EQ(objects[17], m.GetRoot(14));
    EXPECT_EQ(objects.back(), m.GetCursor());
    EXPECT_EQ(m.GetRegisteredCount(), int32_t(objects.size()));
    EXPECT_TRUE(m.GetCursor()->IsVisible()) << "the cursor is begun at once";
    for (int slot : {0, 2}) EXPECT_TRUE(m.GetTextureDictionary(slot)->IsLoaded()) << slot;
    for (int slot : {1, 3, 4, 12, 13, 15}) EXPECT_FALSE(m.GetTextureDictionary(slot)->IsLoaded()) << slot;
    EXPECT_EQ(m.GetTextureDictionary(16), nullptr);
  }
  // The destructor has taken its switch back, so the mode reads as it did with no manager.
  EXPECT_EQ(MenuIF::GetMenuEditMode(), 0);
}

TEST_F(MenuManagerTest, PassesWalkParentsFirstWithTheRootsSiblings) {
  CMenuObjManager m;
  m.BeginFocused();
  EXPECT_EQ(gWalk, "") << "no focus, no pass";
  m.SelectRoot(13);
  EXPECT_EQ(m.GetFocus(), gTree.root);
  EXPECT_EQ(m.GetCurrentRoot(), gTree.root);
  m.BeginFocused();
  EXPECT_EQ(gWalk, "RAaSs");
  // Requests are set on a leaf and on the root, to show that the ending pass reaches both ends of
  // the tree.
  gTree.a1->flags |= CMenuObjBase::kStopRequest;
  gTree.root->flags |= CMenuObjBase::kStopRequest;
  m.EndFocused();
  EXPECT_TRUE(gTree.a1->IsStopped());
  EXPECT_TRUE(gTree.root->IsStopped());
  m.ResetAll();
  EXPECT_FALSE(gTree.a1->IsStopped());
  gTree.root->inputResult = true;
  EXPECT_TRUE(m.InputFocused()) << "the focus node's answer";
  EXPECT_EQ(gTree.root->inputs, 1);
  EXPECT_EQ(m.GetRootIndex(), 13);
  EXPECT_EQ(m.GetFocusedTypeName(), "class CMenuObjStatus");
  // Inside root 13's tree, also through the text layer's hooks.
  m.SetFocus(gTree.s1, gTree.root);
  // S1 hangs below the root's sibling and still counts as part of root 13's tree.
  EXPECT_EQ(m.GetRootIndex(), 13);
  EXPECT_EQ(gTree.s1->returnNode, gTree.root);
}

TEST_F(MenuManagerTest, OneFocusChangeAFrame) {
  CMenuObjManager m;
  // Declared after the manager, so it is destroyed first and unregisters itself; otherwise the
  // manager would delete an object on the stack.
  TestObj stray(&m, "class CMenuObjStray");  // a tree of its own
  m.SelectRoot(13);
  // Opens the latch for the first change; each later InputFocused call does the same for the next.
  m.InputFocused();
  // A refused first change still spends the frame's change.
  m.SetFocus(&stray, nullptr);
  EXPECT_EQ(m.GetFocus(), gTree.root);
  // This one would be allowed, being in the focused tree, but the refused call before it has used
  // the latch.
  m.SetFocus(gTree.a, nullptr);
  EXPECT_EQ(m.GetFocus(), gTree.root);
  m.InputFocused();
  m.SetFocus(gTree.a, nullptr);
  EXPECT_EQ(m.GetFocus(), gTree.a);
  // ChangeRoot inside the focused tree does nothing but uses the latch.
  m.InputFocused();
  m.ChangeRoot(gTree.s, nullptr);
  EXPECT_EQ(m.GetFocus(), gTree.a);
  m.SetFocus(gTree.s, nullptr);
  EXPECT_EQ(m.GetFocus(), gTree.a);
  // With flag 32 up InputFocused answers false and leaves the latch set.
  m.InputFocused();
  m.SetFocus(gTree.a1, nullptr);
  gTree.a1->inputResult = true;
  SetSystemFlag(kFlagModalWindow, 1);
  EXPECT_FALSE(m.InputFocused());
  EXPECT_EQ(gTree.a1->inputs, 0);
  EXPECT_TRUE(m.IsFocusLatched());
  // Still refused: the blocked InputFocused left the latch as the move to A1 had set it.
  m.SetFocus(gTree.root, nullptr);
  EXPECT_EQ(m.GetFocus(), gTree.a1);
  SetSystemFlag(kFlagModalWindow, 0);
  // With the flag down the input reaches A1 and the latch opens, which the ChangeRoot below
  // depends on.
  EXPECT_TRUE(m.InputFocused());
  // ChangeRoot to another tree ends the old one and begins the new at once.
  gWalk.clear();
  stray.flags |= CMenuObjBase::kStopRequest;
  gTree.a->flags |= CMenuObjBase::kStopRequest;
  m.ChangeRoot(&stray, gTree.a);
  EXPECT_EQ(m.GetFocus(), &stray);
  EXPECT_TRUE(gTree.a->IsStopped());
  EXPECT_EQ(stray.returnNode, gTree.a);
  EXPECT_EQ(stray.begins, 1);
  EXPECT_EQ(stray.frameCounter, 1) << "UpdateFocused ran once";
  EXPECT_EQ(m.GetRootIndex(), -1) << "not one of the 26 roots";
  EXPECT_EQ(m.GetFocusedTypeName(), "class CMenuObjStray");
}

TEST_F(MenuManagerTest, DrawOrderFollowsPriorityThenWalk) {
  menu_test::DrawRecorder rec;
  CMenuObjManager m;
  m.DrawAll();
  EXPECT_TRUE(TestObj::drawOrder().empty());
  ASSERT_FALSE(rec.posts().quads.empty()) << "no focus: the cursor alone";
  for (const menu_test::Quad& q : rec.posts().quads) EXPECT_EQ(q.texture->GetName(), "U_COMALLCUR00");
  m.SelectRoot(13);
  gTree.a->Hide();  // a hidden panel's visible child is drawn
  // The walk meets the root, A1 at 5, then S and S1 at 3. Sorting puts A1 last and keeps S before
  // S1, as equal priorities stay in walk order.
  gTree.a1->layout.drawPriority = 5;
  gTree.s->layout.drawPriority = 3;
  gTree.s1->layout.drawPriority = 3;
  TestObj::drawOrder().clear();
  m.DrawAll();
  const std::vector<TestObj*> want = {gTree.root, gTree.s, gTree.s1, gTree.a1};
  EXPECT_EQ(TestObj::drawOrder(), want);
  // Four of the five nodes, as the hidden A is left out.
  EXPECT_EQ(m.GetDrawList().size(), 4u);
  m.GetCursor()->Hide();
  rec.posts().quads.clear();
  // Root 2 is the empty menu, so with the cursor hidden nothing is left to draw.
  m.SelectRoot(2);
  m.DrawAll();
  EXPECT_TRUE(rec.posts().quads.empty()) << "a hidden cursor is not drawn";
}

TEST_F(MenuManagerTest, ARefusedLayoutChangesNothing) {
  CMenuObjManager m;
  tools::MenuLayoutDesc desc;
  tools::MenuLayoutSet set;
  set.name = "class CMenuObjStatus";
  set.sprites.resize(2);
  set.sprites[0].id = 1;
  set.sprites[1].id = 2;
  tools::MenuLayoutSet cursor;
  // One set name carries the "class " prefix and the other does not; both find their object, which
  // gives the count of 2.
  cursor.name = "CMenuObjCursor";
  desc.sets = {set, cursor};
  tools::Bytes good = tools::WriteMenuLayout(desc);
  ASSERT_TRUE(m.LoadMenuLayoutImage(good));
  EXPECT_EQ(m.GetAppliedSetCount(), 2);
  EXPECT_EQ(gTree.root->GetSprManager()->GetCount(), 2);
  tools::Bytes bad = good;
  bad[32 + 96] = 0xFF;  // the first sprite's length past its record
  // A marker that a reset clears, so the check below can tell that ResetAll ran although the image
  // was refused.
  gTree.root->param = 4;
  base::Status status = m.LoadMenuLayoutImage(bad);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().what, "sprite record length past its record size");
  EXPECT_EQ(status.error().offset, 32u + 96);
  EXPECT_EQ(gTree.root->GetSprManager()->GetCount(), 2);
  EXPECT_EQ(m.GetLayoutImage(), good);
  EXPECT_EQ(gTree.root->param, 0) << "every object is reset all the same";
  // A missing file is refused the same way, named as missing.
  status = m.LoadMenuLayout("sim:/UI/MenuPos.bin");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().what, kLoadFileMissing);
  EXPECT_EQ(gTree.root->GetSprManager()->GetCount(), 2);
  // The demo layout: a set for each of the 26 roots and the cursor, all
  // counted (each set's name is its own, not the last one read).
  ASSERT_TRUE(m.LoadMenuLayoutImage(tools::WriteMenuLayout(tools::DemoMenuLayout())));
  // 26 roots and the cursor make 27; the parts of root 13 have no set of their own here.
  EXPECT_EQ(m.GetAppliedSetCount(), 27);
  ASSERT_TRUE(m.LoadMenuLayoutImage(good));
  // From the file, and with a focus the tree begins again.
  sim.folder.Write("UI/MenuPos.bin", good);
  // SelectRoot itself begins nothing, so the walk recorded below comes from the load alone.
  m.SelectRoot(13);
  gWalk.clear();
  ASSERT_TRUE(m.LoadMenuLayout("sim:/UI/MenuPos.bin"));
  EXPECT_EQ(gWalk, "RAaSs");
}

TEST_F(MenuManagerTest, TheSingletonAnswersTheTextHooks) {
  // Fetched before there is a manager, so the hooks have to look the singleton up at each call to
  // follow it from creation to destruction.
  const ui::text::TextMenuHooks hooks = MenuTextHooks();
  EXPECT_FALSE(hooks.menuManagerExists());
  EXPECT_EQ(hooks.getMenuRootIndex(), -1);
  CreateMenuManager();
  ASSERT_NE(GetMenuObjManager(), nullptr);
  EXPECT_TRUE(hooks.menuManagerExists());
  // The manager exists now but nothing has the focus, which gives the same -1 as having no
  // manager.
  EXPECT_EQ(hooks.getMenuRootIndex(), -1);
  GetMenuObjManager()->SelectRoot(13);
  EXPECT_EQ(hooks.getMenuRootIndex(), 13);
  EXPECT_EQ(hooks.getFocusedMenuTypeName(), "class CMenuObjStatus");
  DestroyMenuManager();
  EXPECT_EQ(GetMenuObjManager(), nullptr);
  EXPECT_EQ(hooks.getMenuRootIndex(), -1);
}

}  // namespace

/*
 * Checks menu objects without a manager, by building them on the stack or heap with a null owner
 * and reading their public state. Matrix and easing results are compared with tables from an
 * included file, and the window edges, stopping and tree links with values written out here. The
 * transition tests share one pattern: SetTransition fills the layout, a test may then override
 * single keys, BeginTransition places the first values and repeated UpdateTransition calls move
 * them. Since an update uses the counter before raising it, reaching counter n takes n + 1 calls.
 */
#include "menu/framework/menu_obj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "menu/framework/menu_test_util.h"

namespace {

struct MenuMatrixCase {
  float parent[4];  // rotation, x, y, z
  float child[4];
  // Sixteen values in row order, so element k is compared with m[k / 4][k % 4].
  float world[16];
};
struct MenuEaseCase {
  int32_t kind, exponent, delay, length;
  float start, rest;
  // The counter value at which the result is read, not the number of calls.
  int32_t counter;
  float value;
};
#include "menu/framework/menu_anchor.inc"

// Writes to current because UpdateMatrix reads nothing from layout.
void Place(CMenuObjBase* o, const float p[4]) {
  o->current.rotation = p[0];
  o->current.restX = p[1];
  o->current.restY = p[2];
  o->current.restZ = p[3];
}

// An object whose layout moves x from 0 to 100 with the given timing.
void SetTransition(CMenuObjBase* o, int32_t delay, int32_t length, int32_t kind = 0, int32_t exponent = 1) {
  o->layout.flags[kObjFlagTransition] = 1;
  o->layout.delay = delay;
  o->layout.length = length;
  o->layout.easing = kind;
  o->layout.exponent = exponent;
  o->layout.startX = 0;
  o->layout.restX = 100;
  o->layout.startY = 0;
  o->layout.restY = 0;
  o->layout.startAlpha = 0;
  o->layout.restAlpha = 1;
  // current now holds x = 100, so a test that sees the start key afterwards knows that
  // BeginTransition wrote it.
  o->current = o->layout;
}

TEST(MenuObjTree, WorldMatricesMatchTheNumpyProduct) {
  for (const MenuMatrixCase& c : kMenuMatrixCases) {
    CMenuObjBase parent(nullptr), child(nullptr);
    parent.AddChild(&child);
    Place(&parent, c.parent);
    Place(&child, c.child);
    // The parent goes first, because the child multiplies by the parent's stored world matrix.
    parent.UpdateMatrix();
    child.UpdateMatrix();
    // The tolerance grows with the expected value, as float error does, but never drops below
    // 1e-4.
    for (int k = 0; k < 16; ++k)
      EXPECT_NEAR(child.world.m[k / 4][k % 4], c.world[k], 1e-4f * std::max(1.0f, std::fabs(c.world[k])))
          << "parent rotation " << c.parent[0] << " element " << k;
    const float origin[3] = {0, 0, 0};
    // The sevens would show up if TransformPoint left the output unwritten.
    float out[3] = {7, 7, 7};
    child.TransformPoint(origin, out);
    // The origin maps to the translation row, elements 12 and 13 of the world matrix.
    EXPECT_NEAR(out[0], c.world[12], 1e-3f);
    EXPECT_NEAR(out[1], c.world[13], 1e-3f);
    child.TransformPoint(nullptr, out);  // a null point leaves the output alone
    EXPECT_NEAR(out[0], c.world[12], 1e-3f);
  }
}

TEST(MenuObjTree, EasedKeysMatchNumpy) {
  for (const MenuEaseCase& c : kMenuEaseCases) {
    CMenuObjBase o(nullptr);
    SetTransition(&o, c.delay, c.length, c.kind, c.exponent);
    // Changing layout alone is enough, since BeginTransition copies the start key into current.
    o.layout.startX = c.start;
    o.layout.restX = c.rest;
    o.BeginTransition();
    // The bound is inclusive: the call made with i == counter is the one that evaluates that
    // counter.
    for (int32_t i = 0; i <= c.counter; ++i) o.UpdateTransition();
    EXPECT_NEAR(o.current.restX, c.value, 1e-3f * std::max(1.0f, std::fabs(c.value)))
        << "kind " << c.kind << " exponent " << c.exponent;
  }
}

// Delay 10, length 20: the start key on the 11th call, the rest key on the
// 31st, bit 0 set from the 11th to the 31st call.
TEST(MenuObjTree, TransitionWindowCountsCallsFromBegin) {
  CMenuObjBase o(nullptr);
  SetTransition(&o, 10, 20);
  o.layout.startX = 30;
  o.layout.restX = 70;
  o.BeginTransition();
  EXPECT_FLOAT_EQ(o.current.restX, 30);  // Begin places the start key
  o.current.restX = -1;                  // so that the first write shows
  for (int call = 1; call <= 40; ++call) {
    o.UpdateTransition();
    // Call n evaluates counter n - 1, so counters 10 to 30 fall on calls 11 to 31.
    const bool inside = call >= 11 && call <= 31;
    EXPECT_EQ((o.flags & CMenuObjBase::kTweening) != 0, inside) << call;
    if (call == 10) EXPECT_FLOAT_EQ(o.current.restX, -1) << "written before the window";
    if (call == 11) EXPECT_FLOAT_EQ(o.current.restX, 30);
    if (call == 31) EXPECT_FLOAT_EQ(o.current.restX, 70);
  }
  // Counting goes on after the window has closed.
  EXPECT_EQ(o.frameCounter, 40);
}

TEST(MenuObjTree, EasingKindsAndUntweenedFields) {
  // (kind, exponent field, counter) -> value of x for start 0, rest 100 over
  // delay 0, length 10 (t = counter / 10).
  const struct {
    int32_t kind, exponent, counter;
    float x;
  } cases[] = {
      {0, 1, 5, 50},  {1, 1, 5, 75},  {2, 1, 5, 25},   {1, 2, 5, 87.5f},       {2, 2, 5, 12.5f},
      {3, 1, 0, 100}, {7, 1, 0, 100}, {-1, 1, 0, 100}, {1, INT32_MAX, 5, 100},  // the power is taken in 64 bits: no
                                                                                // overflow
  };
  // At t = 0.5, kind 1 with exponent 1 gives 1 - 0.5^2 = 0.75, so x = 75, and with exponent 2 it
  // gives 1 - 0.5^3 = 0.875, so x = 87.5. Unlisted kinds return 1, so x is 100 even at counter 0.
  // With INT32_MAX the power of 0.5 vanishes and x is again 100.
  for (const auto& c : cases) {
    CMenuObjBase o(nullptr);
    SetTransition(&o, 0, 10, c.kind, c.exponent);
    o.layout.startZ = 5;
    o.layout.restZ = 9;
    o.layout.rotation = 45;
    o.BeginTransition();
    // Set after BeginTransition and different from the layout's 45, so a write from the layout
    // would be noticed.
    o.current.rotation = 12;
    for (int i = 0; i <= c.counter; ++i) o.UpdateTransition();
    EXPECT_NEAR(o.current.restX, c.x, 1e-3f) << "kind " << c.kind << " exponent " << c.exponent;
    EXPECT_FLOAT_EQ(o.current.restZ, 5) << "z is placed by Begin, never tweened";
    EXPECT_FLOAT_EQ(o.current.rotation, 12) << "rotation is never tweened";
  }
}

// BeginTransition ignores the length and places the start key. The updates then skip the object,
// so x stays at 40 and never reaches the rest value of 100.
TEST(MenuObjTree, LengthZeroIsPlacedButNeverMoved) {
  CMenuObjBase o(nullptr);
  SetTransition(&o, 0, 0);
  o.layout.startX = 40;
  o.BeginTransition();
  EXPECT_FLOAT_EQ(o.current.restX, 40);
  for (int i = 0; i < 5; ++i) o.UpdateTransition();
  EXPECT_FLOAT_EQ(o.current.restX, 40);
  EXPECT_EQ(o.flags & CMenuObjBase::kTweening, 0u);
}

TEST(MenuObjTree, StoppedObjectsRestAndDoNotCount) {
  CMenuObjBase o(nullptr);
  SetTransition(&o, 0, 10);
  EXPECT_EQ(o.flags, CMenuObjBase::kSoundsOn);
  // Without kStopRequest this call must leave the object running.
  o.TakeStopRequest();
  EXPECT_FALSE(o.IsStopped()) << "no stop request";
  o.flags |= CMenuObjBase::kStopRequest;
  o.TakeStopRequest();
  ASSERT_TRUE(o.IsStopped());
  o.BeginTransition();
  EXPECT_FLOAT_EQ(o.current.restX, 100) << "a stopped object begins at rest";
  // A stopped object returns before the counter is raised, so two updates leave it at 0.
  o.UpdateTransition();
  o.UpdateTransition();
  EXPECT_EQ(o.frameCounter, 0);
  o.param = 7;
  o.Reset();
  EXPECT_FALSE(o.IsStopped());
  EXPECT_EQ(o.param, 0);
  // kStopRequest is still set here, but it has no effect until TakeStopRequest is called again.
  o.BeginTransition();
  EXPECT_FLOAT_EQ(o.current.restX, 0) << "after Reset the transition replays from the start key";
}

TEST(MenuObjTree, LinksRootsAndChildren) {
  CMenuObjBase a(nullptr), b(nullptr), c(nullptr), child(nullptr), grandchild(nullptr);
  // a, b and c form one top-level chain; child hangs under c.
  a.nextSibling = &b;
  // The top chain is linked by hand, since AddChild only builds lists below a parent.
  b.prevSibling = &a;
  b.nextSibling = &c;
  c.prevSibling = &b;
  c.AddChild(&child);
  child.AddChild(&grandchild);
  // The walk climbs from grandchild through child to c, then goes back over b to a.
  EXPECT_EQ(grandchild.GetRoot(), &a);
  EXPECT_EQ(c.GetRoot(), &a);
  CMenuObjBase d(nullptr), e(nullptr);
  c.AddChild(&d);
  c.AddChild(&e);
  EXPECT_EQ(c.GetChildCount(), 3);
  EXPECT_EQ(c.GetChild(0), &child);
  EXPECT_EQ(c.GetChild(2), &e);
  EXPECT_EQ(c.GetChild(3), nullptr);
  EXPECT_EQ(c.GetChild(-1), nullptr);
  EXPECT_EQ(e.prevSibling, &d);
  EXPECT_EQ(d.nextSibling, &e);
  // Destruction cuts the links that point at the object.
  {
    // The inner scope destroys this object while e is still alive, which exercises the cut of e's
    // firstChild.
    CMenuObjBase gone(nullptr);
    e.AddChild(&gone);
    EXPECT_EQ(e.firstChild, &gone);
  }
  EXPECT_EQ(e.firstChild, nullptr);
  // A parent destroyed before its children leaves none of them pointing at
  // it (the manager deletes the roots first, the parts after).
  auto* root = new CMenuObjBase(nullptr);
  // Three children, so that links beyond the first child are checked too.
  CMenuObjBase* kids[3] = {new CMenuObjBase(nullptr), new CMenuObjBase(nullptr), new CMenuObjBase(nullptr)};
  for (CMenuObjBase* kid : kids) root->AddChild(kid);
  delete root;
  for (CMenuObjBase* kid : kids) EXPECT_EQ(kid->parent, nullptr);
  for (CMenuObjBase* kid : kids) delete kid;
}

TEST(MenuObjTree, NamesSoundsAndRectangles) {
  menu_test::SoundRecorder sounds;
  menu_test::TestObj o(nullptr, "class CMenuObjTop");
  o.InitName("caption not used");
  EXPECT_EQ(o.title, "CMenuObjTop");
  EXPECT_STREQ(o.layout.name, "CMenuObjTop");
  o.PlaySe(2);
  // The sound bit is on by default, so only the call after this line is muted and the recorder
  // holds just 2.
  o.flags &= ~CMenuObjBase::kSoundsOn;
  o.PlaySe(3);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{2});
  int32_t rect[4] = {10, 20, 30, 40};
  CMenuObjBase::OffsetRectX(rect, 5);
  // A negative distance moves the rectangle down: 20 - (-5) = 25 and 40 - (-5) = 45.
  CMenuObjBase::OffsetRectY(rect, -5);
  EXPECT_EQ(rect[0], 5);
  EXPECT_EQ(rect[2], 25);
  EXPECT_EQ(rect[1], 25);
  EXPECT_EQ(rect[3], 45);
  EXPECT_EQ(CutLayoutName("class CMenuObjTop"), "CMenuObjTop");
  EXPECT_EQ(CutLayoutName("CMenuObjTop"), "CMenuObjTop");
  // There is no capital C to cut at, so the whole name comes back.
  EXPECT_EQ(CutLayoutName("plain"), "plain");
}

}  // namespace

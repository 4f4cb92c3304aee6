// The intrusive list keeps head, tail and count true through every change.
#include "battle/core/fsm/list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<BTL::CListItem*> Walk(const BTL::CList& l) {
  std::vector<BTL::CListItem*> out;
  BTL::CListItem* prev = nullptr;
  for (BTL::CListItem* i = l.GetHead(); i; i = i->GetNext()) {
    EXPECT_EQ(i->GetPrev(), prev);
    out.push_back(i);
    prev = i;
  }
  EXPECT_EQ(l.GetTail(), prev);
  EXPECT_EQ(out.size(), l.GetCount());
  return out;
}

TEST(List, AppendPushFrontAndRemoveFromEveryPosition) {
  BTL::CListItem a, b, c, d;
  BTL::CList l;
  l.Append(&a);
  EXPECT_EQ(l.GetHead(), &a);
  EXPECT_EQ(l.GetTail(), &a);
  l.Append(&b, 7);
  l.PushFront(&c);
  l.Append(&d);
  EXPECT_EQ(b.GetUser(), 7u);
  EXPECT_EQ(Walk(l), (std::vector<BTL::CListItem*>{&c, &a, &b, &d}));
  l.Remove(&a);  // middle
  EXPECT_EQ(a.GetNext(), nullptr);
  EXPECT_EQ(a.GetPrev(), nullptr);
  l.Remove(&c);  // head
  l.Remove(&d);  // tail
  EXPECT_EQ(Walk(l), (std::vector<BTL::CListItem*>{&b}));
  l.Remove(&a);  // not in the list: nothing changes
  EXPECT_EQ(l.GetCount(), 1u);
  l.Remove(&b);
  EXPECT_EQ(l.GetHead(), nullptr);
  EXPECT_EQ(l.GetTail(), nullptr);
  EXPECT_EQ(l.GetCount(), 0u);
}

TEST(List, PopsTakeTheEndsAndAnEmptyListGivesNull) {
  BTL::CListItem a, b;
  BTL::CList l;
  EXPECT_EQ(l.PopHead(), nullptr);
  EXPECT_EQ(l.GetCount(), 0u);
  l.Append(&a);
  l.Append(&b);
  EXPECT_EQ(l.PopHead(), &a);
  EXPECT_EQ(l.GetHead(), &b);
  EXPECT_EQ(l.PopTail(), &b);
  EXPECT_EQ(Walk(l).size(), 0u);
}

}  // namespace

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

// The singly linked form: the tail follows every change, taking the item
// after the tail's predecessor moves the tail back, and taking past the
// end gives null.
std::vector<BTL::CSListItem*> Walk(const BTL::CSList& l) {
  std::vector<BTL::CSListItem*> out;
  for (BTL::CSListItem* i = l.GetHead(); i; i = i->GetNext()) out.push_back(i);
  EXPECT_EQ(l.GetTail(), out.empty() ? nullptr : out.back());
  EXPECT_EQ(out.size(), l.GetCount());
  return out;
}

TEST(SList, PushAppendAndTakeFromEveryPosition) {
  BTL::CSListItem a, b, c, d;
  BTL::CSList l;
  EXPECT_EQ(l.TakeNext(nullptr), nullptr);
  l.Append(&b);
  l.PushFront(&a);
  l.Append(&c);
  l.Append(&d);
  EXPECT_EQ(Walk(l), (std::vector<BTL::CSListItem*>{&a, &b, &c, &d}));
  EXPECT_EQ(l.TakeNext(&b), &c);  // from the middle
  EXPECT_EQ(c.GetNext(), nullptr);
  EXPECT_EQ(Walk(l), (std::vector<BTL::CSListItem*>{&a, &b, &d}));
  EXPECT_EQ(l.TakeNext(&b), &d);  // the tail: b becomes the tail
  EXPECT_EQ(Walk(l), (std::vector<BTL::CSListItem*>{&a, &b}));
  EXPECT_EQ(l.TakeNext(&b), nullptr);  // nothing after the tail
  l.Append(&c);
  EXPECT_EQ(Walk(l), (std::vector<BTL::CSListItem*>{&a, &b, &c}));
  EXPECT_EQ(l.TakeNext(nullptr), &a);  // the head
  EXPECT_EQ(l.TakeNext(nullptr), &b);
  EXPECT_EQ(l.TakeNext(nullptr), &c);  // the last item: head and tail null
  EXPECT_EQ(Walk(l).size(), 0u);
  l.PushFront(&d);  // into the emptied list: head and tail both d
  EXPECT_EQ(Walk(l), (std::vector<BTL::CSListItem*>{&d}));
}

}  // namespace

/*
 * Keeps a tree of tasks, runs it in five separately called phases and frees its dead members. A
 * phase walks from the system's top list, calling a method before and another after each task's
 * children, with flag bits to skip either part. Constructors append a task to its list and the
 * destructor unlinks it. Killing only sets a flag; Reap does the deleting and must run outside a
 * phase walk, which holds plain task pointers.
 */
#include "battle/core/task.h"

namespace BTL {
namespace {

// One phase over a sibling list. The own and child bits are read from the
// task's flags as they were before its first call (own bit) and as they are
// after it (child bit, dead bit); the next sibling is read only after the
// task's calls, so a task created during the walk at the end of a list the
// walk has not left takes part.
template <int kPhase, void (CTask::*kBefore)(), void (CTask::*kAfter)()>
void WalkList(CTask* t) {
  constexpr uint32_t own = CTask::OwnSkipBit(kPhase);
  constexpr uint32_t child = CTask::ChildSkipBit(kPhase);
  for (; t; t = t->GetNext()) {
    const uint32_t old = t->GetFlags();
    if (old & CTask::kDead) continue;
    if (!(old & own)) (t->*kBefore)();
    if (t->GetFirstChild() && !(t->GetFlags() & (CTask::kDead | child)))
      WalkList<kPhase, kBefore, kAfter>(t->GetFirstChild());
    if (!(old & own) && !(t->GetFlags() & CTask::kDead)) (t->*kAfter)();
  }
}

bool SubtreeCanRelease(CTask* first) {
  for (CTask* t = first; t; t = t->GetNext())
    if (!t->CanRelease() || !SubtreeCanRelease(t->GetFirstChild())) return false;
  return true;
}

void ReapList(CTask* t, bool parentDead) {
  while (t) {
    if (parentDead || t->IsDead()) {
      ReapList(t->GetFirstChild(), true);
      // Read before the delete, which unlinks the task and ends its life.
      CTask* next = t->GetNext();
      // The destructor deletes all children, so one descendant that cannot be released yet keeps
      // its dead ancestors too. They stay linked, and a later Reap tries again.
      if (t->CanRelease() && SubtreeCanRelease(t->GetFirstChild())) delete t;
      t = next;
    } else {
      ReapList(t->GetFirstChild(), false);
      t = t->GetNext();
    }
  }
}

CTask* FindIn(CTask* t, uint32_t id) {
  if (t->GetId() == id) return t;
  for (CTask* c = t->GetFirstChild(); c; c = c->GetNext())
    if (CTask* f = FindIn(c, id)) return f;
  return nullptr;
}

}  // namespace

CTask::CTask(CTaskSystem* system) : system_(system) {
  if (!system) {
    flags_ = kSkipAllButPhase1;
    return;
  }
  id_ = uint32_t(system->ids_.Allocate());
  if (!system->top_) {
    system->top_ = this;
    return;
  }
  CTask* last = system->top_;
  while (last->next_) last = last->next_;
  last->next_ = this;
  prev_ = last;
}

CTask::CTask(CTask* parent) : parent_(parent) {
  if (!parent) {
    flags_ = kSkipAllButPhase1;
    return;
  }
  system_ = parent->system_;
  if (system_) id_ = uint32_t(system_->ids_.Allocate());
  if (!parent->child_) {
    parent->child_ = this;
    // A first child points back at its parent, not at a sibling; Unlink tells the two cases apart
    // by testing the child link of prev_.
    prev_ = parent;
    return;
  }
  CTask* last = parent->child_;
  while (last->next_) last = last->next_;
  last->next_ = this;
  prev_ = last;
}

// Deleting a child unlinks it and moves child_ to the next one, which is what ends the loop.
CTask::~CTask() {
  while (child_) delete child_;
  if (system_ && id_) system_->ids_.Release(id_);
  Unlink();
}

void CTask::Unlink() {
  if (!prev_) {
    if (system_ && system_->top_ == this) system_->top_ = next_;
  } else if (prev_->child_ == this) {
    prev_->child_ = next_;
  } else {
    prev_->next_ = next_;
  }
  if (next_) next_->prev_ = prev_;
  prev_ = next_ = nullptr;
  parent_ = nullptr;
}

// Marks direct children only; ReapList treats everything below a dead task as dead.
void CTask::KillChildren() {
  for (CTask* c = child_; c; c = c->next_) c->flags_ |= kDead;
}

CTask* CTask::FindById(CTaskSystem* system, uint32_t id, CTask* start) {
  CTask* found = nullptr;
  if (start) {
    found = FindIn(start, id);
  } else if (system) {
    for (CTask* t = system->top_; t && !found; t = t->next_) found = FindIn(t, id);
  }
  return found && !found->IsDead() ? found : nullptr;
}

uint32_t CTask::CountDescendants() const {
  uint32_t n = 0;
  for (CTask* c = child_; c; c = c->next_) n += 1 + c->CountDescendants();
  return n;
}

CTaskSystem::CTaskSystem() { ids_.Init(1, 0xFFFFFFFF); }

CTaskSystem::~CTaskSystem() {
  while (top_) delete top_;
  // Comes after the tasks are gone, because their destructors release ids here.
  ids_.Destroy();
}

void CTaskSystem::RunPhase1() { WalkList<1, &CTask::Prepare, &CTask::PreparePost>(top_); }
void CTaskSystem::RunPhase2() { WalkList<2, &CTask::PreUpdate, &CTask::PreUpdatePost>(top_); }
void CTaskSystem::RunPhase3() { WalkList<3, &CTask::Update, &CTask::UpdatePost>(top_); }
void CTaskSystem::RunPhase4() { WalkList<4, &CTask::Draw, &CTask::DrawPost>(top_); }
void CTaskSystem::RunPhase5() { WalkList<5, &CTask::PostDraw, &CTask::PostDrawPost>(top_); }
void CTaskSystem::Reap() { ReapList(top_, false); }

}  // namespace BTL

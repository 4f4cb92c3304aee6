// The battle task tree. Nearly everything that runs per frame in a battle is
// a CTask node of one tree owned by a CTaskSystem; the battle environment's
// scheduler hooks walk it once a frame in five phases (each calls one
// operation before a task's children and one after them) and reap dead tasks
// first. Killing a task only sets its dead bit: the reap at the start of a
// later frame deletes it, bottom up, once it and everything below it agree
// to be released.
#pragma once
#include <cstdint>

#include "battle/core/fsm/base.h"
#include "battle/core/fsm/id_manager.h"

namespace BTL {

class CTaskSystem;

class CTask : public CBase {
 public:
  static constexpr uint32_t kTag = 0x5441534B;  // 'TASK'
  static constexpr uint32_t kDead = 0x80000000u;
  // Own calls of phase n (1-5) skipped: bit 31 - n; children of phase n not
  // walked: bit 26 - n.
  static constexpr uint32_t OwnSkipBit(int phase) { return 1u << (31 - phase); }
  static constexpr uint32_t ChildSkipBit(int phase) { return 1u << (26 - phase); }
  // Phases 2 to 5 skipped, own calls and children: the flags of a task made
  // with neither a system nor a parent, and the full pause.
  static constexpr uint32_t kSkipAllButPhase1 = 0x3DE00000u;
  // Phases 2, 3 and 5 skipped while drawing (phases 1 and 4) goes on.
  static constexpr uint32_t kPauseKeepDrawing = 0x35A00000u;

  // The top-level constructor: an id from the system and the end of the
  // root sibling list. With a null system: flags 0x3DE00000, no id, not
  // linked.
  explicit CTask(CTaskSystem* system);
  // A task under a parent, at the end of its child list, with an id from the
  // parent's system. With a null parent: as a null system.
  explicit CTask(CTask* parent);
  // Deletes every child first, then gives its id back and unlinks itself.
  ~CTask() override;

  virtual void Prepare() {}
  virtual void PreparePost() {}
  virtual void PreUpdate() {}
  virtual void PreUpdatePost() {}
  virtual void Update() {}
  virtual void UpdatePost() {}
  virtual void Draw() {}
  virtual void DrawPost() {}
  virtual void PostDraw() {}
  virtual void PostDrawPost() {}
  virtual bool CanRelease() { return true; }

  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  void AddFlags(uint32_t mask) { flags_ |= mask; }
  void ClearFlags(uint32_t mask) { flags_ &= ~mask; }
  bool IsDead() const { return (flags_ & kDead) != 0; }
  // Sets the dead bit of every direct child.
  void KillChildren();

  uint32_t GetTag() const { return tag_; }
  uint32_t GetId() const { return id_; }
  CTaskSystem* GetSystem() const { return system_; }
  CTask* GetParent() const { return parent_; }
  CTask* GetFirstChild() const { return child_; }
  CTask* GetNext() const { return next_; }
  // The previous sibling; the parent for a first child; null for the first
  // top-level task.
  CTask* GetPrevLink() const { return prev_; }

  // Depth-first from the start task (itself, then each child's subtree), or
  // over every top-level subtree of the system when start is null. A dead
  // task found gives null.
  static CTask* FindById(CTaskSystem* system, uint32_t id, CTask* start);
  CTask* FindById(uint32_t id, CTask* start) const { return FindById(system_, id, start); }
  // Tasks below this one, not counting itself.
  uint32_t CountDescendants() const;

 private:
  friend class CTaskSystem;
  void Unlink();

  CTaskSystem* system_ = nullptr;
  uint32_t tag_ = kTag;
  uint32_t id_ = 0;
  uint32_t flags_ = 0;
  CTask* child_ = nullptr;
  CTask* next_ = nullptr;
  CTask* prev_ = nullptr;
  CTask* parent_ = nullptr;
};

class CTaskSystem : public CBase {
 public:
  CTaskSystem();
  // Deletes every top-level task, and so the whole tree.
  ~CTaskSystem() override;

  void RunPhase1();
  void RunPhase2();
  void RunPhase3();
  void RunPhase4();
  void RunPhase5();
  // Deletes dead tasks and everything below them, bottom up, where the task
  // and its whole remaining subtree agree to be released.
  void Reap();

  CTask* GetTop() const { return top_; }
  CIDManager& Ids() { return ids_; }

 private:
  friend class CTask;
  CTask* top_ = nullptr;
  CIDManager ids_;
};

}  // namespace BTL

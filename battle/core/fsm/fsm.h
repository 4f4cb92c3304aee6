// Battle state machines. A state is an object with Enter, Update and Exit;
// an owner declares its states as CFsmStateTemplate objects that forward
// them to three of its member functions. A change of state is only
// requested: it takes effect at the end of the machine's own Update, after
// the current state's Update, so the successor never runs half a frame early
// and the old state's Exit never runs inside its own Update.
#pragma once
#include <cstdint>

#include "battle/core/fsm/base.h"

namespace BTL {

class CFsmState {
 public:
  CFsmState() = default;
  virtual ~CFsmState() = default;
  virtual void Enter() {}
  virtual void Update() {}
  virtual void Exit() {}
};

// A state of owner class T: Enter, Update and Exit call the owner's member
// functions. The owner fills all four fields before the state can become
// current; a call left null does nothing.
template <class T>
class CFsmStateTemplate : public CFsmState {
 public:
  using Step = void (T::*)();
  CFsmStateTemplate() = default;
  CFsmStateTemplate(T* owner, Step enter, Step update, Step exit)
      : owner_(owner), enter_(enter), update_(update), exit_(exit) {}
  void Set(T* owner, Step enter, Step update, Step exit) {
    owner_ = owner;
    enter_ = enter;
    update_ = update;
    exit_ = exit;
  }
  void Enter() override { Call(enter_); }
  void Update() override { Call(update_); }
  void Exit() override { Call(exit_); }
  T* Owner() const { return owner_; }

 private:
  void Call(Step s) {
    if (owner_ && s) (owner_->*s)();
  }
  T* owner_ = nullptr;
  Step enter_ = nullptr;
  Step update_ = nullptr;
  Step exit_ = nullptr;
};

class CFsm : public CBase {
 public:
  CFsm() { InitFsm(); }
  ~CFsm() override = default;

  // Base initialisation; the default state (which calls DefaultEnter,
  // DefaultUpdate and DefaultExit) is current and nothing is requested. The
  // default state's Enter is not called.
  void InitFsm();

  virtual void PreUpdate() {}
  // The current state's Update; then, when a change is pending, the current
  // state's Exit, the request read again (one made by the Exit wins), the
  // switch and the new state's Enter.
  virtual void Update();
  virtual void PostUpdate() {}
  // The current state only; a pending request does not count.
  virtual bool IsState(const CFsmState* state) const { return current_ == state; }
  // Replaces any earlier pending request; requesting the current state makes
  // it exit and enter again. A null state is refused (false).
  virtual bool RequestState(CFsmState* state);
  // PreUpdate, Update, PostUpdate.
  void Execute() {
    PreUpdate();
    Update();
    PostUpdate();
  }

  CFsmState* GetState() const { return current_; }
  CFsmState* GetRequestedState() const { return requested_; }
  CFsmState* DefaultState() { return &default_; }

 protected:
  virtual void DefaultEnter() {}
  virtual void DefaultUpdate() {}
  virtual void DefaultExit() {}

 private:
  CFsmState* current_ = nullptr;
  CFsmState* requested_ = nullptr;
  CFsmStateTemplate<CFsm> default_;
};

}  // namespace BTL

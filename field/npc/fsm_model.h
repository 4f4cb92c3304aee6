// The state machine holder: a current, previous, global and pending state
// for one owner, and a hook told of every change. The machine never frees a
// state; states are shared objects that act on the owner they are handed.
#pragma once
#include <cstdint>

template <typename Owner>
class FsmInterface {
 public:
  virtual ~FsmInterface() = default;
  virtual void Enter(Owner) {}
  virtual void Execute(Owner) {}
  virtual void Exit(Owner) {}
  virtual bool OnMessage(int32_t /*kind*/, Owner /*sender*/, void* /*data*/, const void* /*extra*/) { return false; }
};

template <typename Owner>
class FsmModel {
 public:
  using State = FsmInterface<Owner>;
  // Called on every change with the owner and the revert byte.
  using ChangeHook = void (*)(Owner owner, uint8_t revert);

  FsmModel() = default;
  FsmModel(const FsmModel&) = delete;
  FsmModel& operator=(const FsmModel&) = delete;
  virtual ~FsmModel() { Clear(); }

  // Clears the machine, takes the owner and enters the first state.
  bool Init(Owner owner, State* first) {
    Clear();
    owner_ = owner;
    return ChangeState(first);
  }

  bool ChangeState(State* state) {
    if (!owner_ || state == nullptr) return false;
    previous_ = current_;
    if (current_) current_->Exit(owner_);
    if (hook_) hook_(owner_, revert_);
    revert_ = 0;
    current_ = state;
    current_->Enter(owner_);
    return true;
  }

  // A null previous state answers false and leaves the revert byte set.
  bool RevertToPreviousState() {
    revert_ = 1;
    return ChangeState(previous_);
  }

  void SetGlobalState(State* state, bool enterNow) {
    if (global_) global_->Exit(owner_);
    global_ = state;
    if (enterNow && state) state->Enter(owner_);
  }

  // Takes effect at the next Update; refused while one waits unless forced.
  bool SetPendingState(State* state, bool force) {
    if (!owner_ || state == nullptr || (pending_ && !force)) return false;
    pending_ = state;
    return true;
  }

  // The global and the current state's Execute, then the pending change.
  bool Update() {
    if (!owner_) return false;
    if (global_) global_->Execute(owner_);
    if (current_) current_->Execute(owner_);
    if (!pending_) return false;
    const bool changed = ChangeState(pending_);
    if (changed) pending_ = nullptr;
    return changed;
  }

  // The global state hears it first; the current state's answer wins.
  bool HandleMessage(int32_t kind, Owner sender, void* data, const void* extra) {
    if (!owner_) return false;
    bool answer = false;
    if (global_) answer = global_->OnMessage(kind, sender, data, extra);
    if (current_) answer = current_->OnMessage(kind, sender, data, extra);
    return answer;
  }

  // Drops the owner and the states without exiting them (an owner whose
  // character and world are gone, as at the end of the process).
  void Abandon() {
    owner_ = Owner{};
    Clear();
  }

  // Exits the current and the global state; the pending state stays.
  void Clear() {
    if (owner_) {
      if (current_) current_->Exit(owner_);
      if (global_) global_->Exit(owner_);
    }
    owner_ = Owner{};
    current_ = previous_ = global_ = nullptr;
    hook_ = nullptr;
    revert_ = 0;
  }

  Owner GetOwner() const { return owner_; }
  State* GetCurrentState() const { return current_; }
  State* GetPreviousState() const { return previous_; }
  State* GetGlobalState() const { return global_; }
  State* GetPendingState() const { return pending_; }
  void SetChangeHook(ChangeHook hook) { hook_ = hook; }
  uint8_t GetRevert() const { return revert_; }

 private:
  Owner owner_{};
  State* current_ = nullptr;
  State* previous_ = nullptr;
  State* global_ = nullptr;
  State* pending_ = nullptr;
  ChangeHook hook_ = nullptr;
  uint8_t revert_ = 0;
};

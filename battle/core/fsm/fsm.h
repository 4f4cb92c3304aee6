// The base of every battle object: its 32-bit state word, and the small
// state machine battle objects build on (a current state, a requested one,
// and the enter, update and exit steps of the states).
#pragma once
#include <cstdint>

namespace BTL {

class CBase {
 public:
  CBase() = default;
  virtual ~CBase() = default;
  CBase(const CBase&) = delete;
  CBase& operator=(const CBase&) = delete;

  uint32_t StateWord() const { return stateWord_; }
  void SetStateWord(uint32_t word) { stateWord_ = word; }

 private:
  uint32_t stateWord_ = 0;
};

class CFsm : public CBase {
 public:
  static constexpr int32_t kNoState = -1;

  // State 0, nothing requested.
  void InitFsm();
  // Carries out a requested change (exit of the old state, enter of the
  // new), then the current state's update.
  void Update();
  bool IsState(int32_t state) const { return state_ == state; }
  void RequestState(int32_t state) { requested_ = state; }
  int32_t State() const { return state_; }

 protected:
  // The default state's steps do nothing.
  virtual void StateEnter(int32_t) {}
  virtual void StateUpdate(int32_t) {}
  virtual void StateExit(int32_t) {}
  // The tear-down hook the owner calls last; empty.
  virtual void TermFsm() {}

 private:
  int32_t state_ = 0;
  int32_t requested_ = kNoState;
};

}  // namespace BTL

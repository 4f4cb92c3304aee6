// The three battle script runners: BTL::CAIBase (a unit's AI script, task
// "CAIBase::TaskWork" at priority 99, 64 CScript tasks), BTL::CMABase (a
// unit's arts script, "CMABase::TaskWork" at 33, 64 tasks, a DREMA program
// also 9 bytes into its image) and BTL::CSCBase (the battle's event script,
// "CSCBase::TaskWork" at 97, 32 tasks, "ReplaceScripts/%s.so" before its
// loader, and the suspend slots of its CScript tasks).
#pragma once
#include <cstdint>

#include "script/runners/runner.h"

namespace script::runners {

// A runner that belongs to a battle unit: it runs only while the unit's
// handle is live, and the unit is the focus character during its update.
class UnitRunner : public ScriptRunner {
 public:
  using ScriptRunner::ScriptRunner;
  void SetUser(uint64_t user) { user_ = user; }
  uint64_t GetUser() const { return user_; }

 protected:
  bool CanRun() const override;
  void PreUpdate() override;
  void PostUpdate() override;
};

extern const RunnerKind kAIKind;
extern const RunnerKind kArtsKind;
extern const RunnerKind kEventKind;

}  // namespace script::runners

namespace BTL {

class CAIBase : public script::runners::UnitRunner {
 public:
  CAIBase() : UnitRunner(script::runners::kAIKind) {}
};

class CMABase : public script::runners::UnitRunner {
 public:
  CMABase() : UnitRunner(script::runners::kArtsKind) {}
};

class CSCBase : public script::runners::ScriptRunner {
 public:
  static constexpr int kSuspendSlots = 32;
  struct SuspendSlot {
    int32_t kind = 0;
    uint64_t value = 0;
    uint64_t busy = 0;
  };

  CSCBase();
  ~CSCBase() override;

  // The event runner whose update runs now, or null.
  static CSCBase* Current();
  // suspend (15): the calling task waits on the wait kind of argument 0 with
  // the value of argument 1; 1 when the kind's start test ends it at once.
  uint64_t Suspend(const uint64_t* args, int32_t argc);
  const SuspendSlot& slot(int i) const { return slots_[i]; }

 protected:
  void UpdateScript() override;
  void BeforeRun() override;
  void OnUnload() override;

 private:
  SuspendSlot slots_[kSuspendSlots];
};

}  // namespace BTL

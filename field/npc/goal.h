// The goal framework of the NPC AI: a goal with a status, a composite goal
// whose subgoals form a stack (the front one is current), a brain that
// arbitrates between goal evaluators, and the Regulator that paces the
// brain's timed arbitration. Templates over the owner handle, so that the
// machinery runs for any owner (the field uses NpcHandle).
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

// Goal status values.
constexpr int32_t kGoalInactive = 0, kGoalActive = 1, kGoalCompleted = 2, kGoalFailed = 3;

// The message record a goal hears.
struct GoalMessage {
  uint64_t owner = 0;
  void* data = nullptr;
  int32_t kind = 0;
  int64_t extra = 0;
};

template <typename Owner>
class Goal {
 public:
  Goal(int32_t type, Owner owner) : type_(type), owner_(owner) {}
  Goal(const Goal&) = delete;
  Goal& operator=(const Goal&) = delete;
  virtual ~Goal() = default;

  virtual void Activate() = 0;
  virtual int32_t Process() = 0;
  virtual void Terminate() = 0;
  virtual bool HandleMessage(const GoalMessage&) { return false; }
  // Only composites take subgoals; the goal is dropped otherwise.
  virtual bool AddSubgoal(std::unique_ptr<Goal>) { return false; }

  int32_t GetType() const { return type_; }
  int32_t GetStatus() const { return status_; }
  void SetStatus(int32_t s) { status_ = s; }
  Owner GetOwner() const { return owner_; }
  bool IsActive() const { return status_ == kGoalActive; }
  bool IsInactive() const { return status_ == kGoalInactive; }
  bool IsComplete() const { return status_ == kGoalCompleted; }
  bool HasFailed() const { return status_ == kGoalFailed; }
  void ReactivateIfFailed() {
    if (status_ == kGoalFailed) status_ = kGoalInactive;
  }

 protected:
  void ActivateIfInactive() {
    if (status_ == kGoalInactive) Activate();
  }

  int32_t type_;
  int32_t status_ = kGoalInactive;
  Owner owner_;
};

template <typename Owner>
class GoalComposite : public Goal<Owner> {
 public:
  using GoalPtr = std::unique_ptr<Goal<Owner>>;
  using Goal<Owner>::Goal;
  ~GoalComposite() override { RemoveAllSubgoals(); }

  bool HandleMessage(const GoalMessage& m) override {
    return subgoals_.empty() ? false : subgoals_.front()->HandleMessage(m);
  }
  bool AddSubgoal(GoalPtr goal) override {
    if (!goal) return false;
    subgoals_.push_front(std::move(goal));
    return true;
  }

  // Drops the finished subgoals at the front, then runs the current one;
  // a completed current one with more behind it keeps the composite active.
  int32_t ProcessSubgoals() {
    while (!subgoals_.empty()) {
      Goal<Owner>& front = *subgoals_.front();
      if (!front.IsComplete() && !front.HasFailed()) break;
      front.Terminate();
      subgoals_.pop_front();
    }
    if (subgoals_.empty()) return kGoalCompleted;
    const int32_t s = subgoals_.front()->Process();
    if (s == kGoalCompleted && subgoals_.size() > 1) return kGoalActive;
    return s;
  }
  void RemoveAllSubgoals() {
    // Taken out first, so that a Terminate that reaches this goal again
    // finds the list already empty.
    std::list<GoalPtr> gone;
    gone.swap(subgoals_);
    for (GoalPtr& g : gone) {
      g->Terminate();
      g.reset();
    }
  }
  bool IsFrontSubgoal(int32_t type) const { return !subgoals_.empty() && subgoals_.front()->GetType() == type; }
  Goal<Owner>* GetFrontSubgoal() const { return subgoals_.empty() ? nullptr : subgoals_.front().get(); }
  size_t GetSubgoalCount() const { return subgoals_.size(); }

 protected:
  std::list<GoalPtr> subgoals_;
};

// Desirability -1: the evaluator does not want its goal; kGoalAtOnce: it
// wants it now (the scan stops there).
constexpr int32_t kGoalAtOnce = 2147483647;

template <typename Owner>
class GoalEvaluator {
 public:
  virtual ~GoalEvaluator() = default;
  virtual int32_t CalculateDesirability(Owner owner) = 0;
  virtual void SetGoal(Owner owner) = 0;
};

template <typename Owner>
class GoalBrain : public GoalComposite<Owner> {
 public:
  using Evaluator = GoalEvaluator<Owner>;
  explicit GoalBrain(Owner owner) : GoalComposite<Owner>(0, owner) { evaluators_.reserve(8); }

  void Activate() override {
    Arbitrate();
    this->status_ = kGoalActive;
  }
  // Arbitrates first when inactive; a finished subgoal stack leaves the
  // brain inactive, so the next call arbitrates again.
  int32_t Process() override {
    if (this->status_ == kGoalInactive) Activate();
    const int32_t s = this->ProcessSubgoals();
    if (s == kGoalCompleted || s == kGoalFailed) this->status_ = kGoalInactive;
    return this->status_;
  }
  void Terminate() override {}

  void Arbitrate() { Run(-1); }
  // Group 1 takes the immediate evaluators, any other group the timed ones.
  void ArbitrateGroup(int32_t group) { Run(group == 1 ? 1 : 0); }

  bool AddEvaluator(Evaluator* e, int32_t immediate) {
    if (e == nullptr) return false;
    evaluators_.push_back({e, uint8_t(immediate == 1 ? 1 : 0)});
    return true;
  }
  void RemoveEvaluator(Evaluator* e) {
    for (auto it = evaluators_.begin(); it != evaluators_.end(); ++it)
      if (it->evaluator == e) {
        evaluators_.erase(it);
        return;
      }
  }
  bool HasEvaluator(Evaluator* e) const {
    for (const Entry& x : evaluators_)
      if (x.evaluator == e) return true;
    return false;
  }
  void ClearEvaluators() { evaluators_.clear(); }
  size_t GetEvaluatorCount() const { return evaluators_.size(); }
  bool IsArbitrationEnabled() const { return arbitration_ != 0; }
  void SetArbitrationEnabled(uint8_t on) { arbitration_ = on; }

 private:
  struct Entry {
    Evaluator* evaluator;
    uint8_t immediate;
  };

  // which: -1 every entry, 0 the timed ones, 1 the immediate ones. Among
  // equal answers the later entry wins; -1 is never chosen.
  void Run(int32_t which) {
    if (!arbitration_ || evaluators_.empty()) return;
    int32_t best = 0;
    Evaluator* chosen = nullptr;
    for (const Entry& x : evaluators_) {
      if (which >= 0 && x.immediate != which) continue;
      const int32_t d = x.evaluator->CalculateDesirability(this->owner_);
      if (d < best) continue;
      chosen = x.evaluator;
      if (d == kGoalAtOnce) break;
      best = d;
    }
    if (chosen) chosen->SetGoal(this->owner_);
  }

  std::vector<Entry> evaluators_;
  uint8_t arbitration_ = 1;
};

// A countdown that fires every period + 1 ticks, the period optionally
// varied at random at each reload.
class Regulator {
 public:
  explicit Regulator(int32_t period = 0) { Init(period); }
  void Init(int32_t period) { Init(period, 0, 0); }
  void Init(int32_t period, uint8_t randomise, uint32_t variation) {
    counter_ = period_ = period;
    randomise_ = randomise;
    variation_ = variation;
  }
  void Destroy() {}
  // True when the countdown reaches 0 in this tick, or when a reload at 0
  // gives a period of 0.
  bool Tick();
  bool IsDue() const { return counter_ == 0; }
  int32_t NextPeriod() const;
  // A period of 0 is ignored.
  void SetPeriod(int32_t period, bool restart);

  int32_t GetCounter() const { return counter_; }
  void SetCounter(int32_t v) { counter_ = v; }
  int32_t GetPeriod() const { return period_; }
  uint8_t GetRandomise() const { return randomise_; }
  void SetRandomise(uint8_t v) { randomise_ = v; }
  uint32_t GetVariation() const { return variation_; }
  void SetVariation(uint32_t v) { variation_ = v; }

 private:
  int32_t counter_ = 0;
  int32_t period_ = 0;
  uint8_t randomise_ = 0;
  uint32_t variation_ = 0;
};

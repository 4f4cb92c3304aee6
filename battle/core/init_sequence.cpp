/*
 * Works through a queue of heap-allocated steps, of which the front one is current. Each Update
 * polls that step; once it is done, the same call ends and frees it and starts its successor,
 * whose poll waits for the next Update.
 */
#include "battle/core/init_sequence.h"

#include <new>

namespace BTL {
namespace {
bool Done() { return true; }
void (*gStepHook)(const char*, uint32_t) = nullptr;
void (*gDoneHook)(const char*, uint32_t, uint32_t) = nullptr;
}  // namespace

void SetInitStepHook(void (*hook)(const char*, uint32_t)) { gStepHook = hook; }
void SetInitDoneHook(void (*hook)(const char*, uint32_t, uint32_t)) { gDoneHook = hook; }

CBtlInitBase::CBtlInitBase(CTask* parent) : CTask(parent) {
  steps_.reserve(16);
  AddStep(nullptr, Done, nullptr);
  current_ = steps_.empty() ? nullptr : steps_.front();
}

CBtlInitBase::~CBtlInitBase() {
  // Frees the steps still queued when the task is destroyed early; Update has already freed the
  // finished ones.
  for (Step* s : steps_) BtlHeapFree(s);
}

bool CBtlInitBase::AddStep(StartFn start, PollFn poll, EndFn end) {
  void* block = BtlHeapAlloc(kHeapTag, sizeof(Step), nullptr, 16);
  if (!block) return false;
  steps_.push_back(new (block) Step{start, poll, end});
  if (!current_) current_ = steps_.front();
  return true;
}

void CBtlInitBase::Update() {
  if (!current_) {
    AddFlags(kDead);
    return;
  }
  ++updates_;
  ++frames_;
  if (current_->poll && !current_->poll()) {
    ++waits_;
    return;
  }
  // The end function is read from the step's block, so it must be called before the block is
  // freed.
  if (current_->end) current_->end();
  BtlHeapFree(current_);
  steps_.erase(steps_.begin());
  current_ = nullptr;
  if (steps_.empty()) {
    AddFlags(kDead);
    if (gDoneHook) gDoneHook(name_, frames_, waits_);
    return;
  }
  current_ = steps_.front();
  ++begun_;
  // Reset before start runs, so the count covers only the new step's polls.
  updates_ = 0;
  if (gStepHook) gStepHook(name_, begun_);
  if (current_->start) current_->start();
}

}  // namespace BTL

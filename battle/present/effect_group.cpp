/*
 * Plays a set of effects as one unit: handles are registered and commands queued first, Boot
 * builds the shared matrix and sets the booted flag, and Update then runs the commands whose frame
 * has come. Members are held by handle and looked up through the manager at each use, so one that
 * no longer resolves is skipped. The group marks itself dead once its commands are used up, and
 * its destructor gives the slot back.
 */
#include "battle/present/effect_group.h"

#include <cstring>

#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"

namespace BTL {

CBtlEffectGroupTask::CBtlEffectGroupTask(CTask* parent, CBtlEffectManagerTask* manager, uint32_t slot, int32_t owner,
                                         uint32_t effectCapacity, uint32_t bootCapacity)
    : CTask(parent), manager_(manager), slot_(slot), owner_(owner) {
  MtxIdentity(&matrix_);
  // Capacities only size the lists; scripts choose them, so they are capped.
  members_.reserve(effectCapacity < 512 ? effectCapacity : 512);
  commands_.reserve(bootCapacity < 512 ? bootCapacity : 512);
}

CBtlEffectGroupTask::~CBtlEffectGroupTask() {
  if (manager_) manager_->FreeGroupSlot(slot_);
}

void CBtlEffectGroupTask::RegistEffectGroupEffect(uint64_t handle) {
  if (manager_ != nullptr)
    if (CBtlEffectTask* t = manager_->GetEffectTask(handle)) t->SetGroupMember(true);
  // The position in this list is the member number that commands name, so an unresolved handle
  // still takes its place and later members keep their numbers.
  members_.push_back(handle);
}

bool CBtlEffectGroupTask::SetBootCommand(uint32_t i, const EffectGenerateCommand& c) {
  if (i >= placement_.size()) return false;
  placement_[i] = c;
  return true;
}

void CBtlEffectGroupTask::Boot(const Matrix4* m) {
  const EffectPlaceContext ctx = manager_ ? manager_->MakePlaceContext(owner_, target_) : EffectPlaceContext{};
  ApplyGenerateCommands(&matrix_, placement_, ctx, true, nullptr);
  if (m != nullptr) {
    Matrix4 w;
    // The product goes to a separate matrix because matrix_ is itself one of the factors.
    MtxMultiply(&w, &matrix_, m);
    matrix_ = w;
  }
  groupFlags_ |= kBooted;
}

void CBtlEffectGroupTask::Run(const EffectGroupCommand& c, uint64_t member) {
  CBtlEffectTask* t = manager_->GetEffectTask(member);
  if (t == nullptr) return;
  switch (c.op) {
    case 0:
      if (c.param & 2) {
        t->Place(nullptr, false, true);
      } else if (c.param & 1) {
        Matrix4 at;
        MtxTranslation(&at, matrix_.m[3][0], matrix_.m[3][1], matrix_.m[3][2]);
        t->Place(&at, false, true);
      } else {
        t->Place(&matrix_, false, true);
      }
      break;
    case 1: t->SetAttackStatusId(c.param); break;
    case 2: t->Destroy(c.param != 0, false); break;
    case 3: {
      float f;
      // value2 carries the bits of a float, so they are copied, not converted as a number.
      std::memcpy(&f, &c.value2, 4);
      t->SetChannel(uint32_t(c.param), int32_t(c.value), c.value, f);
      break;
    }
    default: break;
  }
}

void CBtlEffectGroupTask::Update() {
  if (IsDead() || manager_ == nullptr || !(groupFlags_ & kBooted) || (groupFlags_ & kPaused)) return;
  // This is tested before any command runs, so the group lives until the update after its last
  // command.
  if (commands_.empty()) {
    AddFlags(kDead);
    return;
  }
  for (size_t i = 0; i < commands_.size();) {
    if (commands_[i].frame > frame_) {
      ++i;
      continue;
    }
    const EffectGroupCommand c = commands_[i];
    // A member's command may destroy the group's other effects but never
    // the group's own list: the command is taken out after it ran.
    const std::vector<uint64_t> members = members_;
    for (size_t k = 0; k < members.size(); ++k)
      if (c.index == -1 || (c.index >= 0 && size_t(c.index) == k)) Run(c, members[k]);
    // Erasing moves the next command to position i, so i stays put. With frames 0, 2, 1 at frame
    // 0, the first runs and the other two wait.
    commands_.erase(commands_.begin() + long(i));
  }
  frame_ += 1;
}

void CBtlEffectGroupTask::Destroy(bool keepTest) {
  if (keepTest && (groupFlags_ & kKeep) && (groupFlags_ & (kBooted | kLandingLinked | kBlowLinked))) return;
  if (manager_ != nullptr) {
    const std::vector<uint64_t> members = members_;
    for (uint64_t h : members)
      if (CBtlEffectTask* t = manager_->GetEffectTask(h)) t->Destroy(false, false);
  }
  AddFlags(kDead);
}

void CBtlEffectGroupTask::SetGroupParam(int32_t param, int32_t raw, int32_t flag) {
  if (param == 0) {
    // The unit is looked up once, here, and 0 means no target; flag matters only to param 1.
    EffectUnitPort* units = manager_ ? manager_->GetUnitPort() : nullptr;
    target_ = units ? units->FindUnit(raw) : 0;
  } else if (param == 1) {
    SetBit(kKeep, flag != 0);
  }
}

}  // namespace BTL

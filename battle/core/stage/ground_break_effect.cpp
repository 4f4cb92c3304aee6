/*
 * Runs one ground-break effect as a task: the constructor expands the gadget and creates the
 * effect at the given position, Prepare mirrors the stage's pause into the effect's flags, and
 * Update ends the task once the effect is no longer active.
 */
#include "battle/core/stage/ground_break_effect.h"

#include <cstddef>

#include "battle/core/fsm/heap.h"
#include "battle/core/main_root.h"
#include "battle/core/resident_gadget.h"
#include "battle/core/stage/stage_task.h"
#include "field/object/effect_objects.h"

namespace BTL {
namespace {

constexpr uint32_t kPausedBit = 0x4000;
constexpr uint32_t kReleasingBit = 0x100;

}  // namespace

CBtlBgBreakEffectTask::CBtlBgBreakEffectTask(CTask* parent, const Vec3& position, float size, int32_t kind)
    : CTask(parent) {
  size_t n = 0;
  void* block =
      ExpandEffectData(GetResidentGadget(kGroundBreakGadget), "戦闘背景地面割れエフェクト:ガジェットデータ展開用", &n);
  if (block == nullptr) return;
  EffectArg params;
  InitEffectParams(&params);
  MtxTranslation(&params.matrix, position.x, position.y, position.z);
  params.userFactor = size;
  params.user[0] = uint32_t(kind);
  // An image that is no effect pack leaves an empty object behind.
  if (!CreateEffectFromData(&effect_, block, n, &params, 0)) {
    EffectObjectRelease(&effect_, true);
    effect_ = 0;
  }
  // Freed on success and failure alike, as ExpandEffectData leaves the block to its caller.
  BtlHeapFree(block);
}

CBtlBgBreakEffectTask::~CBtlBgBreakEffectTask() {
  EffectObjectRecord* r = effect_ && EffectObjectIsActive(effect_) ? EffectObjectGet(effect_) : nullptr;
  if (r == nullptr) return;
  r->arg.flags |= kReleasingBit;
  // The root gets the handle first, because the release below works on effect_ itself.
  if (CBtlMainRoot* root = GetBtlMainRoot()) root->KeepEffectObject(effect_, false);
  EffectObjectRelease(&effect_, false);
}

void CBtlBgBreakEffectTask::Prepare() {
  EffectObjectRecord* r = effect_ ? EffectObjectGet(effect_) : nullptr;
  if (r == nullptr) return;
  const CBtlBgTask* stage = GetBtlStageTask();
  const bool paused = stage && stage->IsPaused();
  // Rewritten on every call, so the bit also clears when the stage resumes or there is no stage.
  r->arg.flags = paused ? r->arg.flags | kPausedBit : r->arg.flags & ~kPausedBit;
}

void CBtlBgBreakEffectTask::Update() {
  // A failed creation leaves effect_ at 0, so such a task dies on its first update.
  if (effect_ == 0 || !EffectObjectIsActive(effect_)) AddFlags(kDead);
}

}  // namespace BTL

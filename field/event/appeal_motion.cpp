/*
 * Keeps a table of eight slots keyed by character handle, with handle 0 marking a free slot.
 * Starting claims a slot and repoints the alias but does not play the motion itself. Nothing
 * watches for the end: a finished appeal keeps its slot until IsAppealPlaying is asked about that
 * character, or a stop or reset clears it.
 */
#include "field/event/appeal_motion.h"

#include <cstring>

#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"

namespace {

constexpr int kSlots = 8;
constexpr uint32_t kLayerRunning = 0x1, kLayerFinished = 0x4;

struct AppealSlot {
  uint64_t chara = 0;
  int32_t alias = 0;
};
AppealSlot gSlots[kSlots];
uint32_t gCounter = 0;

AppealSlot* FindSlot(uint64_t chara) {
  // Free slots hold 0, so without this check a lookup of 0 would return one of them.
  if (chara == 0) return nullptr;
  for (AppealSlot& s : gSlots)
    if (s.chara == chara) return &s;
  return nullptr;
}

AppealSlot* FreeSlot() {
  for (AppealSlot& s : gSlots)
    if (s.chara == 0) return &s;
  return nullptr;
}

}  // namespace

bool IsAppealPlaying(uint64_t chara) {
  AppealSlot* slot = FindSlot(chara);
  if (slot == nullptr) return false;
  MotionController* motion = GetCharaMotionController(&chara);
  const uint32_t flags = motion != nullptr ? GetMotionLayerFlags(motion, 0) : 0;
  // A missing controller leaves the flags at 0 and ends here, so the controller is non-null below.
  if (!(flags & kLayerRunning)) {
    *slot = AppealSlot{};
    return false;
  }
  const char* name = nullptr;
  GetMotionLayerNames(motion, 0, &name, nullptr);
  // Another motion keeps the character busy.
  if (name == nullptr || std::strncmp(name, "APPEAL", 6) != 0) return true;
  if (!(flags & kLayerFinished)) return true;
  *slot = AppealSlot{};
  return false;
}

bool StartAppealMotion(uint64_t chara) {
  if (chara == 0) return false;
  if (FindSlot(chara) != nullptr && IsAppealPlaying(chara)) return true;
  // Looked up again because IsAppealPlaying may just have emptied the slot.
  AppealSlot* slot = FindSlot(chara);
  if (slot == nullptr) slot = FreeSlot();
  if (slot == nullptr) return false;
  if (MotionController* motion = GetCharaMotionController(&chara)) {
    slot->alias = int32_t(gCounter & 1u);
    ++gCounter;
    SetMotionAlias(motion, "APPEAL", slot->alias == 0 ? "APPEAL0" : "APPEAL1");
    slot->chara = chara;
  }
  return true;
}

void StopAppealMotion(uint64_t chara) {
  if (AppealSlot* slot = FindSlot(chara)) *slot = AppealSlot{};
}

bool MotionCondAppeal(uint64_t chara, float) { return IsAppealPlaying(chara); }

void ResetAppealMotions() {
  for (AppealSlot& s : gSlots) s = AppealSlot{};
  gCounter = 0;
}

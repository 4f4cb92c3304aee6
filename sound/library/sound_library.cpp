#include "sound/library/sound_library.h"

#include <atomic>

namespace {
std::atomic<bool> gSetUp{false};
std::atomic<bool> gSuspended{false};
}  // namespace

void woSoundInit() {
  gSetUp.store(true);
  gSuspended.store(false);
}

void woSoundTerm() { gSetUp.store(false); }

uint32_t woSoundSuspendOutput() {
  if (!gSetUp.load()) return kWoSoundNotSetUp;
  gSuspended.store(true);
  return 0;
}

uint32_t woSoundResumeOutput() {
  if (!gSetUp.load()) return kWoSoundNotSetUp;
  gSuspended.store(false);
  return 0;
}

bool woSoundIsOutputSuspended() { return gSuspended.load(); }

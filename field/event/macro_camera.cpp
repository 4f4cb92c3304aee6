// The macro-camera table and the hand-back of the view after an event.
#include "field/event/macro_camera.h"

#include <cstring>

#include "field/map/environment_slots.h"
#include "gfx/render/named_camera.h"

namespace {

struct MacroCameraSlot {
  uint64_t camera = 0;
  char name[32] = {};
};

MacroCameraSlot gSlots[kMacroCameraSlots];
bool gMacroActive = false;

constexpr char kMacroPrefix[] = "MacroCamera";

}  // namespace

void InitMacroCameras() {
  for (MacroCameraSlot& s : gSlots) s = MacroCameraSlot{};
  gMacroActive = false;
}

int32_t FindMacroCamera(const char* name) {
  if (!name || std::strncmp(name, kMacroPrefix, sizeof kMacroPrefix - 1) != 0) return -1;
  if (std::strlen(name) >= sizeof gSlots[0].name) return -1;
  int32_t found = -1, firstFree = -1;
  for (int32_t i = 0; i < kMacroCameraSlots && found < 0; ++i) {
    if (!CameraIsValid(gSlots[i].camera)) {
      if (firstFree < 0) firstFree = i;
    } else if (std::strcmp(gSlots[i].name, name) == 0) {
      found = i;
    }
  }
  const int32_t slot = found >= 0 ? found : firstFree;
  if (slot < 0) return -1;
  MacroCameraSlot& s = gSlots[slot];
  if (!CameraIsValid(s.camera)) {
    std::strncpy(s.name, name, sizeof s.name - 1);
    uint64_t live = 0;
    // A camera of that name living outside the table gets no slot camera.
    if (!FindCamera(&live, name) && !AcquireCamera(&s.camera, name)) return -1;
  }
  return slot;
}

uint64_t GetMacroCameraHandle(int32_t slot) { return slot >= 0 && slot < kMacroCameraSlots ? gSlots[slot].camera : 0; }

bool IsMacroCameraActive() { return gMacroActive; }

void RestoreFieldCameraAfterMacro() {
  for (MacroCameraSlot& s : gSlots)
    if (s.camera == gCurrentFieldCamera) SelectFieldCamera();
  for (MacroCameraSlot& s : gSlots)
    if (CameraIsValid(s.camera)) ReleaseCamera(&s.camera);
  for (MacroCameraSlot& s : gSlots) s = MacroCameraSlot{};
  gMacroActive = false;
}

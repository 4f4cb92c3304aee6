// Defaults and setters of the water reflection record.
#include "gfx/render/frame/reflection_record.h"

namespace {

// Replaces the half in one assignment, so no field keeps an older value. The braces fill Half by
// position, so their order must follow the member order in the struct.
void Set(ReflectionRecord::Half* h, float r, float g, float b, float planeHeight, float clipOffset, int32_t filterType,
         float filterStrength, uint8_t sky, uint8_t planeFromModel) {
  *h = ReflectionRecord::Half{{r, g, b}, planeHeight, clipOffset, filterType, filterStrength, sky, planeFromModel};
}

}  // namespace

void ReflectionRecord::Reset() {
  // The trailing 1 and 0 are sky and planeFromModel. With filter type -1 the strength of 2 is only
  // stored.
  Set(&a, 1.0f, 1.0f, 1.0f, 0.0f, 200.0f, -1, 2.0f, 1, 0);
  // Copied after a is filled, so both halves start equal.
  b = a;
}

void ReflectionRecord::SetA(float red, float green, float blue, float planeHeight, float clipOffset, int32_t filterType,
                            float filterStrength, uint8_t sky, uint8_t planeFromModel) {
  Set(&a, red, green, blue, planeHeight, clipOffset, filterType, filterStrength, sky, planeFromModel);
}

void ReflectionRecord::SetB(float red, float green, float blue, float planeHeight, float clipOffset, int32_t filterType,
                            float filterStrength, uint8_t sky, uint8_t planeFromModel) {
  Set(&b, red, green, blue, planeHeight, clipOffset, filterType, filterStrength, sky, planeFromModel);
}

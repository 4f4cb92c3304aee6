// The water reflection record of the scene record: two halves of one
// layout, A for the view mirrored in the water plane and B for the view
// below the surface. Each half holds the clear colour of its target, the
// water plane's height, the clip offset from the plane, the screen filter
// that softens the picture, and whether the sky is drawn and the plane
// taken from the first water-surface model. The map's water upload sets
// both halves on the write copy every frame.
#pragma once
#include <cstdint>

struct ReflectionRecord {
  struct Half {
    float clearColor[3];
    float planeHeight;
    float clipOffset;    // along the normal
    int32_t filterType;  // screen filter type; -1 (or anything above 5) none
    float filterStrength;
    uint8_t sky;             // draw the sky into the view
    uint8_t planeFromModel;  // plane of the first water-surface model
  };
  Half a;  // mirrored view
  Half b;  // view below the surface

  // Start-up values of both halves: white, height 0, clip offset 200, no
  // filter (strength 2), sky on, horizontal plane.
  void Reset();
  void SetA(float red, float green, float blue, float planeHeight, float clipOffset, int32_t filterType,
            float filterStrength, uint8_t sky, uint8_t planeFromModel);
  void SetB(float red, float green, float blue, float planeHeight, float clipOffset, int32_t filterType,
            float filterStrength, uint8_t sky, uint8_t planeFromModel);
};
static_assert(sizeof(ReflectionRecord) == 64);

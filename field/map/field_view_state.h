// The field view a full-screen mode puts aside: Capture records the field
// camera and the player character and hides the maps; Restore shows them
// again and re-selects the camera. Characters and effects stay as they are
// until their hiding comes with the field pieces that own them.
#pragma once
#include <cstdint>

struct FieldViewState {
  bool captured = false;
  uint64_t camera = 0;
  uint64_t player = 0;

  static void Init(FieldViewState* state);
  static void Capture(FieldViewState* state);
  // Nothing unless captured.
  static void Restore(FieldViewState* state);
};

/*
 * Keeps the field view in a caller-owned state whose captured flag lets one Restore undo a
 * Capture; a second Capture before that overwrites the saved camera.
 */
#include "field/map/field_view_state.h"

#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "gfx/render/named_camera.h"

void FieldViewState::Init(FieldViewState* state) { *state = FieldViewState{}; }

void FieldViewState::Capture(FieldViewState* state) {
  state->captured = true;
  state->camera = gCurrentFieldCamera;
  state->player = GetPlayerCharaHandle();
  SetAllMapsShown(false);
}

void FieldViewState::Restore(FieldViewState* state) {
  if (!state->captured) return;
  SetAllMapsShown(true);
  gCurrentFieldCamera = state->camera;
  state->captured = false;
}

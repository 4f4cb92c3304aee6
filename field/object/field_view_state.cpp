/*
 * Passes each operation to the four lists in a fixed order and looks after the focus handle and
 * the captured flag itself. The flag decides whether the stored handle means anything. Init has to
 * come first; a Capture is then ended either by Restore or by Clear.
 */
#include "field/object/field_view_state.h"

#include "field/map/environment_slots.h"
#include "gfx/model/chara_object.h"

void FieldViewState::Init(FieldViewState* state) {
  MapVisibilityList::Init(&state->maps);
  CharaStateList::Init(&state->characters, 0);
  EffectStateListInit(&state->effects, 0);
  CameraFreezeList::Init(&state->cameras);
  state->player = 0;
  state->captured = false;
}

void FieldViewState::Clear(FieldViewState* state) {
  MapVisibilityList::Clear(&state->maps);
  CharaStateList::Free(&state->characters);
  EffectStateListClear(&state->effects);
  CameraFreezeList::Clear(&state->cameras);
  // player keeps its old value, which does no harm because Restore reads it only while captured is
  // true.
  state->captured = false;
}

void FieldViewState::Capture(FieldViewState* state) {
  MapVisibilityList::Capture(&state->maps);
  CharaStateList::Capture(&state->characters);
  EffectStateListCapture(&state->effects);
  CameraFreezeList::Capture(&state->cameras);
  ResetEnvironmentSlots();
  state->player = FocusCharaHandle;
  state->captured = true;
}

void FieldViewState::Restore(FieldViewState* state) {
  MapVisibilityList::Restore(&state->maps);
  CharaStateList::Restore(&state->characters);
  EffectStateListRestore(&state->effects);
  CameraFreezeList::Restore(&state->cameras);
  // Without a capture there is no focus to give back.
  if (state->captured) FocusCharaHandle = state->player;
  // Makes a second Restore leave the focus alone.
  state->captured = false;
  SelectFieldCamera();
  ApplyMapFog();
  ApplyMapLight();
  ApplyMapPostEffect();
  ApplyMapWater();
  ApplyMapSky();
  ApplyMapSky2D();
  ApplyMapEtr();
}

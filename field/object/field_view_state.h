// The field a full-screen mode puts aside (the menu over the map, the card
// game, the screen capture): Capture hides every visible map part, freezes
// the characters, effects and cameras and remembers the focus character;
// Restore undoes all of it and then chooses the field camera and applies
// the map environment again, since whatever ran in between may have changed
// them. Objects released in between are skipped. Each list's capture
// restores a pending one first, so two captures leave the world as one.
#pragma once
#include <cstdint>

#include "field/map/camera_freeze_list.h"
#include "field/map/map_visibility_list.h"
#include "field/object/scene_objects.h"
#include "gfx/model/chara_release.h"

struct FieldViewState {
  MapVisibilityList maps;
  CharaStateList characters;
  EffectStateList effects;
  CameraFreezeList cameras;
  uint64_t player = 0;
  bool captured = false;

  static void Init(FieldViewState* state);
  // Frees the lists without restoring anything.
  static void Clear(FieldViewState* state);
  static void Capture(FieldViewState* state);
  // Also without a capture: the camera and the environment are chosen and
  // applied again; the focus character is then left as it is.
  static void Restore(FieldViewState* state);
};

// What the model layer needs of the menu camera: applying an object's world
// matrix through the camera of a draw queue. The menu framework installs it
// at start-up; without it (or before the camera exists) the model object
// posts the world matrix itself.
#pragma once
#include <cstdint>

#include "engine/math.h"

struct ModelCameraHooks {
  // False when no camera took the matrix.
  bool (*applyWorld)(int queue, int32_t key, const Matrix4& world) = nullptr;
};

void SetModelCameraHooks(const ModelCameraHooks& hooks);
const ModelCameraHooks& GetModelCameraHooks();

/*
 * Gives a scene record its start values and stores the camera matrices together with the terms
 * derived from them, so readers need not invert the view.
 */
#include "gfx/render/frame/scene_record.h"

#include <cstring>

void SceneRecord::SetDefaults() {
  // Has to come first: the lines below set only what differs from zero.
  std::memset(this, 0, sizeof *this);
  hasContent = 1;
  MtxIdentity(&view);
  MtxIdentity(&projection);
  viewPitchTerm = 1.0f;
  projectionYScale = 1.0f;
  clearColor[0] = clearColor[1] = clearColor[2] = 1.0f;
  frameInterval = 1;
  screenScale[0] = screenScale[1] = 100;
  passFlags = -1;
  for (float& f : envColorFactors) f = 1.0f;
  SkyState::Init(&featureBlocks.skyParams);
}

void SceneRecord::SetView(const Matrix4& m) {
  view = m;
  viewPitchTerm = -m.m[1][2];
  Matrix4 inverse;
  // The view and pitch term are already replaced at this point, even for a singular matrix.
  if (!MtxInverse(&inverse, &m)) return;
  // Row vectors: the position is the inverse's translation row, and the
  // direction (0, 0, 1) maps to its third row.
  for (int i = 0; i < 3; ++i) {
    cameraPosition[i] = inverse.m[3][i];
    cameraForward[i] = inverse.m[2][i];
  }
}

void SceneRecord::SetProjection(const Matrix4& m) {
  projection = m;
  projectionYScale = m.m[1][1];
}

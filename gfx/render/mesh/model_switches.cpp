/*
 * Keeps the switches, color constant and draw mode in file-local variables; a color set updates
 * both the stored copy and the device's material color, while the draw mode is only stored.
 */
#include "gfx/render/mesh/model_switches.h"

#include "gfx/device/shader/shader_pack.h"

namespace {
ModelRenderSwitches gSwitches;
float gColor[4] = {1, 1, 1, 1};
int gDrawMode = 0;
}  // namespace

ModelRenderSwitches& GetModelRenderSwitches() { return gSwitches; }

void SetModelColorConstant(float r, float g, float b, float a) {
  gColor[0] = r;
  gColor[1] = g;
  gColor[2] = b;
  gColor[3] = a;
  GfxSetMaterialColor(r, g, b, a);
}
void SetModelDrawMode(int value) { gDrawMode = value; }
const float* GetModelColorConstant() { return gColor; }
int GetModelDrawMode() { return gDrawMode; }

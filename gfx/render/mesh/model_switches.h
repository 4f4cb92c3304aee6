// The renderer's model-drawing globals: the switches its passes set and
// model drawing reads, and the draw-side commands that set the model color
// constant and the model draw mode value.
#pragma once

struct ModelRenderSwitches {
  bool depthOnly = false;         // between the depth-only passes' begin and end
  bool visibilityTest = false;    // set around the model passes
  bool skipVisibility = false;    // set by the shadow and reflection passes
  bool visibilitySetting = true;  // the work side's visibility setting
};
ModelRenderSwitches& GetModelRenderSwitches();

// Draw-side command bodies. The model color constant is also the global
// material color that materials modulate.
void SetModelColorConstant(float r, float g, float b, float a);
void SetModelDrawMode(int value);
const float* GetModelColorConstant();
int GetModelDrawMode();

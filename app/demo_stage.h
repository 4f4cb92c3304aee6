// The demo scene's stage, drawn by the renderer's passes through the render
// model manager: the demo model and a smaller copy of it, each in a light
// set casting a small shadow under the scene's directional light; the demo
// plate laid down as the ground (receiving the shadows) and stood up as a
// mirror; the models outlined; a light pattern projected over the view.
#pragma once

class CSysModelObj;

// After the demo model has loaded (before the game threads start): loads
// the plate and makes the instances and light sets. A failure is logged
// once and the stage stays empty (the model is then not drawn).
void StartDemoStage(CSysModelObj* model);
// Work thread, every update frame: places the instances and light sets and
// writes the scene lights, the shadow, outline and projection records.
void UpdateDemoStage();
// After the game threads have stopped: releases what StartDemoStage made.
void StopDemoStage();

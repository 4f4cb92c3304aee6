// The demo scene's stage, drawn by the renderer's passes through the render
// model manager: the demo model and a smaller copy of it, each in a light
// set casting a small shadow under the scene's directional light; the demo
// plate laid down as the ground (receiving the shadows), stood up as a
// mirror and stretched beyond the ground as the surface model of a plain
// water; the models outlined; a light pattern projected over the view; a
// colour fog thickening over the water. Its light data goes to the draw
// environment as the map's light blocks.
#pragma once

class CSysModelObj;

// After the demo model has loaded (before the game threads start): loads
// the plate and makes the instances and light sets. A failure is logged
// once and the stage stays empty (the model is then not drawn).
void StartDemoStage(CSysModelObj* model);
// Work thread, every update frame: places the instances and light sets and
// writes the outline, projection, fog, water and post-effect records.
void UpdateDemoStage();
// After the game threads have stopped: releases what StartDemoStage made.
void StopDemoStage();

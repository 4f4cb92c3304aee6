// The sky's stages of the render passes: "Render sky" (once per sky
// entry), "Render Weather" (the full pass without the depth capture, the
// post effects with it) and the lens flares of the post effects, each
// reading the sky environment and camera of the scene record being drawn.
#pragma once

// Puts the three stages into the passes' feature entries (start-up, after
// the passes' defaults).
void InstallSkyStages();

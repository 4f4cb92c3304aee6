// The fog set's stages of the render passes: the alpha fog's switch (which
// moves the Z pass), the colour fog's switch and the five fog effects, each
// reading its block from the scene record being drawn.
#pragma once

// Puts the fog stages into the passes' feature entries (start-up, after the
// passes' defaults).
void InstallFogStages();

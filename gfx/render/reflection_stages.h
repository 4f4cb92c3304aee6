// The water reflections' stages of the render passes: the mirrored view
// into the reflection target and the view below the surface into the
// under-surface target, each drawn with the renderer's full pass from the
// reflection record of the scene record being drawn.
#pragma once

// Puts the reflection stages into the passes' feature entries (start-up,
// after the passes' defaults).
void InstallReflectionStages();

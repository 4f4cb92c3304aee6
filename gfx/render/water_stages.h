// The water's stages of the render passes: the reflection and refraction
// switches (any enabled water asking), each water's enabled byte, its
// layers in "Render Water", the side strips, and the depth-only draw of a
// refracting water in the Z pass and the three particle streams of the
// post effects, each reading the water records of the
// scene record being drawn.
#pragma once

// Puts the water stages into the passes' feature entries (start-up, after
// the passes' defaults).
void InstallWaterStages();

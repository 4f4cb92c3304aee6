// The feature renderers' stages of the render passes: the planar mirror,
// the outline, the model shading variants, the projected textures, the
// refraction and fresnel brackets and the map's glow and post-filter
// entries, each reading its record from the scene record being drawn.
#pragma once

// Puts the stages into the passes' feature entries and gives the model
// manager the per-instance shading values (start-up, after the passes'
// defaults).
void InstallFeatureStages();

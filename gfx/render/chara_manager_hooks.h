// The character system's render hooks over the render model manager: light
// sets and part instances (a part's instance draws the part's model object),
// drawn through the manager's model-description draw hooks.
#pragma once

namespace gfx::render {

// Installs the model-description draw hooks and the character render hooks.
void InstallCharaRenderHooks();

}  // namespace gfx::render

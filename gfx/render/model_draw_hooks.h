// What the render model manager needs of a model, for instances whose model
// is a model description (character parts and other model objects): the
// meshes' bits under the instance's render key, drawing the meshes a mask
// selects with the manager's per-mesh hook, the visibility refresh and the
// CPU deformation before the frame's passes.
#pragma once

namespace gfx::render {

// Installs the model-description draw hooks into the model manager.
void InstallModelDescriptionDrawHooks();

}  // namespace gfx::render

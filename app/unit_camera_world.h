// The battle camera's view of the battle units: the camera asks through
// BTL::CameraWorld and this answers from the unit root's lists.
#pragma once

namespace app {

// Installs the units as the camera's world (for the whole run).
void InstallUnitCameraWorld();

}  // namespace app

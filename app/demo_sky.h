// The demo scene's sky: a gradient dome, a cloud cap, a side band, the sun
// with its lens flare, the moon and a rain layer, set through the sky
// setters once (again after a reset of the sky state) and switched on in
// every work step after the draw environment's uploads.
#pragma once

struct SkyState;

// Fills `sky` with the demo sky (the enabled flags included).
void BuildDemoSky(SkyState* sky);
// Work thread, inside the update frame: the demo sky into the frame (its
// values when the sky state does not hold them yet, its parts switched on).
void SetDemoSky();

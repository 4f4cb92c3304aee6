// The environment of the frame: the slots of fog, light, post-effect,
// water, sky, 2D sky and ground-effect records that the draw environment
// hands to the renderer (MapEnvironment, field_system.h), refilled each
// frame by the apply steps from the environment map, the map whose look the
// frame takes: the world map on the world map, the battle stage's map in
// battle, else the map the player stands on. An event may override the fog,
// light, post effect or water, and then fills those slots itself.
#pragma once
#include <cstdint>

#include "field/map/field_system.h"

class FogDataView;
class LightDataView;
class PostEffectDataView;
class WaterDataView;
struct MapRecord;

using EnvironmentSlots = MapEnvironment;
EnvironmentSlots& GetEnvironmentSlots();

// The environment map (0 for none). It supplies records only while it is
// live and shown.
uint64_t GetEnvironmentMap();

// Clears the slots that no event override holds (the sky, 2D sky and
// ground-effect slots always), and forgets the active field camera unless
// a macro camera is active, flag 20 or flag 12 is set.
void ResetEnvironmentSlots();
// The slots cleared as ResetEnvironmentSlots clears them, the field camera
// kept (a map's release: the slots may point into its data).
void ClearEnvironmentSlots();

// Each step clears its own slots, then fills them from the environment
// map's views. The fog step takes the records named by the active field
// camera: an area-blend camera mixes the records of its two areas' cameras
// by its weight; a camera in a transition mixes its own records with those
// of the camera it comes from; without an active camera only the fog
// header is set.
void ApplyMapFog();
void ApplyMapLight();
void ApplyMapPostEffect();
// Also patches a surface record whose bytes 8, 9 and 10 are all set (byte
// 7, the values at 640 and 656), when it lies whole in the map's data.
void ApplyMapWater();
void ApplyMapSky();
void ApplyMapSky2D();
void ApplyMapEtr();
// Chooses the field camera: the camera of the camera area holding the
// player (on the world map the active camera's eye) in the environment
// map, else in the first other shown map with one; on the world map outside
// battle "FieldCamera" when no camera is active, and the active camera while
// its transition runs. A new choice blends from the active camera over its
// own default time and becomes the active camera. False when no camera is
// chosen (the active camera then stays).
bool SelectFieldCamera();
// After a map change: settles at once every camera that the camera data of
// each live map (then of each map cache slot's map) names, and makes the
// first of them the field camera when no valid one is active.
void SettleMapCameras();
// Each kind's slots filled from a view of that kind (the map's own, or an
// event override's); each first clears the kind's slots and leaves them
// empty for no view or an unbound one. The fog records are the view's
// unnamed ones with the header; the light blocks are the header, direction
// and current blocks (with `colour` also the colour, cleared); the water
// surfaces are patched only inside `patched`'s data.
void PublishFogView(FogDataView* fog);
void PublishLightView(LightDataView* light, bool colour);
void PublishPostEffectView(PostEffectDataView* post);
void PublishWaterView(WaterDataView* water, MapRecord* patched);
// Points the light direction slot at a block of its own (an event's).
void SetLightDirectionSlot(const void* block);
// The steps as the game's main task runs them: fog, light and post effect
// unless overridden, water always, sky and 2D sky unless the screen capture
// runs, the ground effects always.
void ApplyMapEnvironmentSteps(bool fog, bool light, bool postEffect, bool sky);

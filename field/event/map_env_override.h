// Event overrides of the map environment: an event may show fog (kind 0),
// light (1), a post effect (2) or water (3) of its own in place of the
// map's, taken from a named preset of "common/eventmapdef.dat" (or, for
// "default", a copy of what is shown now), cross-fading from what was shown
// before over the kind's fade time. While a kind is overridden the map's
// environment steps leave its slots to the event, whose task
// "TaskWorkMapDef" fills them every frame; ending an override gives the
// map's own data back at once. Separately a script may replace the light's
// direction block with 128 bytes of its own.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kMapEnvOverrideKinds = 4;
constexpr size_t kDirectionalLightBlockSize = 128;

// Start-up: every override off, no images, fade times 0, the direction
// block's override off; starts "TaskWorkMapDef" (queue 1, priority 96).
void InitMapEnvOverrides();
// Ends every override (each kind's own data back) and the direction block's
// override (a map change, a battle's start).
void ResetMapEnvOverrides();

// On with a preset name, or with none a copy of what is shown now laid over
// the kind's default preset ("FOG_DEFAULT", "LIT_DEFAULT", "PST_DEFAULT";
// water has no copy and takes "WTR_DEFAULT" as it is); the next frame
// cross-fades from what was shown (the first override of a kind from the
// map's look, a further one from the preset before). A preset that does not
// exist leaves the override on with nothing of that kind shown. Off frees
// the images, resets the fade time and, when the kind was on, gives the
// map's own data back. False for a kind outside 0-3.
bool SetMapEnvOverride(int32_t kind, bool on, const char* name);
// The fade time (seconds) of a kind, read when the next cross-fade starts
// and kept until the kind is turned off.
void SetMapEnvOverrideTime(int32_t kind, float seconds);
bool HasMapEnvOverride(int32_t kind);
// The override's view of a kind (0 FogDataView, 1 LightDataView, 2
// PostEffectDataView, 3 WaterDataView); false, with out null, when that
// kind is not overridden.
bool GetMapEnvOverride(const void** out, int32_t kind);
// The current preset's name while the kind is on (cut to the buffer).
bool GetMapEnvOverrideName(int32_t kind, char* buffer, size_t size);

// The direction block a script set (on) or none (off).
void SetDirectionalLightOverride(const uint8_t* block);
bool IsDirectionalLightOverridden();
// The direction block shown now: the script's while its override is on,
// else the light data's, else the defaults (0.7, 0.7, 0, -0.8, 0, 0.6,
// -1.0, 0.6, the rest zero).
void GetDirectionalLightBlock(uint8_t (&out)[kDirectionalLightBlockSize]);

// One run of "TaskWorkMapDef": every overridden kind starts its pending
// cross-fade and fills its slots from its view; then the direction slot
// points at the script's block while that override is on.
void MapEnvOverrideFrame();

// Registers set_mapdef (291), set_mapdef_shifttime (292),
// get_part_of_directional_light (535) and set_part_of_directional_light
// (536).
void RegisterMapEnvOverrideCommands();

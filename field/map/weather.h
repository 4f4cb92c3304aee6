// The weather of the field: the choice of a map's environment record by
// kind, weather name and sky variant (with the fallbacks of a weather the
// map has no data for), the current weather and sky variant, a weather
// change with the sky's cross-fade, and the views each map binds.
#pragma once
#include <cstdint>

struct MapRecord;
struct MapEnvironmentRecord;

// The first environment record of the map whose kind is `kind`, one of
// whose weather names holds `name` as a whole word (case matters) and whose
// sky-variant list holds `value`; null for none.
const MapEnvironmentRecord* MapFindEnvRecord(const MapRecord& map, const char* kind, const char* name, int32_t value);
// The record a view of `kind` binds for the weather `name`: the name
// itself; when it ends in a digit of 2 or more, the name without it; then
// "default" (unless the name is "default" in any case). "sk2" looks with
// `skyVariant` and, last, "default" with variant 0; the other kinds with 0.
const MapEnvironmentRecord* MapChooseEnvRecord(const MapRecord& map, const char* kind, const char* name,
                                               int32_t skyVariant);

// The current weather name ("default" at first; the save keeps up to 159
// characters) and sky variant (0).
const char* GetWeatherName();
int32_t GetSkyVariant();
// A weather change. Null means "default"; the current name in any case
// changes nothing (false). Otherwise the name is stored, every live map's
// environment is applied again with a fade of `seconds`, and the sky
// cross-fades: above 0 the renderer keeps the current sky, its factor
// becomes 1 and TaskWorkCrossFadeWeather runs it down over the time; else
// the task ends and the factor is 0. Either way the sky state is cleared
// and its four layers get new serials.
bool CrossFadeWeather(const char* name, float seconds);
bool IsWeatherCrossFading();
// A sky variant change (none when equal): the live maps that are not
// excluded apply their environment again with it, without a fade, and the
// sky state is cleared with new layer serials.
void SetSkyVariant(int32_t variant);
// Back to "default", variant 0 and no fade.
void ResetWeather();

// Binds the map's views to the records of the weather (with the fallbacks
// of MapChooseEnvRecord); a kind without a record leaves its view unbound.
// With `seconds` above 0 the fog, light, water and post-effect views
// cross-fade from what they showed before.
void MapApplyEnvironment(uint64_t map, const char* name, int32_t variant, float seconds);
// The views of a live map (null for a stale handle or a map whose
// environment was never applied).
class FogDataView;
class LightDataView;
class PostEffectDataView;
class WaterDataView;
class SkyDataView;
class Sky2DDataView;
FogDataView* MapGetFogView(uint64_t map);
LightDataView* MapGetLightView(uint64_t map);
PostEffectDataView* MapGetPostEffectView(uint64_t map);
WaterDataView* MapGetWaterView(uint64_t map);
SkyDataView* MapGetSkyView(uint64_t map);
Sky2DDataView* MapGetSky2DView(uint64_t map);
// Forgets every map's views (the map pool's reset, after which handles
// start again).
void ClearMapEnvViews();
// The record chosen for "posteffect", "water", "sky" or "sk2", or null.
const MapEnvironmentRecord* MapGetChosenEnvRecord(uint64_t map, const char* kind);

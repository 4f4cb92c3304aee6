// The weather: environment records chosen by weather, the weather name and
// sky variant, the sky cross-fade task, and the views of each map.
#include "field/map/weather.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/fog_data.h"
#include "field/map/light_data.h"
#include "field/map/map_pool.h"
#include "field/map/post_effect_data.h"
#include "field/map/sky_data.h"
#include "field/map/water_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/render_system.h"

namespace {
// Picks the data records that suit a weather name and sky variant, binds them to per-map views and
// runs the sky's cross-fade. A weather or variant change stores the new global value, then calls
// MapApplyEnvironment for the maps it iterates over, which chooses a record per kind and rebinds
// that map's slot in gViews. Map data fades inside the views themselves, while the sky fades
// through the renderer's crossFade factor, counted down by a task. The getters only look slots up,
// so a map has no views until its environment has been applied.
constexpr int kSkyVariantEnd = 6;  // ends a record's variant list

// The end mark is tested before the value, so asking for 6 finds nothing, and entries after the
// mark are ignored. A list that fills the whole array needs no mark.
bool HoldsVariant(const MapEnvironmentRecord& e, int32_t value) {
  for (int32_t v : e.skyVariants) {
    if (v == kSkyVariantEnd) return false;
    if (v == value) return true;
  }
  return false;
}
}  // namespace

const MapEnvironmentRecord* MapFindEnvRecord(const MapRecord& map, const char* kind, const char* name, int32_t value) {
  if (kind == nullptr || name == nullptr) return nullptr;
  for (int32_t i = 0; i < map.environmentCount && i < kMapEnvironmentCount; ++i) {
    const MapEnvironmentRecord& e = map.environment[i];
    if (std::strcmp(e.kind, kind) != 0) continue;
    bool named = false;
    // Empty name slots are skipped, so an unused slot can't match.
    for (const char* w : e.weather) named = named || (w[0] != '\0' && PathHasWord(w, name));
    if (named && HoldsVariant(e, value)) return &e;
  }
  return nullptr;
}

const MapEnvironmentRecord* MapChooseEnvRecord(const MapRecord& map, const char* kind, const char* name,
                                               int32_t skyVariant) {
  if (kind == nullptr || name == nullptr) return nullptr;
  const bool sky2 = std::strcmp(kind, "sk2") == 0;
  // Only the 2D sky depends on the variant; the other kinds need a record that lists variant 0.
  const int32_t value = sky2 ? skyVariant : 0;
  if (const MapEnvironmentRecord* e = MapFindEnvRecord(map, kind, name, value)) return e;
  const size_t n = std::strlen(name);
  // One final digit is dropped: "rain2" is retried as "rain", and "rain12" as "rain1", while
  // "rain1" is not shortened. The cast is needed because isdigit is undefined for negative char
  // values.
  if (n > 0 && std::isdigit(static_cast<unsigned char>(name[n - 1])) && name[n - 1] >= '2') {
    const std::string stem(name, n - 1);
    if (const MapEnvironmentRecord* e = MapFindEnvRecord(map, kind, stem.c_str(), value)) return e;
  }
  if (strcasecmp(name, "default") != 0)
    if (const MapEnvironmentRecord* e = MapFindEnvRecord(map, kind, "default", value)) return e;
  if (sky2 && value != 0) return MapFindEnvRecord(map, kind, "default", 0);
  return nullptr;
}

// ---- the weather and the maps' views ------------------------------------------

namespace {
char gWeatherName[160] = "default";
int32_t gSkyVariant = 0;
float gFadeDuration = 0.0f, gFadeElapsed = 0.0f;
TaskHandle gFadeTask = 0;

// What one map binds for the weather; slots are taken by live maps and
// reused once their map is gone.
struct MapEnvViews {
  // 0 marks a slot that was never taken. A handle that is no longer active makes the slot free for
  // reuse as well.
  uint64_t map = 0;
  FogDataView fog;
  LightDataView light;
  PostEffectDataView post;
  WaterDataView water;
  SkyDataView sky;
  Sky2DDataView sky2d;
  const MapEnvironmentRecord* postRecord = nullptr;
  const MapEnvironmentRecord* waterRecord = nullptr;
  const MapEnvironmentRecord* skyRecord = nullptr;
  const MapEnvironmentRecord* sky2dRecord = nullptr;
};
MapEnvViews gViews[kMapCount];

// Finds the slot of a live map, and with `take` claims one if it has none. The search for an
// existing slot finishes before any slot is claimed; otherwise a free slot earlier in the array
// would give the map a second set of views.
MapEnvViews* ViewsOf(uint64_t map, bool take) {
  if (map == 0 || !MapIsActive(map)) return nullptr;
  for (MapEnvViews& v : gViews)
    if (v.map == map) return &v;
  if (!take) return nullptr;
  for (MapEnvViews& v : gViews) {
    if (v.map != 0 && MapIsActive(v.map)) continue;
    // The whole slot is reset so that no view or record pointer of the former map survives.
    v = MapEnvViews{};
    v.map = map;
    return &v;
  }
  return nullptr;
}

SkyEnvironment* Sky() { return RenderSystem::Get().GetSkyParams(); }

// The renderer's sky state cleared, its four weather layers renumbered.
void ClearSky() {
  SkyState& s = Sky()->current;
  // The reset has to come before the renumbering, because it overwrites the serials too.
  s = SkyState{};
  for (int i = 0; i < SkyState::kWeatherLayers; ++i) s.NewLayerSerial(i);
}

// Works with or without a running task, so callers needn't check. The work function also calls it
// to end its own task.
void EndFade() {
  if (TaskIsAlive(&gFadeTask)) TaskKill(&gFadeTask);
  gFadeTask = 0;
  Sky()->crossFade = 0.0f;
}

void TaskWorkCrossFadeWeather(TaskHandle) {
  if (GetSystemFlag(kFlagBattle)) {
    EndFade();
    return;
  }
  // Elapsed time is kept here, so once the flag clears the factor continues from where it stood.
  // This test precedes the pause test, so the factor becomes 0 even while paused.
  if (GetSystemFlag(kFlagNoAutoResume)) {
    Sky()->crossFade = 0.0f;
    return;
  }
  if (GetSystemFlag(kFlagPaused)) return;
  // Each run counts as a fixed 1/60 s, whatever time really passed. With a duration of 1 s, 30
  // runs give 0.5 elapsed and a factor of 0.5.
  gFadeElapsed += 1.0f / 60.0f;
  if (gFadeElapsed < gFadeDuration) {
    Sky()->crossFade = 1.0f - gFadeElapsed / gFadeDuration;
    return;
  }
  EndFade();
}

template <class View>
void BindView(View* view, const MapEnvironmentRecord* e) {
  // Clearing comes first so that a kind without a record, or a record without data, doesn't go on
  // showing the previous weather.
  view->Clear();
  if (e == nullptr || e->current == nullptr) return;
  // The data lies in the map's own copy of its pack, which a view may swap
  // in place.
  if (!view->Bind(const_cast<uint8_t*>(e->current), e->size))
    DebugPrintf("%s: environment data refused\n", e->entryName);
}
}  // namespace

const char* GetWeatherName() { return gWeatherName; }
int32_t GetSkyVariant() { return gSkyVariant; }
bool IsWeatherCrossFading() { return TaskIsAlive(&gFadeTask); }

void MapApplyEnvironment(uint64_t map, const char* name, int32_t variant, float seconds) {
  const MapRecord* m = MapGetRecord(map);
  MapEnvViews* v = ViewsOf(map, true);
  if (m == nullptr || v == nullptr || name == nullptr) return;
  // These copies must be taken before BindView clears the views, since they hold what the fades
  // start from. The two sky views get no copy: the sky fades in the renderer.
  const FogDataView previousFog = v->fog;
  const LightDataView previousLight = v->light;
  const WaterDataView previousWater = v->water;
  const PostEffectDataView previousPost = v->post;
  const MapEnvironmentRecord* fogRecord = MapChooseEnvRecord(*m, "fog", name, variant);
  const MapEnvironmentRecord* lightRecord = MapChooseEnvRecord(*m, "light", name, variant);
  BindView(&v->fog, fogRecord);
  BindView(&v->light, lightRecord);
  v->postRecord = MapChooseEnvRecord(*m, "posteffect", name, variant);
  v->waterRecord = MapChooseEnvRecord(*m, "water", name, variant);
  v->skyRecord = MapChooseEnvRecord(*m, "sky", name, variant);
  v->sky2dRecord = MapChooseEnvRecord(*m, "sk2", name, variant);
  BindView(&v->post, v->postRecord);
  BindView(&v->water, v->waterRecord);
  BindView(&v->sky, v->skyRecord);
  BindView(&v->sky2d, v->sky2dRecord);
  auto entry = [](const MapEnvironmentRecord* e) { return e ? e->entryName : "none"; };
  DebugPrintf(
      "environment of %s (weather %s, sky variant %d, fade %.2f s): fog %s, light %s, posteffect %s, "
      "water %s, sky %s, sk2 %s\n",
      MapGetPackName(map), name, variant, seconds, entry(fogRecord), entry(lightRecord), entry(v->postRecord),
      entry(v->waterRecord), entry(v->skyRecord), entry(v->sky2dRecord));
  if (seconds > 0.0f) {
    v->fog.StartCrossFade(&previousFog, seconds);
    v->light.StartCrossFade(&previousLight, seconds);
    v->water.StartCrossFade(&previousWater, seconds);
    v->post.StartCrossFade(&previousPost, seconds);
  }
  // The characters' dynamic bones settle again under the new weather.
  for (CharaObject* o = GetCharaListHead(); o != nullptr; o = o->next) {
    const CharaHandle h = o->handle;
    ResetCharaDynamicBones(&h);
  }
}

// The pointer leads into the map's slot, so it stays the same when the weather changes and then
// shows the new data. It must not be kept after the map is gone, because the slot may pass to
// another map.
FogDataView* MapGetFogView(uint64_t map) {
  MapEnvViews* v = ViewsOf(map, false);
  return v ? &v->fog : nullptr;
}

LightDataView* MapGetLightView(uint64_t map) {
  MapEnvViews* v = ViewsOf(map, false);
  return v ? &v->light : nullptr;
}

PostEffectDataView* MapGetPostEffectView(uint64_t map) {
  MapEnvViews* v = ViewsOf(map, false);
  return v ? &v->post : nullptr;
}

WaterDataView* MapGetWaterView(uint64_t map) {
  MapEnvViews* v = ViewsOf(map, false);
  return v ? &v->water : nullptr;
}

SkyDataView* MapGetSkyView(uint64_t map) {
  MapEnvViews* v = ViewsOf(map, false);
  return v ? &v->sky : nullptr;
}

Sky2DDataView* MapGetSky2DView(uint64_t map) {
  MapEnvViews* v = ViewsOf(map, false);
  return v ? &v->sky2d : nullptr;
}

void ClearMapEnvViews() {
  // Handles can repeat after a pool reset, and a new map would otherwise find the views of an old
  // one under its handle.
  for (MapEnvViews& v : gViews) v = MapEnvViews{};
}

// "fog" and "light" give null because the slot doesn't store their records. A returned record only
// says what was chosen; its data may have been refused when binding.
const MapEnvironmentRecord* MapGetChosenEnvRecord(uint64_t map, const char* kind) {
  const MapEnvViews* v = ViewsOf(map, false);
  if (v == nullptr || kind == nullptr) return nullptr;
  if (std::strcmp(kind, "posteffect") == 0) return v->postRecord;
  if (std::strcmp(kind, "water") == 0) return v->waterRecord;
  if (std::strcmp(kind, "sky") == 0) return v->skyRecord;
  if (std::strcmp(kind, "sk2") == 0) return v->sky2dRecord;
  return nullptr;
}

bool CrossFadeWeather(const char* name, float seconds) {
  const char* wanted = name ? name : "default";
  if (strcasecmp(wanted, gWeatherName) == 0) return false;
  // Longer names are cut to 159 characters, and the maps are given the stored name.
  std::snprintf(gWeatherName, sizeof gWeatherName, "%s", wanted);
  MapIterator it;
  for (MapIteratorBegin(&it, 3); !MapIteratorAtEnd(&it); MapIteratorNext(&it))
    MapApplyEnvironment(MapIteratorHandle(&it), gWeatherName, gSkyVariant, seconds);
  if (seconds > 0.0f) {
    SkyEnvironment* sky = Sky();
    // The renderer must take over the current sky before ClearSky below wipes it, or there would
    // be nothing to fade from.
    sky->BeginCrossFade();
    sky->crossFade = 1.0f;
    gFadeDuration = seconds;
    gFadeElapsed = 0.0f;
    // A change during a fade reuses the running task, which starts over with the new duration; a
    // second task would advance the shared elapsed time twice per frame.
    if (!TaskIsAlive(&gFadeTask))
      TaskCreate(&gFadeTask, 1, TaskWorkCrossFadeWeather, 128, nullptr, "TaskWorkCrossFadeWeather");
  } else {
    EndFade();
  }
  ClearSky();
  return true;
}

// A weather fade already running is left alone and keeps counting down.
void SetSkyVariant(int32_t variant) {
  if (variant == gSkyVariant) return;
  gSkyVariant = variant;
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it))
    MapApplyEnvironment(MapIteratorHandle(&it), gWeatherName, gSkyVariant, 0.0f);
  ClearSky();
}

// Views that are already bound and the sky state stay as they are; only the name, the variant and
// the fade are reset.
void ResetWeather() {
  std::snprintf(gWeatherName, sizeof gWeatherName, "default");
  gSkyVariant = 0;
  gFadeDuration = gFadeElapsed = 0.0f;
  EndFade();
}

#include "app/system_tasks.h"

#include "engine/sysflag.h"
#include "engine/frame.h"
#include "engine/timer.h"
#include "engine/user_tables.h"
#include "field/map/field_system.h"
#include "field/map/fog_data.h"
#include "field/object/field_objects.h"
#include "game/state/state_services.h"
#include "gfx/model/model_services.h"
#include "gfx/render/render_services.h"
#include "gfx/render/render_system.h"
#include "input/input.h"
#include "menu/framework/menu_system.h"
#include "menu/model/menu_background.h"
#include "menu/scene/menu_mode.h"

namespace {
TaskHandle gInputTask = 0;
TaskHandle gDrawEnvWorkTask = 0;
TaskHandle gDrawEnvDrawTask = 0;

// Hands each of the counts[k] records of lists[k] to uploads[k], list by list.
template <size_t N>
void UploadLists(void (*const (&uploads)[N])(const void*), const int32_t (&counts)[N],
                 const void* const* const (&lists)[N]) {
  for (size_t k = 0; k < N; ++k)
    for (int32_t i = 0; i < counts[k]; ++i) uploads[k](lists[k][i]);
}
}  // namespace

void UpdateInputTask(TaskHandle) {
  UpdateInput();
  gScriptPadBits[kActiveUserWord] = GetActivePlayerSlot();
}

void DrawEnvWorkTask(TaskHandle) { UpdateDrawEnvironment(); }
void DrawEnvDrawTask(TaskHandle) { UpdateDrawEnvironment(); }

void SystemTasksInit() {
  ResetDrawEnvValues();
  TaskCreate(&gInputTask, 1, UpdateInputTask, 252, nullptr, "TaskUpdateInput");
  TaskCreate(&gDrawEnvWorkTask, 1, DrawEnvWorkTask, 5, nullptr, "TaskUpdateDrawEnvWork");
  TaskCreate(&gDrawEnvDrawTask, 5, DrawEnvDrawTask, 5, nullptr, "TaskUpdateDrawEnvDraw");
}

// What the landed services keep is sent here, and the fog, light,
// post-effect, water and sky uploads with the current map's records (none
// without a map).
void UpdateDrawEnvironment() {
  if (GetThreadKind() != 1) return;
  RenderSystem& rs = RenderSystem::Get();
  SceneRecord& ctx = rs.GetSceneRecord();
  const bool movie = GetSystemFlag(kFlagMovie);
  // Frame interval: every frame during a movie.
  rs.SetFrameInterval(movie ? 1 : gFrameInterval);
  ctx.menuBackgroundMode = GetMenuBackgroundMode();
  // The world-map values only on the world map, with no menu scene open,
  // outside battle.
  const bool worldMap = GetSystemFlag(kFlagWorldMap) && !IsMenuSceneOpen() && !GetSystemFlag(kFlagBattle);
  for (int i = 0; i < 3; ++i) ctx.worldMapValues[i] = worldMap ? gWorldMapDrawValues[i] : 0.0;
  rs.SetClearStencil(64);
  KW::CRenderModelManager::Get()->SetPassMode(0);
  CameraApplyToRenderer(&gCurrentFieldCamera, 1);
  const MapEnvironment& env = MapEnvironmentRecords();
  // The fog entries F to C: each only when the fog header's switch byte of
  // its section is set, and none during a movie or in the menu backdrop
  // mode; then the two fog lists (not during a movie).
  void (*const fogUploads[4])(const void*) = {UploadFogEntryF, UploadFogEntryE, UploadFogEntryD, UploadFogEntryC};
  const auto* fogHeader = static_cast<const uint8_t*>(env.fogHeader);
  const bool fogShown = !movie && ctx.menuBackgroundMode == 0 && fogHeader != nullptr;
  for (int k = 0; k < 4; ++k)
    fogUploads[k](fogShown && fogHeader[kFogSwitchesAt + k] != 0 ? env.fogEntries[k] : nullptr);
  // The ground-effect switch: the first byte of the ground-effect header.
  const auto* ground = static_cast<const uint8_t*>(env.groundEffectHeader);
  ctx.groundEffectSwitch = (!movie && ground) ? ground[0] : 0;
  // The second list's block is on with value 64 while its records are
  // handed over.
  ctx.fogListBytes[0] = ctx.fogListBytes[1] = 0;
  ctx.fogListBlockOn = movie ? 0 : 1;
  if (!movie) {
    UploadLists({UploadFogEntryB, UploadFogEntryA}, env.fogListCount, env.fogLists);
    ctx.fogListBlockValue = 64;
  }
  rs.SetClearColor(gSceneClearColor[0], gSceneClearColor[1], gSceneClearColor[2]);
  // The map's light blocks, or the lights' defaults without light data.
  UploadAmbientLight(env.lightAmbient);
  UploadLightDirection(env.lightDirection);
  UploadShadowParams(env.lightCurrent);
  // The post effects: filter and colour entries off, then the map's entries
  // (not during a movie); the light-shaft entry always.
  PostEffectPartsOff();
  if (!movie) {
    for (const void* entry : env.postFilters) UploadPostEffectA(entry);
    UploadPostEffectB(env.postColor);
    UploadPostEffectC(env.postScreen);
  }
  UploadPostEffectD(env.postShaft);
  // The water: every water part off, then the water fog record and, when
  // the map has one, its surfaces (not during a movie).
  WaterPartsOff();
  if (!movie) {
    UploadWaterFog(env.waterFog);
    if (env.waterFog)
      for (int32_t i = 0; i < env.waterSurfaceCount; ++i) UploadWaterSurface(env.waterSurfaces[i], env.waterHeight);
  }
  // The sky: main record, colours, gradient and extras, then every sky part
  // off before the part uploads (not during a movie) and the 2D sky.
  UploadSky(env.sky);
  UploadSkyColors(env.skyColors);
  UploadSkyGradient(env.skyGradient);
  UploadSkyExtra(env.skyExtra[0], env.skyExtra[1]);
  SkyPartsOff();
  if (!movie)
    UploadLists({UploadSky2DLayerA, UploadSky2DLayerB, UploadSky2DLayerC, UploadSky2DLayerD}, env.skyPartCount,
                env.skyParts);
  UpdateSky2D();
  ctx.envSwitchA = gDrawEnvValues.switchA;
  ctx.envSwitchB = gDrawEnvValues.switchB;
  ctx.envSwitchC = gDrawEnvValues.switchC;
  for (int i = 0; i < 4; ++i) ctx.envColorFactors[i] = gDrawEnvValues.colorFactors[i];
  ctx.charaDrawA = (GetCharaCountA() != 0 || GetDrawEnvValueA()) ? 1 : 0;
  ctx.charaDrawB = (GetCharaCountB() != 0 || GetDrawEnvValueB()) ? 1 : 0;
  const CConfigData* config = CConfigData::Get();
  rs.SetScreenOffset(config->GetValue7(), config->GetValue32(), 100, 100);
}

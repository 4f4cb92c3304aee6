#include "app/system_tasks.h"

#include "engine/sysflag.h"
#include "engine/system_state.h"
#include "engine/timer.h"
#include "field/map/field_system.h"
#include "field/object/field_objects.h"
#include "game/state/state_services.h"
#include "gfx/render/render_services.h"
#include "gfx/render/render_system.h"
#include "input/input.h"

namespace {
TaskHandle gInputTask = 0;
TaskHandle gDrawEnvWorkTask = 0;
TaskHandle gDrawEnvDrawTask = 0;

void DrawEnvTask(TaskHandle) { UpdateDrawEnvironment(); }
}  // namespace

void UpdateInputTask(TaskHandle) {
  UpdateInput();
  gScriptPadBits[kActiveUserWord] = GetActivePlayerSlot();
}

void SystemTasksInit() {
  ResetDrawEnvValues();
  TaskCreate(&gInputTask, 1, UpdateInputTask, 252, nullptr, "TaskUpdateInput");
  TaskCreate(&gDrawEnvWorkTask, 1, DrawEnvTask, 5, nullptr, "TaskUpdateDrawEnvWork");
  TaskCreate(&gDrawEnvDrawTask, 5, DrawEnvTask, 5, nullptr, "TaskUpdateDrawEnvDraw");
}

void UpdateDrawEnvironment() {
  if (GetThreadKind() != 1) return;
  RenderSystem& rs = RenderSystem::Get();
  RenderFrameContext& ctx = rs.GetFrameContext();
  const bool movie = GetSystemFlag(kFlagMovie);
  // Frame interval: every frame during a movie.
  rs.SetFrameInterval(movie ? 1 : gFrameInterval);
  // The world-map values only on the world map with no menu scene open
  // outside battle; the field keeps none yet, so they are zeros.
  for (double& v : ctx.worldMapValues) v = 0.0;
  rs.SetClearStencil(64);
  KW::CRenderModelManager::Get()->SetPassMode(0);
  CameraApplyToRenderer(&CurrentFieldCamera, 1);
  rs.SetClearColor(gSceneClearColor[0], gSceneClearColor[1], gSceneClearColor[2]);
  ctx.envSwitchA = gDrawEnvValues.switchA;
  ctx.envSwitchB = gDrawEnvValues.switchB;
  ctx.envSwitchC = gDrawEnvValues.switchC;
  for (int i = 0; i < 4; ++i) ctx.envColorFactors[i] = gDrawEnvValues.colorFactors[i];
  ctx.charaDrawA = GetDrawEnvValueA() ? 1 : 0;
  ctx.charaDrawB = GetDrawEnvValueB() ? 1 : 0;
  const CConfigData* config = CConfigData::Get();
  rs.SetScreenOffset(config->GetValue7(), config->GetValue32(), 100, 100);
}

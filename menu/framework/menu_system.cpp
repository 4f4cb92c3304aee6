/*
 * Starts and stops the menu system in two stages and runs its update and draw. The first stage
 * builds fonts, camera, effect pools, text dictionary and input; the second builds the scene and
 * menu managers and the menu sounds. Each stage is torn down in reverse order. The update moves a
 * developer camera offset that the draw then adds to the view, while the draw itself posts render
 * states and camera as callbacks on the draw queues. The rest hands menu state to the text code
 * through hooks.
 */
#include "menu/framework/menu_system.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "engine/file/load_file.h"
#include "field/map/field_flow_hooks.h"
#include "game/online/achievements.h"
#include "menu/facade/menu_if_system.h"
#include "sound/game/footsteps.h"
#include "gfx/device/d3d9on11/d3d9.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/render_system.h"
#include "input/input.h"
#include "menu/framework/lib_camera.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/scene_base.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/string_dic.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_manager.h"

namespace {

// 45 degrees. The projection and the eye distance both use it, so the layout keeps its size on
// screen only while they share this value.
constexpr float kMenuFieldOfView = 3.14159265f / 4.0f;
constexpr int kSystemFlagMenuClip = 25;  // near and far planes -1 and -10

bool (*gGameDataInit)() = nullptr;

float gDebugCamera[3] = {0, 0, 0};
std::unique_ptr<CMainGlobal> gMainGlobal;

void SetMenuStates(uint8_t) {
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetCullMode(1);
  GfxSetAlphaBlendEnable(1);
  // Ordinary alpha blending, the same six values that an additive sprite puts back after its quad.
  // A change here must be made there too.
  GfxSetBlendFunc(5, 1, 6, 1, 1, 2);
  GfxSetSamplerFilter(0, 2, 2, 0);
}

void SetMenuShaderSwitch(uint8_t value) { GfxShaderSwitchB0(value != 0); }
void SetMenuShaderVector(uint8_t) {
  static constexpr float kVector[4] = {1, 0, 0, 0};
  GfxShaderVectorC0(kVector);
}

// One menu render set-up: the states, then the camera.
void PostMenuRenderSetup(CLibCamera* camera, int queue, int32_t priority, bool clearDepth, const Vec3& eye,
                         const Vec3& target, float nearZ, float farZ) {
  if (clearDepth) PushDrawCallback(queue, priority, &GfxClear, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
  PushDrawCallbackB(queue, priority, &SetMenuStates, 0);
  PushDrawCallbackB(queue, priority, &SetMenuShaderSwitch, 0);
  PushDrawCallbackB(queue, priority, &SetMenuShaderVector, 0);
  // Up is negative y because layout y grows down the screen.
  const Vec3 up{0.0f, -1.0f, 0.0f};
  camera->SetView(queue, priority, eye, target, up);
  camera->SetProjection(queue, priority, kMenuFieldOfView, GetRenderAspect(), nearZ, farZ);
}

}  // namespace

void MenuSystemInit() {
  // The process-wide primitive builder serves menus, HUD and debug shapes.
  InitSysPrimitive();
  // Icon textures and the first font row, then the camera and the text
  // dictionary.
  InitFontManager();
  CreateLibCamera();
  // A repeated call keeps the existing object, so pointers from GetMainGlobal stay valid.
  if (!gMainGlobal) gMainGlobal = std::make_unique<CMainGlobal>();
  InitScreenEffectPools();
  InitModelEffectPool();
  CStringDic::Load();
  CSysInput::GetInstance().Init();
}

// Takes down what MenuSystemInit built in exactly the opposite order.
void MenuSystemTerm() {
  DeleteStringDic();
  TermModelEffectPool();
  TermScreenEffectPools();
  gMainGlobal.reset();
  DestroyLibCamera();
  TermFontManager();
  TermSysPrimitive();
}

// The scene manager, the menu manager with its roots, cursor, dictionaries
// and layout, and the menu sounds; one line tells what was built.
void MenuSystemInit2() {
  CreateSceneManager();
  CreateMenuManager();
  MenuIF::InitMenuSeTable();
  // Read only after CreateMenuManager, as the counts below come from the manager it builds.
  const CMenuObjManager* manager = GetMenuObjManager();
  DebugPrintf("menu manager: %d objects, %d layout sets applied; scene manager, %d menu sounds\n",
              int(manager->GetRegisteredCount()), int(manager->GetAppliedSetCount()), int(GetMenuSeCount()));
}

void MenuSystemTerm2() {
  DestroyMenuManager();
  DestroySceneManager();
}

CMainGlobal* GetMainGlobal() { return gMainGlobal.get(); }
// Points at the live offset: a value written through it moves the view at the next draw.
float* GetMenuDebugCameraOffset() { return gDebugCamera; }

bool MenuDeveloperChordHeld() {
  return MenuIF::IsSystemFlag8() && MenuIF::GetMenuEditMode() && (CSysInput::GetInstance().GetHeld(-1) & 0x8000);
}

void MenuSystemUpdate() {
  CSysInput& input = CSysInput::GetInstance();
  // Runs before the chord test, so switching edit mode on can already move the camera in this same
  // call.
  if (MenuIF::IsSystemFlag8() && (input.GetHeld(-1) & 0x8000) && (input.GetPressed(-1) & 0x20))
    MenuIF::SetMenuEditMode(MenuIF::GetMenuEditMode() ? 0 : 1);
  if (MenuDeveloperChordHeld()) {
    // Axes work in pairs, one adding and one subtracting, at up to 10 units per update for a full
    // reading of 1. Axis 6 at 0.5 with axis 7 at rest moves x by 5.
    gDebugCamera[0] += input.GetAxis(6, -1) * 10.0f;
    gDebugCamera[0] -= input.GetAxis(7, -1) * 10.0f;
    gDebugCamera[1] += input.GetAxis(4, -1) * 10.0f;
    gDebugCamera[1] -= input.GetAxis(5, -1) * 10.0f;
    gDebugCamera[2] += input.GetAxis(9, -1) * 10.0f;
    gDebugCamera[2] -= input.GetAxis(8, -1) * 10.0f;
    // Comes after the moves, so the reset wins while the button is held.
    if (input.GetHeld(-1) & 0x4000) gDebugCamera[0] = gDebugCamera[1] = gDebugCamera[2] = 0.0f;
  }
  // Refreshed last: the tests above read the input state left by the previous update.
  input.Update();
  UpdateScreenEffectPools();
}

void MenuSystemDraw() {
  CLibCamera* camera = GetLibCamera();
  // Without a camera the menu sounds are not updated either, since that call ends this function.
  if (!camera) return;
  // The eye looks at the layout's centre from the distance at which the
  // layout's height fills the view at an aspect of 2.4.
  const float aspect = GetRenderAspect();
  // 360 / tan(22.5 degrees) is about 869, the distance at an aspect of 2.4. At 16:9 the factor is
  // 1.35, giving about 1173. The visible height grows to 972 units and the width stays 1728, so a
  // narrower screen shows more above and below and loses nothing at the sides.
  const float distance = (2.4f / aspect) * (360.0f / std::tan(kMenuFieldOfView / 2.0f));
  const float* d = gDebugCamera;
  // The offset is added to target and eye alike, so the view slides without turning.
  const Vec3 target{640.0f + d[0], 360.0f + d[1], d[2]};
  const Vec3 eye{640.0f + d[0], 360.0f + d[1], d[2] + distance};
  const bool flipped = GetSystemFlag(kSystemFlagMenuClip);
  const float nearZ = flipped ? -1.0f : 1.0f, farZ = flipped ? -10.0f : 10000.0f;
  PostMenuRenderSetup(camera, 6, -48, false, eye, target, nearZ, farZ);
  PostMenuRenderSetup(camera, 1, -48, true, eye, target, nearZ, farZ);
  PostMenuRenderSetup(camera, 1, 128, true, eye, target, nearZ, farZ);
  // Follows the set-up posted at the same queue and priority, whose states and camera these draws
  // need.
  PostScreenEffectPoolDraws(1, 128);
  MenuIF::UpdateMenuSe();
}

// One set of counters shared by all callers, created on the first call; the pointer stays valid
// until exit.
ui::window::HoverScrollCounters* GetHoverScrollCounters() {
  static ui::window::HoverScrollCounters counters;
  return &counters;
}

ui::text::TextMenuHooks MenuTextHooks() {
  ui::text::TextMenuHooks hooks;
  hooks.expandNameTags = [](const char* tag, std::string* name) {
    char buffer[256];
    const bool found = MenuIF::ResolveNameTag(buffer, sizeof buffer, tag);
    *name = buffer;
    return found;
  };
  hooks.getConfigButtonType = MenuIF::GetConfigButtonType;
  hooks.getConfigKeyAssign = MenuIF::GetConfigKeyAssign;
  hooks.menuManagerExists = [] { return GetMenuObjManager() != nullptr; };
  // The manager is looked up at each call, so the hooks can be installed before it exists and
  // outlast it. Without a manager the root index is -1 and the type name is empty.
  hooks.getMenuRootIndex = [] {
    const CMenuObjManager* manager = GetMenuObjManager();
    return manager != nullptr ? manager->GetRootIndex() : -1;
  };
  hooks.getFocusedMenuTypeName = [] {
    const CMenuObjManager* manager = GetMenuObjManager();
    return manager != nullptr ? manager->GetFocusedTypeName() : std::string();
  };
  return hooks;
}

// Stores the function without calling it; the getter answers null until one is set.
void TitleBootSetGameDataInit(bool (*gameDataInit)()) { gGameDataInit = gameDataInit; }
GameDataInitFn TitleBootGetGameDataInit() { return gGameDataInit; }

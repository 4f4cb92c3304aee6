// The menu 3D background: while a menu backdrop is up (system flag 24) the
// field view is put aside and a small map ("sim:/map/menumap.dat"), a
// particle model ("sim:/UI/MenuParticleBG.dat") and a black floor are
// drawn behind the menu, with the one menu model (menu_model.h) in front of
// its camera. The free functions here are what menu screens call.
#pragma once
#include <cstdint>

#include "gfx/model/chara_object.h"

class RenderWorker;

// Services of app/ the background reaches: pushing the draw environment
// (`UpdateDrawEnvironment`). A missing hook is skipped.
struct MenuBackgroundHooks {
  void (*pushDrawEnvironment)() = nullptr;
};
void SetMenuBackgroundHooks(const MenuBackgroundHooks& hooks);
const MenuBackgroundHooks& GetMenuBackgroundHooks();

// The draw-environment values the menu model sets: the menu-model
// character, the outline mode and its nine values (the model sets values
// 1, 7 and 9 to 0.7, 0.9 and 0.1) and the encounter-range value of the
// menu-model character.
struct MenuModelDrawEnv {
  CharaHandle character = 0;
  uint8_t outlineMode = 0;
  float outline[9] = {};
  float encounterRange = 0;
};
MenuModelDrawEnv& GetMenuModelDrawEnv();
// The model makes its character and camera the draw environment's.
void SetMenuModelCharacter(CharaHandle character);
void SetMenuModelCamera(uint64_t camera);

void InitMenuBackground();
void TermMenuBackground();
void ShowMenuBackground();
void HideMenuBackground();
void ShowMenuModel(int32_t id, int32_t variant);
void HideMenuModel();
void UpdateMenuBackground();
// Posts the backdrop while a menu backdrop is up.
void DrawMenuBackground();
void ReselectMenuModel(int32_t id);
void PlayMenuModelIdle();
void SetMenuModelHidden(bool on);
void RotateMenuModelLeft();
void RotateMenuModelRight();
// Posts a draw command that calls `fn` with the six values when its queue is
// drawn: on queue 7 into the renderer's immediate command ring, otherwise
// into the render list of the draw queue at `priority`. False when nothing
// was posted (unknown or full queue, no function, outside a frame).
using DrawStateFn = void (*)(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
bool PostDrawStateCall(int queue, int32_t priority, DrawStateFn fn, int32_t a, int32_t b, int32_t c, int32_t d,
                       int32_t e, int32_t f);

// System flag 24: a menu backdrop is up.
bool IsMenuBackgroundOn();
// The particle pool the background hands the renderer while it is shown
// (null: the main pool).
RenderWorker* GetMenuBackgroundPool();
// 1 while the background is shown.
int32_t GetMenuBackgroundMode();
// The menu map built by ShowMenuModel (0 without one).
uint64_t GetMenuMap();

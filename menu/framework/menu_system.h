// The menu framework as the engine core uses it: the menu system's stages
// and per-frame bodies, the menu 3D background, the game-data start-up the
// boot runs (menu/scene/title_boot.h) and the menu object manager.
#pragma once
#include <cstdint>
#include <string>

#include "menu/framework/menu_manager.h"
#include "ui/text/text_hooks.h"

class RenderWorker;

namespace ui::window {
struct HoverScrollCounters;
}

// Menu-system stage 1 (system start-up): the primitive buffers, the font
// manager, the menu camera, the screen and model effect pools and the
// string dictionary. MenuSystemTerm undoes it in reverse.
void MenuSystemInit();
void MenuSystemTerm();
// Menu-system stage 2 (game-data start-up): the scene manager, the menu
// manager and the menu sound table; one log line tells what was built.
void MenuSystemInit2();
void MenuSystemTerm2();
// Work thread, once per frame before every scene task (the menu mode's
// update task): the developer edit toggle (flag 8, button 0x8000 held and
// 0x20 pressed) and the developer camera (flag 8, edit switch on, 0x8000
// held: the analog axes move it by 10 a frame, 0x4000 returns it), then the
// pad state refresh and the screen effect pools.
void MenuSystemUpdate();
// The developer keys' chord: system flag 8, the menu edit switch on and pad
// button 0x8000 held (the camera above, the scenes' stepping and layout keys).
bool MenuDeveloperChordHeld();
// Work thread, once per frame (the menu mode's draw task): the menu camera
// from the render aspect (layout centre (640, 360) plus the developer
// offset, up -y, a vertical field of view of pi/4) and the menu render
// set-up posted into draw queue 6 at priority -48 and into draw queue 1 at
// -48 and 128 (queue 1's set-up first clears depth and stencil): depth test
// and writes off, no culling, source-alpha blending, linear filtering on
// sampler 0, shader switch b0 off and vector c0 (1, 0, 0, 0), then the
// camera's view and projection. Everything posted later at those priorities
// or above draws in the 1280 x 720 layout space. Then the screen effect
// pools' draws (queue 1, 128) and the menu sounds' frame.
void MenuSystemDraw();
// The developer camera's offset (dx, dy, dz).
float* GetMenuDebugCameraOffset();

// A menu-mode singleton with one buffer that stays empty.
class CMainGlobal {
 public:
  void* buffer = nullptr;
};
CMainGlobal* GetMainGlobal();

// The menu answers of the text layer's hooks (manager, focus; names and the
// button settings come with the game settings and stay "nothing" until then).
ui::text::TextMenuHooks MenuTextHooks();
// The two hover counters (upward, downward) that menu lists raise for every
// frame the pointer rests on their scroll zones; a reader that scrolls
// clears both. No list raises them yet.
ui::window::HoverScrollCounters* GetHoverScrollCounters();

// The game-data start-up that the title boot runs (installed by the
// program before TitleBootRegister).
void TitleBootSetGameDataInit(bool (*gameDataInit)());
using GameDataInitFn = bool (*)();
GameDataInitFn TitleBootGetGameDataInit();
// The id of the conversation's talk window, -1 before it was entered.
int32_t GetMenuDemoWindowId();

/*
 * Runs the menu system's two per-frame tasks and carries each opened scene from creation to
 * deletion. OpenMenuScene creates the scene, its record and a start task; that task begins the
 * scene on its second run and hands over to an update and a draw task, and the update task closes
 * the record when the scene is done. Open records sit in gOpen, while the fade and the saved frame
 * interval are single values shared by all scenes. MenuModeTerm2 closes open records and so must
 * run before MenuModeTerm, which only empties the list.
 */
#include "menu/scene/menu_mode.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/render_system.h"
#include "input/bindings/binding_manager.h"
#include "input/input.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/model/menu_background.h"
#include "menu/framework/menu_system.h"
#include "menu/framework/scene_base.h"
#include "menu/scene/install.h"
#include "menu/scene/menu_scenes.h"
#include "menu/system/mem_card.h"
#include "menu/system/name_entry.h"
#include "menu/system/name_entry_pages.h"

namespace {

// The mode's tasks and the scene tasks share this priority. The mode's update task is created
// first and runs first, so scenes see the input state it has just refreshed.
constexpr int kPriority = 129;
constexpr int32_t kActionPauseGame = 22, kActionMainMenu = 18, kActionCancel = 49;

// Indexed by MenuTaskLabel: system update, system draw, scene start, scene update, scene draw. The
// hex escape ends at the bracket, so \x03 is a single byte.
const char* const kLabels[] = {"\x03(4)Work2DSystem\x03(0)", "\x03(4)Draw2DSystem\x03(0)", "\x03(4)Init2DScene\x03(0)",
                               "\x03(4)Work2DScene\x03(0)", "\x03(4)Draw2DScene\x03(0)"};

TaskHandle gModeUpdate = 0;
TaskHandle gModeDraw = 0;
// Plain pointers in opening order; a record takes itself out and deletes itself in Close.
std::vector<MenuSceneRecord*> gOpen;
CSysTexObj gFadeTexture;
int32_t gFadeAlpha = 0;
int32_t gFadeAlphaUsed = 0;
int32_t gSavedFrameInterval = 1;

void MenuModeUpdateTask(TaskHandle) { MenuSystemUpdate(); }
void MenuModeDrawTask(TaskHandle) { MenuSystemDraw(); }

MenuSceneRecord* RecordOf(TaskHandle self) { return static_cast<MenuSceneRecord*>(TaskGetUserData(&self)); }

void SceneUpdateTask(TaskHandle self);
void SceneDrawTask(TaskHandle self);

// With the counter at 0 the run only counts; with it at 1 the scene begins, updates and draws
// once, and the task replaces itself with the two lasting ones.
void SceneStartTask(TaskHandle self) {
  MenuSceneRecord* record = RecordOf(self);
  if (!record) return;
  if (record->startCounter > 0) {
    record->scene->Begin();
    MenuDrawFade();
    record->scene->Update();  // the start run ignores the answer
    record->scene->Draw();
    // Created while queue 1 is running, this task has its first run in the next frame, so the
    // first answer that can close the scene comes one frame after Begin.
    TaskCreate(&record->updateTask, 1, SceneUpdateTask, kPriority, record, kLabels[3]);
    TaskCreate(&record->drawTask, 6, SceneDrawTask, kPriority, record, kLabels[4]);
    TaskKill(&record->startTask);
    record->startTask = 0;
  }
  ++record->startCounter;
}

// Developer scene stepping between ids 2 and 8 (flag 8, edit switch on,
// button 0x8000 held, 0x200 / 0x100 in auto-repeat).
int32_t SteppedSceneId(const MenuSceneRecord* record) {
  const CSysInput& input = CSysInput::GetInstance();
  if (!GetMenuObjManager() || !MenuDeveloperChordHeld() || !(input.GetRepeat(-1) & 0x300)) return 0;
  if (record->id < 2 || record->id > 8) return 0;
  int32_t id = record->id;
  // The repeat bits only open the gate; the pressed bits choose the direction. With both pressed,
  // 7 + 1 - 1 stays 7, and at the edge 8 + 1 is clamped to 8. Either answer is nonzero, so the
  // caller reopens the same id; 0 alone means no step.
  const uint32_t pressed = input.GetPressed(-1);
  if (pressed & 0x200) ++id;
  if (pressed & 0x100) --id;
  id = std::clamp(id, 2, 8);
  return id;
}

void SceneUpdateTask(TaskHandle self) {
  MenuSceneRecord* record = RecordOf(self);
  // Flag 5 stops the scene before its Update, so it can neither advance nor close. SceneDrawTask
  // does not test the flag and keeps drawing.
  if (!record || GetSystemFlag(5)) return;
  const bool done = record->scene->Update();
  // Flag 23 closes the scene even if it is not done, except while flag 2 is set. Update has
  // already run for this frame by then.
  if (done || (GetSystemFlag(23) && !GetSystemFlag(2))) {
    // Close frees the record, so the return below has to come before the stepping code reads it.
    record->Close();
    if (CMenuObjManager* manager = GetMenuObjManager()) manager->ShowAll();
    return;
  }
  // The next id is worked out before Close, because it is read from the record that Close deletes.
  const int32_t next = SteppedSceneId(record);
  if (next != 0) {
    record->Close();
    OpenMenuScene(next);
  }
}

void SceneDrawTask(TaskHandle self) {
  MenuSceneRecord* record = RecordOf(self);
  if (!record) return;
  MenuDrawFade();
  record->scene->Draw();
}

MenuQuadPost FullScreenQuad(uint32_t color, uint8_t textureMode) {
  MenuQuadPost post = MenuRectQuad(6, -32, 0, 0, 1280, 720, color);
  // The post holds the address of a file-level object, which stays valid after this function
  // returns.
  post.texture = &gFadeTexture;
  post.textureMode = textureMode;
  return post;
}

}  // namespace

const char* MenuTaskLabel(int which) { return which >= 0 && which < 5 ? kLabels[which] : ""; }

void MenuModeInit() {
  MenuSystemInit();
  TaskCreate(&gModeUpdate, 1, MenuModeUpdateTask, kPriority, nullptr, kLabels[0]);
  TaskCreate(&gModeDraw, 6, MenuModeDrawTask, kPriority, nullptr, kLabels[1]);
  gOpen.clear();
  DebugPrintf("menu mode: update and draw tasks at priority %d\n", kPriority);
}

void MenuModeTerm() {
  MenuSystemTerm();
  TaskKill(&gModeUpdate);
  TaskKill(&gModeDraw);
  gModeUpdate = gModeDraw = 0;
  gOpen.clear();
}

// The factories are registered before MenuSystemInit2, so they are in place when the menu manager
// is set up.
void MenuModeInit2() {
  SetMenuRootFactory(26, MakeInstallRoot);
  SetMenuRootFactory(17, MakeMemCardRoot);
  SetMenuRootFactory(18, MakeNameEntryRoot);
  BuildNameEntryPages();
  MenuSystemInit2();
}

// Each Close removes its own record from gOpen, which is what ends the loop; the newest scene goes
// first.
void MenuModeTerm2() {
  while (!gOpen.empty()) gOpen.back()->Close();
  MenuSystemTerm2();
}

MenuSceneRecord* OpenMenuScene(int32_t id) {
  gSavedFrameInterval = gFrameInterval;
  gFrameInterval = 1;
  gFadeAlpha = 0;
  gFadeTexture.Release();
  gFadeTexture.Init("KW_RI_CUSTOM_HALF_COLOR", nullptr);
  CSysInput::GetInstance().SetUiInputDevice(GetPlayerDeviceIndex(0));
  SetSystemFlag(7, 0);
  CSceneBase* scene = CreateMenuScene(id);
  // An id without a scene leaves here, before a record or a task exists.
  if (!scene) return nullptr;
  auto* record = new MenuSceneRecord;
  record->id = id;
  record->scene = scene;
  gOpen.push_back(record);
  // The record is the task's user data, so it must outlive the task; Close therefore kills the
  // tasks before deleting it.
  TaskCreate(&record->startTask, 1, SceneStartTask, kPriority, record, kLabels[2]);
  return record;
}

void MenuSceneRecord::Close() {
  TaskKill(&updateTask);
  TaskKill(&drawTask);
  // A start task that has not begun the scene would run on a freed record.
  TaskKill(&startTask);
  auto it = std::find(gOpen.begin(), gOpen.end(), this);
  // The record leaves the list before End runs, so code called from there no longer finds it among
  // the open scenes.
  if (it != gOpen.end()) gOpen.erase(it);
  scene->End();
  if (VBindingInfoMgr* bindings = GetBindingManager()) {
    bindings->SetActionMaskBit(kActionPauseGame, true);
    bindings->SetActionMaskBit(kActionMainMenu, true);
    // Takes the cancel press that may have closed the menu, so that the same press does not also
    // act on what comes next.
    bindings->ConsumePressed(kActionCancel, INT_MAX);
  }
  const int32_t closedId = id;
  delete scene;
  // The record must have been made with new. From here on only globals and the copied closedId may
  // be used.
  delete this;
  gFadeTexture.Release();
  gFrameInterval = gSavedFrameInterval;
  RenderSystem::Get().SetRenderWorker(GetMenuBackgroundPool());
  GetGameData().UpdateItemCollectionRate();
  DebugPrintf("menu scene %d closed: flags 3 %d, 9 %d, frame interval %d\n", int(closedId), int(GetSystemFlag(3)),
              int(GetSystemFlag(9)), int(gFrameInterval));
}

// A scene that is opened but not yet begun has no draw task, so this can be false while gOpen
// holds a record.
bool IsMenuSceneOpen() {
  for (const MenuSceneRecord* record : gOpen)
    if (TaskIsAlive(&record->drawTask)) return true;
  return false;
}

const std::vector<MenuSceneRecord*>& GetOpenMenuScenes() { return gOpen; }

void MenuDrawFade() {
  if (!GetSystemFlag(24)) return;
  PostMenuQuad(FullScreenQuad(0xFFFFFFFFu, 0));
  int32_t alpha;
  // The stored value passes 255 and is pulled back on the next call: 240 becomes 260, then 255,
  // then 275. The alpha used is capped separately and stays at 255 throughout.
  if (gFadeAlpha > 255) {
    gFadeAlpha = 255;
    alpha = 255;
  } else {
    gFadeAlpha += 20;
    alpha = std::min(gFadeAlpha, 255);
  }
  // The first call after opening uses 20, or 0x14, which goes into the top byte of the tint:
  // 0x14E6C882.
  gFadeAlphaUsed = alpha;
  // (0.9019608, 0.78431374, 0.50980395) with the fade's alpha.
  PostMenuQuad(FullScreenQuad((uint32_t(alpha) << 24) | 0x00E6C882u, 1));
}

// May briefly read above 255, such as 260; GetMenuFadeAlphaUsed gives the capped value.
int32_t GetMenuFadeAlpha() { return gFadeAlpha; }
int32_t GetMenuFadeAlphaUsed() { return gFadeAlphaUsed; }

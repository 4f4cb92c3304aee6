/*
 * Turns a scene id into a new menu scene and runs that scene as a thin shell over the shared menu
 * object manager. A menu scene's constructor picks and resets its root and, except for the battle
 * menu, holds the game through system flags; Begin, Update, Draw and End then forward to the
 * manager, and the destructor lifts the hold. Root selection, flags and the save mode live outside
 * the scene objects, so constructor and destructor must stay matched.
 */
#include "menu/scene/menu_scenes.h"

#include <new>

#include "field/event/screen_fade.h"
#include "input/input.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/framework/menu_system.h"
#include "menu/scene/test_scenes.h"
#include "menu/system/mem_card.h"
#include "menu/system/name_entry.h"
#include "script/game_commands/game_commands.h"
#include "ui/text/string_dic.h"

using script::game_commands::Environment;

namespace {

constexpr int32_t kOpenSound = 6, kCloseSound = 7;
// Written by the CSceSave constructor and never cleared, so it keeps the mode of the latest save
// or load scene after that scene closes; it is 0 until the first one.
int32_t gMemCardMode = 0;

CMenuObjManager* Manager() { return GetMenuObjManager(); }

void SelectRootAndReset(int root) {
  if (CMenuObjManager* m = Manager()) {
    m->SelectRoot(root);
    m->ResetAll();
  }
}

// The two flags move as a pair: a scene that passes true in its constructor must pass false in its
// destructor, or the hold outlives it.
void HoldGame(bool on) {
  MenuIF::SetSystemFlag3(on);
  MenuIF::SetSystemFlag9(on);
}

// Layout editing keys (flag 8 and the edit switch, button 0x8000 held):
// 0x40 rebuilds the text dictionary (when allowed), 0x80 reloads the layout.
void DeveloperKeys(bool texts) {
  CMenuObjManager* m = Manager();
  if (!m || !MenuDeveloperChordHeld()) return;
  const uint32_t pressed = CSysInput::GetInstance().GetPressed(-1);
  if (texts && (pressed & 0x40)) ReloadStringDic();
  if (pressed & 0x80) (void)m->LoadMenuLayout("sim:/UI/MenuPos.bin");
}

// Covers 360 rows from y down: CSceMenu's bars span -360 to 0 and 720 to 1080, the areas just
// above and below a 1280 by 720 picture.
MenuQuadPost BlackBar(float y) { return MenuRectQuad(1, 128, 0, y, 1280, 360, 0xFF000000u); }

}  // namespace

void CSceMenuBase::Begin() {
  if (CMenuObjManager* m = Manager()) m->BeginFocused();
}
void CSceMenuBase::End() {
  if (CMenuObjManager* m = Manager()) m->EndFocused();
}
bool CSceMenuBase::Update() {
  CMenuObjManager* m = Manager();
  if (!m) return false;
  m->UpdateFocused();
  // The input pass decides whether the scene is done, and it runs on the tree as just updated.
  return m->InputFocused();
}
void CSceMenuBase::Draw() {
  if (CMenuObjManager* m = Manager()) m->DrawAll();
}

CSceMenu::CSceMenu(CSceneManager* manager) : CSceMenuBase(manager) {
  MenuIF::PlaySystemSe(kOpenSound);
  HoldGame(true);
  SelectRootAndReset(1);
  MenuIF::RequestHalfCaptureAfterPost();
  // Must be read before Begin, which sets the value to 0; the destructor puts this copy back.
  savedEnvironment6 = Environment().menuReturn;
}
CSceMenu::~CSceMenu() {
  Environment().menuReturn = savedEnvironment6;
  HoldGame(false);
  MenuIF::PlaySystemSe(kCloseSound);
}
void CSceMenu::Begin() {
  Environment().menuReturn = 0;
  CSceMenuBase::Begin();
}
bool CSceMenu::Update() {
  const bool done = CSceMenuBase::Update();
  DeveloperKeys(true);
  return done;
}
void CSceMenu::Draw() {
  PostMenuQuad(BlackBar(-360.0f));
  PostMenuQuad(BlackBar(720.0f));
  CSceMenuBase::Draw();
}

CSceShop::CSceShop(CSceneManager* manager) : CSceMenuBase(manager) {
  MenuIF::PlaySystemSe(kOpenSound);
  HoldGame(true);
  SelectRootAndReset(12);
  MenuIF::RequestHalfCaptureAfterPost();
}
CSceShop::~CSceShop() {
  HoldGame(false);
  MenuIF::PlaySystemSe(kCloseSound);
}
bool CSceShop::Update() {
  const bool done = CSceMenuBase::Update();
  DeveloperKeys(true);
  return done;
}

CTestSceGradeShop::CTestSceGradeShop(CSceneManager* manager) : CSceMenuBase(manager) {
  HoldGame(true);
  SelectRootAndReset(19);
}
CTestSceGradeShop::~CTestSceGradeShop() { HoldGame(false); }

CSceSpectacles::CSceSpectacles(CSceneManager* manager) : CSceMenuBase(manager) {
  HoldGame(true);
  MenuIF::SetSystemFlag24(1);
  SelectRootAndReset(22);
  MenuIF::RequestHalfCaptureAfterPost();
}
CSceSpectacles::~CSceSpectacles() {
  HoldGame(false);
  MenuIF::SetSystemFlag24(0);
}

CSceName::CSceName(CSceneManager* manager) : CSceMenuBase(manager) {
  HoldGame(true);
  SelectRootAndReset(18);
  // Comes after ResetAll, so the reset cannot undo the strings set here. The cast gives null for a
  // missing root or one of another type, and the step is then skipped.
  if (CMenuObjManager* m = Manager())
    if (auto* entry = dynamic_cast<CMenuObjString*>(m->GetRoot(18))) entry->SetStrings("", "", 10);
  MenuIF::RequestHalfCaptureAfterPost();
}
CSceName::~CSceName() { HoldGame(false); }
void CSceName::Begin() {
  CSceMenuBase::Begin();
  StartFadeIn(0.0f);  // a fade over the field ends at once
}

CSceBtlMenu::CSceBtlMenu(CSceneManager* manager) : CSceMenuBase(manager) { SelectRootAndReset(5); }
CSceBtlMenu::~CSceBtlMenu() { CSysInput::GetInstance().SetUiInputDevice(GetPlayerDeviceIndex(0)); }
bool CSceBtlMenu::Update() {
  // While flag 23 is up, the cancel bit 0x2000 is added before the base pass, so the menu reads it
  // as both a press and a repeat in this same frame.
  if (MenuIF::IsSystemFlag23()) {
    CSysInput& input = CSysInput::GetInstance();
    input.AddRepeat(0x2000, -1);
    input.AddPressed(0x2000, -1);
  }
  const bool done = CSceMenuBase::Update();
  DeveloperKeys(false);
  return done;
}

CSceSave::CSceSave(CSceneManager* manager, int32_t saveMode) : CSceMenuBase(manager), mode(saveMode) {
  HoldGame(true);
  if (CMenuObjManager* m = Manager()) m->SelectRoot(17);
  // The mode goes to the global and to the screen before ResetAll, so a reset that reads either
  // one sees the new value. The global is set even when root 17 is missing or of another type.
  // CSceLoad, for example, passes 1 here.
  gMemCardMode = mode;
  if (CMenuObjManager* m = Manager()) {
    if (auto* screen = dynamic_cast<CMenuObjMemCard*>(m->GetRoot(17))) screen->mode = mode;
    m->ResetAll();
  }
  MenuIF::RequestHalfCaptureAfterPost();
  MenuIF::PlaySystemSe(kOpenSound);
}
CSceSave::~CSceSave() {
  HoldGame(false);
  MenuIF::PlaySystemSe(kCloseSound);
}

CSceConfig::CSceConfig(CSceneManager* manager) : CSceMenuBase(manager) {
  HoldGame(true);
  SelectRootAndReset(20);
  MenuIF::RequestHalfCaptureAfterPost();
  MenuIF::PlaySystemSe(kOpenSound);
}
CSceConfig::~CSceConfig() {
  HoldGame(false);
  MenuIF::PlaySystemSe(kCloseSound);
}

CSceSoundTheater::CSceSoundTheater(CSceneManager* manager) : CSceMenuBase(manager) {
  HoldGame(true);
  MenuIF::SetSystemFlag24(1);
  SelectRootAndReset(25);
  MenuIF::RequestHalfCaptureAfterPost();
  MenuIF::SoundTheaterLoad();
}
CSceSoundTheater::~CSceSoundTheater() {
  // Undoes the constructor from its last step back: the theater data goes while the game is still
  // held.
  MenuIF::SoundTheaterUnload();
  HoldGame(false);
  MenuIF::SetSystemFlag24(0);
}

CSceInstall::CSceInstall(CSceneManager* manager) : CSceMenuBase(manager) {
  HoldGame(true);
  SelectRootAndReset(26);
  MenuIF::RequestHalfCaptureAfterPost();
  MenuIF::PlaySystemSe(kOpenSound);
}
CSceInstall::~CSceInstall() {
  HoldGame(false);
  MenuIF::PlaySystemSe(kCloseSound);
}

int32_t GetMemCardSceneMode() { return gMemCardMode; }

// Creating a scene already acts on shared state, because the constructors set flags and select
// roots. A failed allocation returns null just as an id without a scene does, so a caller cannot
// tell the two apart.
CSceneBase* CreateMenuScene(int32_t id) {
  CSceneManager* m = GetSceneManager();
  switch (id) {
    case 2: return new (std::nothrow) CSceMenu(m);
    case 3: return new (std::nothrow) CSceShop(m);
    case 4: return new (std::nothrow) CTestSceGradeShop(m);
    case 5: return new (std::nothrow) CSceSpectacles(m);
    case 6:
    case 17: return new (std::nothrow) CTestSceFont(m);
    case 7: return new (std::nothrow) CTestSceSprite(m);
    case 8: return new (std::nothrow) CSceName(m);
    case 10: return new (std::nothrow) CSceBtlMenu(m);
    case 11: return new (std::nothrow) CSceSave(m);
    case 12: return new (std::nothrow) CSceLoad(m);
    case 13: return new (std::nothrow) CSceConfig(m);
    case 14: return new (std::nothrow) CSceSoundTheater(m);
    case 15: return new (std::nothrow) CSceInstall(m);
    case 16: return new (std::nothrow) CTestSceTemp(m);
    default: return nullptr;
  }
}

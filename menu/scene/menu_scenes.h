// The scene factory and the menu scenes. Each scene selects one of the menu
// manager's root menus, sets the system flags that hold the game while it
// is open, plays the open and close sounds, asks for the screen copy the
// menu backdrop shows, and forwards the manager's per-frame passes.
//
//   id  class               root  flags      sounds  capture
//   2   CSceMenu            1     3 9        6 7     yes (and environment value 6)
//   3   CSceShop            12    3 9        6 7     yes
//   4   CTestSceGradeShop   19    3 9        -       no
//   5   CSceSpectacles      22    3 9 24     -       yes
//   6   CTestSceFont        -     3 9        -       no
//   7   CTestSceSprite      -     9          -       no
//   8   CSceName            18    3 9        -       yes
//   10  CSceBtlMenu         5     -          -       no
//   11  CSceSave            17    3 9        6 7     yes
//   12  CSceLoad            17    3 9        6 7     yes
//   13  CSceConfig          20    3 9        6 7     yes
//   14  CSceSoundTheater    25    3 9 24     -       yes
//   15  CSceInstall         26    3 9        6 7     yes
//   16  CTestSceTemp        -     9          -       no
//   17  CTestSceFont        -     3 9        -       no
// Every other id has no scene.
#pragma once
#include <cstdint>

#include "menu/framework/scene_base.h"

// A scene running the menu manager's focused tree: Begin/End/Update/Draw
// are the manager's passes (nothing without a manager).
class CSceMenuBase : public CSceneBase {
 public:
  using CSceneBase::CSceneBase;
  void Begin() override;
  void End() override;
  bool Update() override;
  void Draw() override;
};

class CSceMenu : public CSceMenuBase {
 public:
  explicit CSceMenu(CSceneManager* manager);
  ~CSceMenu() override;
  void Begin() override;
  bool Update() override;
  void Draw() override;
  uint8_t savedEnvironment6 = 0;
};

class CSceShop : public CSceMenuBase {
 public:
  explicit CSceShop(CSceneManager* manager);
  ~CSceShop() override;
  bool Update() override;
};

class CTestSceGradeShop : public CSceMenuBase {
 public:
  explicit CTestSceGradeShop(CSceneManager* manager);
  ~CTestSceGradeShop() override;
};

class CSceSpectacles : public CSceMenuBase {
 public:
  explicit CSceSpectacles(CSceneManager* manager);
  ~CSceSpectacles() override;
};

class CSceName : public CSceMenuBase {
 public:
  explicit CSceName(CSceneManager* manager);
  ~CSceName() override;
  void Begin() override;
};

class CSceBtlMenu : public CSceMenuBase {
 public:
  explicit CSceBtlMenu(CSceneManager* manager);
  ~CSceBtlMenu() override;
  bool Update() override;
};

class CSceSave : public CSceMenuBase {
 public:
  explicit CSceSave(CSceneManager* manager, int32_t mode = 0);
  ~CSceSave() override;
  int32_t mode;
};

class CSceLoad : public CSceSave {
 public:
  explicit CSceLoad(CSceneManager* manager) : CSceSave(manager, 1) {}
};

class CSceConfig : public CSceMenuBase {
 public:
  explicit CSceConfig(CSceneManager* manager);
  ~CSceConfig() override;
};

class CSceSoundTheater : public CSceMenuBase {
 public:
  explicit CSceSoundTheater(CSceneManager* manager);
  ~CSceSoundTheater() override;
};

class CSceInstall : public CSceMenuBase {
 public:
  explicit CSceInstall(CSceneManager* manager);
  ~CSceInstall() override;
};

// A new scene of the id's class for the scene manager; null for an id
// without a scene.
CSceneBase* CreateMenuScene(int32_t id);
// The mode word the save and load scenes give the save/load root (0 save,
// 1 load), for the root that comes with the save screens.
int32_t GetMemCardSceneMode();

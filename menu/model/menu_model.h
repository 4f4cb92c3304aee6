// The one menu 3D model: a party member in the costume he wears, or a
// monster of the monster book, loaded from its character pack, shown in
// front of the camera "MenuTestCamera" and turned by the player. Menu
// screens reach it through the free functions of menu_background.h.
#pragma once
#include <cstdint>
#include <string>

#include "engine/task.h"
#include "gfx/model/chara_object.h"

class CharaPack;

// Model name and motion define of a monster id: the fixed rows of 430-435,
// else the name block of its monster record; false when the id has none (no
// fixed row and no monster record).
bool GetMenuMonsterModel(int32_t id, std::string* model, std::string* motionDefine);
// The monster book camera of a monster id (above 9) from its record: set 1,
// or set 2 for variant 1. False without a record, or for a set that is not
// finite or whose eye is its focus point.
bool GetMenuMonsterCamera(int32_t id, int32_t variant, float eye[3], float focus[3]);
// The place of the model on the menu floor after a turn to `angle`:
// monsters 276, 277, 364 and 365 stand on a circle of radius 35, every
// other model turns in place at the origin.
Vec3 MenuModelPlace(int32_t modelId, float angle);

class C3DChara {
 public:
  static constexpr float kTurnStep = 0.06666667f;
  static constexpr float kFieldOfView = 0.22340214f;

  C3DChara() = default;
  virtual ~C3DChara();
  C3DChara(const C3DChara&) = delete;
  C3DChara& operator=(const C3DChara&) = delete;

  void Select(int32_t id, bool sync);
  void Release(bool immediate);
  void Reselect(int32_t id);
  // Reselects a party member whose title has changed since he was chosen.
  void Update();
  void PlayIdleMotion();
  // -1 or +1 turns by one step; 0 turns back to 0. Nothing without a
  // character object.
  void Rotate(int32_t direction);
  void SetFlag9(bool on);
  void LoadPack(bool sync);
  void ReleasePack(bool immediate);
  void CreateObject();

  CharaPack* pack = nullptr;
  TaskHandle loadTask = 0;
  TaskHandle releaseTask = 0;
  uint64_t packFile = 0;
  CharaHandle character = 0;
  uint64_t camera = 0;
  int32_t modelId = 0;
  int32_t kind = 0;  // 0 none, 1 party member, 2 monster
  std::string modelName;
  std::string packPath;
  bool needsPack = false;
  bool packLoading = false;
  bool objectMade = false;
  int32_t cameraVariant = 0;
  float angle = 0;
  int32_t costume = 0;
  bool selected = false;

 private:
  static void TaskLoad(TaskHandle self);
  static void TaskRelease(TaskHandle self);
  void FinishLoad();
  void PlaceOnCircle();
};

// The process-wide menu model.
C3DChara& GetMenuModel();

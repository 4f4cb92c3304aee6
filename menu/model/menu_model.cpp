#include "menu/model/menu_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "battle/core/tables/tables.h"
#include "engine/file/file_handle.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "field/event/party_models.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/render/named_camera.h"
#include "input/input.h"
#include "menu/model/menu_background.h"

namespace {

// Monsters whose model does not come from their record.
struct FixedMonster {
  int32_t id;
  char model[24];
  char motionDefine[32];
};
constexpr FixedMonster kFixedMonsters[] = {
    {430, "BOM_M210A", "BOM_M213A_DEF"}, {431, "BOM_M211A", "BOM_M213A_DEF"}, {432, "BOM_M212A", "BOM_M213A_DEF"},
    {433, "BOM_M213A", "BOM_M213A_DEF"}, {434, "BOM_M214A", "BOM_M213A_DEF"}, {435, "BOM_M215A", "BOM_M213A_DEF"},
};

// Monster models whose dynamic bones are left as they are.
constexpr const char* kKeepDynamicBones[] = {"TOR_C001_BTL00", "TOR_C000_BTL00", "TOR_C000_BTL001", "TOR_C000_BTL002",
                                             "TOR_C000P"};

constexpr int32_t kCircleIds[] = {276, 277, 364, 365};
constexpr float kCircleRadius = 35.0f;
constexpr int kPackTaskPriority = 129;
// Longest model name a character pack path is made from (the model set's
// name field).
constexpr size_t kModelNameLimit = 31;

bool OnCircle(int32_t id) {
  for (int32_t c : kCircleIds)
    if (c == id) return true;
  return false;
}

// A name from game state or the battle tables that would leave the
// "chara/" folder or overflow the name buffers makes no path.
bool IsPlainModelName(const std::string& name) {
  if (name.empty() || name.size() > kModelNameLimit) return false;
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

C3DChara gModel;

// The monster record's name block (model name, motion define) and its two
// camera sets (eye, then focus point; three f32 each).
constexpr uint32_t kRecordModelName = 12, kRecordMotionDefine = 20;
constexpr uint32_t kRecordCameraA = 268, kRecordCameraB = 300, kRecordEnd = 324;
// The pad bits that, held together while system flag 8 is set, show a
// monster from its second camera set.
constexpr uint32_t kCameraSwitchBits = 0x10000u | 0x20000u;

// A monster's record long enough for the fields the menu model reads.
const uint8_t* MonsterRecord(int32_t id) {
  const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
  return r && BTL::BtlLength(r) >= kRecordEnd ? r : nullptr;
}

// A pack whose character is being released in the background.
struct PendingRelease {
  CharaPack* pack;
  CharaHandle waiting;
};

}  // namespace

bool GetMenuMonsterModel(int32_t id, std::string* model, std::string* motionDefine) {
  for (const FixedMonster& f : kFixedMonsters) {
    if (f.id != id) continue;
    *model = f.model;
    *motionDefine = f.motionDefine;
    return true;
  }
  // Other monsters name their model and motion define in the name block of
  // their record.
  const uint8_t* r = MonsterRecord(id);
  if (!r) return false;
  const char* name = BTL::BtlText(r, kRecordModelName);
  const char* define = BTL::BtlText(r, kRecordMotionDefine);
  *model = name ? name : "";
  *motionDefine = define ? define : "";
  return true;
}

bool GetMenuMonsterCamera(int32_t id, int32_t variant, float eye[3], float focus[3]) {
  const uint8_t* r = id > 9 ? MonsterRecord(id) : nullptr;
  if (!r) return false;
  const uint32_t at = variant == 1 ? kRecordCameraB : kRecordCameraA;
  bool apart = false;
  for (uint32_t k = 0; k < 3; ++k) {
    eye[k] = BTL::BtlF32(r, at + 4 * k);
    focus[k] = BTL::BtlF32(r, at + 12 + 4 * k);
    if (!std::isfinite(eye[k]) || !std::isfinite(focus[k])) return false;
    apart = apart || eye[k] != focus[k];
  }
  // A camera looking from its own focus has no direction.
  return apart;
}

Vec3 MenuModelPlace(int32_t modelId, float angle) {
  if (!OnCircle(modelId)) return {0, 0, 0};
  return {kCircleRadius * std::sin(angle), 0, kCircleRadius * std::cos(angle)};
}

C3DChara& GetMenuModel() { return gModel; }

C3DChara::~C3DChara() = default;

void C3DChara::Select(int32_t id, bool sync) {
  modelId = id;
  kind = 0;
  modelName.clear();
  packPath.clear();
  costume = 0;
  needsPack = false;
  if (id >= 1 && id <= 9) {
    kind = 1;
    const CPCStatus* status = GetPCStatus(id);
    if (status) {
      modelName = status->GetModelName();
      costume = status->GetTitle();
    }
    needsPack = true;
  } else if (id > 9) {
    kind = 2;
    needsPack = true;
    std::string define;
    if (!GetMenuMonsterModel(id, &modelName, &define)) modelName.clear();
  }
  if (needsPack) {
    char path[64] = {};
    if (kind == 1 && IsPlainModelName(modelName))
      std::snprintf(path, sizeof path, "chara/%s.dat", modelName.c_str());
    else if (kind == 2 && IsPlainModelName(modelName))
      std::snprintf(path, sizeof path, "chara/BOOK_ENEMY_%04d.dat", int(id));
    packPath = path;
  }
  selected = true;
  objectMade = false;
  if (needsPack)
    LoadPack(sync);
  else
    CreateObject();
}

void C3DChara::Release(bool immediate) {
  ReleasePack(immediate);
  objectMade = false;
  selected = false;
  SetMenuModelCharacter(0);
}

void C3DChara::Reselect(int32_t id) {
  Release(true);
  Select(id, false);
}

void C3DChara::Update() {
  if (!selected || kind != 1) return;
  const CPCStatus* status = GetPCStatus(modelId);
  if (status && status->GetTitle() != costume) Reselect(modelId);
}

void C3DChara::PlayIdleMotion() {
  if (!objectMade || !IsCharaValid(&character)) return;
  SetCharaMotion(&character, "STAY", 0, 0);
  if (kind == 2) {
    std::string model, define;
    if (GetMenuMonsterModel(modelId, &model, &define)) SetCharaMotionDefine(&character, 0, define.c_str());
    SetCharaMotion(&character, "BTL_000", 0, 0);
    for (const char* keep : kKeepDynamicBones)
      if (modelName == keep) return;
  }
  ForceUpdateDynamicBones(&character);
}

void C3DChara::PlaceOnCircle() {
  CharaObject* object = LockCharaObject(&character);
  if (!object) return;
  if (OnCircle(modelId)) object->position = MenuModelPlace(modelId, angle);
  object->yaw = object->yawTarget = angle;
  UnlockChara(&character);
}

void C3DChara::Rotate(int32_t direction) {
  if (!objectMade || !IsCharaValid(&character)) return;
  if (direction == 0)
    angle = 0;
  else if (direction > 0)
    angle -= kTurnStep;
  else
    angle += kTurnStep;
  PlaceOnCircle();
}

void C3DChara::SetFlag9(bool on) {
  if (objectMade) SetCharaFlag(&character, 9, on);
}

void C3DChara::LoadPack(bool sync) {
  packLoading = false;
  if (packPath.empty() || !FileHandle(&packFile, packPath.c_str())) {
    packFile = 0;
    return;
  }
  packLoading = true;
  FileHandleLoad(&packFile, sync);
  if (sync) {
    FinishLoad();
    return;
  }
  if (!TaskCreate(&loadTask, 1, TaskLoad, kPackTaskPriority, this, "TaskLoad")) loadTask = 0;
}

void C3DChara::TaskLoad(TaskHandle self) {
  auto* model = static_cast<C3DChara*>(TaskGetUserData(&self));
  if (!model || !FileHandleHasData(&model->packFile)) return;
  model->loadTask = 0;
  TaskKill(&self);
  model->FinishLoad();
}

void C3DChara::FinishLoad() {
  const void* data = FileHandleGetData(&packFile);
  const uint32_t size = FileHandleGetSize(&packFile, false);
  if (data && size > 0) {
    pack = new CharaPack(data, size, true, true);
    if (pack->Register(true)) {
      CreateObject();
    } else {
      delete pack;
      pack = nullptr;
    }
  }
  FileHandleRelease(&packFile, false);
  packFile = 0;
}

void C3DChara::CreateObject() {
  objectMade = true;
  // A party member's view; a monster is seen from its record's camera set,
  // the second with camera variant 1 or while system flag 8 is set and
  // player 1 holds both pad bits of the switch (a record without a usable
  // set keeps the party member's view).
  float eye[3] = {116, 100, 59};
  float focus[3] = {-411, 151, 1191};
  if (kind == 2) {
    const bool held =
        GetSystemFlag(8) != 0 && (CSysInput::GetInstance().pads[0].held & kCameraSwitchBits) == kCameraSwitchBits;
    float monsterEye[3], monsterFocus[3];
    if (GetMenuMonsterCamera(modelId, held ? 1 : cameraVariant, monsterEye, monsterFocus))
      for (int k = 0; k < 3; ++k) eye[k] = monsterEye[k], focus[k] = monsterFocus[k];
  }
  if (AcquireCamera(&camera, "MenuTestCamera")) {
    CameraSetView(camera, {eye[0], eye[1], eye[2]}, {focus[0], focus[1], focus[2]}, kFieldOfView, 10.0f, 10000.0f);
    SetMenuModelCamera(camera);
  }
  if (!CreateChara(&character, modelId)) {
    character = 0;
    return;
  }
  if (kind == 1) SetCharaFlag(&character, 9, true);
  if (!modelName.empty()) SetCharaModel(&character, modelName.c_str(), true);
  SetCharaFlag(&character, 12, false);
  SetCharaFlag(&character, 4, true);
  SetCharaFlag(&character, 1, false);
  SetCharaFlag(&character, 3, true);
  SetCharaFlag(&character, 17, false);
  PlayIdleMotion();
  if (kind == 1) {
    if (CharaObject* object = LockCharaObject(&character)) {
      object->shaderParams[0] = -0.1f;
      object->shaderParams[1] = 0.39f;
      UnlockChara(&character);
    }
  }
  SetMenuModelCharacter(character);
  if (kind == 1) SetModelPC(&character, modelId, 0);
  if (kind == 2) DebugPrintf("menu model: monster %d, model %s\n", modelId, modelName.c_str());
  angle = 0;
  PlaceOnCircle();
}

void C3DChara::ReleasePack(bool immediate) {
  if (packLoading) {
    if (TaskIsAlive(&loadTask)) TaskKill(&loadTask);
    loadTask = 0;
    if (FileHandleIsValid(&packFile)) FileHandleRelease(&packFile, false);
    packFile = 0;
  }
  if (immediate || !pack) {
    if (objectMade) {
      ReleaseCamera(&camera);
      ReleaseChara(&character, true);
    }
    if (pack) {
      pack->Unregister();
      delete pack;
      pack = nullptr;
    }
  } else {
    auto* pending = new PendingRelease{pack, character};
    ReleaseCamera(&camera);
    ReleaseChara(&character, false);
    if (!TaskCreate(&releaseTask, 1, TaskRelease, kPackTaskPriority, pending, "TaskRelease")) {
      pack->Unregister();
      delete pack;
      delete pending;
    }
    pack = nullptr;
  }
  packLoading = false;
}

void C3DChara::TaskRelease(TaskHandle self) {
  auto* pending = static_cast<PendingRelease*>(TaskGetUserData(&self));
  // The pack stays while its character is still being released.
  if (pending && pending->waiting != 0 && IsCharaValid(&pending->waiting)) return;
  if (pending) {
    pending->pack->Unregister();
    delete pending->pack;
    delete pending;
  }
  if (gModel.releaseTask == self) gModel.releaseTask = 0;
  TaskKill(&self);
}

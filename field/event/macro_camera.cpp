// The macro-camera table, its script commands, the shift task and the
// hand-back of the view after an event.
#include "field/event/macro_camera.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/person_script_commands.h"
#include "field/map/camera_data.h"
#include "field/map/environment_slots.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/model_kinds.h"
#include "field/object/scene_objects.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/named_camera.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

using script::commands::FloatArg;
using script::commands::InImage;
using script::commands::IntArg;
using script::commands::PointerArg;
using script::commands::Readable;
using script::commands::ResolveHandle;
using script::commands::StoreBytes;
using script::commands::Text;
using script::commands::TextArg;
using script::commands::TextResult;

// Offsets of the native record.
constexpr size_t kMode = 8, kType = 9, kTarget = 12, kFocus = 20, kEye = 32, kRoll = 44, kFov = 48, kNear = 52,
                 kFar = 56, kSpeed = 60, kSmooth = 64, kLimits = 68, kShift = 116, kIdA = 136, kIdB = 140,
                 kFurtherValue = 176, kPresets = 204, kPresetSize = 20;
// What set_camera_data and get_camera_data copy of a native record.
constexpr size_t kNativeCopy = 128;
// Offsets of the DREMA layout.
constexpr size_t kDremaMode = 4, kDremaTarget = 8, kDremaFloats = 12, kDremaFloatWords = 25, kDremaIdA = 128,
                 kDremaIdB = 132, kDremaFurther = 160, kDremaFurtherValue = 164, kDremaPresets = 192,
                 kDremaPresetSize = 16;
constexpr int64_t kPersonIdLimit = 65536;
constexpr int kShiftPriority = 95;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr char kMacroPrefix[] = "MacroCamera";

constexpr int kMotionPriority = 96;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLookAhead = 100.0f;

MacroCameraSlot gSlots[kMacroCameraSlots];
// The animated camera model and its motion file.
uint64_t gCameraModel = 0;
MotionController* gMotion = nullptr;
TaskHandle gMotionTask = 0;
char gName[64] = "MacroCamera";
bool gMacroActive = false;
TaskHandle gShiftTask = 0;
const char* (*gBattleCameraName)() = nullptr;

float GetF(const uint8_t* r, size_t at) { return base::LoadF32LE(r + at); }
void PutF(uint8_t* r, size_t at, float v) { base::StoreF32LE(r + at, v); }

void Copy(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// A new slot's record: eye (0, 150, -1000) about the focus at the origin,
// 45 degrees, near 10, far 10000 (20000 on the world map), the following
// limits and no shift time.
void ResetRecord(MacroCameraSlot& s) {
  std::memset(s.record, 0, sizeof s.record);
  PutF(s.record, kEye + 4, 150.0f);
  PutF(s.record, kEye + 8, -1000.0f);
  PutF(s.record, kFov, 45.0f);
  PutF(s.record, kNear, 10.0f);
  PutF(s.record, kFar, GetSystemFlag(kFlagWorldMap) ? 20000.0f : 10000.0f);
  PutF(s.record, kSpeed, 1000.0f);
  PutF(s.record, kSmooth, 0.08f);
  for (int i = 0; i < 12; ++i) PutF(s.record, kLimits + 4 * size_t(i), (i % 2) ? 1000000.0f : -1000000.0f);
  s.blendSource = 0;
  s.targetPerson = 0;
  s.targetName[0] = s.furtherName[0] = '\0';
  for (char* name : s.presetNames) name[0] = '\0';
}

// The slot's record as the camera pool takes it; the target is named by
// `target` (null: the record's own target name).
CameraRecordParams Params(const MacroCameraSlot& s, const char* target = nullptr) {
  CameraRecordTexts texts;
  texts.name = s.name;
  texts.target = target ? target : (s.targetName[0] ? s.targetName : "none");
  texts.motion = s.furtherName[0] ? s.furtherName : nullptr;
  for (int i = 0; i < 4; ++i) texts.presets[i] = s.presetNames[i][0] ? s.presetNames[i] : nullptr;
  CameraRecordParams p;
  DecodeCameraRecord(s.record, texts, &p);
  return p;
}

void MakeMacroCamera(MacroCameraSlot& s, const char* name) {
  Copy(s.name, sizeof s.name, name);
  s.camera = 0;
  // A camera of that name living outside the table gets no slot camera.
  if (FindCamera(nullptr, name) != 0) return;
  ResetRecord(s);
  if (AcquireCamera(&s.camera, name)) CameraApplyParams(s.camera, Params(s), nullptr);
}

bool HasMacroPrefix(const char* name) {
  return name != nullptr && std::strncmp(name, kMacroPrefix, sizeof kMacroPrefix - 1) == 0;
}

// The parameters changed: a new camera is built at the next shift run,
// blending from the slot's camera (a pending source is kept).
void MarkChanged(MacroCameraSlot& s) {
  if (!CameraIsValid(s.blendSource)) s.blendSource = s.camera;
}

MacroCameraSlot* Current() {
  const int32_t i = FindMacroCamera(gName);
  return i >= 0 ? &gSlots[i] : nullptr;
}

bool PersonPosition(int64_t person, Vec3* out) {
  if (person == 0 || person < INT32_MIN || person > INT32_MAX) return false;
  CharaHandle h = 0;
  const CharaObject* o = FirstPersonChara(int32_t(person), &h) ? GetCharaObject(&h) : nullptr;
  if (o == nullptr) return false;
  *out = o->position;
  return true;
}

void ReleaseSlots() {
  for (MacroCameraSlot& s : gSlots) {
    if (CameraIsValid(s.camera)) ReleaseCamera(&s.camera);
    s.camera = 0;
    s.blendSource = 0;
  }
  Copy(gName, sizeof gName, kMacroPrefix);
}

// One slot's pending change: the live camera gives its name to a copy that
// takes the record and blends from the source.
void Shift(MacroCameraSlot& s) {
  uint64_t live = s.name[0] ? FindCamera(nullptr, s.name) : 0;
  const uint64_t source = s.blendSource;
  if (!CameraIsValid(source)) {
    if (CameraIsValid(live) && IsCameraShaking(live) && GetSystemFlag(kFlagEventSkippable)) CameraUpdate(live, -1.0f);
    return;
  }
  s.blendSource = 0;
  if (!CameraIsValid(live)) return;
  CameraSetName(live, "");
  uint64_t next = 0;
  if (!CloneCamera(&next, live, s.name)) {
    CameraSetName(live, s.name);
    return;
  }
  if (s.targetPerson == kMacroCameraMyself) {
    CameraApplyParams(next, Params(s, "myself"), nullptr);
  } else if (Vec3 at; s.targetPerson != 0 && PersonPosition(s.targetPerson, &at)) {
    char id[24];
    std::snprintf(id, sizeof id, "%lld", static_cast<long long>(s.targetPerson));
    CameraApplyParams(next, Params(s, id), nullptr);
    const float point[3] = {at.x, at.y, at.z};
    CameraSetTargetByName(next, id, point);
  } else {
    CameraApplyParams(next, Params(s), nullptr);
  }
  const float shift = GetF(s.record, kShift);
  if (shift > 0.0f)
    CameraStartBlend(&next, source, shift);
  else
    CameraUpdate(next, -1.0f);
  if (TaskIsAlive(&gMotionTask)) CameraSetFlag(next, 2, 1);
  if (CameraGetFlag(live, 2)) CameraSetFlag(next, 2, 1);
  if (gCurrentFieldCamera == source || gCurrentFieldCamera == live) gCurrentFieldCamera = next;
  ReleaseCamera(&live);
  s.camera = next;
}

void ShiftTask(TaskHandle) { ShiftMacroCamerasFrame(); }

MotionController& Motion() {
  if (gMotion == nullptr) gMotion = new MotionController();
  return *gMotion;
}
bool MotionFileLoaded() { return gMotion != nullptr && IsMotionFileLoaded(gMotion); }

void MotionTask(TaskHandle) { MacroCameraMotionFrame(); }

void StopCameraMotion() {
  TaskKill(&gMotionTask);
  gMotionTask = 0;
}

void ReleaseCameraModel() {
  StopCameraMotion();
  if (gCameraModel != 0) EffectObjectRelease(&gCameraModel, false);
  gCameraModel = 0;
  if (gMotion != nullptr) UnloadMotionFile(gMotion);
}

// The camera model's first skinned model with effect points.
ModelInstance* CameraModelInstance() {
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, gCameraModel); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
    const uint64_t child = EffectChildIteratorHandle(&it);
    const EffectParam* p = SceneObjectGetParams(child);
    ModelInstance* m = p != nullptr && p->kind == 1 ? SceneObjectGetModelInstance(child) : nullptr;
    if (m != nullptr && m->skeleton.has_value() && m->model.EffectCount() > 0) return m;
  }
  return nullptr;
}

bool SampleEffects(void* target, const MotionClip* clip, float timeMs, float weight, int mode) {
  return static_cast<ModelDescription*>(target)->Sample(clip, timeMs, weight, mode);
}

// ---- commands ----

bool IsSlotCamera(uint64_t camera) {
  for (const MacroCameraSlot& s : gSlots)
    if (CameraIsValid(s.camera) && s.camera == camera) return true;
  return false;
}

void GiveViewBack(float seconds) {
  const uint64_t before = gCurrentFieldCamera;
  gMacroActive = false;
  SelectFieldCamera();
  if (GetSystemFlag(kFlagBattle) && gBattleCameraName != nullptr) {
    const uint64_t battle = FindCamera(nullptr, gBattleCameraName());
    if (CameraIsValid(battle)) gCurrentFieldCamera = battle;
  }
  // No camera area chose a camera (no player stands on the field): the
  // view goes to the first camera of the live maps rather than nowhere.
  if (IsSlotCamera(gCurrentFieldCamera)) {
    gCurrentFieldCamera = 0;
    SettleMapCameras();
    if (!CameraIsValid(gCurrentFieldCamera)) gCurrentFieldCamera = before;
  }
  if (gCurrentFieldCamera != before) {
    if (seconds == 0.0f)
      CameraStopBlend(gCurrentFieldCamera);
    else
      CameraStartBlend(&gCurrentFieldCamera, before, seconds);
  }
  ReleaseSlots();
  const char* name = CameraGetName(gCurrentFieldCamera);
  DebugPrintf("macro camera: the view goes back to %s over %.2f s\n", name && name[0] ? name : "no camera", seconds);
}

uint64_t SetCamera(ScriptCall* call) {
  const float seconds = FloatArg(call, 1);
  if (PointerArg(call, 0) == 0) {
    GiveViewBack(seconds);
    return 0;
  }
  const char* name = TextArg(call, 0);
  if (name == nullptr) return 0;
  const int32_t slot = FindMacroCamera(name);
  const uint64_t camera = slot >= 0 ? gSlots[slot].camera : FindCamera(nullptr, name);
  if (!CameraIsValid(camera) || camera == gCurrentFieldCamera) return 0;
  const char* activeName = CameraGetName(gCurrentFieldCamera);
  const bool fromMacro = HasMacroPrefix(activeName) && FindMacroCamera(activeName) >= 0;
  if (slot >= 0) {
    MacroCameraSlot& s = gSlots[slot];
    Copy(gName, sizeof gName, name);
    // Between macro cameras the change starts from the new camera's own
    // state.
    s.blendSource = fromMacro ? s.camera : gCurrentFieldCamera;
    PutF(s.record, kShift, seconds);
  } else {
    uint64_t next = camera;
    CameraStartBlend(&next, gCurrentFieldCamera, seconds);
  }
  gCurrentFieldCamera = camera;
  gMacroActive = true;
  DebugPrintf("macro camera: %s takes the view over %.2f s\n", name, seconds);
  return 0;
}

// The record's target field: a person id below 65536, else a text.
void ReadTarget(ScriptCall* call, MacroCameraSlot& s, uint64_t value, bool handle) {
  s.targetName[0] = '\0';
  if (value < uint64_t(kPersonIdLimit)) {
    s.targetPerson = int64_t(value);
    return;
  }
  s.targetPerson = 0;
  size_t len = 0;
  const char* text = Text(call, handle ? ResolveHandle(value) : value, &len);
  if (text != nullptr && len < sizeof s.targetName) Copy(s.targetName, sizeof s.targetName, text);
}

void ReadDremaText(ScriptCall* call, uint32_t handle, char* out, size_t size) {
  out[0] = '\0';
  size_t len = 0;
  const char* text = handle ? Text(call, ResolveHandle(handle), &len) : nullptr;
  if (text != nullptr && len < size) Copy(out, size, text);
}

uint64_t SetCameraData(ScriptCall* call) {
  MacroCameraSlot* s = Current();
  const uint64_t at = PointerArg(call, 0);
  if (s == nullptr || at == 0) return 0;
  if (call->drema == nullptr) {
    const uint8_t* p = Readable(call, at, kNativeCopy);
    if (p == nullptr) return 0;
    std::memcpy(s->record, p, kNativeCopy);
    const uint64_t target = base::LoadU64LE(s->record + kTarget);
    std::memset(s->record, 0, 8);            // the name stays the slot's
    std::memset(s->record + kTarget, 0, 8);  // kept as a person or a text
    ReadTarget(call, *s, target, false);
    MarkChanged(*s);
    return 0;
  }
  const uint8_t* p = Readable(call, at, kMacroCameraDremaRecordSize);
  if (p == nullptr) return 0;
  const bool bigEndian = InImage(call, at);
  auto word = [&](size_t k) { return bigEndian ? base::LoadU32BE(p + k) : base::LoadU32LE(p + k); };
  s->record[kMode] = p[kDremaMode];
  ReadTarget(call, *s, word(kDremaTarget), true);
  for (size_t k = 0; k < kDremaFloatWords; ++k)
    base::StoreU32LE(s->record + kFocus + 4 * k, word(kDremaFloats + 4 * k));
  base::StoreU32LE(s->record + kIdA, word(kDremaIdA));
  base::StoreU32LE(s->record + kIdB, word(kDremaIdB));
  ReadDremaText(call, word(kDremaFurther), s->furtherName, sizeof s->furtherName);
  base::StoreU32LE(s->record + kFurtherValue, word(kDremaFurtherValue));
  for (size_t i = 0; i < 4; ++i) {
    const size_t q = kDremaPresets + kDremaPresetSize * i;
    ReadDremaText(call, word(q), s->presetNames[i], sizeof s->presetNames[i]);
    base::StoreU32LE(s->record + kPresets + kPresetSize * i + 8, word(q + 4));
  }
  return 0;
}

uint64_t GetCameraData(ScriptCall* call) {
  MacroCameraSlot* s = Current();
  const uint64_t at = PointerArg(call, 0);
  if (s == nullptr || at == 0) return 0;
  if (call->drema == nullptr) {
    uint8_t out[kNativeCopy];
    std::memcpy(out, s->record, kNativeCopy);
    base::StoreU64LE(out, TextResult(call, s->name));
    base::StoreU64LE(out + kTarget, uint64_t(s->targetPerson));
    StoreBytes(call, at, out, sizeof out);
    return 0;
  }
  uint8_t out[kMacroCameraDremaRecordSize] = {};
  const bool bigEndian = InImage(call, at);
  auto put = [&](size_t k, uint32_t v) {
    if (bigEndian)
      base::StoreU32BE(out + k, v);
    else
      base::StoreU32LE(out + k, v);
  };
  auto handle = [&](const char* text) { return text[0] ? uint32_t(TextResult(call, text)) : 0u; };
  put(0, handle(s->name));
  out[kDremaMode] = s->record[kMode];
  put(kDremaTarget, s->targetName[0] && s->targetPerson == 0 ? handle(s->targetName) : uint32_t(s->targetPerson));
  for (size_t k = 0; k < kDremaFloatWords; ++k) put(kDremaFloats + 4 * k, base::LoadU32LE(s->record + kFocus + 4 * k));
  put(kDremaIdA, base::LoadU32LE(s->record + kIdA));
  put(kDremaIdB, base::LoadU32LE(s->record + kIdB));
  put(kDremaFurther, handle(s->furtherName));
  put(kDremaFurtherValue, base::LoadU32LE(s->record + kFurtherValue));
  for (size_t i = 0; i < 4; ++i) {
    const size_t q = kDremaPresets + kDremaPresetSize * i;
    put(q, handle(s->presetNames[i]));
    put(q + 4, base::LoadU32LE(s->record + kPresets + kPresetSize * i + 8));
  }
  StoreBytes(call, at, out, sizeof out);
  return 0;
}

uint64_t SetPoint(ScriptCall* call) {
  MacroCameraSlot* s = Current();
  if (s == nullptr) return 0;
  const size_t at = call->id == 101 ? kEye : kFocus;
  for (int k = 0; k < 3; ++k) PutF(s->record, at + 4 * size_t(k), float(IntArg(call, k)));
  MarkChanged(*s);
  return 0;
}

uint64_t SetTarget(ScriptCall* call) {
  MacroCameraSlot* s = Current();
  if (s == nullptr) return 0;
  s->targetPerson = int64_t(IntArg(call, 0));
  s->targetName[0] = '\0';
  MarkChanged(*s);
  return 0;
}

uint64_t SetShiftTime(ScriptCall* call) {
  if (MacroCameraSlot* s = Current()) PutF(s->record, kShift, FloatArg(call, 0));
  return 0;
}

uint64_t SetFov(ScriptCall* call) {
  MacroCameraSlot* s = Current();
  if (s == nullptr) return 0;
  PutF(s->record, kFov, FloatArg(call, 0));
  MarkChanged(*s);
  return 0;
}

uint64_t SetFromRelative(ScriptCall* call) {
  MacroCameraSlot* s = Current();
  if (s == nullptr) return 0;
  const float yaw = float(IntArg(call, 0)) * kRadiansPerDegree, pitch = float(IntArg(call, 1)) * kRadiansPerDegree;
  const float distance = float(IntArg(call, 3));
  // (0, 0, -distance) turned about x by the pitch, then about y by the yaw.
  const float y = distance * std::sin(pitch), flat = -distance * std::cos(pitch);
  float eye[3] = {flat * std::sin(yaw), y, flat * std::cos(yaw)};
  if (s->record[kType] == 1) {
    for (int k = 0; k < 3; ++k) eye[k] += GetF(s->record, kFocus + 4 * size_t(k));
    if (Vec3 at; PersonPosition(s->targetPerson, &at)) eye[0] += at.x, eye[1] += at.y, eye[2] += at.z;
  }
  for (int k = 0; k < 3; ++k) PutF(s->record, kEye + 4 * size_t(k), eye[k]);
  PutF(s->record, kRoll, float(IntArg(call, 2)));
  MarkChanged(*s);
  return 0;
}

uint64_t SetCameraMotionFile(ScriptCall* call) {
  ReleaseCameraModel();
  if (const char* model = TextArg(call, 0)) {
    EffectArg arg;
    InitEffectParams(&arg);
    CreateEffectFromCharaPackMember(&gCameraModel, model, &arg);
  }
  if (const char* motion = TextArg(call, 1)) LoadMotionDefineSet(&Motion(), motion, nullptr, 0);
  return 1;
}

uint64_t SetCameraMotion(ScriptCall* call) {
  if (!MotionFileLoaded()) return 0;
  const char* name = PointerArg(call, 0) != 0 ? TextArg(call, 0) : nullptr;
  if (name == nullptr) {
    StopMotionLayer(gMotion, -1);
    StopCameraMotion();
  } else if (HasMotion(gMotion, name) && PlayMotion(gMotion, name, 0, 0.0f) && !TaskIsAlive(&gMotionTask)) {
    if (TaskCreate(&gMotionTask, 1, MotionTask, kMotionPriority, nullptr, "TaskWorkMotionMacroCamera"))
      MacroCameraMotionFrame();
    else
      gMotionTask = 0;
  }
  CameraSetFlag(GetCurrentMacroCamera(), 2, name != nullptr ? 1 : 0);
  return 1;
}

uint64_t SetCameraPause(ScriptCall* call) {
  CameraSetFlag(FindCamera(nullptr, gName), 2, IntArg(call, 0) != 0 ? 1 : 0);
  return 0;
}

}  // namespace

void InitMacroCameras() {
  for (MacroCameraSlot& s : gSlots) s = MacroCameraSlot{};
  Copy(gName, sizeof gName, kMacroPrefix);
  gMacroActive = false;
  StopCameraMotion();
  gCameraModel = 0;
  if (gMotion != nullptr) UnloadMotionFile(gMotion);
  if (!TaskIsAlive(&gShiftTask) &&
      !TaskCreate(&gShiftTask, 1, ShiftTask, kShiftPriority, nullptr, "TaskWorkShiftMacroCamera"))
    gShiftTask = 0;
}

int32_t FindMacroCamera(const char* name) {
  if (!HasMacroPrefix(name) || std::strlen(name) >= sizeof gSlots[0].name) return -1;
  int32_t found = -1, firstFree = -1;
  for (int32_t i = 0; i < kMacroCameraSlots && found < 0; ++i) {
    if (!CameraIsValid(gSlots[i].camera)) {
      if (firstFree < 0) firstFree = i;
    } else if (std::strcmp(gSlots[i].name, name) == 0) {
      found = i;
    }
  }
  const int32_t slot = found >= 0 ? found : firstFree;
  if (slot < 0) return -1;
  if (!CameraIsValid(gSlots[slot].camera)) MakeMacroCamera(gSlots[slot], name);
  return slot;
}

const MacroCameraSlot* GetMacroCameraSlot(int32_t slot) {
  return slot >= 0 && slot < kMacroCameraSlots ? &gSlots[slot] : nullptr;
}

uint64_t GetMacroCameraHandle(int32_t slot) { return slot >= 0 && slot < kMacroCameraSlots ? gSlots[slot].camera : 0; }

const char* GetMacroCameraName() { return gName; }

bool IsMacroCameraActive() { return gMacroActive; }

void SetMacroCameraMode(bool on) {
  if (on) {
    gMacroActive = true;
    FindMacroCamera(kMacroPrefix);
  } else {
    gMacroActive = false;
    SelectFieldCamera();
  }
}

uint64_t GetCurrentMacroCamera() {
  const MacroCameraSlot* s = Current();
  return s ? s->camera : 0;
}

float GetMacroCameraTime() {
  if (!gMacroActive) return 0.0f;
  if (MotionFileLoaded() && TaskIsAlive(&gMotionTask)) {
    float left = 0.0f;
    for (int layer = 0; layer < 3; ++layer) {
      const MotionLayer* l = GetMotionLayerRecord(gMotion, layer);
      const uint32_t flags = GetMotionLayerFlags(gMotion, layer);
      if (l == nullptr || l->clip == nullptr || !(flags & 1) || (flags & 4)) continue;
      left = std::fmax(left, l->clip->length() / 1000.0f - l->time);
    }
    if (left > 0.0f) return left;
  }
  for (const MacroCameraSlot& s : gSlots) {
    if (std::strcmp(s.name, gName) != 0 || !CameraIsValid(s.camera)) continue;
    if (!CameraIsValid(s.blendSource)) return 0.0f;
    const float shift = GetF(s.record, kShift);
    return shift != 0.0f ? shift : 1.0f / 60.0f;
  }
  return 0.0f;
}

void RestoreFieldCameraAfterMacro() {
  for (const MacroCameraSlot& s : gSlots)
    if (s.camera == gCurrentFieldCamera) SelectFieldCamera();
  ReleaseSlots();
  ReleaseCameraModel();
  gMacroActive = false;
}

MotionController* GetMacroCameraMotion() {
  return gMacroActive && MotionFileLoaded() && TaskIsAlive(&gMotionTask) ? gMotion : nullptr;
}

bool IsMacroCameraMotionRunning() { return TaskIsAlive(&gMotionTask); }

void MacroCameraMotionFrame() {
  const uint64_t camera = GetCurrentMacroCamera();
  if (!CameraIsValid(camera) || gMotion == nullptr) {
    StopCameraMotion();
    return;
  }
  const float dt = GetSystemFlag(kFlagPaused) ? 0.0f : GetSystemFlag(kFlagEventSkippable) ? 1.0f : kFrame;
  UpdateMotion(gMotion, dt);
  ModelInstance* m = CameraModelInstance();
  if (m == nullptr) return;
  Skeleton& skeleton = *m->skeleton;
  ApplyMotionToSkeleton(gMotion, &skeleton, true, -1);
  ApplyMotionToTarget(gMotion, &m->model, SampleEffects, true, -1);
  skeleton.UpdateMatrices(nullptr, 3, nullptr, kFrame);
  Matrix4 bone;
  skeleton.GetBoneMatrix(&bone, m->model.GetEffectBone(0));
  const Vec3 eye{bone.m[3][0], bone.m[3][1], bone.m[3][2]};
  const Vec3 look{eye.x + kLookAhead * bone.m[2][0], eye.y + kLookAhead * bone.m[2][1],
                  eye.z + kLookAhead * bone.m[2][2]};
  // Effect point 0's values A-C: the field of view (degrees), near and far.
  CameraSetView(camera, eye, look, m->model.GetEffectParamA(0) * kRadiansPerDegree, m->model.GetEffectParamB(0),
                m->model.GetEffectParamC(0));
  CameraSetUp(camera, Vec3{bone.m[1][0], bone.m[1][1], bone.m[1][2]});
}

void ShiftMacroCamerasFrame() {
  if (GetSystemFlag(kFlagPaused) || IsCameraShakeStarting() || !gMacroActive) return;
  for (MacroCameraSlot& s : gSlots) Shift(s);
}

void SetMacroBattleCameraName(const char* (*name)()) { gBattleCameraName = name; }

void RegisterMacroCameraCommands() {
  struct Row {
    int id;
    ScriptCommand fn;
  };
  static constexpr Row kRows[] = {
      {99, SetCamera},        {100, SetCameraData},   {101, SetPoint},
      {102, SetPoint},        {103, SetTarget},       {104, SetShiftTime},
      {112, SetFov},          {141, SetFromRelative}, {168, SetCameraMotionFile},
      {169, SetCameraMotion}, {247, GetCameraData},   {914, SetCameraPause},
  };
  for (const Row& r : kRows) script::RegisterCommand(r.id, r.fn);
}

/*
 * Loads a battle stage's map and optional effect file, unpacks them and drives the results through
 * a table of hooks, so the map, its parts and its effects are known here just by handles. Request
 * starts the loading, and Update or BuildAll turns the loaded data into live objects; Load builds
 * from a packed block at once. Build creates one gadget task per map effect, up to a maximum,
 * under a container task. The gadgets fade objects near the camera's focus in three steps,
 * PreUpdate, Update and UpdatePost. Pause and visibility are kept as flags and applied again after
 * a build, and Unload resets the task for the next stage.
 */
#include "battle/core/stage/stage_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/result.h"
#include "battle/core/data_server.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/column_tables.h"
#include "engine/file/load_file.h"
#include "engine/packed.h"

namespace BTL {
namespace {

BtlStageMapHooks gHooks;

// Without a main state this gives 0, which matches neither of the states 4 and 5 tested below.
int32_t BattleState() {
  const CBtlMainState* s = GetBtlMainState();
  return s ? s->GetBattleState() : 0;
}

// Without the objectIsLive hook nothing counts as live, so code behind this test is skipped.
bool Live(StageObjectKind kind, uint64_t h) { return h && gHooks.objectIsLive && gHooks.objectIsLive(kind, h); }
float ObjectAlpha(StageObjectKind kind, uint64_t h) { return gHooks.objectAlpha ? gHooks.objectAlpha(kind, h) : 1.0f; }
void SetObjectAlpha(StageObjectKind kind, uint64_t h, float a) {
  if (gHooks.setObjectAlpha) gHooks.setObjectAlpha(kind, h, a);
}
uint32_t ObjectFlags(StageObjectKind kind, uint64_t h) { return gHooks.objectFlags ? gHooks.objectFlags(kind, h) : 0; }
void SetObjectFlags(StageObjectKind kind, uint64_t h, uint32_t f) {
  if (gHooks.setObjectFlags) gHooks.setObjectFlags(kind, h, f);
}
uint32_t WithBit(uint32_t word, uint32_t bit, bool on) { return on ? word | bit : word & ~bit; }

bool MapLive(uint64_t map) { return map && gHooks.mapIsActive && gHooks.mapIsActive(map); }
// A map that is not active has no parts, so loops over this count do nothing.
int32_t PartCount(uint64_t map) { return MapLive(map) && gHooks.partCount ? gHooks.partCount(map) : 0; }

// Building or releasing a map leaves the current camera alone: it is set
// aside while the map system works and put back when still valid.
class CameraAside {
 public:
  // The camera is read in the initialiser, before the body sets the current one to 0.
  CameraAside() : camera_(gHooks.getCurrentCamera ? gHooks.getCurrentCamera() : 0) {
    if (gHooks.setCurrentCamera) gHooks.setCurrentCamera(0);
  }
  // Runs on each way out of the scope, early returns included. A camera that went away with the
  // map fails the validity test and is not put back.
  ~CameraAside() {
    if (gHooks.setCurrentCamera && (!gHooks.cameraIsValid || gHooks.cameraIsValid(camera_)))
      gHooks.setCurrentCamera(camera_);
  }
  CameraAside(const CameraAside&) = delete;
  CameraAside& operator=(const CameraAside&) = delete;

 private:
  uint64_t camera_;
};

// Unpacks a packed block into battle memory; the reason when it cannot.
base::Result<std::vector<uint8_t>> Unpack(const void* packed, size_t size) {
  // The size is checked before the buffer is allocated from it, and the buffer then bounds the
  // unpacking.
  base::Result<uint64_t> n = CheckUnpackedSize(packed, size);
  if (!n) return n.error();
  std::vector<uint8_t> out(static_cast<size_t>(*n));
  const int r = Decompress(out.data(), out.size(), packed, size);
  if (r != engine::kPackedOk)
    return base::Error::At(std::string("cannot be unpacked: ") + engine::PackedResultText(r), 0);
  return out;
}

}  // namespace

void SetBtlStageMapHooks(const BtlStageMapHooks& hooks) { gHooks = hooks; }
const BtlStageMapHooks& GetBtlStageMapHooks() { return gHooks; }

// ---- gadgets ----------------------------------------------------------------

CBtlBgMapGadgetTask::CBtlBgMapGadgetTask(CTask* parent, uint64_t effect) : CTask(parent), effect_(effect) {
  flags_ = kShown;
  alpha_ = 1.0f;
  // The alpha found now is the upper end of later fades, and the destructor writes it back.
  fullAlpha_ = ObjectAlpha(StageObjectKind::kEffect, effect);
  // An object that already has this bit keeps it: UpdatePost leaves the bit alone for such
  // objects.
  if (ObjectFlags(StageObjectKind::kEffect, effect) & kStageObjectFlagBit1) flags_ |= kKeepBit1;
  uint64_t objects[64];
  const int32_t n = gHooks.effectSceneObjects ? gHooks.effectSceneObjects(effect, objects, 64) : 0;
  // The hook may report more objects than the array holds, so the count is cut to 64.
  for (int32_t i = 0; i < std::min(n, 64); ++i) {
    const uint64_t o = objects[i];
    const float a = ObjectAlpha(StageObjectKind::kSceneObject, o);
    const bool keep = (ObjectFlags(StageObjectKind::kSceneObject, o) & kStageObjectFlagBit1) != 0;
    parts_.push_back({o, keep ? uint32_t(kShown | kKeepBit1) : uint32_t(kShown), a, a});
  }
  if (!parts_.empty()) flags_ |= kHasParts;
}

CBtlBgMapGadgetTask::~CBtlBgMapGadgetTask() {
  // The effect may be gone already, as the map task's destructor releases the map with the gadgets
  // still in place.
  if (!Live(StageObjectKind::kEffect, effect_)) return;
  SetObjectAlpha(StageObjectKind::kEffect, effect_, fullAlpha_);
  SetObjectFlags(
      StageObjectKind::kEffect, effect_,
      WithBit(ObjectFlags(StageObjectKind::kEffect, effect_), kStageObjectFlagBit1, (flags_ & kKeepBit1) != 0));
}

// Calls f for the effect itself when there are no parts, else for the live parts. Flags and alpha
// go by reference, so the same callback updates the gadget's own state or a part's. The effect
// branch makes no live test; callers do that first.
template <typename F>
void CBtlBgMapGadgetTask::ForEachLive(F f) {
  if (parts_.empty()) {
    f(StageObjectKind::kEffect, effect_, flags_, alpha_, fullAlpha_);
    return;
  }
  for (Part& p : parts_)
    if (Live(StageObjectKind::kSceneObject, p.object))
      f(StageObjectKind::kSceneObject, p.object, p.flags, p.alpha, p.fullAlpha);
}

void CBtlBgMapGadgetTask::Prepare() {
  // The stage group's phases 2 and 3 are skipped in the menu states: the
  // gadgets run them here.
  const int32_t s = BattleState();
  if (s != 4 && s != 5) return;
  // The order matters: PreUpdate decides what is shown, Update moves the alpha by that, and
  // UpdatePost derives the object flags from the new alpha.
  PreUpdate();
  Update();
  UpdatePost();
}

void CBtlBgMapGadgetTask::PreUpdate() {
  if (!Live(StageObjectKind::kEffect, effect_)) return;
  // While this flag is set, Update leaves the alphas as they are and UpdatePost hides the objects.
  flags_ = WithBit(flags_, kState5, BattleState() == 5);
  Vec3 eye{0, 0, 0}, focus{0, 0, 0};
  if (gHooks.cameraView) gHooks.cameraView(&eye, &focus);
  focus.y = 0.0f;
  // The radius is the focus's level distance from the origin less 700, but at least 300. A focus
  // 1200 out gives 500; one 600 out gives 300.
  const float r = std::max(std::sqrt(focus.x * focus.x + focus.z * focus.z) - 700.0f, 300.0f);
  ForEachLive([&](StageObjectKind kind, uint64_t h, uint32_t& flags, float&, float) {
    Vec3 p{0, 0, 0};
    if (gHooks.objectPosition) gHooks.objectPosition(kind, h, &p);
    const float dx = p.x - focus.x, dz = p.z - focus.z;
    // Compares squares, so no root is needed. With a radius of 500 an object 400 from the focus
    // fades out, as 250000 > 160000; one at exactly 500 stays shown.
    flags = WithBit(flags, kShown, !(r * r > dx * dx + dz * dz));
  });
}

void CBtlBgMapGadgetTask::Update() {
  if ((flags_ & kState5) || !Live(StageObjectKind::kEffect, effect_)) return;
  ForEachLive([&](StageObjectKind kind, uint64_t h, uint32_t& flags, float& alpha, float full) {
    // Fades end at the object's own full alpha or at exactly 0, which the hidden test in
    // UpdatePost relies on.
    alpha = (flags & kShown) ? std::min(alpha + kFadeStep, full) : std::max(alpha - kFadeStep, 0.0f);
    SetObjectAlpha(kind, h, alpha);
  });
}

void CBtlBgMapGadgetTask::UpdatePost() {
  if (!Live(StageObjectKind::kEffect, effect_)) return;
  // The pause goes to the effect itself, whether or not the gadget has parts.
  SetObjectFlags(StageObjectKind::kEffect, effect_,
                 WithBit(ObjectFlags(StageObjectKind::kEffect, effect_), kStageObjectPaused, (flags_ & kPaused) != 0));
  const bool hide = (flags_ & (kHidden | kState5)) != 0;
  ForEachLive([&](StageObjectKind kind, uint64_t h, uint32_t& flags, float& alpha, float full) {
    uint32_t word = ObjectFlags(kind, h);
    // The bit goes on below half of the full alpha: with a full alpha of 0.8, below 0.4.
    if (!(flags & kKeepBit1)) word = WithBit(word, kStageObjectFlagBit1, alpha < full * 0.5f);
    word = WithBit(word, kStageObjectHidden, hide || alpha == 0.0f);
    SetObjectFlags(kind, h, word);
  });
}

void CBtlBgMapGadgetTask::SetPaused(bool on) {
  flags_ = WithBit(flags_, kPaused, on);
  // Writes the object flags now instead of at the next UpdatePost.
  UpdatePost();
}

void CBtlBgMapGadgetTask::SetVisible(bool on) {
  flags_ = WithBit(flags_, kHidden, !on);
  UpdatePost();
}

// ---- the map task ----------------------------------------------------------------

CBtlBgMapTask::CBtlBgMapTask(CTask* parent) : CTask(parent) {
  speeds_.reserve(kLayerReserve);
  // The gadgets get a container of their own, so Unload can kill them without touching other
  // children of this task.
  gadgets_ = new ("BTL_BG", "戦闘背景マップ:CTask") CTask(this);
}

CBtlBgMapTask::~CBtlBgMapTask() { Unload(0, true); }

template <typename F>
void CBtlBgMapTask::ForEachGadget(F f) {
  // The cast relies on the container holding nothing but gadget tasks, which is what Build puts
  // there.
  for (CTask* t = gadgets_ ? gadgets_->GetFirstChild() : nullptr; t; t = t->GetNext())
    if (!t->IsDead()) f(*static_cast<CBtlBgMapGadgetTask*>(t));
}

uint32_t CBtlBgMapTask::GetGadgetCount() const {
  uint32_t n = 0;
  for (CTask* t = gadgets_ ? gadgets_->GetFirstChild() : nullptr; t; t = t->GetNext()) n += t->IsDead() ? 0 : 1;
  return n;
}

void CBtlBgMapTask::Fail(const char* path, const char* why) {
  failed_ = true;
  ::DebugPrintf("battle stage: %s: %s\n", path, why);
}

// Expects mapData_ and effectData_ to be empty, as Unload leaves them. With autoBuild, Update
// builds each file once it is loaded; otherwise the caller does so through BuildAll.
void CBtlBgMapTask::Request(int32_t key, bool autoBuild) {
  const CKz5BtlFileBG* bg = CKz5BtlFileBG::GetInstance();
  key_ = key;
  flags_ = WithBit(flags_, kAutoBuild, autoBuild);
  failed_ = false;
  char path[128];
  if (!bg->MakeStagePath(path, sizeof path, key)) {
    Fail(("stage " + std::to_string(key)).c_str(), bg->HasRow(key) ? "the file name does not fit" : "no stage row");
    return;
  }
  mapData_ = new ("BTL_BG", "戦闘背景マップ:CDataObj") CDataObj(path, false, false, false);
  // Stays true even if the effect path does not fit below, so IsReady then stays false.
  hasEffectName_ = bg->GetEffectName(key) != nullptr;
  if (hasEffectName_) {
    if (bg->MakeEffectPath(path, sizeof path, key))
      effectData_ = new ("BTL_BG", "戦闘背景マップ:CDataObj") CDataObj(path, false, false, false);
    else
      Fail(("stage " + std::to_string(key)).c_str(), "the effect file name does not fit");
  }
}

// Builds at once from the caller's packed block. No effect file is involved, so IsReady depends on
// the map alone.
void CBtlBgMapTask::Load(int32_t key, const void* packed, size_t size) {
  key_ = key;
  failed_ = false;
  hasEffectName_ = false;
  if (!packed) {
    failed_ = true;  // its file was named when the copies were made
    return;
  }
  Build(packed, size);
}

void CBtlBgMapTask::Build(const void* packed, size_t size) {
  // Declared first so that the camera comes back on the early returns too.
  CameraAside aside;
  base::Result<std::vector<uint8_t>> image = Unpack(packed, size);
  if (!image) {
    Fail(("stage " + std::to_string(key_)).c_str(), image.error().ToString().c_str());
    return;
  }
  uint64_t map = 0;
  // A hook that is not set, a refusal and a zero handle all count as failure. The unpacked image
  // lives until Build returns.
  if (!gHooks.createMap || !gHooks.createMap(&map, image->data(), image->size()) || !map) {
    // The map system has named the refused pack.
    failed_ = true;
    return;
  }
  map_ = map;
  // Remembers parameter 1 of each part. This has to come before SetPause below, which may write 0
  // over it.
  speeds_.clear();
  for (int32_t i = 0, n = PartCount(map_); i < n; ++i)
    speeds_.push_back(gHooks.getPartParam ? gHooks.getPartParam(map_, i, 1) : 0.0f);
  uint64_t effects[kMaxGadgets];
  const int32_t n = gHooks.mapEffects ? std::min(gHooks.mapEffects(map_, effects, kMaxGadgets), kMaxGadgets) : 0;
  for (int32_t i = 0; i < n; ++i)
    (void)new ("BTL_BG", "戦闘背景マップ:CBtlBgMapGadgetTask") CBtlBgMapGadgetTask(gadgets_, effects[i]);
  // Pause, visibility and the stage flag may have been set while there was no map. Forcing is
  // needed because the flags already hold these values and the setters would return early. The
  // gadgets exist by now, so they receive the first two as well.
  SetPause((flags_ & kPaused) != 0, true);
  SetVisible((flags_ & kVisible) != 0, true);
  SetStageFlag((flags_ & kStageFlag) != 0, true);
}

void CBtlBgMapTask::BuildMap() {
  if (!mapData_) return;
  CDataObj* data = mapData_;
  // The member is cleared first and the local pointer deleted at the end, so the file is built
  // once and freed whether or not the build succeeds.
  mapData_ = nullptr;
  if (data->IsFailed() || !data->GetData())
    failed_ = true;  // the data server has named the file
  else
    Build(data->GetData(), data->GetSize());
  delete data;
}

void CBtlBgMapTask::BuildEffect() {
  if (!effectData_) return;
  CDataObj* data = effectData_;
  effectData_ = nullptr;
  if (data->IsFailed() || !data->GetData()) {
    failed_ = true;
  } else if (base::Result<std::vector<uint8_t>> unpacked = Unpack(data->GetData(), data->GetSize()); !unpacked) {
    Fail(data->GetPath(), unpacked.error().ToString().c_str());
  } else if (!gHooks.createEffect || !gHooks.createEffect(&effect_, unpacked->data(), unpacked->size(), 3)) {
    Fail(data->GetPath(), "the effect was refused");
    // The hook was given the address of effect_ and may have written to it, so a refusal sets it
    // back to none.
    effect_ = 0;
  }
  delete data;
}

// Does not ask whether the files have finished loading, unlike Update, so call it once IsLoaded is
// true.
void CBtlBgMapTask::BuildAll() {
  BuildMap();
  BuildEffect();
}

void CBtlBgMapTask::Unload(int32_t mode, bool keepGadgets) {
  // A key of -1 means no stage, so a second call does nothing.
  if (key_ == -1) return;
  if (!keepGadgets && gadgets_) gadgets_->KillChildren();
  delete mapData_;
  delete effectData_;
  mapData_ = effectData_ = nullptr;
  // The hooks are asked to release the map just when it is still active; the handle is dropped
  // either way. The inner scope puts the camera back before the effect is released.
  if (MapLive(map_)) {
    CameraAside aside;
    if (gHooks.releaseMap) gHooks.releaseMap(&map_, mode);
  }
  map_ = 0;
  if (Live(StageObjectKind::kEffect, effect_) && gHooks.releaseEffect) gHooks.releaseEffect(effect_, mode);
  effect_ = 0;
  speeds_.clear();
  // Drops pause, visibility and auto build together, so they have to be set again for the next
  // stage.
  flags_ = 0;
  key_ = -1;
  failed_ = false;
}

bool CBtlBgMapTask::IsReady() const {
  if (key_ == -1) return false;
  // A stage that names an effect is not ready until that effect is live, even when its map is.
  if (hasEffectName_ && !Live(StageObjectKind::kEffect, effect_)) return false;
  return MapLive(map_);
}

bool CBtlBgMapTask::IsLoaded() const {
  if (key_ == -1) return false;
  if (MapLive(map_) && (!hasEffectName_ || Live(StageObjectKind::kEffect, effect_))) return true;
  // True once the data is in, even before it is built. Between the two builds mapData_ is already
  // null, so the answer is false until the effect is live.
  return mapData_ && mapData_->IsLoaded() && (!effectData_ || effectData_->IsLoaded());
}

void CBtlBgMapTask::SetPause(bool on, bool force) {
  if (!force && ((flags_ & kPaused) != 0) == on) return;
  flags_ = WithBit(flags_, kPaused, on);
  // Without a live map just the flag is kept; Build applies it later.
  if (!MapLive(map_)) return;
  if (gHooks.setPartParam)
    for (int32_t i = 0; i < int32_t(speeds_.size()); ++i)
      gHooks.setPartParam(map_, i, 1, on ? 0.0f : speeds_[size_t(i)]);
  SetGadgetsPaused(on);
}

void CBtlBgMapTask::SetVisible(bool on, bool force) {
  if (!force && ((flags_ & kVisible) != 0) == on) return;
  flags_ = WithBit(flags_, kVisible, on);
  if (!MapLive(map_)) return;
  // Covers the parts now in the map; the gadgets are told separately below.
  if (gHooks.setPartVisible)
    for (int32_t i = 0, n = PartCount(map_); i < n; ++i) gHooks.setPartVisible(map_, i, on);
  SetGadgetsVisible(on);
}

void CBtlBgMapTask::SetStageFlag(bool on, bool force) {
  if (!force && ((flags_ & kStageFlag) != 0) == on) return;
  flags_ = WithBit(flags_, kStageFlag, on);
  if (MapLive(map_) && gHooks.setStageFlag) gHooks.setStageFlag(map_, on);
}

void CBtlBgMapTask::SetGadgetsPaused(bool on) {
  ForEachGadget([on](CBtlBgMapGadgetTask& g) { g.SetPaused(on); });
}

void CBtlBgMapTask::SetGadgetsVisible(bool on) {
  ForEachGadget([on](CBtlBgMapGadgetTask& g) { g.SetVisible(on); });
}

int32_t CBtlBgMapTask::FindLayer(const char* name) const {
  if (!name || !gHooks.partName) return -1;
  // Bounded by speeds_ as well, since the callers use the result as an index into it without a
  // further check. The first part with exactly this name wins.
  for (int32_t i = 0, n = std::min(PartCount(map_), int32_t(speeds_.size())); i < n; ++i) {
    const char* part = gHooks.partName(map_, i);
    if (part && std::strcmp(part, name) == 0) return i;
  }
  DebugPrintf("　　指定されたレイヤ[%s]が見つかりません。\n", name);
  return -1;
}

void CBtlBgMapTask::SetLayerSpeed(const char* name, float speed) {
  const int32_t i = FindLayer(name);
  if (i < 0) return;
  speeds_[size_t(i)] = speed;
  // While paused the new speed is just stored and the part stays at 0; SetPause(false) writes it
  // later.
  if (!(flags_ & kPaused) && gHooks.setPartParam) gHooks.setPartParam(map_, i, 1, speed);
}

// Gives the stored speed, not the 0 a paused part runs at. An unknown layer also gives 0.
float CBtlBgMapTask::GetLayerSpeed(const char* name) const {
  const int32_t i = FindLayer(name);
  return i < 0 ? 0.0f : speeds_[size_t(i)];
}

void CBtlBgMapTask::Update() {
  if (key_ == -1 || !(flags_ & kAutoBuild)) return;
  // The files are built independently, so the effect can be built before the map if it loads
  // first.
  if (mapData_ && mapData_->IsLoaded()) BuildMap();
  if (effectData_ && effectData_->IsLoaded()) BuildEffect();
}

}  // namespace BTL

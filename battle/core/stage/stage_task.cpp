/*
 * Runs the battle's stage through one task that owns a main, a blackout and a mystic map and
 * decides which of them shows. Prepare derives the pause from the battle state. PreMapUpdate, run
 * from a scheduler task of its own, steps the tints and the fog gradation and pushes the flags to
 * the maps, while UpdatePost swaps in a map asked for by ChangeMap and prepares or drops the
 * ground break. The constructor saves the time freeze and the screen blur for the destructor to
 * put back, and needs the file copies that LoadBtlSystemBgData makes.
 */
#include "battle/core/stage/stage_task.h"

#include <cstring>
#include <string>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/battle_math.h"
#include "battle/core/data_server.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/stage/ground_break_effect.h"
#include "battle/core/tables/column_tables.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/render/features/stencil_order.h"
#include "gfx/render/post/screen_blur.h"

namespace BTL {
namespace {

// Set by the stage's constructor and cleared by its destructor, so a null here is what tells the
// tear-down that the stage is really gone.
CBtlBgTask* gStage = nullptr;
BtlStageSceneHooks gSceneHooks;
// The system stages' files, kept from game-data start-up on.
std::vector<uint8_t> gSystemBg[3];
bool gSystemBgLoaded[3] = {};

constexpr int32_t kTargetChoosingMask = 0x20000006;

void PreMapUpdateTask(TaskHandle self) {
  if (auto* stage = static_cast<CBtlBgTask*>(TaskGetUserData(&self))) stage->PreMapUpdate();
}

// A null map counts as not done, which lets IsReady use main_ without a check of its own once this
// has passed.
bool MapDone(const CBtlBgMapTask* m) { return m && (m->IsReady() || m->IsFailed()); }

uint64_t Handle(const CBtlBgMapTask* m) { return m ? m->GetMapHandle() : 0; }

}  // namespace

void SetBtlStageSceneHooks(const BtlStageSceneHooks& hooks) { gSceneHooks = hooks; }

CBtlBgTask::CBtlBgTask(CTask* parent) : CTask(parent) {
  gStage = this;
  savedTimeFreeze_ = GetSystemFlag(kFlagStepFrozen) != 0;
  // The blur's values are read before the two resets below; read later, the destructor would put
  // the reset values back instead.
  if (CScreenBlur* blur = GetScreenBlur()) {
    savedBlur_.enabled = blur->IsEnabled();
    savedBlur_.strength = blur->GetStrength(true);
    blur->GetParamPairA(true, &savedBlur_.a[0], &savedBlur_.a[1]);
    savedBlur_.b = blur->GetParamB(true);
    blur->GetParamPair(true, &savedBlur_.c[0], &savedBlur_.c[1]);
    savedBlur_.tint[0] = blur->GetParamC(true);
    savedBlur_.tint[1] = blur->GetParamD(true);
    savedBlur_.tint[2] = blur->GetParamE(true);
    blur->Reset(false);
    blur->ResetStrength(0);
  }
  background_.Bind(0);
  background_.SetMultiplyEnable(true);
  chara_.Bind(1);
  chara_.SetMultiplyEnable(true);
  SetStageBackgroundColor(&background_);

  main_ = new ("BTL_BG", "戦闘背景:CBtlBgMapTask") CBtlBgMapTask(this);
  blackout_ = new ("BTL_BG", "戦闘背景:CBtlBgMapTask") CBtlBgMapTask(this);
  mystic_ = new ("BTL_BG", "戦闘背景:CBtlBgMapTask") CBtlBgMapTask(this);
  degenerates_ = new ("BTL_BG", "戦闘背景:CTask") CTask(this);
  breakEffects_ = new ("BTL_BG", "戦闘背景地面割れ:CTask") CTask(this);
  // The main map loads over the coming frames and builds itself; the two system maps are built
  // right here from the copies in memory.
  if (main_) main_->Request(int32_t(GetParamWord(bp::kStage)), true);
  size_t size = 0;
  const void* copy = GetBtlSystemBgData(0, &size);
  if (blackout_) blackout_->Load(kBlackoutStageKey, copy, size);
  copy = GetBtlSystemBgData(1, &size);
  if (mystic_) mystic_->Load(kMysticStageKey, copy, size);
  // The ground break paints into the common render target for the whole
  // battle: it is marked in use until the stage goes.
  canvas_ = std::make_unique<CBtlBgBreakCanvas>();
  GetCommonRenderTarget()->SetBusy();
  // Needs breakEffects_ and canvas_ to exist, as it resets both. The ground break itself is
  // prepared later, in UpdatePost.
  HandToGroundBreak(main_);
  SetStencilOrderEnabled(true);
  TaskCreate(&updateTask_, 1, PreMapUpdateTask, 19, this, "CBtlBgTask::PreMapUpdate");
}

CBtlBgTask::~CBtlBgTask() {
  // The scheduler task holds a bare pointer to this object, so it ends before anything it uses is
  // taken down.
  if (updateTask_) TaskKill(&updateTask_);
  updateTask_ = 0;
  SetStencilOrderEnabled(false);
  GetCommonRenderTarget()->ClearBusy();
  canvas_.reset();
  background_.Restore();
  chara_.Restore();
  if (gSceneHooks.updateFlaggedSceneObjects) gSceneHooks.updateFlaggedSceneObjects();
  SetSystemFlag(kFlagStepFrozen, savedTimeFreeze_ ? 1 : 0);
  if (CScreenBlur* blur = GetScreenBlur()) {
    blur->SetTarget(0, savedBlur_.strength);
    blur->SetParamPairA(0, savedBlur_.a[0], savedBlur_.a[1]);
    blur->SetParamB(0, savedBlur_.b);
    blur->SetParamPairC(0, savedBlur_.c[0], savedBlur_.c[1]);
    blur->SetTint(0, savedBlur_.tint[0], savedBlur_.tint[1], savedBlur_.tint[2]);
    blur->Reset(savedBlur_.enabled);
  }
  // Cleared only while it is still this stage's colour, so that one registered since by somebody
  // else stays.
  if (GetStageBackgroundColor() == &background_) SetStageBackgroundColor(nullptr);
  if (gStage == this) gStage = nullptr;
}

// Ready is latched: after the first success the maps are not asked again, so a later map change
// does not make the stage unready. That first success also binds the gradation and points it at
// the main map.
bool CBtlBgTask::IsReady() {
  if (flags_ & kReady) return true;
  // A main map whose row or file failed counts as built: the stage then
  // stands blacked out rather than holding the start-up.
  if (!MapDone(main_) || !MapDone(blackout_) || !MapDone(mystic_)) return false;
  const BtlStageMapHooks& h = GetBtlStageMapHooks();
  gradation_.Bind(h.fogEntry && h.fogEntry(main_->GetMapHandle()) != nullptr);
  flags_ |= kReady;
  gradationMap_ = main_;
  return true;
}

void CBtlBgTask::Prepare() {
  const CBtlMainState* state = GetBtlMainState();
  const CBtlMainRoot* root = GetBtlMainRoot();
  const int32_t s = state ? state->GetBattleState() : 0;
  // The pause is worked out anew on each call, so a SetPause from elsewhere lasts only until the
  // next Prepare. The mask must equal the constant exactly; further bits set in it do not pause
  // the stage.
  SetPause(GetSystemFlag(kFlagPaused) || s == 4 || s == 5 || (root && root->GetPauseMask() == kTargetChoosingMask));
}

// Mystic mode holds the main and blackout maps still even without a pause: with p false and mystic
// on, both are paused and the mystic map runs. A dying stage only records the flag and leaves its
// maps alone.
void CBtlBgTask::SetPause(bool p) {
  flags_ = p ? flags_ | kPaused : flags_ & ~kPaused;
  SetSystemFlag(kFlagStepFrozen, p ? 1 : 0);
  if (IsDead()) return;
  const bool m = IsMystic();
  if (main_) main_->SetPause(p || m);
  if (blackout_) blackout_->SetPause(p || m);
  if (mystic_) mystic_->SetPause(p);
}

void CBtlBgTask::ApplyMapFlags() {
  // A stage without its own map shows the blackout stage in its place.
  const bool b = IsBlackedOut() || !main_ || main_->GetMapHandle() == 0;
  // Mystic wins over blackout, and blackout over the main map, so of the maps that exist one at
  // most is visible. The mystic map's pause is not touched here; SetPause sets it.
  const bool m = IsMystic(), p = IsPaused();
  if (main_) {
    main_->SetPause(p || m);
    main_->SetVisible(!(b || m));
    main_->SetStageFlag(!m);
  }
  if (blackout_) {
    blackout_->SetPause(p || m);
    blackout_->SetVisible(b && !m);
    blackout_->SetStageFlag(false);
  }
  if (mystic_) {
    mystic_->SetVisible(m);
    mystic_->SetStageFlag(m);
  }
}

void CBtlBgTask::PreMapUpdate() {
  const CBtlMainRoot* root = GetBtlMainRoot();
  if (!root || !root->IsBattleRunning()) return;
  const BtlStageMapHooks& h = GetBtlStageMapHooks();
  auto gradation = [&] {
    Vec3 eye{0, 0, 0}, focus{0, 0, 0};
    if (h.cameraView) h.cameraView(&eye, &focus);
    gradation_.Update(GetCameraPitch(eye, focus));
    if (h.fogEntry && gradationMap_) gradation_.Apply(h.fogEntry(gradationMap_->GetMapHandle()));
  };
  // Under a pause the tints and the blacked-out flag stay as they are, but the fog still follows
  // the camera.
  if (IsPaused()) {
    gradation();
    return;
  }
  background_.Update();
  chara_.Update();
  gradation();
  // The targets return to white after each step, so a darkening lasts only while something lowers
  // the target again before the next step; otherwise the colour climbs back.
  background_.SetColor(255, 255, 255, false);
  chara_.SetColor(255, 255, 255, false);
  const float* c = background_.GetColorValues(true);
  // Blacked out means exactly 0 in all three channels; 0, 0, 0.5 still shows the main map.
  flags_ = (c[0] == 0 && c[1] == 0 && c[2] == 0) ? flags_ | kBlackedOut : flags_ & ~kBlackedOut;
  ApplyMapFlags();
}

void CBtlBgTask::UpdatePost() {
  // With a fade the swap waits for both the loaded file and full black, whichever comes later;
  // without one the loaded file is enough.
  if (next_ && next_->IsLoaded() && (!changeFade_ || IsBlackedOut())) {
    next_->BuildAll();
    // Before the stage is ready this pointer is still null and stays so; IsReady then takes
    // whatever main map is current.
    if (gradationMap_ == main_) gradationMap_ = next_;
    // Done before the old map is unloaded, so the break effects end and the ground is released
    // while that map still stands.
    HandToGroundBreak(next_);
    if (main_) {
      main_->Unload(0);
      main_->AddFlags(kDead);
    }
    main_ = next_;
    next_ = nullptr;
    // Gives the new map its pause and visibility at once instead of leaving it without them until
    // the next unpaused PreMapUpdate.
    ApplyMapFlags();
    ResetDynamicBones();
    if (changeFade_) changeFade_->AddFlags(kDead);
    changeFade_ = nullptr;
  }
  // The ground break follows its map: prepared once the map is ready and
  // its row names a stage effect, unprepared when the map goes.
  const bool ready = groundBreakMap_ && groundBreakMap_->IsReady();
  if (groundBreakPrepared_ && !ready) {
    HandToGroundBreak(groundBreakMap_);
  } else if (!groundBreakPrepared_ && ready) {
    const char* effect = CKz5BtlFileBG::GetInstance()->GetEffectName(groundBreakMap_->GetBgId());
    // The effect name is tested first, so a map whose row names none never has its ground layer
    // replaced. Any failure leaves the break unprepared, and the test runs again next frame.
    if (effect && ShowTargetInGround() && FormatGroundBreakSceneNames(effect, sceneNames_)) {
      marks_.Reset();
      groundBreakPrepared_ = true;
    }
  }
}

void CBtlBgTask::HandToGroundBreak(CBtlBgMapTask* map) {
  if (breakEffects_) breakEffects_->KillChildren();
  groundBreakPrepared_ = false;
  std::memset(sceneNames_, 0, sizeof sceneNames_);
  marks_.Reset();
  if (canvas_) canvas_->ReleaseGround();
  groundBreakMap_ = map;
}

// The map's ground: the first part whose material set has a
// "GROUND_BREAK" material, and that material's first layer showing the
// ground ("B_GB_..."). The ground texture is bound to that layer's name, and
// the layer shows the render target instead, unless it is one of the two
// shared grounds. A map without the material supports no ground break (its
// parts are looked at again next frame, as their models may come later).
bool CBtlBgTask::ShowTargetInGround() {
  const BtlStageMapHooks& h = GetBtlStageMapHooks();
  const uint64_t map = groundBreakMap_->GetMapHandle();
  if (!h.partCount || !h.partMaterials || !map) return false;
  MaterialAnimSet* set = nullptr;
  int track = -1;
  // The loop ends on the first hit, which leaves `set` on the part that holds the material.
  for (int32_t part = 0, n = h.partCount(map); part < n && track < 0; ++part) {
    set = h.partMaterials(map, part);
    track = set ? set->FindMaterialByName("GROUND_BREAK") : -1;
  }
  if (track < 0) return false;
  for (uint32_t key = 0; key < set->GetLayerCount(track); ++key) {
    const char* name = set->GetLayerTextureName(track, int(key));
    if (!IsGroundBreakTexture(name)) continue;
    if (canvas_) canvas_->BindGround(name);
    if (!KeepsOwnGroundTexture(name)) set->SetTrackKey(track, int(key), GetCommonRenderTarget()->GetEntry());
    break;
  }
  // The material alone is enough: without a ground layer the break is still prepared, with no
  // ground bound.
  return true;
}

bool CBtlBgTask::GroundBreak(const Vec3& at, float size, int32_t kind) {
  if (!groundBreakMap_ || !groundBreakPrepared_) return false;
  if (kind != 0 && breakEffects_)
    new ("BTL_BG", "戦闘背景地面割れ:CBtlBgBreakEffectTask") CBtlBgBreakEffectTask(breakEffects_, at, size, kind);
  return marks_.Add(at.x, at.z, size);
}

void CBtlBgTask::Draw() {
  if (!groundBreakMap_ || !groundBreakPrepared_ || !canvas_) return;
  marks_.Draw(*canvas_, [] { return int32_t(RandomInt(360)); });
}

const char* CBtlBgTask::GetGroundBreakSceneName(int32_t n) const { return n >= 0 && n < 4 ? sceneNames_[n] : ""; }

void CBtlBgTask::ChangeMap(int32_t key, int32_t frames) {
  // Asking again for the pending key changes nothing, not even the frames; another key drops the
  // pending map and its fade.
  if (next_) {
    if (next_->GetBgId() == key) return;
    next_->Unload(0);
    next_->AddFlags(kDead);
    next_ = nullptr;
  }
  if (changeFade_) changeFade_->AddFlags(kDead);
  changeFade_ = nullptr;
  next_ = new ("BTL_BG", "戦闘背景:CBtlBgMapTask") CBtlBgMapTask(this);
  // Loaded without building: UpdatePost builds the map at the moment of the swap.
  if (next_) next_->Request(key, false);
  if (frames != 0) {
    changeFade_ = new ("BTL_BG", "戦闘背景:CBtlBgDegenerateTask") CBtlBgDegenerateTask(this, 0);
    if (changeFade_) {
      changeFade_->SetColor(0, 0, 0);
      // -1 keeps the fade task's own frame count, while 0 has already meant no fade at all.
      if (frames != -1) changeFade_->SetFrames(frames);
    }
  }
}

void CBtlBgTask::SetMysticBg(bool on, bool white) {
  if (IsMystic() == on) return;
  flags_ = on ? flags_ | kMystic : flags_ & ~kMystic;
  // Control colours do not tint the mystic stage; they count again once the mode ends.
  background_.SetMultiplyEnable(!on);
  chara_.SetMultiplyEnable(!on);
  ApplyMapFlags();
  ResetDynamicBones();
  if (gSceneHooks.clearSky) gSceneHooks.clearSky();
  SetStencilOrderEnabled(!on);
  const float v = white ? 255.0f : 0.0f;
  // Sets the current colour at once. Ending the mode with white false therefore starts from black,
  // and the blackout stage shows until the colour rises.
  background_.SetColor(v, v, v, true);
}

void CBtlBgTask::SetMysticBgGroundClip(bool on) {
  if (IsMystic()) SetStencilOrderEnabled(on);
}

void CBtlBgTask::StartDegenerateBg(int32_t unitId, int32_t frames, uint32_t limit, float r, float g, float b) {
  if (!degenerates_) return;
  auto* d = new ("BTL_BG", "戦闘背景:CBtlBgDegenerateTask") CBtlBgDegenerateTask(degenerates_, 0);
  if (!d) return;
  d->SetId(unitId);
  d->SetLimit(limit);
  d->SetColor(r, g, b);
  if (frames != 0) d->SetFrames(frames);
}

void CBtlBgTask::EndDegenerateBg(int32_t unitId) {
  // Tasks are only flagged, which leaves the list intact for the walk; one unit may have several.
  for (CTask* t = degenerates_ ? degenerates_->GetFirstChild() : nullptr; t; t = t->GetNext())
    if (static_cast<CBtlBgDegenerateTask*>(t)->GetId() == unitId) t->AddFlags(kDead);
}

void CBtlBgTask::KillAllDegenerate() {
  if (degenerates_) degenerates_->KillChildren();
}

void CBtlBgTask::SetBgLayerSpeed(const char* layer, float speed) {
  if (main_) main_->SetLayerSpeed(layer, speed);
}

float CBtlBgTask::GetBgLayerSpeed(const char* layer) const { return main_ ? main_->GetLayerSpeed(layer) : 0.0f; }

void CBtlBgTask::ApplyDegenerateColour(float r, float g, float b) {
  // Negative channels are raised to 0: -20, 100, 50 becomes 0, 100, 50.
  const float c[3] = {r < 0 ? 0 : r, g < 0 ? 0 : g, b < 0 ? 0 : b};
  background_.LowerTarget(c);
}

void CBtlBgTask::ResetDynamicBones() {
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    if (IsCharaValid(&h)) ResetCharaDynamicBones(&h);
  }
}

// ---- singleton and steps -------------------------------------------------------------

CBtlBgTask* GetBtlStageTask() { return gStage; }

bool IsBtlStageReady() { return gStage && gStage->IsReady(); }

uint64_t GetBtlStageMap() {
  if (!gStage) return 0;
  return Handle(gStage->IsMystic() ? gStage->GetMysticStage() : gStage->GetMainMap());
}

void CreateBtlStage() {
  CTask* group = GetStageGroupTask();
  if (group && !gStage) (void)new ("BTL_BG", "CBtlBgTask") CBtlBgTask(group);
}

// Unlike IsBtlStageReady, having no stage counts as ready, so a start-up step does not wait for a
// stage that was not made.
bool IsBtlStageStepReady() { return !gStage || gStage->IsReady(); }

void KillBtlStage() {
  if (gStage) gStage->AddFlags(CTask::kDead);
}

bool IsBtlStageGone() { return gStage == nullptr; }

void LoadBtlSystemBgData() {
  static constexpr int32_t kKeys[3] = {kBlackoutStageKey, kMysticStageKey, kSystemStageKey3};
  const CKz5BtlFileBG* bg = CKz5BtlFileBG::GetInstance();
  for (int i = 0; i < 3; ++i) {
    gSystemBg[i].clear();
    gSystemBgLoaded[i] = false;
    char path[128];
    if (!bg->MakeStagePath(path, sizeof path, kKeys[i])) {
      ::DebugPrintf("battle stage: system stage %d: no stage row\n", kKeys[i]);
      continue;
    }
    auto* data = new ("BTL_BG", "戦闘背景:CDataObj") CDataObj(path, false, true, false);
    if (!data) continue;
    // A file that failed has been named by the data object.
    if (data->GetData()) {
      const auto* bytes = static_cast<const uint8_t*>(data->GetData());
      // Copied because the data object, which owns the bytes, is deleted below.
      gSystemBg[i].assign(bytes, bytes + data->GetSize());
      gSystemBgLoaded[i] = true;
    }
    delete data;
  }
}

const void* GetBtlSystemBgData(int32_t i, size_t* size) {
  if (i < 0 || i >= 3 || !gSystemBgLoaded[i]) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = gSystemBg[i].size();
  return gSystemBg[i].data();
}

void FreeBtlSystemBgData() {
  for (int i = 0; i < 3; ++i) {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Pointers handed out by GetBtlSystemBgData end here.
    std::vector<uint8_t>().swap(gSystemBg[i]);
    gSystemBgLoaded[i] = false;
  }
}

}  // namespace BTL

// Emotion balloons: creation, placement on the screen, animation, lifetime
// and drawing, and the balloon opener.
#include "ui/window/window_balloon.h"

#include <cstring>

#include "engine/sysflag.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_resources.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// The balloon's character: the openers store person id 0 for a balloon
// without one.
uint64_t FindCharaByPerson(int32_t person) { return person > 0 ? uw::FindCharaByPersonId(person) : 0; }

// The character's position and the point of its bone (4096 when it has no
// such bone, bone 0 when it has neither); false while it is not ready.
bool CharaPoints(uint64_t chara, int32_t boneId, Vec3* position, Vec3* bone) {
  const uw::WindowSceneHooks& scene = uw::GetWindowSceneHooks();
  if (scene.speakerPoint) {
    // A scene hook replaces the skeleton lookup entirely. The position is seeded with the bone
    // point first, so it holds a value even when no charaPosition hook is set.
    if (!scene.speakerPoint(chara, uint32_t(boneId), bone)) return false;
    *position = *bone;
    if (scene.charaPosition) scene.charaPosition(chara, position);
    return true;
  }
  CharaHandle h = chara;
  if (chara == 0 || !IsCharaValid(&h) || !IsCharaModelReady(&h)) return false;
  Skeleton* skeleton = GetCharaSkeleton(&h);
  int index = 0;
  if (skeleton) {
    index = skeleton->FindBone(uint32_t(boneId), -1);
    if (index < 0) index = skeleton->FindBone(uint32_t(CEmotionalBalloon::kFallbackBone), -1);
    if (index < 0) index = 0;
  }
  return GetCharaPosition(&h, position, 0) && GetCharaPosition(&h, bone, index);
}

bool CharaDrawable(uint64_t chara) {
  const uw::WindowSceneHooks& scene = uw::GetWindowSceneHooks();
  if (scene.charaDrawable) return scene.charaDrawable(chara);
  CharaHandle h = chara;
  return chara != 0 && IsCharaValid(&h) && IsCharaModelEnabled(&h) && IsCharaShown(&h);
}

// The screen point of a world point; without a projection the point is
// taken as a screen point already.
Vec3 Project(const Vec3& p) {
  const uw::WindowSceneHooks& scene = uw::GetWindowSceneHooks();
  Vec3 out = p;
  // A failed projection is encoded as depth -1, which UpdateScreenPlacement reads as off screen.
  // Without a hook the point's own z passes through as its depth.
  if (scene.worldToScreen && !scene.worldToScreen(p, &out)) out = Vec3{p.x, p.y, -1.0f};
  return out;
}

}  // namespace

// Kind 2 gives 12 + 1 = 13 and kind 15 gives 26, while 0, 1 and 16 all fall back to 12.
int BalloonModelIndex(int32_t kind) { return kind >= 2 && kind <= 15 ? 12 + (kind - 1) : 12; }

CEmotionalBalloon::CEmotionalBalloon() {
  MtxIdentity(&matrix_);
  flags_[kFlagEnabled] = true;
  flags_[kFlagScreen] = true;
}

CEmotionalBalloon::~CEmotionalBalloon() { ReleaseModel(); }

// The loop flag has to be set before SetModelKind, which passes it on to the new model. Bit 0x2
// wins over 0x4, so with both set the fixed point is not stored. The result is true for every
// input.
bool CEmotionalBalloon::Init(const BalloonParams& params) {
  flags_[kFlagLoop] = (params.flags & 0x1) != 0;
  if (params.flags & 0x2) {
    positionMode_ = 2;
  } else if (params.flags & 0x4) {
    positionMode_ = 4;
    fixed_ = Vec3{params.x, params.y, params.z};
  }
  if (params.flags & 0x8) flags_[kFlagScreen] = false;
  kind_ = params.kind;
  SetModelKind(kind_);
  flagsWord_ = params.flags;
  word2_ = params.word2;
  chara_ = FindCharaByPerson(params.personId);
  // A timed balloon ends by its counter alone and RequestStop does not shorten it. Zero or a
  // negative lifetime is stored as -1, the value Update tests to wait for a stop request instead.
  if (params.lifetime > 0) {
    lifetime_ = params.lifetime;
    lifetimeOver_ = false;
    stopOnRequest_ = false;
  } else {
    lifetime_ = -1;
    lifetimeOver_ = true;
    stopOnRequest_ = true;
  }
  return true;
}

void CEmotionalBalloon::SetModelKind(int32_t kind) {
  ReleaseModel();
  kind_ = kind;
  WindowResourceSet& resources = GetWindowResourceSet();
  const int index = BalloonModelIndex(kind);
  CSysModelData* data = resources.IsModelIndexValid(index) ? resources.GetModelData(index) : nullptr;
  // A missing design leaves the balloon without a model: it draws nothing.
  if (data) (void)model_.Create(data);
  model_.SetLooping(flags_[kFlagLoop]);
  modelMade_ = true;
}

// Freed once the frame that drew it last has been drawn.
void CEmotionalBalloon::ReleaseModel() {
  if (model_.instance()) model_.Release();
  modelMade_ = false;
}

// The flag is written directly, not through SetFlag, so a loop change does not force the draw
// matrix to be rebuilt.
void CEmotionalBalloon::SetLoop(bool on) {
  if (flags_[kFlagLoop] != on) model_.SetLooping(on);
  flags_[kFlagLoop] = on;
}

// Picks the world points, projects them, then rebuilds the draw matrix if an input changed. The
// world offset is added before projection, so its size on screen follows the projection; the
// screen offset is added afterwards and stays constant.
void CEmotionalBalloon::UpdateScreenPlacement() {
  if (positionMode_ == 4) {
    charaPoint_ = bonePoint_ = fixed_;
  } else if (CharaPoints(chara_, bone_, &charaPoint_, &bonePoint_)) {
    bonePoint_.x += worldOffset_.x;
    bonePoint_.y += worldOffset_.y;
    bonePoint_.z += worldOffset_.z;
  } else {
    Vec3 centre{0, 0, 0};
    SetAnchorFactors(&centre, 4, 0);
    // Depth 0 keeps this fallback point on the visible side of the test below when no projection
    // hook is set.
    centre.z = 0;
    charaPoint_ = bonePoint_ = centre;
  }
  charaScreen_ = Project(charaPoint_);
  boneScreen_ = Project(bonePoint_);
  // Leaving here keeps the last placed point and any pending matrix rebuild. A freezing balloon
  // therefore cannot freeze on a point behind the camera; it waits for the first visible one.
  if (boneScreen_.z < 0) {
    onScreen_ = false;
    return;
  }
  onScreen_ = true;
  // Mode 2 takes the point once: placed at x 100, it stays at 100 when the bone moves to 400.
  // Clearing kFlagFrozen makes it take a new point.
  if (positionMode_ != 2 || !flags_[kFlagFrozen]) {
    if (placed_.x != boneScreen_.x || placed_.y != boneScreen_.y) matrixDirty_ = true;
    placed_ = boneScreen_;
    if (positionMode_ == 2) flags_[kFlagFrozen] = true;
  }
  if (!matrixDirty_) return;
  matrixDirty_ = false;
  const float x = placed_.x + screenOffset_.x, y = placed_.y + screenOffset_.y;
  // Distance scaling draws at 1.0; otherwise the scale factor.
  const float s = flags_[kFlagDistanceScale] ? 1.0f : scale_;
  Matrix4 scaling, translation;
  // The negative y scale flips the model vertically. Scaling comes first in the product, so the
  // translation itself is not scaled.
  MtxScaling(&scaling, s, -s, 1);
  MtxTranslation(&translation, x, y, 0);
  MtxMultiply(&matrix_, &scaling, &translation);
}

void CEmotionalBalloon::Update() {
  // The skip test comes before the enabled test, so a disabled balloon finishes on an event skip
  // too.
  if (GetSystemFlag(kFlagEventSkippable)) {
    SetFinished(true);
    return;
  }
  if (!IsEnabled()) return;
  if (flags_[kFlagScreen])
    UpdateScreenPlacement();
  else
    UpdateWorldPlacement();
  updated_ = true;
  // Read before the model advances, so a held balloon whose animation stops during this step
  // finishes on the next Update.
  const bool running = HasModel() && model_.playing();
  if (HasModel()) model_.Update();
  // A held balloon returns before the lifetime code: its counter stands still and stop requests
  // are not looked at.
  if (IsHeld()) {
    if (!running) SetFinished(true);
    return;
  }
  // The default of -1 means no loop frame was chosen and leaves the model's own range alone.
  if (loopStart_ > -1.0f && HasModel()) model_.SetLoopStart(loopStart_);
  if (loopEnd_ > -1.0f && HasModel()) model_.SetEndFrame(loopEnd_);
  if (lifetime_ == -1) {
    if (stopOnRequest_ && stopRequested_) SetFinished(true);
    return;
  }
  if (lifetimeOver_) return;
  // With a lifetime of 60 the sixtieth update reaches 60 and returns below; the sixty-first
  // reaches 61 and finishes.
  ++counter_;
  if (counter_ <= lifetime_) return;
  lifetimeOver_ = true;
  if (!stopOnRequest_) SetFinished(true);
}

void CEmotionalBalloon::Draw() {
  // Until the first Update the matrix is still the identity from the constructor, so nothing is
  // drawn before it.
  if (!IsEnabled() || !onScreen_ || !updated_) return;
  if (!CharaDrawable(chara_) || !HasModel()) return;
  model_.SetMatrix(matrix_);
  model_.Draw(1, priority_);
}

std::unique_ptr<CEmotionalBalloon> CreateBalloon(const BalloonParams& params) {
  auto balloon = std::make_unique<CEmotionalBalloon>();
  balloon->Init(params);
  return balloon;
}

// The record is taken by value, so clearing the fixed-position bit does not touch the caller's
// copy. A null record keeps the default bone and a zero offset.
std::unique_ptr<CEmotionalBalloon> CreateBalloonFromEntry(BalloonParams params, const int32_t record[6]) {
  params.flags &= ~0x4u;
  auto balloon = CreateBalloon(params);
  if (record) {
    balloon->SetBone(record[2]);
    balloon->SetScreenOffset(Vec3{float(record[3]), -float(record[4]), float(record[5])});
  }
  return balloon;
}

namespace {
BalloonDataHooks gBalloonData;
}  // namespace

void SetBalloonDataHooks(const BalloonDataHooks& hooks) { gBalloonData = hooks; }

std::unique_ptr<CEmotionalBalloon> CreateBalloonFromFile(const BalloonParams& params, const char* set, int index) {
  const uint64_t chara = FindCharaByPerson(params.personId);
  if (chara == 0) return nullptr;
  const BalloonDataHooks& h = gBalloonData;
  if (!set && h.charaModelName) set = h.charaModelName(chara);
  const int count = set && h.setRecordCount ? h.setRecordCount(set) : 0;
  int32_t record[6] = {};
  // An index outside the set reads record 0: index 5 in a set of 2 does so.
  if (count <= 0 || !h.setRecord || !h.setRecord(set, index >= 0 && index < count ? index : 0, record))
    return CreateBalloon(params);
  std::unique_ptr<CEmotionalBalloon> balloon = CreateBalloonFromEntry(params, record);
  balloon->SetBone(record[2]);
  float offset[3];
  // Words 3-5 hold float bits here, while CreateBalloonFromEntry converted the same words as
  // integers. That is why the bits are copied out again and the screen offset it set is reset to
  // zero.
  std::memcpy(offset, &record[3], sizeof offset);
  balloon->SetWorldOffset(Vec3{offset[0], offset[1], offset[2]});
  balloon->SetScreenOffset(Vec3{0, 0, 0});
  return balloon;
}

bool OpenBalloonForChara(int32_t* outId, int32_t id, int32_t kind, uint32_t flags, int32_t lifetime, uint64_t chara,
                         const Vec3* point) {
  BalloonParams params;
  params.kind = kind;
  params.flags = flags;
  params.lifetime = lifetime;
  CharaHandle h = chara;
  params.personId = chara ? GetCharaPersonId(&h) : 0;
  // The point takes effect only with flag 0x4 and without 0x2, since Init ignores x, y and z
  // otherwise.
  if (point) params.x = point->x, params.y = point->y, params.z = point->z;
  CWindowManager& m = GetWindowManager();
  if (id == -1) id = m.GetFreeBalloonId(0);
  std::unique_ptr<CEmotionalBalloon> balloon = CreateBalloon(params);
  // CreateBalloon looked the character up by person id, which may find another one with the same
  // id; this puts back the exact handle that was passed.
  if (chara) balloon->SetChara(chara);
  // Ownership moves to the manager here, so the balloon must not be used after this call.
  const bool entered = m.EntryBalloon(std::move(balloon), id);
  if (outId) *outId = entered ? id : -1;
  return entered;
}

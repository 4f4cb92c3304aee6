#include "battle/present/effect_task.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "battle/core/fsm/heap.h"
#include "engine/file/fps4.h"
#include "engine/packed.h"

namespace BTL {

namespace {
constexpr const char* kTempLabel = "戦闘エフェクトタスク:ガジェットデータ展開用";
constexpr const char* kLongLifePack = "E_M820";
// Reads the pack's own name from a copy of its header block, so that the
// data keeps its byte order for the effect object.
bool IsPackNamed(const void* data, size_t size, const char* want) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (p == nullptr || size < 16) return false;
  const bool bigEndian = std::memcmp(p, "FPS4", 4) == 0;
  const uint32_t block = bigEndian ? base::LoadU32BE(p + 12) : base::LoadU32LE(p + 12);
  const size_t n = std::min(size, size_t(block));
  std::vector<uint8_t> copy(p, p + n);
  FPS4Reader pack;
  pack.Open(copy.data(), copy.size(), bigEndian);
  const char* name = pack.valid ? pack.GetArchiveName() : nullptr;
  return name != nullptr && std::strcmp(name, want) == 0;
}

}  // namespace

CBtlEffectTask::CBtlEffectTask(CTask* parent, CBtlEffectManagerTask* manager, uint32_t slot, int32_t row, int32_t kind,
                               int32_t owner)
    : CTask(parent),
      manager_(manager),
      slot_(slot),
      row_(row),
      kind_(kind),
      owner_(owner),
      sound_(manager ? manager->MakeSoundPool() : nullptr) {
  if (row != 0 || kind == 1 || kind == 5 || kind == 6) effectFlags_ |= kHoldsData;
  schedule_.reserve(kScheduleMax);
}

CBtlEffectTask::~CBtlEffectTask() {
  ReleaseDataReference();
  if (IsObjectAlive()) ReleaseObject(true);
  Unregister();
  if (manager_) manager_->FreeEffectSlot(slot_);
}

bool CBtlEffectTask::IsReady() const {
  if (row_ == 0) return true;
  return (effectFlags_ & kHoldsData) && manager_ && manager_->IsEffectDataReady(row_);
}

Matrix4* CBtlEffectTask::GetObjectMatrix() const { return IsObjectAlive() ? Port()->GetMatrix(object_) : nullptr; }

CBtlEffectMoveTask* CBtlEffectTask::GetMoveTask() {
  if (move_ == nullptr) move_ = new CBtlEffectMoveTask(this);
  return move_;
}

void CBtlEffectTask::UpdatePost() {
  if (move_ != nullptr && !move_->IsStarted() && !move_->IsDead())
    if (Matrix4* m = GetObjectMatrix()) move_->Start(m);
}

bool CBtlEffectTask::IsObjectAlive() const {
  EffectObjectPort* port = Port();
  return object_ != 0 && port != nullptr && port->IsAlive(object_);
}

void CBtlEffectTask::ReleaseDataReference() {
  if (!(effectFlags_ & kHoldsData) || manager_ == nullptr) return;
  if (row_ != 0)
    manager_->ReleaseEffectData(row_);
  else if (kind_ == 1 || kind_ == 5)
    manager_->AddArrowUsers(-1);
  else if (kind_ == 6)
    manager_->AddSpearUsers(-1);
  effectFlags_ &= ~kHoldsData;
}

void CBtlEffectTask::ComputeColour(float out[4]) const {
  for (int i = 0; i < 4; ++i) {
    out[i] = scriptColour_[i] * targetColour_[i];
    if (!(effectFlags_ & kNoBaseColour)) out[i] *= baseColour_[i];
  }
  out[3] *= fadeAlpha_;
}

bool CBtlEffectTask::AddAttackStatusSet(int32_t frame, int32_t status) {
  if (schedule_.size() >= kScheduleMax || frame < int32_t(frame_)) return false;
  schedule_.push_back({frame, status});
  return true;
}

bool CBtlEffectTask::SetGenerateCommand(uint32_t i, const EffectGenerateCommand& c) {
  if (i >= commands_.size()) return false;
  commands_[i] = c;
  return true;
}

void CBtlEffectTask::SetHideBit(uint32_t bit, bool on) {
  if (bit >= 32) return;
  hideMask_ = on ? hideMask_ | (1u << bit) : hideMask_ & ~(1u << bit);
  if (IsObjectAlive()) Port()->SetFlag(object_, 0x20, hideMask_ != 0);
}

void CBtlEffectTask::RunSchedule() {
  for (size_t i = 0; i < schedule_.size();) {
    if (schedule_[i].frame <= int32_t(frame_)) {
      attackStatus_ = schedule_[i].status;
      schedule_.erase(schedule_.begin() + long(i));
    } else {
      ++i;
    }
  }
}

bool CBtlEffectTask::Place(const Matrix4* m, bool runScript, const EffectPlaceContext& ctx) {
  if (effectFlags_ & kPlaced) return false;
  EffectObjectPort* port = Port();
  if (manager_ == nullptr || port == nullptr) return false;
  // The data first: an effect whose data is in no cache is not placed.
  const void* data = nullptr;
  size_t size = 0;
  void* temp = nullptr;
  if (row_ != 0) {
    if (void* expanded = manager_->GetExpandedEffectData(row_)) {
      data = expanded;
      size = manager_->Ebm().GetRecord(uint32_t(row_))->size;
    } else {
      const base::ByteView packed = manager_->GetPackedEffectData(row_);
      if (packed.empty()) return false;
      base::Result<uint64_t> n = CheckUnpackedSize(packed.data(), packed.size());
      if (!n || *n == 0 || *n > UINT32_MAX) return false;
      temp = BtlHeapAlloc("BTL_EFFECT", size_t(*n), kTempLabel, 16);
      if (temp == nullptr) return false;
      if (Decompress(temp, size_t(*n), packed.data(), packed.size()) != 0) {
        BtlHeapFree(temp);
        return false;
      }
      data = temp;
      size = size_t(*n);
    }
  }
  RunSchedule();
  EffectObjectParams params;
  params.slot = slot_;
  Matrix4 w;
  MtxIdentity(&w);
  ApplyGenerateCommands(&w, commands_, ctx, false, &params.userFactor);
  params.world = EffectPlacementMatrix(w, m);
  if (move_ != nullptr && !move_->IsDead()) move_->Start(&params.world);
  if (hideMask_ != 0) params.flags |= 0x20;
  if (row_ != 0) {
    if (const float* v = manager_->GetEnv()->GetColourPattern(row_, colourPattern_)) {
      for (int i = 0; i < 3; ++i) params.colour[i] = v[i] * 0.003921569f;
      params.colour[3] = 1.0f;
    }
    std::memcpy(baseColour_, params.colour, sizeof baseColour_);
    ComputeColour(params.colour);
    if (IsPackNamed(data, size, kLongLifePack)) {
      endFrame_ = kLongLifeFrames;
      longLife_ = 1;
    }
    object_ = port->Create(data, size, params);
    BtlHeapFree(temp);
    if (manager_->GetEnv()->GetMagicKind(row_) != 0) {
      manager_->AddMagicEffect(slot_);
      effectFlags_ |= kInMagicList;
    }
  } else if (kind_ == 1 || kind_ == 5) {
    const base::ByteView arrow = manager_->GetArrowGadgetData();
    if (!arrow.empty()) {
      params.flags |= 4;
      object_ = port->Create(arrow.data(), arrow.size(), params);
    }
  }
  ReleaseDataReference();
  if (runScript && object_ != 0) port->SetScriptFlag(object_, true);
  effectFlags_ |= kPlaced;
  return true;
}

void CBtlEffectTask::SetStateBit(bool on, uint32_t mask) {
  if (!(effectFlags_ & kPlaced)) return;
  SetEffectFlags(mask, on);
  const bool paused = (effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding)) != 0;
  if (IsObjectAlive()) Port()->SetFlag(object_, EffectObjectPort::kPause, paused);
  if (move_ != nullptr) {
    if (paused)
      move_->AddFlags(kPauseKeepDrawing);
    else
      move_->ClearFlags(kPauseKeepDrawing);
  }
}

void CBtlEffectTask::SetFadeOut(bool on) {
  if (effectFlags_ & kPlaced) SetEffectFlags(kFadeOut, on);
}

void CBtlEffectTask::ReleaseObject(bool releasing) {
  EffectObjectPort* port = Port();
  if (!IsObjectAlive()) return;
  port->Release(object_, releasing);
}

void CBtlEffectTask::Unregister() {
  if ((effectFlags_ & kInMagicList) && manager_) {
    manager_->RemoveMagicEffect(slot_);
    effectFlags_ &= ~kInMagicList;
  }
}

void CBtlEffectTask::Update() {
  if (!(effectFlags_ & kPlaced) || IsDead()) return;
  if (IsObjectAlive()) {
    const float step = fadeLength_ == 0 ? INFINITY : 1.0f / float(fadeLength_);
    if (effectFlags_ & (kFadeOut | kFadeEnding))
      fadeAlpha_ = std::max(fadeAlpha_ - step, 0.0f);
    else
      fadeAlpha_ = std::min(fadeAlpha_ + step, 1.0f);
    if (endFrame_ != 0 && int32_t(frame_) >= endFrame_) {
      if (!(effectFlags_ & kEnding)) {
        Destroy(false, false);
      } else if (endMode_ == 0 || (endMode_ == 2 && longLife_)) {
        ReleaseObject(false);
        sound_.Stop(false);
      } else if (endMode_ == 1) {
        ReleaseObject(true);
        sound_.Stop(true);
      }
    }
  }
  if (!IsObjectAlive()) {
    sound_.Stop(false);
    if (sound_.IsStopped()) {
      AddFlags(kDead);
      Unregister();
    }
  }
  if (!(effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding)) || (effectFlags_ & kFrozenEnding)) frame_ += 1;
}

void CBtlEffectTask::FrameUpdate() {
  if (move_ != nullptr && !move_->IsDead()) move_->Step();
  if (IsObjectAlive()) {
    float c[4];
    ComputeColour(c);
    Port()->SetColour(object_, c);
  }
  const bool paused = (effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding)) != 0;
  sound_.Update(GetObjectMatrix(), hideMask_ != 0, paused, manager_ ? manager_->GetSoundScale() : 1.0f);
}

void CBtlEffectTask::PostUpdate() {
  if (!(effectFlags_ & kPlaced)) return;
  RunSchedule();
  const uint32_t paused = effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding);
  if (!paused || (effectFlags_ & kFrozenEnding)) {
    for (HitRecord& r : hitRecords_) r.age += 1;
    if (hitRecordLifetime_ != 0) {
      hitRecords_.erase(std::remove_if(hitRecords_.begin(), hitRecords_.end(),
                                       [this](const HitRecord& r) { return r.age >= hitRecordLifetime_; }),
                        hitRecords_.end());
    }
  }
  if (const Matrix4* w = GetObjectMatrix(); w != nullptr && w->m[3][1] <= 0.0f) Landing();
}

void CBtlEffectTask::Landing() {
  const Matrix4* w = GetObjectMatrix();
  if (w == nullptr) return;
  if (landingFlags_ & 2) {
    if (CBtlEffectTask* link = manager_->GetEffectTask(landingLink_)) {
      Matrix4 at;
      MtxTranslation(&at, w->m[3][0], 0.0f, w->m[3][2]);
      link->Place(&at, false, EffectPlaceContext{});
    }
    landingFlags_ &= ~2u;
  }
  if (landingFlags_ & 1) {
    landingFlags_ &= ~1u;
    Destroy(false, false);
  }
}

bool CBtlEffectTask::HasHitRecord(uint64_t shape, int32_t defender, int32_t attack) const {
  auto any = [&](auto pred) { return std::any_of(hitRecords_.begin(), hitRecords_.end(), pred); };
  auto same = [&](const HitRecord& r) { return r.defender == defender && r.attack == attack; };
  auto exact = [&](const HitRecord& r) { return r.shape == shape && same(r); };
  if (effectFlags_ & kHitOncePerAttack) {
    if ((effectFlags_ & kBlowLock) && defender == target_) return true;
    return any(same);
  }
  if (effectFlags_ & kHitRecordedOnly) {
    if (!any([&](const HitRecord& r) { return r.defender == defender; })) return true;
    return any(exact);
  }
  if (effectFlags_ & kHitOnceSplitDone) return any(same);
  return any(exact);
}

void CBtlEffectTask::AddHitRecord(uint64_t shape, int32_t defender, int32_t attack, bool share) {
  hitRecords_.push_back({shape, defender, attack, 0});
  if (!share || manager_ == nullptr) return;
  for (uint64_t h : hitLinks_)
    if (CBtlEffectTask* link = manager_->GetEffectTask(h)) link->AddHitRecord(shape, defender, attack, false);
}

void CBtlEffectTask::SplitArrows() {
  effectFlags_ |= kHitOnceSplitDone;
  EffectUnitPort* units = manager_->GetUnitPort();
  const bool narrow = units != nullptr && units->GetWeaponValue(owner_) == 52;
  const float step = narrow ? 0.08726646f : 0.2617994f;
  Matrix4 at;
  if (const Matrix4* w = GetObjectMatrix())
    at = *w;
  else
    MtxIdentity(&at);
  for (int i = -2; i <= 2; ++i) {
    CBtlEffectTask* arrow = manager_->GetEffectTask(manager_->OrderEffect(0, 1, owner_));
    if (arrow == nullptr) return;
    arrow->AddGenerateCommand({2, 0.0f, float(i) * step, 0.0f});
    CBtlEffectMoveTask* mv = arrow->GetMoveTask();
    mv->SetMode(7);
    mv->SetSpeed(40.0f);
    mv->SetVerticalAcceleration(-0.1f);
    arrow->Place(&at, false, EffectPlaceContext{});
    arrow->target_ = target_;
    arrow->attackStatus_ = 1537;
    arrow->SetOnHit(3, 0);
    arrow->landingFlags_ = 1;
    if (!arrow->IsEnding()) arrow->SetEndMode(3, 4);
    arrow->endFrame_ = 120;
    arrow->hitRecords_ = hitRecords_;
    arrow->effectFlags_ |= kHitOnceSplitDone;
  }
}

void CBtlEffectTask::OnHit() {
  if (manager_ == nullptr) return;
  if (kind_ == 5 && !(effectFlags_ & kHitOnceSplitDone)) SplitArrows();
  switch (onHitBehaviour_) {
    case 1: effectFlags_ |= kEndNextFrame; break;
    case 3: effectFlags_ |= kEndNextFrame | kNoAttack; break;
    case 4:
    case 5:
      // The hits left are the ones that do not end it: with 3 left the
      // fourth hit ends the effect.
      if (remainingHits_ <= 0)
        effectFlags_ |= kEndNextFrame | (onHitBehaviour_ == 5 ? kNoAttack : 0u);
      else
        remainingHits_ -= 1;
      break;
    default: break;
  }
}

void CBtlEffectTask::PreUpdate() {
  if (effectFlags_ & kEndNextFrame) Destroy(false, false);
}

void CBtlEffectTask::Destroy(bool immediate, bool protectionTest) {
  if (immediate) {
    ReleaseObject(true);
    sound_.Stop(true);
    ReleaseDataReference();
    AddFlags(kDead);
    Unregister();
    effectFlags_ |= kEnding;
    return;
  }
  if (effectFlags_ & kEnding) return;
  if (protectionTest &&
      (((effectFlags_ & kProtected) && (effectFlags_ & (kPlaced | kGroupMember | kLandingLinked | kBlowLinked))) ||
       kind_ == 4))
    return;
  if (effectFlags_ & kPlaced) {
    if (move_ != nullptr && (move_->GetMode() & CBtlEffectMoveTask::kKilledByDestroy)) {
      move_->AddFlags(kDead);
      move_ = nullptr;
    }
    int32_t mode = endMode_;
    if (mode == 4) {
      if (endFadeLength_ > 0) SetStateBit(true, kFrozenEnding);
      mode = 3;
    }
    if (mode == 0 || (mode == 3 && endFadeLength_ <= 0)) {
      ReleaseObject(false);
      sound_.Stop(false);
    } else if (mode == 1) {
      ReleaseObject(true);
      sound_.Stop(true);
    } else if (mode == 3) {
      effectFlags_ |= kFadeEnding;
      fadeLength_ = uint32_t(endFadeLength_);
      endFrame_ = int32_t(frame_) + endFadeLength_;
      if (!sound_.IsLoopMode()) sound_.SetFadeOutLength(endFadeLength_);
      sound_.Stop(false);
      endMode_ = 0;
    }
  } else {
    ReleaseDataReference();
    AddFlags(kDead);
  }
  effectFlags_ |= kEnding;
}

void CBtlEffectTask::BeginMysticFade() {
  if (effectFlags_ & kMysticSurvivor) return;
  effectFlags_ |= kNoAttack;
  SetStateBit(true, kFrozenEnding);
  if (effectFlags_ & kPlaced) effectFlags_ |= kFadeEnding;
  endFrame_ = int32_t(frame_) + 30;
  fadeLength_ = 30;
  sound_.SetLoopMode(false);
  sound_.SetFadeOutLength(30);
  sound_.Stop(false);
  endMode_ = 1;
}

}  // namespace BTL

/*
 * Runs one battle effect from its placement to its end. Place finds the effect's data, builds the
 * world matrix from the commands and creates the object through the port. After that PreUpdate
 * applies postponed endings and freezes, Update runs the fades, the end frame and the death of the
 * task, FrameUpdate passes colour and position to the object and sounds, and PostUpdate handles
 * landing, hit shapes and hit registration. Hits come back through HitCallback to OnHit, which can
 * start other effects or order the end. Destroy begins the ending, and EndLinks passes it on to
 * linked effects and groups. The task dies once its object is gone, its sounds have stopped and no
 * blow is pending.
 */
#include "battle/present/effect_task.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/stage/stage_color.h"
#include "battle/core/tables/tables.h"
#include "battle/present/camera_movers.h"
#include "battle/present/camera_task.h"
#include "script/drema/drema_handles.h"
#include "engine/file/fps4.h"

namespace BTL {

namespace {
constexpr const char* kTempLabel = "戦闘エフェクトタスク:ガジェットデータ展開用";
constexpr const char* kLongLifePack = "E_M820";
// Reads the pack's own name from a copy of its header block, so that the
// data keeps its byte order for the effect object.
bool IsPackNamed(const void* data, size_t size, const char* want) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (p == nullptr || size < 16) return false;
  // The magic reads forwards in big-endian data. Anything else is read as little-endian, and the
  // reader then judges whether it is valid.
  const bool bigEndian = std::memcmp(p, "FPS4", 4) == 0;
  const uint32_t block = bigEndian ? base::LoadU32BE(p + 12) : base::LoadU32LE(p + 12);
  // The header's block length comes from the data, so it is limited to the bytes at hand.
  const size_t n = std::min(size, size_t(block));
  std::vector<uint8_t> copy(p, p + n);
  FPS4Reader pack;
  pack.Open(copy.data(), copy.size(), bigEndian);
  const char* name = pack.valid ? pack.GetArchiveName() : nullptr;
  return name != nullptr && std::strcmp(name, want) == 0;
}

// Keeps the position and drops rotation and scale, so a linked effect starts upright at its own
// size.
Matrix4 TranslationOf(const Matrix4& m) {
  Matrix4 t;
  MtxTranslation(&t, m.m[3][0], m.m[3][1], m.m[3][2]);
  return t;
}

}  // namespace

// --- channel memory ------------------------------------------------------

EffectChannelMemory::~EffectChannelMemory() = default;

// Turns a handle into a pointer, or null unless the whole range lies in loaded images. Handles
// have 32 bits, so set upper bits are refused, as is a range that would wrap past the end of the
// address space.
uint8_t* EffectImageMemory::Resolve(uint64_t handle, size_t len) {
  if (len == 0 || (handle >> 32) != 0 || !DremaIsHandle(uint32_t(handle))) return nullptr;
  const uint64_t a = DremaGetHandlePtr(uint32_t(handle));
  if (a == 0 || a > UINT64_MAX - len) return nullptr;
  // Every word of the range in a loaded image (images never touch).
  for (uint64_t at = a; at < a + len; at += 4)
    if (!DremaIsLoadedImageAddress(at)) return nullptr;
  // The steps of 4 can miss the end of an unaligned range: from 0x1002 with length 4 the loop
  // tests 0x1002 alone, while the last byte is at 0x1005.
  if (!DremaIsLoadedImageAddress(a + len - 1)) return nullptr;
  return reinterpret_cast<uint8_t*>(uintptr_t(a));
}

// The address is a handle, resolved anew on each call. Bytes are copied as stored and reported as
// big-endian, so any swapping is left to the caller.
bool EffectImageMemory::Read(uint64_t address, void* out, size_t len, bool* bigEndian) const {
  const uint8_t* p = Resolve(address, len);
  if (p == nullptr) return false;
  std::memcpy(out, p, len);
  *bigEndian = true;
  return true;
}

bool EffectImageMemory::Write(uint64_t address, const void* in, size_t len, bool* bigEndian) const {
  uint8_t* p = Resolve(address, len);
  if (p == nullptr) return false;
  std::memcpy(p, in, len);
  *bigEndian = true;
  return true;
}

// --- the task ------------------------------------------------------------

CBtlEffectTask::CBtlEffectTask(CTask* parent, CBtlEffectManagerTask* manager, uint32_t slot, int32_t row, int32_t kind,
                               int32_t owner)
    : CTask(parent),
      manager_(manager),
      slot_(slot),
      row_(row),
      kind_(kind),
      owner_(owner),
      sound_(manager ? manager->MakeSoundPool() : nullptr) {
  // The flag stands for one data reference: the row's data, the arrow count for kinds 1 and 5, or
  // the spear count for kind 6. ReleaseDataReference gives it back once.
  if (row != 0 || kind == 1 || kind == 5 || kind == 6) effectFlags_ |= kHoldsData;
  if (kind == 1 || kind == 5) hitStyle_ = 1;
  schedule_.reserve(kScheduleMax);
  if (manager != nullptr) sound_.SetScenePort(manager->GetObjectPort());
}

CBtlEffectTask::~CBtlEffectTask() {
  // An effect that was never placed still holds its data reference here.
  ReleaseDataReference();
  if (IsObjectAlive()) ReleaseObject(true);
  Unregister();
  if (manager_ == nullptr) return;
  // The camera and the magic list know this effect by its slot, so the slot is freed after
  // Unregister. A new effect with the same number could otherwise lose its entries.
  manager_->FreeEffectSlot(slot_);
  if (kind_ == 3)
    for (int32_t unit : blown_) manager_->RemoveBlownUnit(unit);
  if (kind_ == 7)
    if (EffectUnitPort* units = manager_->GetUnitPort(); units != nullptr && units->GetActionState(owner_) >= 0)
      units->ReplayBaseMotion(owner_);
}

EffectPlaceContext CBtlEffectTask::MakeViewContext() const {
  return manager_ ? manager_->MakePlaceContext(owner_, target_) : EffectPlaceContext{};
}

bool CBtlEffectTask::IsRowFlag3Set() const {
  return row_ != 0 && manager_ != nullptr && manager_->GetEnv()->IsRowFlag3(row_);
}

// Fills what is still unset from the owner, except the side, which is overwritten. The arte is
// settled first because the target kind is looked up from it.
void CBtlEffectTask::RefreshFromOwner() {
  EffectUnitPort* units = manager_ ? manager_->GetUnitPort() : nullptr;
  EffectOwnerState o;
  if (units == nullptr || !units->GetOwnerState(owner_, &o)) return;
  if (arteId_ == 0) arteId_ = o.arte;
  side_ = o.side;
  if (attackStatus_ == 0) attackStatus_ = o.attackStatus;
  if (target_ == 0) {
    const int32_t d = units->GetArteTargetKind(arteId_);
    // Kinds 2, 3 and 5 aim at the owner's sub-target, kind 6 at the owner itself and the others at
    // its main target.
    const int32_t t = (d == 2 || d == 3 || d == 5) ? o.subTarget : d == 6 ? owner_ : o.target;
    if (t != 0 && units->GetActionState(t) >= 0) target_ = t;
  }
}

bool CBtlEffectTask::Place(const Matrix4* m, bool runScript, bool refresh) {
  // The refresh has to come before the context is made, as the context takes target_ from it.
  if (refresh) RefreshFromOwner();
  return Place(m, runScript, MakeViewContext());
}

// Row 0 has no row data to wait for. For other rows this turns false again once Place has released
// the reference.
bool CBtlEffectTask::IsReady() const {
  if (row_ == 0) return true;
  return (effectFlags_ & kHoldsData) && manager_ && manager_->IsEffectDataReady(row_);
}

Matrix4* CBtlEffectTask::GetObjectMatrix() const { return IsObjectAlive() ? Port()->GetMatrix(object_) : nullptr; }

// The mover is made on first request. Place starts it when it exists by then, otherwise UpdatePost
// does so from the live object's matrix.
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
  // The flag makes repeated calls harmless to the count: Place, Destroy and the destructor all
  // call this.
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
  // An entry for a frame already passed is refused, while one for the current frame is taken and
  // applied by the next RunSchedule.
  if (schedule_.size() >= kScheduleMax || frame < int32_t(frame_)) return false;
  schedule_.push_back({frame, status});
  return true;
}

bool CBtlEffectTask::SetGenerateCommand(uint32_t i, const EffectGenerateCommand& c) {
  if (i >= commands_.size()) return false;
  commands_[i] = c;
  return true;
}

// Each bit is a separate reason to hide, and the object shows again when the last one is cleared.
// Bits from 32 up are refused because the shift would be undefined.
void CBtlEffectTask::SetHideBit(uint32_t bit, bool on) {
  if (bit >= 32) return;
  hideMask_ = on ? hideMask_ | (1u << bit) : hideMask_ & ~(1u << bit);
  if (IsObjectAlive()) Port()->SetFlag(object_, 0x20, hideMask_ != 0);
}

// Applies every entry that is due. The list is in order of adding, not of frame, so with entries
// for frames 8 and 5 both due, the one added later decides the status.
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

// Places the effect once. A false return leaves kPlaced clear, so the call can be repeated when
// the data has arrived. If the port creates no object, the effect still counts as placed, and
// Update then finds nothing alive and ends it.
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
      temp = ExpandEffectData(packed, kTempLabel, &size);
      if (temp == nullptr) return false;
      data = temp;
    }
  }
  RunSchedule();
  EffectObjectParams params;
  params.slot = slot_;
  Matrix4 w;
  MtxIdentity(&w);
  ApplyGenerateCommands(&w, commands_, ctx, false, &params.userFactor);
  params.world = EffectPlacementMatrix(w, m);
  // The mover gets the matrix before the object is created from it, so whatever it changes there
  // is part of the starting position.
  if (move_ != nullptr && !move_->IsDead()) move_->Start(&params.world);
  if (hideMask_ != 0) params.flags |= 0x20;
  if (row_ != 0) {
    manager_->SetColorByBtlColorPattern(params.colour, row_, colourPattern_);
    // The pattern colour is kept as the base before ComputeColour overwrites params.colour,
    // because ComputeColour reads baseColour_.
    std::memcpy(baseColour_, params.colour, sizeof baseColour_);
    ComputeColour(params.colour);
    if (IsPackNamed(data, size, kLongLifePack)) {
      endFrame_ = kLongLifeFrames;
      longLife_ = 1;
    }
    object_ = port->Create(data, size, params);
    // temp is set only for a block expanded here. The manager's expanded copy stays with the
    // manager.
    BtlHeapFree(temp);
    BeginDegenerate();
    if (manager_->GetEnv()->HasMagicCamera(row_))
      if (CBtlCameraTask* camera = GetCameraTask(); camera != nullptr && camera->GetMagicMover() != nullptr) {
        float c[3] = {0.0f, 0.0f, 0.0f};
        manager_->GetEnv()->GetMagicCamera(row_, c);
        camera->GetMagicMover()->Register(int32_t(slot_), c[0], c[1], c[2]);
        cameraRegistered_ = true;
      }
    if (manager_->GetEnv()->GetMagicKind(row_) != 0) {
      manager_->AddMagicEffect(slot_);
      effectFlags_ |= kInMagicList;
    }
  } else {
    CreateGadgetObject(params);
  }
  // The reference is held until the object has been created from the data, and given back even
  // when creation yielded no object.
  ReleaseDataReference();
  if (runScript && object_ != 0) port->SetScriptFlag(object_, true);
  effectFlags_ |= kPlaced;
  return true;
}

// Leaves object_ as it was when the data is missing, and does nothing for other kinds. Arrow data
// is passed on as it is, while spear data has to be expanded first.
void CBtlEffectTask::CreateGadgetObject(EffectObjectParams& params) {
  EffectObjectPort* port = Port();
  if (kind_ == 1 || kind_ == 5) {
    const base::ByteView arrow = manager_->GetArrowGadgetData();
    if (arrow.empty()) return;
    params.flags |= 4;
    object_ = port->Create(arrow.data(), arrow.size(), params);
  } else if (kind_ == 6) {
    const base::ByteView packed = manager_->GetSpearGadgetData();
    if (packed.empty()) return;
    size_t n = 0;
    void* block = ExpandEffectData(packed, "戦闘エフェクト:槍ガジェットデータ展開用", &n);
    if (block == nullptr) return;
    params.flags |= 4;
    object_ = port->Create(block, n, params);
    BtlHeapFree(block);
  }
}

// Recreates the arrow or spear object with the parameters of the live one. The pause flag is taken
// out for the creation and set again at the end.
void CBtlEffectTask::RebuildGadgetObject() {
  if (kind_ != 1 && kind_ != 5 && kind_ != 6) return;
  if (!(effectFlags_ & kPlaced) || !IsObjectAlive()) return;
  EffectObjectParams params;
  if (!Port()->GetParams(object_, &params)) return;
  const bool paused = (params.flags & EffectObjectPort::kPause) != 0;
  params.flags &= ~EffectObjectPort::kPause;
  ReleaseObject(false);
  // Cleared because CreateGadgetObject does not touch object_ on failure, and the test below would
  // take the old id for a new object.
  object_ = 0;
  CreateGadgetObject(params);
  if (object_ == 0) return;
  Port()->SetScriptFlag(object_, true);
  if (paused) Port()->SetFlag(object_, EffectObjectPort::kPause, true);
}

void CBtlEffectTask::BeginDegenerate() {
  if ((effectFlags_ & (kDegenerating | kNoDegenerate)) || row_ == 0 || manager_ == nullptr) return;
  const float* c = manager_->GetEnv()->GetDegenerateColour(row_);
  // A colour of 255, 255, 255 means no darkening, so no task is made for it.
  if (c == nullptr || (c[0] == 255.0f && c[1] == 255.0f && c[2] == 255.0f)) return;
  // The darkening is a child of the effect: it lives no longer than its
  // effect.
  degenerate_ = new ("BTL_EFFECT", "CBtlBgDegenerateTask") CBtlBgDegenerateTask(this, 0);
  degenerate_->SetColor(c[0], c[1], c[2]);
  effectFlags_ |= kDegenerating;
}

void CBtlEffectTask::EndDegenerate() {
  if (!(effectFlags_ & kDegenerating)) return;
  if (degenerate_ != nullptr) degenerate_->AddFlags(kDead);
  degenerate_ = nullptr;
  effectFlags_ &= ~kDegenerating;
  // Ending the darkening also takes the effect off the magic camera and the magic list.
  Unregister();
}

void CBtlEffectTask::SetStateBit(bool on, uint32_t mask) {
  if (!(effectFlags_ & kPlaced)) return;
  SetEffectFlags(mask, on);
  // The object and its mover stay paused while any of the three bits is set: clearing kPauseBattle
  // under kPauseAll resumes nothing.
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

// The shapes are rebuilt straight after the release, so that none stays behind for a child of an
// object that is gone.
void CBtlEffectTask::ReleaseObject(bool releasing) {
  EffectObjectPort* port = Port();
  if (!IsObjectAlive()) return;
  port->Release(object_, releasing);
  RebuildHitShapes();
}

void CBtlEffectTask::UnregisterCamera() {
  if (!cameraRegistered_) return;
  // Cleared before the lookup, so a missing camera still counts as unregistered and later calls do
  // nothing.
  cameraRegistered_ = false;
  if (CBtlCameraTask* camera = GetCameraTask(); camera != nullptr && camera->GetMagicMover() != nullptr)
    camera->GetMagicMover()->Unregister(int32_t(slot_));
}

void CBtlEffectTask::Unregister() {
  UnregisterCamera();
  if ((effectFlags_ & kInMagicList) && manager_) {
    manager_->RemoveMagicEffect(slot_);
    effectFlags_ &= ~kInMagicList;
  }
}

void CBtlEffectTask::Update() {
  if (!(effectFlags_ & kPlaced) || IsDead()) return;
  EffectUnitPort* units = manager_ ? manager_->GetUnitPort() : nullptr;
  // A locked effect lasts while its target stays in action state 19.
  if ((effectFlags_ & kBlowLock) && (units == nullptr || units->GetActionState(target_) != 19)) Destroy(false, false);
  if (effectFlags_ & kBlowPending) {
    bool fire = false;
    if (kind_ == 2) {
      // The wait counts from the first blown unit: with that at frame 100, the follow-ups start at
      // frame 161.
      fire = frame_ > blowStart_ + 60;
    } else if (kind_ == 3 && units != nullptr && units->GetActionState(owner_) == 30) {
      int32_t motion = 0;
      float time = 0.0f;
      fire = units->GetMotion(owner_, &motion, &time) && (motion == 31 || motion == 32) && time >= 0.43333334f;
    }
    if (fire) {
      SpawnBlowFollowUps();
      effectFlags_ &= ~kBlowPending;
    }
  }
  if (IsObjectAlive()) {
    // A length of 20 changes alpha by 0.05 per update. Length 0 gives an infinite step, which the
    // clamps turn into a full change in one update.
    const float step = fadeLength_ == 0 ? INFINITY : 1.0f / float(fadeLength_);
    if (effectFlags_ & (kFadeOut | kFadeEnding))
      fadeAlpha_ = std::max(fadeAlpha_ - step, 0.0f);
    else
      fadeAlpha_ = std::min(fadeAlpha_ + step, 1.0f);
    // Reaching the end frame first calls Destroy, which picks the ending. If that sets a fade, it
    // moves the end frame on and changes the mode to 0, so the next time the object is released
    // here.
    if (endFrame_ != 0 && int32_t(frame_) >= endFrame_) {
      if (!(effectFlags_ & kEnding)) {
        Destroy(false, false);
      } else if (endMode_ == 0 || (endMode_ == 2 && longLife_)) {
        ReleaseObject(false);
        // While a blow is pending the sound goes on, and the task stays alive below, so that the
        // follow-ups can still be spawned.
        if (!(effectFlags_ & kBlowPending)) sound_.Stop(false);
      } else if (endMode_ == 1) {
        ReleaseObject(true);
        if (!(effectFlags_ & kBlowPending)) sound_.Stop(true);
      }
    }
  }
  if (!IsObjectAlive() && !(effectFlags_ & kBlowPending)) {
    sound_.Stop(false);
    // The task outlives its object until the sounds have faded out, which FrameUpdate carries on
    // doing.
    if (sound_.IsStopped()) {
      AddFlags(kDead);
      Unregister();
    }
  }
  // The count stands still in a pause but runs on in a frozen ending, whose end frame would
  // otherwise never be reached.
  if (!(effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding)) || (effectFlags_ & kFrozenEnding)) frame_ += 1;
}

void CBtlEffectTask::FrameUpdate() {
  if (move_ != nullptr && !move_->IsDead()) move_->Step();
  EffectObjectPort* port = Port();
  if (groundMarker_ != 0 && port != nullptr) {
    Matrix4 g;
    if (port->GetSceneMatrix(groundMarker_, &g)) {
      const Vec3 y{g.m[1][0], g.m[1][1], g.m[1][2]};
      const float l = Vec3Length(&y);
      // The marker's height is divided by the length of its up row, which is its scale: at height
      // 10 with length 2 the value set is 3 - 5 = -2. A zero length is skipped to avoid the
      // division.
      if (l > 0.0f) port->SetSceneHeight(groundMarker_, kEffectHeightOffset - g.m[3][1] / l);
    }
  }
  if (IsObjectAlive()) {
    if (effectFlags_ & kFollowTargetColour)
      if (EffectUnitPort* units = manager_->GetUnitPort()) {
        float c[4];
        if (units->GetColour(target_, c)) SetTargetColour(c);
      }
    float c[4];
    ComputeColour(c);
    Port()->SetColour(object_, c);
  }
  const bool paused = (effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding)) != 0;
  // Called even without a live object, with a null matrix, so that the sounds can finish their
  // fade.
  sound_.Update(GetObjectMatrix(), hideMask_ != 0, paused, manager_ ? manager_->GetSoundScale() : 1.0f);
}

void CBtlEffectTask::HitCallback(int32_t slot) {
  CBtlEffectManagerTask* m = GetEffectManager();
  // The callback carries a slot number and not a pointer, so a slot with no effect in it is simply
  // ignored.
  if (CBtlEffectTask* t = m && slot >= 0 ? m->GetEffectTaskBySlot(uint32_t(slot)) : nullptr) t->OnHit();
}

void CBtlEffectTask::RebuildHitShapes() {
  EffectObjectPort* port = Port();
  if (!IsObjectAlive()) {
    shapes_.clear();
    return;
  }
  // Marks all shapes as unseen, then sets the mark for each child still there, and the rest are
  // erased. A known child keeps its attack set, so its name is looked up once.
  for (HitShape& h : shapes_) h.mark = 0;
  std::vector<uint64_t> children;
  port->GetChildren(object_, &children);
  for (uint64_t child : children) {
    auto it = std::find_if(shapes_.begin(), shapes_.end(), [&](const HitShape& h) { return h.object == child; });
    if (it != shapes_.end()) {
      it->mark = 1;
      continue;
    }
    const std::string name = port->GetChildPartName(child);
    if (name.empty()) continue;
    shapes_.push_back({child, CKz5BtlFileAT::FindSet(name.c_str()), 1});
  }
  shapes_.erase(std::remove_if(shapes_.begin(), shapes_.end(), [](const HitShape& h) { return h.mark == 0; }),
                shapes_.end());
}

float CBtlEffectTask::GetSceneObjectSpeed(uint64_t object) const {
  EffectObjectPort* port = Port();
  return port ? port->GetSceneObjectSpeed(object) : 0.0f;
}

// OnHit leaves units here that had not yet been blown when hit. Those in action state 38 by now
// count as blown, and the list is emptied so each is tested once.
void CBtlEffectTask::CollectBlows() {
  EffectUnitPort* units = manager_->GetUnitPort();
  for (int32_t unit : living_)
    if (units != nullptr && units->GetActionState(unit) == 38) AddBlownUnit(unit);
  living_.clear();
}

void CBtlEffectTask::AddBlownUnit(int32_t unit) {
  // A kind-3 effect blows a unit only when no other kind-3 effect has it.
  if (kind_ == 3) {
    if (manager_->IsBlownUnit(unit)) return;
    manager_->AddBlownUnit(unit);
  }
  // The first unit arms the wait and sets its start, and later ones just join. The list is kept
  // after the follow-ups because a kind-3 destructor gives its units back from it.
  if (blown_.empty()) {
    effectFlags_ |= kBlowPending;
    blowStart_ = frame_;
  }
  blown_.push_back(unit);
}

void CBtlEffectTask::SpawnBlowFollowUps() {
  EffectUnitPort* units = manager_->GetUnitPort();
  for (int32_t unit : blown_) {
    Vec3 c;
    if (units == nullptr || units->GetActionState(unit) < 0 || !units->GetBodyCentre(unit, &c)) continue;
    CBtlEffectTask* t = manager_->GetEffectTask(manager_->OrderEffect(221, 0, owner_));
    if (t == nullptr) return;
    t->attackStatus_ = 615;
    t->target_ = unit;
    // The scale is added before the translation, so the effect doubles in size without doubling
    // its distance from the origin.
    if (kind_ == 3) t->AddGenerateCommand({1, 2.0f, 2.0f, 2.0f});
    t->AddGenerateCommand({3, c.x, c.y, c.z});
    // Status and target are set before this call, as the refresh leaves set values alone. The side
    // follows after it, since the refresh overwrites that.
    t->Place(nullptr, false, true);
    t->arteId_ = arteId_;
    t->side_ = side_;
  }
}

void CBtlEffectTask::PostUpdate() {
  if (!(effectFlags_ & kPlaced)) {
    if (manager_ && !(effectFlags_ & kNoAttack)) manager_->RegisterHitEffect(int32_t(slot_), HitCallback);
    return;
  }
  RunSchedule();
  const uint32_t paused = effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding);
  if (!paused || (effectFlags_ & kFrozenEnding)) {
    for (HitRecord& r : hitRecords_) r.age += 1;
    // Dropping old records lets the same unit be hit again: with a lifetime of 10, a record goes
    // when its age reaches 10. Lifetime 0 keeps records for good.
    if (hitRecordLifetime_ != 0) {
      hitRecords_.erase(std::remove_if(hitRecords_.begin(), hitRecords_.end(),
                                       [this](const HitRecord& r) { return r.age >= hitRecordLifetime_; }),
                        hitRecords_.end());
    }
  }
  if (const Matrix4* w = GetObjectMatrix(); w != nullptr && w->m[3][1] <= 0.0f) Landing();
  // Comes after Landing, which can release the object, so the steps below work on the current
  // shapes.
  RebuildHitShapes();
  if (EffectObjectPort* port = Port(); port != nullptr && IsObjectAlive()) {
    if (effectFlags_ & kStencilRegister) {
      const int32_t unit = stencilUnit_ != 0 ? stencilUnit_ : target_;
      for (const HitShape& h : shapes_) port->RegisterStencil(unit, h.object, stencilValue_);
    }
    if (effectFlags_ & kStencilLookup)
      for (const HitShape& h : shapes_) port->FindStencil(h.object, (effectFlags_ & kStencilOption) != 0);
  }
  if (kind_ == 2 || kind_ == 3) CollectBlows();
  if (manager_ && !(effectFlags_ & kNoAttack)) manager_->RegisterHitEffect(int32_t(slot_), HitCallback);
}

void CBtlEffectTask::PlaceLinked(CBtlEffectTask* other, const Matrix4& at) {
  if (other->arteId_ == 0) other->arteId_ = arteId_;
  other->Place(&at, false, true);
}

void CBtlEffectTask::Landing() {
  const Matrix4* w = GetObjectMatrix();
  if (w == nullptr) return;
  Matrix4 at;
  // The landing point is taken at ground height 0 before any link starts, so it does not depend on
  // what they do to this object.
  MtxTranslation(&at, w->m[3][0], 0.0f, w->m[3][2]);
  if (landingFlags_ & 2) {
    if (CBtlEffectTask* link = manager_->GetEffectTask(landingLink_)) PlaceLinked(link, at);
    // The bit is cleared before Destroy below runs. Otherwise EndLinks would end the effect that
    // has just been placed, and the next frame would place it again.
    landingFlags_ &= ~2u;
  }
  if (landingFlags_ & 4) {
    if (CBtlEffectGroupTask* g = manager_->GetEffectGroup(landingLink_)) g->Boot(&at);
    landingFlags_ &= ~4u;
  }
  if (landingFlags_ & 1) {
    landingFlags_ &= ~1u;
    Destroy(false, false);
  }
}

// True means the hit counts as already made. With a record of shape 7, defender 3 and attack 1, a
// query for shape 8 with the same defender and attack is false by default, but true under
// kHitOncePerAttack, which ignores the shape.
bool CBtlEffectTask::HasHitRecord(uint64_t shape, int32_t defender, int32_t attack) const {
  auto any = [&](auto pred) { return std::any_of(hitRecords_.begin(), hitRecords_.end(), pred); };
  auto same = [&](const HitRecord& r) { return r.defender == defender && r.attack == attack; };
  auto exact = [&](const HitRecord& r) { return r.shape == shape && same(r); };
  if (effectFlags_ & kHitOncePerAttack) {
    if ((effectFlags_ & kBlowLock) && defender == target_) return true;
    return any(same);
  }
  if (effectFlags_ & kHitRecordedOnly) {
    // In this mode a defender without any record is turned away, so the effect can hit just those
    // units already recorded.
    if (!any([&](const HitRecord& r) { return r.defender == defender; })) return true;
    return any(exact);
  }
  if (effectFlags_ & kHitOnceSplitDone) return any(same);
  return any(exact);
}

void CBtlEffectTask::AddHitRecord(uint64_t shape, int32_t defender, int32_t attack, bool share) {
  hitRecords_.push_back({shape, defender, attack, 0});
  if (!share || manager_ == nullptr) return;
  // Links are given the record with share off, so two effects linked to each other do not pass it
  // back and forth.
  for (uint64_t h : hitLinks_)
    if (CBtlEffectTask* link = manager_->GetEffectTask(h)) link->AddHitRecord(shape, defender, attack, false);
}

void CBtlEffectTask::SplitArrows() {
  // Set first so that further hits do not split again. It also makes HasHitRecord ignore the
  // shape.
  effectFlags_ |= kHitOnceSplitDone;
  EffectUnitPort* units = manager_->GetUnitPort();
  const bool narrow = units != nullptr && units->GetWeaponValue(owner_) == 52;
  // The steps are 5 and 15 degrees. With i from -2 to 2 the five arrows fan out from -10 to 10 or
  // from -30 to 30 degrees.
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
    arrow->target_ = target_;
    arrow->arteId_ = arteId_;
    arrow->side_ = side_;
    arrow->Place(&at, false, true);
    arrow->attackStatus_ = 1537;
    arrow->SetOnHit(3, 0);
    arrow->landingFlags_ = 1;
    if (!arrow->IsEnding()) arrow->SetEndMode(3, 4);
    arrow->endFrame_ = 120;
    // The new arrows have shapes of their own, so the copied records block repeat hits only
    // together with the flag set below.
    arrow->hitRecords_ = hitRecords_;
    arrow->effectFlags_ |= kHitOnceSplitDone;
  }
}

void CBtlEffectTask::OnHit() {
  if (manager_ == nullptr) return;
  if (kind_ == 2 || kind_ == 3) {
    EffectUnitPort* units = manager_->GetUnitPort();
    for (const HitRecord& r : hitRecords_) {
      if (units == nullptr || units->GetActionState(r.defender) < 0) continue;
      // A unit with no Param172 left, or already in state 38, is blown now. The others wait in
      // living_ for CollectBlows.
      if (units->GetParam172(r.defender) <= 0 || units->GetActionState(r.defender) == 38)
        AddBlownUnit(r.defender);
      else
        living_.push_back(r.defender);
    }
  }
  if (kind_ == 5 && !(effectFlags_ & kHitOnceSplitDone)) SplitArrows();
  const Matrix4* w = GetObjectMatrix();
  Matrix4 here;
  if (w != nullptr)
    here = *w;
  else
    MtxIdentity(&here);
  if (CBtlEffectTask* link = manager_->GetEffectTask(blowLinkEffect_)) {
    // The link is released and forgotten as it is started, so it fires once and EndLinks no longer
    // finds it to end.
    link->effectFlags_ &= ~kBlowLinked;
    PlaceLinked(link, TranslationOf(here));
  }
  blowLinkEffect_ = 0;
  if (CBtlEffectGroupTask* g = manager_->GetEffectGroup(blowLinkGroup_)) {
    g->SetBlowLinkBit(false);
    const Matrix4 at = TranslationOf(here);
    g->Boot(&at);
  }
  blowLinkGroup_ = 0;
  if (onHitRow_ != 0)
    if (CBtlEffectTask* t = manager_->GetEffectTask(manager_->OrderEffect(onHitRow_, 0, owner_))) {
      t->target_ = target_;
      t->arteId_ = arteId_;
      t->side_ = side_;
      t->attackStatus_ = onHitStatus_;
      t->Place(&here, false, true);
    }
  switch (onHitBehaviour_) {
    // The end is put off to the next PreUpdate, so the object is still there for the rest of this
    // frame's work.
    case 1: effectFlags_ |= kEndNextFrame; break;
    case 2:
      if (IsObjectAlive()) Port()->SetUserWord(object_, 1);
      break;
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
  if (manager_ == nullptr) return;
  // The battle freeze is copied in on every call, so the pause is lifted by itself when the freeze
  // ends.
  SetStateBit(manager_->GetEnv()->IsBattleFrozen(), kPauseBattle);
  if (effectFlags_ & kPlaced) {
    SetEffectFlags(kTimeStop, manager_->GetEnv()->IsAnyTimeStop());
    if (IsObjectAlive()) Port()->SetFlag(object_, EffectObjectPort::kTimeStop, (effectFlags_ & kTimeStop) != 0);
  }
}

void CBtlEffectTask::DestroyLinkEffects(bool immediate, bool protectionTest) {
  // The list is emptied before any effect is ended, so a linked effect that points back here finds
  // nothing to end twice.
  const std::vector<uint64_t> linked = std::move(linked_);
  linked_.clear();
  for (uint64_t h : linked)
    if (CBtlEffectTask* t = manager_ ? manager_->GetEffectTask(h) : nullptr) t->Destroy(immediate, protectionTest);
}

void CBtlEffectTask::SetBlowLinkEffect(uint64_t handle) {
  // The link bit makes a protected effect refuse a Destroy with the protection test, so it has to
  // be taken off the old link before the new one gets it.
  if (CBtlEffectTask* old = manager_->GetEffectTask(blowLinkEffect_)) old->effectFlags_ &= ~kBlowLinked;
  blowLinkEffect_ = 0;
  if (CBtlEffectTask* t = manager_->GetEffectTask(handle)) {
    t->effectFlags_ |= kBlowLinked;
    blowLinkEffect_ = handle;
  }
}

void CBtlEffectTask::SetBlowLinkGroup(uint64_t handle) {
  if (CBtlEffectGroupTask* old = manager_->GetEffectGroup(blowLinkGroup_)) old->SetBlowLinkBit(false);
  blowLinkGroup_ = 0;
  if (CBtlEffectGroupTask* g = manager_->GetEffectGroup(handle)) {
    g->SetBlowLinkBit(true);
    blowLinkGroup_ = handle;
  }
}

void CBtlEffectTask::SetLandingLink(uint64_t handle) {
  if (CBtlEffectTask* old = manager_->GetEffectTask(landingLink_)) old->effectFlags_ &= ~kLandingLinked;
  if (CBtlEffectGroupTask* old = manager_->GetEffectGroup(landingLink_)) old->SetLandingLinkBit(false);
  // The landing flags decide whether the handle is an effect or a group, so they must be set
  // before this is called.
  if (landingFlags_ & 2) {
    CBtlEffectTask* t = manager_->GetEffectTask(handle);
    if (t == nullptr) return;
    t->effectFlags_ |= kLandingLinked;
  } else if (landingFlags_ & 4) {
    CBtlEffectGroupTask* g = manager_->GetEffectGroup(handle);
    if (g == nullptr) return;
    g->SetLandingLinkBit(true);
  }
  landingLink_ = handle;
}

// An immediate call removes everything now and passes the order on to the links. Otherwise the end
// mode decides how the effect goes, and Update finishes the work. A second gradual call returns at
// once.
void CBtlEffectTask::Destroy(bool immediate, bool protectionTest) {
  if (immediate) {
    ReleaseObject(true);
    sound_.Stop(true);
    ReleaseDataReference();
    AddFlags(kDead);
    Unregister();
    EndLinks(immediate, protectionTest);
    return;
  }
  if (effectFlags_ & kEnding) return;
  // Protection counts once the effect is placed, in a group or linked. Kind 4 refuses such a call
  // in any state.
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
    // Mode 4 is mode 3 with the object frozen during the fade. Without a fade length both are the
    // same as mode 0.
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
      // At frame 200 with length 30 the end frame becomes 230, and mode 0 set below makes Update
      // release the object there.
      endFrame_ = int32_t(frame_) + endFadeLength_;
      // The length must be set before Stop, because the sound task ignores a new length once it is
      // ending.
      if (!sound_.IsLoopMode()) sound_.SetFadeOutLength(endFadeLength_);
      sound_.Stop(false);
      endMode_ = 0;
    }
  } else {
    ReleaseDataReference();
    AddFlags(kDead);
  }
  EndLinks(immediate, protectionTest);
}

void CBtlEffectTask::EndLinks(bool immediate, bool protectionTest) {
  // Set before the links are ended, so a gradual Destroy that comes back to this effect returns
  // early.
  effectFlags_ |= kEnding;
  if (manager_ == nullptr) return;
  // Every link is taken out before the linked ones end, so that links
  // pointing back here find nothing left to end.
  const uint64_t landing = landingLink_;
  const uint32_t landingFlags = landingFlags_;
  const uint64_t blowEffect = blowLinkEffect_, blowGroup = blowLinkGroup_;
  landingFlags_ &= ~6u;
  blowLinkEffect_ = 0;
  blowLinkGroup_ = 0;
  DestroyLinkEffects(immediate, protectionTest);
  if (landingFlags & 2)
    if (CBtlEffectTask* t = manager_->GetEffectTask(landing)) t->Destroy(immediate, false);
  if (landingFlags & 4)
    if (CBtlEffectGroupTask* g = manager_->GetEffectGroup(landing)) g->Destroy(false);
  if (CBtlEffectTask* t = manager_->GetEffectTask(blowEffect)) t->Destroy(immediate, false);
  if (CBtlEffectGroupTask* g = manager_->GetEffectGroup(blowGroup)) g->Destroy(false);
}

// Fades the effect out over 30 frames without setting kEnding. From frame 100 the end frame is
// 130, where Update calls Destroy and mode 1 releases object and sounds.
void CBtlEffectTask::BeginMysticFade() {
  if (effectFlags_ & kMysticSurvivor) return;
  effectFlags_ |= kNoAttack;
  SetStateBit(true, kFrozenEnding);
  if (effectFlags_ & kPlaced) effectFlags_ |= kFadeEnding;
  endFrame_ = int32_t(frame_) + 30;
  fadeLength_ = 30;
  // Loop mode would keep the sounds at full volume through the ending, so it is switched off
  // before Stop.
  sound_.SetLoopMode(false);
  sound_.SetFadeOutLength(30);
  sound_.Stop(false);
  endMode_ = 1;
}

}  // namespace BTL

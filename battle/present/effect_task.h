// One battle effect: ordered by the effect manager, it holds its row's data
// reference until it is placed (its effect object built at the matrix of
// its placement commands, 3.0 above the point) or destroyed, then fades,
// colours and ends by its end mode, and frees its slot when deleted.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/task.h"
#include "battle/present/effect_group.h"
#include "battle/present/effect_manager.h"
#include "battle/present/effect_move.h"
#include "battle/present/effect_sound.h"
#include "battle/present/effect_place.h"

namespace BTL {

class CBtlBgDegenerateTask;

// Memory a pointer channel reads or writes: the calling script's own. The
// words are big-endian when *bigEndian comes back set (a script image).
class EffectChannelMemory {
 public:
  virtual ~EffectChannelMemory();
  virtual bool Read(uint64_t address, void* out, size_t len, bool* bigEndian) const = 0;
  virtual bool Write(uint64_t address, const void* in, size_t len, bool* bigEndian) const = 0;
};

// What a group's boot command may name: a registered script handle into a
// loaded script image, and nothing else.
class EffectImageMemory : public EffectChannelMemory {
 public:
  bool Read(uint64_t address, void* out, size_t len, bool* bigEndian) const override;
  bool Write(uint64_t address, const void* in, size_t len, bool* bigEndian) const override;

 private:
  static uint8_t* Resolve(uint64_t handle, size_t len);
};

class CBtlEffectTask : public CTask {
 public:
  enum : uint32_t {
    kHoldsData = 1u << 0,
    kDegenerating = 1u << 1,
    kPlaced = 1u << 2,
    kPauseAll = 1u << 3,
    kPauseBattle = 1u << 4,
    kFrozenEnding = 1u << 5,
    kFadeOut = 1u << 6,
    kFadeEnding = 1u << 7,
    kTimeStop = 1u << 9,
    kEnding = 1u << 10,
    kNoAttack = 1u << 11,
    kProtected = 1u << 12,
    kStencilRegister = 1u << 13,
    kStencilLookup = 1u << 14,
    kStencilOption = 1u << 15,
    kNoBaseColour = 1u << 16,
    kEndNextFrame = 1u << 17,
    kGroupMember = 1u << 18,
    kLandingLinked = 1u << 19,
    kBlowLinked = 1u << 20,
    kFollowTargetColour = 1u << 21,
    kNoDegenerate = 1u << 22,
    kHitOption = 1u << 23,
    kMysticSurvivor = 1u << 24,
    kHitOncePerAttack = 1u << 25,
    kHitOnceSplitDone = 1u << 26,
    kInMagicList = 1u << 27,
    kHitRecordedOnly = 1u << 28,
    kBlowLock = 1u << 29,
    kBlowPending = 1u << 30,
  };
  // One attacking part of the object: a live child scene object and the
  // attack-shape set named after it.
  struct HitShape {
    uint64_t object;
    const uint8_t* atSet;
    int32_t mark;
  };
  struct HitRecord {
    uint64_t shape;
    int32_t defender;
    int32_t attack;
    int32_t age;
  };
  static constexpr uint32_t kScheduleMax = 32;
  static constexpr int32_t kLongLifeFrames = 180;

  CBtlEffectTask(CTask* parent, CBtlEffectManagerTask* manager, uint32_t slot, int32_t row, int32_t kind,
                 int32_t owner);
  ~CBtlEffectTask() override;

  bool IsReady() const;
  // Builds the effect object: false (nothing changed) when the data is in
  // no cache, no object port is installed or the object cannot be built.
  bool Place(const Matrix4* m, bool runScript, const EffectPlaceContext& ctx);
  // The battle's placement: with refresh, the arte, side, attack status and
  // target first taken from the owner; the commands see the units and the
  // camera through the manager's ports.
  bool Place(const Matrix4* m, bool runScript, bool refresh);
  void RefreshFromOwner();
  void Destroy(bool immediate, bool protectionTest);
  void BeginMysticFade();
  // The manager's per-frame calls, and the phase-3 update.
  void FrameUpdate();
  void PostUpdate();
  void Update() override;
  // Phase 1: an end asked for by a hit happens now.
  void PreUpdate() override;
  // Phase-3 post: a move not yet started starts from the object's matrix.
  void UpdatePost() override;

  void ReleaseDataReference();
  // Kinds 1, 5 and 6: the gadget object built anew from the weapon's
  // current data, keeping its parameter block and pause.
  void RebuildGadgetObject();
  // Stage darkening while the effect lives (the row's first vector, unless
  // it is (255, 255, 255)).
  void BeginDegenerate();
  void EndDegenerate();
  bool IsDegenerating() const { return (effectFlags_ & kDegenerating) != 0; }
  // The stage darkening task while the effect darkens the stage; null else.
  const CBtlBgDegenerateTask* GetDegenerateTask() const { return degenerate_; }
  // Effects destroyed together with this one.
  void AddLinkEffect(uint64_t handle) { linked_.push_back(handle); }
  void DestroyLinkEffects(bool immediate, bool protectionTest);
  // Each setter first undoes the previous link of its kind; a handle that
  // does not resolve leaves no link.
  void SetBlowLinkEffect(uint64_t handle);
  void SetBlowLinkGroup(uint64_t handle);
  void SetLandingLink(uint64_t handle);
  uint64_t GetBlowLinkEffect() const { return blowLinkEffect_; }
  uint64_t GetBlowLinkGroup() const { return blowLinkGroup_; }
  uint64_t GetLandingLink() const { return landingLink_; }
  void SetPauseBit(bool on) { SetStateBit(on, kPauseAll); }
  void SetStateBit(bool on, uint32_t mask);
  void SetFadeOut(bool on);
  void SetFadeLength(uint32_t frames) { fadeLength_ = frames; }
  void SetEndMode(int32_t mode, int32_t fadeLength) {
    endMode_ = mode;
    endFadeLength_ = fadeLength;
  }
  void SetColourPattern(int32_t pattern) { colourPattern_ = pattern; }
  int32_t GetColourPattern() const { return colourPattern_; }
  void SetScriptColour(int i, float v) {
    if (i >= 0 && i < 4) scriptColour_[i] = v;
  }
  void SetTargetColour(const float rgba[4]) {
    for (int i = 0; i < 4; ++i) targetColour_[i] = rgba[i];
  }
  bool AddAttackStatusSet(int32_t frame, int32_t status);
  void AddGenerateCommand(const EffectGenerateCommand& c) { commands_.push_back(c); }
  bool SetGenerateCommand(uint32_t i, const EffectGenerateCommand& c);
  void SetHideBit(uint32_t bit, bool on);

  // Hits: whether the defender was already hit by this attack (by flags
  // 25, 26, 28 and 29), recording a hit (shared with the hit links), and
  // what the effect does after it hit.
  bool HasHitRecord(uint64_t shape, int32_t defender, int32_t attack) const;
  void AddHitRecord(uint64_t shape, int32_t defender, int32_t attack, bool share);
  void AddHitLink(uint64_t handle) { hitLinks_.push_back(handle); }
  void SetHitRecordLifetime(int32_t frames) { hitRecordLifetime_ = frames; }
  const std::vector<HitRecord>& GetHitRecords() const { return hitRecords_; }
  void OnHit();
  // What the effect registers with the hit processing: resolves the slot
  // and runs that effect's OnHit.
  static void HitCallback(int32_t slot);
  void RebuildHitShapes();
  uint32_t GetHitShapeCount() const { return uint32_t(shapes_.size()); }
  uint64_t GetHitShape(uint32_t i) const { return i < shapes_.size() ? shapes_[i].object : 0; }
  const uint8_t* GetHitShapeAt(uint32_t i) const { return i < shapes_.size() ? shapes_[i].atSet : nullptr; }
  float GetSceneObjectSpeed(uint64_t object) const;
  const std::vector<int32_t>& GetBlownUnits() const { return blown_; }
  const std::vector<int32_t>& GetLivingHitUnits() const { return living_; }
  void SpawnBlowFollowUps();
  void SetOnHit(int32_t behaviour, int32_t remainingHits) {
    onHitBehaviour_ = behaviour;
    remainingHits_ = remainingHits;
  }
  void SetLandingFlags(uint32_t flags, uint64_t link) {
    landingFlags_ = flags;
    landingLink_ = link;
  }
  void SetEndFrame(int32_t frame) { endFrame_ = frame; }
  std::vector<EffectGenerateCommand>& Commands() { return commands_; }

  // The parameter channels of the battle scripts: value as an unsigned
  // integer, fvalue as a float, raw as the signed argument. Unknown channels
  // and channels without a setter or getter do nothing.
  // Pointer channels (13, 14, 33, 42, 45, 51, 55, 64-66, 73) read `value`
  // as a registered script handle into a loaded script image; anything else
  // leaves them unchanged. Unit channels (1, 29, 48, 49) name units by raw.
  void SetChannel(uint32_t channel, int32_t raw, uint32_t value, float fvalue);
  // A pointer channel over the caller's own memory (script commands).
  void SetPointerChannel(uint32_t channel, uint64_t address, const EffectChannelMemory& memory);
  // The channels whose value names script memory (a matrix, a vector or a
  // handle cell); SetChannel reads them through SetPointerChannel.
  static bool IsPointerChannel(uint32_t channel);
  void GetChannel(uint32_t channel, int32_t* out, float* fout) const;

  // The final colour: base x script x target (script x target with bit 16),
  // alpha times the fade alpha.
  void ComputeColour(float out[4]) const;

  uint32_t GetSlot() const { return slot_; }
  int32_t GetRow() const { return row_; }
  int32_t GetKind() const { return kind_; }
  int32_t GetOwnerId() const { return owner_; }
  uint32_t GetEffectFlags() const { return effectFlags_; }
  void SetEffectFlags(uint32_t mask, bool on) { effectFlags_ = on ? effectFlags_ | mask : effectFlags_ & ~mask; }
  uint32_t GetFrame() const { return frame_; }
  int32_t GetEndFrame() const { return endFrame_; }
  bool IsLongLife() const { return longLife_ != 0; }
  float GetFadeAlpha() const { return fadeAlpha_; }
  int32_t GetAttackStatusId() const { return attackStatus_; }
  void SetAttackStatusId(int32_t id) { attackStatus_ = id; }
  int32_t GetArteId() const { return arteId_; }
  void SetArteId(int32_t id) { arteId_ = id; }
  int32_t GetSide() const { return side_; }
  int32_t GetHitStyle() const { return hitStyle_; }
  bool GetHitOption() const { return (effectFlags_ & kHitOption) != 0; }
  bool IsPaused() const { return (effectFlags_ & (kPauseAll | kPauseBattle | kFrozenEnding)) != 0; }
  bool IsFadingOut() const { return (effectFlags_ & (kFadeOut | kFadeEnding)) != 0; }
  bool IsHidden() const { return hideMask_ != 0; }
  bool IsRowFlag3Set() const;
  void SetGroupMember(bool on) { SetEffectFlags(kGroupMember, on); }
  void SetBlowLock(bool on) { SetEffectFlags(kBlowLock, on); }
  int32_t GetStencilUnit() const { return stencilUnit_; }
  uint64_t GetGroundMarker() const { return groundMarker_; }
  uint64_t GetObjectHandle() const { return object_; }
  bool IsObjectAlive() const;
  bool IsGenerated() const { return (effectFlags_ & kPlaced) != 0; }
  bool IsEnding() const { return (effectFlags_ & kEnding) != 0; }
  static float GetEffectHeightOffset() { return kEffectHeightOffset; }
  CBtlEffectManagerTask* GetManager() const { return manager_; }
  // The live object's world matrix; null without one.
  Matrix4* GetObjectMatrix() const;
  // The move task, created on first use.
  CBtlEffectMoveTask* GetMoveTask();
  CBtlEffectMoveTask* FindMoveTask() const { return move_; }
  int32_t GetTargetId() const { return target_; }
  CBtlEffectSeTask& GetSoundTask() { return sound_; }
  void SetTarget(int32_t unit) { target_ = unit; }
  // Billboards and camera ops: the view camera through the unit port.
  EffectPlaceContext MakeViewContext() const;

 private:
  void ReleaseObject(bool releasing);
  void RunSchedule();
  void SplitArrows();
  void Landing();
  void Unregister();
  void UnregisterCamera();
  int32_t Unit(int32_t raw) const;
  void EndLinks(bool immediate, bool protectionTest);
  void CreateGadgetObject(EffectObjectParams& params);
  void CollectBlows();
  void AddBlownUnit(int32_t unit);
  // A linked effect placed at `at`, given this effect's arte when it has
  // none of its own.
  void PlaceLinked(CBtlEffectTask* other, const Matrix4& at);
  EffectObjectPort* Port() const { return manager_ ? manager_->GetObjectPort() : nullptr; }

  struct Scheduled {
    int32_t frame;
    int32_t status;
  };

  CBtlEffectManagerTask* manager_;
  uint32_t slot_;
  int32_t row_;
  int32_t kind_;
  int32_t owner_;
  uint32_t effectFlags_ = 0;
  CBtlBgDegenerateTask* degenerate_ = nullptr;
  uint64_t object_ = 0;
  float baseColour_[4] = {1, 1, 1, 1};
  float scriptColour_[4] = {1, 1, 1, 1};
  float targetColour_[4] = {1, 1, 1, 1};
  float fadeAlpha_ = 1.0f;
  uint32_t fadeLength_ = 0;
  uint32_t hideMask_ = 0;
  uint32_t frame_ = 0;
  int32_t endFrame_ = 0;
  int32_t longLife_ = 0;
  int32_t colourPattern_ = -1;
  int32_t endMode_ = 2;
  int32_t endFadeLength_ = 0;
  int32_t attackStatus_ = 0;
  int32_t target_ = 0;
  int32_t hitRecordLifetime_ = 0;
  int32_t arteId_ = 0;
  int32_t side_ = 0;
  int32_t hitStyle_ = 0;
  int32_t onHitRow_ = 0;
  int32_t onHitStatus_ = 0;
  int32_t stencilValue_ = 0;
  int32_t onHitBehaviour_ = 0;
  int32_t remainingHits_ = 0;
  uint32_t landingFlags_ = 0;
  uint64_t landingLink_ = 0;
  std::vector<HitRecord> hitRecords_;
  std::vector<uint64_t> hitLinks_;
  CBtlEffectMoveTask* move_ = nullptr;
  CBtlEffectSeTask sound_;
  std::vector<EffectGenerateCommand> commands_;
  std::vector<Scheduled> schedule_;
  std::vector<uint64_t> linked_;
  std::vector<HitShape> shapes_;
  std::vector<int32_t> blown_;
  std::vector<int32_t> living_;
  uint64_t blowLinkEffect_ = 0;
  uint64_t blowLinkGroup_ = 0;
  uint64_t groundMarker_ = 0;
  int32_t stencilUnit_ = 0;
  uint32_t blowStart_ = 0;
  bool cameraRegistered_ = false;
};

}  // namespace BTL

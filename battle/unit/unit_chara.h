// A battle unit's character data (BTL::CBtlUnitChara): everything a unit
// carries apart from its state machine. The status record in use (a party
// character's own record, or the one embedded here for everybody else), the
// table records, transform, bounds, identity and side, targets, 32 ailment
// slots, the arte chain and the unit's lists, enmity, many counters, timers
// and flags, the script work slots and flag bits, and the unit's two script
// runners and table views.
//
// Fields follow a few accessor patterns (unit_fields.h): non-negative
// counters, unsigned counters capped at 999,999 or 99,999,999, signed
// ranges, non-negative floats. Indexed accessors, work slots and flag bits
// outside their arrays do nothing and read 0. ResetStatus gives every field
// its starting value at each unit Setup.
//
// The operations beyond plain accessors live beside this file:
// unit_identity.cpp (life state, sides, status records, intake, voice set,
// linking), unit_ailment.cpp (the status-change gate), unit_target.cpp
// (targets, approach data, enmity, push exemptions) and unit_arte.cpp (the
// arte chain and the unit's arte lists).
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "battle/core/fsm/fsm.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_effects.h"
#include "battle/unit/unit_fields.h"
#include "battle/unit/unit_hit_book.h"
#include "engine/math.h"
#include "game/state/pc_status.h"
#include "script/runners/battle_runners.h"

namespace BTL {

class CBtlUnitChara;
class CBtlUnitBase;

// The party character (1-9) an enemy double of one stands for, whose model
// it wears and whose voice set it speaks with; 0 for any other character.
int32_t PartyCharaOfDouble(int32_t chara);

constexpr int32_t kUnitWorkSlots = 1024;
constexpr int32_t kUnitAilmentTypes = 32;

// Fatal strikes taken (count, type, ready strike, done flag, bookkeeping
// totals and rewards) and given (the recorded strike target and the
// once-per-battle flags of skills 367 and 368); the death kind.
struct FatalStrikeFields {
  int32_t count = 0;  // 0..999999
  int32_t type = 0;   // 0, 1, 2
  uint8_t ready = 0;
  int32_t readyType = 0;
  int32_t word = 0;  // cleared with the ready flag
  int32_t totals[3] = {}, best[3] = {};
  uint8_t done = 0;
  int32_t recordedTarget = 0;
  int32_t rewardBonus[3] = {};
  uint8_t skillOnce[2] = {};
  int32_t deathKind = 0;  // 1: finished by a fatal strike
};

// The fields that the status reset gives their starting values, in order.
struct UnitCharaFields {
  int32_t linkedUnit_ = 0;
  int32_t value185_ = 0;
  Vec3 position_ = {0, 0, 0}, screenPosition_ = {0, 0, 0}, prevPosition_ = {0, 0, 0}, moveGoal_ = {0, 0, 0};
  Vec3 rotation_ = {0, 0, 0}, requestedRotation_ = {0, 0, 0};
  Vec3 scale_ = {1, 1, 1};
  Vec3 pushOffset_ = {0, 0, 0};
  float colourLayers_[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  float mainColour_[4] = {1, 1, 1, 1};
  Vec3 facing_ = {0, 0, 1}, aim_ = {0, 0, 1}, auxiliary_ = {0, 0, 0};
  Vec2 vec37_ = {0, 0}, vec39_ = {0, 0};
  Vec2 vectors3to5_[3] = {{0, 0}, {0.0174533f, 0.0174533f}, {0, 0}};
  float hover_ = 0.0f, gravity_ = 0.0f, friction_ = 0.0f, speedFactor_ = 1.0f, float20_ = 1.0f;
  float fadeLength_ = 20.0f;
  uint8_t supported_ = 0;
  Vec3 boundsMin_ = {0, 0, 0}, boundsMax_ = {0, 0, 0};
  uint8_t boundsDone_ = 0;
  PlainArray<uint8_t, 8> unitFlags_;
  std::vector<int32_t> pushExempt_;
  int32_t unitId_ = 0, side_ = 0;
  uint8_t leader_ = 0;
  int32_t creationCost_ = 0, tacticsRow_ = 0;
  uint8_t flag118_ = 0, flag137_ = 0, flag191_ = 0;
  int32_t scopeId_ = 0;
  uint8_t flag163_ = 0;
  int32_t actionState_ = 0, prevActionState_ = 0, stateValue_ = 0;
  Bounded<NInt, 7> stateCounters_;
  Bounded<NInt, 9> voiceCooldowns_;
  NInt removalCounter_;
  int32_t downMode_ = 1;
  uint8_t flag156_ = 0;
  NInt multiplierTimer_;
  float multiplier_ = 0.0f;
  NFloat overLimitRate_;
  uint8_t padControlled_ = 0;
  PlainArray<uint8_t, 3> flags136_;
  PlainArray<uint8_t, 5> hideRequests_;
  PlainArray<uint8_t, 12> behaviour_;
  Bounded<NInt, 2> hitCounters_;
  uint8_t bookFlag_ = 0;
  int32_t friendlyHitValue_ = 0;
  int32_t variant_ = 0;
  BitWords<1> freeze_, hold_;
  AilmentSlot ailments_[kUnitAilmentTypes];
  std::vector<int32_t> boneHide_;
  std::vector<EnmityRecord> enmity_;
  uint8_t guard178_ = 1;
  uint8_t manualControl_ = 0;
  NInt hitTimer_;
  TargetSlot targets_[2];  // move target, target
  NInt selectHold_;
  uint8_t selecting_ = 0;
  int32_t selectSide_ = 2, selectPurpose_ = 0;
  int32_t cameraKind_ = 0;
  Vec3 vec62_ = {0, 0, 0};
  float float64_ = 0.0f;
  uint8_t flag61_ = 0;
  int32_t value66_ = 0;
  PlainArray<int32_t, 3> hitTallies_;
  Bounded<CUInt6, 4> damageTallies_;
  int32_t followUpValue_ = 0;
  int32_t itemRequest_[2] = {0, 0};
  int32_t orderTargets_[3] = {0, 0, 0};
  int32_t orderedArte_ = 0;
  BitWords<1> chainFlags_;
  std::vector<int32_t> chain_, previousChain_, chainArtes_, usableArtes_;
  std::vector<LightSwordRange> lightSword_;
  std::vector<ElementMemory> elements_;
  uint8_t hitByte_ = 0;
  Bounded<NInt, 6> chainCounters_;
  SInt<0, 999999> chainTallies_[2];
  Bounded<NInt, 2> activationCounters_;
  uint8_t flag146_ = 0;
  int32_t arteInputs_[5] = {};
  int32_t arteValues_[3] = {};
  int32_t pendingArte_ = 0, fatalStrikeValue_ = 0;
  SInt<0, 4> arteLevel108_, arteLevel143_;
  PlainArray<uint8_t, 11> arteState_;
  Bounded<NInt, 2> arteCounters_;
  PlainArray<uint8_t, 5> arteFlags_;
  Bounded<ChainMultiplier, 16> chainMultipliers_;
  int32_t value131_ = 0, value131b_ = 0, value114_ = 0;
  uint8_t hitFlags_[2] = {0, 0};
  float recovery_ = 0.0f;
  NFloat recoveryMax_, recoveryRate_;
  float endurance_ = 0.0f;
  NInt endurancePenalty_;
  NInt hitCount_;
  SInt<0, 100> percent150_, percent151_;
  uint8_t undamaged_ = 1;
  int32_t lastHitBy_[2] = {0, 0};
  PlainArray<uint8_t, 2> stealFlags_;
  PlainArray<int32_t, 2> tallies_;
  PlainArray<int32_t, 3> followUpTallies_;
  int32_t value190_ = 0;
  uint8_t flag199_ = 0;
  Bounded<NFloat, 2> floatPools_;
  Bounded<NInt, 2> skillHealCounters_;
  PlainArray<uint8_t, 7> chainResetFlags_;
  Bounded<NFloat, 6> floatPools2_;
  uint8_t arteHold_ = 0, levitation_ = 0;
  NInt levitationFrames_;
  Bounded<NInt, 8> statusCounters_;
  PlainArray<uint8_t, 6> statusBytes_;
  int32_t value_ = 0;
  PlainArray<uint8_t, 4> byteFlags_;
  NInt valueN_;
  PlainArray<uint8_t, 4> chainResetFlags2_;
  NInt timer1_;
  Bounded<CUInt8, 2> friendlyTallies_;
  NInt timer2_;
  PlainArray<uint8_t, 4> chainResetFlags3_;
  Bounded<CUInt8, 2> chainTallies2_;
  LargeFloat largeFloat_;
  PlainArray<uint8_t, 5> tallyFlags_;
  Bounded<CUInt8, 4> hitTallies2_;
  NInt skill394Counter_;
  Bounded<NInt, 5> statusTimers2_;
  Bounded<NInt, 3> skillTimerCounters_;
  PlainArray<int32_t, 3> skillTimerModes_;
  Bounded<NInt, 6> equipRegen_;
  PlainArray<uint8_t, 2> accessoryFlags_;
  Bounded<NInt, 6> followUpArrays_;
  Bounded<NInt, 2> arteUseCounters_;
  int32_t arteUseValue_ = 0;
  uint8_t arteUseByte_ = 0;
  BitWords<33> flagBits_;
  FatalStrikeFields fatalStrike_;
  uint64_t work_[kUnitWorkSlots] = {};
  UnitHitBook hitBook_;
};

// The first part of the data: the fields reset at every Setup. A unit is a
// state machine (its states are unit_state_frame.h's); data on its own
// simply stays in the machine's default state.
class CBtlUnitCharaStatus : public CFsm, protected UnitCharaFields {
 public:
  CBtlUnitCharaStatus() = default;
  ~CBtlUnitCharaStatus() override = default;

 protected:
  CPCStatus embedded_;
  const uint8_t* paramRecord_ = nullptr;
  const uint8_t* enemyRecord_ = nullptr;
  const Matrix4* modelInstance_ = nullptr;
  const void* skeleton_ = nullptr;
  CPCStatus* status_ = &embedded_;
};

class CBtlUnitChara : public CBtlUnitCharaStatus {
 public:
  static constexpr int32_t kWorkSlots = kUnitWorkSlots;
  static constexpr int32_t kClearedWorkSlots = 512;
  static constexpr int32_t kFlagBits = 1056;
  static constexpr int32_t kAilmentTypes = kUnitAilmentTypes;

  CBtlUnitChara();
  ~CBtlUnitChara() override;
  // The whole unit this data belongs to (null for data on its own).
  virtual CBtlUnitBase* AsUnit() { return nullptr; }
  // What hits leave in the unit (unit_hit_book.h): written by the hit
  // resolutions, read by the states.
  UnitHitBook& HitBook() { return hitBook_; }
  const UnitHitBook& HitBook() const { return hitBook_; }

  // Every field of the first part to its starting value; the embedded
  // status record initialised and in use. A non-empty chain history becomes
  // the previous chain.
  void ResetStatus();

  // What entering the stand state clears: the chain (ResetChain), state
  // counter 2, the behaviour flags from 174 on, arte inputs 2-4, the
  // pending arte, the first arte state flag, value 131, the hit count, the
  // unit-state counter and last byte of the status values, the first three
  // byte flags after them, the hit flags of the flags-and-tallies row and,
  // unless a mystic arte suspends the battle, hit tallies 1 and 3 and
  // damage tally 1. The first byte of chain reset flags 2 records whether
  // the previous action state was 30.
  void ClearForStand(bool mysticSuspended);
  // That first byte: the unit stood up from a taunt (skill 302 raises the
  // next taunt's over-limit gain while it is set).
  uint8_t GetStoodFromTaunt() const { return chainResetFlags2_.Get(0); }

  // ---- records and status (unit_identity.cpp) --------------------------------
  const uint8_t* GetParamRecord() const { return paramRecord_; }
  const uint8_t* GetEnemyRecord() const { return enemyRecord_; }
  // A boss: a unit off the party's side whose EMST record's boss word is 0.
  bool IsBoss() const;
  void SetParamRecord(const uint8_t* bs);
  void SetEnemyRecord(const uint8_t* emst);
  void SetModelInstance(const Matrix4* m) { modelInstance_ = m; }
  const Matrix4* GetModelInstance() const { return modelInstance_; }
  // The model's world matrix (identity without a model).
  Matrix4 GetWorldMatrix() const;
  void SetSkeleton(const void* s) { skeleton_ = s; }
  const void* GetSkeleton() const { return skeleton_; }
  void SetStatus(CPCStatus* status) { status_ = status ? status : &embedded_; }
  CPCStatus* GetStatus() const { return status_; }
  CPCStatus* GetEmbeddedStatus() { return &embedded_; }
  int32_t GetLifeState() const;
  int32_t GetCharacterId() const { return status_ ? status_->GetCharaId() : 0; }
  int32_t GetAllySide(bool honourConfusion) const;
  int32_t GetOpponentSide(bool honourConfusion) const;
  void SetVariant(int32_t variant);
  int32_t GetVariant() const { return variant_; }
  void ApplyVariantFriction();
  void ReloadGravity();
  int32_t GetParam103() const;
  const char* GetVoiceSetName() const;
  void SetParam184(int32_t unitId);
  int32_t GetParam184() const { return linkedUnit_; }
  // The bone of the linked unit that carries this one (0 for the root).
  void SetParam185(int32_t bone) { value185_ = bone; }
  int32_t GetParam185() const { return value185_; }
  void UpdateMainColour();
  void SetDirection(const Vec3& v);
  const Vec3* GetDirection() const { return &facing_; }
  Vec3 GetAim() const { return aim_; }
  void SetParam104(float angle);
  void SetParam127(int32_t arteId);
  int32_t GetParam127() const { return orderedArte_; }
  int32_t GetParam130() const;
  int32_t GetParam128() const;
  int32_t GetParam134() const;
  void SetParam130(int32_t id) { orderTargets_[0] = id; }
  void SetParam129(int32_t v) { orderTargets_[1] = v; }
  int32_t GetParam129() const { return orderTargets_[1]; }
  void SetParam128(int32_t id) { orderTargets_[2] = id; }
  void SetParam134(int32_t id) { itemRequest_[0] = id; }
  void SetParam133(int32_t v);
  // Parameter 133 without the request voice (the AI's automatic request).
  void SetAutoItemKind(int32_t v) { itemRequest_[1] = v; }
  int32_t GetParam133() const { return itemRequest_[1]; }
  // Recovery gauge (160 current, 161 maximum, 162 rate).
  void SetParam160(float v);
  void AddParam160(float d) { SetParam160(recovery_ + d); }
  float GetParam160() const { return recovery_; }
  // A lowered maximum brings the current recovery down with it.
  void SetParam161(float v) { recoveryMax_.Set(v), SetParam160(recovery_); }
  void AddParam161(float d) { recoveryMax_.Add(d), SetParam160(recovery_); }
  float GetParam161() const { return recoveryMax_.Get(); }
  void SetParam162(float v) { recoveryRate_.Set(v); }
  void AddParam162(float d) { recoveryRate_.Add(d); }
  float GetParam162() const { return recoveryRate_.Get(); }
  // Endurance pool (172), within [0, 25 % of maximum HP].
  float GetEnduranceCap() const;
  void SetParam172(float v);
  void AddParam172(float d) { SetParam172(endurance_ + d); }
  float GetParam172() const { return endurance_; }
  float GetEnduranceRegen() const;
  void AddEndurance(float d) { AddParam172(d); }
  void SetParam171(int32_t v) { endurancePenalty_.Set(v); }
  void AddParam171(int32_t d) { endurancePenalty_.Add(d); }
  int32_t GetParam171() const { return endurancePenalty_.Get(); }

  // ---- ailments (unit_ailment.cpp) --------------------------------------------
  bool ApplyStatusChange(int32_t type, int32_t duration, int32_t strength, uint8_t lock, int32_t value);
  void ClearAilment(int32_t type);
  void ResetAilments();
  void ResetBattleStatus();
  void ResetAllAilments();
  // Null outside 0-31.
  AilmentSlot* GetAilmentSlot(int32_t type);

  // ---- targets, enmity and push exemptions (unit_target.cpp) -------------------
  void SetTarget(int32_t unitId) { FillTarget(&targets_[1], unitId); }
  void SetMoveTarget(int32_t unitId) { FillTarget(&targets_[0], unitId); }
  int32_t GetTargetId() const { return targets_[1].unitId; }
  int32_t GetParam83() const { return targets_[0].unitId; }
  CBtlUnitChara* GetTarget() const;
  const TargetSlot& GetTargetSlot() const { return targets_[1]; }
  const TargetSlot& GetMoveTargetSlot() const { return targets_[0]; }
  float GetParam86() const { return targets_[1].distance; }
  float GetParam87() const { return targets_[0].distance; }
  float GetParam119() const { return targets_[1].angle; }
  float GetParam120() const { return targets_[0].angle; }
  void RecordAttacker(int32_t unitId, int32_t index, float amount);
  void SetEnmity(int32_t unitId, int32_t index, float amount);
  float GetEnmity(int32_t unitId, int32_t index) const;
  float GetEnmityTotal(int32_t unitId) const;
  int32_t GetParam102() const;
  void UpdateEnmity();
  void ClearEnmity() { enmity_.clear(); }
  const std::vector<EnmityRecord>& GetEnmityRecords() const { return enmity_; }
  void AddPushExempt(int32_t unitId);
  void RemovePushExempt(int32_t unitId);
  bool HasHitUnit(int32_t unitId) const;
  void PrunePushExempt();
  void ClearPushExempt() { pushExempt_.clear(); }
  int32_t GetPushExemptCount() const { return int32_t(pushExempt_.size()); }
  // 0 outside the list.
  int32_t GetPushExemptEntry(int32_t i) const;

  // ---- arte chain and lists (unit_arte.cpp) --------------------------------------
  void StartMagicArts(int32_t arteId) { chain_.push_back(arteId); }
  void InitChainHistoryStep();
  void ResetChain();
  int32_t GetParam33() const { return int32_t(chain_.size()); }
  // 0 / null outside the history.
  int32_t GetChainHistoryEntry(int32_t i) const;
  const uint8_t* GetMagicArtsId(int32_t i) const;
  const std::vector<int32_t>& GetPreviousChain() const { return previousChain_; }
  bool IsChainRepeat() const;
  int32_t CountChainPattern(const int32_t* kinds, int32_t count) const;
  int32_t CountChainPair(int32_t a, int32_t b) const;
  void SetFlagBit(int32_t bit) { chainFlags_.Set(bit); }
  void ClearChainFlagBit(int32_t bit) { chainFlags_.Clear(bit); }
  bool TestChainFlagBit(int32_t bit) const { return chainFlags_.Test(bit); }
  void ClearChainFlags() { chainFlags_.ClearFirstWord(); }
  // Chain counters 1-6 (index 0-5).
  void SetChainCounter(int32_t i, int32_t v) { chainCounters_.Set(i, v); }
  void AddChainCounter(int32_t i, int32_t d) { chainCounters_.Add(i, d); }
  int32_t GetChainCounter(int32_t i) const { return chainCounters_.Get(i); }
  int32_t GetParam30() const { return chainCounters_.Get(0); }
  int32_t GetParam31() const { return chainCounters_.Get(1); }
  int32_t GetParam32() const { return chainCounters_.Get(2); }
  int32_t GetChainLimit1() const;
  int32_t GetChainLimit2() const;
  int32_t GetChainLimit3() const { return 1; }
  int32_t GetChainLimit4() const { return 2; }
  int32_t GetChainLimit5() const { return 2; }
  int32_t GetChainLimit6() const { return 2; }
  void SetCounterA(int32_t v) { chainTallies_[0].Set(v); }
  void AddCounterD(int32_t d) { chainTallies_[0].Add(d); }
  void SetCounterB(int32_t v) { chainTallies_[1].Set(v); }
  void AddCounterC(int32_t d) { chainTallies_[1].Add(d); }
  int32_t GetCounterA() const { return chainTallies_[0].Get(); }
  int32_t GetCounterB() const { return chainTallies_[1].Get(); }
  void SetChainMultiplier(int32_t kind, float v) { chainMultipliers_.Set(kind, v); }
  void AddChainMultiplier(int32_t kind, float d) { chainMultipliers_.Add(kind, d); }
  // 1.0 outside kinds 0-15 (a factor that changes nothing).
  float GetChainMultiplier(int32_t kind) const {
    return chainMultipliers_.In(kind) ? chainMultipliers_.Get(kind) : 1.0f;
  }
  void AddChainArte(int32_t id);
  void RemoveChainArte(int32_t id);
  void ClearChainArteList() { chainArtes_.clear(); }
  int32_t GetChainArteCount() const { return int32_t(chainArtes_.size()); }
  int32_t GetChainArteEntry(int32_t i) const;
  void LearnMagicArts();
  int32_t GetArtsListCount() const { return int32_t(usableArtes_.size()); }
  int32_t GetArtsListEntry(int32_t i) const;
  const uint8_t* GetArtsListRecord(int32_t i) const;
  void ClearArtsList() { usableArtes_.clear(); }
  bool IsEnableUseMagicArtsList(int32_t id) const;
  void AddLightSwordRange(int32_t id, float range);
  bool FindLightSwordRange(LightSwordRange* out, int32_t id) const;
  void ClearLightSwordRange() { lightSword_.clear(); }
  void AddElementMemory(int32_t charaId, int32_t bits);
  bool FindElementMemory(ElementMemory* out, int32_t charaId) const;
  void ClearElementMemory() { elements_.clear(); }
  void SetBoneHideStep(int32_t bone);
  void SetBoneHide(int32_t bone);
  void ClearBoneHide() { boneHide_.clear(); }
  int32_t GetBoneHideCount() const { return int32_t(boneHide_.size()); }
  int32_t GetBoneHideEntry(int32_t i) const;
  int32_t GetInputArteId(int32_t kind, int32_t argument) const;
  int32_t GetFatalStrikeArteId(int32_t index) const;
  int32_t GetSpecialArteId(int32_t index) const;

  // ---- identity, transform and plain fields -----------------------------------------
  void SetUnitId(int32_t id) { unitId_ = id; }
  int32_t GetUnitId() const { return unitId_; }
  // Stores the side and moves the unit into that side's list.
  void SetSide(int32_t side);
  int32_t GetSide() const { return side_; }
  // The side alone, for the registry that already moved the unit.
  void StoreSide(int32_t side) { side_ = side; }
  void SetPosition(const Vec3& p) { position_ = p; }
  const Vec3* GetPosition() const { return &position_; }
  void SetRotation(const Vec3& r) { rotation_ = r; }
  const Vec3* GetRotation() const { return &rotation_; }
  void SetFacing(const Vec3& f) { facing_ = f; }
  // Body pushes of this frame's hit processing, applied and cleared by the
  // unit's movement the next frame.
  void SetPushOffset(const Vec3& v) { pushOffset_ = v; }
  const Vec3* GetPushOffset() const { return &pushOffset_; }
  // The ground-plane distance between this frame's and the last frame's
  // position.
  float GetHorizontalMove() const {
    const float x = position_.x - prevPosition_.x, z = position_.z - prevPosition_.z;
    return std::sqrt(x * x + z * z);
  }
  void SetParam115(float s) { scale_ = {s, s, s}; }
  void SetScale(const Vec3& s) { scale_ = s; }
  const Vec3* GetScale() const { return &scale_; }
  void SetBounds(const Vec3& mn, const Vec3& mx) {
    boundsMin_ = mn;
    boundsMax_ = mx;
    boundsDone_ = 1;
  }
  bool AreBoundsDone() const { return boundsDone_ != 0; }
  const Vec3* GetBoundsMin() const { return &boundsMin_; }
  const Vec3* GetBoundsMax() const { return &boundsMax_; }
  float GetParam60() const;
  void SetParam93(int32_t layer, const float rgba[4]);
  const float* GetColourLayer(int32_t layer) const;
  const float* GetMainColour() const { return mainColour_; }
  void SetParam37(const Vec2& v) {
    vec37_ = v;
    aim_ = facing_;
  }
  const Vec2* GetParam37() const { return &vec37_; }
  void SetParam39(const Vec2& v) {
    vec39_ = v;
    aim_ = facing_;
  }
  const Vec2* GetParam39() const { return &vec39_; }
  void SetHoverHeight(float h) { hover_ = h; }
  float GetHoverHeight() const { return hover_; }
  void SetParam41(float g) { gravity_ = g; }
  float GetParam41() const { return gravity_; }
  void SetParam42(float f) { friction_ = f; }
  float GetParam42() const { return friction_; }
  void SetParam20(float v) { float20_ = v; }
  float GetParam20() const { return float20_; }
  void SetParam53(float v) { fadeLength_ = v; }
  float GetParam53() const { return fadeLength_; }
  void SetSupported(uint8_t v) { supported_ = v; }
  uint8_t IsSupported() const { return supported_; }
  int32_t GetParam29() const { return supported_ ? 0 : 1; }
  // Unit flags 0-7 (opening hold, 2, 3, ..., vanish at 6).
  void SetUnitFlag(int32_t i, uint8_t v) { unitFlags_.Set(i, v); }
  uint8_t GetUnitFlag(int32_t i) const { return unitFlags_.Get(i); }
  void SetUnitFlag2(uint8_t v) { unitFlags_.Set(1, v); }
  void SetUnitFlag3(uint8_t v) { unitFlags_.Set(2, v); }
  void SetUnitFlag6(uint8_t v) { unitFlags_.Set(5, v); }
  uint8_t GetParam34() const { return unitFlags_.Get(1); }
  uint8_t GetParam35() const { return unitFlags_.Get(2); }
  void SetParam196(uint8_t v) { unitFlags_.Set(3, v); }
  uint8_t GetParam196() const { return unitFlags_.Get(3); }
  void SetParam36(uint8_t v) { unitFlags_.Set(4, v); }
  uint8_t GetParam36() const { return unitFlags_.Get(4); }
  uint8_t GetParam144() const { return unitFlags_.Get(5); }
  void SetParam158(uint8_t v) { unitFlags_.Set(6, v); }
  uint8_t GetParam158() const { return unitFlags_.Get(6); }
  void SetLeader(uint8_t v) { leader_ = v; }
  uint8_t GetParam5() const { return leader_; }
  void SetCreationCost(int32_t v) { creationCost_ = v; }
  int32_t GetCreationCost() const { return creationCost_; }
  void SetTacticsRow(int32_t v) { tacticsRow_ = v; }
  void SetParam118(uint8_t v) { flag118_ = v; }
  uint8_t GetParam118() const { return flag118_; }
  void SetParam137(uint8_t v) { flag137_ = v; }
  uint8_t GetParam137() const { return flag137_; }
  void SetParam191(uint8_t v) { flag191_ = v; }
  uint8_t GetParam191() const { return flag191_; }
  void SetScopeId(int32_t v) { scopeId_ = v; }
  int32_t GetScopeId() const { return scopeId_; }
  void SetParam163(uint8_t v) { flag163_ = v; }
  uint8_t GetParam163() const { return flag163_; }
  void SetActionState(int32_t v) { actionState_ = v; }
  int32_t GetActionState() const { return actionState_; }
  void SetPrevActionState(int32_t v) { prevActionState_ = v; }
  int32_t GetPrevActionState() const { return prevActionState_; }
  // State counters 0-6 (0 is the action frame counter, 2 the air jumps of
  // the present airtime).
  void SetStateCounter(int32_t i, int32_t v) { stateCounters_.Set(i, v); }
  void AddStateCounter(int32_t i, int32_t d) { stateCounters_.Add(i, d); }
  int32_t GetStateCounter(int32_t i) const { return stateCounters_.Get(i); }
  int32_t GetParam85() const { return stateCounters_.Get(0); }
  void SetVoiceCooldown(int32_t i, int32_t v) { voiceCooldowns_.Set(i, v); }
  void AddVoiceCooldown(int32_t i, int32_t d) { voiceCooldowns_.Add(i, d); }
  int32_t GetVoiceCooldown(int32_t i) const { return voiceCooldowns_.Get(i); }
  void SetDownMode(int32_t v) { downMode_ = v; }
  int32_t GetDownMode() const { return downMode_; }
  void SetParam156(uint8_t v) { flag156_ = v; }
  uint8_t GetParam156() const { return flag156_; }
  void SetHitMultiplierTimer(int32_t v) { multiplierTimer_.Set(v); }
  void AddHitMultiplierTimer(int32_t d) { multiplierTimer_.Add(d); }
  int32_t GetHitMultiplierTimer() const { return multiplierTimer_.Get(); }
  void SetHitMultiplier(float v) { multiplier_ = v; }
  float GetHitMultiplier() const { return multiplierTimer_.Get() > 0 ? multiplier_ : 1.0f; }
  void SetParam167(float v) { overLimitRate_.Set(v); }
  float GetParam167() const { return overLimitRate_.Get(); }
  // False, storing 0, while bit 0x200 of the battle mode bits is set.
  void SetPadControlled(uint8_t v);
  bool IsPadControlled() const;
  void SetParam136(int32_t i, uint8_t v) { flags136_.Set(i, v); }
  uint8_t GetParam136(int32_t i) const { return flags136_.Get(i); }
  bool AnyParam136() const { return flags136_.Any(); }
  void ClearParam136() { flags136_.Clear(); }
  // Hide requests 0-4; parameter 52 is true while any is set.
  void SetAreaFlag(int32_t i, uint8_t v) { hideRequests_.Set(i, v); }
  uint8_t GetAreaFlag(int32_t i) const { return hideRequests_.Get(i); }
  bool GetParam52() const { return hideRequests_.Any(); }
  void ClearAreaFlags() { hideRequests_.Clear(); }
  // Behaviour flags 0-11 (92, 89, 121, 154, 122, transition, 157, 174, ...).
  void SetBehaviourFlag(int32_t i, uint8_t v) { behaviour_.Set(i, v); }
  uint8_t GetBehaviourFlag(int32_t i) const { return behaviour_.Get(i); }
  void SetParam92(uint8_t v) { behaviour_.Set(0, v); }
  uint8_t GetParam92() const { return behaviour_.Get(0); }
  void SetParam89(uint8_t v) { behaviour_.Set(1, v); }
  uint8_t GetParam89() const { return behaviour_.Get(1); }
  void SetParam121(uint8_t v) { behaviour_.Set(2, v); }
  uint8_t GetParam121() const { return behaviour_.Get(2); }
  void SetParam154(uint8_t v) { behaviour_.Set(3, v); }
  uint8_t GetParam154() const { return behaviour_.Get(3); }
  void SetParam122(uint8_t v) { behaviour_.Set(4, v); }
  uint8_t GetParam122() const { return behaviour_.Get(4); }
  void SetParam157(uint8_t v) { behaviour_.Set(6, v); }
  uint8_t GetParam157() const { return behaviour_.Get(6); }
  void SetParam174(uint8_t v) { behaviour_.Set(7, v); }
  uint8_t GetParam174() const { return behaviour_.Get(7); }
  void SetBookFlag(uint8_t v) { bookFlag_ = v; }
  uint8_t GetBookFlag() const { return bookFlag_; }
  void SetFriendlyHitValue(int32_t v) { friendlyHitValue_ = v; }
  int32_t GetFriendlyHitValue() const { return friendlyHitValue_; }
  // Freeze bits (parameter 50: any of bits 0-4) and hold bits (159: 0-2).
  void SetParam50(int32_t bit) { freeze_.Set(bit); }
  void ClearFreezeBit(int32_t bit) { freeze_.Clear(bit); }
  bool TestFreezeBit(int32_t bit) const { return freeze_.Test(bit); }
  bool GetParam50() const { return freeze_.AnyLow(5); }
  // The camera kind word: 2 has the battle camera frame the unit and its
  // targets, 1 follow its move target instead of its target.
  void SetCameraKind(int32_t kind) { cameraKind_ = kind; }
  int32_t GetCameraKind() const { return cameraKind_; }
  // Target selection: set while the unit is choosing a target.
  void SetSelecting(uint8_t v) { selecting_ = v; }
  uint8_t IsSelecting() const { return selecting_; }
  void SetSelectSide(int32_t side) { selectSide_ = side; }
  int32_t GetSelectSide() const { return selectSide_; }
  // Why the unit selects: 0 by holding the select button, 1 for an arte
  // order, 2 for an item order (the battle menu's).
  void SetSelectPurpose(int32_t v) { selectPurpose_ = v; }
  int32_t GetSelectPurpose() const { return selectPurpose_; }
  void SetSelectHold(int32_t v) { selectHold_.Set(v); }
  int32_t GetSelectHold() const { return selectHold_.Get(); }
  // Arte input values 1-5: 3 is the input kind (1-23) of the last arte
  // input, 5 its buffer state (0 none, 1 buffered, 2 buffered twice); 0
  // outside 1-5.
  void SetArteInput(int32_t i, int32_t v) {
    if (i >= 1 && i <= 5) arteInputs_[i - 1] = v;
  }
  int32_t GetArteInput(int32_t i) const { return i >= 1 && i <= 5 ? arteInputs_[i - 1] : 0; }
  // The position the unit was last projected to on the 1280 x 720 canvas.
  void SetScreenPosition(const Vec3& p) { screenPosition_ = p; }
  const Vec3* GetScreenPosition() const { return &screenPosition_; }
  // The unit the selection points at: the support target (parameter 83)
  // when choosing on the own side, else the target.
  int32_t GetSelectedUnitId() const { return selectSide_ == GetSide() ? GetParam83() : GetTargetId(); }
  // The vanish flag (the seventh unit flag): the unit fades out and goes.
  uint8_t IsVanishing() const { return unitFlags_.Get(6); }
  void SetParam159(int32_t bit) { hold_.Set(bit); }
  void ClearHoldBit(int32_t bit) { hold_.Clear(bit); }
  bool GetParam159() const { return hold_.AnyLow(3); }
  bool TestHoldBit(int32_t bit) const { return hold_.Test(bit); }
  void SetParam178(uint8_t v) { guard178_ = v; }
  bool GetParam178() const;
  uint8_t GetGuardFlag178() const { return guard178_; }
  void SetManualControl(uint8_t v) { manualControl_ = v; }
  uint8_t GetManualControl() const { return manualControl_; }
  void SetHitTimer(int32_t v) { hitTimer_.Set(v); }
  int32_t GetHitTimer() const { return hitTimer_.Get(); }
  void SetParam62(float x) { vec62_.x = x; }
  void SetParam63(float z) { vec62_.z = z; }
  const Vec3* GetParam62() const { return &vec62_; }
  void SetParam64(float v) { float64_ = v; }
  float GetParam64() const { return float64_; }
  void SetParam61(uint8_t v) { flag61_ = v; }
  uint8_t GetParam61() const { return flag61_; }
  void SetParam66(int32_t v) { value66_ = v; }
  int32_t GetParam66() const { return value66_; }
  // Damage tallies 0-3 (capped at 999,999).
  void SetDamageTally(int32_t i, int32_t v) { damageTallies_.Set(i, v); }
  void AddDamageTally(int32_t i, int32_t d) { damageTallies_.Add(i, d); }
  uint32_t GetDamageTally(int32_t i) const { return damageTallies_.Get(i); }
  // Standing and jumping: hit tallies 0-2; the byte flags after the status
  // values (1 the air-step byte, 2 the air-backstep byte, 3 the dive byte);
  // skill 394's counter.
  void SetHitTally(int32_t i, int32_t v) { hitTallies_.Set(i, v); }
  int32_t GetHitTally(int32_t i) const { return hitTallies_.Get(i); }
  void SetByteFlag(int32_t i, uint8_t v) { byteFlags_.Set(i, v); }
  uint8_t GetByteFlag(int32_t i) const { return byteFlags_.Get(i); }
  void SetSkill394Counter(int32_t v) { skill394Counter_.Set(v); }
  int32_t GetSkill394Counter() const { return skill394Counter_.Get(); }
  void SetParam146(uint8_t v) { flag146_ = v; }
  uint8_t GetParam146() const { return flag146_; }
  void SetParam24(int32_t v) { arteValues_[0] = v; }
  int32_t GetParam24() const { return arteValues_[0]; }
  void SetArtsId(int32_t v) { arteValues_[1] = v; }
  int32_t GetArtsId() const { return arteValues_[1]; }
  void SetParam180(int32_t v) { arteValues_[2] = v; }
  int32_t GetParam180() const { return arteValues_[2]; }
  void SetPendingArte(int32_t v) { pendingArte_ = v; }
  // Set by a spell cast under skill 216; the next arte's cost takes it.
  void SetSkill216Flag(uint8_t v) { arteUseByte_ = v; }
  uint8_t GetSkill216Flag() const { return arteUseByte_; }
  int32_t GetPendingArte() const { return pendingArte_; }
  void SetParam108(int32_t v) { arteLevel108_.Set(v); }
  int32_t GetParam108() const { return arteLevel108_.Get(); }
  void SetParam143(int32_t v) { arteLevel143_.Set(v); }
  int32_t GetParam143() const { return arteLevel143_.Get(); }
  // Arte state flags 0-10 (109, 88, 25, 26, 67, 59 among them).
  void SetArteStateFlag(int32_t i, uint8_t v) { arteState_.Set(i, v); }
  uint8_t GetArteStateFlag(int32_t i) const { return arteState_.Get(i); }
  void SetParam109(uint8_t v) { arteState_.Set(0, v); }
  uint8_t GetParam109() const { return arteState_.Get(0); }
  void SetParam88(uint8_t v) { arteState_.Set(1, v); }
  uint8_t GetParam88() const { return arteState_.Get(1); }
  void SetParam25(uint8_t v) { arteState_.Set(2, v); }
  uint8_t GetParam25() const { return arteState_.Get(2); }
  void SetParam26(uint8_t v) { arteState_.Set(3, v); }
  uint8_t GetParam26() const { return arteState_.Get(3); }
  void SetParam67(uint8_t v) { arteState_.Set(4, v); }
  uint8_t GetParam67() const { return arteState_.Get(4); }
  uint8_t GetParam59() const { return arteState_.Get(5); }
  void SetParam59(uint8_t v) { arteState_.Set(5, v); }
  void SetArteCounter(int32_t i, int32_t v) { arteCounters_.Set(i, v); }
  int32_t GetArteCounter(int32_t i) const { return arteCounters_.Get(i); }
  int32_t GetParam147() const { return arteCounters_.Get(1); }
  // Arte flags: 51, unnamed, 43, 68, 105.
  void SetParam51(uint8_t v) { arteFlags_.Set(0, v); }
  uint8_t GetParam51() const { return arteFlags_.Get(0); }
  void SetParam43(uint8_t v) { arteFlags_.Set(2, v); }
  uint8_t GetParam43() const { return arteFlags_.Get(2); }
  void SetParam68(uint8_t v) { arteFlags_.Set(3, v); }
  uint8_t GetParam68() const { return arteFlags_.Get(3); }
  void SetParam105(uint8_t v) { arteFlags_.Set(4, v); }
  uint8_t GetParam105() const { return arteFlags_.Get(4); }
  void SetParam131(int32_t v) { value131_ = v; }
  int32_t GetParam131() const { return value131_; }
  void SetParam114(int32_t v) { value114_ = v; }
  int32_t GetParam114() const { return value114_; }
  // Writing 0 also clears the hostile-hit flag (153).
  void SetParam90(uint8_t v) {
    hitFlags_[1] = v;
    if (v == 0) hitFlags_[0] = 0;
  }
  uint8_t GetParam90() const { return hitFlags_[1]; }
  void SetParam90b(uint8_t v) { hitFlags_[0] = v; }
  uint8_t GetParam153() const { return hitFlags_[0]; }
  void SetHitCount(int32_t v) { hitCount_.Set(v); }
  void AddHitCount(int32_t d) { hitCount_.Add(d); }
  int32_t GetHitCount() const { return hitCount_.Get(); }
  void SetParam150(int32_t v) { percent150_.Set(v); }
  int32_t GetParam150() const { return percent150_.Get(); }
  void SetParam151(int32_t v) { percent151_.Set(v); }
  int32_t GetParam151() const { return percent151_.Get(); }
  void SetUndamaged(uint8_t v) { undamaged_ = v; }
  bool IsUndamaged() const { return undamaged_ != 0; }
  void SetLastHitBy(int32_t unitId, int32_t arteId) {
    lastHitBy_[0] = unitId;
    lastHitBy_[1] = arteId;
  }
  int32_t GetLastHitUnit() const { return lastHitBy_[0]; }
  int32_t GetLastHitArte() const { return lastHitBy_[1]; }
  void SetStealFlag(int32_t i, uint8_t v) { stealFlags_.Set(i, v); }
  uint8_t GetParam192() const { return stealFlags_.Get(1); }
  uint8_t GetStealFlag(int32_t i) const { return stealFlags_.Get(i); }
  FatalStrikeFields& GetFatalStrike() { return fatalStrike_; }
  const FatalStrikeFields& GetFatalStrike() const { return fatalStrike_; }
  void SetParam190(int32_t v) { value190_ = v; }
  int32_t GetParam190() const { return value190_; }
  void SetParam199(uint8_t v) { flag199_ = v; }
  uint8_t GetParam199() const { return flag199_; }
  void SetParam145(uint8_t v) { levitation_ = v; }
  uint8_t GetParam145() const { return levitation_; }
  // Status timers 2: skills 417-419 modes (2 = off), index 0-2.
  void SetSkillTimerMode(int32_t i, int32_t mode) { skillTimerModes_.Set(i, mode); }
  int32_t GetSkillTimerMode(int32_t i) const { return skillTimerModes_.Get(i); }
  void SetLargeFloat(float v) { largeFloat_.Set(v); }
  void AddLargeFloat(float d) { largeFloat_.Add(d); }
  float GetLargeFloat() const { return largeFloat_.Get(); }
  void SetFriendlyTally(int32_t i, int32_t v) { friendlyTallies_.Set(i, v); }
  void AddFriendlyTally(int32_t i, int32_t d) { friendlyTallies_.Add(i, d); }
  uint32_t GetFriendlyTally(int32_t i) const { return friendlyTallies_.Get(i); }

  // ---- timers and counters of the status update (unit_status.cpp) ---------------
  // Status values: counter 2 is the status update's timer, 4 timed bonus
  // 1's timer, 6 the skill-208 counter; byte 1 is skill 130's last-survivor
  // flag, byte 2 timed bonus 1's active byte; timed bonus 1's amount.
  void SetStatusCounter(int32_t i, int32_t v) { statusCounters_.Set(i, v); }
  int32_t GetStatusCounter(int32_t i) const { return statusCounters_.Get(i); }
  void SetStatusByte(int32_t i, uint8_t v) { statusBytes_.Set(i, v); }
  uint8_t GetStatusByte(int32_t i) const { return statusBytes_.Get(i); }
  void SetTimedBonus1Amount(int32_t v) { value_ = v; }
  int32_t GetTimedBonus1Amount() const { return value_; }
  // Timed bonus 2's active byte (the last of the flags-and-tallies row).
  void SetTimedBonus2Active(uint8_t v) { tallyFlags_.Set(4, v); }
  uint8_t GetTimedBonus2Active() const { return tallyFlags_.Get(4); }
  // Status timers 2: 0 timed bonus 2's timer, 1 the skill-333 proximity
  // counter, 2 a timer whose end clears 3 and 4 (read by the damage code).
  void SetStatusTimer2(int32_t i, int32_t v) { statusTimers2_.Set(i, v); }
  int32_t GetStatusTimer2(int32_t i) const { return statusTimers2_.Get(i); }
  // Skills 417-419 (index 0-2): counters beside their modes.
  void SetSkillTimerCounter(int32_t i, int32_t v) { skillTimerCounters_.Set(i, v); }
  int32_t GetSkillTimerCounter(int32_t i) const { return skillTimerCounters_.Get(i); }
  // Equipment regeneration counters by item (474, 498, 475, 499, 1738, 1741).
  void SetEquipRegenCounter(int32_t i, int32_t v) { equipRegen_.Set(i, v); }
  int32_t GetEquipRegenCounter(int32_t i) const { return equipRegen_.Get(i); }
  // Heal counters of skills 87 and 88 (index 0, 1).
  void SetSkillHealCounter(int32_t i, int32_t v) { skillHealCounters_.Set(i, v); }
  int32_t GetSkillHealCounter(int32_t i) const { return skillHealCounters_.Get(i); }
  // The timer after chain reset flags 2 and the one after the friendly
  // tallies: the get-up timers of skills 350 and 363.
  void SetTimer1(int32_t v) { timer1_.Set(v); }
  int32_t GetTimer1() const { return timer1_.Get(); }
  void SetTimer2(int32_t v) { timer2_.Set(v); }
  int32_t GetTimer2() const { return timer2_.Get(); }
  void SetHitCounter(int32_t i, int32_t v) { hitCounters_.Set(i, v); }
  int32_t GetHitCounter(int32_t i) const { return hitCounters_.Get(i); }
  void SetLevitationFrames(int32_t v) { levitationFrames_.Set(v); }
  int32_t GetLevitationFrames() const { return levitationFrames_.Get(); }
  // The arte-hold byte (cleared by pad input and the mystic suspension).
  void SetArteHold(uint8_t v) { arteHold_ = v; }
  uint8_t GetArteHold() const { return arteHold_; }
  // Removal timer: while its flag is set it counts down to the unit's
  // removal from the camera's focus.
  void SetRemovalTimer(int32_t v) { removalCounter_.Set(v); }
  int32_t GetRemovalTimer() const { return removalCounter_.Get(); }

  // ---- what the guard and step states keep ------------------------------------------
  // The second and third byte flags: an air step and an air backstep taken
  // since the unit last stood (the stand state clears them).
  void SetAirStep(uint8_t v) { byteFlags_.Set(1, v); }
  uint8_t GetAirStep() const { return byteFlags_.Get(1); }
  void SetAirBackstep(uint8_t v) { byteFlags_.Set(2, v); }
  uint8_t GetAirBackstep() const { return byteFlags_.Get(2); }
  // The arte byte of the flags-and-tallies row (arte start and end, a
  // guard's counter arte).
  void SetArteByte(uint8_t v) { tallyFlags_.Set(3, v); }
  uint8_t GetArteByte() const { return tallyFlags_.Get(3); }
  // Float pools 0-1: the states' regeneration accumulators.
  void SetFloatPool(int32_t i, float v) { floatPools_.Set(i, v); }
  float GetFloatPool(int32_t i) const { return floatPools_.Get(i); }

  // ---- flag bits (27 set, 28 clear) and work slots ----------------------------------
  void SetParam27(int32_t bit) { flagBits_.Set(bit); }
  void SetParam28(int32_t bit) { flagBits_.Clear(bit); }
  bool TestFlagBit(int32_t bit) const { return flagBits_.Test(bit); }
  void ClearFlagBits() { flagBits_.ClearFirstWord(); }
  void SetWorkInt(int32_t slot, int32_t v);
  void SetWorkFloat(int32_t slot, float v);
  void SetWork64(int32_t slot, uint64_t v);
  void ClearWorkSlot(int32_t slot) { SetWork64(slot, 0); }
  int32_t GetWorkInt(int32_t slot) const;
  float GetWorkFloat(int32_t slot) const;
  uint64_t GetWork64(int32_t slot) const;
  void ClearWorkSlots();

  // The leader-down event to the AI script (kind 7, the value at +160);
  // false without a loaded AI script or a free message record.
  bool SendLeaderDownEvent(int32_t value);
  // The given-up approach to the AI script (kind 12); false likewise.
  bool SendApproachEvent();
  // A state event to the AI script (kind 9, a at +204, b at +208); false
  // without a loaded AI script or a free message record.
  bool SendStateEvent(int32_t a, int32_t b);
  // An arte's start to the AI script (kind 8: the performer's unit id at
  // +180, the arte id at +184); false likewise.
  bool SendArteStartEvent(int32_t unitId, int32_t arteId);
  // A withdrawn order to the AI script (kind 6); false likewise.
  bool SendCancelOrderEvent();
  // The item order withdrawn through the AI script (kind 10), only while an
  // item is ordered (battle parameter 133); false likewise.
  bool CancelItemOrder();
  // Asks the arte runner to stop its script.
  void StopArteScript() { arts_.RequestStop(); }

  // ---- system-effect groups (unit_effects.cpp) ------------------------------------
  // Group n (0-16); null outside.
  CBtlSystemEffectGroup* GetEffectGroup(int32_t n);
  // Charge kind, charge-started and unit id := 0 (Init); the unit id every
  // effect is started for (spawn).
  void ClearEffectSet();
  void SetEffectSetUnit(int32_t unitId);
  // Every frame: colours, status auras (group 0), the aura value (15), the
  // gauge aura (16), the charge (13), then every group with a live effect
  // placed at its anchor and updated.
  void UpdateEffectSet();
  // At release: one last update unpaused, then every group but 11 ended
  // (group 0 at once, the others over 8 frames).
  void StopEffectSet();
  // The group's effects ended over t frames; with shrink its scale goes to
  // 0 over the same frames.
  void StopGroupEffects(int32_t group, float t, bool shrink = false);
  void SetGroupScale(int32_t group, const Vec3& s);
  Vec3 GetGroupScale(int32_t group);
  const Vec3* GetGroupScaleAddress(int32_t group);
  void ScaleGroupTo(int32_t group, const Vec3& s, float frames);
  // Downs (groups 1 and 2; kind 0 or 1, the fatal-strike variant).
  void StartDownEffectsA(int32_t kind);
  void StartDownEffectsB(int32_t kind);
  void StartEffect101();
  void StartItemEffect();
  void StartEffect234();
  void StartArteEffect();
  // The spell's effects by its MA record's kind and element (groups 7-10):
  // nothing for another kind, an element outside 0-6 or no record.
  void StartChantCircle(int32_t arteId);
  void StartChantAura(int32_t arteId);
  void StartChantGlow(int32_t arteId);
  void StartSpellEffect(int32_t arteId, bool grow);
  void StartEffect795();
  // Kinds 0-2 (the sub-gauge a hit raised past its threshold); others
  // start nothing.
  void StartHitAura(int32_t kind);
  void StartCharge(int32_t kind);
  void StopCharge(float t) { StopGroupEffects(13, t); }
  // A short-lived effect on the unit (jumps, landings, falls, the revive):
  // a group made for the call starts the row at the model's matrix (or the
  // one given) and places it once; the effect plays on by itself. The
  // variation picks the row's effect variant (-1: none).
  void PlayEffectOnce(int32_t row, const Matrix4* at = nullptr, int32_t variation = -1) const;
  void StartChargeRelease(int32_t kind);
  // With the charge counter c non-zero and d = 75 - c: below 20 the charge
  // ends over 8 frames and is released; 20 to 70 it ends over 20 frames
  // (true, kept); above 70 it is released at once. A release clears the
  // counter and the charge byte and starts the release effect of the kind.
  bool ReleaseCharge(int32_t kind);
  void SetChargeCounter(int32_t v) { effects_.chargeCounter = v; }
  int32_t GetChargeCounter() const { return effects_.chargeCounter; }
  void SetChargeByte(uint8_t v) { effects_.chargeByte = v; }
  uint8_t GetChargeByte() const { return effects_.chargeByte; }
  void SetAuraValue(int32_t v) { effects_.auraValue = v; }
  int32_t GetAuraValue() const { return effects_.auraValue; }
  int32_t GetChargeKind() const { return effects_.chargeKind; }
  bool IsChargeStarted() const { return effects_.chargeStarted != 0; }

  // ---- members outside the reset --------------------------------------------------
  void SetCharaHandle(uint64_t h) { charaHandle_ = h; }
  uint64_t GetCharaHandle() const { return charaHandle_; }
  CAIBase& GetAIRunner() { return ai_; }
  CMABase& GetArtsRunner() { return arts_; }
  CKz5BtlFileMO& GetBodyView() { return moView_; }
  CKz5BtlFileAT& GetAttackView() { return atView_; }

 private:
  Matrix4 EffectAnchor(int32_t group) const;
  // Starts a row in a group placed at its anchor, unless the row already
  // runs there (a copy that is ending does not count).
  bool StartGroupEffect(int32_t group, int32_t row, int32_t value, int32_t variation);
  void FillTarget(TargetSlot* slot, int32_t unitId);
  bool IsLiveUnit(int32_t unitId) const;

  // Members outside the reset.
  uint64_t taskHandles_[5] = {};
  uint64_t charaHandle_ = 0;
  uint64_t motionScript_[2] = {};
  CAIBase ai_;
  CMABase arts_;
  CKz5BtlFileMO moView_;
  CKz5BtlFileAT atView_;
  UnitEffectSet effects_;
};

}  // namespace BTL

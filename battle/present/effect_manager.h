// The battle effect manager: one battle task owning every battle effect. It
// hands out 64-bit effect handles (slot in the low half, the battle frame of
// creation in the high half) over 512 effect slots and 64 group slots,
// creates effect and group tasks under its parent nodes, and counts each
// ordered effect's reference to its row's data, which it keeps in two
// caches (packed files as read, and expanded copies) fed by read requests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "battle/core/resident_gadget.h"
#include "battle/core/task.h"
#include "battle/present/effect_buffer.h"
#include "battle/present/effect_place.h"
#include "engine/math.h"
#include "engine/task.h"

namespace BTL {

class CBtlEffectTask;
class CBtlEffectGroupTask;
class EffectSoundPool;

// What the manager asks of the battle: the effect table, resident data, the
// frame counter and file loads. The default answers from the battle's own
// tables; tests and fuzzing give their own.
class EffectEnv {
 public:
  virtual ~EffectEnv();
  // The battle frame counter (the serial of new handles).
  virtual int32_t GetFrame() const;
  // The largest effect table row (rows 0 .. count are indexed).
  virtual uint32_t GetRowCount() const;
  virtual bool HasRow(int32_t row) const;
  virtual bool IsResident(int32_t row) const;
  virtual uint32_t GetMagicKind(int32_t row) const;
  // The resident (packed) data of a row; empty when there is none.
  virtual base::ByteView FindResident(int32_t row) const;
  // A load of the row's effect file; null when none can be made.
  virtual CDataObj* MakeLoad(uint32_t row);
  virtual bool IsLoadFinished(const CDataObj* load);
  // The data and size of a finished load (nothing for a failed one).
  virtual base::ByteView GetLoadData(const CDataObj* load);
  // A line for the on-screen log and the developer output.
  virtual void Log(const char* line);
  // Colour pattern i of a row (three floats, 0-255), the base vector for -1;
  // null when the row has none.
  virtual const float* GetColourPattern(int32_t row, int32_t pattern) const;
  // The row's third boolean column (a system effect counts as done).
  virtual bool IsRowFlag3(int32_t row) const;
  // The row's magic-camera column.
  virtual bool HasMagicCamera(int32_t row) const;
  // The row's magic-camera radius, pitch and distance (its first three
  // float columns).
  virtual void GetMagicCamera(int32_t row, float out[3]) const;
  // The stage darkening colour of a row (three floats, 0-255); null without.
  virtual const float* GetDegenerateColour(int32_t row) const;
  // The battle's pause (system flag 9, or battle state 4, 5 or 12) and its
  // time stops.
  virtual bool IsBattleFrozen() const;
  virtual bool IsAnyTimeStop() const;
};

// What an effect object is built with.
struct EffectObjectParams {
  Matrix4 world{};
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint32_t flags = 0;  // 0x20 hidden, 4 gadget
  uint32_t slot = 0;
  float userFactor = 0.0f;
  uint32_t group = 0;  // effect-object group (3: the manager's using-effects)
};

// The effect objects that placed effects build and drive (installed by the
// game; without one nothing is built and placements fail).
class EffectObjectPort {
 public:
  static constexpr uint32_t kReleasing = 0x100;
  static constexpr uint32_t kPause = 0x4000;
  static constexpr uint32_t kTimeStop = 0x200000;

  virtual ~EffectObjectPort();
  // 0 when the data is no effect pack.
  virtual uint64_t Create(const void* data, size_t size, const EffectObjectParams& params) = 0;
  virtual bool IsAlive(uint64_t handle) const = 0;
  virtual void Release(uint64_t handle, bool releasing) = 0;
  virtual void SetColour(uint64_t handle, const float rgba[4]) = 0;
  virtual void SetFlag(uint64_t handle, uint32_t flag, bool on) = 0;
  virtual void SetScriptFlag(uint64_t handle, bool on) = 0;
  // The world matrix of the object's parameter block (written by moves);
  // null when the object has none.
  virtual Matrix4* GetMatrix(uint64_t handle) = 0;
  // The parameter block the object was built with (a gadget rebuilt keeps
  // it); false without one.
  virtual bool GetParams(uint64_t handle, EffectObjectParams* out) {
    (void)handle, (void)out;
    return false;
  }
  // The parameter block's user word (on-hit behaviour 2 sets it to 1).
  virtual void SetUserWord(uint64_t handle, uint32_t value) { (void)handle, (void)value; }
  // The object's live child scene objects, and a child's part name (the
  // model path after its last "/"; empty without one).
  virtual void GetChildren(uint64_t handle, std::vector<uint64_t>* out) { (void)handle, (void)out; }
  virtual std::string GetChildPartName(uint64_t child) {
    (void)child;
    return {};
  }
  // A scene object's model speed (the hit processing picks attack records
  // with it).
  virtual float GetSceneObjectSpeed(uint64_t child) {
    (void)child;
    return 0.0f;
  }
  // A scene object's world matrix, and its height parameter (ground
  // markers); false, nothing, for one that is gone.
  virtual bool GetSceneMatrix(uint64_t object, Matrix4* out) {
    (void)object, (void)out;
    return false;
  }
  // The bone's matrix x the world matrix of the object's first child that
  // is no link and whose skeleton has the bone; false when none has it.
  virtual bool GetChildBoneMatrix(uint64_t handle, int32_t bone, Matrix4* out) {
    (void)handle, (void)bone, (void)out;
    return false;
  }
  // A bone of a live scene object's skeleton: its index (-1 when absent),
  // and that bone's matrix x the object's world matrix.
  virtual int32_t FindSceneBone(uint64_t object, int32_t bone) {
    (void)object, (void)bone;
    return -1;
  }
  virtual bool GetSceneBoneMatrix(uint64_t object, int32_t index, Matrix4* out) {
    (void)object, (void)index, (void)out;
    return false;
  }
  virtual void SetSceneHeight(uint64_t object, float height) { (void)object, (void)height; }
  // The renderer's stencil order: a shape drawn in the unit's order with a
  // value (false when the renderer takes no entry), or looked up in the
  // table.
  virtual bool RegisterStencil(int32_t unit, uint64_t shape, int32_t value) {
    (void)unit, (void)shape, (void)value;
    return false;
  }
  // The same with another scene object as the anchor; false when the
  // renderer takes no entry.
  virtual bool RegisterStencilWithObject(uint64_t shape, uint64_t anchor, int32_t value) {
    (void)shape, (void)anchor, (void)value;
    return false;
  }
  // A shape's entry in the table takes the ground clip `option`.
  virtual void FindStencil(uint64_t shape, bool option) { (void)shape, (void)option; }
  // Scene objects marked as changed are posed again at once (after a bulk
  // destroy).
  virtual void UpdateFlaggedSceneObjects() {}
};

// What an effect reads from its owner when it is placed.
struct EffectOwnerState {
  int32_t arte = 0;
  int32_t side = 0;
  int32_t attackStatus = 0;
  int32_t target = 0;     // the owner's current target (0: none)
  int32_t subTarget = 0;  // the unit it keeps beside its target
};

// The units and the camera as effects see them (installed by the game;
// without one, everything that needs a unit or the camera does nothing and
// every unit counts as absent).
class EffectUnitPort {
 public:
  // The id of the unit a script argument names; 0 when there is none.
  virtual int32_t FindUnit(int32_t raw) const {
    (void)raw;
    return 0;
  }
  // Position and rotation (x, heading, z) for the placement commands.
  virtual bool GetPlace(int32_t unit, EffectPlaceUnit* out) const {
    (void)unit, (void)out;
    return false;
  }
  virtual bool GetOwnerState(int32_t unit, EffectOwnerState* out) const {
    (void)unit, (void)out;
    return false;
  }
  // The target-kind value of an arte's record (0 without one).
  virtual int32_t GetArteTargetKind(int32_t arte) const {
    (void)arte;
    return 0;
  }
  // A voice-action entry of the units runs (effect sounds play quieter).
  virtual bool IsVoiceActionRunning() const { return false; }
  // The unit's action state; -1 when it no longer exists.
  virtual int32_t GetActionState(int32_t unit) const {
    (void)unit;
    return -1;
  }
  virtual bool GetColour(int32_t unit, float rgba[4]) const {
    (void)unit, (void)rgba;
    return false;
  }
  // Its battle motion number and the time of motion layer 0.
  virtual bool GetMotion(int32_t unit, int32_t* motion, float* layerTime) const {
    (void)unit, (void)motion, (void)layerTime;
    return false;
  }
  // An owner-motion effect's end: bit 2 of the unit's parameter-159 bits
  // cleared, the base battle motion played again at the layer-0 time it had.
  virtual void ReplayBaseMotion(int32_t unit) { (void)unit; }
  // The current view camera's view matrix (billboards).
  virtual bool GetView(Matrix4* out) const {
    (void)out;
    return false;
  }
  virtual ~EffectUnitPort();
  // Battle parameter 172 (at or below 0 a hit unit falls blown); 1 for an
  // absent unit.
  virtual int32_t GetParam172(int32_t unit) const {
    (void)unit;
    return 1;
  }
  // The middle of the unit's body: its position raised by half its bounds'
  // height times its y scale.
  virtual bool GetBodyCentre(int32_t unit, Vec3* out) const {
    (void)unit, (void)out;
    return false;
  }
  // The point homing flies at: the position raised by half the bounds'
  // height times the y scale (a quarter while in action state 20).
  virtual bool GetAimPoint(int32_t unit, Vec3* out) const = 0;
  virtual bool GetWorldMatrix(int32_t unit, Matrix4* out) const = 0;
  // A bone in the unit's frame: with part >= 0 the part model of that id's
  // bone `partBone` first, then (with unitBone) times the unit skeleton's
  // bone `bone`. False when the part or a bone is missing.
  virtual bool GetBoneMatrix(int32_t unit, int32_t part, int32_t partBone, bool unitBone, int32_t bone,
                             Matrix4* out) const {
    (void)unit, (void)part, (void)partBone, (void)unitBone, (void)bone, (void)out;
    return false;
  }
  virtual bool GetCamera(Vec3* rotation, Vec3* eye) const = 0;
  // The weapon value of the unit's party character (52 narrows split arrows).
  virtual int32_t GetWeaponValue(int32_t) const { return 0; }
  // The weapon of the party member carrying arrows (0) or a spear (1), and
  // its packed gadget data (its attachment row ending in "01" or "00").
  virtual bool GetGadget(int which, int32_t* weapon, base::ByteView* data) const {
    (void)which, (void)weapon, (void)data;
    return false;
  }
};

class CBtlEffectManagerTask : public CTask {
 public:
  static constexpr uint32_t kEffectSlots = 512;
  static constexpr uint32_t kGroupSlots = 64;
  static constexpr uint32_t kRequests = 32;
  static constexpr uint32_t kBlownMax = 8;

  // Under the parent (null: a detached task for tests); the manager keeps
  // the environment (the default one when null) and becomes the singleton.
  CBtlEffectManagerTask(CTask* parent, EffectEnv* env);
  ~CBtlEffectManagerTask() override;
  // The battle's manager under the parent, with the battle's own answers and
  // its two per-frame scheduler tasks (queue 1, priorities 15 and 13).
  static CBtlEffectManagerTask* Create(CTask* parent);
  void StartFrameTasks();

  // Ordering and lookup. Order refusals (a row outside the table, every slot
  // in use) give handle 0 and change nothing.
  uint64_t OrderEffect(int32_t row, int32_t kind, int32_t owner);
  uint64_t OrderEffectEvent(int32_t row, int32_t owner);
  // A unit's state effect under parent 1: placed at once with no matrix,
  // ending at once (end mode 0) unless told otherwise.
  uint64_t OrderSystemEffect(int32_t row, int32_t colourPattern, int32_t owner);
  void DestroySystemEffect(uint64_t handle, bool releaseAfterFade);
  bool IsSystemEffectAlive(uint64_t handle) const;
  uint64_t CreateEffectGroup(int32_t owner, uint32_t effectCapacity, uint32_t bootCapacity);
  CBtlEffectTask* GetEffectTask(uint64_t handle) const;
  CBtlEffectTask* GetEffectTaskBySlot(uint32_t slot) const;
  CBtlEffectGroupTask* GetEffectGroup(uint64_t handle) const;
  uint32_t GetEffectCount() const { return uint32_t(active_.size()); }
  CBtlEffectTask* GetEffectByIndex(uint32_t i) const;
  uint32_t GetGroupCount() const { return uint32_t(activeGroups_.size()); }
  CBtlEffectGroupTask* GetGroupByIndex(uint32_t i) const;
  bool IsEffectDataReady(int32_t row) const;
  // The colour of pattern `pattern` of the row (-1: its base vector) into
  // an effect parameter block's colour: the vector's three values over 255,
  // alpha 1. A null colour, or a row without the pattern, is left alone.
  void SetColorByBtlColorPattern(float* colour, int32_t row, int32_t pattern) const;
  // For the battle camera: the live object's position and facing (the
  // level angle of its turned base direction (1, 0, 0), negative when turned
  // clockwise seen from above) by handle, or its position by slot.
  bool FindEffectPlacement(uint64_t handle, Vec3* position, float* facing) const;
  bool FindEffectSlotPosition(int32_t slot, Vec3* position) const;

  // Services of the effect tasks.
  void FreeEffectSlot(uint32_t slot);
  void FreeGroupSlot(uint32_t slot);
  void AddMagicEffect(uint32_t slot);
  void RemoveMagicEffect(uint32_t slot);
  void* GetExpandedEffectData(int32_t row);
  base::ByteView GetPackedEffectData(int32_t row) const;
  void ReleaseEffectData(int32_t row);
  void AddArrowUsers(int32_t n) { arrowUsers_ += n; }
  // The packed arrow gadget data of the weapon (not owned); the expanded
  // copy is made on first use and freed once no arrow user is left.
  void SetArrowSource(base::ByteView packed);
  base::ByteView GetArrowGadgetData();
  void AddSpearUsers(int32_t n) { spearUsers_ += n; }
  int32_t GetArrowUsers() const { return arrowUsers_; }
  int32_t GetSpearUsers() const { return spearUsers_; }

  // Bulk operations.
  void SetAllEffectPause(bool on);
  void StopAll(bool immediate);
  void DestroyAllEffect(bool immediate, bool keepSystem);
  uint32_t EndMagicArts(int32_t unit);
  // Every ordinary group destroyed, every ordinary effect fading out over
  // 30 frames unless it survives the fade.
  void DestroyAllEffectMystic();
  // Keeps an object of the row's resident data alive until the manager goes
  // (a row already kept is left alone); false when nothing could be built.
  bool UsingEffect(int32_t row);
  uint32_t GetUsingEffectCount() const { return uint32_t(using_.size()); }
  // After the equipment changed: the weapons' arrow and spear data looked up
  // again, and when either changed every effect's gadget object rebuilt.
  void RefreshPartyGadgets();
  void SetSpearSource(base::ByteView packed) { spearSource_ = packed; }
  base::ByteView GetSpearGadgetData() const { return spearSource_; }
  void SetEffectOrderMystic(bool on) { mystic_ = on ? 1 : 0; }
  void ClearEffectRbm() { rbm_.FreeAllIdle(); }
  void ClearEffectEbm() { ebm_.FreeAllIdle(); }
  bool IsAttackMagic() const { return attackMagic_ != 0; }
  uint32_t GetMagicEffectCount() const { return uint32_t(magic_.size()); }
  CBtlEffectTask* GetMagicEffect(uint32_t i) const;
  void AddBlownUnit(int32_t unit);
  void RemoveBlownUnit(int32_t unit);
  bool IsBlownUnit(int32_t unit) const;
  float GetSoundScale() const { return soundScale_; }

  // The per-frame work of "CBtlEffectManagerTask::EffectUpdate" and
  // "CBtlEffectManagerTask::PostEffectUpdate".
  void EffectUpdate();
  void PostEffectUpdate();

  CTask* GetEffectParent(uint32_t i) const { return i < 3 ? effectParents_[i] : nullptr; }
  CTask* GetGroupParent(uint32_t i) const { return i < 3 ? groupParents_[i] : nullptr; }
  CBtlEffectBufferManager& Rbm() { return rbm_; }
  CBtlEffectBufferManager& Ebm() { return ebm_; }
  CBtlEffectRRManager& Requests() { return rr_; }
  int32_t GetResidentCount(int32_t row) const;
  EffectEnv* GetEnv() const { return env_; }
  void SetObjectPort(EffectObjectPort* port) { objects_ = port; }
  EffectObjectPort* GetObjectPort() const { return objects_; }
  void SetUnitPort(EffectUnitPort* port) { units_ = port; }
  // Makes each new effect's sound pool (none: effects play no sounds).
  using SoundPoolFactory = EffectSoundPool* (*)();
  void SetSoundPoolFactory(SoundPoolFactory f) { soundPools_ = f; }
  EffectSoundPool* MakeSoundPool() const { return soundPools_ ? soundPools_() : nullptr; }
  EffectUnitPort* GetUnitPort() const { return units_; }
  // How effects offer their attack shapes to the battle's hit processing
  // each frame (none: they offer nothing).
  using HitRegistrar = void (*)(int32_t slot, void (*onHit)(int32_t slot));
  void SetHitRegistrar(HitRegistrar r) { registerHit_ = r; }
  void RegisterHitEffect(int32_t slot, void (*onHit)(int32_t)) const {
    if (registerHit_ != nullptr) registerHit_(slot, onHit);
  }
  // The units and camera the placement commands of an effect or group with
  // this owner and target refer to.
  EffectPlaceContext MakePlaceContext(int32_t owner, int32_t target) const;
  // Every slot free and no reference held anywhere (the end-of-battle check).
  bool IsAllReleased() const;
  // One log line for the battle's end: every slot free and every reference
  // released, or what is still held.
  void LogReleaseState() const;

 private:
  uint64_t CreateEffect(uint32_t parent, int32_t row, int32_t kind, int32_t owner);
  bool StoreLoad(CBtlEffectRR* r);
  static void OnIssue(CBtlEffectRR* r, void* user);
  static void OnComplete(CBtlEffectRR* r, void* user);
  static CDataObj* Load(uint32_t row, void* user);
  static bool Finished(const CDataObj* load, void* user);
  bool ValidRow(int32_t row) const { return row >= 0 && uint32_t(row) <= rowCount_; }

  struct Slot {
    uint32_t serial = 0;
    CBtlEffectTask* task = nullptr;
  };
  struct GroupSlot {
    uint32_t serial = 0;
    CBtlEffectGroupTask* group = nullptr;
  };

  EffectEnv* env_ = nullptr;
  TaskHandle updateTask_ = 0;
  TaskHandle postTask_ = 0;
  EffectObjectPort* objects_ = nullptr;
  EffectUnitPort* units_ = nullptr;
  SoundPoolFactory soundPools_ = nullptr;
  HitRegistrar registerHit_ = nullptr;
  bool ownEnv_ = false;
  uint32_t rowCount_ = 0;
  uint32_t mystic_ = 0;
  int32_t attackMagic_ = 0;
  float soundScale_ = 1.0f;
  int32_t arrowUsers_ = 0;
  base::ByteView arrowSource_;
  void* arrowData_ = nullptr;
  uint32_t arrowSize_ = 0;
  int32_t spearUsers_ = 0;
  CBtlEffectRRManager rr_;
  CBtlEffectBufferManager rbm_;
  CBtlEffectBufferManager ebm_;
  CTask* effectParents_[3] = {};
  CTask* groupParents_[3] = {};
  std::vector<int32_t> resident_;
  Slot slots_[kEffectSlots];
  std::vector<uint32_t> active_;
  std::vector<uint32_t> free_;
  GroupSlot groups_[kGroupSlots];
  std::vector<uint32_t> activeGroups_;
  std::vector<uint32_t> freeGroups_;
  std::vector<uint32_t> magic_;
  std::vector<int32_t> blown_;
  std::vector<uint32_t> droppedRows_;  // oversized loads, named once
  struct UsingEntry {
    int32_t row;
    uint64_t handle;
  };
  std::vector<UsingEntry> using_;
  base::ByteView spearSource_;
  int32_t arrowWeapon_ = 0;
  int32_t spearWeapon_ = 0;
};

CBtlEffectManagerTask* GetEffectManager();

// The running game's ports, given to the manager `Create` makes (installed
// by the game at start-up; a null sound factory means the game's own
// sound-effect pool).
struct EffectPorts {
  EffectObjectPort* objects = nullptr;
  EffectUnitPort* units = nullptr;
  CBtlEffectManagerTask::SoundPoolFactory sounds = nullptr;
  CBtlEffectManagerTask::HitRegistrar registerHit = nullptr;
};
void SetEffectPorts(const EffectPorts& ports);

}  // namespace BTL

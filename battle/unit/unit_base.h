// A battle unit (BTL::CBtlUnitBase): the unit's character data plus the six
// operations the unit root calls on it: Setup (slot 126), Release (127),
// Spawn (128), Remove (129), Tick (130) and Draw (131). What a spawn sets
// up beyond the data (records, model, scripts, tasks) and what tick and
// draw run come from hooks the higher layers install; missing hooks leave a
// plain unit that spawns, ticks and draws nothing more.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/unit/unit_chara.h"
#include "engine/task.h"

namespace BTL {

struct UnitSpawnArgs {
  int32_t unitId = 0;
  int32_t charaId = 0;
  int32_t side = 0;
  uint8_t leader = 0;
  int32_t cost = 0;
  int32_t tacticsRow = 0;
};

class CBtlUnitBase;

struct UnitBaseHooks {
  // The rest of a spawn; false fails it.
  bool (*spawn)(CBtlUnitBase* unit, const UnitSpawnArgs& args) = nullptr;
  void (*remove)(CBtlUnitBase* unit) = nullptr;
  void (*release)(CBtlUnitBase* unit) = nullptr;
  void (*tick)(CBtlUnitBase* unit) = nullptr;
  void (*draw)(CBtlUnitBase* unit) = nullptr;
  // Target-selection control of a unit choosing a target.
  void (*control)(CBtlUnitBase* unit) = nullptr;
  // The unit's spheres taking part in this frame's hits (the hit
  // processing lies above): every frame while its character object is valid.
  void (*registerHit)(int32_t unitId) = nullptr;
};
void SetUnitBaseHooks(const UnitBaseHooks& hooks);
const UnitBaseHooks& GetUnitBaseHooks();

class CBtlUnitBase : public CBtlUnitChara {
 public:
  CBtlUnitBase() = default;
  ~CBtlUnitBase() override { KillTasks(); }
  CBtlUnitBase* AsUnit() override { return this; }

  // Every field to its starting value.
  virtual void Setup();
  virtual void Release();
  // Gives the data its id, side, leader flag, cost and tactics row and runs
  // the spawn hook; a failed spawn leaves the unit id 0.
  virtual bool Spawn(const UnitSpawnArgs& args);
  // Retires the unit: battle-time ailments cleared, its links and the links
  // of units linked to it cleared, the remove hook run, unit id 0.
  virtual void Remove();
  // The data part of a spawn: side, leader flag, cost and tactics row; the
  // party character's own status record, or the embedded one filled from
  // the EMST record; the parameter record by battle name. False (no unit)
  // without a status, an EMST record or a parameter set.
  bool SetupData(const UnitSpawnArgs& args);
  // Places the unit and its character object, kept 50 inside the stage
  // edge when clamping.
  void PlaceUnit(const Vec3& position, bool clamp);
  void Retire();
  // Both do nothing while the unit id is 0.
  virtual void Tick();
  virtual void Draw();
  void Control();

  // The five scheduler tasks (unit_frame.h), made at Setup and killed at
  // Release; 0 for none.
  void CreateTasks();
  void KillTasks();
  TaskHandle GetTaskHandle(int32_t i) const { return i >= 0 && i < 5 ? tasks_[i] : 0; }

  void SetPathTurn(uint8_t v) { pathTurn_ = v; }
  uint8_t GetPathTurn() const { return pathTurn_; }

  // The unit's character object (unit_model.cpp): made with the unit id as
  // its person id; the party model (party characters and their enemy
  // doubles) or the enemy's model, scaled 1.2 for the party and by size
  // class for enemies (1.2, 1.2, 2.5, 6); the body shapes of its model; the
  // motion definition ("BTL_%s_DEF" or the enemy record's) in slot 1; the
  // AI script named by the parameter record, else "AI_<name>", else
  // "AI_COMMON". False, with nothing kept, when the unit already has a
  // character, or the model, the motion definition or every AI script is
  // missing; a missing motion script is only logged.
  bool SetupModel(int32_t unitId);
  // Unloads both scripts, unbinds the body shapes and releases the
  // character object; the unit is inactive (id 0) afterwards.
  void ReleaseModel();
  // Reads the character object back after its update: the previous
  // position kept, the position and rotation (pitch, heading, 0) taken, the
  // facing (0, 0, 1) turned by the pitch about x and then the heading about
  // y. Nothing without a character object.
  void ReadBack();
  // The turning part of the character-object update: without rotation
  // offsets the object turns towards the requested rotation at
  // pi / (record +44) x s x 60 a second; with offsets it turns towards the
  // rotation plus the offsets (each wrapped into -pi..pi) at 120 pi a
  // second. A record whose fixed word (+96) is set holds the object still.
  // The object takes the unit's scale too.
  void UpdateCharaTurn(float speedFactor);
  float GetMoveSpeedFactor() const { return speedFactor_; }
  void SetRequestedRotation(const Vec3& r) { requestedRotation_ = r; }
  const Vec3* GetPreviousPosition() const { return &prevPosition_; }
  // The name of the AI script the unit runs ("" for none).
  const char* GetAIName() const { return aiName_; }

  // An enemy's skill-table row 1 (entries 0-7) by the configured battle
  // rank (0-3; other ranks change nothing) and the unit's tactics row.
  void ApplyRankSkillTable();

  // The status's 0-100 value at spawn, given back at retirement.
  int32_t GetSavedRate() const { return savedRate_; }
  // Equipment bytes: 0 while slot 4 holds item 502, 1 for item 503.
  void SetEquipByte(int32_t i, uint8_t v) {
    if (i >= 0 && i < 2) equipBytes_[i] = v;
  }
  uint8_t GetEquipByte(int32_t i) const { return i >= 0 && i < 2 ? equipBytes_[i] : 0; }
  // Set while the unit stands within 300 of the stage edge.
  void SetEdgeByte(uint8_t v) { edgeByte_ = v; }
  uint8_t GetEdgeByte() const { return edgeByte_; }

  // Rotation offsets (yaw, pitch), each decaying by its per-frame decay.
  void SetRotationOffset(float yaw, float pitch) { vectors3to5_[0] = {yaw, pitch}; }
  Vec2 GetRotationOffset() const { return vectors3to5_[0]; }
  void SetRotationDecay(float yaw, float pitch) { vectors3to5_[1] = {yaw, pitch}; }
  Vec2 GetDecay() const { return vectors3to5_[1]; }

  // Motion numbers: the current one, the number less its form offset, and
  // the number a move plays in the unit's present form.
  void SetMotionNoValue(int32_t n) { motionNo_ = n; }
  int32_t GetMotionNo() const { return motionNo_; }
  int32_t GetBaseMotionNo() const;
  int32_t GetFormMotionNo(int32_t n) const;
  // Battle motion "BTL_%03d" on the unit's character (unit_motion.cpp).
  // False when the character lacks it or it does not start; the current
  // number is then unchanged. A different number, or the same one whose
  // layer 0 reads 0 on curve 8, stops all layers first. Once started: the
  // trails shown, the attack shapes of the motion bound, hit pairs emptied.
  bool PlayMotionNo(int32_t n, float blend);
  // Plays n with the motion blend, else motion 0.
  void SetParam19(int32_t n);
  // The form's motion, else the plain one, else motion 0.
  void PlayMotionVariant(int32_t n);
  // Blend 0, else motion 0; the dynamic bones follow at once.
  void PlayMotionNow(int32_t n);
  void SetDefaultBlend(float blend, uint8_t override) {
    defaultBlend_ = blend;
    blendOverride_ = override;
  }
  float GetDefaultBlend() const { return defaultBlend_; }
  // The attack-shape set of motion n: "<name>_B%03d", else "<name>_B%02d"
  // with the battle name (party) or model name (others); null for none.
  const uint8_t* FindAttackSet(int32_t n) const;

  // Pairs of ids recorded during the current motion.
  bool HasHitPair(int32_t a, int32_t b) const;
  void AddHitPair(int32_t a, int32_t b);
  void ClearHitPairs() { hitPairs_.clear(); }
  size_t GetHitPairCount() const { return hitPairs_.size(); }

 private:
  uint8_t pathTurn_ = 0;
  TaskHandle tasks_[5] = {};
  int32_t savedRate_ = 0;
  uint8_t equipBytes_[2] = {};
  uint8_t edgeByte_ = 0;
  int32_t motionNo_ = 0;
  float defaultBlend_ = 1.0f / 15.0f;
  uint8_t blendOverride_ = 0;
  std::vector<uint64_t> hitPairs_;
  char aiName_[64] = {};
};

}  // namespace BTL

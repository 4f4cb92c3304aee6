// A battle unit (BTL::CBtlUnitBase): the unit's character data plus the six
// operations the unit root calls on it: Setup (slot 126), Release (127),
// Spawn (128), Remove (129), Tick (130) and Draw (131). What a spawn sets
// up beyond the data (records, model, scripts, tasks) and what tick and
// draw run come from hooks the higher layers install; missing hooks leave a
// plain unit that spawns, ticks and draws nothing more.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/core/pad.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_state_frame.h"
#include "engine/task.h"
#include "gfx/device/texture/texture_dictionary.h"

struct FootContact;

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
  // The unit's spheres taking part in this frame's hits (the hit
  // processing lies above): every frame while its character object is valid.
  void (*registerHit)(int32_t unitId) = nullptr;
  // The unit's line gadget (its stage-boundary ring), an effect object of
  // the scene objects above: made from the unpacked gadget data with the
  // given effect flags (false: none made), and released. Without them a
  // unit spawns without a ring.
  bool (*createLineGadget)(uint64_t* handle, const void* data, size_t size, uint32_t flags) = nullptr;
  void (*releaseLineGadget)(uint64_t handle) = nullptr;
  // The footprint table of the field objects above: the unit's character
  // entered with the footstep callback and the unit id as its value at
  // spawn; callback and entry taken out when the character goes.
  void (*addFootmark)(uint64_t chara, void (*callback)(const FootContact* record, uint64_t value),
                      uint64_t value) = nullptr;
  void (*removeFootmark)(uint64_t chara) = nullptr;
};
void SetUnitBaseHooks(const UnitBaseHooks& hooks);
const UnitBaseHooks& GetUnitBaseHooks();

// What the states keep beside the character data: set by Setup to zero.
struct UnitStateBook {
  uint8_t downAtSpawn = 0;
  uint8_t guardJump = 0;
  uint8_t arteResume = 0;
  uint8_t airMode = 0;
  // The kept waypoint of the route step (world space, height 0).
  Vec3 waypoint = {0, 0, 0};
  uint8_t waypointValid = 0;
  // Battle chatter: event bytes and timers A and B, the one-shot cancel.
  uint8_t eventByte[2] = {};
  int32_t eventTimer[2] = {};
  uint8_t cancelOnce = 0;
  // Raised when a spell is held under skills 199, 200, 201.
  int32_t heldSpellCount = 0;
  // Enemies: the sub-gauge pause timer and the third damage tally's timer.
  int32_t subGaugePause = 0;
  int32_t tallyTimer = 0;
  int32_t vibrationTimer = 0;
  uint8_t removalFlag = 0;
  // Skill 130's bonus while it is applied.
  uint8_t survivorApplied = 0;
  // The status record's battle word at spawn, given back at retirement:
  // the bonuses the fight adds to it end with the fight.
  int32_t savedBattleWord = 0;
  // Standing and moving: the regeneration accumulators of skills 296 and
  // 336 (HP), 297 (TP) and 337 (over-limit points).
  float hpRegen = 0.0f;
  float tpRegen = 0.0f;
  float overLimitRegen = 0.0f;
  // Guard states: a counter arte taken this frame (skill 144) and the
  // frames guarded towards skill 138's cure.
  uint8_t guardCounter = 0;
  int32_t guardCureFrames = 0;
  // Artes and spells: the arte performed and the one learned at its start,
  // the approach, the arte script's finished flag (the arte commands set
  // it), the chant and the commit.
  int32_t currentArte = 0;
  int32_t learnedArte = 0;
  uint8_t arteFinished = 0;
  uint8_t artePause = 0;
  uint8_t approachStarted = 0;
  uint8_t confusedSwing = 0;
  uint8_t forcedKnockBack = 0;
  uint8_t arteInAir = 0;
  Vec3 faceRotation = {0, 0, 0};
  int32_t directionHold = 0;
  // Failed route steps and the goal-reached flag of the approach, the move
  // to a point and the flee.
  int32_t routeFail = 0;
  uint8_t goalReached = 0;
  uint8_t jumpCancel = 0;
  uint8_t spell = 0;
  uint8_t skill90 = 0;
  int32_t startGaugeLevel = 0;
  uint8_t arteVoice[2] = {};
  // The chant: interrupted (by a hit, with the frames left), extended (the
  // pad holds the button), character 4's variant, the hold glow, the charge
  // spent at invocation. (The get-up chant timer of skill 363 is timer 2 of
  // the character data.)
  uint8_t chantInterrupted = 0;
  int32_t chantLeft = 0;
  uint8_t chantExtend = 0;
  uint8_t chantVariant = 0;
  uint8_t holdEffectStarted = 0;
  int32_t chargePercent = 0;
  // Hit reactions, lying, getting up and the down states: the stun frames
  // and their base, the last reaction motion (15 or 16), the spin of a
  // spinning stagger, the times the unit went down lying, the hold-back
  // byte the pad sets while lying under skill 182, the lying regeneration,
  // the counter artes, the voice set flags A and B (what a hit on a chant
  // keeps is the arte group's chantInterrupted and chantLeft; the get-up
  // timers of skills 350 and 363 are timers 1 and 2 of the character
  // data), skill 162's once per battle, the death voice and state 31's
  // slot-19 extension flag; the recovery's arte allowed by skill 277.
  int32_t stunFrames = 0;
  int32_t stunBase = 0;
  int32_t reactionMotion = 0;
  Vec2 spin = {0, 0};
  int32_t downCount = 0;
  uint8_t holdBack = 0;
  float regenHp = 0.0f, regenTp = 0.0f;
  int32_t counterArte = 0;
  uint8_t counterDone = 0;
  uint8_t counter239 = 0;
  uint8_t counter239Ready = 0;
  uint8_t aerialArte = 0;
  uint8_t voiceSetA = 0, voiceSetB = 0;
  uint8_t skill162Used = 0;
  int32_t deathVoice = 0;
  uint8_t slot19Extension = 0;
  // Move to a point, taunt, item use and flee: the point a move request
  // names (x, z), the skill of the last taunt (68 or 69, 0 before the
  // first) and flag 16894 of the character data. (The failed route steps
  // and the goal-reached flag are the arte group's routeFail and
  // goalReached, which the approach shares; the skill-302 flag that
  // standing sets is the character data's GetStoodFromTaunt.)
  Vec2 movePoint = {0, 0};
  int32_t lastTaunt = 0;
  uint8_t flag16894 = 0;
  // Pad input (unit_pad.cpp): hold counters of the jump direction, the
  // taunt button and the two mystic inputs; the skill-283 counter of the
  // jump (its dive byte is byte flag 3, the air jumps state counter 2); the
  // shortcut display (the character whose shortcut the HUD previews); the
  // chosen over-limit level; the one-shot byte of a queued arte (the arte
  // input state was 1). The quick-chant byte is the chant's chantExtend,
  // the hold-back byte the lying state's holdBack.
  int32_t jumpHold = 0;
  int32_t tauntHold = 0;
  int32_t mysticHold[2] = {};
  int32_t skill283Count = 0;
  int32_t shortcutDisplay = 0;
  int32_t overLimitChoice = 0;
  uint8_t arteOneShot = 0;
};

// Adds `delta` to the status record's battle word (the percentage every
// derived value of the record is raised by: skills 130 and 403 and the
// taunt's skill 184 raise and lower it) and recomputes the record.
void AddBattleWord(CPCStatus* status, int32_t delta);
// What a skill's percentage (a number of the SK record) adds to the battle
// word: its whole part less 100.
int32_t BattleWordBonus(float percent);

class CBtlUnitBase : public CBtlUnitChara {
 public:
  static constexpr int32_t kStates = kUnitStateCount;
  CBtlUnitBase() { BuildStateTable(); }
  ~CBtlUnitBase() override { KillTasks(); }
  CBtlUnitBase* AsUnit() override { return this; }

  // A line of priority 1 or more plays on the unit's voice track: no
  // chatter over it.
  bool IsTalking() const;

  // Every field to its starting value.
  virtual void Setup();
  virtual void Release();
  // Gives the data its id, side, leader flag, cost and tactics row and runs
  // the spawn hook; a failed spawn leaves the unit id 0. The unit starts at
  // the origin, unturned, in state 1 (a down unit in state 26); in battle
  // state 11 it joins held (parameter 118).
  virtual bool Spawn(const UnitSpawnArgs& args);
  // Retires the unit: a finishing pause it holds ended for every unit, its
  // turn in the path-search queue given up, battle-time ailments cleared,
  // its links and the links of units linked to it cleared, the remove hook
  // run, unit id 0.
  virtual void Remove();
  // The data part of a spawn: side, leader flag, cost and tactics row; the
  // party character's own status record, or the embedded one filled from
  // the EMST record; the parameter record by battle name. False (no unit)
  // without a status, an EMST record or a parameter set.
  bool SetupData(const UnitSpawnArgs& args);
  // Places the unit and its character object, kept 50 inside the stage
  // edge when clamping.
  void PlaceUnit(const Vec3& position, bool clamp);
  // Ends the unit's part in the battle: an enemy's defeat record, the
  // status given back, voices, links and the model released.
  void Retire();
  // Tick: nothing while the unit id is 0 or it vanishes; unless a freeze
  // bit is set, PreUpdate, Update (the state machine) and PostUpdate; then
  // PostTick always. Draw: the four HUD marks; nothing while the id is 0
  // or the unit vanishes.
  virtual void Tick();
  virtual void Draw();
  // Target selection by the selecting unit (unit_pad.cpp): the cursor over
  // the candidates, the party panels by mouse, confirming an order, the
  // enemy details; the selection ends when the unit has no pad player.
  void Control();

  // ---- the state machine frame (unit_state_frame.cpp) --------------------------
  // The pads read, a pending order cancelled under control modes 0 and 1,
  // request bit 1 set.
  void PreUpdate() override;
  // The status work after the state update and the request word cleared
  // (unit_status.cpp).
  void PostUpdate() override;
  void PostTick();
  // The checks every state's Update runs first; true when one requested a
  // state.
  bool CheckTransitions();
  // The pending requests, taken in the request list's order; true when one
  // requested a state.
  bool ApplyRequest();
  void AddRequest(uint32_t bit) { requestList_.push_back(bit); }
  void RemoveRequest(uint32_t bit);
  void ClearRequestList() { requestList_.clear(); }
  bool IsRequestAllowed(uint32_t bit) const;
  const std::vector<uint32_t>& GetRequestList() const { return requestList_; }
  void SetRequestBits(uint32_t bits) { request_ |= bits; }
  void SetRequestWord(uint32_t word) { request_ = word; }
  uint32_t GetRequestWord() const { return request_; }
  void SetBlockedRequests(uint32_t mask) { blocked_ = mask; }
  uint32_t GetBlockedRequests() const { return blocked_; }
  void SetMoveDirection(float x, float z) { moveDir_ = {x, z}; }
  Vec2 GetMoveDirection() const { return moveDir_; }
  void SetQueuedArte(int32_t id) { queuedArte_ = id; }
  int32_t GetQueuedArte() const { return queuedArte_; }
  UnitStateBook& Book() { return book_; }
  const UnitStateBook& Book() const { return book_; }
  // The prologue of every Enter of states 1-38.
  void BeginAction(int32_t n);
  bool RequestStateByIndex(int32_t s);
  bool IsStateByIndex(int32_t s) const;
  // The current state's index, -1 for the machine's default state.
  int32_t GetStateIndex() const;
  void BuildStateTable();
  // The unit's pad player (0-3), -1 for none: none under battle mode bit
  // 0x40; while a unit selects and this one selects for an order, the
  // first player whose device is the interface device; else the pad
  // assigned to the unit's party slot.
  int32_t GetPadPlayer() const;
  // A party unit under control mode 0 or 1 that may act (parameter 178)
  // with a pad assigned to its party slot; never under battle mode bit
  // 0x40 or system flag 11.
  bool IsPadControllable() const;
  // The pad whose bindings drive the unit: the confused pad under status
  // bit 0x8000.
  CPad& GetPadBindings() { return GetActivePad(); }
  void SetupPadButtons();
  void SetupConfusedPadButtons();
  void UpdatePads();
  CPad& GetNormalPad() { return pad_; }
  CPad& GetConfusedPad() { return confusedPad_; }
  // The pad the unit reads now: the confused one under status bit 0x8000.
  CPad& GetActivePad();
  // States 1-38: the Enter stores the action number, builds the request
  // list and runs the state's own Enter; the Update runs the transition
  // checks and, when they requested nothing, the state's own Update; the
  // Exit runs the state's own (UnitStateOps). State 0's are empty.
  virtual void StateEnter(int32_t s);
  virtual void StateUpdate(int32_t s);
  virtual void StateExit(int32_t s);
  // The arte's end and an order's cancelling, as far as the units go.
  void EndArte();
  void CancelOrder();
  // Ends the running arte and queues the arte script of MA record `id`;
  // the unit's task loads it into the arte runner once no event runs there.
  void StartArte(int32_t id);
  int32_t GetQueuedArteScript() const { return queuedArteScript_; }
  void ClearQueuedArteScript() { queuedArteScript_ = 0; }
  // No arte script queued and the arte runner with no event running.
  bool IsArteRunnerIdle();

  // ---- status work (unit_status.cpp) ------------------------------------------
  void TickAilments();
  void UpdateVibration();
  void UpdatePanelAction();
  void UpdatePanelLinks();
  void UpdatePanelForm();
  void UpdateTimedRemoval();
  // Starts the timed removal (its flag and timer).
  void StartTimedRemoval(int32_t frames);
  // The A* route step towards the move point; the goal out. False without a
  // ready grid or a route.
  bool PlanRouteStep(Vec3* goal, int32_t ignoredUnitId, bool stageBounds);
  void SetMovePoint(const Vec3& p) { moveGoal_ = p; }
  const Vec3& GetMovePoint() const { return moveGoal_; }

  // The five scheduler tasks (unit_frame.h), made at Setup and killed at
  // Release; 0 for none.
  void CreateTasks();
  void KillTasks();
  TaskHandle GetTaskHandle(int32_t i) const { return i >= 0 && i < 5 ? tasks_[i] : 0; }

  // The four HUD textures the marks draw with, bound by Setup and released
  // by Release: "U_MENUBTLINFO01", "U_MENUBTLINFO03", "U_COMALLWIN01" and
  // "U_MENUART00"; null outside 0-3.
  static constexpr int32_t kHudTextures = 4;
  CSysTexObj* GetHudTexture(int32_t i) { return i >= 0 && i < kHudTextures ? &hudTextures_[i] : nullptr; }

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
  // The line gadget by the stage type ("OBJ_B501_LINE_01", or
  // "OBJ_B500_LINE_00" on a large stage): the chara-pack member unpacked
  // into a block of the battle heap and made into the unit's ring. True
  // when made, or when no gadget hooks are installed; false when the
  // member is missing, does not unpack or makes no effect.
  bool SetupLineGadget();
  uint64_t GetLineGadget() const { return lineGadget_; }
  void SetLineGadget(uint64_t handle) { lineGadget_ = handle; }
  // Weapons and costume parts of the party characters and their enemy
  // doubles, by party number: attachment sets put on (A) and taken off (D)
  // and the costume parts 0 and 1 (C); character 7's double also loses
  // its "KK_01_NIB_C000" parts first. Nothing for other characters or
  // without a character object.
  void ApplyAttachments();
  // Takes off and releases every part of the character whose live effect
  // has exactly this name.
  void RemoveAttachedEffects(const char* name);
  // The attachments moved every frame: set 296 for characters 1, 527 and
  // 544, 17 for 6 and 534, 400 and then 404 for 9 and 537.
  void UpdateFrameAttachments();
  // The model part of a spawn (the spawn hook app/ installs): the
  // character object set up, motion 0 played at once and the dynamic bones
  // settled. False when the model is not set up.
  bool SpawnModel(int32_t unitId);
  // Unloads both scripts, unbinds the body shapes and releases the
  // character object; the unit is inactive (id 0) afterwards.
  void ReleaseModel();
  // Reads the character object back after its update: the previous
  // position kept, the position and rotation (pitch, heading, 0) taken, the
  // facing (0, 0, 1) turned by the pitch about x and then the heading about
  // y, the screen position projected by the battle camera; the support
  // flag: linked to a unit that is there, or resting on the ground while
  // not levitating; a unit that comes to be supported tells its arte
  // script of the landing. A unit without a target takes the nearest live
  // one of its opposing side, and its target and move target are kept only
  // while their units are there, their approach data renewed. Nothing
  // without a character object.
  void ReadBack();
  // The read-back's records: the voice placed at the head (bone 4117, else
  // 100 above the origin), hold bit 1 for skill 186, the manual-control
  // byte cleared in battle state 3 unless the unit is under control mode
  // 0, a party unit's leader flag, the monster book's mark, the ground
  // covered while moving (skill 388 raising the over-limit at each full
  // stretch), and the watched scopes entered and left told to the battle
  // script.
  void ReadBackRecords();
  // The landing notice to the arte script (kind 3); nothing once the arte
  // script has finished, or without a script or a free message record.
  bool SendLandingEvent();
  // The arte's end to the arte script (kind 0, the call flag set); nothing
  // once the arte script has finished, or likewise.
  bool SendEndArteEvent();
  // The turning part of the character-object update: without rotation
  // offsets the object turns towards the requested rotation at
  // pi / (record +44) x s x 60 a second; with offsets it turns towards the
  // rotation plus the offsets (each wrapped into -pi..pi) at 120 pi a
  // second. A record whose fixed word (+96) is set holds the object still.
  // The object takes the unit's scale too.
  void UpdateCharaTurn(float speedFactor);
  // The motion and movement part of the character-object update with speed
  // factor s: the motion rate parameter 20 x s x the hit multiplier (0
  // under ailment bit 8 in action 34, and in actions 39-41 once the motion
  // has finished or is motion 0); the velocity from the horizontal speed
  // along the movement direction (times s) and the vertical speed, times
  // the mean scale, kept as the speed read-back and given to the object
  // per second (none while the record's fixed word +96 is set).
  void UpdateCharaMotion(float s);
  // Linked, or resting while not levitating: no vertical speed.
  void SettleVerticalSpeed();
  // The bounding box, relative to the root bone, from the body view's
  // points and bounding spheres when it is bound, else from the bones.
  void ComputeShapeBounds();
  void ComputeBoneBounds();
  // Once per unit: the box its footprint and pushes use.
  void ComputeBoundsOnce();
  // The speed read-back: horizontal and vertical speed the object was given.
  Vec2 GetSpeedReadBack() const { return vectors3to5_[2]; }
  void ClearSpeedReadBack() { vectors3to5_[2] = {0, 0}; }
  // The line gadget's alpha as last stored on it (the next frame starts
  // from it).
  float GetLineGadgetAlpha() const { return lineGadgetAlpha_; }
  void SetLineGadgetAlpha(float a) { lineGadgetAlpha_ = a; }
  // Turns the unit at once: the angles wrapped into -pi..pi, the pitch and
  // heading written into the character object and the requested rotation
  // (pitch, heading, 0), the facing (0, 0, 1) turned by them, then the
  // read-back.
  void ApplyRotation(const Vec3& angles);
  float GetMoveSpeedFactor() const { return speedFactor_; }
  void SetRequestedRotation(const Vec3& r) { requestedRotation_ = r; }
  const Vec3& GetRequestedRotation() const { return requestedRotation_; }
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
  // Blend 0 (else motion 0), then layer 0 set to the motion's end; the
  // dynamic bones follow before and after.
  void PlayMotionAtEnd(int32_t n);
  // Layer 0's time, clamped to 0 .. the motion's length on setting; the
  // length of layer 0's motion in seconds. 0 without a character object.
  void SetMotionLayerTime(float seconds);
  float GetMotionLayerTime() const;
  float GetMotionLayerTime2() const;
  // Layer 0's curve 8 reads exactly 0 and its step has run out. A unit
  // without a character object has no motion to wait for: finished.
  bool IsMotionFinished() const;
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
  void RecordDefeat();
  uint8_t pathTurn_ = 0;
  CSysTexObj hudTextures_[kHudTextures];
  TaskHandle tasks_[5] = {};
  int32_t savedRate_ = 0;
  uint8_t equipBytes_[2] = {};
  uint8_t edgeByte_ = 0;
  int32_t motionNo_ = 0;
  float defaultBlend_ = 1.0f / 15.0f;
  uint8_t blendOverride_ = 0;
  std::vector<uint64_t> hitPairs_;
  char aiName_[64] = {};
  uint64_t lineGadget_ = 0;
  float lineGadgetAlpha_ = 0.0f;

  // Battle chatter (transition check 13).
  void Chatter();

  template <int32_t S>
  void EnterOf() {
    StateEnter(S);
  }
  template <int32_t S>
  void UpdateOf() {
    StateUpdate(S);
  }
  template <int32_t S>
  void ExitOf() {
    StateExit(S);
  }
  template <int32_t... S>
  void FillStates(std::integer_sequence<int32_t, S...>);

  CFsmStateTemplate<CBtlUnitBase> states_[kStates];
  CPad pad_, confusedPad_;
  uint32_t request_ = 0;
  uint32_t blocked_ = 0;
  Vec2 moveDir_ = {0, 0};
  int32_t queuedArte_ = 0;
  int32_t queuedArteScript_ = 0;
  std::vector<uint32_t> requestList_;
  UnitStateBook book_;
};

}  // namespace BTL

// The NPC record as the NPC layer's own files see it: one slot of the pool
// of 128, binding a character object to its movement, perception, AI, talk
// and motion state. Other code reaches a record only through its NpcHandle
// and the facade (npc_pool.h); the record type itself is shared by the NPC
// layer's files and its tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"
#include "field/npc/control_unit.h"
#include "field/npc/fsm_model.h"
#include "field/npc/goal.h"
#include "field/npc/npc_handle.h"

class Steering;

// The control unit over one NPC's movement block; every operation checks
// the owner handle first and answers its neutral value for a stale one.
class NpcControlUnit : public ControlUnit {
 public:
  void SetOwner(NpcHandle owner) { owner_ = owner; }
  bool HasOwner() const { return owner_ != 0; }
  bool IsOwnerValid() const;
  NpcHandle GetOwner() const { return owner_; }

  const Vec3* GetPosition() const override;
  void SetPosition(const Vec3* v) override;
  const Vec3* GetVelocity() const override;
  void SetVelocity(const Vec3* v) override;
  bool UpdateHeading() override;
  bool TurnTowards(const Vec3* p) override;
  const Vec3* GetHeading() const override;
  void SetHeading(const Vec3* v) override;
  const Vec3* GetSide() const override;
  void SetSide(const Vec3* v) override;
  float GetParamA() const override;
  void SetParamA(float v) override;
  float GetParamB() const override;
  void SetParamB(float v) override;
  float GetParamC() const override;
  void SetParamC(float v) override;
  float GetMaxTurnRate() const override;
  void SetMaxTurnRate(float v) override;
  float GetSpeed() const override;
  Vec3 GetVelocityDir() const override;
  float GetParamD() const override;
  void SetParamD(float v) override;
  float GetAngleX() const override;
  float GetAngleY() const override;
  int32_t GetIntParam() const override;
  void SetIntParam(int32_t v) override;

 private:
  NpcHandle owner_ = 0;
};

constexpr int kNpcNameSize = 32;

struct NpcMotionDefineSlot {
  uint32_t state = 0;  // 0 empty, 1 from the character, 2 set through the NPC
  char name[kNpcNameSize] = {};
};
struct NpcMotionScriptSlot {
  uint32_t state = 0;
  const char* reported = nullptr;
  char name[kNpcNameSize] = {};
};
struct NpcMotionAliasSlot {
  uint32_t state = 0;  // 0 free, 2 set
  int32_t uses = -1;
  char alias[kNpcNameSize] = {};
  char motion[kNpcNameSize] = {};
};

struct NpcCharaView {
  uint64_t chara = 0;
  // The character's leading values at creation.
  Vec3 position{}, velocity{};
  float gravity = 0.0f;
  bool hasController = false;
  char modelName[kNpcNameSize] = {};
  int32_t dormant = 0;
  uint8_t savedModelEnabled = 0, savedFlag5 = 0;
  NpcMotionDefineSlot defines[4];
  NpcMotionScriptSlot scripts[8];
  NpcMotionAliasSlot aliases[8];
  uint8_t hasMotion = 0;
  char motion[kNpcNameSize] = {};
};

struct NpcMovement {
  uint8_t territoryAllowance = 0;
  uint8_t hover = 0;
  int32_t moveMode = 4;
  Vec3 moveTarget{}, position{}, velocity{}, heading{}, side{};
  float valueA = 0.0f;
  float maxSpeed = 150.0f;
  float maxForce = 150.0f;
  float turnBrake = 0.3f;
  float animSpeed = 1.0f;
  float damping = 0.0f;  // also the brake timer
  int32_t moveFrames = 0;
  uint64_t moveArea = 0;
  Vec3 moveAreaOrigin{};
  float hoverHeight = 0.0f;
  float hoverRate = 0.05f;
};

struct NpcPerception {
  float sightAngle = 1.0471976f, sightRange = 500.0f, sightHeight = 20.0f;
  uint64_t sight = 0;
  int32_t hearingLevel = 4;
  float hearingRange = 350.0f, hearingHeight = 20.0f;
  uint64_t hearing = 0;
  Vec3 territoryCentre{};
  float territoryRadius = 750.0f, territoryHeight = 100.0f;
  uint8_t flag1035 = 1, flag1037 = 0;
  uint64_t territory = 0;
};

struct NpcGoalKindRecord {
  int32_t value = 0, counter = 0, kind = 0;
};

struct NpcWorkPair {
  int32_t subState = 0, frames = 0;
};

struct NpcAi {
  int32_t active = 1;
  int32_t mode = 1;  // 0 state machine, 1 goal brain
  int32_t stateType = 0, previousStateType = 0, requestedStateType = 0;
  NpcWorkPair work, savedWork;
  NpcGoalKindRecord goalKind, previousGoalKind, stashedGoalKind;
  // The goal brain (made at creation in both modes) and the regulator of
  // its timed arbitration.
  std::unique_ptr<GoalBrain<NpcHandle>> brain;
  Regulator regulator{360};
  char paramSetA[64] = {};
  uint8_t paramSetACommon = 1;
  char paramSetB[64] = {};
  uint8_t paramSetBCommon = 1;
};

struct NpcRing {
  uint8_t scopeEnabled = 1;
  // The first two words of the reaction record: the saved animation speed
  // (percent) and colour component (out of 255).
  int32_t savedWords[2] = {};
  uint8_t reacting = 0;
  int32_t typeWord = 0;  // 1 while a ring-shot flash runs
  int32_t hits = 0;
  int32_t flashCounter = 0;
  float scopeRadius = 80.0f, scopeHeight = 60.0f;
  int32_t reactionBits = 1;
  uint8_t chances[4] = {50, 50, 50, 50};
  uint64_t scope = 0, effect = 0;
  int64_t balloon = -1;
};

struct NpcTarget {
  uint64_t value = 0;
  uint32_t kind = 0, parameter = 0, testBits = 3;
};

struct NpcTurnState {
  int32_t counter = 0;
  uint8_t active = 0, restore = 0;
  float savedFacing = 0.0f;
  int32_t savedFrames = 180;
};
struct NpcLookState {
  int32_t counter = 0;
  uint8_t active = 0, restore = 0, savedFlag8 = 0;
  uint64_t boneId = 4117;
  int32_t frames = 180;
};

struct NpcPresence {
  uint8_t present = 0;
  int32_t value = 0;
};

struct NpcWander {
  int32_t idleBase = 180, idleSpread = 30, walkBase = 180, walkSpread = 30, timerTarget = 0;
  float currentSpeed = 150.0f, walkSpeed = 150.0f, runSpeed = 550.0f;
  int32_t speedMode = 0;
  float turnBrake = 0.3f;
  uint8_t untimed = 0, holdIdle = 0;
  int32_t bits = 0;
  int32_t turnBase = 360, turnSpread = 30, turnCountdown = 360;
};

struct NpcChase {
  uint8_t enabled = 0;
  int32_t stopBase = 180, stopSpread = 0, chaseBase = 720, chaseSpread = 0, returnBase = 180, returnSpread = 0;
  Vec3 home{};
  float homeFacing = 0.0f;
  int32_t timerTarget = 0;
  int32_t bits = 0;
  float speed = 550.0f;
  int32_t targetBone = 0;
  float turnBrake = 1.0f;
  uint8_t untimed = 0, returnsHome = 1;
  int32_t reaimBase = 0, reaimSpread = 0, reaimCountdown = 0;
  uint8_t keepToTerritory = 0;
};

// The talk, conversation and encounter values that only channel numbers
// name (the NPC's talks, conversation goal and symbol placement).
struct NpcTalkValues {
  int32_t talkCount = 0, realTalkCount = 0;  // channels 35, 36
  int32_t talkMode = 0;                      // channel 45
  // The current talk message's row (72 bytes of the NPC message file), null
  // until the first executed talk, and its score.
  const uint8_t* message = nullptr;
  int32_t bestScore = 0;
  int32_t conversationA = 180, conversationB = 180;                                // channels 24, 25
  int32_t conversationAngle = 0;                                                   // channels 26 (degrees) and 27
  int32_t lookBone = 4117;                                                         // channel 28
  int32_t conversationC[3] = {};                                                   // channels 31-33
  int32_t timers[2] = {120, 120};                                                  // channels 29, 30
  int32_t enemyEntry = 0, encounterGroup = 0, encounterStage = 0, appearance = 0;  // 50, 46, 47, 49
  int32_t symbolClass = 0;                                                         // 48
  int32_t chaseDiscovery = 0;                                                      // 51
};

struct NpcRecord {
  int32_t kind = -1;
  uint32_t ready = 0;
  char label[64] = {};
  int32_t flagWord = 0;
  uint8_t aiEnabled = 1, asleep = 0, followSuspension = 1;
  NpcCharaView view;

  // Talk and behaviour values.
  uint8_t talkable = 1, conversationRequested = 0;
  int32_t talkStyle = 1, inConversation = 0;
  float talkRadius = 50.0f, talkValueB = 50.0f;
  int32_t behaviourB = 4;
  int64_t messageWindow = -1;
  uint8_t flag1014 = 0, flag1018 = 0, applyRadius = 1, radiusPointsValid = 0, radiusExtraOn = 0;
  Vec3 radiusA{}, radiusB{};
  float halfDistance = 1.0f, collisionRadius = 1.0f, radiusScale = 1.0f, radiusExtra = 1.0f;
  uint8_t flag1019 = 1;
  int32_t behaviourC = 1;

  NpcMovement move;
  std::unique_ptr<Steering> steering;
  NpcControlUnit unit;
  NpcPerception sense;
  NpcAi ai;
  FsmModel<NpcHandle> fsm;
  NpcRing ring;
  NpcTarget targetA[1];
  int32_t targetACount = 0;
  NpcTarget targetB[2];
  int32_t targetBCount = 0;
  NpcTurnState turn;
  NpcLookState look;
  NpcPresence wall, ground, third;
  uint8_t fixedHeightOn = 0, scaledHeightOn = 0;
  float fixedHeight = 15.0f, heightScale = 1.0f;
  Vec3 stuckPosition{1e8f, 1e8f, 1e8f};
  int32_t stuckCounter = 0, stuckLimit = 60;
  float stuckTolerance = 0.9f;
  NpcWander wander;
  NpcChase chase;
  uint8_t flags[4] = {};  // NPC flags 1-4
  // String slots 5-15 (3 is the label, 4 the model name).
  std::string strings[16];
  NpcTalkValues talk;

  NpcHandle handle = 0;
  NpcRecord* prev = nullptr;  // next-newer
  NpcRecord* next = nullptr;  // next-older

  NpcRecord();
  ~NpcRecord();
};

// The live record of a handle, or null.
NpcRecord* NpcFind(NpcHandle npc);

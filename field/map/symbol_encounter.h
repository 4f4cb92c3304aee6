// Enemy symbols on the field: characters (kind 1) and gadget effect objects
// (kind 2) registered as encounter symbols. While any exist the symbol task
// measures the player's gap to each; when the nearest free one comes within
// 50 units and encounters are allowed, it fills the battle parameter block
// with up to three nearby symbols, the stage, the approach and the contact
// screen points, and starts the battle. After the battle the symbols that
// fought are released, put to rest at home or freed again, and the
// encounter barrier starts. Resting symbols come back once the player is
// far or has been away long enough.
#pragma once
#include <cstdint>

#include "engine/math.h"

constexpr int32_t kSymbolChara = 1;
constexpr int32_t kSymbolGadget = 2;
constexpr int32_t kMaxEncounterSymbols = 128;
constexpr float kSymbolContactDistance = 50.0f;
// The gap of a character symbol that cannot be measured.
constexpr float kSymbolFarAway = 1.7014117e38f;

struct EncounterSymbol {
  uint64_t handle = 0;
  int32_t kind = 0;
  int32_t group = 0;
  int32_t stage = 0;
  float contactTime = 0.0f;
  float age = 0.0f;
  Vec3 position{0, 0, 0};
  float distance = 0.0f;
  int32_t state = 0;  // 0 free, 1 in a battle, 2 resting
  uint64_t mark = 0;
  uint8_t removeAfterWin = 1;
  uint8_t timeRule = 0;
  uint8_t distanceRule = 0;
  float ruleValue = 0.0f;
  float respawnTime = 0.0f;
  float respawnDistance = 0.0f;
  Vec3 home{0, 0, 0};
  float restTimer = 0.0f;
};

// What the symbols need of the characters, effect objects, NPCs, the
// player, the camera and the world map, all above the field map; the
// start-up installs them. A missing query answers "no" (an object not
// alive, no player), a missing action does nothing.
struct SymbolEncounterHooks {
  // The object lives (kind 1 a valid character, kind 2 an active effect
  // object).
  bool (*isAlive)(int32_t kind, uint64_t handle) = nullptr;
  // A character may become a symbol: flag bit 6 set or standing on a live
  // map.
  bool (*mayRegister)(uint64_t chara) = nullptr;
  // Where the object is: kind 1 the root position of a valid character that
  // is not the player and whose model is ready, kind 2 the effect object's
  // matrix translation. False when it cannot be measured.
  bool (*position)(int32_t kind, uint64_t handle, Vec3* out) = nullptr;
  float (*collisionRadius)(uint64_t chara) = nullptr;
  float (*heading)(uint64_t chara) = nullptr;
  int32_t (*personId)(uint64_t chara) = nullptr;
  bool (*isModelReady)(uint64_t chara) = nullptr;
  // Character fade 0 (transparent), as on the world map.
  void (*hideChara)(uint64_t chara) = nullptr;
  // The mark of a symbol registered by command 106 (first user value).
  void (*markChara)(uint64_t chara) = nullptr;
  // Released for good (a character with its NPC), put to rest at home
  // (hidden, its AI off, not moving) and woken from rest.
  void (*release)(int32_t kind, uint64_t handle) = nullptr;
  void (*rest)(int32_t kind, uint64_t handle, const Vec3& home) = nullptr;
  void (*wake)(int32_t kind, uint64_t handle) = nullptr;
  // The NPC rules: whether the character may fight, and its battle flags.
  bool (*canEncounter)(uint64_t chara) = nullptr;
  int32_t (*encounterFlags)(uint64_t chara) = nullptr;
  // The player's root position, collision radius and heading; false
  // without a player character. stopPlayer zeroes its velocity.
  bool (*player)(Vec3* at, float* radius, float* heading) = nullptr;
  void (*stopPlayer)() = nullptr;
  // Field or character packs loading (no encounter meanwhile).
  bool (*isLoading)() = nullptr;
  bool (*isFading)() = nullptr;
  // The world map's spawn mark ("E_A020") at a symbol: created (0 when
  // none), released, alive, placed, and how long it has played.
  uint64_t (*createMark)(int32_t kind, uint64_t handle, const Vec3& at) = nullptr;
  void (*releaseMark)(uint64_t mark) = nullptr;
  bool (*isMarkAlive)(uint64_t mark) = nullptr;
  void (*placeMark)(uint64_t mark, const Vec3& at) = nullptr;
  float (*markTime)(uint64_t mark) = nullptr;
  // The contact's screen point (1280 x 720) of a fighting symbol at `at`.
  bool (*screenPoint)(int32_t kind, uint64_t handle, const Vec3& at, float out[2]) = nullptr;
  // The area kind under the player on the world map.
  int32_t (*playerAreaKind)() = nullptr;
  void (*startBattle)() = nullptr;
  void (*closeWorldNavi)() = nullptr;
  void (*openWorldNavi)() = nullptr;
  // Each live object of kind 1 with the person id, or kind 2 of the effect
  // group (0: every one), and an object's id of that kind.
  void (*forEach)(int32_t kind, int32_t id, void (*fn)(uint64_t handle, void* user), void* user) = nullptr;
  int32_t (*objectId)(int32_t kind, uint64_t handle) = nullptr;
};
void SetSymbolEncounterHooks(const SymbolEncounterHooks& hooks);

bool RegisterEncounterSymbol(uint64_t handle, int32_t kind, int32_t group, int32_t stage);
inline bool RegisterCharaEncounter(uint64_t chara, int32_t group, int32_t stage) {
  return RegisterEncounterSymbol(chara, kSymbolChara, group, stage);
}
inline bool RegisterGadgetEncounter(uint64_t effect, int32_t group, int32_t stage) {
  return RegisterEncounterSymbol(effect, kSymbolGadget, group, stage);
}
// rule 0 removes the symbol after a won battle; 1 respawns it after `value`
// seconds of rest, 2 once the player is `value` units away.
bool SetEncounterSymbolRespawn(uint64_t handle, int32_t kind, int32_t rule, float value);
inline bool SetCharaEncounterParam(uint64_t chara, int32_t rule, float value) {
  return SetEncounterSymbolRespawn(chara, kSymbolChara, rule, value);
}
inline bool SetGadgetEncounterParam(uint64_t effect, int32_t rule, float value) {
  return SetEncounterSymbolRespawn(effect, kSymbolGadget, rule, value);
}
void UnregisterEncounterSymbol(uint64_t handle, int32_t kind);
inline void UnregisterCharaEncounter(uint64_t chara) { UnregisterEncounterSymbol(chara, kSymbolChara); }
inline void UnregisterGadgetEncounter(uint64_t effect) { UnregisterEncounterSymbol(effect, kSymbolGadget); }
bool GetEncounterSymbolAge(uint64_t chara, float* age);
int32_t GetEncounterSymbolCount();
// The table entry at `index` (null outside the count); tests and the
// iterator read it.
const EncounterSymbol* GetEncounterSymbol(int32_t index);

// Walks the entries of one kind in table order.
struct EncounterSymbolIterator {
  int32_t kind = 0;
  int32_t index = 0;
  void Begin(int32_t symbolKind);
  uint64_t GetHandle() const;
  bool IsEnd() const;
  void Next();
};

// Join distance 300, rear width 120 degrees, marker set (map change).
void ResetSymbolEncounterParams();
// Boot: the parameters, an empty table, no task.
void SymbolEncounterInit();
float GetSymbolJoinDistance();
float GetSymbolRearWidth();

// One frame of "TaskWorkSymbolEncount" (the task runs it; tests drive it).
void SymbolEncounterStep();
bool IsSymbolTaskAlive();
// The battle end's callback: frees, releases or rests the symbols that
// fought by the result, starts the barrier.
void EncounterAfterBattle();

// The approach angle wrap: fmod(x + pi, 2 pi) moved into [-pi, pi).
float SymbolWrapAngle(float x);

// Commands 106, 107, 431, 848 and 849.
void RegisterSymbolEncounterCommands();

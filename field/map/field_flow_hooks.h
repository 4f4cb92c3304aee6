// What the field's flow needs of the layers above it (field events, field
// objects, NPCs, the title): calls that app/ installs at start-up. A call
// left empty is skipped, as when its owner has nothing to do.
#pragma once
#include <cstdint>

struct FieldFlowHooks {
  // Screen fade: running (phase 1 out, 2 in, 0 holding) and its opacity.
  bool (*isFading)(int* phase) = nullptr;
  float (*getFadeAlpha)() = nullptr;
  void (*setFadeOnTop)(bool onTop) = nullptr;
  // Doors: the door task runs; starts it when the player stands at a door.
  bool (*isDoorActive)() = nullptr;
  bool (*startDoorTask)() = nullptr;
  void (*setEventSkippable)(bool allowed) = nullptr;
  void (*updateFlaggedSceneObjects)() = nullptr;
  void (*clearChatTriggerFlags)() = nullptr;
  // Leaves the game for the title screen.
  void (*startTitle)() = nullptr;
  // The current map's AI data and NPC pack.
  void (*loadMapAiData)() = nullptr;
  void (*releaseMapAiData)() = nullptr;
  bool (*isNpcPackLoading)() = nullptr;
  // Party models on field characters: re-applies member's model to its
  // registered characters; applies the leader's model to the player, at once
  // (delay 0) or that many frames later.
  void (*applyPcModelToRegistered)(int32_t member) = nullptr;
  void (*applyLeaderModel)(uint64_t chara, int32_t delay) = nullptr;
  // Registers a character for footprints.
  void (*addFootmarkChara)(uint64_t chara) = nullptr;
  // The teardown of the old map's events, objects and displays (map change
  // step 1, all of its calls but the field's own); effect objects are
  // released synchronously when asked (queue 1 nearly full).
  void (*tearDownMapEvents)(bool synchronousEffects) = nullptr;
  // Stops the attached effects of the model objects still being released
  // (a map change pauses the game, so their particles would never end; a
  // battle's start puts the field out of sight).
  void (*stopReleasingModelEffects)() = nullptr;
  // The game phase the renderer's 3D stage waits for: 1 once the game flow
  // starts.
  void (*setGamePhase)(int32_t phase) = nullptr;
  // The pointer device's active state equals 1.
  bool (*isMouseActive)() = nullptr;
};

void SetFieldFlowHooks(const FieldFlowHooks& hooks);
const FieldFlowHooks& GetFieldFlowHooks();

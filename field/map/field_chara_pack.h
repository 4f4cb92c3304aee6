// The field character packs: pack 0 belongs to the current map, pack 1 to
// the running scene. Each is "chara/<name>.dat", read in the background and
// registered with the character pack system so that models find its members.
// Before a battle both packs and the map cache's files are released and
// their names kept; after it they are read again and registered in order,
// stepped by the battle's start-up and tear-down. Also the common-parts pack
// read once at boot, the party-model refresh requests and the pack script
// commands (start_scene, delete_scene_charapack, delete_scenario_charapack).
#pragma once
#include <cstdint>

#include "engine/task.h"

constexpr int kFieldCharaPackCount = 2;

void FieldCharaPacksInit();
// Reads "chara/commonparts.dat" into the common-parts pack; false (named in
// the log) when it is missing or refused.
bool LoadCommonPartsPack();
// Empties both packs and the common-parts pack (shutdown, once the threads
// that decode packs have stopped).
void ReleaseFieldCharaPacks();

// Starts reading pack `pack` as `name` (a data name of at most 63
// characters); true when it is already registered under that name or the
// read has started. Registration happens in the load step.
bool LoadFieldCharaPack(int32_t pack, const char* name, bool wait);
// Empties the pack unless force is false and the pack holds that name.
void ReleaseFieldCharaPack(int32_t pack, const char* name, bool force);
// Cancels a read under way ("cancel load <name>").
void CancelFieldCharaPackLoad(int32_t pack);
// Empties a pack now: read released, members unregistered, data freed, name
// cleared (a pack still decoding is finished off once its decode ends).
void EmptyFieldCharaPack(int32_t pack);
bool IsFieldCharaPackLoading(int32_t pack);
bool IsFieldCharaPackRegistered(int32_t pack);
bool FieldCharaPackHasData(int32_t pack);
const char* GetFieldCharaPackName(int32_t pack);
bool IsFieldCharaPackDeleting(int32_t pack);
// The packs' part of the load step (skipped while map loading, flag 10);
// `target` -1 steps both. True while a pack is busy.
bool StepFieldCharaPacks(int32_t target);

// The battle transition. State: 0 idle, 1 releasing, 2 reloading packs,
// 3 reloading maps.
void ReleaseFieldPacksForBattle();
bool PollFieldPackTransition();
// kind 0: read the next saved map again; kind 1: read the saved packs again.
void StartFieldPackTransition(int32_t kind);
// Runs the poll; maps-done for kind 0, packs-done for kind 1.
bool IsFieldPackTransitionDone(int32_t kind);
void RestoreFieldPacksAfterBattle();
int32_t GetFieldPackTransitionState();

// Party-model refresh: member 1-9 re-applies that member's model now and
// marks it; member 0 or the party leader marks the player. The pending
// mark: the player's for 0 or 2147483647, member's for 1-9, else 0.
void RequestPcModelRefresh(int32_t member);
bool IsPcModelRefreshPending(int32_t id);
void ClearPcModelRefresh();
// The scenario frame's use of the marks (see the scenario layer).
void ConsumePcModelRefresh();

void RegisterFieldCharaPackCommands();
// start_scene: loads a scene's pack and event program; 0 for an unknown or
// null name.
int32_t StartScene(const char* program);

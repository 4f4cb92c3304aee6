// Party members' models on field characters: applying a member's model,
// costume and per-scene variant to a character, the registry of characters
// that show a member (refreshed when the member's equipment changes or a
// battle rebuilds their model set), the delayed "TaskSetModelPC" requests
// and the detach work (attachment sets re-applied to characters every
// frame, "TaskWorkDetach").
//
// The model calls go through a small table of operations so that the
// registry and the requests can be exercised over stand-in characters; the
// defaults are the party model functions of gfx/model.
#pragma once
#include <cstdint>

#include "engine/task.h"
#include "gfx/model/chara_object.h"

constexpr int32_t kPcModelMembers = 9;
constexpr int32_t kPcModelVariants = 8;
constexpr int32_t kPcModelListSize = 8;
constexpr int32_t kDetachWorkMax = 1024;

// One member's model variant: sets and removed parts end at the first
// negative value.
struct PcModelVariant {
  uint8_t fullBuild = 0;
  uint8_t costumeOff = 0;
  int32_t sets[kPcModelListSize];
  int32_t removeParts[kPcModelListSize];
};

// The variant record of member 1-9, variant 0-5; null otherwise (variants
// 6 and 7 hold no record).
const PcModelVariant* GetPcModelVariant(int32_t member, int32_t variant);

// A model argument of the person commands that names a party member:
// low 32 bits 0xFF, variant, member, 0xFF from the top byte down (the value
// may be sign-extended). False for any other value.
bool DecodePartyModelCode(uint64_t value, int32_t* member, int32_t* variant);

// What applying a model does to a character; the defaults call gfx/model.
struct PcModelOps {
  // The character's model name (null without one) and the member's ("" none).
  const char* (*charaModelName)(const CharaHandle* chara) = nullptr;
  const char* (*memberModelName)(int32_t member, char (&out)[36]) = nullptr;
  void (*removeCostume)(int32_t member, const CharaHandle* chara) = nullptr;
  void (*applyCostume)(int32_t member, const CharaHandle* chara) = nullptr;
  void (*buildModel)(int32_t member, const CharaHandle* chara) = nullptr;  // full build
  void (*setModel)(int32_t member, const CharaHandle* chara) = nullptr;
  void (*reloadModel)(const CharaHandle* chara) = nullptr;
  // Attachment-set work on a character: a set's gadget parts taken off,
  // its duplicates taken off, its parts moved to a free bone.
  void (*removeSetParts)(int32_t set, const CharaHandle* chara) = nullptr;
  void (*removeSetDuplicates)(int32_t set, const CharaHandle* chara) = nullptr;
  void (*moveSetParts)(int32_t set, const CharaHandle* chara) = nullptr;
  // Deletes the character's extra parts of one part id and releases them.
  void (*deleteParts)(int32_t partId, const CharaHandle* chara) = nullptr;
  // Whether the party's attachment sets are current.
  bool (*attachmentsCurrent)() = nullptr;
  // A scenario program is running; suspend it for one frame.
  bool (*inScript)() = nullptr;
  void (*suspendScript)() = nullptr;
};
PcModelOps DefaultPcModelOps();
void SetPcModelOps(const PcModelOps& ops);

// Applies member (1-9) in variant (0-5) to the character. False, with
// nothing done, for a dead character or a member or variant without a
// record.
bool SetModelPC(const CharaHandle* chara, int32_t member, int32_t variant);
// Delay 0 applies at once; otherwise a "TaskSetModelPC" applies it after
// delay - 1 frames of queue 1. False when refused or no task could be made.
bool RequestSetModelPC(const CharaHandle* chara, int32_t member, int32_t variant, int32_t delay);
// Kills every pending "TaskSetModelPC" with its request.
void StopSetModelPCTask();
void ApplyPcModelToRegistered(int32_t member);
void RebuildPcModelsOfMember(int32_t member);
void ClearPcModelRegistry();
// True while the attachments are not current, a character waits for its
// model, or a "TaskSetModelPC" lives.
bool IsSetModelPCBusy();
// The registry: its size and the member and variant of a character (false
// when it has no record).
int32_t CountPcModelRecords();
bool FindPcModelRecord(const CharaHandle* chara, int32_t* member, int32_t* variant);
// The character system's model-rebuild listener (registered at start-up).
void OnPcModelRebuilt(CharaHandle chara);

// Detach work.
bool AddDetachWork(const CharaHandle* chara, int32_t set);
void RemoveDetachWork(const CharaHandle* chara);
void RegisterDetachWork(int32_t person, int32_t set);
void UnregisterDetachWork(int32_t person);
void ClearDetachWork();
int32_t CountDetachWork();
TaskHandle GetDetachTask();
// One frame of "TaskWorkDetach" (the task calls it; benches too).
void DetachWorkFrame(TaskHandle self);

// register_detach_work (368) and unregister_detach_work (369).
void RegisterPartyModelCommands();

// The encounter-symbol model cache of the world map: figures placed by field
// scripts wear models from "chara/field2.dat", one member pack per model
// name. Eight slots hold them; a script that places a person whose model is
// not registered asks for its pack by name, one pack is read at a time,
// further requests wait in a queue of eight, and a slot whose models no
// live character uses is reused, least recently used first. The cache runs
// as "TaskWorkFieldEncountSymbol" from field-mode start to its end.
//
// "chara/field2.dat" is outside input: its index (the first 16384 bytes) is
// read through the bounds-checked pack reader, an entry whose range leaves
// the file or the index is refused, and a member pack is registered only
// through the character pack's own checks.
#pragma once
#include <cstdint>

namespace field::world {

constexpr int32_t kSymbolSlots = 8;
constexpr int32_t kSymbolQueue = 8;
constexpr int32_t kSymbolNameSize = 64;
constexpr uint32_t kSymbolIndexSize = 16384;

void EncounterSymbolsStart();
void EncounterSymbolsStop();
bool IsEncounterSymbolTaskAlive();
void RequestEncounterSymbolLoad(const char* name);
bool IsEncounterSymbolLoading();
bool IsEncounterSymbolReleasePending();
bool RefreshEncounterSymbolUsers();
// The slot a finished read goes into (-1 when none is usable).
int32_t FindEncounterSymbolSlot();

// What tests look at: a slot's name (null when empty) and users, the queue.
const char* GetSymbolSlotName(int32_t slot);
int32_t CountSymbolSlotUsers(int32_t slot);
int32_t GetSymbolQueueCount();
const char* GetSymbolQueueName(int32_t i);
// The entry index being read (-1 without a read).
int32_t GetSymbolReadEntry();
// Reads started since the cache started (tests).
int32_t GetSymbolReadsStarted();

// One run of the task (tests drive it).
void EncounterSymbolStep();

}  // namespace field::world

// Sound banks: 64 bank slots holding caller-owned bank images, the 4096-entry
// wave table the voices start channels from, registration and
// unregistration (every count, offset and range checked against the sizes
// given), and the queries that read sounds without playing them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"

constexpr uint32_t kWoSoundBadSound = 0x8000000fu;
constexpr uint32_t kWoSoundBanksFull = 0x8000001bu;
constexpr uint32_t kWoSoundStackEmpty = 0x8000001cu;
constexpr uint32_t kWoSoundBadBankVersion = 0x8000001du;
constexpr uint32_t kWoSoundBadBankSlot = 0x8000001eu;
constexpr uint32_t kWoSoundNoBankId = 0x8000001fu;
constexpr uint32_t kWoSoundEmptyBankSlot = 0x80000020u;
constexpr uint32_t kWoSoundBankSlotUsed = 0x80000021u;
constexpr uint32_t kWoSoundNoStateOut = 0x80000022u;
constexpr uint32_t kWoSoundNoIdOut = 0x80000023u;
constexpr uint32_t kWoSoundNoImage = 0x80000024u;
constexpr uint32_t kWoSoundNoData = 0x80000025u;
constexpr uint32_t kWoSoundWaveRefused = 0x80000026u;
constexpr uint32_t kWoSoundMemoryRefused = 0x80000027u;
constexpr uint32_t kWoSoundBadByteOrder = 0x80000042u;
constexpr uint32_t kWoSoundUnplayable = 0x80000017u;

constexpr int32_t kWoSoundBankSlots = 64;
constexpr int32_t kWoSoundMaxWaves = 2048;
constexpr int32_t kWoSoundWaveEntries = 4096;
constexpr uint32_t kWoSoundEntryHeader = 48;
constexpr uint32_t kWoSoundEntryFormat = 188;

// Registration: image and size (and the separate wave data and its size).
// The slot goes to *slot when given.
uint32_t woSoundLoadBank(void* image, size_t size, int32_t* slot);
uint32_t woSoundLoadBankWithData(void* image, size_t size, void* data, size_t dataSize, int32_t* slot);
uint32_t woSoundPushBank(void* image, size_t size, int32_t* slot);
uint32_t woSoundPushBankWithData(void* image, size_t size, void* data, size_t dataSize, int32_t* slot);
uint32_t woSoundUnloadBank(int32_t slot);
uint32_t woSoundPopBank();
uint32_t woSoundUnloadAllBanks();

uint32_t woSoundGetBankState(int32_t slot, int32_t* out);
uint32_t woSoundGetBankId(int32_t slot, int32_t* out);
int32_t woSoundGetBankCount();
int32_t woSoundFindBank(int32_t bankId);  // the slot, or kWoSoundNoBankId
int32_t woSoundGetBankSlotCount();
int32_t woSoundGetMaxWaves();

// Image header queries (image and its size).
int32_t woSoundIsBankImage(const void* image, size_t size);
int32_t woSoundGetImageSoundCount(const void* image, size_t size);
uint32_t woSoundGetImageDataOffset(const void* image, size_t size);
uint32_t woSoundGetImageMemorySize(const void* image, size_t size);
uint32_t woSoundSetImageMemorySize(void* image, size_t size, uint32_t value);
uint32_t woSoundGetImageWaveSize(const void* image, size_t size, int32_t sound, uint32_t* out);
uint32_t woSoundGetImageWaveOffset(const void* image, size_t size, int32_t sound, uint32_t* out);
uint32_t woSoundSetImageWaveSize(void* image, size_t size, int32_t sound, uint32_t value);
uint32_t woSoundSetImageWaveOffset(void* image, size_t size, int32_t sound, uint32_t value);

// Sound queries by slot (or by bank id).
uint32_t woSoundSetBaseVolume(int32_t slot, int32_t sound, float db);
uint32_t woSoundSetBaseVolumeById(int32_t bankId, int32_t sound, float db);
uint32_t woSoundGetBaseVolume(int32_t slot, int32_t sound, float* out);
uint32_t woSoundGetBaseVolumeById(int32_t bankId, int32_t sound, float* out);
int32_t woSoundIsLoopSound(int32_t slot, int32_t sound);
int32_t woSoundIsLoopSoundById(int32_t bankId, int32_t sound);
int32_t woSoundGetSoundFormat(int32_t slot, int32_t sound);
int32_t woSoundGetSoundFormatById(int32_t bankId, int32_t sound);
uint32_t woSoundGetUserValue(int32_t slot, int32_t sound, int32_t which, int32_t* out);
uint32_t woSoundGetUserValueById(int32_t bankId, int32_t sound, int32_t which, int32_t* out);
uint32_t woSoundGetSampleCount(int32_t slot, int32_t sound, uint32_t* out);
uint32_t woSoundGetSampleCountById(int32_t bankId, int32_t sound, uint32_t* out);
uint32_t woSoundGetLengthMs(int32_t slot, int32_t sound, uint32_t* out);
uint32_t woSoundGetLengthMsById(int32_t bankId, int32_t sound, uint32_t* out);
uint32_t woSoundGetSoundGroup(int32_t slot, int32_t sound, int32_t* out);
uint32_t woSoundGetSoundGroupById(int32_t bankId, int32_t sound, int32_t* out);
// indices receives at most `capacity` sound indices.
uint32_t woSoundGetLayers(int32_t slot, int32_t sound, int32_t* indices, int32_t capacity, int32_t* count);
uint32_t woSoundGetLayersById(int32_t bankId, int32_t sound, int32_t* indices, int32_t capacity, int32_t* count);
int32_t woSoundGet3DSet(int32_t slot, int32_t sound);
int32_t woSoundGet3DSetById(int32_t bankId, int32_t sound);
float woSoundGetCentreMix(int32_t slot, int32_t sound);
float woSoundGetCentreMixById(int32_t bankId, int32_t sound);

namespace sound::library {

// A registered sound: its 48-byte entry header with the 140-byte parameter
// block behind it, and its format block (size 0: none). Every field lies
// inside the image (checked when the bank was registered).
struct SoundEntry {
  const uint8_t* p = nullptr;
  const uint8_t* format = nullptr;
  uint32_t formatSize = 0;

  explicit operator bool() const { return p != nullptr; }
  int32_t I32(uint32_t at) const { return int32_t(base::LoadU32LE(p + at)); }
  uint32_t U32(uint32_t at) const { return base::LoadU32LE(p + at); }
  float F32(uint32_t at) const { return base::LoadF32LE(p + at); }
  int32_t FormatType() const { return I32(12); }
  bool Looped() const { return (U32(40) & 1) != 0; }
  int32_t ExtraLayers() const { return I32(44); }
  int32_t NextLayer() const { return I32(48); }
};

// Entry field offsets (from the entry start).
enum EntryField : uint32_t {
  kEWaveNumber = 4,
  kESoundNumber = 8,
  kERandomFlags = 16,
  kEWaveSize = 20,
  kEWaveOffset = 24,
  kELoopStart = 32,
  kELoopLength = 36,
  kEBaseVolume = 52,
  kELfeOffset = 56,
  kEBasePitch = 60,
  kEBasePan = 64,
  kEStereoWidth = 68,
  kEBasePanDepth = 72,
  kEDelay = 76,
  kECentreMix = 80,
  kE3DSet = 84,
  kELowPass = 88,
  kEHighPass = 92,
  kEBus = 96,
  kEGroup = 100,
  kEFxBus = 104,
  kEFxSendOffset = 108,
  kEPriority = 112,
  kEProbability = 116,
  kELayerMode = 120,
  kEFlags = 124,
  kEAttack = 128,
  kERelease = 144,
  kELoudness = 148,
  kEPitchRange = 152,
  kEVolumeRange = 156,
  kEPanRange = 160,
  kEPanDepthRange = 164,
  kEPitchScale = 168,
  kEUser = 172,
};

struct WaveEntry {
  uint32_t inUse = 0;
  uint32_t dataSize = 0;
  uint8_t* data = nullptr;
  SoundEntry sound;
};

// Checks a bank image (and separate wave data, when given) against their
// sizes: header, sound count (at most 2048), offset table, every entry with
// its parameter and format blocks, and every wave range.
base::Status CheckBankImage(base::ByteView image, const base::ByteView* data);

// Bank and wave tables for the library's lifetime.
void CreateBankTables();
void DestroyBankTables();
// The sound of a registered slot; empty for a bad slot or sound.
SoundEntry BankSound(int32_t slot, int32_t sound);
int32_t BankSoundCount(int32_t slot);
bool BankRegistered(int32_t slot);
int32_t BankIdOf(int32_t slot);
// 0 and the handle, or the bank table's code.
uint32_t BankWaveHandle(int32_t slot, int32_t sound, int32_t* handle);
const WaveEntry* Wave(int32_t handle);
// Channels, rate and length in sample frames by the format table; false
// where the format block is missing or too short, or a divisor is 0.
struct SoundFormatInfo {
  uint32_t channels = 0, rate = 0;
  uint64_t frames = 0;
};
bool SoundFormat(const SoundEntry& e, SoundFormatInfo* out);

}  // namespace sound::library

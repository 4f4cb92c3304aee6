// Unit sound tables: a battle unit's keyed sound slots, each with a 3D
// track for the unit's position. Playing a label on a key takes the volume
// from the track's 3D level and the pan from its azimuth (or the entry's
// fixed values), and a new sound displaces the one playing only at an equal
// or higher priority. Work thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "sound/game/se_track.h"
#include "sound/game/stream_ex.h"

constexpr uint32_t kUnitSoundNoEntry = 0xF0000000u;
// The 3D parameter set of unit sounds.
constexpr int32_t kUnitSound3DSet = 0;
// Play flags.
constexpr uint32_t kUnitSoundFixedVolume = 1;
constexpr uint32_t kUnitSoundCentrePan = 2;
constexpr uint32_t kUnitSoundFixedPan = 4;

struct UnitSoundEntry {
  void* link[2] = {};
  uint32_t word = 0;
  float volume = 100.0f;
  uint32_t key = 0;  // 0: an entry without key
  int16_t priority = 0;
  uint32_t playFlags = 0;
  float pan = 0.0f;
  KW::CStreamEx stream;
  KW::CTrack3D track;
};

struct UnitSoundTable {
  std::unique_ptr<UnitSoundEntry[]> entries;
  uint32_t count = 0;

  // Refused (false) while the table has entries.
  static bool Create(UnitSoundTable* table, uint32_t count);
  static void Reset(UnitSoundTable* table);
  static void Update(UnitSoundTable* table);
  static uint32_t CountUnassigned(const UnitSoundTable* table);
  // The first entry with the key, or kUnitSoundNoEntry.
  static uint32_t Find(const UnitSoundTable* table, uint32_t key);
  static bool Play(UnitSoundTable* table, uint32_t key, const char* label, int16_t priority, uint32_t playFlags);
  // Key 0 stops every entry.
  static void Stop(UnitSoundTable* table, uint32_t key);
  // The play time of the key's sound, 0 when none plays.
  static uint32_t IsPlaying(UnitSoundTable* table, uint32_t key);
  static void SetPosition(UnitSoundTable* table, uint32_t key, const float* position);
  // Ignored unless 0 <= volume <= 100.
  static void SetVolume(UnitSoundTable* table, uint32_t key, float volume, int32_t fade);
  static void SetPan(UnitSoundTable* table, uint32_t key, float pan);
};

// Sound-effect pools: a fixed number of slots, each carrying one playing
// sound (plain, 3D or line) addressed by a 16-bit play id (1..0xFFFF, 0 =
// none). A full pool gives a slot of lower priority, failing that of equal
// priority, oldest first, to a new sound. Sounds may have a time limit after
// which they fade out. The owner updates its pool once per frame.
#pragma once
#include <cstdint>

#include "engine/list.h"
#include "sound/game/se_track.h"

struct SePoolSlot {
  IntrusiveLink links;
  uint8_t positional;
  uint8_t line;
  KW::CSeTrackBase* track;  // owned: made by the play, deleted when the slot frees
  uint8_t inUse;
  int16_t priority;
  uint16_t playId;
  uint32_t timeLimit;
  uint32_t endFade;
  float volume;
  uint8_t followsPool;
};

class SePool {
 public:
  SePool() = default;
  ~SePool() { Destroy(); }
  SePool(const SePool&) = delete;
  SePool& operator=(const SePool&) = delete;

  void Init(uint32_t slotCount);
  void Destroy();
  void Update();
  uint16_t Play(const char* label, int16_t priority, float volume, float pan, uint32_t timeLimit, int32_t fadeIn,
                uint32_t endFade);
  uint16_t Play3D(const char* label, const float* position, const float* velocity, const float* direction,
                  int16_t priority, float volume, uint32_t timeLimit, int32_t fadeIn, uint32_t endFade);
  uint16_t PlayLine(const char* label, const float* start, const float* end, int16_t priority, float volume,
                    uint32_t timeLimit, int32_t fadeIn, uint32_t endFade);
  // Id 0 stops every sound of the pool.
  void Stop(uint16_t playId, int32_t fade);
  bool IsPlaying(uint16_t playId) const;
  bool IsLooped(uint16_t playId) const;
  bool SetVolume(uint16_t playId, float volume, int32_t fade);
  bool SetPan(uint16_t playId, float pan);
  bool SetPosition(uint16_t playId, const float* position, const float* velocity, const float* direction);
  bool GetPosition(uint16_t playId, float* position, float* direction, float* velocity) const;
  bool SetPoolVolume(float volume, int32_t fade);
  bool SetFollowPool(bool follow, int32_t fade);
  float GetPoolVolume() const { return poolVolume_; }

  uint32_t GetPlayingCount() const { return playingCount_; }
  uint32_t GetSlotCount() const { return slotCount_; }
  const SePoolSlot* GetSlot(uint32_t index) const;
  SePoolSlot* FindSlot(uint16_t playId) const;
  // The track of a playing sound (tests), null for an unknown id.
  KW::CSeTrackBase* GetTrack(uint16_t playId) const;
  void SetLastPlayIdForTest(uint16_t id) { lastPlayId_ = id; }

 private:
  SePoolSlot* FindFreeSlot();
  SePoolSlot* StealSlot(int16_t priority);
  SePoolSlot* ChooseSlot(int16_t priority);
  void FreeSlot(SePoolSlot* slot, int32_t fade);
  uint16_t NextPlayId();
  float GetSlotVolume(const SePoolSlot* slot) const;
  uint16_t Fill(SePoolSlot* slot, KW::CSeTrackBase* track, int16_t priority, float volume, uint32_t timeLimit,
                uint32_t endFade, bool positional, bool line);

  IntrusiveList playing_{};
  uint32_t playingCount_ = 0;
  uint32_t slotCount_ = 0;
  uint16_t lastPlayId_ = 0;
  SePoolSlot* slots_ = nullptr;
  float poolVolume_ = 100.0f;
};

// The sound theater's program: 99 positions, each empty, a track or one of
// seven commands (waits of 60, 300, 600 and 1800 frames; stop, pause and
// resume the music), kept in the "SoundTheater" save block, and a
// sequencer that plays the positions in order on two slots (0 music, 1
// voice) so that voices can run over music. Every edit writes the save
// block at once.
#pragma once
#include <cstdint>

#include "menu/book/theater/theater_models.h"

class TheaterProgram {
 public:
  static constexpr int32_t kRows = 128;
  static constexpr int32_t kPositions = 99;

  TheaterProgram();
  void Reset();
  bool Load();
  void LoadPosition(int32_t p);
  void LoadAll();
  uint32_t ComputeTotal() const;

  bool SetPosition(int32_t p, int32_t id);
  void ClearPosition(int32_t p);
  void ToggleSwitchA(int32_t p);
  void ToggleLink(int32_t p);

  bool StartPosition(int32_t p, bool stopFirst);
  bool Update();
  void StopAll();
  bool RunFrom(int32_t a);
  bool RunCommand(int32_t id);
  void ClearWait() { wait_ = 0; }

  // Slot 0 or 1, else the current slot (both slots without one).
  bool StopSlot(int32_t slot);
  bool PauseSlot(int32_t slot);
  bool ResumeSlot(int32_t slot);
  bool IsSlotPlaying(int32_t slot) const;
  bool IsSlotPaused(int32_t slot) const;
  int32_t GetSlotPosition(int32_t slot) const;
  int32_t GetSlotState(int32_t slot) const;
  uint32_t GetSlotTimer(int32_t slot) const;
  const char* GetSlotText(int32_t slot) const;
  bool HasCurrentSlot() const { return loaded_ && (currentSlot_ == 0 || currentSlot_ == 1); }
  bool IsTrackInSlot(int32_t track) const;
  bool HasLastStarted() const { return loaded_ && lastStarted_ != -1; }
  int32_t GetLastStarted() const { return lastStarted_; }

  bool IsPosition(int32_t p) const;
  int32_t GetIndex(int32_t p) const;
  int32_t GetValue(int32_t p) const;
  int32_t GetCategory(int32_t p) const;
  bool IsPlayable(int32_t p) const;
  bool HasSecondText(int32_t p) const;
  const char* GetNumber(int32_t p) const;
  const char* GetName(int32_t p) const;
  const char* GetLineA(int32_t p) const;
  const char* GetText(int32_t p) const;
  bool TestSwitchA(int32_t p) const;
  bool TestLink(int32_t p) const;

  bool IsLoaded() const { return loaded_; }
  int32_t GetPositionCount() const;
  uint32_t GetTotalLength() const { return totalLength_; }
  bool IsRunning() const { return running_; }
  int32_t GetWait() const { return wait_; }
  int32_t currentSlot() const { return currentSlot_; }
  const TheaterPlayerSlot& slot(int32_t i) const { return slots_[i]; }
  const TheaterTrackRow& row(int32_t p) const { return rows_[p]; }

 private:
  const TheaterTrackRow* Row(int32_t p) const;
  // The slot an argument names; null for "the current slot" without one.
  TheaterPlayerSlot* Slot(int32_t slot);
  const TheaterPlayerSlot* Slot(int32_t slot) const;
  // The first non-empty position from `from` (below 99), -1 for none.
  int32_t NextFilled(int32_t from) const;
  bool StopOne(TheaterPlayerSlot& s);

  TheaterTrackRow rows_[kRows];
  uint32_t totalLength_ = 0;
  bool loaded_ = false;
  TheaterPlayerSlot slots_[2];
  int32_t currentSlot_ = -2;
  int32_t lastStarted_ = -1;
  int32_t wait_ = 0;
  bool running_ = false;
  // The linked position whose start is running its linked ones.
  int32_t starting_ = -1;
};

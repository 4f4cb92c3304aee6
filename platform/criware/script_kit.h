// A movie kit driven by a script, for tests: the player walks through the
// kit's states (header -> 2, start -> 5, end -> 6 or round again when
// looping, stop -> 0), offers pictures of known content (ScriptKit::Sample),
// one per movie-server step while playing, and fails, sticks or loses its
// audio device on cue. Every call is logged as a short text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/criware/mana.h"

namespace platform::criware {

class ScriptKit : public ManaKit {
 public:
  struct Cues {
    uint32_t width = 64;
    uint32_t height = 36;
    uint32_t pitchPad = 0;           // bytes added to each plane's pitch
    int32_t frames = 10;             // pictures in the movie
    uint32_t fps = 30;               // time unit of the play time
    bool failHeader = false;         // header decoding ends in state 7
    bool failInitialize = false;     // library start-up fails
    bool neverStops = false;         // Stop leaves the player playing
    bool neverInfo = false;          // the movie information never arrives
    bool errorWhilePlaying = false;  // the first server step while playing ends in state 7
    bool late = false;               // pictures are never due
  };

  // Value of a plane's byte (plane 0 = Y, 1 = U, 2 = V) in a picture.
  static uint8_t Sample(int plane, int32_t frameNo, uint32_t row, uint32_t col) {
    return static_cast<uint8_t>(frameNo * 5 + plane * 64 + row * 3 + col);
  }

  Cues cues;
  std::vector<std::string> log;
  bool deviceLost = false;  // reported until the sound library shuts down
  bool atomUp = false;
  bool manaUp = false;
  int32_t players = 0;  // players alive

  void SetErrorCallback(ManaErrorCallback callback) override;
  const char* FormatErrorMessage(const char* errorId) override;
  void SetAtomAllocator(ManaAlloc alloc, ManaFree free, void* obj) override;
  void SetManaAllocator(ManaAlloc alloc, ManaFree free, void* obj) override;
  bool InitializeAtom() override;
  bool InitializeMana() override;
  void FinalizeMana() override;
  void FinalizeAtom() override;
  std::unique_ptr<ManaPlayer> CreatePlayer() override;
  void ExecuteCommonServer() override;
  void SyncMasterTimer() override;
  void ExecuteManaServer() override;
  bool IsAudioDeviceInvalidated() override { return deviceLost && atomUp; }

  // True when the log holds `entry`.
  bool Logged(const std::string& entry) const;

  ManaErrorCallback errorCallback = nullptr;
  ManaAlloc alloc = nullptr;
  ManaFree free = nullptr;

 private:
  friend class ScriptPlayer;
  class ScriptPlayer* current_ = nullptr;
};

}  // namespace platform::criware

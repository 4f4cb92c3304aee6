// The movie kit as the movie player calls it: library start-up and
// shut-down, one player per movie (file, header decoding, state, time,
// seeking, loop, audio track, volume, start, stop, pause), the per-frame
// server steps, pictures taken, tested and handed back, and the sound
// output's device-invalidated query. Two back ends implement it: the libav
// decoder of the game and a scripted kit for tests. The loops that wait on
// the kit (stop-and-wait, serve until the movie information arrives) live
// here and give up after a time limit, leaving the player in state 7.
#pragma once
#include <cstdint>
#include <memory>

namespace platform::criware {

// Player states.
enum ManaState : int32_t {
  kManaStop = 0,
  kManaDecHeader = 1,
  kManaWaitPrep = 2,
  kManaPrep = 3,
  kManaReady = 4,
  kManaPlaying = 5,
  kManaPlayEnd = 6,
  kManaError = 7,
};

// Largest picture the player accepts; bigger ones fail at header decoding.
inline constexpr uint32_t kManaMaxWidth = 1920;
inline constexpr uint32_t kManaMaxHeight = 1080;

struct ManaPlane {
  const uint8_t* data = nullptr;
  uint32_t pitch = 0;     // bytes from one row to the next
  uint32_t rowWidth = 0;  // bytes of picture in a row
};

// A picture the kit offers: frame number (-1 = none), size, Y, U and V
// planes (U and V have height / 2 rows, rounded up).
struct ManaFrame {
  int32_t frameNo = -1;
  uint32_t width = 0;
  uint32_t height = 0;
  ManaPlane y, u, v;
};

using ManaAlloc = void* (*)(void* obj, uint32_t size);
using ManaFree = void (*)(void* obj, void* mem);
using ManaErrorCallback = void (*)(const char* errorId, uint64_t p1, uint64_t p2, uint32_t* parray);

class ManaPlayer {
 public:
  virtual ~ManaPlayer() = default;
  virtual void SetBufferingTime(float seconds) = 0;
  virtual void SetSecondBuffering(int32_t value) = 0;
  virtual void SetMetaDataWorkAllocator(ManaAlloc alloc, ManaFree free, void* obj, uint32_t flags) = 0;
  virtual void SetFile(const char* path) = 0;
  virtual void DecodeHeader() = 0;
  // True once the movie's information is known (after header decoding).
  virtual bool GetMovieInfo() = 0;
  virtual int32_t GetStatus() = 0;
  virtual void GetTime(uint64_t* count, uint64_t* unit) = 0;
  virtual int32_t CalcFrameNoFromTime(uint64_t count, uint64_t unit) = 0;
  virtual void SetSeekPosition(int32_t frameNo) = 0;
  virtual void Loop(bool on) = 0;
  virtual void SetAudioTrack(int32_t track) = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void Pause(bool on) = 0;
  virtual bool IsPaused() = 0;
  // The next picture; false when none is ready.
  virtual bool ReferFrame(ManaFrame* frame) = 0;
  // True when the picture is due now.
  virtual bool IsFrameOnTime(const ManaFrame& frame) = 0;
  virtual void ReleaseFrame(const ManaFrame& frame) = 0;
  // Puts the player into state 7 (a wait on it gave up).
  virtual void Fail() = 0;
};

class ManaKit {
 public:
  virtual ~ManaKit() = default;
  virtual void SetErrorCallback(ManaErrorCallback callback) = 0;
  // The message of an error id, for the error callback.
  virtual const char* FormatErrorMessage(const char* errorId) = 0;
  virtual void SetAtomAllocator(ManaAlloc alloc, ManaFree free, void* obj) = 0;
  virtual void SetManaAllocator(ManaAlloc alloc, ManaFree free, void* obj) = 0;
  virtual bool InitializeAtom() = 0;
  virtual bool InitializeMana() = 0;
  virtual void FinalizeMana() = 0;
  virtual void FinalizeAtom() = 0;
  // Nothing when the libraries are not initialised.
  virtual std::unique_ptr<ManaPlayer> CreatePlayer() = 0;
  virtual void ExecuteCommonServer() = 0;
  virtual void SyncMasterTimer() = 0;
  virtual void ExecuteManaServer() = 0;
  // True when the sound output's device was invalidated (removed, or the
  // default device changed) while it holds an audio client.
  virtual bool IsAudioDeviceInvalidated() = 0;
};

// The kit the game uses; installed at start-up (null: no movies).
void InstallManaKit(ManaKit* kit);
ManaKit* GetManaKit();

// Stops the player and runs the server steps, 1 ms apart, until it reports
// state 0. False (the player put into state 7) after the time limit.
bool StopAndWait(ManaKit& kit, ManaPlayer& player);
// Runs the common and the movie server steps until the movie information is
// known. False (state 7) after the time limit or on an error state.
bool ServeUntilMovieInfo(ManaKit& kit, ManaPlayer& player);
// Time limit of the two waits (default 3000 ms).
void SetManaWaitLimitMs(uint32_t ms);

}  // namespace platform::criware

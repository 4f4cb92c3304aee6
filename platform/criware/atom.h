// Our stand-in for the sound kit that plays skit voices: the library's
// initialise and finalise, the streaming buffer (D-BAS) and voice pool
// handles, the skit voice bank ("SkitSoundFiles.awb" in a layout of our own:
// "KWAWB01\0", the wave count, 0, then {offset, size} per wave and the
// waves, each a 16-bit PCM WAV image at 48000 Hz; a real bank of HCA waves
// is not read), and one kind of player. A player records its format,
// channel count and rate, plays the bank's wave it is pointed at from a
// start time in milliseconds on a source voice of an audio engine of its own
// (platform/xaudio2: the SDL device, the file sink, or a test device), and
// reports status 0 (stopped or ended) or 2 (playing). Each start is a
// playback with its own pause and its time in milliseconds. The server work
// keeps the voices fed; its callers run it regularly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/result.h"

namespace platform::criware::atom {

// Status values of a player.
enum : int32_t { kStatusStop = 0, kStatusPlaying = 2 };
// Formats a player can be set to (only the record is kept).
enum : int32_t { kFormatAdx = 1, kFormatHca = 3 };

bool InitializeLibrary();
void FinalizeLibrary();
bool IsLibraryInitialized();
// Library starts not yet undone (tests).
int32_t LibraryInitCount();

// An id (never 0) while the library is initialised, else 0.
uint32_t CreateDbas();
void DestroyDbas(uint32_t id);

struct WaveBank;
// Reads the bank's table of contents and waves synchronously; none (with
// the reason) when the file is missing or any range lies outside it.
base::Result<WaveBank*> LoadWaveBank(const char* path);
// Parses a bank image already in memory (the fuzz target's entry).
base::Result<WaveBank*> ParseWaveBank(const uint8_t* data, size_t size);
void ReleaseWaveBank(WaveBank* bank);
uint32_t WaveBankCount(const WaveBank* bank);
// True when the bank holds a playable wave at the index.
bool WaveBankHasWave(const WaveBank* bank, int32_t index);

struct VoicePoolConfig {
  uint32_t identifier = 0;
  uint32_t voices = 1;
  uint32_t maxChannels = 2;
  uint32_t maxSamplingRate = 48000;
  bool streaming = true;
  int32_t rendererType = 2;
  uint32_t decodeLatency = 0;
};
struct VoicePool;
VoicePool* AllocateVoicePool(const VoicePoolConfig& config);
void FreeVoicePool(VoicePool* pool);

struct Player;
// None while the library is not initialised.
Player* CreatePlayer();
void DestroyPlayer(Player* player);
void SetFormat(Player* player, int32_t format);
void SetNumChannels(Player* player, int32_t channels);
void SetSamplingRate(Player* player, int32_t rate);
int32_t GetFormat(const Player* player);
int32_t GetNumChannels(const Player* player);
int32_t GetSamplingRate(const Player* player);
void SetWave(Player* player, const WaveBank* bank, int32_t index);
void SetStartTime(Player* player, int64_t ms);
// Starts the wave set (a playback of its own; a playing one is stopped
// first). Returns the playback id; the status is 2 while it plays.
uint32_t Start(Player* player);
void Stop(Player* player);
int32_t GetStatus(Player* player);
void SetVolume(Player* player, float volume);
// Applies the volume to the playback playing now.
void UpdateAll(Player* player);
// Starts made so far (tests).
uint32_t StartCount(const Player* player);

void PausePlayback(uint32_t playbackId, bool pause);
bool IsPlaybackPaused(uint32_t playbackId);
// Milliseconds played since the playback's start (pauses excluded); -1 for
// a playback that is not the player's current one.
int64_t GetPlaybackTime(uint32_t playbackId);

// Feeds every player's voice and ends finished playbacks.
void ExecuteServer();

}  // namespace platform::criware::atom

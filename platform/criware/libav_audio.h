// A movie's sound for the libav movie kit: one audio stream of the movie
// decoded, resampled to 48000 Hz stereo float and played in 256-frame
// blocks on a source voice of an audio engine of its own (platform/xaudio2:
// the SDL audio device, the file sink where none opens, or a test device).
// The player feeds it the stream's packets as it reads the file and pumps
// the decoded samples into the voice; an engine that cannot be made leaves
// the movie silent.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct AVStream;
struct AVPacket;

namespace platform::criware {

class LibavAudio {
 public:
  // Nothing when the stream's decoder or the audio engine cannot be opened.
  static std::unique_ptr<LibavAudio> Open(const AVStream* stream);
  ~LibavAudio();
  LibavAudio(const LibavAudio&) = delete;
  LibavAudio& operator=(const LibavAudio&) = delete;

  int StreamIndex() const { return streamIndex_; }
  // Decodes one packet of the stream (null: the stream's end).
  void Decode(const AVPacket* packet);
  // Queues the decoded samples on the voice in whole blocks; `final` also
  // plays out a last partial block, padded with silence.
  void Pump(bool final = false);
  // Empties the decoder; `dropQueued` also drops the samples not yet played.
  void Flush(bool dropQueued);
  void SetPlaying(bool on);
  void SetVolume(float volume) { volume_ = volume; }
  // Blocks played by the voice so far.
  uint64_t BlocksPlayed() const;
  // Movie sounds open in the process (audio clients held).
  static int OpenCount();

 private:
  struct Impl;
  explicit LibavAudio(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  int streamIndex_ = -1;
  float volume_ = 1.0f;
};

}  // namespace platform::criware

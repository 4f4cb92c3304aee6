// The game's movie kit on libavformat and libavcodec: the file's first
// video stream decoded into Y, U and V planes (converted with libswscale
// when not yuv420p), time from the stream's time base, pictures due by a
// monotonic play clock that pause freezes, and the chosen audio track
// (0: the file's first audio stream, 1: its second) played from the start
// through a voice of its own (libav_audio.h). Pictures larger than
// 1920 x 1080 and files that do not open or hold no video fail at header
// decoding (state 7); a damaged stream ends the movie (state 6). Once the
// kit watches the audio endpoints, a change of output device (SDL's audio
// device events) while a movie's sound plays reports the device invalidated.
#pragma once
#include "platform/criware/mana.h"

namespace platform::criware {

class LibavKit : public ManaKit {
 public:
  void SetErrorCallback(ManaErrorCallback callback) override { callback_ = callback; }
  const char* FormatErrorMessage(const char* errorId) override { return errorId ? errorId : ""; }
  void SetAtomAllocator(ManaAlloc, ManaFree, void*) override {}
  void SetManaAllocator(ManaAlloc, ManaFree, void*) override {}
  bool InitializeAtom() override;
  bool InitializeMana() override;
  void FinalizeMana() override { manaUp_ = false; }
  void FinalizeAtom() override { atomUp_ = false; }
  std::unique_ptr<ManaPlayer> CreatePlayer() override;
  void ExecuteCommonServer() override {}
  void SyncMasterTimer() override {}
  void ExecuteManaServer() override {}
  bool IsAudioDeviceInvalidated() override;
  // Registers the kit for the window layer's audio-endpoint changes (once a
  // process; SDL audio starts for it).
  void WatchAudioEndpoints();

  void ReportError(const char* id) const {
    if (callback_) callback_(id, 0, 0, nullptr);
  }

 private:
  ManaErrorCallback callback_ = nullptr;
  bool atomUp_ = false;
  bool manaUp_ = false;
};

}  // namespace platform::criware

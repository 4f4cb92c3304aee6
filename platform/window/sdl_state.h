// SDL start-up shared by the window, message-queue and audio-endpoint code of
// this folder and the audio device of platform/xaudio2 (not for game code).
#pragma once

namespace platform::window {

// Start SDL's event and video subsystems on first use. Without a display
// the video driver falls back to SDL's dummy driver. False when SDL cannot
// start at all.
bool EnsureSdlEvents();
bool EnsureSdlVideo();
bool SdlVideoStarted();
// Starts the audio subsystem (falling back to the dummy driver) so that its
// device events arrive; the devices present at start are not reported.
bool EnsureSdlAudio();
// Wakes a GetMessageA that waits for SDL events (any thread).
void WakeMessageLoop();
// Called by the message queue for each audio device that appears or goes.
void NotifyAudioDeviceChange(bool capture);

}  // namespace platform::window

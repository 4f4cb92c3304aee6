// The process entry and the main thread: the window, the message loop that
// delivers window events to WindowProc, the audio-endpoint watcher, and the
// ordered shutdown when the loop ends.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/window/audio_endpoint.h"
#include "platform/window/window.h"

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand);
platform::window::LRESULT WindowProc(HWND window, UINT message, platform::window::WPARAM wParam,
                                     platform::window::LPARAM lParam);

// Forwarders to game sound and the sound library.
void SoundAttachWindow();
void SoundSuspend();
void SoundResume();

// Bit 0: the sound output is attached to the window (1 at start). The
// endpoint watcher clears it; the message loop re-attaches and sets it.
extern std::atomic<uint32_t> gSoundReattachLatch;
// Window state of the procedure.
extern uint8_t gSkipNextSize;
extern uint8_t gInSizeMove;
// The game window (null when it could not be created).
extern HWND gMainWindow;
// True while the window is minimised (read by battle code).
extern uint8_t gMinimised;
// Mouse position in the 1280 x 720 layout space.
extern int32_t gMouseLayoutX;
extern int32_t gMouseLayoutY;
// Wheel accumulators: the first grows for each message with a negative
// delta, the second for a positive one, by gWheelStep; readers consume them.
extern int32_t gWheelDownAccum;
extern int32_t gWheelUpAccum;
extern int32_t gWheelStep;  // 8 at start

// What the message loop does after dispatching each message: re-attach the
// sound output when the latch was cleared, and follow an overlay change.
void AfterMessage();

// The audio-endpoint watcher; one instance lives for the whole process.
class CMMNotificationClient final : public platform::window::IMMNotificationClient {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT OnDeviceStateChanged(const wchar_t* deviceId, uint32_t newState) override;
  HRESULT OnDeviceAdded(const wchar_t* deviceId) override;
  HRESULT OnDeviceRemoved(const wchar_t* deviceId) override;
  HRESULT OnDefaultDeviceChanged(platform::window::EDataFlow flow, platform::window::ERole role,
                                 const wchar_t* deviceId) override;
  HRESULT OnPropertyValueChanged(const wchar_t* deviceId, const platform::window::PROPERTYKEY key) override;

 private:
  std::atomic<uint32_t> refs_{1};
};
extern CMMNotificationClient gNotificationClient;

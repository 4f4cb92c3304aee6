// The audio-endpoint watcher, on SDL's audio device events.
//
// A client registered with RegisterEndpointNotificationCallback hears, on
// the main thread while it reads messages (GetMessageA), of every audio
// output or capture device that appears or disappears after start-up: each
// such change may move the default device, so the client's
// OnDefaultDeviceChanged is called with the device's flow (render for
// output, capture for input) and the console role. The devices present at
// start-up are not reported.
#pragma once
#include <cstdint>

#include "platform/win32/wintypes.h"

namespace platform::window {

using ::GUID;
using ::HRESULT;

struct PROPERTYKEY {
  GUID fmtid;
  uint32_t pid;
};

enum EDataFlow : int { eRender = 0, eCapture = 1, eAll = 2 };
enum ERole : int { eConsole = 0, eMultimedia = 1, eCommunications = 2 };

constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IMMNotificationClient = {
    0x7991EEC9, 0x7E89, 0x4D85, {0x83, 0x90, 0x6C, 0x70, 0x3C, 0xEC, 0x60, 0xC0}};

class IMMNotificationClient : public ::IUnknown {
 public:
  virtual HRESULT OnDeviceStateChanged(const wchar_t* deviceId, uint32_t newState) = 0;
  virtual HRESULT OnDeviceAdded(const wchar_t* deviceId) = 0;
  virtual HRESULT OnDeviceRemoved(const wchar_t* deviceId) = 0;
  virtual HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, const wchar_t* deviceId) = 0;
  virtual HRESULT OnPropertyValueChanged(const wchar_t* deviceId, const PROPERTYKEY key) = 0;

 protected:
  ~IMMNotificationClient() = default;
};

struct DeviceEnumerator;
// Null when the audio subsystem cannot start (no endpoint notifications then).
DeviceEnumerator* CreateDeviceEnumerator();
HRESULT RegisterEndpointNotificationCallback(DeviceEnumerator* enumerator, IMMNotificationClient* client);

}  // namespace platform::window

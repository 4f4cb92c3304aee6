/*
 * Keeps one process-wide list of clients and calls them when an audio device comes or goes.
 * Creating the enumerator starts SDL audio, and gLock guards both the enumerator pointer and its
 * list.
 */
#include "platform/window/audio_endpoint.h"

#include <mutex>
#include <vector>

#include "platform/window/sdl_state.h"

namespace platform::window {

struct DeviceEnumerator {
  std::vector<IMMNotificationClient*> clients;
};

namespace {
std::mutex gLock;
DeviceEnumerator* gEnumerator = nullptr;
}  // namespace

DeviceEnumerator* CreateDeviceEnumerator() {
  if (!EnsureSdlAudio()) return nullptr;
  std::lock_guard<std::mutex> g(gLock);
  // One enumerator serves the process; it lives until the process ends.
  if (!gEnumerator) gEnumerator = new DeviceEnumerator;
  return gEnumerator;
}

HRESULT RegisterEndpointNotificationCallback(DeviceEnumerator* enumerator, IMMNotificationClient* client) {
  if (!enumerator || !client) return E_FAIL;
  std::lock_guard<std::mutex> g(gLock);
  // The list holds raw pointers, so this reference keeps the client alive while it is listed.
  client->AddRef();
  enumerator->clients.push_back(client);
  return S_OK;
}

void NotifyAudioDeviceChange(bool capture) {
  std::vector<IMMNotificationClient*> clients;
  {
    std::lock_guard<std::mutex> g(gLock);
    if (!gEnumerator) return;
    // Calling from a copy, outside the non-recursive lock, lets a callback register another client
    // without deadlock.
    clients = gEnumerator->clients;
  }
  for (IMMNotificationClient* c : clients) c->OnDefaultDeviceChanged(capture ? eCapture : eRender, eConsole, nullptr);
}

}  // namespace platform::window

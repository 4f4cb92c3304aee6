// A local stand-in for the platform client library (Steamworks): no client
// is connected (no pipe), the user counts as logged on, big-picture mode is
// off, and the callback pump counts its calls and delivers the callbacks a
// test raised to the objects registered for their id (the overlay's among
// them). Without a pipe there is no controller to pulse.
#pragma once
#include <cstddef>
#include <cstdint>

using HSteamPipe = int32_t;

// Succeeds unless a test made it fail; reads the user stats (steam_user_stats.h).
bool SteamAPI_Init();
// 0: no client connected.
HSteamPipe SteamAPI_GetHSteamPipe();
void SteamAPI_RunCallbacks();

// The overlay was shown (m_bActive != 0) or hidden.
struct GameOverlayActivated_t {
  static constexpr int k_iCallback = 331;
  uint8_t m_bActive;
};

// A callback object; Run gets the callback's record.
class CCallbackBase {
 public:
  virtual ~CCallbackBase() = default;
  virtual void Run(void* param) = 0;
};
// Registers an object for a callback id; unregistering forgets it.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int id);
void SteamAPI_UnregisterCallback(CCallbackBase* callback);

class ISteamUser {
 public:
  bool BLoggedOn();
};

class ISteamUtils {
 public:
  bool IsSteamInBigPictureMode();
  uint32_t GetAppID();
};

ISteamUser* SteamUser();
ISteamUtils* SteamUtils();

namespace platform::steam {
// Number of SteamAPI_RunCallbacks calls so far (for tests).
uint64_t SteamCallbackRuns();
// Queues a callback record for the next SteamAPI_RunCallbacks (for tests:
// the client would raise it).
void RaiseSteamCallback(int id, const void* data, size_t size);
// Tests: the user logs off (false) or on again; BLoggedOn answers it.
void SetSteamLoggedOn(bool on);
}  // namespace platform::steam

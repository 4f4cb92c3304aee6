// A local stand-in for the platform client library (Steamworks): no client
// is connected (no pipe), the user counts as logged on, big-picture mode is
// off, and the callback pump does nothing but count its calls.
#pragma once
#include <cstdint>

using HSteamPipe = int32_t;

// Succeeds unless a test made it fail; reads the user stats (steam_user_stats.h).
bool SteamAPI_Init();
// 0: no client connected.
HSteamPipe SteamAPI_GetHSteamPipe();
void SteamAPI_RunCallbacks();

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

namespace plat {
// Number of SteamAPI_RunCallbacks calls so far (for tests).
uint64_t SteamCallbackRuns();
}  // namespace plat

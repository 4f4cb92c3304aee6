// The apps interface of the platform client stand-in: the language the user
// chose for the game in the client. The stand-in answers the name a test set
// ("english" until then), and the pipe a test set stands for a running client.
#pragma once
#include "platform/steam/steam_api.h"

class ISteamApps {
 public:
  // The client's language name for the game ("english", "koreana", ...).
  const char* GetCurrentGameLanguage();
};

ISteamApps* SteamApps();

namespace platform::steam {
// The pipe SteamAPI_GetHSteamPipe answers: 0 (no client) unless a test set one.
HSteamPipe SteamTestPipe();
void SetSteamTestPipe(HSteamPipe pipe);
// The name GetCurrentGameLanguage answers (for tests; cut to 63 characters).
void SetSteamGameLanguage(const char* name);
}  // namespace platform::steam

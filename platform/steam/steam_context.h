// The Steam interface context: the client interfaces the game asks (the user
// interface for BLoggedOn, the utilities interface for big-picture mode, the
// apps interface for the game's language), filled on first use.
#pragma once

class ISteamUser;
class ISteamUtils;
class ISteamApps;

struct SteamContext {
  ISteamUser* user = nullptr;
  ISteamUtils* utils = nullptr;
  ISteamApps* apps = nullptr;
};

// Fills the context when it is empty.
void SteamContextInit(SteamContext* context);
// The process-wide context.
SteamContext* GetSteamContext();

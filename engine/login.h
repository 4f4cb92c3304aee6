// The log-in task that polls the save-storage worker, and the platform
// session queries (signed in, logged on, active user).
#pragma once
#include <cstdint>

// Services of higher layers reached by the log-in code; the start-up
// installs them. Missing ones count as "nothing" (nothing to poll, Steam not
// available, not busy).
struct LoginHooks {
  void (*pollSaveStorage)();
  bool (*steamInit)();
  // Fills the Steam interface context when empty and asks BLoggedOn.
  bool (*steamLoggedOn)();
  bool (*isSystemBusy)();
  void (*setActiveUser)(int index);
};
void SetLoginHooks(const LoginHooks& hooks);
const LoginHooks& GetLoginHooks();

// Two words of the save code that the log-in start clears.
extern int32_t gLoginSaveWords[2];
void LoginTaskInit();
void LoginPollSaveStorage();
bool IsUserSignedIn();
bool IsSteamUserLoggedOn();
bool GetUserPlatformState();
bool GetActiveUserIndex(int32_t* out);
void SelectActiveUser(int index);
bool PlatformQueryStubA();
bool PlatformQueryStubB(void* unused);

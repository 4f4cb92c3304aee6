// The log-in task and the platform session queries.
#include "engine/login.h"

#include "engine/task.h"
#include "engine/user_tables.h"

namespace {

TaskHandle gLoginTask = 0;
LoginHooks gHooks{};

// Each run of the task makes one poll through the hook.
void LoginTask(TaskHandle) { LoginPollSaveStorage(); }

}  // namespace

int32_t gLoginSaveWords[2] = {0, 0};

void SetLoginHooks(const LoginHooks& hooks) { gHooks = hooks; }
const LoginHooks& GetLoginHooks() { return gHooks; }

void LoginTaskInit() {
  // Cleared before the task exists, so its first poll finds both words at zero.
  gLoginSaveWords[0] = gLoginSaveWords[1] = 0;
  TaskCreate(&gLoginTask, 1, LoginTask, 252, nullptr, "TaskWorkLogin");
}

void LoginPollSaveStorage() {
  if (gHooks.pollSaveStorage) gHooks.pollSaveStorage();
}

// Takes a user to be signed in without asking any hook.
bool IsUserSignedIn() { return true; }

bool IsSteamUserLoggedOn() {
  // Initialisation is asked for on each call and must succeed before the log-on query is made; a
  // missing hook for either gives false.
  if (!gHooks.steamInit || !gHooks.steamInit()) return false;
  return gHooks.steamLoggedOn ? gHooks.steamLoggedOn() : false;
}

bool GetUserPlatformState() { return gHooks.isSystemBusy ? gHooks.isSystemBusy() : false; }

bool GetActiveUserIndex(int32_t* out) {
  // A null out skips the copy; the result is true either way.
  if (out) *out = gScriptPadBits[kActiveUserWord];
  return true;
}

void SelectActiveUser(int index) {
  if (gHooks.setActiveUser) gHooks.setActiveUser(index);
}

bool PlatformQueryStubA() { return false; }
bool PlatformQueryStubB(void*) { return false; }

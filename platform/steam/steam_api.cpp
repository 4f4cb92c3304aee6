#include "platform/steam/steam_api.h"

#include <atomic>

#include "platform/steam/steam_user_stats.h"

namespace {
std::atomic<uint64_t> gCallbackRuns{0};
ISteamUser gUser;
ISteamUtils gUtils;
}  // namespace

bool SteamAPI_Init() { return plat::InitUserStats(); }
HSteamPipe SteamAPI_GetHSteamPipe() { return 0; }
void SteamAPI_RunCallbacks() {
  gCallbackRuns.fetch_add(1, std::memory_order_relaxed);
  plat::DeliverUserStatsNotices();
}

bool ISteamUser::BLoggedOn() { return true; }
bool ISteamUtils::IsSteamInBigPictureMode() { return false; }
AppId_t ISteamUtils::GetAppID() { return plat::kStandInAppId; }

ISteamUser* SteamUser() { return &gUser; }
ISteamUtils* SteamUtils() { return &gUtils; }

namespace plat {
uint64_t SteamCallbackRuns() { return gCallbackRuns.load(std::memory_order_relaxed); }
}  // namespace plat

#include "platform/steam/steam_apps.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {
std::atomic<HSteamPipe> gTestPipe{0};
std::mutex gLanguageLock;
char gLanguage[64] = "english";
ISteamApps gApps;
}  // namespace

const char* ISteamApps::GetCurrentGameLanguage() {
  // The name is copied into a per-thread buffer so that a later change by a
  // test cannot alter a text a caller still reads.
  thread_local char copy[64];
  std::lock_guard<std::mutex> g(gLanguageLock);
  std::memcpy(copy, gLanguage, sizeof copy);
  return copy;
}

ISteamApps* SteamApps() { return &gApps; }

HSteamPipe platform::steam::SteamTestPipe() { return gTestPipe.load(std::memory_order_relaxed); }
void platform::steam::SetSteamTestPipe(HSteamPipe pipe) { gTestPipe.store(pipe, std::memory_order_relaxed); }

void platform::steam::SetSteamGameLanguage(const char* name) {
  std::lock_guard<std::mutex> g(gLanguageLock);
  std::strncpy(gLanguage, name ? name : "", sizeof gLanguage - 1);
  gLanguage[sizeof gLanguage - 1] = '\0';
}

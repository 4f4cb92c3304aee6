/*
 * Fills a SteamContext once with the three client interfaces; a non-null user pointer marks it as
 * already filled.
 */
#include "platform/steam/steam_context.h"

#include "platform/steam/steam_api.h"
#include "platform/steam/steam_apps.h"

void SteamContextInit(SteamContext* context) {
  if (!context || context->user) return;
  context->user = SteamUser();
  context->utils = SteamUtils();
  context->apps = SteamApps();
}

SteamContext* GetSteamContext() {
  static SteamContext context;
  return &context;
}

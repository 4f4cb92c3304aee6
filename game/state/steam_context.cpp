/*
 * Fills one shared, lazily built context with the Steam user and utilities interface pointers.
 */
#include "game/state/steam_context.h"

#include "platform/steam/steam_api.h"

void SteamContextInit(SteamContext* context) {
  if (!context || context->user) return;
  context->user = SteamUser();
  context->utils = SteamUtils();
}

SteamContext* GetSteamContext() {
  static SteamContext context;
  return &context;
}

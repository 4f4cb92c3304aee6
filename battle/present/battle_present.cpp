/*
 * Passes the resident data load on to the HUD's start-information loader.
 */
#include "battle/present/battle_present.h"

#include "battle/present/hud/hud_manager.h"

void BTL::LoadBtl2DResidentData() { LoadStartInfoData(); }

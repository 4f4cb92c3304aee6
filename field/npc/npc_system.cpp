#include "field/npc/npc_system.h"

#include <cstdint>

#include "field/npc/ai_area.h"
#include "field/object/field_data_manager.h"
#include "game/save/save_image.h"

namespace {
// The persons' block, plain bytes until the persons come.
uint8_t gStandbyEnemy[3112];
}  // namespace

void AiObjectPoolInit() {
  AiAreaPoolReset();
  game::save::RegisterPlainBlock("STANDBYENEMY", gStandbyEnemy, sizeof gStandbyEnemy, 128);
}

void ReleaseNpcMapAiData() {
  AiAreaReleaseAll();
  ReleaseMapAiData();
}

bool MotionCondNpc(int, uint64_t, float) { return false; }

bool IsNpcChara(uint64_t) { return false; }
void ReleaseNpcByChara(uint64_t) {}

#include "battle/core/battle_system.h"

#include <cstring>
#include <vector>

#include "battle/core/battle_pack.h"
#include "engine/file/load_file.h"
#include "engine/math.h"
#include "engine/memory.h"

namespace {
struct alignas(16) BattleParams {
  uint8_t bytes[256];
};
BattleParams gParams;

}  // namespace

void BTL::InitBattleSystem() {
  std::memset(&gParams, 0, sizeof gParams);
  float point[2] = {640.0f, 360.0f};
  int32_t encounters = 1;
  std::memcpy(gParams.bytes, point, sizeof point);
  std::memcpy(gParams.bytes + sizeof point, &encounters, sizeof encounters);
  BTL::LoadBtlPack();
}

void BTL::LoadBtlSystemBgData() {}

bool BTL::IsBattleActive(int, uint32_t* out) {
  if (out) *out = 0;
  return false;
}

uint8_t* BTL::BattleParam() { return gParams.bytes; }

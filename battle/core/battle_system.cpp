#include "battle/core/battle_system.h"

#include <cstring>
#include <vector>

#include "battle/core/battle_tables.h"
#include "engine/file/load_file.h"
#include "engine/math.h"
#include "engine/memory.h"

namespace {
struct alignas(16) BattleParams {
  uint8_t bytes[256];
};
BattleParams gParams;

void LoadStatusTable(const char* name, base::Status (*load)(const uint8_t*, size_t)) {
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(name, &size, false, false);
  base::Status s = data ? load(static_cast<const uint8_t*>(*data), size) : base::Status(data.error());
  if (data) MemFree(*data);
  if (!s) DebugPrintf("battle table refused: %s\n", s.error().In(name).ToString().c_str());
}
}  // namespace

void BTL::InitBattleSystem() {
  std::memset(&gParams, 0, sizeof gParams);
  float point[2] = {640.0f, 360.0f};
  int32_t encounters = 1;
  std::memcpy(gParams.bytes, point, sizeof point);
  std::memcpy(gParams.bytes + sizeof point, &encounters, sizeof encounters);
  LoadStatusTable(BTL::kLevelTableFile, BTL::CKz5BtlFileLV::Load);
  LoadStatusTable(BTL::kSkillTableFile, BTL::CKz5BtlFileSK::Load);
  LoadStatusTable(BTL::kArtsTableFile, BTL::CKz5BtlFileMA::Load);
  LoadStatusTable(BTL::kStrategyTableFile, BTL::CKz5BtlFileTA::Load);
}

void BTL::LoadBtlSystemBgData() {}

bool BTL::IsBattleActive(int, uint32_t* out) {
  if (out) *out = 0;
  return false;
}

uint8_t* BTL::BattleParam() { return gParams.bytes; }

const void* BTL::CKz5BtlFileSL::FindSet(const char*) { return nullptr; }

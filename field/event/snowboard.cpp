// The snowboard records, their save block and the scripts' commands.
#include "field/event/snowboard.h"

#include <cstring>

#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/drema/drema_handles.h"

namespace {

// Keeps eight snowboard records and one working buffer in static arrays and lets scripts reach
// both through raw pointers. A script asks for the working buffer, fills it in place, then has it
// copied over a record. Only the records go into the save; both arrays are made known to the
// script runtime as native memory.
constexpr int32_t kCarryBonus = 11;
alignas(16) uint8_t gRecords[kSnowBoardBlockSize];
alignas(16) uint8_t gWork[kSnowBoardRecordSize];

using script::commands::AddressResult;
using script::commands::IntArg;

uint64_t GetBufferCommand(ScriptCall* call) { return AddressResult(GetSnowBoardBuffer(IntArg(call, 0))); }
uint64_t GetBufferSizeCommand(ScriptCall*) { return kSnowBoardRecordSize; }
uint64_t SetBufferCommand(ScriptCall* call) {
  SetSnowBoardBuffer(IntArg(call, 0));
  return 0;
}

}  // namespace

void RegisterSnowBoardSaveBlock() {
  game::save::RegisterPlainBlock("SnowBoard", gRecords, sizeof gRecords, 128);
  // Scripts fill the buffers through the pointers the commands hand out.
  script::drema::AddNativeBlock(gRecords, sizeof gRecords);
  script::drema::AddNativeBlock(gWork, sizeof gWork);
}

bool LoadSnowBoardRecords(const uint8_t* image, size_t size) {
  const uint8_t* block = nullptr;
  uint32_t length = 0;
  if (!FindSaveBlock("SnowBoard", &block, &length, image, size)) return false;
  // Without the bonus the records stay as they are and the answer is still true: the result says
  // that the block was found, not that it was copied.
  if (!GetGameData().TestGradeBonus(kCarryBonus)) return true;
  // Cleared first because a shorter block fills only the start: 81,920 bytes would set record 0
  // and leave records 1 to 7 zero.
  std::memset(gRecords, 0, sizeof gRecords);
  std::memcpy(gRecords, block, length < sizeof gRecords ? length : sizeof gRecords);
  return true;
}

uint8_t* GetSnowBoardBuffer(int32_t index) {
  // Tested before the range check, which would refuse -1.
  if (index == -1) return gWork;
  if (index < 0 || index >= kSnowBoardRecords) return nullptr;
  return gRecords + size_t(index) * kSnowBoardRecordSize;
}

bool SetSnowBoardBuffer(int32_t index) {
  if (index < 0 || index >= kSnowBoardRecords) return false;
  std::memcpy(GetSnowBoardBuffer(index), gWork, kSnowBoardRecordSize);
  return true;
}

void RegisterSnowBoardCommands() {
  script::RegisterCommand(942, GetBufferCommand);
  script::RegisterCommand(943, GetBufferSizeCommand);
  script::RegisterCommand(944, SetBufferCommand);
}

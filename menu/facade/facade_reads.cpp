// Texts by id and bounded words of table records for the facade families.
#include "menu/facade/facade_reads.h"

#include "base/bytes.h"
#include "battle/core/tables/table_view.h"
#include "game/state/game_data.h"

namespace MenuIF::facade {

std::string Text(uint32_t id) {
  const game::state::GameDataHooks& h = game::state::GetGameDataHooks();
  // An unset hook reads like an id without a text, and the returned string is a copy, so callers
  // don't depend on the hook's buffer.
  const char* text = id && h.textById ? h.textById(id) : nullptr;
  return text ? std::string(text) : std::string();
}

uint32_t TableWord(const menu::book::MenuTable* table, int32_t index, int32_t word) {
  const uint8_t* r = table ? table->GetRecord(index) : nullptr;
  // Only whole words count: a 10-byte record has words 0 and 1.
  return r && word >= 0 && uint32_t(word) < table->GetRecordSize() / 4 ? base::LoadU32LE(r + 4 * word) : 0;
}

bool HasRecordWord(const uint8_t* record, int32_t word) {
  // The word's end must fit: length 12 admits word 2 (3 * 4 = 12) but not 3. The 64-bit sum keeps
  // a huge index from wrapping to a small offset.
  return record && word >= 0 && (uint64_t(word) + 1) * 4 <= BTL::BtlLength(record);
}

int32_t RecordWord(const uint8_t* record, int32_t word) {
  // The -1 from WordAfter fails the check and so reads as 0.
  return HasRecordWord(record, word) ? BTL::BtlI32(record, uint32_t(word) * 4) : 0;
}

float RecordFloat(const uint8_t* record, int32_t word) {
  return HasRecordWord(record, word) ? BTL::BtlF32(record, uint32_t(word) * 4) : 0.0f;
}

}  // namespace MenuIF::facade

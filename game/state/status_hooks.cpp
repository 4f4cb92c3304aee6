// The status hooks and the checked reads of table records through them.
#include "game/state/status_hooks.h"

#include <cstring>

#include "base/bytes.h"

namespace game::state {
namespace {
// One copy serves the whole program. Its pointers start null, so the readers below already answer
// before any hook is installed.
StatusHooks gHooks;
}  // namespace

void SetStatusHooks(const StatusHooks& hooks) { gHooks = hooks; }
const StatusHooks& GetStatusHooks() { return gHooks; }

// Only whole words count: a 10-byte record has Words() 2, so i = 2 answers 0 although two bytes
// remain.
int32_t TableRecord::Word(uint32_t i) const {
  return data && i < Words() ? int32_t(base::LoadU32LE(data + 4 * size_t(i))) : 0;
}

float TableRecord::Float(uint32_t i) const {
  const uint32_t bits = uint32_t(Word(i));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The range test must precede the cast, because converting an out-of-range float to an integer is
// undefined. NaN fails both comparisons; exactly -2147483648 also gives 0.
int32_t TableRecord::Trunc(uint32_t i) const {
  const float f = Float(i);
  return f > -2147483648.0f && f < 2147483648.0f ? int32_t(f) : 0;
}

namespace {
// With idWord 2 a record needs at least 12 bytes to pass; a shorter one becomes the empty record.
TableRecord Checked(TableRecord r, uint32_t idWord) { return r.Words() > idWord ? r : TableRecord{}; }
}  // namespace

TableRecord FindSkill(int32_t id) {
  return gHooks.skillById ? Checked(gHooks.skillById(id), SkillWords::kId) : TableRecord{};
}
TableRecord FindArts(int32_t id) {
  return gHooks.artsById ? Checked(gHooks.artsById(id), ArtsWords::kId) : TableRecord{};
}
int32_t SkillCount() { return gHooks.skillCount ? gHooks.skillCount() : 0; }
TableRecord SkillAt(int32_t index) {
  return gHooks.skillAt ? Checked(gHooks.skillAt(index), SkillWords::kId) : TableRecord{};
}
int32_t ArtsCount() { return gHooks.artsCount ? gHooks.artsCount() : 0; }
TableRecord ArtsAt(int32_t index) {
  return gHooks.artsAt ? Checked(gHooks.artsAt(index), ArtsWords::kId) : TableRecord{};
}
TableRecord LevelTable() { return gHooks.levelTable ? gHooks.levelTable() : TableRecord{}; }

}  // namespace game::state

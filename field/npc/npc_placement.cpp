// The placement's variant choice.
#include "field/npc/npc_placement.h"

#include <cstring>

#include "engine/crt.h"
#include "field/npc/standby_enemy.h"
#include "field/object/enemy_files.h"
#include "field/object/field_row.h"
#include "field/object/npc_files.h"

namespace {

// Picks which variant of a person or enemy entry a placement creates. Both choosers walk the
// entry's variants from index 0, return the first that passes the progress, visibility and weather
// or night tests, and give -1 when the rows run out. Enemies also pass a standby check, an
// appearance roll and a map number check. Rows are read by byte offset, so the offsets must match
// the table layout.
constexpr uint32_t kPersonHidden = 0x100, kEnemyHidden = 0x40, kAnyWeather = 0x8000;

// Both ends are included: a range of 10 to 20 accepts 10 and 20 but not 21.
bool InRange(const FieldRow& v, uint32_t progress) { return v.U32(0) <= progress && progress <= v.U32(4); }

// Ignores case and takes null as no match, so weather and map names may be missing.
bool StartsWith(const char* s, const char* prefix) {
  return s != nullptr && engine::_strnicmp(s, prefix, std::strlen(prefix)) == 0;
}

// Without a supplied source the roll runs from 0 to 99.
int32_t Percent(const PlacementContext& game) { return game.percent ? game.percent() : engine::rand() % 100; }

// A defeated special enemy's symbol shows up only by its appearance value.
bool SpecialDefeated(const EnemyManageFile& manage, const char* symbol, const PlacementContext& game) {
  if (symbol == nullptr || game.specialDefeated == nullptr) return false;
  for (uint32_t i = 0, n = manage.GetCount(1); i < n; ++i) {
    const FieldRow row = manage.GetRowB(int32_t(i));
    const char* name = row ? manage.GetString(row.U64(0)) : nullptr;
    if (name == nullptr || engine::_stricmp(name, symbol) != 0) continue;
    const int32_t number = row.I32(8);
    // The first row with a matching name decides, and later rows are not searched. Numbers outside
    // 0 to 10 count as not defeated.
    return number >= 0 && number <= 10 && game.specialDefeated(number);
  }
  return false;
}

}  // namespace

bool IsNightWeather(const char* weather) { return StartsWith(weather, "night"); }

bool IsNumberedMysdMap(const char* map) { return StartsWith(map, "mysd") && !StartsWith(map, "mysd34"); }

// Bit 2 comes from the placement, bit 1 from the variant. An enemy with variant bit 0x20 and the
// goal brain flag gets 3; adding the keep flag leaves 2.
int32_t PlacementCreationBits(uint32_t variantBits, bool enemy, uint32_t placementBits) {
  int32_t bits = (placementBits & kPlaceGoalBrain) ? 2 : 0;
  if (!(placementBits & kPlaceKeepCreateBit) && (variantBits & (enemy ? 0x20u : 0x10u))) bits |= 1;
  return bits;
}

bool PersonVariantFits(const FieldRow& v, uint32_t progress, bool night, uint32_t placementBits) {
  if (!v) return false;
  if ((v.U32(28) & kPersonHidden) && !(placementBits & kPlaceHidden)) return false;
  return InRange(v, progress) && NpcVariantUsedAt(v, night);
}

bool EnemyVariantFits(const FieldRow& v, uint32_t progress, uint32_t weatherBit, uint32_t placementBits) {
  if (!v) return false;
  const uint32_t bits = v.U32(28);
  if ((bits & kEnemyHidden) && !(placementBits & kPlaceHidden)) return false;
  if (!InRange(v, progress)) return false;
  // The cast to 16 bits first stops sign extension: a stored 0x8000 would otherwise become
  // 0xFFFF8000 and match higher weather bits.
  return (bits & kAnyWeather) || (uint32_t(uint16_t(v.I16(38))) & weatherBit);
}

int32_t ChoosePersonVariant(const NpcDataFile& file, int32_t entryId, uint32_t placementBits,
                            const PlacementContext& game) {
  if (!file.IsReady() || !file.FindById(entryId)) return -1;
  const bool night = IsNightWeather(game.weather);
  for (int32_t j = 0;; ++j) {
    const FieldRow v = file.GetSubEntry(entryId, j);
    if (!v) return -1;
    if (PersonVariantFits(v, game.progress, night, placementBits)) return j;
  }
}

int32_t ChooseEnemyVariant(const EnemyDataFile& file, const EnemyManageFile& manage, int32_t entryId,
                           uint32_t placementBits, const PlacementContext& game) {
  if (!file.IsReady()) return -1;
  const FieldRow entry = file.FindById(entryId);
  if (!entry) return -1;
  const StandbyContext standby{game.areaValue, game.map ? game.map : "", game.mysdNumber};
  // Removal applies to the whole entry, so it is settled before any variant is looked at.
  if (IsStandbyEnemyRemoved(standby, uint32_t(entryId), entry.U32(24))) return -1;
  const uint32_t weather = NpcWeatherBit(game.weather);
  const bool mysd = IsNumberedMysdMap(game.map);
  for (int32_t j = 0;; ++j) {
    const FieldRow v = file.GetSubEntryById(entryId, j);
    if (!v) return -1;
    if (!EnemyVariantFits(v, game.progress, weather, placementBits)) continue;
    const int32_t appearance = v.I32(52);
    // The roll is made only for a defeated special enemy, and anew for each variant. An appearance
    // of 30 passes on rolls 0 to 30 and is skipped from 31.
    if (SpecialDefeated(manage, file.GetString(v.U64(8)), game) && appearance < Percent(game)) continue;
    // On these maps the appearance value must also equal the map number, so variants for other
    // numbers are passed over.
    if (mysd && appearance != game.mysdNumber) continue;
    return j;
  }
}

// The carry-over step of a new game from a cleared save.
#include "game/save/flow/carry_over.h"

#include <algorithm>
#include <cstring>

#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/map/world_map_hooks.h"
#include "game/save/flow/save_flow.h"
#include "game/save/save_image.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"

namespace {

using game::state::PartyData;

// The stored "PARTY_DATA" as a whole record (a shorter block reads as zeros
// beyond its end).
bool StoredPartyData(const uint8_t* image, size_t size, PartyData* out) {
  const uint8_t* block = nullptr;
  uint32_t length = 0;
  // On a missing block `out` stays unwritten, so callers may use it only after true.
  if (!FindSaveBlock("PARTY_DATA", &block, &length, image, size)) return false;
  std::memset(out, 0, sizeof *out);
  // A stored block longer than the record is cut at the record's size, which keeps the copy inside
  // `out`.
  std::memcpy(out, block, std::min<size_t>(length, sizeof *out));
  return true;
}

// One deduced type for both sides lets whole arrays be copied, which plain assignment cannot do,
// and makes arrays of different sizes a compile error.
template <class T>
void Take(T& to, const T& from) {
  std::memcpy(&to, &from, sizeof to);
}

void CarryPartyData(CGameData& g, const PartyData& old) {
  PartyData& d = g.data;
  if (g.TestGradeBonus(2)) {
    Take(d.held, old.held);
    for (int32_t id = 1; id < game::state::kItemIds; ++id) {
      game::state::ItemColumns c;
      const bool row = game::state::GetItemColumns(id, &c);
      // Items of kinds 10 and 11 stay behind unless their category is 39; an id without a table
      // row keeps its count.
      if (row && (c.kind == 10 || c.kind == 11) && c.category != 39) d.held[id] = 0;
      const int32_t count = d.held[id];
      // The copied count is taken out and handed in again, so it passes through SetItemCount
      // instead of standing as raw stored data.
      d.held[id] = 0;
      g.SetItemCount(id, count);
      // Asks for the count anew, so an item that ended at zero is not marked as held.
      if (row && c.collectable && g.GetItemCount(id) > 0) g.MarkItemEverHeld(id);
    }
  }
  if (g.TestGradeBonus(3)) d.money = old.money;
  if (g.TestGradeBonus(5)) Take(d.everHeld, old.everHeld);
  if (g.TestGradeBonus(6)) {
    Take(d.monsterBookBits, old.monsterBookBits);
    Take(d.encounteredBits, old.encounteredBits);
  }
  if (g.TestGradeBonus(7)) Take(d.recipeBits, old.recipeBits);
  if (g.TestGradeBonus(9)) Take(d.worldMapBits, old.worldMapBits);
  if (g.TestGradeBonus(10)) d.completionLevel = old.completionLevel;
  if (g.TestGradeBonus(11)) {
    d.partyDataA = old.partyDataA;
    d.highestMoney = old.highestMoney;
    d.moneySpent = old.moneySpent;
    d.downCounter = old.downCounter;
    d.partyDataD = old.partyDataD;
    d.bestClearTime = old.bestClearTime;
    d.partyDataC = old.partyDataC;
    d.battleTotalA = old.battleTotalA;
    d.battleTotalB = old.battleTotalB;
    d.battleRecord = old.battleRecord;
    d.maxDamage = old.maxDamage;
    d.bestGrade = old.bestGrade;
    d.maxHits = old.maxHits;
    d.damageTaken = old.damageTaken;
    d.damageDealt = old.damageDealt;
    d.totalBattleTime = old.totalBattleTime;
    d.fastestBattle = old.fastestBattle;
    d.partyDataI = old.partyDataI;
    d.partyDataJ = old.partyDataJ;
    d.battleCounter = old.battleCounter;
    d.battleTotalC = old.battleTotalC;
    d.battleTotalD = old.battleTotalD;
    d.partyDataK = old.partyDataK;
    d.arena30Time = old.arena30Time;
    d.spareRecord = old.spareRecord;
    Take(d.arenaRecords, old.arenaRecords);
    d.specialArenaRecord = old.specialArenaRecord;
    Take(d.skitBits, old.skitBits);
  }
  // Always.
  d.playTime = old.playTime;
  Take(d.strategySelection, old.strategySelection);
  // Takes the first three names only.
  std::memcpy(d.strategyNames, old.strategyNames, sizeof d.strategyNames[0] * 3);
  std::memset(d.cookHistory, 0, sizeof d.cookHistory);
  d.framesSinceCooking = 0;
  g.framesSinceLoad = 0;
  g.UpdateRates(3);
}

}  // namespace

namespace game::save {

// Reads the grade bonuses from the live game data, so they must be set before the call. Each part
// looks up its own block in the image, and a missing one skips that part while the rest still run.
bool CarryOverFromImage(const uint8_t* image, size_t size) {
  CGameData& g = GetGameData();
  PartyData old;
  if (StoredPartyData(image, size, &old)) CarryPartyData(g, old);
  // Each member takes its own stored record by the bonuses, then wears its
  // title again.
  for (int32_t c = 1; c <= 9; ++c) {
    if (CPCStatus* member = GetPCStatus(c)) {
      member->CarryOver(image, size);
      member->ReapplyTitle();
    }
  }
  CConfigData::Get()->CarryOver(image, size);
  // The world map taken over: its explored cells too.
  if (g.TestGradeBonus(9) && GetWorldMapHooks().carryOverFieldSave) GetWorldMapHooks().carryOverFieldSave(image, size);
  const uint8_t* scenario = nullptr;
  uint32_t length = 0;
  if (FindSaveBlock("Scenario", &scenario, &length, image, size)) {
    uint8_t* flags = ScenarioFlags();
    const struct {
      uint32_t byte;
      uint8_t mask;
    } bits[] = {{342, 0x10}, {501, 0x08}, {506, 0x08}, {509, 0xE0}, {510, 0x01}};
    for (const auto& b : bits) {
      // Flag byte b is stored at 4352 + b, so byte 342 needs a block longer than 4694 bytes; a
      // shorter block leaves that live byte as it is.
      if (4352 + b.byte >= length) continue;
      const uint8_t stored = scenario[4352 + b.byte];
      // Replaces the masked bits and keeps the others, so a live bit can also be cleared: for byte
      // 509 with mask 0xE0, live 0x40 and stored 0xA0 give 0xA0.
      flags[b.byte] = uint8_t((flags[b.byte] & ~b.mask) | (stored & b.mask));
    }
    if (g.TestGradeBonus(11)) {
      // The ends are exclusive: 336 to 367, 396 to 459 and 2360 to 2391. Work byte i is stored at
      // 256 + i, so the last one is read from 2647.
      const struct { uint32_t from, to; } ranges[] = {{336, 368}, {396, 460}, {2360, 2392}};
      for (const auto& r : ranges)
        for (uint32_t i = r.from; i < r.to; ++i)
          if (256 + i < length) ScenarioWorkArea()[i] = scenario[256 + i];
    }
  }
  // The result speaks for the snowboard records alone; a missing "PARTY_DATA" or "Scenario" does
  // not make it false.
  return LoadSnowBoardRecords(image, size);
}

}  // namespace game::save

bool CarryOverGameData() { return game::save::CarryOverFromImage(GetSaveImage(), GetSaveImageUsed()); }

// CarryPartyData does not copy the grade points, so they arrive only through this separate call.
// Without a stored block the current points stay.
void CarryOverPartyData() {
  PartyData old;
  if (StoredPartyData(GetSaveImage(), GetSaveImageUsed(), &old)) GetGameData().data.grade = old.grade;
}

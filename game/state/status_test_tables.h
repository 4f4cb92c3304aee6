// Test support: battle status sets written by the tools served through the
// status hooks, and a fresh game state (party, items, recipes) per test.
#pragma once
#include <cstring>
#include <map>
#include <vector>

#include "base/bytes.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"

namespace game::state::test_tables {

struct Set {
  tools::Bytes bytes;
  std::vector<TableRecord> records;
  std::map<int32_t, TableRecord> byId;

  // Records start at `first` (16 after a string-area header, 12 after a
  // plain one).
  void Assign(tools::Bytes set, uint32_t idWord, size_t first = 16) {
    bytes = std::move(set);
    records.clear();
    byId.clear();
    const uint32_t count = base::LoadU32LE(&bytes[8]);
    size_t at = first;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t length = base::LoadU32LE(&bytes[at]);
      TableRecord r{&bytes[at], length};
      records.push_back(r);
      byId[r.Word(idWord)] = r;
      at += length;
    }
  }
};

struct Tables {
  Set levels, skills, arts;
  std::map<int32_t, std::string> titleModels;
  std::vector<int32_t> titleIds;
  bool specialWeapons = false;
  int32_t camp = 0;
  int32_t fontRow = -1;
  int32_t language = 1;
};

inline Tables& T() {
  static Tables t;
  return t;
}

inline void InstallTestHooks() {
  StatusHooks h;
  h.levelTable = [] { return T().levels.records.empty() ? TableRecord{} : T().levels.records[0]; };
  h.skillCount = [] { return int32_t(T().skills.records.size()); };
  h.skillAt = [](int32_t i) {
    return i >= 0 && i < int32_t(T().skills.records.size()) ? T().skills.records[size_t(i)] : TableRecord{};
  };
  h.skillById = [](int32_t id) {
    auto it = T().skills.byId.find(id);
    return it == T().skills.byId.end() ? TableRecord{} : it->second;
  };
  h.artsCount = [] { return int32_t(T().arts.records.size()); };
  h.artsAt = [](int32_t i) {
    return i >= 0 && i < int32_t(T().arts.records.size()) ? T().arts.records[size_t(i)] : TableRecord{};
  };
  h.artsById = [](int32_t id) {
    auto it = T().arts.byId.find(id);
    return it == T().arts.byId.end() ? TableRecord{} : it->second;
  };
  h.titleModel = [](int32_t t) -> const char* {
    auto it = T().titleModels.find(t);
    return it == T().titleModels.end() ? "" : it->second.c_str();
  };
  h.titleCount = [] { return int32_t(T().titleIds.size()); };
  h.titleId = [](int32_t row) {
    return row >= 0 && row < int32_t(T().titleIds.size()) ? T().titleIds[size_t(row)] : 0;
  };
  h.specialWeapons = [] { return T().specialWeapons; };
  h.startCamp = [](int32_t p) { T().camp = p; };
  h.textLanguage = [] { return T().language; };
  h.setFontRow = [](int32_t row) { T().fontRow = row; };
  SetStatusHooks(h);
}

// A level table: level-1 values HP 100, TP 50 and parameters (table order
// 1, 3, 2, 4, 5, 6, 8) 10, 30, 20, 40, 50, 60, 80 for everyone, growth bases
// 1..9, ranges 10..90, multiplier 2, experience 100 x L, maximum skill
// points 5 x L.
inline void InstallLevelTable() {
  std::map<uint32_t, uint32_t> w;
  const float start[9] = {100, 50, 10, 30, 20, 40, 50, 60, 80};
  for (uint32_t c = 0; c < 9; ++c) {
    for (uint32_t i = 0; i < 9; ++i) {
      w[2 + 27 * c + i] = tools::FloatBits(start[i]);
      w[2 + 27 * c + 9 + i] = tools::FloatBits(float(i + 1));
      w[2 + 27 * c + 18 + i] = tools::FloatBits(float(10 * (i + 1)));
    }
    for (uint32_t L = 1; L <= 200; ++L) {
      w[245 + 200 * c + L - 1] = tools::FloatBits(2.0f);
      w[2245 + 200 * c + L - 1] = 5 * L;
    }
  }
  for (uint32_t L = 0; L < 200; ++L) w[2045 + L] = 100 * L;
  T().levels.Assign(tools::WriteLevelSet(w), 0, 12);
}

// Loads items into the table.
// Filler rows (id 3071, never indexed) make the table 1024 rows long so
// that ids up to 2047 are indexed.
inline void LoadItems(std::vector<tools::ItemRow> rows) {
  while (rows.size() < 1024) rows.push_back({3071, "", {}});
  const tools::ItemFiles f = tools::WriteItemFiles(rows);
  base::Result<ItemTableImage> t = ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false);
  GetItemData().Build(t ? std::move(*t) : ItemTableImage{});
}

// A clean game: tables cleared, the party data reset, records initialised.
inline void ResetGame() {
  T() = Tables{};
  InstallTestHooks();
  InstallLevelTable();
  GetItemData().Build(ItemTableImage{});
  SetCookData(CCookData{});
  GetGameData().ResetFields();
  for (int32_t k = 1; k <= 9; ++k) GetPCStatus(k)->Init(k);
}

}  // namespace game::state::test_tables

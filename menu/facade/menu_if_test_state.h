// A fresh game state for the facade's tests: the party in the order given,
// texts "<language>:<id>" from a fake dictionary, the model refreshes
// recorded, and battle and menu tables loaded from bytes the writers make.
// The guard leaves the hooks and tables empty.
#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <iterator>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/core/tables/tables.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "menu/book/book_data.h"
#include "menu/book/menu_tables.h"
#include "tools/btl_pack_writer.h"
#include "tools/menu_table_writer.h"

namespace menu_if_test {

struct ItemRow {
  int32_t id, price, kind;
  std::vector<std::pair<int32_t, int32_t>> params;  // {k, value}
};

// An item table of row 0 (item 0), the items given and empty rows, with
// further record words {item id, word, value}.
inline void LoadItems(const std::vector<ItemRow>& rows, const std::vector<std::array<int32_t, 3>>& words = {}) {
  game::state::ItemTableImage image;
  // The table indexes ids below twice its rows: empty rows make room.
  int32_t maxId = 0;
  for (const ItemRow& row : rows) maxId = std::max(maxId, row.id);
  image.rows = std::max(int32_t(rows.size()) + 1, maxId / 2 + 1);
  image.records.assign(size_t(image.rows) * game::state::kItemRecordSize, 0);
  image.sortIds.assign(size_t(image.rows) * 6, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    uint8_t* r = &image.records[(i + 1) * game::state::kItemRecordSize];
    auto put = [r](uint32_t word, int32_t v) { std::memcpy(r + 4 * word, &v, 4); };
    put(0, rows[i].id);
    put(2, rows[i].price);
    put(7, rows[i].kind);
    for (const auto& [k, v] : rows[i].params) put(uint32_t(19 + k), v);
    for (const auto& [id, w, v] : words)
      if (id == rows[i].id) put(uint32_t(w), v);
  }
  GetItemData().Build(std::move(image));
}

class FacadeState {
 public:
  explicit FacadeState(std::initializer_list<int32_t> party) {
    Current() = this;
    game::state::GameDataHooks hooks;
    hooks.textById = [](uint32_t id) { return Current()->Lookup(id); };
    hooks.requestPcModelRefresh = [](int32_t chara) { Current()->refreshes.push_back(chara); };
    game::state::SetGameDataHooks(hooks);
    GameDataReset();
    // The reset starts a party of its own: empty it first.
    std::fill(std::begin(GetGameData().data.party), std::end(GetGameData().data.party), 0u);
    GetGameData().data.leader = 0;
    for (int32_t id : party) GetGameData().PartyIn(id);
    GetGameData().data.leader = 0;
    CConfigData::Get()->ResetOnLoad();
    refreshes.clear();
  }
  ~FacadeState() {
    game::state::SetGameDataHooks({});
    DestroyFameData();
    for (auto load : unloads_) load();
    Current() = nullptr;
  }
  FacadeState(const FacadeState&) = delete;
  FacadeState& operator=(const FacadeState&) = delete;

  std::string TextOf(uint32_t id) const { return language + ":" + std::to_string(id); }

  void LoadFame(const std::vector<tools::FameRow>& rows) {
    base::Result<menu::book::MenuTable> table = menu::book::MenuTable::Parse(tools::WriteFameData(rows), 16, 48);
    if (table) SetFameData(std::make_unique<CFameData>(std::move(*table)));
  }

  // Loads `records` (and secondary records) as the "ALL" set of a table.
  template <class Table>
  bool Load(const char* magic, tools::BtlShape shape, const std::vector<tools::BtlRec>& records,
            const std::vector<tools::BtlRec>& secondary = {}) {
    members_.push_back(tools::WriteBtlMember({{"ALL", tools::WriteBtlSet(magic, shape, records, secondary)}}));
    unloads_.push_back([] { Table::Load(nullptr, 0); });
    return bool(Table::Load(members_.back().data(), members_.back().size()));
  }

  std::string language = "en";
  std::vector<int32_t> refreshes;

 private:
  static FacadeState*& Current() {
    static FacadeState* current = nullptr;
    return current;
  }
  const char* Lookup(uint32_t id) {
    std::string& text = texts_[language + ":" + std::to_string(id)];
    if (text.empty()) text = TextOf(id);
    return text.c_str();
  }
  std::map<std::string, std::string> texts_;
  std::vector<tools::Bytes> members_;
  std::vector<void (*)()> unloads_;
};

}  // namespace menu_if_test

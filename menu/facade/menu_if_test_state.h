// A fresh game state for the facade's tests: the party in the order given,
// texts "<language>:<id>" from a fake dictionary, the model refreshes
// recorded, and battle and menu tables loaded from bytes the writers make.
// The guard leaves the hooks and tables empty.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/book/book_data.h"
#include "menu/book/menu_tables.h"
#include "tools/btl_pack_writer.h"
#include "tools/menu_table_writer.h"

namespace menu_if_test {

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

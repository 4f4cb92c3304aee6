// The game state's commands: registration, the current place name, and the
// party, money, item and place commands. Arguments and text results go
// through the commands' shared readers (a missing argument reads as 0); ids,
// positions and selectors go to the game data's range-checked operations,
// which refuse what lies outside their tables.
#include "game/state/state_commands.h"

#include <cstring>
#include <iterator>

#include "base/bytes.h"

#include "game/state/event_map.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/state_command_access.h"
#include "script/command_table.h"

namespace game::state {
namespace {

// Hooks may be left empty, so a command tests one before calling it; is_change_party_top answers 0
// without its hook.
StateCommandHooks gHooks;
// Holds up to 255 bytes and a terminator. Static storage starts zeroed, so the name reads as an
// empty string until it is first set.
char gPlaceName[256];

}  // namespace

// Replaces the whole set: a hook left empty in the argument is cleared, not kept from before.
void SetStateCommandHooks(const StateCommandHooks& hooks) { gHooks = hooks; }
const StateCommandHooks& GetStateCommandHooks() { return gHooks; }

namespace commands {
namespace {

CGameData& G() { return GetGameData(); }
CItemData& Items() { return GetItemData(); }

// ---- party data selectors ----

int32_t GetPartyValue(int32_t selector) {
  // An unknown selector reads as 0, which a script cannot tell from a stored 0. Selectors 13 and
  // 14 are constants with no field behind them.
  const CGameData& g = G();
  switch (selector) {
    case 1: return g.GetDolm();
    case 2: return int32_t(g.GetGrade());
    case 3: return int32_t(g.GetPlayTime());
    case 4: return g.GetPartyDataA();
    case 5: return g.GetPartyDataD();
    case 6: return g.GetMaxHits();
    case 7: return int32_t(g.GetChatRate());
    case 8: return g.GetBattleTotalC();
    case 9: return g.GetBattleTotalB();
    case 10: return g.GetBattleTotalD();
    case 11: return g.GetDamageDealt();
    case 12: return g.GetPartyDataK();
    case 13: return 999999999;
    case 14: return 99999;
    case 15: return g.GetWorldPlace();
    case 16: return g.GetPlaceCounter();
    case 17: return g.GetPartyDataF();
    case 18: return g.GetFastestBattle();
    case 19: return g.GetPartyDataI();
    case 20: return g.GetPartyDataC();
    case 21: return int32_t(g.GetRunTime());
    default: return 0;
  }
}

void SetPartyValue(int32_t selector, int32_t v) {
  // Selectors 7 to 14 and 18 can be read but not set; they fall to the default and are ignored
  // without a sign to the script.
  CGameData& g = G();
  switch (selector) {
    case 1: g.SetDolm(v); break;
    // A float holds whole numbers exactly only up to 16777216, so 16777217 is passed on as
    // 16777216.
    case 2: g.SetGrade(float(v)); break;
    case 3: g.SetPlayTime(uint32_t(v)); break;
    case 4: g.SetPartyDataA(v); break;
    case 5: g.SetPartyDataD(v); break;
    case 6: g.SetMaxHits(v); break;
    case 15: g.SetWorldPlace(v); break;
    case 16: g.SetPlaceCounter(v); break;
    case 17: g.SetPartyDataF(v); break;
    case 19: g.SetPartyDataI(v); break;
    case 20: g.SetPartyDataC(v); break;
    case 21: g.SetRunTime(uint32_t(v)); break;
    default: break;
  }
}

void AddPartyValue(int32_t selector, int32_t v) {
  CGameData& g = G();
  switch (selector) {
    case 1: g.AddDolm(v); break;
    case 2: g.AddGrade(float(v)); break;
    // Unsigned addition lets a negative amount subtract: 100 with -30 gives 70. A sum below zero
    // wraps to a very large value.
    case 3: g.SetPlayTime(g.GetPlayTime() + uint32_t(v)); break;
    case 4: g.AddPartyDataA(v); break;
    // Read, add and write back, with the sum held at the 32-bit limits: 2147483640 plus 10 stores
    // 2147483647 instead of turning negative.
    case 5: g.SetPartyDataD(SumClamped(g.GetPartyDataD(), v)); break;
    case 6: g.SetMaxHits(SumClamped(g.GetMaxHits(), v)); break;
    case 16: g.AddPlaceCounter(v); break;
    case 17: g.AddPartyDataF(v); break;
    case 19: g.AddPartyDataI(v); break;
    case 20: g.AddPartyDataC(v); break;
    case 21: g.SetRunTime(g.GetRunTime() + uint32_t(v)); break;
    default: break;  // 15 and the read-only selectors: nothing
  }
}

// ---- items ----

// The row of an item that has a record of its own, or -1.
int32_t KnownRow(int32_t id) {
  // The id is read back from the row found, so an index that leads to another item's row is
  // refused and that item is not changed by mistake.
  const int32_t row = Items().GetIndex(id);
  return Items().GetRecord(row) != nullptr && Items().GetId(row) == id ? row : -1;
}

// The bulk commands call this once after their loop, not per item, so the rate is worked out from
// the finished counts.
void UpdateRate() { G().UpdateItemCollectionRate(); }

// A word of row `row`'s record (0 for a row without one).
int32_t RowField(int32_t row, uint32_t offset) {
  // The offset is not checked here, so pass only ItemField offsets that lie inside a record. The
  // word is read as little-endian on any host.
  const uint8_t* r = Items().GetRecord(row);
  return r != nullptr ? int32_t(base::LoadU32LE(r + offset)) : 0;
}

uint64_t ItemSetCount(ScriptCall* c) {
  const int32_t id = A(c, 0), row = KnownRow(id);
  if (row >= 0) {
    // The new mark depends on the count read back after the store, not on the one asked for. Going
    // from 5 to 3 leaves the mark alone; going from 5 to 9 sets it if the stored count rose.
    const int32_t before = G().GetItemCount(id);
    G().SetItemCount(id, A(c, 1));
    if (G().GetItemCount(id) > before) Items().MarkNew(row);
  }
  UpdateRate();
  return 0;
}

// Adds `delta` to a known item, marking it new when `mark` and delta > 0.
void AddToKnown(int32_t id, int32_t delta, bool mark) {
  // Does not refresh the collection rate; the callers do that afterwards, even when the id was
  // unknown.
  const int32_t row = KnownRow(id);
  if (row < 0) return;
  G().AddItemCount(id, delta);
  if (mark && delta > 0) Items().MarkNew(row);
}

// get_item_by_category (rows by category) and get_item_by_category2 (by kind).
uint64_t ItemsBySelection(ScriptCall* c) {
  // Both names share this handler, and the id the script called with picks the record word to
  // compare.
  const uint32_t column = c->id == script::CommandId("get_item_by_category2") ? ItemField::kKind : ItemField::kCategory;
  // A wanted value of 0 selects all rows. Arguments (3, 10, 0) set the matching rows to 10, while
  // (3, 10, 1) add 10 to each matching item and mark it new.
  const int32_t wanted = A(c, 0), count = A(c, 1), mode = A(c, 2);
  CItemData& items = Items();
  for (int32_t row = 0, rows = items.GetRowCount(); row < rows; ++row) {
    const int32_t id = items.GetId(row);
    if (wanted != 0 && RowField(row, column) != wanted) continue;
    if (mode == 0) {
      items.SetHeldCount(row, count, true);
    } else if (id != 0) {
      G().AddItemCount(id, count);
      if (count > 0) items.MarkNew(row);
    }
  }
  UpdateRate();
  return 0;
}

uint64_t PartyData(ScriptCall* c) {
  // Registered under two names; any id other than add_party_data sets the value.
  if (c->id == script::CommandId("add_party_data"))
    AddPartyValue(A(c, 0), A(c, 1));
  else
    SetPartyValue(A(c, 0), A(c, 1));
  return 0;
}

// Handlers must return uint64_t. In the one-line entries the comma runs a call for its effect and
// then yields 0; a plain 0 would make the lambda return int and no longer fit the table.
constexpr Entry kCommands[] = {
    // Party.
    {"party_in", [](ScriptCall* c) { return G().PartyIn(A(c, 0)), uint64_t(0); }},
    {"party_out", [](ScriptCall* c) { return B(G().PartyOut(A(c, 0))); }},
    {"get_party_top", [](ScriptCall*) { return R(G().GetPartyTop()); }},
    {"is_party", [](ScriptCall* c) { return B(G().IsInParty(A(c, 0))); }},
    {"set_party_top",
     [](ScriptCall* c) {
       G().SetPartyTop(A(c, 0));
       // Comes after the change so that the refresh sees the new leader. The hook is optional, and
       // it runs even if the same member was already on top.
       if (GetGameDataHooks().requestPcModelRefresh) GetGameDataHooks().requestPcModelRefresh(0);
       return uint64_t(0);
     }},
    {"get_num_of_party", [](ScriptCall*) { return R(G().GetPartyCount()); }},
    {"set_order", [](ScriptCall* c) { return G().SetPartyOrder(A(c, 0), A(c, 1)), uint64_t(0); }},
    {"get_order", [](ScriptCall* c) { return R(G().GetPartyMember(A(c, 0))); }},
    {"push_order", [](ScriptCall* c) { return G().PushOrder(A(c, 0)), uint64_t(0); }},
    {"pop_order", [](ScriptCall* c) { return G().PopOrder(A(c, 0), uint32_t(A(c, 1))), uint64_t(0); }},
    {"set_control_mode", [](ScriptCall* c) { return G().SetControlMode(A(c, 0), A(c, 1)), uint64_t(0); }},
    {"get_control_mode", [](ScriptCall* c) { return R(G().GetControlMode(A(c, 0))); }},
    {"init_party_data", [](ScriptCall*) { return G().ResetFields(), uint64_t(0); }},
    {"is_change_party_top", [](ScriptCall*) { return B(gHooks.partyTopChanging && gHooks.partyTopChanging()); }},
    // Money and party data.
    {"set_dolm", [](ScriptCall* c) { return G().SetDolm(A(c, 0)), uint64_t(0); }},
    {"add_dolm", [](ScriptCall* c) { return G().AddDolm(A(c, 0)), uint64_t(0); }},
    {"get_dolm", [](ScriptCall*) { return R(G().GetDolm()); }},
    {"set_party_data", PartyData},
    {"add_party_data", PartyData},
    {"get_party_data", [](ScriptCall* c) { return R(GetPartyValue(A(c, 0))); }},
    // Items.
    {"item_setcount", ItemSetCount},
    {"item_addcount",
     [](ScriptCall* c) {
       AddToKnown(A(c, 0), A(c, 1), true);
       UpdateRate();
       return uint64_t(0);
     }},
    {"item_getcount", [](ScriptCall* c) { return R(Items().GetHeldCount(A(c, 0))); }},
    {"item_getname", [](ScriptCall* c) { return TextResult(c, Items().GetName(Items().GetIndex(A(c, 0)))); }},
    {"allget_item",
     [](ScriptCall*) {
       for (int32_t row = 0, rows = Items().GetRowCount(); row < rows; ++row) {
         const int32_t id = Items().GetId(row);
         if (id == 0) continue;
         // Adds one to the present count instead of setting it to one, so repeated calls go on
         // adding.
         G().AddItemCount(id, 1);
         Items().MarkNew(row);
       }
       UpdateRate();
       return uint64_t(0);
     }},
    {"item_getcategory", [](ScriptCall* c) { return R(GetItemParam(A(c, 0), 7)); }},
    {"get_maxitemcount", [](ScriptCall* c) { return R(G().GetMaxItemCount(A(c, 0))); }},
    {"get_itemtext", [](ScriptCall* c) { return TextResult(c, Items().GetDescription(Items().GetIndex(A(c, 0)))); }},
    {"allclear_item",
     [](ScriptCall*) {
       for (int32_t row = 0, rows = Items().GetRowCount(); row < rows; ++row) {
         const int32_t id = Items().GetId(row);
         // Only items whose record has a nonzero clear marker are emptied; the others keep their
         // counts.
         if (id != 0 && RowField(row, ItemField::kClearMarker) != 0) G().SetItemCount(id, 0);
       }
       UpdateRate();
       return uint64_t(0);
     }},
    {"push_itemcount", [](ScriptCall*) { return G().PushItemCounts(), uint64_t(0); }},
    {"pop_itemcount", [](ScriptCall*) { return G().PopItemCounts(), uint64_t(0); }},
    {"get_item_by_category", ItemsBySelection},
    {"get_item_by_category2", ItemsBySelection},
    {"get_item_count", [](ScriptCall* c) { return R(Items().GetHeldCount(A(c, 0))); }},
    {"set_item_count",
     [](ScriptCall* c) {
       // Only bit 0 of the third argument counts: 1 and 3 act alike, and so do 0 and 2.
       Items().SetHeldCount(Items().GetIndex(A(c, 0)), A(c, 1), (A(c, 2) & 1) != 0);
       UpdateRate();
       return uint64_t(0);
     }},
    {"add_item_count",
     [](ScriptCall* c) {
       AddToKnown(A(c, 0), A(c, 1), (A(c, 2) & 1) != 0);
       UpdateRate();
       return uint64_t(0);
     }},
    {"get_item_param", [](ScriptCall* c) { return R(GetItemParam(A(c, 0), A(c, 1))); }},
    {"get_item_string",
     [](ScriptCall* c) {
       const int32_t selector = A(c, 1);
       // A selector outside 1 to 4 answers 0 without looking up a string or producing a text
       // result.
       return selector >= 1 && selector <= 4 ? TextResult(c, GetItemString(A(c, 0), selector)) : uint64_t(0);
     }},
    // Places.
    {"set_place_name",
     [](ScriptCall* c) {
       // A missing text leaves the current name in place. The check is needed because SetPlaceName
       // itself turns null into an empty name.
       if (const char* text = script::commands::TextArg(c, 0)) SetPlaceName(text);
       return uint64_t(0);
     }},
    {"get_place_name", [](ScriptCall* c) { return TextResult(c, GetPlaceName()); }},
    {"set_test_play_point", [](ScriptCall*) { return uint64_t(0); }},
};

}  // namespace

const Entry* PartyItemCommands(int* count) {
  *count = int(std::size(kCommands));
  // The table has static storage, so the pointer stays valid for the whole run and the caller must
  // not free it.
  return kCommands;
}

}  // namespace commands

namespace {

uint64_t SetMysMap(ScriptCall* call) {
  set_mys_map(script::commands::IntArg(call, 0));
  return 0;
}

}  // namespace

void RegisterStateCommands() {
  // This command belongs to neither table, so it is registered by itself.
  script::RegisterCommand(script::CommandId("set_mys_map"), SetMysMap);
  for (auto table : {commands::PartyItemCommands, commands::MemberBookCommands}) {
    int count = 0;
    // The call also fills count, so it has to come before the loop. CommandId turns each name into
    // the id that shared handlers compare with c->id.
    const commands::Entry* entries = table(&count);
    for (int i = 0; i < count; ++i) script::RegisterCommand(script::CommandId(entries[i].name), entries[i].command);
  }
}

}  // namespace game::state

void SetPlaceName(const char* text) {
  // The length is capped at 255 bytes to leave room for the terminator: a 300-byte text keeps its
  // first 255, and the zero goes to index 255. Null gives length 0 and so an empty name.
  const size_t n = text != nullptr ? strnlen(text, 255) : 0;
  // The empty literal stands in for null because memcpy needs a valid source pointer even when it
  // copies nothing.
  std::memcpy(game::state::gPlaceName, text != nullptr ? text : "", n);
  game::state::gPlaceName[n] = '\0';
}
// Returns the shared buffer itself, never null. The next SetPlaceName overwrites it, so copy the
// text if it must last.
const char* GetPlaceName() { return game::state::gPlaceName; }

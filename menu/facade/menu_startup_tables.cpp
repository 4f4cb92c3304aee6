/*
 * Holds fixed tables and answers small lookups over them by linear search. The list getters hand
 * out views of the tables, which live as long as the program, so callers neither copy nor free
 * them. A caller takes a key list from one of the getters, passes it to VisibleKeyRows to filter
 * it for a binding set, and can ask for the text, partner or linked actions of a single action.
 * Nothing here changes at run time, so the calls need no set-up and no order.
 */
#include "menu/facade/menu_startup_tables.h"

#include <cstddef>

namespace menu::facade {
namespace {

// Because the first matching prefix wins, a name that begins with another entry's name has to
// stand before it.
constexpr WeatherKind kWeather[] = {{"random", -1}, {"default", 0}, {"cloud", 5}, {"mist", 6},  {"night", 4},
                                    {"rain", 1},    {"snow", 2},    {"storm", 3}, {"sunset", 0}};

// Row order is kept by VisibleKeyRows, so moving a row here moves it in the filtered list.
constexpr KeyListRow kFieldKeys[] = {{15, 30708}, {18, 30711}, {4, 30701},  {0, 30697},  {1, 30698},
                                     {2, 30699},  {3, 30700},  {14, 30707}, {17, 30710}, {21, 30712},
                                     {23, 30714}, {11, 30704}, {12, 30705}, {13, 30706}, {9, 30702},
                                     {10, 30703}, {16, 30709}, {40, 30789}, {41, 30790}};

constexpr KeyListRow kBattleKeys[] = {{90, 30726}, {89, 30725}, {77, 30716}, {95, 30731}, {92, 30728},
                                      {76, 30715}, {81, 30717}, {82, 30718}, {83, 30719}, {84, 30720},
                                      {85, 30721}, {86, 30722}, {87, 30723}, {88, 30724}, {91, 30727},
                                      {93, 30729}, {94, 30798}, {97, 30732}, {120, 30793}};

// `count` tells how many of the two slots are used. The 0 in {28, 0} is only filler and must not
// be read as action 0.
struct Linked {
  int32_t action;
  int32_t count;
  int32_t linked[2];
};
constexpr Linked kLinked[] = {{0, 2, {24, 36}}, {1, 2, {25, 37}}, {2, 2, {26, 35}},  {3, 2, {27, 34}},
                              {9, 1, {28, 0}},  {10, 1, {29, 0}}, {11, 2, {30, 32}}, {12, 2, {31, 33}}};

// Searched by the first number only: action 0 has partner 1, but asking for 1 gives -1.
constexpr int32_t kAxisPairs[][2] = {{0, 1}, {2, 3}, {5, 6}, {7, 8}, {81, 82}, {83, 84}};

constexpr StatusPicture kStatus[] = {
    {"sim:/UI/MenuStatus00.txm", "sim:/UI/MenuStatus00.txv", "U_MENUSTAUS00"},
    {"sim:/UI/MenuStatus01.txm", "sim:/UI/MenuStatus01.txv", "U_MENUSTAUS01"},
    {"sim:/UI/MenuStatus02.txm", "sim:/UI/MenuStatus02.txv", "U_MENUSTAUS02"},
    {"sim:/UI/MenuStatus03.txm", "sim:/UI/MenuStatus03.txv", "U_MENUSTAUS03"},
    {"sim:/UI/MenuStatus04.txm", "sim:/UI/MenuStatus04.txv", "U_MENUSTAUS04"},
    {"sim:/UI/MenuStatus05.txm", "sim:/UI/MenuStatus05.txv", "U_MENUSTAUS05"},
    {"sim:/UI/MenuStatus06.txm", "sim:/UI/MenuStatus06.txv", "U_MENUSTAUS06"},
    {"sim:/UI/MenuStatus07.txm", "sim:/UI/MenuStatus07.txv", "U_MENUSTAUS07"},
    {"sim:/UI/MenuStatus08.txm", "sim:/UI/MenuStatus08.txv", "U_MENUSTAUS08"},
};

}  // namespace

std::span<const WeatherKind> WeatherKinds() { return kWeather; }
std::span<const KeyListRow> FieldKeyList() { return kFieldKeys; }
std::span<const KeyListRow> BattleKeyList() { return kBattleKeys; }

std::span<const int32_t> LinkedActions(int32_t action) {
  // The returned span views the static row and is cut to `count`, so action 9 yields just 28.
  for (const Linked& row : kLinked)
    if (row.action == action) return std::span<const int32_t>(row.linked, size_t(row.count));
  return {};
}

int32_t AxisPartner(int32_t action) {
  for (const auto& pair : kAxisPairs)
    if (pair[0] == action) return pair[1];
  return -1;
}

int32_t KeyActionTextId(int32_t action) {
  for (const KeyListRow& row : kFieldKeys)
    if (row.action == action) return row.textId;
  for (const KeyListRow& row : kBattleKeys)
    if (row.action == action) return row.textId;
  return -1;
}

int32_t VisibleKeyRows(std::span<const KeyListRow> list, int32_t kind, KeyListRow* out, int32_t capacity) {
  const bool pad = kind == 1 || kind == 2;
  int32_t n = 0;
  for (const KeyListRow& row : list) {
    // Drops only the first action of a pair. In the field list that removes 0 and 2 and keeps 1
    // and 3, so 17 of its 19 rows remain.
    if (pad && AxisPartner(row.action) >= 0) continue;
    if (n < capacity && out) out[n] = row;
    // Counts rows that did not fit as well. A null `out` thus gives the size needed, and a result
    // above `capacity` means the copy is incomplete.
    ++n;
  }
  return n;
}

const StatusPicture* GetStatusPicture(int32_t index) {
  // The bound has to match the nine rows of kStatus; change both together.
  if (index < 0 || index > 8) return nullptr;
  return &kStatus[index];
}

}  // namespace menu::facade

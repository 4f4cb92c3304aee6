// Constant tables the menus read: the weather kinds the camp menu's top
// screen shows, the key-configuration page's action lists and relations,
// and the status screen's character pictures.
#pragma once
#include <cstdint>
#include <span>

namespace menu::facade {

struct WeatherKind {
  const char* name;
  int32_t kind;
};
// Searched in order; the first entry whose name begins the weather name.
std::span<const WeatherKind> WeatherKinds();

struct KeyListRow {
  int32_t action;  // binding action index
  int32_t textId;
};
std::span<const KeyListRow> FieldKeyList();
std::span<const KeyListRow> BattleKeyList();
// The actions that take the same keyboard binding as `action` (empty when
// none).
std::span<const int32_t> LinkedActions(int32_t action);
// The partner of an axis-pair key; -1 when `action` is not a key.
int32_t AxisPartner(int32_t action);
// The text of an action: the field list first, then the battle list; -1
// when in neither.
int32_t KeyActionTextId(int32_t action);
// The rows of a key list that a binding set of `kind` offers: pad sets (1
// XInput, 2 DirectInput) leave out every axis-pair key.
int32_t VisibleKeyRows(std::span<const KeyListRow> list, int32_t kind, KeyListRow* out, int32_t capacity);

struct StatusPicture {
  const char* header;
  const char* data;
  const char* texture;
};
// Row of character index 0-8; null for any other index.
const StatusPicture* GetStatusPicture(int32_t index);

}  // namespace menu::facade

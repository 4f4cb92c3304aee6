// What the three strategy screens share inside their library: texts by id,
// texts and numbers on sprites, the row hit test and the character icons.
#pragma once
#include <cstdint>
#include <string>

class CFontString;
class CMenuObjBase;
class CMenuSprObj;

namespace strategy {

// The analog value of an action on the menu input device (the hooks').
float Analog(int32_t action);
// The text of an id; "" without one.
const char* Text(int32_t id);
void PutText(CMenuObjBase* object, int32_t spriteId, const std::string& text, CFontString* font);
void PutNumber(CMenuObjBase* object, int32_t spriteId, int32_t value, CFontString* font);
// The row whose box (width x 30 from `dx` left of the row sprite, 20 above
// its vertical middle) holds the pointer; -1 without the mouse or a hit.
int32_t HoveredRow(CMenuObjBase* object, int32_t firstId, int32_t rows, float width, float dx);
// Character c's icon cell (48 x 64 in a 256 x 128 sheet; character 2 in
// the story stretch takes cell 9).
void SetCharaIcon(CMenuSprObj* sprite, int32_t chara);

}  // namespace strategy

// The battle menu as the battle calls it: opened by the battle's menu
// request, it shows the command list (for now the escape choice and the way
// back) with the acting member, the select panel's two values, the enemy
// names and the party's status panels, takes the pad's cursor, confirm and
// cancel while open, and leaves its outcome block for the battle to read
// when it has closed: 1 arte, 2 item, 3 escape, anything else cancelled.
// The arte and item lists come with the full battle menu screens.
#pragma once
#include <cstdint>

namespace menu::book {

// The outcome block the battle reads once the menu has closed.
struct BtlMenuOutcome {
  int32_t outcome = 0;  // 1 arte, 2 item, 3 escape, others cancel
  int32_t chara = 0;    // the acting character (artes and items)
  int32_t id = 0;       // the arte or item id
};

// The command list's choices, top to bottom.
enum BtlMenuChoice : int32_t { kBtlMenuEscape = 0, kBtlMenuBack = 1, kBtlMenuChoices = 2 };

// One party status panel (slots 0-3).
struct BtlMenuMember {
  int32_t markB = 0, markC = 0;  // marks after a permanent HP or TP gain
  int32_t picture = 0, form = 0;
  int32_t gaugeOn = 0, gaugeMark = 0;
  int32_t highlighted = 0;
};

inline constexpr int32_t kBtlMenuMembers = 4;
inline constexpr int32_t kBtlMenuEnemyNames = 16;

// The pad bits the open menu reads (the UI pad's pressed bits).
struct BtlMenuPad {
  bool up = false, down = false, confirm = false, cancel = false;
};

}  // namespace menu::book

// The menu's byte flag 868 (the battle's start-up sets it to 1).
void BtlMenuSetFlag868(int32_t value);
int32_t BtlMenuGetFlag868();
// Opens the menu's root: the cursor on the first choice, the outcome
// cleared. The frame it opens in takes no pad input.
void BtlMenuRequestOpen();
bool BtlMenuIsMenuOpen();
void BtlMenuSetMode(int32_t mode);
int32_t BtlMenuGetMode();
// The status record of the member the menu acts for.
void BtlMenuSetActor(const void* status);
const void* BtlMenuGetActor();
void BtlMenuSelectSetA(int32_t value);
void BtlMenuSelectSetB(int32_t value);
int32_t BtlMenuGetSelectA();
int32_t BtlMenuGetSelectB();
const menu::book::BtlMenuOutcome& GetBtlMenuState();
// The enemy-name panel: cleared, then one entry per live enemy; entries
// beyond its 16 places are dropped.
void BtlMenuEnemyNameClear();
void BtlMenuEnemyNameSet(int32_t chara, int32_t flag);
int32_t BtlMenuGetEnemyNameCount();
int32_t BtlMenuGetEnemyName(int32_t index);  // the character; 0 outside
void BtlMenuSetGlobalFlagOn();
void BtlMenuSetGlobalFlagOff();
bool BtlMenuGetGlobalFlag();
// The party status panels; slots outside 0-3 are ignored.
void BtlMenuMemberSetB(int32_t slot, int32_t value);
void BtlMenuMemberSetC(int32_t slot, int32_t value);
void BtlMenuMemberSetValue(int32_t slot, int32_t picture);
void BtlMenuMemberSetValue2(int32_t slot, int32_t form);
void BtlMenuSetMemberGauge(int32_t on, int32_t slot, int32_t mark);
void BtlMenuHighlightMember(int32_t on, int32_t slot);
// The panel of a slot; a blank panel outside 0-3.
menu::book::BtlMenuMember BtlMenuGetMember(int32_t slot);
// One frame of the open menu: up and down move the cursor over the choices
// (wrapping), confirm takes the choice under it and closes, cancel closes
// with no outcome. Nothing while closed or in the frame it opened.
void BtlMenuUpdate(const menu::book::BtlMenuPad& pad);
int32_t BtlMenuGetCursor();
// Closes the menu without an outcome and forgets every value (the battle's
// end).
void BtlMenuReset();

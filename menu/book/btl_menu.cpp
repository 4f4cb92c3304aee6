/*
 * Keeps the battle menu's whole state in one file-wide object, which the free functions set, read
 * and advance. A caller opens the menu with BtlMenuRequestOpen and then calls BtlMenuUpdate with
 * the pad until BtlMenuIsMenuOpen turns false. The result is then read with GetBtlMenuState and
 * stays until the menu is opened, closed or reset again. Member marks and enemy names are stored
 * apart from this cycle, so opening and closing leave them as they are.
 */
#include "menu/book/btl_menu.h"

namespace {
using menu::book::BtlMenuMember;
using menu::book::BtlMenuOutcome;

// BtlMenuReset assigns a fresh object, so each field's initialiser here is also its reset value; a
// new field needs one too.
struct BtlMenu {
  int32_t flag868 = 0;
  bool open = false;
  bool openedThisFrame = false;
  bool globalFlag = false;
  int32_t mode = 0;
  const void* actor = nullptr;
  int32_t selectA = 0, selectB = 0;
  int32_t cursor = 0;
  BtlMenuOutcome outcome;
  int32_t enemyNames[menu::book::kBtlMenuEnemyNames] = {};
  int32_t enemyNameCount = 0;
  BtlMenuMember members[menu::book::kBtlMenuMembers] = {};
};
BtlMenu gMenu;

// Null for a slot outside the array. The member setters test for it and ignore a bad slot.
BtlMenuMember* Member(int32_t slot) {
  return slot >= 0 && slot < menu::book::kBtlMenuMembers ? &gMenu.members[slot] : nullptr;
}

void Close(const BtlMenuOutcome& outcome) {
  gMenu.outcome = outcome;
  gMenu.open = false;
}
}  // namespace

void BtlMenuSetFlag868(int32_t value) { gMenu.flag868 = value; }
int32_t BtlMenuGetFlag868() { return gMenu.flag868; }

// Clears the last result so that it can't be taken for the new one, and puts the cursor on the
// escape choice. A second request while the menu is open starts it over.
void BtlMenuRequestOpen() {
  gMenu.open = true;
  gMenu.openedThisFrame = true;
  gMenu.cursor = menu::book::kBtlMenuEscape;
  gMenu.outcome = BtlMenuOutcome{};
}
bool BtlMenuIsMenuOpen() { return gMenu.open; }
void BtlMenuSetMode(int32_t mode) { gMenu.mode = mode; }
int32_t BtlMenuGetMode() { return gMenu.mode; }
void BtlMenuSetActor(const void* status) { gMenu.actor = status; }
const void* BtlMenuGetActor() { return gMenu.actor; }
void BtlMenuSelectSetA(int32_t value) { gMenu.selectA = value; }
void BtlMenuSelectSetB(int32_t value) { gMenu.selectB = value; }
int32_t BtlMenuGetSelectA() { return gMenu.selectA; }
int32_t BtlMenuGetSelectB() { return gMenu.selectB; }
const BtlMenuOutcome& GetBtlMenuState() { return gMenu.outcome; }

// Only the count is reset. Old names stay in the array, but the getter checks against the count
// and can't return them.
void BtlMenuEnemyNameClear() { gMenu.enemyNameCount = 0; }
void BtlMenuEnemyNameSet(int32_t chara, int32_t /*flag*/) {
  // Once the array is full, further names are dropped without notice.
  if (gMenu.enemyNameCount < menu::book::kBtlMenuEnemyNames) gMenu.enemyNames[gMenu.enemyNameCount++] = chara;
}
int32_t BtlMenuGetEnemyNameCount() { return gMenu.enemyNameCount; }
int32_t BtlMenuGetEnemyName(int32_t index) {
  return index >= 0 && index < gMenu.enemyNameCount ? gMenu.enemyNames[index] : 0;
}

void BtlMenuSetGlobalFlagOn() { gMenu.globalFlag = true; }
void BtlMenuSetGlobalFlagOff() { gMenu.globalFlag = false; }
bool BtlMenuGetGlobalFlag() { return gMenu.globalFlag; }

void BtlMenuMemberSetB(int32_t slot, int32_t value) {
  if (BtlMenuMember* m = Member(slot)) m->markB = value;
}
void BtlMenuMemberSetC(int32_t slot, int32_t value) {
  if (BtlMenuMember* m = Member(slot)) m->markC = value;
}
void BtlMenuMemberSetValue(int32_t slot, int32_t picture) {
  if (BtlMenuMember* m = Member(slot)) m->picture = picture;
}
void BtlMenuMemberSetValue2(int32_t slot, int32_t form) {
  if (BtlMenuMember* m = Member(slot)) m->form = form;
}
void BtlMenuSetMemberGauge(int32_t on, int32_t slot, int32_t mark) {
  if (BtlMenuMember* m = Member(slot)) {
    m->gaugeOn = on;
    m->gaugeMark = mark;
  }
}
void BtlMenuHighlightMember(int32_t on, int32_t slot) {
  if (BtlMenuMember* m = Member(slot)) m->highlighted = on;
}
// Returns a copy, so changes to it don't reach the menu; a bad slot gives a default member.
BtlMenuMember BtlMenuGetMember(int32_t slot) {
  const BtlMenuMember* m = Member(slot);
  return m ? *m : BtlMenuMember{};
}

void BtlMenuUpdate(const menu::book::BtlMenuPad& pad) {
  if (!gMenu.open) return;
  // The first update after a request reads no buttons, so a press that opened the menu is not also
  // taken as a choice in it.
  if (gMenu.openedThisFrame) {
    gMenu.openedThisFrame = false;
    return;
  }
  constexpr int32_t n = menu::book::kBtlMenuChoices;
  // Cancel is tested first and wins when both buttons are down. It closes with a default outcome.
  if (pad.cancel) {
    Close(BtlMenuOutcome{});
    return;
  }
  if (pad.confirm) {
    BtlMenuOutcome o;
    if (gMenu.cursor == menu::book::kBtlMenuEscape) o.outcome = 3;
    Close(o);
    return;
  }
  // Adding n before the subtraction keeps the value from going negative: from 0, up leads to n -
  // 1. Up and down together cancel out.
  if (pad.up) gMenu.cursor = (gMenu.cursor + n - 1) % n;
  if (pad.down) gMenu.cursor = (gMenu.cursor + 1) % n;
}
int32_t BtlMenuGetCursor() { return gMenu.cursor; }

void BtlMenuReset() { gMenu = BtlMenu{}; }

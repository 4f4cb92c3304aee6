// The party panels of the member screens: `CMenuObjComCharaList`, the
// row of party portraits with the current member raised and highlighted
// (hovering a portrait with the mouse selects it), and `CMenuObjComStatus`,
// the compact status panel of the member at position `param`.
#pragma once
#include <cstdint>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_obj.h"
#include "menu/panels/chara_status.h"

class CMenuObjComCharaList : public CMenuObjBase {
 public:
  explicit CMenuObjComCharaList(CMenuObjManager* manager);
  ~CMenuObjComCharaList() override;
  const char* GetTypeName() const override { return "class CMenuObjComCharaList"; }
  // Binds the highlight texture "U_ICONSORT00".
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override { return false; }
  // Shows the portraits of the party and selects the one the pointer is on.
  void UpdateTransition() override;
  void Draw() override;
  CMenuSprManager* GetSprManager() override;

  CSysTexObj highlight;
};

class CMenuObjComStatus : public CMenuObjBaseCharaStatus {
 public:
  explicit CMenuObjComStatus(CMenuObjManager* manager);
  ~CMenuObjComStatus() override;
  const char* GetTypeName() const override { return "class CMenuObjComStatus"; }
  // Names its sprites to the base.
  void BeginTransition() override;
  void UpdateTransition() override;
  CMenuSprManager* GetSprManager() override;
};

// Draws a sprite's key a second time with the highlight cell of
// "U_ICONSORT00" (bound to `texture`), tinted orange and added to what is
// below, as the portrait row and the item screen's tabs mark their current
// entry.
void PostMenuHighlightCell(const CMenuObjBase& owner, const MenuSprKey& key, CSysTexObj* texture);

// The x of portrait sprite i of a row whose layout x is `layoutX`: the row
// stays centred for parties below nine.
float CharaListPortraitX(float layoutX, int32_t partyCount);

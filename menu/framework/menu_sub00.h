// Root menu 2: a menu object with no children and no behaviour of its own.
// The manager builds it with the other roots; nothing selects it.
#pragma once
#include "menu/framework/menu_obj.h"

class CMenuObjSub00 : public CMenuObjBase {
 public:
  explicit CMenuObjSub00(CMenuObjManager* manager) : CMenuObjBase(manager) {}
  const char* GetTypeName() const override { return "class CMenuObjSub00"; }
};

// The common menu backdrop and screen-name header, as plain menu objects of
// their class names: their layouts apply and their sprites draw; the 3D
// backdrop and the name texts come with the panels.
#pragma once
#include "menu/framework/menu_obj.h"

class CMenuObjComBG : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjComBG"; }
};

class CMenuObjComName : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjComName"; }
};

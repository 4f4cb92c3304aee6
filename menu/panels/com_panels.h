// The common menu backdrop and screen-name header, as plain menu objects of
// their class names: their layouts apply and their sprites draw; the 3D
// backdrop and the name texts come with the panels.
#pragma once
#include <cstdint>
#include <memory>

#include "menu/framework/menu_obj.h"

class CFontString;

class CMenuObjComBG : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjComBG"; }
};

// Shows the header text of its category index on sprite 1000 (an index
// without a header draws no text).
class CMenuObjComName : public CMenuObjBase {
 public:
  explicit CMenuObjComName(CMenuObjManager* manager);
  ~CMenuObjComName() override;
  const char* GetTypeName() const override { return "class CMenuObjComName"; }
  // The index back to 0.
  void Reset() override;
  void Draw() override;

  int32_t category = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

// The header text id of a category index; 0 for an index without one.
int32_t ComNameHeaderText(int32_t category);

// The party's over-limit gauge panel.
class CMenuObjComOverLimits : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjComOverLimits"; }
};

// The information panel of one item: its name (sprite 1000) and
// description (sprite 1001).
class CMenuObjComItemInfo : public CMenuObjBase {
 public:
  explicit CMenuObjComItemInfo(CMenuObjManager* manager);
  ~CMenuObjComItemInfo() override;
  const char* GetTypeName() const override { return "class CMenuObjComItemInfo"; }
  void SetItem(int32_t id) { item = id; }
  void Draw() override;

  int32_t item = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

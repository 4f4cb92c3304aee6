// The common menu backdrops and the screen-name header that most menu
// screens place: `CMenuObjComBG` puts the field aside for the menu 3D
// background and can show a party member's model, `CMenuObjComBGBook` does
// the same for the book screens with a model chosen by id and six layout
// panels of its own, and `CMenuObjComName` writes the screen's name.
#pragma once
#include <cstdint>
#include <memory>

#include "menu/framework/menu_obj.h"

class CFontString;

// The backdrop: from BeginTransition to TakeStopRequest system flag 24 is
// set and the menu 3D background is shown; with showModel the model of the
// party member at position `param` stands in front of it.
class CMenuObjComBG : public CMenuObjBase {
 public:
  explicit CMenuObjComBG(CMenuObjManager* manager);
  ~CMenuObjComBG() override;
  const char* GetTypeName() const override { return "class CMenuObjComBG"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;
  CMenuSprManager* GetSprManager() override;

  uint8_t showModel = 0;
};

class CMenuObjComBGBookSub;

// The book screens' backdrop: the menu 3D background (system flag 24 is
// left alone) and, with showModel, the model of id `param`.
class CMenuObjComBGBook : public CMenuObjBase {
 public:
  explicit CMenuObjComBGBook(CMenuObjManager* manager);
  ~CMenuObjComBGBook() override;
  const char* GetTypeName() const override { return "class CMenuObjComBGBook"; }
  void BeginTransition() override;
  void TakeStopRequest() override;
  // Hides the menu cursor.
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;

  CMenuObjComBGBookSub* sub[6] = {};
  uint8_t showModel = 0;
};

// One of the book backdrop's six decoration panels: its type and layout
// names end in its index, so that each takes its own record set and its
// own shared sprite list.
class CMenuObjComBGBookSub : public CMenuObjBase {
 public:
  CMenuObjComBGBookSub(CMenuObjManager* manager, int32_t index);
  ~CMenuObjComBGBookSub() override;
  const char* GetTypeName() const override { return typeName_; }
  const char* GetLayoutName() const override { return typeName_; }
  void Draw() override;
  // Null for an index outside 0..5.
  CMenuSprManager* GetSprManager() override;

  int32_t index = 0;

 private:
  char typeName_[40] = {};
};

// The header: the name of screen `nameKey` (0..21) on sprite 1000; any
// other key draws only the header's sprites.
class CMenuObjComName : public CMenuObjBase {
 public:
  explicit CMenuObjComName(CMenuObjManager* manager);
  ~CMenuObjComName() override;
  const char* GetTypeName() const override { return "class CMenuObjComName"; }
  // The key back to 0.
  void Reset() override;
  void Draw() override;
  CMenuSprManager* GetSprManager() override;

  int32_t nameKey = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

// The text id of a screen-name key; 0 for a key without one.
int32_t ComNameHeaderText(int32_t nameKey);

// The party's over-limit gauge panel.
class CMenuObjComOverLimits : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjComOverLimits"; }
};

// The member's parameters with an item worn in a slot (the equipment
// screen) or with a skill toggled (the skill screen); its drawing comes
// with the derived parameters.
class CMenuObjComParam : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjComParam"; }
  int32_t slot = 0, item = 0, skill = 0;
};

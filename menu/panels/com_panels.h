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

// The party's over-limit gauge: the bar of the level being filled on
// sprite 1000, the bar of the next level behind it on 1201, the level digit
// on 1205 and its label (text 30515) on 3000. Nothing is drawn before the
// over-limit opens (story stage 0).
class CMenuObjComOverLimits : public CMenuObjBase {
 public:
  explicit CMenuObjComOverLimits(CMenuObjManager* manager);
  ~CMenuObjComOverLimits() override;
  const char* GetTypeName() const override { return "class CMenuObjComOverLimits"; }
  void Draw() override;

 private:
  std::unique_ptr<CFontString> font_;
};

// The five equipment slots: 0 the weapon, 1 the body, 2 the
// GetMemberEquip3 slot, 3 the GetMemberEquip2 slot, 4 the accessory.
// The item worn in a slot by the member at a party position.
int32_t EquipWornItem(int32_t position, int32_t slot);
// Puts an item (0: none) into a slot of a character; `fitOnly` skips the
// member's full refresh.
bool EquipSlotItem(int32_t slot, int32_t item, int32_t chara, bool fitOnly);

// The eight values of the member at position `param` now and with a
// change: `item` fitted into `slot` for the reading and the worn one put
// back (the equipment screen), or else the skill of id `skill` toggled for
// the reading (the skill screen); no change shows the present values twice.
// Labels on 1000-1007, present values on 1100-1107, changed ones on
// 1200-1207 (coloured by higher, lower or the same), the item's category
// icon on 1300, the skill's class mark on 1301 and the item's or skill's
// name on 1400.
class CMenuObjComParam : public CMenuObjBase {
 public:
  static constexpr int32_t kParams = 8;
  explicit CMenuObjComParam(CMenuObjManager* manager);
  ~CMenuObjComParam() override;
  const char* GetTypeName() const override { return "class CMenuObjComParam"; }
  void Draw() override;
  // The member's eight values (maximum HP and TP, then the derived
  // parameters A, C, B, D, F, G), and the same with the change.
  static void Read(int32_t position, int32_t out[kParams]);
  void ReadChanged(int32_t out[kParams]) const;

  int32_t slot = 0, item = 0, skill = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

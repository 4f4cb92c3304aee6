// The enemy data view, root 22: one battle unit's data card (name, level,
// HP and TP, four parameters, its type, book icon, sub-gauges and the
// elements it resists or is weak to) over the menu 3D background with the
// unit's model. The battle shows it from the battle menu
// (BtlMenuShowUnitData); it stays at least 90 frames and goes back to the
// node it came from on Confirm or Cancel. Scene 5 hosts it on its own too.
#pragma once
#include <cstdint>
#include <memory>

#include "menu/framework/menu_obj.h"

class CFontString;
class CMenuObjHelpBar;
class CPCStatus;

// The data card of the unit its root shows.
class CMenuObjSpectaclesParam : public CMenuObjBase {
 public:
  static constexpr int32_t kElements = 6;
  explicit CMenuObjSpectaclesParam(CMenuObjManager* manager);
  ~CMenuObjSpectaclesParam() override;
  const char* GetTypeName() const override { return "class CMenuObjSpectaclesParam"; }
  void Draw() override;

  const CPCStatus* unit = nullptr;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjSpectacles : public CMenuObjBase {
 public:
  // Frames of input before Confirm or Cancel closes the view.
  static constexpr int32_t kMinimumFrames = 90;
  explicit CMenuObjSpectacles(CMenuObjManager* manager);
  ~CMenuObjSpectacles() override;
  const char* GetTypeName() const override { return "class CMenuObjSpectacles"; }
  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;
  // The unit to show (null: the empty card, no model).
  void SetUnit(const CPCStatus* status);
  const CPCStatus* GetUnit() const { return unit_; }

  CMenuObjHelpBar* help = nullptr;
  CMenuObjSpectaclesParam* card = nullptr;
  int32_t inputFrames = 0;

 private:
  const CPCStatus* unit_ = nullptr;
  bool modelShown_ = false;
  bool backgroundShown_ = false;
};

// Root 22's factory for the manager's root table.
CMenuObjBase* MakeMenuObjSpectacles(CMenuObjManager* manager);

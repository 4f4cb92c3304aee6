// The menu cursor and the help bar. One animated cursor serves every menu
// screen: a pointing hand that glides to the selected row and bobs, a
// pulsing glow with a small particle effect on the row, and faint ghost
// hands on the rows chosen at the outer levels of the same root menu. The
// help bar is the one-line help text at the bottom of the menu screens; all
// bars share one sprite list.
#pragma once
#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_obj.h"

class CSysModelData;
class CSysModelObj;
class CSysTexObj;

class CMenuObjCursor : public CMenuObjBase {
 public:
  static constexpr int kSlots = 24;
  static constexpr int kEffects = 4;
  struct Slot {
    int32_t group = -1;  // -1: free
    float x = 0, y = 0, z = 0;
    CMenuObjBase* object = nullptr;
    CMenuSprObj* sprite = nullptr;
  };

  explicit CMenuObjCursor(CMenuObjManager* manager);
  ~CMenuObjCursor() override;
  const char* GetTypeName() const override { return "class CMenuObjCursor"; }

  // Points the cursor at a sprite of `object` (nothing when either is null).
  void PointAt(bool show, int32_t group, int32_t slot, CMenuObjBase* object, CMenuSprObj* sprite, int32_t anchor,
               int32_t effect, CMenuSprObj* highlight, bool pointerMode);
  void SetVisible(bool on) { visible_ = on; }
  bool IsVisible() const { return visible_; }
  void SetMultiMode(bool on) { multiMode_ = on; }
  bool IsMultiMode() const { return multiMode_; }

  void Reset() override;
  void BeginTransition() override;
  void TakeStopRequest() override;
  // The glide.
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;

  const float* target() const { return target_; }
  CMenuObjBase* targetObject() const { return targetObject_; }
  CMenuSprObj* highlight() const { return highlight_; }
  const Slot& slot(int i) const { return slots_[i]; }
  int32_t effectIndex() const { return effectIndex_; }

 private:
  void DrawGlow(CMenuObjBase* object, CMenuSprObj* sprite, CSysModelObj* effect, uint32_t alpha);

  bool visible_ = false;
  float target_[3] = {0, 0, 0};
  CMenuObjBase* targetObject_ = nullptr;
  CMenuSprObj* highlight_ = nullptr;
  std::unique_ptr<CSysTexObj> hand_;
  std::unique_ptr<CSysTexObj> glow_;
  float pulse_ = 0;
  Slot slots_[kSlots];
  std::unique_ptr<CSysModelData> effectData_[kEffects];
  std::unique_ptr<CSysModelObj> effects_[kEffects];
  bool effectLoaded_[kEffects] = {};
  float bob_ = 0;
  int32_t effectIndex_ = 0;
  bool multiMode_ = false;
};

class CMenuObjHelpBar : public CMenuObjBase {
 public:
  explicit CMenuObjHelpBar(CMenuObjManager* manager);
  ~CMenuObjHelpBar() override;
  const char* GetTypeName() const override { return "class CMenuObjHelpBar"; }
  // The one list every help bar shares.
  CMenuSprManager* GetSprManager() override;
  void BeginTransition() override;
  void UpdateTransition() override;
  void Draw() override;
  // Rebuilds the clickable prompt areas inside the strip {left, top, right,
  // bottom}; the prompt areas come with the camp menus, so the list stays
  // empty and the answer is false.
  bool UpdateMouseAreas(const int32_t strip[4]);
  // The box {left, top, right, bottom} of button i of the line; null when
  // the line has fewer buttons.
  const std::array<int32_t, 4>* GetButtonRect(int32_t i) const {
    return i >= 0 && size_t(i) < mouseAreas.size() ? &mouseAreas[size_t(i)] : nullptr;
  }

  std::string helpText;
  int32_t frameValue = 0;
  std::vector<std::array<int32_t, 4>> mouseAreas;

 private:
  std::unique_ptr<CFontString> font_;
};

// Empties the help bars' shared list (the manager's destruction).
void ClearHelpBarSprites();

// The strategy screens' device rule, the formation point's allowed area,
// the locked rows, and the small drawing aids the screens share.
#include <cmath>

#include "input/bindings/binding_manager.h"
#include "input/input.h"
#include "menu/camp/strategy/strategy_screens.h"
#include "menu/camp/strategy/strategy_util.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/chara_status.h"
#include "ui/window/window_services.h"

namespace {

// Decides whether an action counts on the strategy screens, keeps formation points in their area
// and helps the screens draw text, numbers and portraits. Input queries go through gHooks, which
// starts with the three readers defined here and can be swapped through SetStrategyInputHooks.
// Without a binding manager those readers report no press, no release and an analog value of 0.
bool FirstPlayerPressed(int32_t action) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsPressed(action, GetPlayerDeviceIndex(0));
}
bool FirstPlayerReleased(int32_t action) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsReleased(action, GetPlayerDeviceIndex(0));
}
float MenuAnalog(int32_t action) {
  VBindingInfoMgr* b = GetBindingManager();
  return b ? b->GetAnalog(action, CSysInput::GetInstance().GetUiInputDevice()) : 0.0f;
}

StrategyInputHooks gHooks{FirstPlayerPressed, FirstPlayerReleased, MenuAnalog};

constexpr int32_t kOverLimitEvent = 1906;

}  // namespace

// Each null member falls back on its own, so gHooks holds no null pointer and its callers need no
// check.
void SetStrategyInputHooks(const StrategyInputHooks& hooks) {
  gHooks.firstPlayerPressed = hooks.firstPlayerPressed ? hooks.firstPlayerPressed : FirstPlayerPressed;
  gHooks.firstPlayerReleased = hooks.firstPlayerReleased ? hooks.firstPlayerReleased : FirstPlayerReleased;
  gHooks.analog = hooks.analog ? hooks.analog : MenuAnalog;
}

bool StrategyActionPressed(int32_t action) {
  return ui::window::ActionPressed(action) || (MenuIF::IsSystemFlag2() && gHooks.firstPlayerPressed(action));
}
bool StrategyActionReleased(int32_t action) {
  return ui::window::ActionReleased(action) || (MenuIF::IsSystemFlag2() && gHooks.firstPlayerReleased(action));
}

namespace strategy {
float Analog(int32_t action) { return gHooks.analog(action); }
}  // namespace strategy

game::state::FormationPoint ClampFormationPoint(game::state::FormationPoint p) {
  // Comes first because comparisons with NaN are false: a NaN would pass the limits below
  // unchanged.
  float x = std::isfinite(p.x) ? p.x : 0.0f;
  float y = std::isfinite(p.z) ? p.z : 0.0f;
  const float r2 = x * x + y * y;
  // Dividing by the length keeps the direction: (0.1, -1) has r2 = 1.01 and becomes about (0.0995,
  // -0.995). The cap then sets x to -0.2, and as 0.04 + 0.99 is above 1, y ends at -sqrt(0.96),
  // about -0.98.
  if (r2 > 1.0f) {
    const float r = std::sqrt(r2);
    x /= r;
    y /= r;
  }
  if (x > -0.2f) x = -0.2f;
  // Capping x moves a point of the circle's right part outside it again
  // ((0, 1) becomes (-0.2, 1)): y comes back onto the rim.
  if (x * x + y * y > 1.0f) y = std::copysign(std::sqrt(1.0f - x * x), y);
  p.x = x;
  p.z = y;
  return p;
}

bool StrategyRowLocked(int32_t row) {
  // Tested first, so flag 28 opens both rows whatever the stage or event bit.
  if (MenuIF::IsSystemFlag28()) return false;
  if (row == 6) return MenuIF::GetStoryStage() == 0;
  if (row == 7) return !MenuIF::TestEventBit(kOverLimitEvent);
  return false;
}

namespace strategy {

const char* Text(int32_t id) { return MenuText(id); }

void PutText(CMenuObjBase* object, int32_t spriteId, const std::string& text, CFontString* font) {
  object->SetSpriteText(spriteId, text.c_str(), font, 0, false, 0, 0, 0, true, 0, 0);
}

void PutNumber(CMenuObjBase* object, int32_t spriteId, int32_t value, CFontString* font) {
  object->SetSpriteTextF(spriteId, uint32_t(value), font, "%d", 3, false, 0, 0);
}

int32_t HoveredRow(CMenuObjBase* object, int32_t firstId, int32_t rows, float width, float dx) {
  float x = 0, y = 0;
  if (!MenuMouseActive() || !MenuPointer(&x, &y)) return -1;
  for (int32_t i = 0; i < rows; ++i) {
    const CMenuSprObj* s = object->GetSprManager()->FindSprite(firstId + i);
    if (!s) continue;
    const MenuSprKey& k = s->key();
    // The band is 30 high and starts 20 above the sprite's middle: y 100 with height 40 gives 100
    // to 130. Where bands overlap, the lower index wins.
    if (MenuPointIn(x, y, k.x - dx, k.y + k.height / 2 - 20, width, 30)) return i;
  }
  return -1;
}

void SetCharaIcon(CMenuSprObj* sprite, int32_t chara) {
  const int32_t cell = MenuPortraitCell(chara, MenuIF::GetStoryProgress());
  if (!sprite) return;
  if (cell < 0) {
    sprite->Hide();
    return;
  }
  sprite->Show();
  // Five cells of 48 by 64 make a row of the 256 by 128 sheet: cell 7 is column 2, row 1, so u =
  // 96 / 256 = 0.375 and v = 64 / 128 = 0.5.
  sprite->key().u = float(cell % 5) * 48.0f / 256.0f;
  sprite->key().v = float(cell / 5) * 64.0f / 128.0f;
  sprite->key().uvWidth = 48.0f / 256.0f;
  sprite->key().uvHeight = 64.0f / 128.0f;
}

}  // namespace strategy

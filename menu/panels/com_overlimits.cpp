// The over-limit gauge panel of the camp menus.
#include <cstdint>
#include <memory>

#include "gfx/device/front/device.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace {

constexpr int32_t kLabelText = 30515;
constexpr float kDigitU = 0.5625f, kDigitCell = 32.0f / 512.0f;

// The four colour rows: the first two corners, then the last two.
struct BarColors {
  float first[3];
  float last[3];
};
constexpr BarColors kRows[4] = {
    {{1.0f, 0.9607843f, 0.50980395f}, {0.43137255f, 0.64705884f, 0.88235295f}},
    {{1.0f, 0.8627451f, 0.50980395f}, {0.64705884f, 0.88235295f, 0.43137255f}},
    {{1.0f, 0.8627451f, 0.50980395f}, {0.9019608f, 0.7058824f, 0.21568628f}},
    {{1.0f, 0.6666667f, 0.49019608f}, {1.0f, 0.4509804f, 0.49019608f}},
};

void Paint(CMenuSprObj* sprite, const BarColors& row) {
  const uint32_t first = GfxColorFromFloat4(row.first[0], row.first[1], row.first[2], 1.0f);
  const uint32_t last = GfxColorFromFloat4(row.last[0], row.last[1], row.last[2], 1.0f);
  uint32_t* colors = sprite->key().colors;
  colors[0] = colors[1] = first;
  colors[2] = colors[3] = last;
}

// The row of the level being filled: 0 and 4 A, 1 and 5 B, 2 and 6 C, 3
// and above 6 D.
int32_t FillRow(int32_t level) {
  if (level > 6) return 3;
  return level % 4;
}

// The row of the bar behind by the next level (above 0): 1 and 5 A, 2 and
// 6 B, 3 and 7 C, 4 and above 7 D.
int32_t NextRow(int32_t next) {
  if (next > 7) return 3;
  return (next - 1) % 4;
}

}  // namespace

CMenuObjComOverLimits::CMenuObjComOverLimits(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjComOverLimits::~CMenuObjComOverLimits() = default;

void CMenuObjComOverLimits::Draw() {
  const float v = float(MenuIF::GetDistanceRaw());
  const auto level = int32_t((v - 1.0f) / 100.0f);
  const auto next = int32_t(v / 100.0f);
  if (level < 0 || next < 0 || MenuIF::GetStoryStage() == 0) return;
  CMenuSprManager* sprites = GetSprManager();
  if (CMenuSprObj* bar = sprites->FindSprite(1000)) {
    bar->key().width = (v / 100.0f - float(level)) * bar->definition().rest.width;
    Paint(bar, kRows[FillRow(level)]);
  }
  if (CMenuSprObj* behind = sprites->FindSprite(1201)) {
    if (next == 0) {
      const uint32_t grey = GfxColorFromFloat4(0.5019608f, 0.5019608f, 0.5019608f, 0.5019608f);
      for (uint32_t& c : behind->key().colors) c = grey;
    } else {
      Paint(behind, kRows[NextRow(next)]);
    }
  }
  if (CMenuSprObj* digit = sprites->FindSprite(1205)) {
    const int32_t whole = MenuIF::GetDistanceWhole();
    digit->key().u = whole > 0 ? float(whole - 1) * kDigitCell : kDigitU;
  }
  const char* label = GetTextById(uint32_t(kLabelText));
  SetSpriteText(3000, label ? label : "", font_.get(), 0, false, 1, 0, 0, true, 0, 0);
  CMenuObjBase::Draw();
}

// Defaults of the layout records and the easing curve they share.
#include "menu/framework/menu_records.h"

#include <cmath>
#include <cstring>

MenuObjLayout DefaultMenuObjLayout() {
  MenuObjLayout l;
  std::memset(&l, 0, sizeof l);
  l.restAlpha = 1.0f;
  l.exponent = 1;
  return l;
}

namespace {

void DefaultKey(MenuSprKey* k) {
  k->uvWidth = 1.0f;
  k->uvHeight = 1.0f;
  k->reserved44 = 1.0f;
  for (uint32_t& c : k->colors) c = 0xFFFFFFFFu;
}

}  // namespace

MenuSprDef DefaultMenuSprDef() {
  MenuSprDef d;
  std::memset(&d, 0, sizeof d);
  d.size = kMenuSprRecordSize;
  DefaultKey(&d.rest);
  DefaultKey(&d.start);
  for (float& f : d.reserved168) f = 1.0f;
  d.step = 1;
  d.exponent = 1;
  return d;
}

float MenuEase(int32_t kind, int32_t exponent, float t) {
  // The power in 64 bits: the layout's field may be the largest int.
  const int64_t p = int64_t(exponent) + 1;
  auto power = [p](float x) { return p == 2 ? x * x : std::pow(x, float(p)); };
  switch (kind) {
    case 0: return t;
    case 1: return 1.0f - power(1.0f - t);
    case 2: return power(t);
    default: return 1.0f;
  }
}

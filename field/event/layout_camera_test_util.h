// The camera the 2D lists are drawn through, as the menu system posts it
// (menu/framework/menu_system.cpp): at a render aspect a it looks at the
// layout's centre from (2.4 / a) x (360 / tan(pi / 8)), vertical field of
// view pi / 4. LayoutToNdc gives where a layout point lands on the screen
// (-1 to 1 across and down to up).
#pragma once
#include <cmath>

#include "engine/math.h"

namespace field_event_test {

inline Vec3 LayoutToNdc(float aspect, float x, float y) {
  const float fov = 3.14159265f / 4.0f;
  const float distance = (2.4f / aspect) * (360.0f / std::tan(fov / 2.0f));
  const Vec3 eye{640.0f, 360.0f, distance}, target{640.0f, 360.0f, 0.0f}, up{0.0f, -1.0f, 0.0f};
  Matrix4 view, projection, both;
  MtxLookAt(&view, &eye, &target, &up);
  MtxPerspectiveFov(&projection, fov, aspect, 1.0f, 10000.0f);
  MtxMultiply(&both, &view, &projection);
  const Vec3 point{x, y, 0.0f};
  Vec3 ndc;
  Vec3TransformCoord(&ndc, &point, &both);
  return ndc;
}

}  // namespace field_event_test

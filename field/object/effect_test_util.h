// Tests of the effect system start from cleared system flags and empty
// effect-object, scene-object and calc pools.
#pragma once

#include "engine/sysflag.h"
#include "field/object/effect_calc.h"
#include "field/object/effect_objects.h"
#include "field/object/scene_objects.h"

inline void ResetEffectPoolsForTest() {
  ResetSystemFlags();
  EffectObjectPoolReset();
  SceneObjectPoolReset();
  EffectCalcPoolReset();
}

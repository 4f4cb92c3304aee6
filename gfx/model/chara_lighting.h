// Character lighting, run by the "Postset" task: the model set's light set
// from the map's light data (once per frame per set), and the character's
// light colour blended toward the light area it stands in, passed with the
// shader parameters to every part instance.
#pragma once
#include "gfx/model/chara_object.h"

constexpr float kCharaLightDirection[3] = {0.23f, -0.85f, -0.46f};

void UpdateCharaLighting(CharaObject* o);

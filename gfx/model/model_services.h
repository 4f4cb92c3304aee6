// The model, character, attachment and party-model services that start-up,
// shutdown and the loading spinner call; each lives in its own file.
#pragma once
#include <cstdint>

#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_party.h"
#include "gfx/model/motion_library.h"

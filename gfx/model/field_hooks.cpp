// The field hooks of the model layer.
#include "gfx/model/field_hooks.h"

namespace {
ModelFieldHooks gHooks;
}

void SetModelFieldHooks(const ModelFieldHooks& hooks) { gHooks = hooks; }
uint32_t ModelCurrentMapId() { return gHooks.currentMapId ? gHooks.currentMapId() : 0; }
bool ModelMapWind(MapWind* out) { return gHooks.mapWind && gHooks.mapWind(out); }

/*
 * Keeps one global copy of the hooks, replaced whole on each install.
 */
#include "gfx/model/chara_hooks.h"

namespace {
CharaServiceHooks gHooks;
}

void SetCharaServiceHooks(const CharaServiceHooks& hooks) { gHooks = hooks; }
const CharaServiceHooks& GetCharaServiceHooks() { return gHooks; }

/*
 * Keeps the renderer's one shared hook table, empty until it is set.
 */
#include "gfx/model/chara_render_hooks.h"

namespace {
CharaRenderHooks gHooks;
}

void SetCharaRenderHooks(const CharaRenderHooks& hooks) { gHooks = hooks; }
const CharaRenderHooks& GetCharaRenderHooks() { return gHooks; }

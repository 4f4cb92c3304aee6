// The effect script commands: scripts fill parameter blocks and calcs in
// their own memory, keep scene-object handles in script variables and pass
// the variables' addresses to these commands (init_effect_param 14,
// init_effect_calc 21, copy_effect_arg 23, set_effect_arg 24,
// get_effect_param 26, is_effect 27, set_gadget 49, get_effect_time 63,
// destroy_effect 64, get_effect_totaltime 83, replace_effect_texture 87,
// set_effect_scene_time 230, set_effect_scene_motion 256,
// get_effect_scene_time 334, the parts commands 421-425, 427 and 428, the
// text plate commands 553, 554, 910 and 911 and get_effect_calc 682).
//
// Everything a command reads or writes lies in the caller's memory: a
// handle variable, block or out value outside it reads as nothing and is
// not written. A parts definition made by a script is copied into a block
// of this module, which the parameter block then names (see
// IsScriptPartsDefinition).
#pragma once
#include <cstdint>

class MaterialAnimSet;
struct EffectPartsDef;

void RegisterEffectScriptCommands();

// Replaces the textures of the slots named by `target` ("group/name": only
// in the material of that name, at most 127 characters; "name" or
// "/name": in every material) with the shared dictionary's texture `name`;
// slots whose new texture is missing keep theirs. The number replaced.
int32_t ReplaceMaterialTextures(MaterialAnimSet* set, const char* target, const char* name);

// Whether a parts definition is one of the copies the parts commands made
// for scripts (scripts may create kind-6 objects from no other).
bool IsScriptPartsDefinition(const EffectPartsDef* def);

// "TaskWorkSetGadgetByCP" requests still waiting for their pack.
int32_t PendingGadgetRequests();

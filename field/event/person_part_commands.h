// The event scripts' commands on what persons look at and wear, on gadgets
// by group and on the display of map parts: set_lookat, set_lookat_define,
// delete_gadget, get_gadget_arg (and its indexed form), is_gadget, set_kk,
// delete_kk and set_map_layer_param. Registered with the person commands.
#pragma once
#include <cstdint>

// The display change set_map_layer_param makes on every part of every live
// map whose name is `name`: type 1 visibility (value > 0), 2 parameter 0, 5
// parameter 1, 6 parameter 2 (1 for a value of 0, else 0), 7 parameters
// 11-13, 8 parameter 11, 9 parameter 13, 10 parameter 12, 11-16 parameters
// 14-19; other types nothing. The parts changed.
int32_t SetMapLayerParam(const char* name, int32_t type, float value);

void RegisterPersonPartCommands();

// The small commands by which battle scripts ask units to act and ask
// after them: requests with their parameter block, counting and finding
// units, flag bits and ailments, element values and tactics, the script work
// slots, hidden bones, light-sword ranges, the chain history, the pad
// buttons of the player who drives a unit, search and formation points,
// bone positions and matrices, and texture replacement.
//
// The commands act whether or not a battle runs. A unit id that names no
// unit (0x7FFFFFFF names the unit whose script runs) answers 0 and changes
// nothing, and so does a number outside its range: work slots 0-511, flag
// bits 0-1055, ailment slots 0-31, elements 0-6, pad buttons 0-11. Blocks
// and vectors in script memory are read and stored through the command
// conventions (a DREMA image's big-endian cells read into copies and stored
// back big-endian); the formation point, bone position and bone matrix are
// written in native order.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {

// (unit, request bits, block) -> 0: the bits OR-ed into the unit's
// pending requests; from the nine-word block, for bits 2 or 4 the move
// direction (words 0 and 1, normalised), for 0x200 the queued arte (word
// 2), for 0x400 the hit reaction (word 3 its attack status, words 4 and 5
// its direction normalised, word 6 its forced flag), for 0x10000 the move
// point (words 7 and 8). A block these bits need that lies outside the
// caller's memory refuses the whole request.
uint64_t btl_request(ScriptCall* call);
// () -> int; (index) -> unit id of the index-th unit in creation order.
uint64_t btl_get_chara_num(ScriptCall* call);
uint64_t btl_get_chara_no(ScriptCall* call);
// (character id) -> count; (character id, n) -> the n-th such unit's id.
uint64_t btl_get_chara_num_from_party_no(ScriptCall* call);
uint64_t btl_get_chara_no_from_party_no(ScriptCall* call);
uint64_t btl_get_priority_player_no(ScriptCall* call);
// (unit) -> bool
uint64_t btl_is_chara(ScriptCall* call);
// (unit, bit) -> bool
uint64_t btl_check_flag(ScriptCall* call);
// (unit, status 1-31) -> bool: 1-7 ailment bits, 8-19 second status bits,
// 20-31 active ailment slots.
uint64_t btl_check_status_tc(ScriptCall* call);
// (unit, ailment slot) -> 0
uint64_t btl_clear_status_tc(ScriptCall* call);
// (vector, unit, kind 0-2) -> 0
uint64_t btl_search_area(ScriptCall* call);
// (unit, element, value) -> 0; (unit, element) -> int
uint64_t btl_set_base_elem_def(ScriptCall* call);
uint64_t btl_get_base_elem_def(ScriptCall* call);
// (unit, category) -> int
uint64_t btl_get_tactics(ScriptCall* call);
// Work slots: (unit, slot, value) -> 0; (unit, slot) -> int or float, the
// slot's low 32 bits either way.
uint64_t btl_set_work(ScriptCall* call);
uint64_t btl_set_work_f(ScriptCall* call);
uint64_t btl_get_work(ScriptCall* call);
uint64_t btl_get_work_f(ScriptCall* call);
// (unit) -> 0: the chain reset.
uint64_t btl_init_chain_history(ScriptCall* call);
// (unit) -> 0; (unit, bone, flag) -> 0: flag set lists the bone once, clear
// removes it.
uint64_t btl_reset_bone_hide(ScriptCall* call);
uint64_t btl_set_bone_hide(ScriptCall* call);
// (unit) -> 0; (unit, key, range) -> 0: a key already listed keeps its
// first range.
uint64_t btl_clear_light_sword_range(ScriptCall* call);
uint64_t btl_add_light_sword_range(ScriptCall* call);
// (unit, button 0-11) -> bool, for a unit a player drives.
uint64_t btl_get_pad_button_on(ScriptCall* call);
uint64_t btl_get_pad_button_repeat(ScriptCall* call);
uint64_t btl_get_pad_button_press(ScriptCall* call);
uint64_t btl_get_pad_button_on_invalid_demo(ScriptCall* call);
// (vector, party index) -> the vector's address.
uint64_t btl_get_formation_pc(ScriptCall* call);
// (vector or matrix, character id, bone id) -> the first argument, 0 when
// no character object has the id.
uint64_t get_bone_pos(ScriptCall* call);
uint64_t get_bone_matrix(ScriptCall* call);
// (character id, texture name, new texture name) -> the references
// replaced.
uint64_t replace_chara_texture(ScriptCall* call);

void RegisterUnitQueryCommands();

}  // namespace BTL

// Effect objects made from a registered character-pack member by name (a
// packed effect pack): the barrier and bottle effects, symbol marks and the
// effects over NPCs' heads.
#pragma once
#include <cstdint>

struct EffectArg;

// Unpacks the member into a block aligned to 256, creates the effect with
// `arg` and frees the block. False (and *out 0) when no member has the
// name, when it does not unpack or when the effect is not made; the reason
// goes to the debug output.
bool CreateEffectFromCharaPackMember(uint64_t* out, const char* name, const EffectArg* arg);
// Loads the member into a live effect object made empty before (a gadget
// whose member was not there yet); false while the member is missing.
bool LoadCharaPackMemberInto(uint64_t effect, const char* name);

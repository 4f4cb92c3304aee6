// Effect objects made from a registered character-pack member by name (a
// packed effect pack): the barrier and bottle effects, symbol marks and the
// effects over NPCs' heads.
#pragma once
#include <cstddef>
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
// The same for packed data found elsewhere (a map pack's entry); `name`
// only names it in the debug output.
bool CreateEffectFromPackedData(uint64_t* out, const char* name, const void* data, size_t size, const EffectArg* arg);
bool LoadPackedDataInto(uint64_t effect, const char* name, const void* data, size_t size);

// Effects the field events build from the registered character packs (the
// save points' and the ring's): the member is unpacked into a block aligned
// to 256 bytes, the effect object is made from it and the block freed.
#pragma once
#include <cstdint>

#include "field/object/scene_objects.h"

// False (and *out 0) when no such member is registered, it does not unpack
// or the effect cannot be made.
bool CreateEffectFromPackMember(uint64_t* out, const char* member, const EffectArg& arg);

// Blend changes posted into the draw queues, to run on the draw side
// between the draws around them.
#pragma once
#include <cstdint>

// Posts GfxSetBlendFunc with the six values (colour source, op,
// destination; alpha source, op, destination; each taken as a byte) into
// draw queue `queue` at sort key `key`.
void PostBlendFunc(int queue, int32_t key, const uint32_t values[6]);

// Assembler text for the demo scripts' native calls: argument slots pushed
// in order, the call, and its slots dropped again.
#pragma once
#include <cstdint>
#include <string>

namespace tools {

// One argument slot: an integer, a float or the address of a data label.
std::string IntSlot(int32_t v);
std::string FloatSlot(float v);
std::string TextSlot(const char* label);
// A native call of ARGC slots; its result stays on the calculate buffer.
std::string NativeCall(int argc, const char* name);
// The same, its result taken into the accumulator (for jz / jnz).
std::string NativeResult(int argc, const char* name);
// Waits TICKS script ticks.
std::string WaitTicks(int32_t ticks);
// A data label holding TEXT as bytes with a terminating zero (any byte,
// control codes included).
std::string DataText(const char* label, const std::string& text);

}  // namespace tools

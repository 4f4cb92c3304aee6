/*
 * Composes script text from small pieces, each ending in a newline so that they can be joined
 * directly.
 */
#include "tools/cscript_calls.h"

namespace tools {

std::string IntSlot(int32_t v) { return "const 7 " + std::to_string(v) + "\ncalc pop\npush\n"; }
// std::to_string writes a decimal point (1 gives "1.000000"), which makes the assembler store
// float bits.
std::string FloatSlot(float v) { return "const 8 " + std::to_string(v) + "\ncalc pop\npush\n"; }
std::string TextSlot(const char* label) { return std::string("const 0x82 ") + label + "\ncalc pop\npush\n"; }
std::string NativeCall(int argc, const char* name) {
  // Each slot takes 8 bytes, so two arguments drop 16.
  return "native " + std::to_string(argc) + " " + name + "\ndrop " + std::to_string(8 * argc) + "\n";
}
std::string NativeResult(int argc, const char* name) { return NativeCall(argc, name) + "calc pop\n"; }
std::string WaitTicks(int32_t ticks) { return IntSlot(ticks) + NativeResult(1, "wait"); }
std::string DataText(const char* label, const std::string& text) {
  std::string out = std::string(label) + ": .byte";
  for (unsigned char c : text) out += " " + std::to_string(c);
  return out + " 0\n";
}

}  // namespace tools

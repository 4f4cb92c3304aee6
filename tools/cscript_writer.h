// A small assembler for CScript ".so" images: text in, image out (header
// words, a code area of instruction and operand words, and a data area of
// globals, strings and data-relative pointer slots).
//
// One statement per line; ";" starts a comment; "name:" defines a label in
// the current area.
//   .code / .data          switch area (code first by default)
//   .big                   header words big-endian (code and data stay little)
//   .entry L / .interrupt L  task 0's entry / the interrupt routine
//   .header N V            overwrite header word N (0-7) after layout
//   data:  .byte V.. .half V.. .word V.. .quad V.. .float F.. .string "t"
//          .ptr L (8-byte slot holding L's data offset) .space N .align N
//   code:  calc OP [TYPE [WORD]]   const TYPE V   local TYPE SIZE OFF
//          global TYPE SIZE L|OFF  call L  native ARGC ID|name  ret TYPE SIZE
//          end  jmp/jz/jnz L  br/brz/brnz L  push I  popacc  drop N
//          reserve N  debug  thread ARGC L  retype TYPE SIZE  .word V
// OP is an operator code or its sign ("+", "==", "post++", "[]", "cast",
// ".", "->", "?:", ...). Native ids may be command names or printf, sprintf,
// wait and waitobj.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"

namespace tools {

struct CScriptImage {
  std::vector<uint8_t> bytes;
  uint32_t codeOffset = 0;
  uint32_t dataOffset = 0;
  std::map<std::string, uint32_t> codeLabels;  // offsets in the code area
  std::map<std::string, uint32_t> dataLabels;  // offsets in the data area

  uint32_t Data(const std::string& label) const { return dataLabels.at(label); }
  uint32_t Code(const std::string& label) const { return codeLabels.at(label); }
};

base::Result<CScriptImage> AssembleCScript(const std::string& text);

// Instruction word: opcode, byte B, 16-bit immediate.
constexpr uint32_t CScriptWord(uint32_t op, uint32_t b, uint32_t imm) {
  return (op << 24) | ((b & 0xFF) << 16) | (imm & 0xFFFF);
}

}  // namespace tools

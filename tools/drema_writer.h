// A small assembler for "DREMABIN" images: text in, image out, native or
// big-endian. Header, code (length/opcode byte and operands), entry table,
// pointer and byte-order layout tables and static data.
//
// One statement per line; ";" starts a comment; "name:" defines a label in
// the current area (code labels are code offsets, data labels data offsets).
//   .big                 big-endian image (header, code, tables; data stays big)
//   .entry ID L          entry row (ID 0 sets the default entry)
//   .data / .code        switch area
//   .extra N             bytes after the data end that belong to the data
//   .version N / .link N header version, link address of the data start
//   .header OFF V        overwrite a header word after layout (image order)
//   .order OFF SIZE N    byte-order leaf: N elements of SIZE bytes from data OFF
//   data:  .byte V..  .be16 V..  .be32 V..  .be64 V..  .float F..  .string "t"  .space N  .ptr L
//          (.ptr: a 4-byte pointer slot holding L's link address, listed in the pointer table)
//   code:  native N ID|name  native.r N    call N  call.r N   jmp L  bz L  bnz L  ret
//          load T  push V  push.LEN V  pushaddr REG OFF  pushaddr.LEN REG OFF  pushreg [I]  pop [I]
//          adjust D  adjust.LEN D  op P T1 T2  conv FROM TO  .raw B..
// "push" picks the shortest form; a label name as V pushes its code offset.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"

namespace tools {

struct DremaImage {
  std::vector<uint8_t> bytes;
  uint32_t codeOffset = 0;
  uint32_t dataStart = 0;
  std::map<std::string, uint32_t> codeLabels;
  std::map<std::string, uint32_t> dataLabels;
  uint32_t Code(const std::string& l) const { return codeLabels.at(l); }
  uint32_t Data(const std::string& l) const { return dataLabels.at(l); }
};

base::Result<DremaImage> AssembleDrema(const std::string& text);

}  // namespace tools

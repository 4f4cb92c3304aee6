// Constant registers each shader of the pack reads, in the order of its
// constant buffer. The pack's shaders get lists derived from their own
// bytecode as they are created; the built-in rows below serve a shader whose
// bytecode cannot be read that way. Most vertex shaders read the
// world-view-projection matrix (c0..c3) only and most pixel shaders the
// material color (c0); the rows below name the shaders that read more.
#include <cstdint>

#include "base/bytes.h"
#include "gfx/device/shader/shader_pack.h"

namespace {

// Both ends are included, so {0, 0} is one register and {48, 63} is sixteen.
struct RegisterRange {
  int32_t first;
  int32_t last;
};

// Replaces the default rows of one shader. The range counts must match the arrays they go with,
// since nothing else carries their length; a null pointer goes with a count of 0.
struct RowSpec {
  uint32_t shader;
  const RegisterRange* bools;
  uint32_t boolRanges;
  const RegisterRange* floats;
  uint32_t floatRanges;
};

constexpr RegisterRange kVs2Bools[] = {{0, 0}};
constexpr RegisterRange kVs2Floats[] = {{0, 7}, {48, 63}};
constexpr RegisterRange kVs168Floats[] = {{0, 159}};
constexpr RegisterRange kVsDefaultFloats[] = {{0, 3}};
constexpr RegisterRange kPs2Bools[] = {{56, 59}, {63, 63}};
constexpr RegisterRange kPs2Floats[] = {{0, 0}, {2, 2}};
constexpr RegisterRange kPsDefaultFloats[] = {{0, 0}};

constexpr RowSpec kVertexRows[] = {
    {2, kVs2Bools, 1, kVs2Floats, 2},
    {168, nullptr, 0, kVs168Floats, 1},
};
constexpr RowSpec kPixelRows[] = {
    {2, kPs2Bools, 2, kPs2Floats, 2},
};

// Words per row including the count, so 161 words hold up to 160 registers.
constexpr uint32_t kVsBoolWords = 2, kVsFloatWords = 161, kPsBoolWords = 65, kPsFloatWords = 145;

// Writes the count, then the registers of the ranges in the order given, and leaves -1 in the
// rest. Registers that do not fit are dropped: with 161 words the last one goes to entry 160, and
// the count stays equal to what was written.
void FillRow(int32_t* row, uint32_t words, const RegisterRange* ranges, uint32_t n) {
  for (uint32_t i = 0; i < words; ++i) row[i] = -1;
  int32_t count = 0;
  for (uint32_t r = 0; r < n; ++r)
    for (int32_t reg = ranges[r].first; reg <= ranges[r].last && uint32_t(count + 1) < words; ++reg)
      row[1 + count++] = reg;
  row[0] = count;
}

struct Tables {
  int32_t vsBool[kShaderPackVertexShaders][kVsBoolWords];
  int32_t vsFloat[kShaderPackVertexShaders][kVsFloatWords];
  int32_t psBool[kShaderPackPixelShaders][kPsBoolWords];
  int32_t psFloat[kShaderPackPixelShaders][kPsFloatWords];

  // Defaults go in first and the special rows after them. The second fill resets the whole row, so
  // no default register survives in it; the opposite order would erase the special rows.
  Tables() {
    for (uint32_t i = 0; i < kShaderPackVertexShaders; ++i) {
      FillRow(vsBool[i], kVsBoolWords, nullptr, 0);
      FillRow(vsFloat[i], kVsFloatWords, kVsDefaultFloats, 1);
    }
    for (const RowSpec& s : kVertexRows) {
      FillRow(vsBool[s.shader], kVsBoolWords, s.bools, s.boolRanges);
      FillRow(vsFloat[s.shader], kVsFloatWords, s.floats, s.floatRanges);
    }
    for (uint32_t i = 0; i < kShaderPackPixelShaders; ++i) {
      FillRow(psBool[i], kPsBoolWords, nullptr, 0);
      FillRow(psFloat[i], kPsFloatWords, kPsDefaultFloats, 1);
    }
    for (const RowSpec& s : kPixelRows) {
      FillRow(psBool[s.shader], kPsBoolWords, s.bools, s.boolRanges);
      FillRow(psFloat[s.shader], kPsFloatWords, s.floats, s.floatRanges);
    }
  }
};

const Tables& GetTables() {
  // A function-local static is initialized once even with several threads calling. The object is
  // never deleted, so row pointers handed out stay valid through shutdown.
  static const Tables* tables = new Tables;  // built once, kept for the process
  return *tables;
}

// An index past the end gets the last row, for example 200 of 175 gives row 174. The count must
// not be 0, or the subtraction would wrap.
uint32_t Clamp(uint32_t shader, uint32_t count) { return shader < count ? shader : count - 1; }

}  // namespace

const int32_t* GetVertexBoolRegisterList(uint32_t shader) {
  return GetTables().vsBool[Clamp(shader, kShaderPackVertexShaders)];
}
const int32_t* GetVertexFloatRegisterList(uint32_t shader) {
  return GetTables().vsFloat[Clamp(shader, kShaderPackVertexShaders)];
}
const int32_t* GetPixelBoolRegisterList(uint32_t shader) {
  return GetTables().psBool[Clamp(shader, kShaderPackPixelShaders)];
}
const int32_t* GetPixelFloatRegisterList(uint32_t shader) {
  return GetTables().psFloat[Clamp(shader, kShaderPackPixelShaders)];
}

// ---- lists from the bytecode ------------------------------------------------------------

namespace {

constexpr uint32_t kOpcodeCustomData = 0x35;
constexpr uint32_t kOpcodeDeclareConstantBuffer = 0x59;
constexpr uint32_t kOperandConstantBuffer = 8;

// Registers 0 .. n-1 (at most the row's room), count first, the rest -1.
void FillPrefix(int32_t* row, uint32_t words, uint64_t n) {
  // The count is 64 bits wide so that four times a declared size cannot overflow. With 161 words,
  // 300 registers become 160. The row needs at least one word for the count.
  for (uint32_t i = 0; i < words; ++i) row[i] = -1;
  const uint32_t count = n < words - 1 ? uint32_t(n) : words - 1;
  for (uint32_t i = 0; i < count; ++i) row[1 + i] = int32_t(i);
  row[0] = int32_t(count);
}

// The declared sizes of cb0 and cb1 (in float4s) of a program chunk.
base::Status ReadConstantBufferSizes(base::ByteReader& r, size_t chunkEnd, uint64_t sizes[2]) {
  r.U32("program version");
  // The length counts 32-bit words from the version on, both of these words included, which is why
  // less than 2 is refused.
  const uint32_t length = r.U32("program length");
  const size_t start = r.pos() - 8;
  if (!r.ok()) return base::Error::From(r.error());
  // Dividing the space left, rather than multiplying the length, keeps a huge length from
  // overflowing the comparison.
  if (length < 2 || length > (chunkEnd - start) / 4) return base::Error::At("program length past its chunk", start + 4);
  const size_t end = start + size_t(length) * 4;
  while (r.pos() < end) {
    const size_t at = r.pos();
    const uint32_t token = r.U32("instruction");
    const uint32_t opcode = token & 0x7FF;
    uint32_t words = (token >> 24) & 0x7F;
    // Custom data blocks keep their length in the next word, because they can be longer than the
    // seven bits of the instruction word allow.
    if (opcode == kOpcodeCustomData) words = r.U32("custom data length");
    if (!r.ok()) return base::Error::From(r.error());
    // A length of 0 would keep the loop on the same instruction forever.
    if (words == 0 || words > (end - at) / 4) return base::Error::At("instruction length past the program", at);
    // Four words are the opcode, operand, slot and size; a shorter declaration is skipped.
    if (opcode == kOpcodeDeclareConstantBuffer && words >= 4) {
      const uint32_t operand = r.U32("constant buffer operand");
      const bool extended = (operand >> 31) != 0;
      const uint32_t type = (operand >> 12) & 0xFF, dims = (operand >> 20) & 3;
      const uint32_t representation = (operand >> 22) & 0x1FF;  // both indices immediate: 0
      // An extended operand puts one more word before the slot, which has to be consumed or the
      // slot and size would be read one word early.
      if (extended) r.U32("extended operand");
      const uint32_t slot = r.U32("constant buffer slot");
      const uint32_t size = r.U32("constant buffer size");
      if (!r.ok()) return base::Error::From(r.error());
      // The slot check also guards the two-entry array. Other buffers are ignored, and a repeated
      // declaration of a slot replaces the earlier size.
      if (type == kOperandConstantBuffer && dims == 2 && representation == 0 && slot < 2) sizes[slot] = size;
    }
    // Counts from the start of the instruction, since the reads above consumed a varying number of
    // its words.
    r.Seek(at + size_t(words) * 4, "instruction");
  }
  return r.ok() ? base::Status{} : base::Error::From(r.error());
}

}  // namespace

// Walks the container's chunk table to the first program chunk, has its declarations read and
// fills both rows. The rows are written only after everything was read, so on an error they keep
// their old contents. Both word counts must be at least 1.
base::Status DeriveRegisterLists(const void* bytecode, size_t size, uint32_t boolWords, int32_t* boolRow,
                                 uint32_t floatWords, int32_t* floatRow) {
  // A null pointer is read as zero bytes, so the first read fails and its error is returned.
  base::ByteReader r(bytecode, bytecode ? size : 0);
  if (r.U32("shader magic") != base::FourCC("DXBC"))
    return r.ok() ? base::Error::At("not a DXBC container", 0) : base::Error::From(r.error());
  r.Skip(20, "container header");
  const uint32_t total = r.U32("container size");
  const uint32_t chunks = r.U32("chunk count");
  if (!r.ok()) return base::Error::From(r.error());
  // The container may be smaller than the buffer; bytes after it are ignored, as the view below
  // ends at the stored size.
  if (total < 32 || total > size) return base::Error::At("container size does not fit the bytecode", 24);
  // The reader stands at byte 32 here, where the table of 4-byte chunk offsets begins.
  if (chunks > (total - r.pos()) / 4) return base::Error::At("chunk table past the container", 28);
  base::ByteView view(bytecode, total);
  for (uint32_t i = 0; i < chunks; ++i) {
    r.Seek(32 + size_t(i) * 4, "chunk table");
    const uint32_t offset = r.U32("chunk offset");
    // A second reader follows the offset, so the first one stays with the table.
    base::ByteReader c(view);
    c.Seek(offset, "chunk");
    const uint32_t tag = c.U32("chunk tag");
    const uint32_t length = c.U32("chunk size");
    if (!r.ok() || !c.ok()) return base::Error::From(r.ok() ? c.error() : r.error());
    if (tag != base::FourCC("SHEX") && tag != base::FourCC("SHDR")) continue;
    if (length > c.remaining()) return base::Error::At("program chunk past the container", offset + 4);
    // Zero stands for a buffer that is not declared and gives a list with count 0.
    uint64_t sizes[2] = {0, 0};
    if (base::Status st = ReadConstantBufferSizes(c, c.pos() + length, sizes); !st) return st;
    // The shader reads cb0[k] as float register k and cb1's components as
    // booleans 4k .. 4k + 3, so the lists hold every register up to the
    // declared sizes, in order.
    FillPrefix(floatRow, floatWords, sizes[0]);
    // Each float4 of cb1 carries four booleans, so a size of 16 gives registers 0 to 63.
    FillPrefix(boolRow, boolWords, sizes[1] * 4);
    return {};
  }
  return base::Error::At("no program chunk", 0);
}

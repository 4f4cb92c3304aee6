/*
 * Reads shader containers into a stage, signatures and an optional reference program name, and
 * writes small containers in the same layout. Reading follows the chunk table, checking each
 * offset and length before the bytes behind it are used, and hands over its result only once the
 * whole container has been accepted. Writing builds each chunk body separately, lays the bodies
 * out behind the table and fills in offsets and total size afterwards. The checksum comes last,
 * since it covers everything from byte 20 on, including the size. Reading does not verify the
 * checksum.
 */
#include "platform/d3d11/shader_blob.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace platform::d3d11 {
namespace {

using base::FourCC;

// The fields start at bytes 0, 4, 20, 24 and 28; the chunk offset table follows directly.
constexpr size_t kHeaderBytes = 32;  // magic, hash, version, size, chunk count
// Five 32-bit words (name offset, index, system value, component type, register) and four bytes,
// the first of which is the component mask.
constexpr size_t kSignatureElementBytes = 24;

// Always returns false, so a caller can record the reason and leave in one statement. `why` may be
// null.
bool Fail(std::string* why, const char* what) {
  if (why) *why = what;
  return false;
}

// Reads a zero-terminated name at `offset` inside the chunk.
bool ReadName(const uint8_t* chunk, size_t chunkSize, uint32_t offset, std::string* out) {
  // Must come before the search below, whose length `chunkSize - offset` would otherwise wrap.
  if (offset >= chunkSize) return false;
  const void* end = std::memchr(chunk + offset, 0, chunkSize - offset);
  if (!end) return false;
  out->assign(reinterpret_cast<const char*>(chunk + offset), static_cast<const uint8_t*>(end) - (chunk + offset));
  return true;
}

// The layout is an 8-byte header, the fixed-size elements, then the names. Name offsets count from
// the start of the chunk body, not from the element.
bool ParseSignature(const uint8_t* chunk, size_t size, std::vector<SignatureElement>* out, std::string* why) {
  if (size < 8) return Fail(why, "input signature shorter than its header");
  uint32_t count = base::LoadU32LE(chunk);
  // Dividing the space left avoids a product that could overflow: a 56-byte chunk holds at most
  // (56 - 8) / 24 = 2 elements.
  if (count > (size - 8) / kSignatureElementBytes) return Fail(why, "input signature elements run past the chunk");
  // A later chunk with the same tag therefore replaces the earlier signature instead of adding to
  // it.
  out->clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = chunk + 8 + size_t(i) * kSignatureElementBytes;
    SignatureElement el;
    if (!ReadName(chunk, size, base::LoadU32LE(e), &el.semantic))
      return Fail(why, "input signature name outside the chunk");
    el.index = base::LoadU32LE(e + 4);
    el.systemValue = base::LoadU32LE(e + 8);
    el.componentType = base::LoadU32LE(e + 12);
    el.reg = base::LoadU32LE(e + 16);
    el.mask = e[20];
    out->push_back(std::move(el));
  }
  return true;
}

// The primitive a geometry program declares (dcl_inputprimitive), found by
// walking the instruction lengths of the program tokens in [c, c + len).
uint32_t DeclaredInputPrimitive(const uint8_t* c, size_t len) {
  constexpr uint32_t kOpCustomData = 53, kOpDclInputPrimitive = 93;
  // The second word is the program's own length in words, and the smaller of the two limits wins.
  // Reading it needs at least 8 bytes, which ParseShaderBlob checks before calling.
  size_t words = std::min<size_t>(len / 4, base::LoadU32LE(c + 4));
  // Starts at 2 to skip the version and length words.
  for (size_t i = 2; i < words;) {
    uint32_t tok = base::LoadU32LE(c + 4 * i);
    uint32_t op = tok & 0x7FF;
    size_t n = (tok >> 24) & 0x7F;
    // Custom data blocks can be longer than the 7-bit length field allows, so their full length,
    // counting both leading words, is in the next word.
    if (op == kOpCustomData) n = i + 1 < words ? base::LoadU32LE(c + 4 * (i + 1)) : 0;
    if (op == kOpDclInputPrimitive) return (tok >> 11) & 0x3F;
    // A zero length would keep the loop in place forever, and a length past the end means the
    // tokens cannot be followed further. Both end the walk with "not declared".
    if (n == 0 || n > words - i) break;
    i += n;
  }
  return 0;
}

// Keeps an offset instead of a pointer, because the resize may move the storage.
void PutU32(std::vector<uint8_t>* b, uint32_t v) {
  size_t at = b->size();
  b->resize(at + 4);
  base::StoreU32LE(b->data() + at, v);
}

}  // namespace

// *out is assigned only on success, so a failed parse leaves the caller's value alone. A null
// `out` just validates the container.
bool ParseShaderBlob(const void* data, size_t size, ShaderInfo* out, std::string* why) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (!p || size < kHeaderBytes) return Fail(why, "shorter than a container header");
  if (base::LoadU32LE(p) != FourCC("DXBC")) return Fail(why, "no DXBC magic");
  // The match is exact, so trailing bytes are rejected as well as truncation.
  if (base::LoadU32LE(p + 24) != size) return Fail(why, "container size does not match the length given");
  uint32_t chunks = base::LoadU32LE(p + 28);
  if (chunks > (size - kHeaderBytes) / 4) return Fail(why, "chunk table runs past the container");
  bool haveProgram = false;
  ShaderInfo info;
  for (uint32_t i = 0; i < chunks; ++i) {
    uint32_t off = base::LoadU32LE(p + kHeaderBytes + size_t(i) * 4);
    // Chunk offsets count from the start of the container; the 8 bytes are the chunk's tag and
    // body length.
    if (!base::InBounds(size, off, 8)) return Fail(why, "chunk header outside the container");
    uint32_t tag = base::LoadU32LE(p + off);
    uint32_t len = base::LoadU32LE(p + off + 4);
    if (!base::InBounds(size, size_t(off) + 8, len)) return Fail(why, "chunk runs past the container");
    const uint8_t* c = p + off + 8;
    if (tag == FourCC("ISGN")) {
      if (!ParseSignature(c, len, &info.inputs, why)) return false;
    } else if (tag == FourCC("OSGN")) {
      if (!ParseSignature(c, len, &info.outputs, why)) return false;
    } else if (tag == FourCC("SHEX") || tag == FourCC("SHDR")) {
      if (len < 8) return Fail(why, "program chunk shorter than its version token");
      uint32_t version = base::LoadU32LE(c);
      // The stage is the high half of the version token: 0x00010040 gives 1, a vertex program. The
      // check below keeps the cast within ShaderStage's values.
      uint32_t type = version >> 16;
      if (type > 2) return Fail(why, "program of a stage the stand-in does not know");
      info.stage = static_cast<ShaderStage>(type);
      if (info.stage == ShaderStage::kGeometry) info.inputPrimitive = DeclaredInputPrimitive(c, len);
      haveProgram = true;
    } else if (tag == FourCC("RFPG")) {
      if (!ReadName(c, len, 0, &info.referenceProgram)) return Fail(why, "reference program name not terminated");
    }
  }
  if (!haveProgram) return Fail(why, "no program chunk");
  if (out) *out = std::move(info);
  return true;
}

namespace {

// `c` must be from 1 to 31, as a shift by 32 is undefined; the rotations used here run from 4 to
// 23.
uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// The MD5 compression function over one 64-byte block.
void Md5Block(uint32_t state[4], const uint8_t* block) {
  static const uint32_t kK[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  // Four rotations for each round of 16 steps, repeated in turn: step 21 uses entry 1 * 4 + 1 = 5,
  // a rotation by 9.
  static const int kR[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = base::LoadU32LE(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // Each round mixes the registers differently and visits the 16 words in its own order; step 17
  // takes word (5 * 17 + 1) % 16 = 6.
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16)
      f = (b & c) | (~b & d), g = i;
    else if (i < 32)
      f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
    else if (i < 48)
      f = b ^ c ^ d, g = (3 * i + 5) % 16;
    else
      f = c ^ (b | ~d), g = (7 * i) % 16;
    // The old d must be saved before the registers shift along, because it becomes the new a.
    uint32_t t = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kK[i] + m[g], kR[(i / 16) * 4 + i % 4]);
    a = t;
  }
  // Adding to the incoming state chains the blocks, so they have to be processed in order.
  state[0] += a, state[1] += b, state[2] += c, state[3] += d;
}

bool IsPositionName(const std::string& s) {
  std::string u;
  for (char c : s) u.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  return u == "POSITION" || u == "SV_POSITION";
}

// Operand tokens of the few forms the built programs use.
constexpr uint32_t OutputMask(uint32_t mask) { return 2u | (mask << 4) | (2u << 12) | (1u << 20); }
// Low bits 2 mean a four-component operand, the mask sits at bit 4, the register file at bit 12 (1
// input, 2 output), and bit 20 says one register index follows.
constexpr uint32_t InputMask(uint32_t mask) { return 2u | (mask << 4) | (1u << 12) | (1u << 20); }
// Bit 2 selects swizzle mode, so the bits from 4 up hold two bits per component instead of a mask.
constexpr uint32_t InputSwizzle(uint32_t swz) { return 2u | (1u << 2) | (swz << 4) | (1u << 12) | (1u << 20); }
// Type 4 is a literal: this form is followed by one value, kImmediate4 by four.
constexpr uint32_t kImmediate1 = 1u | (4u << 12);
constexpr uint32_t kImmediate4 = 2u | (4u << 12);
constexpr uint32_t kOne = 0x3F800000u;

void PutSignature(std::vector<uint8_t>* out, const std::vector<SignatureElement>& elements, bool outputs) {
  PutU32(out, static_cast<uint32_t>(elements.size()));
  PutU32(out, 8);
  // Names follow the last element. With two elements they start at 8 + 48 = 56, and if the first
  // is "POSITION" with its zero, the second starts at 65.
  size_t namesAt = 8 + elements.size() * kSignatureElementBytes;
  std::vector<uint8_t> names;
  for (const SignatureElement& e : elements) {
    PutU32(out, static_cast<uint32_t>(namesAt + names.size()));
    names.insert(names.end(), e.semantic.begin(), e.semantic.end());
    names.push_back(0);
    PutU32(out, e.index);
    PutU32(out, e.systemValue);
    PutU32(out, e.componentType);
    PutU32(out, e.reg);
    out->push_back(e.mask);
    // In an output signature this byte marks components that are never written, so 0 says all are;
    // for inputs it marks those that are read.
    out->push_back(outputs ? 0 : e.mask);
    out->push_back(0);
    out->push_back(0);
  }
  out->insert(out->end(), names.begin(), names.end());
  while (out->size() % 4) out->push_back(0);
}

}  // namespace

// MD5 rounds with different final padding: the bit count opens the last block and a second word
// derived from it closes the block. A standard MD5 routine would give another result.
void SetContainerChecksum(std::vector<uint8_t>* container) {
  if (container->size() < 20) return;
  const uint8_t* data = container->data() + 20;
  const size_t len = container->size() - 20;
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const size_t whole = len / 64 * 64;
  for (size_t at = 0; at < whole; at += 64) Md5Block(state, data + at);
  const size_t r = len - whole;
  const uint32_t bits = static_cast<uint32_t>(len * 8);
  uint8_t block[64] = {};
  // Up to 55 leftover bytes fit in one block: 4 for the count, 55 of data, the 0x80 marker at byte
  // 59 and the closing word at 60.
  if (r < 56) {
    base::StoreU32LE(block, bits);
    std::memcpy(block + 4, data + whole, r);
    block[4 + r] = 0x80;
    base::StoreU32LE(block + 60, (bits >> 2) | 1);
    Md5Block(state, block);
  } else {
    // With 56 or more left over, data and marker fill a block of their own, and the two length
    // words go into an otherwise zero block after it.
    std::memcpy(block, data + whole, r);
    block[r] = 0x80;
    Md5Block(state, block);
    uint8_t last[64] = {};
    base::StoreU32LE(last, bits);
    base::StoreU32LE(last + 60, (bits >> 2) | 1);
    Md5Block(state, last);
  }
  for (int i = 0; i < 4; ++i) base::StoreU32LE(container->data() + 4 + 4 * i, state[i]);
}

std::vector<uint8_t> BuildShaderBlob(ShaderStage stage, const std::vector<SignatureElement>& inputs,
                                     const std::string& referenceProgram) {
  std::vector<uint8_t> isgn;
  PutSignature(&isgn, inputs, false);

  // The program: a vertex program passes its position input through (w = 1;
  // (0, 0, 0, 1) without one); a pixel program writes opaque white.
  std::vector<uint32_t> t = {(static_cast<uint32_t>(stage) << 16) | 0x40u, 0};
  std::vector<SignatureElement> outputs;
  if (stage == ShaderStage::kVertex) {
    const SignatureElement* pos = nullptr;
    for (const SignatureElement& e : inputs)
      if (!pos && IsPositionName(e.semantic)) pos = &e;
    outputs.push_back({"SV_Position", 0, 1, kComponentFloat, 0, 0xF});
    // Bits 24 and up of an opcode word hold the instruction's length in words and must equal the
    // number of words inserted, or a reader loses its place; here it is 3.
    if (pos) t.insert(t.end(), {0x5Fu | (3u << 24), InputMask(pos->mask), pos->reg});
    t.insert(t.end(), {0x67u | (4u << 24), OutputMask(0xF), 0, 1});
    if (pos) {
      // Swizzle 0x24 selects x, y, z, x at two bits each. The mask 0x7 writes only xyz, and the
      // next instruction sets w to 1.
      t.insert(t.end(), {0x36u | (5u << 24), OutputMask(0x7), 0, InputSwizzle(0x24), pos->reg});
      t.insert(t.end(), {0x36u | (5u << 24), OutputMask(0x8), 0, kImmediate1, kOne});
    } else {
      t.insert(t.end(), {0x36u | (8u << 24), OutputMask(0xF), 0, kImmediate4, 0, 0, 0, kOne});
    }
  } else if (stage == ShaderStage::kPixel) {
    outputs.push_back({"SV_Target", 0, 64, kComponentFloat, 0, 0xF});
    t.insert(t.end(), {0x65u | (3u << 24), OutputMask(0xF), 0});
    t.insert(t.end(), {0x36u | (8u << 24), OutputMask(0xF), 0, kImmediate4, kOne, kOne, kOne, kOne});
  }
  t.push_back(0x0100003Eu);  // ret
  // Counts all words, these first two included, so it is set after the last instruction. A pixel
  // program has 2 + 3 + 8 + 1 = 14.
  t[1] = static_cast<uint32_t>(t.size());
  std::vector<uint8_t> osgn;
  PutSignature(&osgn, outputs, true);
  std::vector<uint8_t> shdr;
  for (uint32_t w : t) PutU32(&shdr, w);

  std::vector<uint8_t> rfpg(referenceProgram.begin(), referenceProgram.end());
  if (!referenceProgram.empty()) {
    // ReadName rejects a name without its terminator. "depth_average4" takes 15 bytes with it and
    // is padded to 16.
    rfpg.push_back(0);
    while (rfpg.size() % 4) rfpg.push_back(0);
  }

  // Bodies are borrowed, so the byte vectors must stay alive and unchanged until they are copied
  // out below.
  struct Chunk {
    uint32_t tag;
    const std::vector<uint8_t>* body;
  };
  std::vector<Chunk> list = {{FourCC("ISGN"), &isgn}, {FourCC("OSGN"), &osgn}, {FourCC("SHDR"), &shdr}};
  if (!referenceProgram.empty()) list.push_back({FourCC("RFPG"), &rfpg});

  std::vector<uint8_t> out;
  PutU32(&out, FourCC("DXBC"));
  out.resize(out.size() + 16, 0);  // checksum, set last
  PutU32(&out, 1);
  size_t sizeAt = out.size();
  PutU32(&out, 0);
  PutU32(&out, static_cast<uint32_t>(list.size()));
  size_t tableAt = out.size();
  out.resize(out.size() + list.size() * 4);
  for (size_t i = 0; i < list.size(); ++i) {
    // The current size is where this chunk's tag will go. With three chunks the first lands at 32
    // + 12 = 44.
    base::StoreU32LE(out.data() + tableAt + i * 4, static_cast<uint32_t>(out.size()));
    PutU32(&out, list[i].tag);
    PutU32(&out, static_cast<uint32_t>(list[i].body->size()));
    out.insert(out.end(), list[i].body->begin(), list[i].body->end());
  }
  base::StoreU32LE(out.data() + sizeAt, static_cast<uint32_t>(out.size()));
  // Has to follow the size patch, because the size field is part of the hashed bytes.
  SetContainerChecksum(&out);
  return out;
}

}  // namespace platform::d3d11

#include "tools/dxbc_writer.h"

#include <cstring>

#include "base/bytes.h"

namespace tools {

namespace {

void Put(Bytes* b, uint32_t v) {
  const size_t at = b->size();
  b->resize(at + 4);
  base::StoreU32LE(b->data() + at, v);
}

// The MD5 compression function over one 64-byte block.
void Md5Block(uint32_t s[4], const uint8_t* block) {
  static const uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static const uint32_t r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = base::LoadU32LE(block + 4 * i);
  uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
  for (uint32_t i = 0; i < 64; ++i) {
    uint32_t f, g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t t = d;
    d = c;
    c = b;
    const uint32_t x = a + f + k[i] + m[g];
    b = b + ((x << r[i]) | (x >> (32 - r[i])));
    a = t;
  }
  s[0] += a;
  s[1] += b;
  s[2] += c;
  s[3] += d;
}

}  // namespace

void DxbcChecksum(const Bytes& bytes, uint8_t out[16]) {
  uint32_t s[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const uint8_t* data = bytes.data() + 20;
  const size_t length = bytes.size() - 20;
  const uint32_t bits = uint32_t(length * 8);
  size_t whole = length / 64 * 64;
  for (size_t i = 0; i < whole; i += 64) Md5Block(s, data + i);
  const size_t left = length - whole;
  uint8_t block[64] = {};
  if (left < 56) {
    base::StoreU32LE(block, bits);
    std::memcpy(block + 4, data + whole, left);
    block[4 + left] = 0x80;
    base::StoreU32LE(block + 60, (bits >> 2) | 1);
    Md5Block(s, block);
  } else {
    std::memcpy(block, data + whole, left);
    block[left] = 0x80;
    Md5Block(s, block);
    uint8_t last[64] = {};
    base::StoreU32LE(last, bits);
    base::StoreU32LE(last + 60, (bits >> 2) | 1);
    Md5Block(s, last);
  }
  for (int i = 0; i < 4; ++i) base::StoreU32LE(out + 4 * i, s[i]);
}

Bytes WriteDxbc(const DxbcDesc& desc) {
  Bytes isgn;
  Put(&isgn, uint32_t(desc.inputs.size()));
  Put(&isgn, 8);
  size_t namesAt = 8 + desc.inputs.size() * 24;
  Bytes names;
  for (size_t i = 0; i < desc.inputs.size(); ++i) {
    Put(&isgn, uint32_t(namesAt + names.size()));
    names.insert(names.end(), desc.inputs[i].begin(), desc.inputs[i].end());
    names.push_back(0);
    Put(&isgn, 0);                          // semantic index
    Put(&isgn, 0);                          // system value
    Put(&isgn, 3);                          // float
    Put(&isgn, uint32_t(i));                // register
    Put(&isgn, 0x0F | (0x0F << 8));         // mask, read mask
  }
  isgn.insert(isgn.end(), names.begin(), names.end());
  while (isgn.size() % 4) isgn.push_back(0);
  Bytes osgn;
  Put(&osgn, 0);
  Put(&osgn, 8);

  // dcl_constantbuffer cb<slot>[<size>], immediateIndexed: opcode 0x59 of
  // four tokens, then a two-dimensional constant-buffer operand.
  std::vector<uint32_t> tokens;
  auto declare = [&](uint32_t slot, uint32_t size) {
    if (!size) return;
    tokens.push_back(0x59u | (4u << 24));
    tokens.push_back(0x00208E46u);
    tokens.push_back(slot);
    tokens.push_back(size);
  };
  declare(0, desc.floatRegisters);
  declare(1, desc.boolVectors);
  tokens.push_back(0x0100003Eu);  // ret
  Bytes shex;
  Put(&shex, (uint32_t(desc.stage) << 16) | 0x50);
  Put(&shex, uint32_t(tokens.size() + 2));
  for (uint32_t t : tokens) Put(&shex, t);

  const Bytes* bodies[3] = {&isgn, &osgn, &shex};
  const char* tags[3] = {"ISGN", "OSGN", "SHEX"};
  Bytes out;
  Put(&out, base::FourCC('D', 'X', 'B', 'C'));
  out.resize(out.size() + 16, 0);
  Put(&out, 1);
  const size_t sizeAt = out.size();
  Put(&out, 0);
  Put(&out, 3);
  const size_t tableAt = out.size();
  out.resize(out.size() + 3 * 4);
  for (int i = 0; i < 3; ++i) {
    base::StoreU32LE(out.data() + tableAt + 4 * size_t(i), uint32_t(out.size()));
    Put(&out, base::FourCC(tags[i][0], tags[i][1], tags[i][2], tags[i][3]));
    Put(&out, uint32_t(bodies[i]->size()));
    out.insert(out.end(), bodies[i]->begin(), bodies[i]->end());
  }
  base::StoreU32LE(out.data() + sizeAt, uint32_t(out.size()));
  DxbcChecksum(out, out.data() + 4);
  return out;
}

}  // namespace tools

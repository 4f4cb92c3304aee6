#include "platform/d3d11/shader_blob.h"

#include <cstring>

#include "base/bytes.h"

namespace plat::d3d11 {
namespace {

using base::FourCC;

constexpr size_t kHeaderBytes = 32;  // magic, hash, version, size, chunk count
constexpr size_t kSignatureElementBytes = 24;

bool Fail(std::string* why, const char* what) {
  if (why) *why = what;
  return false;
}

// Reads a zero-terminated name at `offset` inside the chunk.
bool ReadName(const uint8_t* chunk, size_t chunkSize, uint32_t offset, std::string* out) {
  if (offset >= chunkSize) return false;
  const void* end = std::memchr(chunk + offset, 0, chunkSize - offset);
  if (!end) return false;
  out->assign(reinterpret_cast<const char*>(chunk + offset), static_cast<const uint8_t*>(end) - (chunk + offset));
  return true;
}

bool ParseSignature(const uint8_t* chunk, size_t size, std::vector<SignatureElement>* out, std::string* why) {
  if (size < 8) return Fail(why, "input signature shorter than its header");
  uint32_t count = base::LoadU32LE(chunk);
  if (count > (size - 8) / kSignatureElementBytes) return Fail(why, "input signature elements run past the chunk");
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

void PutU32(std::vector<uint8_t>* b, uint32_t v) {
  size_t at = b->size();
  b->resize(at + 4);
  base::StoreU32LE(b->data() + at, v);
}

}  // namespace

bool ParseShaderBlob(const void* data, size_t size, ShaderInfo* out, std::string* why) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (!p || size < kHeaderBytes) return Fail(why, "shorter than a container header");
  if (base::LoadU32LE(p) != FourCC("DXBC")) return Fail(why, "no DXBC magic");
  if (base::LoadU32LE(p + 24) != size) return Fail(why, "container size does not match the length given");
  uint32_t chunks = base::LoadU32LE(p + 28);
  if (chunks > (size - kHeaderBytes) / 4) return Fail(why, "chunk table runs past the container");
  bool haveProgram = false;
  ShaderInfo info;
  for (uint32_t i = 0; i < chunks; ++i) {
    uint32_t off = base::LoadU32LE(p + kHeaderBytes + size_t(i) * 4);
    if (!base::InBounds(size, off, 8)) return Fail(why, "chunk header outside the container");
    uint32_t tag = base::LoadU32LE(p + off);
    uint32_t len = base::LoadU32LE(p + off + 4);
    if (!base::InBounds(size, size_t(off) + 8, len)) return Fail(why, "chunk runs past the container");
    const uint8_t* c = p + off + 8;
    if (tag == FourCC("ISGN")) {
      if (!ParseSignature(c, len, &info.inputs, why)) return false;
    } else if (tag == FourCC("SHEX") || tag == FourCC("SHDR")) {
      if (len < 8) return Fail(why, "program chunk shorter than its version token");
      uint32_t version = base::LoadU32LE(c);
      uint32_t type = version >> 16;
      if (type > 2) return Fail(why, "program of a stage the stand-in does not know");
      info.stage = static_cast<ShaderStage>(type);
      haveProgram = true;
    } else if (tag == FourCC("RFPG")) {
      if (!ReadName(c, len, 0, &info.referenceProgram)) return Fail(why, "reference program name not terminated");
    }
  }
  if (!haveProgram) return Fail(why, "no program chunk");
  if (out) *out = std::move(info);
  return true;
}

std::vector<uint8_t> BuildShaderBlob(ShaderStage stage, const std::vector<SignatureElement>& inputs,
                                     const std::string& referenceProgram) {
  // Chunk bodies first.
  std::vector<uint8_t> isgn;
  PutU32(&isgn, static_cast<uint32_t>(inputs.size()));
  PutU32(&isgn, 8);
  size_t namesAt = 8 + inputs.size() * kSignatureElementBytes;
  std::vector<uint8_t> names;
  for (const SignatureElement& e : inputs) {
    PutU32(&isgn, static_cast<uint32_t>(namesAt + names.size()));
    names.insert(names.end(), e.semantic.begin(), e.semantic.end());
    names.push_back(0);
    PutU32(&isgn, e.index);
    PutU32(&isgn, e.systemValue);
    PutU32(&isgn, e.componentType);
    PutU32(&isgn, e.reg);
    isgn.push_back(e.mask);
    isgn.push_back(e.mask);
    isgn.push_back(0);
    isgn.push_back(0);
  }
  isgn.insert(isgn.end(), names.begin(), names.end());
  while (isgn.size() % 4) isgn.push_back(0);

  std::vector<uint8_t> shex;
  PutU32(&shex, (static_cast<uint32_t>(stage) << 16) | 0x50);  // shader model 5.0
  PutU32(&shex, 3);                                             // length in tokens
  PutU32(&shex, 0x0100003E);                                    // ret

  std::vector<uint8_t> rfpg(referenceProgram.begin(), referenceProgram.end());
  if (!referenceProgram.empty()) {
    rfpg.push_back(0);
    while (rfpg.size() % 4) rfpg.push_back(0);
  }

  struct Chunk {
    uint32_t tag;
    const std::vector<uint8_t>* body;
  };
  std::vector<Chunk> list = {{FourCC("ISGN"), &isgn}, {FourCC("SHEX"), &shex}};
  if (!referenceProgram.empty()) list.push_back({FourCC("RFPG"), &rfpg});

  std::vector<uint8_t> out;
  PutU32(&out, FourCC("DXBC"));
  out.resize(out.size() + 16, 0);  // hash: not computed by the stand-in
  PutU32(&out, 1);
  size_t sizeAt = out.size();
  PutU32(&out, 0);
  PutU32(&out, static_cast<uint32_t>(list.size()));
  size_t tableAt = out.size();
  out.resize(out.size() + list.size() * 4);
  for (size_t i = 0; i < list.size(); ++i) {
    base::StoreU32LE(out.data() + tableAt + i * 4, static_cast<uint32_t>(out.size()));
    PutU32(&out, list[i].tag);
    PutU32(&out, static_cast<uint32_t>(list[i].body->size()));
    out.insert(out.end(), list[i].body->begin(), list[i].body->end());
  }
  base::StoreU32LE(out.data() + sizeAt, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace plat::d3d11

/*
 * Lays out a shader pack in one growing buffer: counts first, then the tables, the vertex code,
 * the pixel code and the geometry records. Offsets are filled in as each part's position becomes
 * known, so the order of the appends is the layout of the file. Two helpers build descriptions of
 * simple packs and pass them to WriteShaderPack, one with ready-made shader blobs and one with
 * shaders assembled from text.
 */
#include "tools/shader_pack_writer.h"

#include "base/bytes.h"
#include "tools/dxbc_writer.h"
#include "platform/d3d11/shader_blob.h"

namespace tools {
namespace {

void Align4(Bytes* b) {
  while (b->size() % 4) b->push_back(0);
}

void PutU32BE(Bytes* b, uint32_t v) {
  size_t at = b->size();
  b->resize(at + 4);
  base::StoreU32BE(b->data() + at, v);
}

void PutU16BE(Bytes* b, uint16_t v) {
  size_t at = b->size();
  b->resize(at + 2);
  base::StoreU16BE(b->data() + at, v);
}

// Stores at `field` the distance from the field to `target`.
void SetSelf(Bytes* b, size_t field, size_t target) {
  // The offset counts from the field itself, not from the start of the pack: field 12 pointing at
  // byte 92 holds 80. The field must already exist in the buffer.
  base::StoreU32BE(b->data() + field, uint32_t(int32_t(int64_t(target) - int64_t(field))));
}

// Returns the start after alignment, so the padding lies before the table. An empty table still
// gets a position, which is then the start of whatever follows.
size_t PutU16Table(Bytes* b, const std::vector<uint16_t>& v) {
  Align4(b);
  size_t at = b->size();
  for (uint16_t x : v) PutU16BE(b, x);
  return at;
}

}  // namespace

Bytes WriteShaderPack(const ShaderPackDesc& d) {
  Bytes b(kPackHeaderSize, 0);
  base::StoreU32BE(b.data() + 8, uint32_t(d.programs.size()));
  base::StoreU32BE(b.data() + 16, uint32_t(d.vertexSelectors.size()));
  base::StoreU32BE(b.data() + 24, uint32_t(d.pixelSelectors.size()));
  base::StoreU32BE(b.data() + 32, uint32_t(d.vertexRules.size()));
  base::StoreU32BE(b.data() + 40, uint32_t(d.pixelRules.size()));
  // This one count stands for both vertex variant tables; the size of table B is not stored, so B
  // should be as long as A.
  base::StoreU32BE(b.data() + 48, uint32_t(d.vertexVariantsA.size()));
  base::StoreU32BE(b.data() + 60, uint32_t(d.pixelVariants.size()));
  base::StoreU32BE(b.data() + 68, uint32_t(d.vertexShaders.size()));
  base::StoreU32BE(b.data() + 76, uint32_t(d.pixelShaders.size()));

  SetSelf(&b, 12, b.size());
  for (const ShaderPackProgram& p : d.programs) {
    PutU32BE(&b, uint32_t(p.id));
    PutU16BE(&b, p.vertexSelector);
    PutU16BE(&b, p.pixelSelector);
  }
  // The table is appended before SetSelf runs, and SetSelf asks for the buffer's address only
  // then, so a reallocation during the append does no harm.
  SetSelf(&b, 20, PutU16Table(&b, d.vertexSelectors));
  SetSelf(&b, 28, PutU16Table(&b, d.pixelSelectors));
  Align4(&b);
  SetSelf(&b, 36, b.size());
  for (const auto& r : d.vertexRules)
    for (int32_t w : r) PutU32BE(&b, uint32_t(w));
  SetSelf(&b, 44, b.size());
  for (const auto& r : d.pixelRules)
    for (int32_t w : r) PutU32BE(&b, uint32_t(w));
  SetSelf(&b, 52, PutU16Table(&b, d.vertexVariantsA));
  SetSelf(&b, 56, PutU16Table(&b, d.vertexVariantsB));
  SetSelf(&b, 64, PutU16Table(&b, d.pixelVariants));
  Align4(&b);

  // Code tables: vertex entries NV + 1 (the last marks the end of the last
  // shader), pixel entries NP (the last runs to the geometry records).
  size_t nv = d.vertexShaders.size(), np = d.pixelShaders.size();
  // Both code tables are reserved before any code is appended, because their entries can be filled
  // only when each shader's position is known.
  size_t vTable = b.size();
  SetSelf(&b, 72, vTable);
  b.resize(b.size() + 4 * (nv + 1), 0);
  size_t pTable = b.size();
  SetSelf(&b, 80, pTable);
  b.resize(b.size() + 4 * np, 0);
  for (size_t i = 0; i < nv; ++i) {
    // The padding comes before the start is taken, so it counts towards the span of the shader
    // before. A 10-byte shader at 200 ends at 210, and the next one starts at 212.
    Align4(&b);
    SetSelf(&b, vTable + 4 * i, b.size());
    b.insert(b.end(), d.vertexShaders[i].begin(), d.vertexShaders[i].end());
  }
  // Without this closing entry the last vertex shader would have no end. It is also where the
  // first pixel shader starts, as no padding is added between them.
  SetSelf(&b, vTable + 4 * nv, b.size());
  for (size_t i = 0; i < np; ++i) {
    SetSelf(&b, pTable + 4 * i, b.size());
    b.insert(b.end(), d.pixelShaders[i].begin(), d.pixelShaders[i].end());
  }
  // Unlike the offsets above, this one is little-endian and counts from the start of the pack. It
  // also ends the last pixel shader, so nothing may be put between the two.
  base::StoreU32LE(b.data() + 84, uint32_t(b.size()));
  base::StoreU32LE(b.data() + 88, uint32_t(d.geometry.size()));
  for (const ShaderPackGeometry& g : d.geometry) {
    size_t at = b.size();
    b.resize(at + 8);
    base::StoreU32LE(b.data() + at, g.vertexShader);
    base::StoreU32LE(b.data() + at + 4, uint32_t(g.code.size()));
    b.insert(b.end(), g.code.begin(), g.code.end());
  }
  return b;
}

Bytes WritePlainShaderPack(const std::vector<int32_t>& programIds) {
  namespace d11 = platform::d3d11;
  ShaderPackDesc d;
  for (int32_t id : programIds) d.programs.push_back({id, 0, 0});
  // Bit 15 marks a direct shader index, so three programs give 0x8002, the third shader. All
  // programs use selector 0 and therefore share that last pair.
  const uint16_t selector = static_cast<uint16_t>(0x8000 + programIds.size() - 1);
  d.vertexSelectors = {selector};
  d.pixelSelectors = {selector};
  Bytes vs = d11::BuildShaderBlob(d11::ShaderStage::kVertex, {{"POSITION", 0}});
  Bytes ps = d11::BuildShaderBlob(d11::ShaderStage::kPixel, {});
  d.vertexShaders.assign(programIds.size(), vs);
  d.pixelShaders.assign(programIds.size(), ps);
  return WriteShaderPack(d);
}

Bytes WriteDeclaringShaderPack(const std::vector<int32_t>& programIds) {
  ShaderPackDesc d;
  for (int32_t id : programIds) d.programs.push_back({id, 0, 0});
  const uint16_t selector = static_cast<uint16_t>(0x8000 + programIds.size() - 1);
  d.vertexSelectors = {selector};
  d.pixelSelectors = {selector};
  DxbcProgram vs;
  vs.inputs = {{"POSITION", 0, kSvNone, kCompFloat, 0, 0xF, 0xF}};
  vs.source = "vs_4_0\ndcl_constantbuffer cb0[160], immediateIndexed\nret\n";
  DxbcProgram ps;
  ps.source = "ps_4_0\ndcl_constantbuffer cb0[144], immediateIndexed\nret\n";
  base::Result<Bytes> vsBlob = AssembleDxbc(vs);
  base::Result<Bytes> psBlob = AssembleDxbc(ps);
  // A failed assembly gives an empty result without the error text, so callers have to check for
  // emptiness.
  if (!vsBlob || !psBlob) return {};
  d.vertexShaders.assign(programIds.size(), *vsBlob);
  d.pixelShaders.assign(programIds.size(), *psBlob);
  return WriteShaderPack(d);
}

}  // namespace tools

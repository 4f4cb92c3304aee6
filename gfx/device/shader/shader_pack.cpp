/*
 * Loads a pack of compiled shaders, creates them on the device, and chooses and binds the shader
 * pair, vertex declaration and constants for draws. Loading parses the bytes into gPack and then
 * creates the shaders from it. For a draw, ApplyShaderPatchRecords turns a material key into rule
 * columns, ResolveShaderProgram turns the current program and those columns into a pair in gState,
 * and the Apply functions bind that pair and upload constants. Select the program before resolving
 * columns, since SetShaderProgram resolves with columns 0 and 0. Setters for lights and colour
 * just store values that a later Apply call uploads.
 */
#include "gfx/device/shader/shader_pack.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/cancel.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/shaders.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "platform/d3d11/standin.h"

// Each bit tested by the Apply functions enables one group of constants. They read the mask
// without clearing it, so an enabled group is uploaded again on every call.
uint32_t gShaderConstantFlags = 0xFFFFFFFFu;

namespace {

// The last header word starts at offset 88, so one size check covers every fixed field Parse
// reads.
constexpr size_t kHeaderBytes = 92;

// The id is what FindShaderProgram searches for; gState.currentProgram holds the position in the
// table instead.
struct Program {
  int32_t id;
  uint16_t vertexSelector;
  uint16_t pixelSelector;
};

// Half-open byte range within Pack::bytes.
struct Range {
  size_t begin;
  size_t end;
};

// The code begins after the record's two header words; begin is an offset into Pack::bytes.
struct GeometryRecord {
  uint32_t vertexShader;
  size_t begin;
  uint32_t size;
};

// The parsed pack. The tables are converted to machine order at load; the
// variant tables stay big-endian in the file bytes and are read per lookup.
struct Pack {
  // Code ranges and variant table positions are offsets into this copy, so it must stay unchanged
  // for the life of the pack.
  std::vector<uint8_t> bytes;
  std::vector<Program> programs;
  // With the top bit set, the low 15 bits name a shader directly; otherwise the value is a row of
  // a variant table.
  std::vector<uint16_t> vertexSelectors;
  std::vector<uint16_t> pixelSelectors;
  // The number of rules is also the row width of the matching variant table, and a rule's position
  // is its column.
  std::vector<std::array<int32_t, 3>> vertexRules;
  std::vector<std::array<int32_t, 11>> pixelRules;
  // Byte offsets into the pack, not element indices.
  size_t variantsA = 0, variantsB = 0, variantsPixel = 0;
  std::vector<Range> vertexCode;
  std::vector<Range> pixelCode;
  std::vector<GeometryRecord> geometry;
  // Register lists derived from each shader's bytecode (rows of 2 / 161 and
  // 65 / 145 words), kept as long as the shaders that read them.
  std::vector<std::array<int32_t, 2>> vertexBools;
  std::vector<std::array<int32_t, 161>> vertexFloats;
  std::vector<std::array<int32_t, 65>> pixelBools;
  std::vector<std::array<int32_t, 145>> pixelFloats;
};

Pack* gPack = nullptr;
ShaderState gState = {0, 0, 0, -1, -1, 0x10, {0, 0, 0}, false, {}, {1, 1, 1, 1}};
// The shaders live as long as the device, which stays until the process
// ends: the lists are never destroyed.
std::vector<IDirect3DVertexShader9Wrapper*>& gVertexShaders = *new std::vector<IDirect3DVertexShader9Wrapper*>;
std::vector<IDirect3DPixelShader9Wrapper*>& gPixelShaders = *new std::vector<IDirect3DPixelShader9Wrapper*>;
IDirect3DVertexDeclaration9* gDeclarations[kVertexDeclarationCount] = {};

IDirect3DDevice9Wrapper* Device() { return GfxGetDevice(); }

// Table position from the self-relative field at `field`; false unless
// `length` bytes from there lie inside the file.
bool SelfTable(const std::vector<uint8_t>& b, size_t field, uint64_t length, size_t* out) {
  // The stored value is signed and counts from the field itself: a field at 12 holding 80 points
  // to byte 92. The sum is done in 64 bits so a negative result can be caught.
  int64_t pos = int64_t(field) + int32_t(base::LoadU32BE(b.data() + field));
  if (pos < 0 || length > b.size() || !base::InBounds(b.size(), size_t(pos), size_t(length))) return false;
  *out = size_t(pos);
  return true;
}

// Checks tables before reading them, so the lookups can index programs and selectors without
// further tests. On an error the Pack is left half filled and the caller discards it.
base::Status Parse(Pack* p) {
  const std::vector<uint8_t>& b = p->bytes;
  auto fail = [](const char* what, size_t at) { return base::Error::At(what, at); };
  if (b.size() < kHeaderBytes) return fail("shader pack header cut short", b.size());
  auto word = [&](size_t at) { return base::LoadU32BE(b.data() + at); };
  uint32_t programCount = word(8), vselCount = word(16), pselCount = word(24);
  uint32_t rv = word(32), rp = word(40), nv = word(68), np = word(76);
  if (nv > kShaderPackVertexShaders) return fail("more vertex shaders than the register lists hold", 68);
  if (np > kShaderPackPixelShaders) return fail("more pixel shaders than the register lists hold", 76);
  size_t pos = 0;

  if (!SelfTable(b, 12, uint64_t(programCount) * 8, &pos)) return fail("program table outside the pack", 12);
  for (uint32_t i = 0; i < programCount; ++i) {
    const uint8_t* r = b.data() + pos + 8 * size_t(i);
    Program prog{int32_t(base::LoadU32BE(r)), base::LoadU16BE(r + 4), base::LoadU16BE(r + 6)};
    // The selector tables are loaded later, but their counts are already known.
    // ResolveShaderProgram relies on this check when it indexes them.
    if (prog.vertexSelector >= vselCount || prog.pixelSelector >= pselCount)
      return fail("program selector past its table", pos + 8 * size_t(i));
    p->programs.push_back(prog);
  }
  if (!SelfTable(b, 20, uint64_t(vselCount) * 2, &pos)) return fail("vertex selector table outside the pack", 20);
  for (uint32_t i = 0; i < vselCount; ++i)
    p->vertexSelectors.push_back(base::LoadU16BE(b.data() + pos + 2 * size_t(i)));
  if (!SelfTable(b, 28, uint64_t(pselCount) * 2, &pos)) return fail("pixel selector table outside the pack", 28);
  for (uint32_t i = 0; i < pselCount; ++i) p->pixelSelectors.push_back(base::LoadU16BE(b.data() + pos + 2 * size_t(i)));
  if (!SelfTable(b, 36, uint64_t(rv) * 12, &pos)) return fail("vertex rule table outside the pack", 36);
  for (uint32_t i = 0; i < rv; ++i) {
    std::array<int32_t, 3> r;
    for (int k = 0; k < 3; ++k) r[k] = int32_t(word(pos + 12 * size_t(i) + 4 * k));
    p->vertexRules.push_back(r);
  }
  if (!SelfTable(b, 44, uint64_t(rp) * 44, &pos)) return fail("pixel rule table outside the pack", 44);
  for (uint32_t i = 0; i < rp; ++i) {
    std::array<int32_t, 11> r;
    for (int k = 0; k < 11; ++k) r[k] = int32_t(word(pos + 44 * size_t(i) + 4 * k));
    p->pixelRules.push_back(r);
  }
  // Variant tables have no usable length: each lookup checks its entry.
  if (!SelfTable(b, 52, 0, &p->variantsA)) return fail("variant table outside the pack", 52);
  if (!SelfTable(b, 56, 0, &p->variantsB)) return fail("variant table outside the pack", 56);
  if (!SelfTable(b, 64, 0, &p->variantsPixel)) return fail("variant table outside the pack", 64);

  // The geometry section uses little-endian words, unlike the big-endian tables before it.
  uint32_t geometryOffset = base::LoadU32LE(b.data() + 84);
  uint32_t geometryCount = base::LoadU32LE(b.data() + 88);
  if (geometryOffset > b.size()) return fail("geometry shaders start past the pack", 84);

  size_t vt = 0;
  // One entry more than there are shaders, because a shader's end is the next entry's target. An
  // entry at 200 holding 100 starts code at 300; if the entry at 204 holds 156, that code ends at
  // 360 and is 60 bytes long.
  if (!SelfTable(b, 72, uint64_t(nv + 1) * 4, &vt)) return fail("vertex code table outside the pack", 72);
  auto entryTarget = [&](size_t entry, size_t* out) {
    int64_t at = int64_t(entry) + int32_t(word(entry));
    if (at < 0 || uint64_t(at) > b.size()) return false;
    *out = size_t(at);
    return true;
  };
  for (uint32_t i = 0; i < nv; ++i) {
    Range r;
    if (!entryTarget(vt + 4 * size_t(i), &r.begin) || !entryTarget(vt + 4 * size_t(i + 1), &r.end) || r.end < r.begin)
      return fail("vertex shader code outside the pack", vt + 4 * size_t(i));
    p->vertexCode.push_back(r);
  }
  size_t pt = 0;
  if (!SelfTable(b, 80, uint64_t(np) * 4, &pt)) return fail("pixel code table outside the pack", 80);
  for (uint32_t i = 0; i < np; ++i) {
    Range r;
    bool ok = entryTarget(pt + 4 * size_t(i), &r.begin);
    // The pixel table has no closing entry, so the last shader runs up to the geometry section.
    if (ok && i + 1 < np)
      ok = entryTarget(pt + 4 * size_t(i + 1), &r.end);
    else
      r.end = geometryOffset;
    if (!ok || r.end < r.begin) return fail("pixel shader code outside the pack", pt + 4 * size_t(i));
    p->pixelCode.push_back(r);
  }
  size_t at = geometryOffset;
  for (uint32_t i = 0; i < geometryCount; ++i) {
    if (!base::InBounds(b.size(), at, 8)) return fail("geometry shader record past the pack", at);
    GeometryRecord g{base::LoadU32LE(b.data() + at), at + 8, base::LoadU32LE(b.data() + at + 4)};
    if (g.vertexShader >= nv) return fail("geometry shader of no vertex shader", at);
    if (!base::InBounds(b.size(), g.begin, g.size)) return fail("geometry shader code past the pack", at + 4);
    p->geometry.push_back(g);
    // Records vary in length and follow each other directly: one at 1000 with 300 bytes of code
    // has its code at 1008 and its successor at 1308.
    at = g.begin + g.size;
  }
  return {};
}

// Entry `index` of a big-endian variant table; 0 (the fallback) when it
// lies outside the file.
uint16_t Variant(size_t table, uint64_t index) {
  const std::vector<uint8_t>& b = gPack->bytes;
  // The first test bounds the index before it is doubled, so the byte length can't overflow.
  if (index > b.size() / 2 || !base::InBounds(b.size(), table, size_t(index) * 2 + 2)) return 0;
  return base::LoadU16BE(b.data() + table + size_t(index) * 2);
}

// Entries are null where creation failed or was cut short.
void ReleaseShaders() {
  for (auto*& s : gVertexShaders)
    if (s) s->Release();
  for (auto*& s : gPixelShaders)
    if (s) s->Release();
  gVertexShaders.clear();
  gPixelShaders.clear();
}

// Reads gPack, so the pack must be installed first. A shader that can't be created leaves a null
// entry, which keeps list positions equal to pack indices.
void CreateShaders() {
  IDirect3DDevice9Wrapper* device = Device();
  const std::vector<uint8_t>& b = gPack->bytes;
  gVertexShaders.assign(gPack->vertexCode.size(), nullptr);
  gPixelShaders.assign(gPack->pixelCode.size(), nullptr);
  // Sized before the loops because the shaders receive pointers into these rows; growing the
  // vectors afterwards could move them.
  gPack->vertexBools.resize(gPack->vertexCode.size());
  gPack->vertexFloats.resize(gPack->vertexCode.size());
  gPack->pixelBools.resize(gPack->pixelCode.size());
  gPack->pixelFloats.resize(gPack->pixelCode.size());
  if (!device) return;
  // Each translation is a cancel point of the start-up: a quit leaves the
  // shaders after it uncreated, as a program the device refused.
  for (size_t i = 0; i < gPack->vertexCode.size(); ++i) {
    if (engine::CancelPoint("vertex shader translation")) return;
    const Range& r = gPack->vertexCode[i];
    IDirect3DVertexShader9Wrapper* vs = nullptr;
    if (FAILED(device->CreateVertexShaderFromBytecode(b.data() + r.begin, UINT(r.end - r.begin), &vs))) {
      if (vs) vs->Release();
      continue;
    }
    // The lists come from the shader's own bytecode; one that cannot be read
    // that way keeps the built-in row.
    auto& bools = gPack->vertexBools[i];
    auto& floats = gPack->vertexFloats[i];
    if (DeriveRegisterLists(b.data() + r.begin, r.end - r.begin, 2, bools.data(), 161, floats.data()))
      vs->SetConstantRegisterLists(bools.data(), 2, floats.data(), 161);
    else
      vs->SetConstantRegisterLists(GetVertexBoolRegisterList(uint32_t(i)), 2, GetVertexFloatRegisterList(uint32_t(i)),
                                   161);
    gVertexShaders[i] = vs;
  }
  for (size_t i = 0; i < gPack->pixelCode.size(); ++i) {
    if (engine::CancelPoint("pixel shader translation")) return;
    const Range& r = gPack->pixelCode[i];
    IDirect3DPixelShader9Wrapper* ps = nullptr;
    if (FAILED(device->CreatePixelShaderFromBytecode(b.data() + r.begin, UINT(r.end - r.begin), &ps))) {
      if (ps) ps->Release();
      continue;
    }
    auto& bools = gPack->pixelBools[i];
    auto& floats = gPack->pixelFloats[i];
    if (DeriveRegisterLists(b.data() + r.begin, r.end - r.begin, 65, bools.data(), 145, floats.data()))
      ps->SetConstantRegisterLists(bools.data(), 65, floats.data(), 145);
    else
      ps->SetConstantRegisterLists(GetPixelBoolRegisterList(uint32_t(i)), 65, GetPixelFloatRegisterList(uint32_t(i)),
                                   145);
    gPixelShaders[i] = ps;
  }
  // Runs after the vertex loop since a geometry shader is attached to an existing vertex shader;
  // records whose vertex shader is missing are skipped.
  for (const GeometryRecord& g : gPack->geometry)
    if (gVertexShaders[g.vertexShader])
      gVertexShaders[g.vertexShader]->AttachGeometryShader(b.data() + g.begin, g.size);
}

// The count is in registers of four floats, so data must hold four times that many values.
void SetVS(uint32_t reg, const float* data, uint32_t count) {
  if (IDirect3DDevice9Wrapper* d = Device()) d->SetVertexShaderConstantF(reg, data, count);
}
void SetPS(uint32_t reg, const float* data, uint32_t count) {
  if (IDirect3DDevice9Wrapper* d = Device()) d->SetPixelShaderConstantF(reg, data, count);
}
void SetPSBool(uint32_t reg, bool value) {
  BOOL v = value ? TRUE : FALSE;
  if (IDirect3DDevice9Wrapper* d = Device()) d->SetPixelShaderConstantB(reg, &v, 1);
}
void SetVSBool(uint32_t reg, bool value) {
  BOOL v = value ? TRUE : FALSE;
  if (IDirect3DDevice9Wrapper* d = Device()) d->SetVertexShaderConstantB(reg, &v, 1);
}

void BindVS() {
  IDirect3DDevice9Wrapper* d = Device();
  // Skips the device call when the pair's vertex shader is already bound. Without a device boundVS
  // stays as it was, so a later call can still bind.
  if (!d || gState.currentVS == gState.boundVS) return;
  size_t i = size_t(gState.currentVS);
  // A negative index becomes a huge size_t and fails the range test, which binds no shader, like
  // an index past the list.
  d->SetVertexShader(i < gVertexShaders.size() ? gVertexShaders[i] : nullptr);
  gState.boundVS = gState.currentVS;
}
void BindPS() {
  IDirect3DDevice9Wrapper* d = Device();
  if (!d || gState.currentPS == gState.boundPS) return;
  size_t i = size_t(gState.currentPS);
  d->SetPixelShader(i < gPixelShaders.size() ? gPixelShaders[i] : nullptr);
  gState.boundPS = gState.currentPS;
}

// Uploads consecutive rows from the first one; passing 3 leaves the fourth register untouched.
void UploadMatrix(uint32_t reg, const Matrix4* m, uint32_t rows = 4) { SetVS(reg, &m->m[0][0], rows); }

void UploadLights() {
  // The stored direction is negated here, and the same vector goes to both shader stages.
  float dir[4] = {-gState.lightDirection[0], -gState.lightDirection[1], -gState.lightDirection[2], 0.0f};
  SetVS(18, dir, 1);
  SetPS(1, dir, 1);
  SetVSBool(0, gState.pointLightsEnabled);
  // With point lights off, registers 48 to 63 keep their former contents; the bool set above tells
  // the shader which case holds.
  if (!gState.pointLightsEnabled) return;
  for (uint32_t i = 0; i < 8; ++i) {
    const float* l = gState.pointLights[i];
    // Raises small ranges to 0.001, so a cleared light with range 0 is uploaded as 0.001 and not
    // as zero.
    float pos[4] = {l[0], l[1], l[2], l[3] > 0.001f ? l[3] : 0.001f};
    float col[4] = {l[4], l[5], l[6], 0.0f};
    SetVS(48 + i, pos, 1);
    SetVS(56 + i, col, 1);
  }
}

}  // namespace

ShaderState& GetShaderState() { return gState; }
bool IsShaderPackLoaded() { return gPack != nullptr; }

// ---- loading ---------------------------------------------------------------------

base::Status LoadShaderPackWithReason(const void* bytes, size_t size) {
  // Shaders go before the pack because they hold pointers into its register lists. The former pack
  // is dropped even if the new one turns out to be refused.
  ReleaseShaders();
  // The indices of the former pack name other shaders now.
  gState.boundVS = gState.boundPS = -1;
  delete gPack;
  gPack = nullptr;
  if (!bytes) return base::Error::At("no shader pack", 0);
  Pack* p = new Pack;
  // Copies the input, so the caller may free its buffer on return.
  p->bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
  if (base::Status st = Parse(p); !st) {
    delete p;
    return st;
  }
  gPack = p;
  CreateShaders();
  return {};
}

bool LoadShaderPackFromMemory(const void* bytes, size_t size) { return LoadShaderPackWithReason(bytes, size).ok(); }

bool LoadShaderPack() {
  static constexpr const char* kName = "lib_data/shaderpcdx11.dat";
  uint32_t size = 0;
  void* file = LoadFile(kName, &size, false, false);
  // A missing file still goes through the loader with null, which unloads the former pack, and
  // prints no message.
  if (!file) return LoadShaderPackFromMemory(nullptr, 0);
  base::Status st = LoadShaderPackWithReason(file, size);
  MemFree(file);
  // A damaged pack is named once; the game goes on with the fallback pair.
  if (!st) DebugPrintf("shader pack refused: %s\n", st.error().In(std::string("sim:/") + kName).ToString().c_str());
  return st.ok();
}

// Continues when loading fails: resolving without a pack yields the pair 0 and 0.
void InitShaderPack() {
  LoadShaderPack();
  CreateVertexDeclarations();
  gState.currentProgram = 0;
  ResolveShaderProgram(0, 0);
  // Format 0x10 maps to declaration 0. The declaration is set directly because SetVertexFormat
  // would skip a format already recorded as current.
  gState.currentVertexFormat = 0x10;
  if (IDirect3DDevice9Wrapper* d = Device()) d->SetVertexDeclaration(gDeclarations[0]);
  // Forgetting the bound pair makes the next bind reach the device, whatever it had before.
  gState.boundVS = -1;
  gState.boundPS = -1;
  gShaderConstantFlags = 0xFFFFFFFFu;
}

void TermShaderPack() {
  ReleaseShaders();
  for (auto*& d : gDeclarations) {
    if (d) d->Release();
    d = nullptr;
  }
  delete gPack;
  gPack = nullptr;
  // Repeats the initial value of gState, so a later InitShaderPack starts from the same state.
  gState = ShaderState{0, 0, 0, -1, -1, 0x10, {0, 0, 0}, false, {}, {1, 1, 1, 1}};
}

// ---- programs --------------------------------------------------------------------

uint32_t FindShaderProgram(int32_t id) {
  if (!gPack) return 0xFFFFFFFFu;
  // The first of several equal ids wins. The not-found value fails the range check in
  // ResolveShaderProgram, so selecting it gives the fallback pair.
  for (size_t i = 0; i < gPack->programs.size(); ++i)
    if (gPack->programs[i].id == id) return uint32_t(i);
  return 0xFFFFFFFFu;
}

// Stores the index unchecked and returns the pixel shader index resolved for columns 0 and 0.
uint32_t SetShaderProgram(uint32_t index) {
  gState.currentProgram = index;
  return ResolveShaderProgram(0, 0);
}

// Reads the top bit of the pixel variant entry, which tells ResolveShaderProgram to take the
// vertex shader from table B. Programs that name their pixel shader directly use table A.
bool GetShaderProgramVariant(uint32_t pixelColumn) {
  if (!gPack || gState.currentProgram >= gPack->programs.size()) return false;
  uint16_t t = gPack->pixelSelectors[gPack->programs[gState.currentProgram].pixelSelector];
  if (t & 0x8000) return false;
  // Rows are as wide as the pixel rule count: with 40 rules, row 3 and column 5 give entry 125.
  uint64_t index = uint64_t(pixelColumn) + uint64_t(t) * gPack->pixelRules.size();
  return (Variant(gPack->variantsPixel, index) & 0x8000) != 0;
}

uint32_t ResolveShaderProgram(uint32_t vertexColumn, uint32_t pixelColumn) {
  int32_t vs = 0, ps = 0;
  if (gPack && gState.currentProgram < gPack->programs.size()) {
    const Program& rec = gPack->programs[gState.currentProgram];
    uint16_t s = gPack->vertexSelectors[rec.vertexSelector];
    // A direct selector such as 0x8005 picks vertex shader 5 whatever the column.
    if (s & 0x8000) {
      vs = s & 0x7FFF;
    } else {
      size_t table = GetShaderProgramVariant(pixelColumn) ? gPack->variantsB : gPack->variantsA;
      vs = Variant(table, uint64_t(vertexColumn) + uint64_t(s) * gPack->vertexRules.size());
    }
    uint16_t t = gPack->pixelSelectors[rec.pixelSelector];
    if (t & 0x8000) {
      ps = t & 0x7FFF;
    } else {
      // The top bit is the table choice read by GetShaderProgramVariant, so it is masked off the
      // shader index.
      ps = Variant(gPack->variantsPixel, uint64_t(pixelColumn) + uint64_t(t) * gPack->pixelRules.size()) & 0x7FFF;
    }
    // An index past the pack's shaders selects the fallback pair as well.
    if (size_t(vs) >= gPack->vertexCode.size()) vs = 0;
    if (size_t(ps) >= gPack->pixelCode.size()) ps = 0;
  }
  // The fallback works as a pair: if one side is 0, the other is dropped too, so vertex shader 12
  // with pixel shader 0 becomes 0 and 0.
  if (vs == 0 || ps == 0) vs = ps = 0;
  gState.currentVS = vs;
  gState.currentPS = ps;
  return uint32_t(ps);
}

// Bypasses the program tables and takes effect at the next bind. The current program is unchanged,
// so the draw tag still names it and the next resolve overwrites this pair.
void SetShaderPair(int32_t vertexShader, int32_t pixelShader) {
  gState.currentVS = vertexShader;
  gState.currentPS = pixelShader;
}

void GetShaderPair(int32_t* vertexShader, int32_t* pixelShader) {
  *vertexShader = gState.currentVS;
  *pixelShader = gState.currentPS;
}

// Takes the first matching rule of each table, so rule order is priority. An output without a
// match keeps its value, which means the caller must set both columns beforehand.
void ApplyShaderPatchRecords(uint32_t* vertexColumn, uint32_t* pixelColumn, const ShaderMaterialKey& key) {
  if (!gPack) return;
  for (size_t i = 0; i < gPack->pixelRules.size(); ++i) {
    // Negative rule fields match anything.
    const std::array<int32_t, 11>& r = gPack->pixelRules[i];
    if ((r[8] >= 0 && r[8] != key.flagBits) || (r[9] >= 0 && r[9] != key.hasKind4) ||
        (r[10] >= 0 && r[10] != key.bit12))
      continue;
    bool match = true;
    // A negative layer count also skips the comparison of layer kinds.
    if (r[0] >= 0) {
      match = r[0] == key.layerCount;
      // Compares one kind fewer than there are layers, at most 7 because r[8] begins the other
      // conditions. Three layers compare r[1] and r[2].
      int32_t kinds = key.layerCount - 1 < 7 ? key.layerCount - 1 : 7;
      for (int32_t k = 0; match && k < kinds; ++k)
        if (r[1 + k] >= 0 && r[1 + k] != key.layerKinds[k]) match = false;
    }
    if (match) {
      *pixelColumn = uint32_t(i);
      break;
    }
  }
  for (size_t i = 0; i < gPack->vertexRules.size(); ++i) {
    const std::array<int32_t, 3>& r = gPack->vertexRules[i];
    if ((r[0] < 0 || r[0] == key.layerCount) && (r[1] < 0 || r[1] == key.hasKind4) && (r[2] < 0 || r[2] == key.bit12)) {
      *vertexColumn = uint32_t(i);
      break;
    }
  }
}

// ---- vertex formats --------------------------------------------------------------

uint32_t VertexDeclarationIndex(uint32_t f) {
  uint32_t group = 0;
  // Either of these two bits rules out groups 1, 3 and 4; position and normal then come from group
  // 2, and other combinations fall to group 0.
  if (f & 0x280) {
    group = (f & 0x530) == 0x30 ? 2 : 0;
  } else {
    switch (f & 0x530) {
      case 0x30: group = 1; break;
      case 0x100: group = 4; break;
      case 0x410: group = 3; break;
      default: group = 0; break;
    }
  }
  // Must match the slot formula in CreateVertexDeclarations. For 0x72 the group is 1, the colour
  // bit adds 10 and two coordinates add 2, giving 20 + 10 + 2 = 32.
  return group * 20 + ((f & 0x40) ? 10 : 0) + ((f & 0x800) ? 9 : (f & 0xF));
}

void SetVertexFormat(uint32_t format) {
  if (format == gState.currentVertexFormat) return;
  uint32_t index = VertexDeclarationIndex(format);
  // Leaving here keeps both the declaration and the recorded format as they were.
  if (index >= kVertexDeclarationCount) return;  // more than eight coordinates: no such declaration
  if (IDirect3DDevice9Wrapper* d = Device()) d->SetVertexDeclaration(gDeclarations[index]);
  gState.currentVertexFormat = format;
}

// Builds 5 groups by 2 colour choices by 10 coordinate layouts, 100 in total. It may be called
// again, since an occupied slot is released first.
void CreateVertexDeclarations() {
  IDirect3DDevice9Wrapper* device = Device();
  if (!device) return;
  for (uint32_t group = 0; group < 5; ++group) {
    for (uint32_t color = 0; color < 2; ++color) {
      for (uint32_t k = 0; k < 10; ++k) {
        // The largest layout has position, normal, colour, eight coordinates and the end marker,
        // 12 elements, so 16 are enough.
        D3DVERTEXELEMENT9 e[16] = {};
        int n = 0;
        WORD offset = 0;
        auto add = [&](WORD stream, WORD off, BYTE type, BYTE usage, BYTE usageIndex) {
          e[n++] = D3DVERTEXELEMENT9{stream, off, type, 0, usage, usageIndex};
        };
        switch (group) {
          case 0:
            add(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
            offset = 12;
            break;
          case 1:
            add(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
            add(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
            offset = 24;
            break;
          case 2:
            // Position and normal come from stream 1 here, so colour and coordinates start at
            // offset 0 of stream 0.
            add(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
            add(1, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
            offset = 0;
            break;
          case 3:
            add(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
            add(0, 12, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
            offset = 16;
            break;
          default:
            add(0, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_POSITION, 0);
            offset = 8;
            break;
        }
        if (color) {
          add(0, offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
          offset += 4;
        }
        // Layout 9 is a single three-float coordinate, not nine pairs. In group 1 with colour and
        // k = 2, the colour lies at 24 and the pairs at 28 and 36.
        if (k == 9) {
          add(0, offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, 0);
        } else {
          for (uint32_t t = 0; t < k; ++t) {
            add(0, offset, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, BYTE(t));
            offset += 8;
          }
        }
        e[n] = D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
        IDirect3DVertexDeclaration9*& slot = gDeclarations[group * 20 + color * 10 + k];
        if (slot) slot->Release();
        slot = nullptr;
        device->CreateVertexDeclaration(e, &slot);
      }
    }
  }
}

// ---- constants -------------------------------------------------------------------

// Every later draw is attributable to the program and constant set that
// chose it: the device's draw log carries both.
static void NoteDrawProgram(uint32_t constantSet) {
  IDirect3DDevice9Wrapper* d = Device();
  if (!d) return;
  // Draws without a valid program are tagged 0xFFFFFFFF.
  const uint32_t id = gPack && gState.currentProgram < gPack->programs.size()
                          ? uint32_t(gPack->programs[gState.currentProgram].id)
                          : 0xFFFFFFFFu;
  platform::d3d11::SetDrawTag(d->GetImmediateContext(), id, constantSet);
}

// Binds the pair and uploads the enabled groups. The pixel material colour is sent regardless of
// the mask, so GfxSetMaterialColor needs no flag.
void ApplyShaderConstants() {
  RenderPerfTimerBegin(7);
  uint32_t flags = gShaderConstantFlags;
  BindVS();
  if (GfxGetRenderStateCache().colorWriteEnable == 0) {
    if (IDirect3DDevice9Wrapper* d = Device()) d->SetPixelShader(nullptr);
    // Marks the pixel shader as unbound; otherwise BindPS would take the former one as still set
    // once colour writes return.
    gState.boundPS = -1;
  } else {
    BindPS();
  }
  if (flags & 0x01) UploadMatrix(0, GfxGetWorldViewProjMatrix());
  if (flags & 0x08) UploadMatrix(4, GfxGetWorldMatrix());
  Matrix4 t;
  if (flags & 0x02) UploadMatrix(8, MtxTranspose(&t, GfxGetWorldInverseMatrix()));
  if (flags & 0x04) UploadMatrix(12, MtxTranspose(&t, GfxGetWorldViewInverseMatrix()));
  if (flags & 0x20) {
    Matrix4 proj;
    GfxGetProjectionMatrix(&proj);
    // The second diagonal element is scaled by 360: 1.5 gives 540.
    float c[4] = {proj.m[1][1] * 720.0f * 0.5f, 0, 0, 0};
    SetVS(96, c, 1);
  }
  if (flags & 0x100) UploadLights();
  // One call serves both camera bits, as the function tests each of them itself.
  if (flags & 0xC0) ApplyCameraShaderConstants();
  SetPS(0, gState.materialColour, 1);
  NoteDrawProgram(flags);
  RenderPerfTimerEnd(7);
}

void ApplyCameraShaderConstants() {
  uint32_t flags = gShaderConstantFlags;
  const Matrix4* vi = GfxGetViewInverseMatrix();
  if (flags & 0x80) {
    // The view's +Z axis, taken through the inverse view matrix, gives the viewing direction in
    // world space.
    Vec3 forward{0, 0, 1}, out;
    Vec3TransformNormal(&out, &forward, vi);
    Vec3Normalize(&out, &out);
    float c[4] = {out.x, out.y, out.z, 0};
    SetVS(16, c, 1);
  }
  if (flags & 0x40) {
    // Row 3 of the inverse view matrix holds the camera position in world space.
    float c[4] = {vi->m[3][0], vi->m[3][1], vi->m[3][2], 0};
    SetVS(17, c, 1);
  }
}

// Differs from ApplyShaderConstants in more than order: the combined matrix ignores its flag, the
// inverse world matrix sends three rows, the colour also goes to vertex register 20, and camera
// and projection constants are left out. The pixel shader is bound even with colour writes off.
void ApplyShaderConstantsEx() {
  uint32_t flags = gShaderConstantFlags;
  UploadMatrix(0, GfxGetWorldViewProjMatrix());
  if (flags & 0x08) UploadMatrix(4, GfxGetWorldMatrix());
  Matrix4 t;
  if (flags & 0x02) UploadMatrix(8, MtxTranspose(&t, GfxGetWorldInverseMatrix()), 3);
  if (flags & 0x100) UploadLights();
  SetVS(20, gState.materialColour, 1);
  SetPS(0, gState.materialColour, 1);
  BindVS();
  BindPS();
  NoteDrawProgram(flags);
}

void GfxSetVertexShaderConstantF(uint32_t reg, const float* data, uint32_t count) { SetVS(reg, data, count); }
void GfxSetPixelShaderConstantF(uint32_t reg, const float* data, uint32_t count) { SetPS(reg, data, count); }

void GfxSetVSConstC19(float x) {
  float c[4] = {1, 1, 1, x};
  SetVS(19, c, 1);
}

// Pair n fills two registers: n = 3 writes 70 and 71.
void GfxSetVSConstPair(uint32_t n, const float data[8]) { SetVS(64 + 2 * n, data, 2); }

// Sets one of seven bools spaced 8 registers apart and clears the rest. Base 1 with mode 2 sets
// register 17; a mode outside 0 to 6 clears all seven.
void GfxSetPSBoolModeAt(uint32_t base, int mode) {
  for (int j = 0; j < 7; ++j) SetPSBool(base + 8 * uint32_t(j), mode == j);
}

// The same one-of-many scheme on the adjacent registers 56 to 59.
void GfxSetPSBoolMode(int mode) {
  for (int j = 0; j < 4; ++j) SetPSBool(56 + uint32_t(j), mode == j);
}

void GfxSetPSBoolC63(bool flag) { SetPSBool(63, flag); }

void GfxSetPSConst2(float x, float y, float z) {
  float c[4] = {x, y, z, 1.0f};
  SetPS(2, c, 1);
}

// The first argument is ignored, as there is one direction. It reaches the shaders at the next
// Apply call with flag 0x100.
void GfxSetLightDirection(int, const Vec3* direction) {
  gState.lightDirection[0] = direction->x;
  gState.lightDirection[1] = direction->y;
  gState.lightDirection[2] = direction->z;
}

// An index outside 0 to 7 is ignored. The values are stored even while point lights are disabled.
void GfxSetLight(int index, const Vec3* position, float range, float r, float g, float b) {
  if (index < 0 || index > 7) return;
  float* l = gState.pointLights[index];
  l[0] = position->x;
  l[1] = position->y;
  l[2] = position->z;
  l[3] = range;
  l[4] = r;
  l[5] = g;
  l[6] = b;
}

// Zeroes positions, ranges and colours but leaves the enable switch alone.
void GfxClearLights() { std::memset(gState.pointLights, 0, sizeof gState.pointLights); }
void GfxSetPointLightsEnabled(bool enabled) { gState.pointLightsEnabled = enabled; }

void GfxSetMaterialColor(float r, float g, float b, float a) {
  gState.materialColour[0] = r;
  gState.materialColour[1] = g;
  gState.materialColour[2] = b;
  gState.materialColour[3] = a;
}

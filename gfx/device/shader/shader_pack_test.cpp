/*
 * Builds shader packs in memory, feeds them to the loader and checks the results through the
 * shader state and the objects bound on the device. A fixture loads a fresh sample pack before
 * each of its tests and drops it afterwards, while one device serves the suite. Program tests pick
 * a program, resolve it with material columns and read back the pair; binding tests go on to apply
 * the constants and ask the device what it holds. The register list test needs neither pack nor
 * device. The last test corrupts one field per case and expects the load to be refused.
 */
#include "gfx/device/shader/shader_pack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "gfx/device/d3d9on11/shaders.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "platform/d3d11/shader_blob.h"
#include "tools/dxbc_writer.h"
#include "tools/shader_pack_writer.h"

namespace {

namespace d11 = platform::d3d11;

// A shader that declares cb0 of `floats` and cb1 of `bools` float4s and
// returns.
tools::Bytes DeclaringShader(bool vertex, uint32_t floats, uint32_t bools) {
  // A size of zero leaves its declaration out, so a caller can test a shader with one buffer or
  // none.
  std::string source = vertex ? "vs_4_0\n" : "ps_4_0\n";
  if (floats) source += "dcl_constantbuffer cb0[" + std::to_string(floats) + "], immediateIndexed\n";
  if (bools) source += "dcl_constantbuffer cb1[" + std::to_string(bools) + "], immediateIndexed\n";
  source += "ret\n";
  tools::DxbcProgram program;
  if (vertex) program.inputs = {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0xF, 0xF}};
  program.source = source;
  base::Result<tools::Bytes> blob = tools::AssembleDxbc(program);
  EXPECT_TRUE(blob.ok());
  // EXPECT does not end the function, so a failed assembly is reported and yields empty bytes
  // instead of dereferencing an error.
  return blob ? *blob : tools::Bytes{};
}

// Six vertex and six pixel shaders; vertex shader 3 carries a geometry
// shader. Programs:
//   100: direct pair (1, 2)
//   200: vertex row 0, pixel row 0 (entries 3 and 0x8005)
//   300: vertex row 0, direct pixel shader 2
//   400: direct vertex 1, direct pixel 0 (the fallback)
//   100 again at index 4 (never found first)
tools::ShaderPackDesc SamplePack() {
  // Each program holds an id, a vertex selector index and a pixel selector index. A selector with
  // the top bit set names a shader directly (0x8001 is shader 1); without it the value picks a
  // variant row. In a pixel variant entry the same bit has another meaning: 0x8005 is pixel shader
  // 5 and also switches the vertex lookup to table B. The position of a matching rule is the
  // column it yields, and the loader tests below depend on these exact numbers.
  tools::ShaderPackDesc d;
  d.programs = {{100, 0, 0}, {200, 1, 1}, {300, 1, 0}, {400, 0, 2}, {100, 1, 1}};
  d.vertexSelectors = {0x8001, 0x0000};
  d.pixelSelectors = {0x8002, 0x0000, 0x8000};
  d.vertexRules = {{-1, 0, -1}, {-1, 1, -1}};
  d.pixelRules = {{2, 3, -1, -1, -1, -1, -1, -1, -1, -1, 0}, {-1, 9, 9, 9, 9, 9, 9, 9, 1, -1, -1}};
  d.vertexVariantsA = {1, 2};
  d.vertexVariantsB = {4, 5};
  d.pixelVariants = {3, 0x8005};
  for (int i = 0; i < 6; ++i) {
    d.vertexShaders.push_back(d11::BuildShaderBlob(d11::ShaderStage::kVertex, {{"POSITION", 0}}));
    d.pixelShaders.push_back(d11::BuildShaderBlob(d11::ShaderStage::kPixel, {}));
  }
  // Geometry is keyed by vertex shader index, so this record belongs to vertex shader 3, whose
  // bytecode is replaced just below.
  d.geometry.push_back({3, d11::BuildShaderBlob(d11::ShaderStage::kGeometry, {})});
  // Two shaders that declare constant buffers: their lists come from them.
  d.vertexShaders[3] = DeclaringShader(true, 64, 1);
  // Sixteen float4s of booleans make 64, which exactly fills a pixel row of 65 words; the single
  // float4 of vertex shader 3 already overfills a vertex row.
  d.pixelShaders[2] = DeclaringShader(false, 3, 16);
  return d;
}

// Fixture for the tests that need a device and a loaded pack. State such as the current program
// and bound shaders lives outside it, so each test selects what it needs itself.
class ShaderPackTest : public ::testing::Test {
 protected:
  // The window handle is only a number, no window is created; the device is made once and shared
  // by the suite.
  static void SetUpTestSuite() { GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150))); }
  void SetUp() override {
    ASSERT_NE(nullptr, GfxGetDevice());
    pack_ = tools::WriteShaderPack(SamplePack());
    ASSERT_TRUE(LoadShaderPackFromMemory(pack_.data(), pack_.size()));
  }
  // Loading zero bytes is refused, and a refused load leaves no pack, so nothing carries over to
  // the next test.
  void TearDown() override { LoadShaderPackFromMemory(nullptr, 0); }

  // The getter adds a reference that is given back at once. The returned pointer is therefore
  // borrowed and must not be released by the test.
  IDirect3DVertexShader9Wrapper* BoundVS() {
    IDirect3DVertexShader9* vs = nullptr;
    GfxGetDevice()->GetVertexShader(&vs);
    if (vs) vs->Release();
    return static_cast<IDirect3DVertexShader9Wrapper*>(vs);
  }
  IDirect3DPixelShader9* BoundPS() {
    IDirect3DPixelShader9* ps = nullptr;
    GfxGetDevice()->GetPixelShader(&ps);
    if (ps) ps->Release();
    return ps;
  }

  tools::Bytes pack_;
};

// Follows ids through selectors and variant tables. For program 200 with columns (1, 1), the pixel
// entry is 0x8005, giving pixel shader 5 and table B, whose column 1 holds vertex shader 5.
// Program 400 names vertex shader 1 directly, yet expects 0 because pixel shader 0 turns the whole
// pair into the fallback.
TEST_F(ShaderPackTest, ProgramResolution) {
  struct Case {
    int32_t id;
    uint32_t vertexColumn, pixelColumn;
    int32_t vs, ps;
    const char* what;
  };
  const Case cases[] = {
      {100, 0, 0, 1, 2, "direct selectors"},
      {200, 0, 0, 1, 3, "variant rows, table A"},
      {200, 1, 1, 5, 5, "pixel entry 0x8005: pixel shader 5 and vertex table B"},
      {200, 0, 1, 4, 5, "table B, column 0"},
      {300, 1, 1, 2, 2, "a direct pixel selector always uses table A"},
      {400, 0, 0, 0, 0, "pixel shader 0 gives the fallback pair"},
  };
  for (const Case& c : cases) {
    uint32_t index = FindShaderProgram(c.id);
    ASSERT_NE(0xFFFFFFFFu, index) << c.what;
    // Selecting already resolves with columns (0, 0); the call after it resolves again with the
    // columns of the case, and that second result is what the checks see.
    SetShaderProgram(index);
    EXPECT_EQ(uint32_t(c.ps), ResolveShaderProgram(c.vertexColumn, c.pixelColumn)) << c.what;
    EXPECT_EQ(c.vs, GetShaderState().currentVS) << c.what;
    EXPECT_EQ(c.ps, GetShaderState().currentPS) << c.what;
  }
  // Id 100 is stored at index 0 and index 4, so this pins the search order.
  EXPECT_EQ(0u, FindShaderProgram(100)) << "the first record with the id";
  EXPECT_EQ(0xFFFFFFFFu, FindShaderProgram(999));
  SetShaderProgram(FindShaderProgram(200));
  // Column 1 of program 200 is the entry with the top bit set. Program 300 has a direct pixel
  // selector, so there the same column reports no variant.
  EXPECT_TRUE(GetShaderProgramVariant(1));
  EXPECT_FALSE(GetShaderProgramVariant(0));
  SetShaderProgram(FindShaderProgram(300));
  EXPECT_FALSE(GetShaderProgramVariant(1));
}

// Bad columns and bad program indices must end in the pair (0, 0) rather than a read outside the
// pack. Selecting index 77 of five programs is accepted; the fallback shows up when it is
// resolved.
TEST_F(ShaderPackTest, ColumnsOutsideTheTablesFallBack) {
  SetShaderProgram(FindShaderProgram(200));
  EXPECT_EQ(0u, ResolveShaderProgram(0, 100000)) << "pixel entry past the end of the file";
  EXPECT_EQ(0, GetShaderState().currentVS);
  SetShaderProgram(77);  // no such program record
  EXPECT_EQ(0u, ResolveShaderProgram(0, 0));
}

// In the rules, -1 accepts any value. Pixel rule 1 has a negative layer count, so its kinds of 9
// are not compared and the key with kinds 1, 2, 3, 4 still matches.
TEST_F(ShaderPackTest, PatchRecordsChooseTheFirstMatchingRule) {
  struct Case {
    ShaderMaterialKey key;
    uint32_t vertexColumn, pixelColumn;
    const char* what;
  };
  const Case cases[] = {
      {{2, {3}, 0, 0, 0}, 0, 0, "layer count and kind match rule 0"},
      {{5, {1, 2, 3, 4}, 1, 1, 1}, 1, 1, "negative layer count matches any count"},
      {{2, {4}, 0, 0, 1}, 0, 7, "no pixel rule: the output keeps its value"},
      {{3, {3, 3}, 0, 0, 0}, 0, 7, "count 3 differs from rule 0's 2"},
  };
  for (const Case& c : cases) {
    // Seven is no column a rule can yield here, since each kind has two rules, so a 7 afterwards
    // proves the output was left alone.
    uint32_t vc = 7, pc = 7;
    ApplyShaderPatchRecords(&vc, &pc, c.key);
    EXPECT_EQ(c.vertexColumn, vc) << c.what;
    EXPECT_EQ(c.pixelColumn, pc) << c.what;
  }
}

TEST_F(ShaderPackTest, VertexFormatSelectsItsDeclaration) {
  struct Case {
    uint32_t format;
    uint32_t index;
  };
  // Single bits can move a format to another group: 0x290 gives 0, while 0x2B0, which adds only
  // 0x20, gives 40.
  const Case cases[] = {{0x10, 0},   {0x11, 1},  {0x50, 10},  {0x51, 11},  {0x52, 12},  {0x850, 19}, {0x30, 20},
                        {0x2B0, 40}, {0x290, 0}, {0x410, 60}, {0x100, 80}, {0x148, 98}, {0x2F0, 50}};
  for (const Case& c : cases) EXPECT_EQ(c.index, VertexDeclarationIndex(c.format)) << std::hex << c.format;

  CreateVertexDeclarations();
  struct Layout {
    uint32_t format;
    std::vector<std::pair<BYTE, WORD>> usageOffsets;  // stream 0 elements
  };
  // Offsets follow from element sizes: a position of three floats takes 12 bytes and a packed
  // color 4, so texture coordinates start at 16.
  const Layout layouts[] = {
      {0x50, {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_COLOR, 12}}},
      {0x51, {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_COLOR, 12}, {D3DDECLUSAGE_TEXCOORD, 16}}},
      {0x850, {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_COLOR, 12}, {D3DDECLUSAGE_TEXCOORD, 16}}},
      {0x2F0, {{D3DDECLUSAGE_COLOR, 0}}},
  };
  for (const Layout& l : layouts) {
    // Resets the remembered format so that each SetVertexFormat call is a real change, whatever
    // the previous case left.
    GetShaderState().currentVertexFormat = 0;
    SetVertexFormat(l.format);
    IDirect3DVertexDeclaration9* decl = nullptr;
    GfxGetDevice()->GetVertexDeclaration(&decl);
    ASSERT_NE(nullptr, decl);
    auto* w = static_cast<IDirect3DVertexDeclaration9Wrapper*>(decl);
    std::vector<std::pair<BYTE, WORD>> got;
    // Stream 0xFF marks the end of a Direct3D 9 declaration. Elements in other streams are passed
    // over, which is why 0x2F0 lists only a color.
    for (UINT i = 0; i < w->elementCount && w->elements[i].Stream != 0xFF; ++i)
      if (w->elements[i].Stream == 0) got.push_back({w->elements[i].Usage, w->elements[i].Offset});
    EXPECT_EQ(l.usageOffsets, got) << std::hex << l.format;
    decl->Release();
  }
}

// With color writes off the pixel shader is unbound while the chosen pair stays the same. The
// bound index has to become -1 then; if it kept the old value, the later call would see no
// difference and leave the device without a pixel shader.
TEST_F(ShaderPackTest, ColorWritesOffUnbindThePixelShader) {
  SetShaderProgram(FindShaderProgram(100));
  GfxSetColorWriteEnable(0xF);
  ApplyShaderConstants();
  IDirect3DPixelShader9* ps = BoundPS();
  ASSERT_NE(nullptr, ps);
  GfxSetColorWriteEnable(0);
  ApplyShaderConstants();
  EXPECT_EQ(nullptr, BoundPS());
  EXPECT_EQ(-1, GetShaderState().boundPS);
  GfxSetColorWriteEnable(0xF);
  ApplyShaderConstants();
  EXPECT_EQ(ps, BoundPS()) << "bound again although the pair did not change";
}

TEST_F(ShaderPackTest, ShadersCarryTheirRegisterListsAndGeometry) {
  // Sets the pair directly, without a program, to reach the two shaders that declare constant
  // buffers and the one with geometry.
  SetShaderPair(3, 2);
  ApplyShaderConstants();
  IDirect3DVertexShader9Wrapper* vs = BoundVS();
  ASSERT_NE(nullptr, vs);
  EXPECT_NE(nullptr, vs->geometryShader);
  // Lists from the shader's own declarations: cb0[64] is c0..c63, and cb1
  // holds more booleans than a vertex row has room for (one).
  EXPECT_EQ(161, vs->floatCapacity);
  // Entry 0 is the count, so register c63 sits in entry 64 and the first unused entry, 65, holds
  // -1.
  EXPECT_EQ(64, vs->floatList[0]);
  EXPECT_EQ(63, vs->floatList[64]);
  EXPECT_EQ(-1, vs->floatList[65]);
  // One float4 in cb1 means four booleans, but two words leave room for the count and one
  // register, hence {1, 0}.
  EXPECT_EQ((std::vector<int32_t>{1, 0}), std::vector<int32_t>(vs->boolList, vs->boolList + 2));
  auto* ps = static_cast<IDirect3DPixelShader9Wrapper*>(BoundPS());
  ASSERT_NE(nullptr, ps);
  EXPECT_EQ((std::vector<int32_t>{3, 0, 1, 2, -1}), std::vector<int32_t>(ps->floatList, ps->floatList + 5));
  EXPECT_EQ(64, ps->boolList[0]);
  EXPECT_EQ(63, ps->boolList[64]);
  // A shader without constant buffers reads none.
  SetShaderPair(1, 0);
  ApplyShaderConstants();
  EXPECT_EQ(0, BoundVS()->floatList[0]);

  // The built-in rows, for a shader whose bytecode cannot be read.

  const int32_t* vs0 = GetVertexFloatRegisterList(0);
  EXPECT_EQ((std::vector<int32_t>{4, 0, 1, 2, 3, -1}), std::vector<int32_t>(vs0, vs0 + 6));
  EXPECT_EQ(0, GetVertexBoolRegisterList(0)[0]);
  // This row joins two ranges, c0 to c7 and c48 to c63: 8 + 16 = 24 registers, with the jump from
  // 7 to 48 between entries 8 and 9.
  const int32_t* vs2 = GetVertexFloatRegisterList(2);
  EXPECT_EQ(24, vs2[0]);
  EXPECT_EQ(7, vs2[8]);
  EXPECT_EQ(48, vs2[9]);
  EXPECT_EQ(63, vs2[24]);
  EXPECT_EQ((std::vector<int32_t>{1, 0}),
            std::vector<int32_t>(GetVertexBoolRegisterList(2), GetVertexBoolRegisterList(2) + 2));
  EXPECT_EQ(160, GetVertexFloatRegisterList(168)[0]);
  EXPECT_EQ(159, GetVertexFloatRegisterList(168)[160]);
  const int32_t* ps2 = GetPixelBoolRegisterList(2);
  EXPECT_EQ((std::vector<int32_t>{5, 56, 57, 58, 59, 63, -1}), std::vector<int32_t>(ps2, ps2 + 7));
  const int32_t* ps2f = GetPixelFloatRegisterList(2);
  EXPECT_EQ((std::vector<int32_t>{2, 0, 2, -1}), std::vector<int32_t>(ps2f, ps2f + 4));
}

// Lists from bytecode: every register up to the declared sizes, cut to the
// row's room; a container that cannot be read says what and where.
TEST(ShaderRegisterLists, DerivedFromTheDeclaredConstantBuffers) {
  struct Case {
    const char* what;
    tools::Bytes code;
    int32_t floats;  // count, or -1: refused
    int32_t bools;
  };
  tools::Bytes cut = DeclaringShader(true, 4, 0);
  // The size stored in the header is now 8 bytes more than the buffer holds, which is enough to
  // refuse it.
  cut.resize(cut.size() - 8);
  tools::Bytes longProgram = DeclaringShader(true, 4, 0);
  // The program is seven words: version, length, a four-word declaration and a one-word ret.
  // Counting 28 bytes back from the end finds the version and 4 more the length. This relies on
  // the program chunk being last and on exactly this source.
  base::StoreU32LE(longProgram.data() + longProgram.size() - 3 * 4 - 4 * 4 + 4, 1000);  // program length
  const Case cases[] = {
      {"world-view-projection only", DeclaringShader(true, 4, 0), 4, 0},
      {"the largest vertex row", DeclaringShader(true, 160, 0), 160, 0},
      {"more than the row holds", DeclaringShader(true, 300, 0), 160, 0},
      {"no constants", DeclaringShader(true, 0, 0), 0, 0},
      {"booleans", DeclaringShader(true, 1, 1), 1, 1},
      {"not a container", tools::Bytes(64, 0), -1, -1},
      {"container cut", cut, -1, -1},
      {"program longer than its chunk", longProgram, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t bools[2], floats[161];
    base::Status st = DeriveRegisterLists(c.code.data(), c.code.size(), 2, bools, 161, floats);
    ASSERT_EQ(st.ok(), c.floats >= 0) << (st ? "" : st.error().ToString());
    // A refused shader leaves both rows unwritten, so their contents must not be read.
    if (!st) continue;
    EXPECT_EQ(floats[0], c.floats);
    EXPECT_EQ(bools[0], c.bools);
    for (int32_t i = 0; i < c.floats; ++i) EXPECT_EQ(floats[1 + i], i);
    // With 160 registers the row is full and has no closing -1; entry 161 would lie outside the
    // array.
    if (c.floats < 160) EXPECT_EQ(floats[1 + c.floats], -1);
  }
}

TEST_F(ShaderPackTest, DamagedPacksAreRefused) {
  using Damage = std::function<void(tools::Bytes*)>;
  // Returns a damage step that overwrites one big-endian word of the header. Table fields are
  // signed distances from their own position, so 0xFFFF0000 is -65536 and points before the file.
  auto setBE = [](size_t at, uint32_t v) { return [=](tools::Bytes* b) { base::StoreU32BE(b->data() + at, v); }; };
  struct Case {
    const char* what;
    Damage damage;
  };
  const Case cases[] = {
      {"shorter than the header", [](tools::Bytes* b) { b->resize(60); }},
      {"program count past the end", setBE(tools::kPackProgramCount, 0x10000000)},
      {"program table before the file", setBE(tools::kPackProgramTable, 0xFFFF0000u)},
      {"vertex rule count past the end", setBE(tools::kPackVertexRuleCount, 0x7FFFFFFF)},
      {"selector index outside its table",
       [](tools::Bytes* b) {
         size_t table = tools::kPackProgramTable + int32_t(base::LoadU32BE(b->data() + tools::kPackProgramTable));
         // Skips the four-byte id to reach the selector index; 9 is beyond both selector tables,
         // which have two and three entries.
         base::StoreU16BE(b->data() + table + 4, 9);
       }},
      {"more vertex shaders than the register lists", setBE(tools::kPackVertexShaderCount, 176)},
      {"vertex code entry outside the file",
       [](tools::Bytes* b) {
         size_t table = tools::kPackVertexCodeTable + int32_t(base::LoadU32BE(b->data() + tools::kPackVertexCodeTable));
         base::StoreU32BE(b->data() + table + 4, 0x00100000);
       }},
      {"vertex code running backwards",
       [](tools::Bytes* b) {
         size_t table = tools::kPackVertexCodeTable + int32_t(base::LoadU32BE(b->data() + tools::kPackVertexCodeTable));
         base::StoreU32BE(b->data() + table + 4, 0);
       }},
      {"geometry records past the end",
       [](tools::Bytes* b) { base::StoreU32LE(b->data() + tools::kPackGeometryOffset, 0x7FFFFFF0); }},
      {"geometry record longer than the file",
       [](tools::Bytes* b) {
         // The geometry offset is little-endian and counted from the start of the file, unlike the
         // table fields above.
         size_t at = base::LoadU32LE(b->data() + tools::kPackGeometryOffset);
         // A length this close to the 32-bit limit would wrap to a small number if the end were
         // added up in 32 bits.
         base::StoreU32LE(b->data() + at + 4, 0xFFFFFFF0u);
       }},
      {"geometry record naming a missing vertex shader",
       [](tools::Bytes* b) {
         size_t at = base::LoadU32LE(b->data() + tools::kPackGeometryOffset);
         // Vertex shaders are numbered 0 to 5, so 6 is the first missing one.
         base::StoreU32LE(b->data() + at, 6);
       }},
  };
  for (const Case& c : cases) {
    tools::Bytes b = tools::WriteShaderPack(SamplePack());
    c.damage(&b);
    // SetUp has loaded a good pack, so these checks also show that a refused load discards the
    // earlier pack instead of keeping it.
    EXPECT_FALSE(LoadShaderPackFromMemory(b.data(), b.size())) << c.what;
    EXPECT_FALSE(IsShaderPackLoaded()) << c.what;
    EXPECT_EQ(0xFFFFFFFFu, FindShaderProgram(100)) << c.what;
    SetShaderProgram(0);
    EXPECT_EQ(0u, ResolveShaderProgram(0, 0)) << c.what;
  }
}

}  // namespace

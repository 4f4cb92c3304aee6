// The shader pack ("sim:/lib_data/shaderpcdx11.dat"): every vertex, pixel
// and geometry shader of the game, and the tables mapping a program id to a
// vertex and pixel shader pair, directly or through variant tables chosen
// by the material drawn. Also the 100 vertex declarations, the current
// program and shader pair, and the standard shader constants uploaded
// before each draw.
//
// The pack is read from a file: every table, code range and record is
// checked against the bytes loaded, and a damaged pack is refused whole (no
// program is then found and every draw uses the fallback pair 0, 0).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "engine/math.h"

constexpr uint32_t kShaderPackVertexShaders = 175;
constexpr uint32_t kShaderPackPixelShaders = 187;
constexpr uint32_t kVertexDeclarationCount = 100;

// Register lists of the shaders, one row per shader in pack order: count,
// then the registers (bool rows 2 / 65 words, float rows 161 / 145 words).
const int32_t* GetVertexBoolRegisterList(uint32_t shader);
const int32_t* GetVertexFloatRegisterList(uint32_t shader);
const int32_t* GetPixelBoolRegisterList(uint32_t shader);
const int32_t* GetPixelFloatRegisterList(uint32_t shader);
// The lists of one shader from its DXBC bytecode: the float registers
// 0 .. n-1 for a declared cb0 of n float4s, the booleans 0 .. 4m-1 for a
// declared cb1 of m, each cut to its row's room (count word included). The
// error says what in the bytecode could not be read, and where.
base::Status DeriveRegisterLists(const void* bytecode, size_t size, uint32_t boolWords, int32_t* boolRow,
                                 uint32_t floatWords, int32_t* floatRow);

// Loads the pack, creates the shaders and declarations, resolves program 0
// and binds declaration 0 (format 0x10).
void InitShaderPack();
// Loads the pack from the file; false (no pack) when it is missing or damaged.
bool LoadShaderPack();
// The same from bytes in memory (copied); used by LoadShaderPack, which
// names a damaged pack once in the debug output.
bool LoadShaderPackFromMemory(const void* bytes, size_t size);
// The same with the reason a pack is refused (what, and at which offset).
base::Status LoadShaderPackWithReason(const void* bytes, size_t size);
// Releases the shaders, the declarations and the pack (tests, shutdown).
void TermShaderPack();
bool IsShaderPackLoaded();

// Index of the first program with the id; 0xFFFFFFFF when none.
uint32_t FindShaderProgram(int32_t id);
// Selects a program and resolves it with columns (0, 0); returns the pixel
// shader index (0 on fallback).
uint32_t SetShaderProgram(uint32_t index);
uint32_t ResolveShaderProgram(uint32_t vertexColumn, uint32_t pixelColumn);
bool GetShaderProgramVariant(uint32_t pixelColumn);
void SetShaderPair(int32_t vertexShader, int32_t pixelShader);
void GetShaderPair(int32_t* vertexShader, int32_t* pixelShader);

// A material's shader key.
struct ShaderMaterialKey {
  int32_t layerCount;
  int32_t layerKinds[7];  // kinds of layers 1..layerCount - 1
  int32_t flagBits;       // flags bits 8-11, shifted down by 8
  int32_t hasKind4;
  int32_t bit12;
};
// Writes the first matching rule of each kind; an output keeps its value
// when no rule matches.
void ApplyShaderPatchRecords(uint32_t* vertexColumn, uint32_t* pixelColumn, const ShaderMaterialKey& key);

// Declaration index of a vertex-format flag word (0..99).
uint32_t VertexDeclarationIndex(uint32_t format);
void SetVertexFormat(uint32_t format);
void CreateVertexDeclarations();

// Binds the current shaders and uploads the constants that
// gShaderConstantFlags chooses.
void ApplyShaderConstants();
void ApplyShaderConstantsEx();
void ApplyCameraShaderConstants();

void GfxSetVertexShaderConstantF(uint32_t reg, const float* data, uint32_t count);
void GfxSetPixelShaderConstantF(uint32_t reg, const float* data, uint32_t count);
void GfxSetVSConstC19(float x);
void GfxSetVSConstPair(uint32_t n, const float data[8]);
void GfxSetPSBoolModeAt(uint32_t base, int mode);
void GfxSetPSBoolMode(int mode);
void GfxSetPSBoolC63(bool flag);
void GfxSetPSConst2(float x, float y, float z);
void GfxSetLightDirection(int light, const Vec3* direction);
void GfxSetLight(int index, const Vec3* position, float range, float r, float g, float b);
void GfxClearLights();
void GfxSetPointLightsEnabled(bool enabled);
void GfxSetMaterialColor(float r, float g, float b, float a);

// The state of this file, for the front end and tests.
struct ShaderState {
  uint32_t currentProgram;
  int32_t currentVS;
  int32_t currentPS;
  int32_t boundVS;
  int32_t boundPS;
  uint32_t currentVertexFormat;
  float lightDirection[3];
  bool pointLightsEnabled;
  float pointLights[8][7];  // x, y, z, range, r, g, b
  float materialColour[4];
};
ShaderState& GetShaderState();
extern uint32_t gShaderConstantFlags;

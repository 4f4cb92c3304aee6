// Constant registers each shader of the pack reads, in the order of its
// constant buffer. Most vertex shaders read the world-view-projection
// matrix (c0..c3) only and most pixel shaders the material colour (c0); the
// rows below name the shaders that read more.
#include <cstdint>

#include "gfx/device/shader_pack.h"

namespace {

struct RegisterRange {
  int32_t first;
  int32_t last;
};

// One exception to the defaults. shader is used unchecked as a row index, so it must be below the
// pack's shader count of its kind.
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

// Row lengths include the leading count word: 161 words hold exactly the 160 registers of
// kVs168Floats, and that full row then has no -1 at its end.
constexpr uint32_t kVsBoolWords = 2, kVsFloatWords = 161, kPsBoolWords = 65, kPsFloatWords = 145;

// Writes the count, the registers, then -1 in the unused words. For kVs2Floats that is 24, then
// 0..7 and 48..63. Registers that do not fit are dropped and not counted.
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

  // For each kind the defaults go in first and the named rows overwrite them, so the order
  // matters. FillRow resets the whole row, which leaves nothing of the default behind.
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

// The local static is initialised once even when threads race to the first call. The tables are
// not freed, so the row pointers handed out below stay valid.
const Tables& GetTables() {
  static const Tables* tables = new Tables;  // built once, kept for the process
  return *tables;
}

// An index past the end gets the last shader's row; count must not be 0, or count - 1 wraps.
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

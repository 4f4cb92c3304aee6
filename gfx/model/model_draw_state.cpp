/*
 * Turns a model draw mode into render-state calls and keeps the model program index and the
 * draw-pass list in file-level globals. Modes 0 and 1 are worked out from the alpha, modes 2 to 13
 * come from a constant table. InitModelShader has to run before BeginModelDrawState, which selects
 * the program it found.
 */
#include "gfx/model/model_draw_state.h"

#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"

namespace {

// Direct3D 9 blend, blend-operation and comparison numbers.
enum : uint32_t {
  kZero = 1,
  kOne = 2,
  kSrcColor = 3,
  kInvSrcColor = 4,
  kSrcAlpha = 5,
  kInvSrcAlpha = 6,
  kDestColor = 9,
  kBlendFactor = 14,
  kInvBlendFactor = 15,
};
enum : uint32_t { kAdd = 1, kSubtract = 2, kRevSubtract = 3 };
constexpr uint32_t kCmpGreater = 5;

// The blend values are in GfxSetBlendFunc's order: source, operation, destination for color, then
// the same for alpha. Mode 4, row 2, gives destination minus source times source alpha.
struct ModeRow {
  int alphaMode;
  uint32_t alphaRef;  // GREATER with this reference when alphaMode is 1
  uint32_t colorWrites;
  uint32_t blend[6];
};
// Modes 2..13 (modes 0 and 1 depend on the alpha).
constexpr ModeRow kRows[12] = {
    {1, 0, 7, {kSrcAlpha, kAdd, kInvSrcAlpha, kZero, kAdd, kOne}},
    {1, 0, 7, {kSrcAlpha, kAdd, kOne, kZero, kAdd, kOne}},
    {1, 0, 7, {kSrcAlpha, kRevSubtract, kOne, kZero, kAdd, kOne}},
    {0, 0, 7, {kZero, kAdd, kSrcColor, kZero, kAdd, kOne}},
    {0, 0, 7, {kOne, kSubtract, kOne, kZero, kAdd, kOne}},
    {2, 0, 7, {kOne, kAdd, kZero, kZero, kAdd, kOne}},
    {3, 0, 7, {kOne, kAdd, kZero, kZero, kAdd, kOne}},
    {0, 0, 7, {kOne, kAdd, kInvSrcColor, kZero, kAdd, kOne}},
    {0, 0, 7, {kOne, kAdd, kInvSrcAlpha, kZero, kAdd, kOne}},
    {0, 0, 7, {kDestColor, kAdd, kSrcColor, kZero, kAdd, kOne}},
    {1, 0, 15, {kSrcAlpha, kAdd, kInvSrcAlpha, kZero, kAdd, kInvSrcAlpha}},
    {1, 0, 15, {kSrcAlpha, kAdd, kOne, kZero, kAdd, kInvSrcAlpha}},
};

uint32_t gModelProgram = 0xFFFFFFFFu;
// One pass with an empty slot is the starting state: meshes are drawn once with no callback.
int gPassCount = 1;
ModelDrawPassFn gPasses[kModelDrawPassSlots] = {};

}  // namespace

void InitModelShader() { gModelProgram = FindShaderProgram(2000); }
uint32_t GetModelShaderProgram() { return gModelProgram; }

void BeginModelDrawState() {
  SetShaderProgram(gModelProgram);
  // -101 is all ones except bits 2, 5 and 6; EndModelDrawState sets them again.
  gShaderConstantFlags = uint32_t(-101);
}

void EndModelDrawState() { gShaderConstantFlags = 0xFFFFFFFFu; }

void ApplyModelDrawMode(int mode, float alpha, int strict) {
  // Done before any return, so even a mode outside the table leaves color writes at 7.
  GfxSetColorWriteEnable(7);
  if (mode == 0 || mode == 1) {
    GfxSetAlphaTestMode(mode);
    if (mode == 1) GfxSetAlphaFunc(kCmpGreater, strict ? 254 : 128);
    if (alpha >= 0.999f) {
      GfxSetAlphaBlendEnable(0);
      return;
    }
    GfxSetAlphaBlendEnable(1);
    GfxSetBlendFunc(kBlendFactor, kAdd, kInvBlendFactor, kZero, kAdd, kOne);
    if (mode == 0) {
      // At alpha 0.25 the result is 0.25 of the source plus 0.75 of the destination.
      GfxSetBlendFactor(alpha, alpha, alpha, alpha);
    } else {
      GfxSetBlendFactor(1.0f, 1.0f, 1.0f, alpha);
    }
    return;
  }
  // Modes 0 and 1 have returned, so mode - 2 stays within 0..11 below.
  if (mode < 0 || mode > 13) return;
  const ModeRow& row = kRows[mode - 2];
  if (row.colorWrites != 7) GfxSetColorWriteEnable(row.colorWrites);
  GfxSetAlphaTestMode(row.alphaMode);
  if (row.alphaMode == 1) GfxSetAlphaFunc(kCmpGreater, row.alphaRef);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(row.blend[0], row.blend[1], row.blend[2], row.blend[3], row.blend[4], row.blend[5]);
}

uint32_t ModelPassModeMask(int pass) {
  if (pass == 100) return 386;
  // 1660 is 4 + 8 + 16 + 32 + 64 + 512 + 1024: modes 2 to 6, 9 and 10.
  if (pass == 101) return 1660;
  return 1u << (uint32_t(pass) & 31);
}

void SetModelDrawPass(ModelDrawPassFn fn) {
  gPassCount = 1;
  gPasses[0] = fn;
}

void SetModelDrawPasses(int count, const ModelDrawPassFn* fns) {
  if (count < 0) count = 0;
  if (count > kModelDrawPassSlots) count = kModelDrawPassSlots;
  gPassCount = count;
  // A null list empties the slots. Slots from count on keep their old functions, so readers must
  // go by the count.
  for (int i = 0; i < count; ++i) gPasses[i] = fns ? fns[i] : nullptr;
}

// The caller's array needs room for the current count, at most kModelDrawPassSlots; entries beyond
// it are not written.
int SaveModelDrawPasses(ModelDrawPassFn* out) {
  for (int i = 0; i < gPassCount; ++i) out[i] = gPasses[i];
  return gPassCount;
}

int GetModelDrawPassCount() { return gPassCount; }
ModelDrawPassFn GetModelDrawPass(int slot) { return slot >= 0 && slot < kModelDrawPassSlots ? gPasses[slot] : nullptr; }

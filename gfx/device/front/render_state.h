// The render-state cache and the transform state. Every render state the
// game uses is set through these setters: each stores the value in the one
// process-wide record and sends it to the device at once (no comparison with
// the cached value). Because the record mirrors every state, a whole state
// set is plain data: copy the record, keep it, apply it later with
// GfxApplyRenderStateBlock.
//
// The transform state keeps the world, view and projection matrices and the
// products and inverses derived from them, recomputed lazily under dirty
// bits, and a screen-space set for 2D drawing. Matrices are row-major, used
// with row vectors (v x M), translation in row 3, left-handed.
//
// All of this belongs to the thread that holds the device lock.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "platform/win32/wintypes.h"

struct RenderSamplerState {
  uint32_t addressU;
  uint32_t addressV;
  uint32_t addressW;
  uint32_t minFilter;
  uint32_t magFilter;
  uint32_t mipFilter;
  uint32_t borderColor;
};

// Direct3D 9 enumeration values throughout.
struct RenderStateCache {
  uint8_t zEnable;
  uint32_t zFunc;
  uint8_t zWriteEnable;
  uint32_t cullMode;
  uint32_t fillMode;
  uint8_t alphaBlendEnable;
  uint32_t srcBlend;
  uint32_t blendOp;
  uint32_t destBlend;
  uint32_t srcBlendAlpha;
  uint32_t blendOpAlpha;
  uint32_t destBlendAlpha;
  float blendFactor[4];   // r, g, b, a
  int32_t alphaTestMode;  // 0..3: the test is on for 1 and 3
  uint32_t alphaFunc;
  uint32_t alphaRef;
  uint8_t stencilEnable;
  uint32_t stencilFunc;
  uint32_t stencilRef;
  uint32_t stencilMask;
  uint32_t stencilFail;
  uint32_t stencilZFail;
  uint32_t stencilPass;
  uint32_t stencilWriteMask;
  uint8_t twoSidedStencil;
  uint32_t ccwStencilFunc;
  uint32_t ccwStencilRef;   // kept only
  uint32_t ccwStencilMask;  // kept only
  uint32_t ccwStencilFail;
  uint32_t ccwStencilZFail;
  uint32_t ccwStencilPass;
  uint32_t ccwStencilWriteMask;  // kept only
  int32_t frameInterval;         // 1, 2 or 4: sets the target frame rate
  uint32_t clipPlaneEnable;
  uint32_t colorWriteEnable;
  uint8_t modelDrawModeEnable;  // kept: mesh drawing applies material draw modes
  float clearColor[4];          // kept for GfxClear
  float clearDepth;
  uint32_t clearStencil;
  RenderSamplerState samplers[8];
};

// The cache and the defaults it starts from.
RenderStateCache& GfxGetRenderStateCache();
RenderStateCache GfxMakeDefaultRenderStates();
// 60, 30 or 20 frames per second for the frame intervals 1, 2 and 4.
int32_t GfxGetTargetFrameRate();

// ---- render-state setters -------------------------------------------------------
void GfxSetZEnable(uint32_t value);
void GfxSetZFunc(uint32_t value);
void GfxSetZWriteEnable(uint32_t value);
void GfxSetCullMode(uint32_t value);
void GfxSetFillMode(uint32_t value);
void GfxSetAlphaBlendEnable(uint32_t value);
void GfxSetStencilEnable(uint32_t value);
void GfxSetStencilWriteMask(uint32_t value);
void GfxSetTwoSidedStencil(uint32_t value);
void GfxSetClipPlaneEnable(uint32_t value);
// 0 also makes the shader step bind no pixel shader.
void GfxSetColorWriteEnable(uint32_t value);
void GfxSetBlendFunc(uint32_t src, uint32_t op, uint32_t dest, uint32_t srcAlpha, uint32_t opAlpha, uint32_t destAlpha);
// Sends the six blend states without storing them.
void GfxApplyBlendFunc(uint32_t src, uint32_t op, uint32_t dest, uint32_t srcAlpha, uint32_t opAlpha,
                       uint32_t destAlpha);
void GfxSetBlendFactor(float r, float g, float b, float a);
void GfxSetAlphaTestEnable(bool enable);
// Modes 0..3; other modes are stored and send nothing.
void GfxSetAlphaTestMode(int32_t mode);
void GfxSetAlphaFunc(uint32_t func, uint32_t ref);
void GfxSetStencilFunc(uint32_t func, uint32_t ref, uint32_t mask);
void GfxSetStencilOp(uint32_t fail, uint32_t zfail, uint32_t pass);
// Sends the function only; reference and mask are kept.
void GfxSetCCWStencilFunc(uint32_t func, uint32_t ref, uint32_t mask);
void GfxSetCCWStencilOp(uint32_t fail, uint32_t zfail, uint32_t pass);
void GfxSetCCWStencilWriteMask(uint32_t mask);
// 1, 2 or 4; other values are stored and keep the target rate.
void GfxSetFrameInterval(int32_t interval);
void GfxSetModelDrawModeEnable(bool enable);
// Off: model materials leave the caller's blend, alpha-test and colour
// states alone (features turn it off around their model draws).
void GfxSetMaterialBlendEnable(bool enable);
// Two shader constants the 2D shaders read: boolean register b0 and vector
// register c0 (the menus set false and (1, 0, 0, 0)).
void GfxShaderSwitchB0(bool value);
void GfxShaderVectorC0(const float value[4]);
bool GfxGetShaderSwitchB0();
const float* GfxGetShaderVectorC0();
void GfxSetClearColor(float r, float g, float b, float a);
void GfxSetClearDepth(float depth);
void GfxSetClearStencil(uint32_t stencil);
// Samplers 0..7; other indices are ignored.
void GfxSetSamplerAddress(uint32_t sampler, uint32_t u, uint32_t v, uint32_t w);
void GfxSetSamplerFilter(uint32_t sampler, uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter);
void GfxSetSamplerBorderColor(uint32_t sampler, uint32_t color);
// Sends without storing: the address modes, and the filters with the
// anisotropy of the display settings (non-zero: min and mag anisotropic
// with that maximum). Any sampler index the device knows.
void GfxApplySamplerAddress(uint32_t sampler, uint32_t u, uint32_t v, uint32_t w);
void GfxApplySamplerFilter(uint32_t sampler, uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter);
// Copies every field of the block into the cache and sends it (the border
// colors are copied, not sent).
void GfxApplyRenderStateBlock(const RenderStateCache* block);

void GfxSetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height, float minZ, float maxZ);
void GfxSetScissorRect(const RECT* rect);
// Sets a clip plane given in world space (transformed into clip space).
void GfxSetClipPlane(uint32_t index, const float plane[4]);

// ---- transform state -----------------------------------------------------------
enum : uint32_t {
  kTransformDirtyWVP = 0x01,
  kTransformDirtyWV = 0x02,
  kTransformDirtyVP = 0x04,
  kTransformDirtyWorldInverse = 0x08,
  kTransformDirtyViewInverse = 0x10,
  kTransformDirtyWVPInverse = 0x20,
  kTransformDirtyWVInverse = 0x40,
  kTransformDirtyVPInverse = 0x80,
};

// Identity matrices, the pointers at the internal storage, dirty 0.
void GfxResetTransformState();
uint32_t GfxGetTransformDirty();
int32_t GfxGetScreenTransformDepth();

void GfxSetWorldMatrix(const Matrix4* m);
void GfxSetViewMatrix(const Matrix4* m);
void GfxSetProjectionMatrix(const Matrix4* m);
void GfxSetWorldInverseMatrix(const Matrix4* m);
// World and its inverse point at the caller's matrices (not copied; the
// inverse is taken as given). GfxSetWorldMatrix then writes into them.
void GfxBindWorldMatrix(Matrix4* world, Matrix4* inverse);
// World points at the caller's matrix; the inverse is computed into the
// caller's storage when asked for.
void GfxBindWorldMatrixOnly(Matrix4* world, Matrix4* inverseStorage);
void GfxResetWorldMatrix();

const Matrix4* GfxGetWorldMatrix();
void GfxGetViewMatrix(Matrix4* out);
void GfxGetProjectionMatrix(Matrix4* out);
const Matrix4* GfxGetWorldViewMatrix();
const Matrix4* GfxGetViewProjMatrix();
const Matrix4* GfxGetWorldViewProjMatrix();
const Matrix4* GfxGetWorldInverseMatrix();
const Matrix4* GfxGetViewInverseMatrix();
const Matrix4* GfxGetWorldViewInverseMatrix();
const Matrix4* GfxGetViewProjInverseMatrix();
const Matrix4* GfxGetWorldViewProjInverseMatrix();

// The screen-space set: x and y from 0..1 (origin top left, y down) map to
// clip space, z kept; world counts as identity. Nested pushes need as many
// pops; the last one brings the 3D view and projection back.
void GfxPushScreenTransform();
void GfxPopScreenTransform();

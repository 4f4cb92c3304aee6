/*
 * Keeps a process-wide record of render states and mirrors changes to the Direct3D 9 device, and
 * keeps the matrices that drawing builds on. A setter writes the record first and then sends, so
 * the record stays complete even while there is no device; a saved copy goes back through
 * GfxApplyRenderStateBlock. Matrix setters store their input and mark the dependent products and
 * inverses in a dirty mask, and the getters recompute a marked matrix on demand. A screen
 * transform swaps the view and projection pointers for fixed 2D matrices until the last pop.
 */
#include "gfx/device/front/render_state.h"

#include <cstring>

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"

namespace {

// Render and sampler state numbers beyond the ones the device layer names.
constexpr uint32_t kRsMaxAnisotropySampler = 10;  // D3DSAMP_MAXANISOTROPY

// Starts from the defaults without sending them. The device gets them when a block is applied.
RenderStateCache gCache = GfxMakeDefaultRenderStates();
int32_t gTargetFrameRate = 60;

// Without a device the value is dropped here. The callers have already updated the cache, so a
// later block apply can still send it.
void Send(D3DRENDERSTATETYPE state, uint32_t value) {
  if (IDirect3DDevice9Wrapper* d = GfxGetDevice()) d->SetRenderState(state, value);
}

void SendSampler(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  if (IDirect3DDevice9Wrapper* d = GfxGetDevice()) d->SetSamplerState(sampler, type, value);
}

// Keeps a render state in the cache and sends it to the device.
template <class Field>
void SetState(Field& field, D3DRENDERSTATETYPE state, uint32_t v) {
  // Several on/off fields are uint8_t while the device gets the full 32 bits, so values for them
  // must fit in 8 bits for the record and the device to agree.
  field = static_cast<Field>(v);
  Send(state, v);
}

uint32_t PackFactor(const float f[4]) { return GfxColorFromFloat4(f[0], f[1], f[2], f[3]); }

void SendAlphaTestMode(int32_t mode) {
  // Modes 0 and 2 turn the test off, 1 and 3 turn it on. Another mode, such as 5, matches neither
  // line and leaves the device's last setting, also when it comes from a block.
  if (mode == 0 || mode == 2) Send(D3DRS_ALPHATESTENABLE, 0);
  if (mode == 1 || mode == 3) Send(D3DRS_ALPHATESTENABLE, 1);
}

void StoreFrameInterval(int32_t interval) {
  gCache.frameInterval = interval;
  // The rate is looked up, not divided: 4 gives 20, not 60 / 4. An interval of 3 is stored, but
  // the rate stays at its last value.
  if (interval == 1) gTargetFrameRate = 60;
  if (interval == 2) gTargetFrameRate = 30;
  if (interval == 4) gTargetFrameRate = 20;
}

// ---- transform state ----

struct TransformState {
  Matrix4* world;
  Matrix4* view;
  Matrix4* projection;
  Matrix4* worldInverse;
  Matrix4 worldStorage;
  Matrix4 viewStorage;
  Matrix4 projectionStorage;
  Matrix4 worldInverseStorage;
  Matrix4 wv, vp, wvp, viewInverse, wvInverse, vpInverse, wvpInverse;
  // A set bit means that the derived matrix is stale. The bits are the kTransformDirty values.
  uint32_t dirty;
  int32_t screenDepth;
};

const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Maps x by 2x - 1 and y by 1 - 2y: (0, 0) goes to (-1, 1), (0.5, 0.5) to (0, 0) and (1, 1) to (1,
// -1). The inverse below must be changed together with it, because the push installs both without
// computing either.
const Matrix4 kScreenProjection = {{{2, 0, 0, 0}, {0, -2, 0, 0}, {0, 0, 1, 0}, {-1, 1, 0, 1}}};
const Matrix4 kScreenProjectionInverse = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}};
// Not const because the view and projection pointers are non-const. The setters write to
// viewStorage and projectionStorage, not through those pointers, so the screen pair keeps its
// values.
Matrix4 gScreenView = kIdentity;
Matrix4 gScreenProjection = kScreenProjection;

TransformState gXf;

void ResetTransform() {
  TransformState& t = gXf;
  t.worldStorage = t.viewStorage = t.projectionStorage = t.worldInverseStorage = kIdentity;
  t.wv = t.vp = t.wvp = t.viewInverse = t.wvInverse = t.vpInverse = t.wvpInverse = kIdentity;
  t.world = &t.worldStorage;
  t.view = &t.viewStorage;
  t.projection = &t.projectionStorage;
  t.worldInverse = &t.worldInverseStorage;
  // Nothing is stale: products and inverses of identity matrices are identity, as just stored.
  t.dirty = 0;
  t.screenDepth = 0;
}

// Runs the reset during static initialization. Without it the matrix pointers would be null until
// someone called GfxResetTransformState. It must stay below gXf and kIdentity, since
// initialization within a source file follows the order of definition.
const bool gTransformReady = (ResetTransform(), true);

// An inverse that does not exist leaves the storage as it was.
void Invert(Matrix4* out, const Matrix4* m) { MtxInverse(out, m); }

}  // namespace

// In Direct3D 9 terms: depth test less-or-equal with writes on, counter-clockwise culling, solid
// fill, blending off with one/zero/add factors, alpha and stencil functions set to always, stencil
// operations set to keep, all four color channels written.
RenderStateCache GfxMakeDefaultRenderStates() {
  RenderStateCache c{};
  c.zEnable = 1;
  c.zFunc = 4;
  c.zWriteEnable = 1;
  c.cullMode = 3;
  c.fillMode = 3;
  c.alphaBlendEnable = 0;
  c.srcBlend = 2;
  c.blendOp = 1;
  c.destBlend = 1;
  c.srcBlendAlpha = 2;
  c.blendOpAlpha = 1;
  c.destBlendAlpha = 1;
  for (float& f : c.blendFactor) f = 1.0f;
  c.alphaTestMode = 0;
  c.alphaFunc = 8;
  c.alphaRef = 0;
  c.stencilEnable = 0;
  c.stencilFunc = 8;
  c.stencilRef = 0;
  c.stencilMask = 0xFFFFFFFFu;
  c.stencilFail = c.stencilZFail = c.stencilPass = 1;
  c.stencilWriteMask = 0xFFFFFFFFu;
  c.twoSidedStencil = 0;
  c.ccwStencilFunc = 8;
  c.ccwStencilRef = 0;
  c.ccwStencilMask = 0xFFFFFFFFu;
  c.ccwStencilFail = c.ccwStencilZFail = c.ccwStencilPass = 1;
  c.ccwStencilWriteMask = 0xFFFFFFFFu;
  c.frameInterval = 1;
  c.clipPlaneEnable = 0;
  c.colorWriteEnable = 15;
  c.modelDrawModeEnable = 1;
  for (float& f : c.clearColor) f = 1.0f;
  c.clearDepth = 1.0f;
  c.clearStencil = 0;
  // Wrap addressing on the three axes, linear min, mag and mip filters, border color 0.
  for (RenderSamplerState& s : c.samplers) s = {1, 1, 1, 2, 2, 2, 0};
  return c;
}

// The reference is writable, but a write through it sends nothing. Use the setters when the device
// must follow.
RenderStateCache& GfxGetRenderStateCache() { return gCache; }
int32_t GfxGetTargetFrameRate() { return gTargetFrameRate; }

// ---- render-state setters ----

void GfxSetZEnable(uint32_t v) { SetState(gCache.zEnable, D3DRS_ZENABLE, v); }
void GfxSetZFunc(uint32_t v) { SetState(gCache.zFunc, D3DRS_ZFUNC, v); }
void GfxSetZWriteEnable(uint32_t v) { SetState(gCache.zWriteEnable, D3DRS_ZWRITEENABLE, v); }
void GfxSetCullMode(uint32_t v) { SetState(gCache.cullMode, D3DRS_CULLMODE, v); }
void GfxSetFillMode(uint32_t v) { SetState(gCache.fillMode, D3DRS_FILLMODE, v); }
void GfxSetAlphaBlendEnable(uint32_t v) { SetState(gCache.alphaBlendEnable, D3DRS_ALPHABLENDENABLE, v); }
void GfxSetStencilEnable(uint32_t v) { SetState(gCache.stencilEnable, D3DRS_STENCILENABLE, v); }
void GfxSetStencilWriteMask(uint32_t v) { SetState(gCache.stencilWriteMask, D3DRS_STENCILWRITEMASK, v); }
void GfxSetTwoSidedStencil(uint32_t v) { SetState(gCache.twoSidedStencil, D3DRS_TWOSIDEDSTENCILMODE, v); }
void GfxSetClipPlaneEnable(uint32_t v) { SetState(gCache.clipPlaneEnable, D3DRS_CLIPPLANEENABLE, v); }
void GfxSetColorWriteEnable(uint32_t v) { SetState(gCache.colorWriteEnable, D3DRS_COLORWRITEENABLE, v); }

// Because the cache is not touched, it still holds the blend set through GfxSetBlendFunc, and
// applying the cache as a block undoes a change made here.
void GfxApplyBlendFunc(uint32_t src, uint32_t op, uint32_t dest, uint32_t srcAlpha, uint32_t opAlpha,
                       uint32_t destAlpha) {
  Send(D3DRS_SRCBLEND, src);
  Send(D3DRS_BLENDOP, op);
  Send(D3DRS_DESTBLEND, dest);
  Send(D3DRS_SRCBLENDALPHA, srcAlpha);
  Send(D3DRS_BLENDOPALPHA, opAlpha);
  Send(D3DRS_DESTBLENDALPHA, destAlpha);
}

void GfxSetBlendFunc(uint32_t src, uint32_t op, uint32_t dest, uint32_t srcAlpha, uint32_t opAlpha,
                     uint32_t destAlpha) {
  gCache.srcBlend = src;
  gCache.blendOp = op;
  gCache.destBlend = dest;
  gCache.srcBlendAlpha = srcAlpha;
  gCache.blendOpAlpha = opAlpha;
  gCache.destBlendAlpha = destAlpha;
  GfxApplyBlendFunc(src, op, dest, srcAlpha, opAlpha, destAlpha);
}

void GfxSetBlendFactor(float r, float g, float b, float a) {
  gCache.blendFactor[0] = r;
  gCache.blendFactor[1] = g;
  gCache.blendFactor[2] = b;
  gCache.blendFactor[3] = a;
  // The cache keeps the four floats and the device takes one packed color, so a block apply has to
  // pack them again.
  Send(D3DRS_BLENDFACTOR, PackFactor(gCache.blendFactor));
}

void GfxSetAlphaTestEnable(bool enable) {
  // Replaces modes 2 and 3 as well: enabling after mode 3 leaves mode 1 in the cache.
  gCache.alphaTestMode = enable ? 1 : 0;
  Send(D3DRS_ALPHATESTENABLE, enable ? 1 : 0);
}

void GfxSetAlphaTestMode(int32_t mode) {
  gCache.alphaTestMode = mode;
  SendAlphaTestMode(mode);
}

void GfxSetAlphaFunc(uint32_t func, uint32_t ref) {
  SetState(gCache.alphaFunc, D3DRS_ALPHAFUNC, func);
  SetState(gCache.alphaRef, D3DRS_ALPHAREF, ref);
}

void GfxSetStencilFunc(uint32_t func, uint32_t ref, uint32_t mask) {
  SetState(gCache.stencilFunc, D3DRS_STENCILFUNC, func);
  SetState(gCache.stencilRef, D3DRS_STENCILREF, ref);
  SetState(gCache.stencilMask, D3DRS_STENCILMASK, mask);
}

void GfxSetStencilOp(uint32_t fail, uint32_t zfail, uint32_t pass) {
  SetState(gCache.stencilFail, D3DRS_STENCILFAIL, fail);
  SetState(gCache.stencilZFail, D3DRS_STENCILZFAIL, zfail);
  SetState(gCache.stencilPass, D3DRS_STENCILPASS, pass);
}

void GfxSetCCWStencilFunc(uint32_t func, uint32_t ref, uint32_t mask) {
  gCache.ccwStencilFunc = func;
  gCache.ccwStencilRef = ref;
  gCache.ccwStencilMask = mask;
  // Direct3D 9 has no render states for a separate counter-clockwise reference or mask, so the
  // other two values can go no further than the cache.
  Send(D3DRS_CCW_STENCILFUNC, func);
}

void GfxSetCCWStencilOp(uint32_t fail, uint32_t zfail, uint32_t pass) {
  SetState(gCache.ccwStencilFail, D3DRS_CCW_STENCILFAIL, fail);
  SetState(gCache.ccwStencilZFail, D3DRS_CCW_STENCILZFAIL, zfail);
  SetState(gCache.ccwStencilPass, D3DRS_CCW_STENCILPASS, pass);
}

void GfxSetCCWStencilWriteMask(uint32_t mask) { gCache.ccwStencilWriteMask = mask; }
void GfxSetFrameInterval(int32_t interval) { StoreFrameInterval(interval); }
void GfxSetModelDrawModeEnable(bool enable) { gCache.modelDrawModeEnable = enable ? 1 : 0; }
// Shares one flag with GfxSetModelDrawModeEnable, so the later call of either wins.
void GfxSetMaterialBlendEnable(bool enable) { GfxSetModelDrawModeEnable(enable); }

namespace {
// Held outside the render-state cache: saving and applying a block neither keeps nor restores
// these two.
bool gShaderSwitchB0 = false;
float gShaderVectorC0[4] = {0, 0, 0, 0};
}  // namespace

void GfxShaderSwitchB0(bool value) { gShaderSwitchB0 = value; }
void GfxShaderVectorC0(const float value[4]) {
  // Copied by value, so the caller's array may go away. The getter hands out this same storage,
  // whose contents change with the next set.
  for (int i = 0; i < 4; ++i) gShaderVectorC0[i] = value[i];
}
bool GfxGetShaderSwitchB0() { return gShaderSwitchB0; }
const float* GfxGetShaderVectorC0() { return gShaderVectorC0; }

void GfxSetClearColor(float r, float g, float b, float a) {
  gCache.clearColor[0] = r;
  gCache.clearColor[1] = g;
  gCache.clearColor[2] = b;
  gCache.clearColor[3] = a;
}
void GfxSetClearDepth(float depth) { gCache.clearDepth = depth; }
void GfxSetClearStencil(uint32_t stencil) { gCache.clearStencil = stencil; }

void GfxApplySamplerAddress(uint32_t sampler, uint32_t u, uint32_t v, uint32_t w) {
  SendSampler(sampler, D3DSAMP_ADDRESSU, u);
  SendSampler(sampler, D3DSAMP_ADDRESSV, v);
  SendSampler(sampler, D3DSAMP_ADDRESSW, w);
}

void GfxApplySamplerFilter(uint32_t sampler, uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter) {
  // The display setting is read at send time, and the cache keeps the filters that were asked for.
  // After the setting changes, applying the cache again sends filters that match it.
  int32_t anisotropy = GetDisplaySettings().anisotropic;
  if (anisotropy != 0) {
    SendSampler(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    SendSampler(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    // Sent only on this branch. With anisotropy 0 the device keeps its old maximum, which the
    // plain filters do not use.
    SendSampler(sampler, static_cast<D3DSAMPLERSTATETYPE>(kRsMaxAnisotropySampler), static_cast<uint32_t>(anisotropy));
  } else {
    SendSampler(sampler, D3DSAMP_MINFILTER, minFilter);
    SendSampler(sampler, D3DSAMP_MAGFILTER, magFilter);
  }
  // The mip filter is passed on unchanged in both cases.
  SendSampler(sampler, D3DSAMP_MIPFILTER, mipFilter);
}

void GfxSetSamplerAddress(uint32_t sampler, uint32_t u, uint32_t v, uint32_t w) {
  // The cache has eight sampler records, so a larger index would write past the array.
  // GfxApplySamplerAddress has no such limit because it stores nothing.
  if (sampler >= 8) return;
  RenderSamplerState& s = gCache.samplers[sampler];
  s.addressU = u;
  s.addressV = v;
  s.addressW = w;
  GfxApplySamplerAddress(sampler, u, v, w);
}

void GfxSetSamplerFilter(uint32_t sampler, uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter) {
  if (sampler >= 8) return;
  RenderSamplerState& s = gCache.samplers[sampler];
  s.minFilter = minFilter;
  s.magFilter = magFilter;
  s.mipFilter = mipFilter;
  GfxApplySamplerFilter(sampler, minFilter, magFilter, mipFilter);
}

void GfxSetSamplerBorderColor(uint32_t sampler, uint32_t color) {
  if (sampler >= 8) return;
  gCache.samplers[sampler].borderColor = color;
  SendSampler(sampler, D3DSAMP_BORDERCOLOR, color);
}

void GfxApplyRenderStateBlock(const RenderStateCache* block) {
  if (!block) return;
  // The block may be the cache itself.
  RenderStateCache b = *block;
  // Takes over the fields that are not sent too, such as the clear values and modelDrawModeEnable,
  // so the features that read them see the block's values.
  gCache = b;
  Send(D3DRS_ZENABLE, b.zEnable);
  Send(D3DRS_ZFUNC, b.zFunc);
  Send(D3DRS_ZWRITEENABLE, b.zWriteEnable);
  Send(D3DRS_CULLMODE, b.cullMode);
  Send(D3DRS_FILLMODE, b.fillMode);
  Send(D3DRS_ALPHABLENDENABLE, b.alphaBlendEnable);
  GfxApplyBlendFunc(b.srcBlend, b.blendOp, b.destBlend, b.srcBlendAlpha, b.blendOpAlpha, b.destBlendAlpha);
  Send(D3DRS_BLENDFACTOR, PackFactor(b.blendFactor));
  SendAlphaTestMode(b.alphaTestMode);
  Send(D3DRS_ALPHAFUNC, b.alphaFunc);
  Send(D3DRS_ALPHAREF, b.alphaRef);
  Send(D3DRS_STENCILENABLE, b.stencilEnable);
  Send(D3DRS_STENCILFUNC, b.stencilFunc);
  Send(D3DRS_STENCILREF, b.stencilRef);
  Send(D3DRS_STENCILMASK, b.stencilMask);
  Send(D3DRS_STENCILFAIL, b.stencilFail);
  Send(D3DRS_STENCILZFAIL, b.stencilZFail);
  Send(D3DRS_STENCILPASS, b.stencilPass);
  Send(D3DRS_STENCILWRITEMASK, b.stencilWriteMask);
  Send(D3DRS_TWOSIDEDSTENCILMODE, b.twoSidedStencil);
  Send(D3DRS_CCW_STENCILFUNC, b.ccwStencilFunc);
  Send(D3DRS_CCW_STENCILFAIL, b.ccwStencilFail);
  Send(D3DRS_CCW_STENCILZFAIL, b.ccwStencilZFail);
  Send(D3DRS_CCW_STENCILPASS, b.ccwStencilPass);
  // Goes through the helper so that the target frame rate follows the restored interval; the
  // device gets nothing from it.
  StoreFrameInterval(b.frameInterval);
  Send(D3DRS_CLIPPLANEENABLE, b.clipPlaneEnable);
  Send(D3DRS_COLORWRITEENABLE, b.colorWriteEnable);
  for (uint32_t i = 0; i < 8; ++i) {
    const RenderSamplerState& s = b.samplers[i];
    GfxApplySamplerAddress(i, s.addressU, s.addressV, s.addressW);
    // Uses the anisotropy setting of now, not the one in force when the block was saved.
    GfxApplySamplerFilter(i, s.minFilter, s.magFilter, s.mipFilter);
  }
}

// Viewport, scissor rectangle and clip planes are not in the cache, so applying a saved block does
// not bring them back.
void GfxSetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height, float minZ, float maxZ) {
  D3DVIEWPORT9 vp{x, y, width, height, minZ, maxZ};
  if (IDirect3DDevice9Wrapper* d = GfxGetDevice()) d->SetViewport(&vp);
}

void GfxSetScissorRect(const RECT* rect) {
  if (!rect) return;
  if (IDirect3DDevice9Wrapper* d = GfxGetDevice()) d->SetScissorRect(rect);
}

void GfxSetClipPlane(uint32_t index, const float plane[4]) {
  if (!plane) return;
  // plane x transpose(M): component j is the dot product with row j of M.
  const Matrix4* m = GfxGetViewProjInverseMatrix();
  float out[4];
  for (int j = 0; j < 4; ++j)
    out[j] = plane[0] * m->m[j][0] + plane[1] * m->m[j][1] + plane[2] * m->m[j][2] + plane[3] * m->m[j][3];
  // The plane is converted once, with the view and projection current at this call; set those
  // first, and set the plane again after they change. If the matrices scale x by 2, the plane (1,
  // 0, 0, -1) becomes (0.5, 0, 0, -1), which is zero at clip x = 2.
  if (IDirect3DDevice9Wrapper* d = GfxGetDevice()) d->SetClipPlane(index, out);
}

// ---- transform state ----

void GfxResetTransformState() { ResetTransform(); }
uint32_t GfxGetTransformDirty() { return gXf.dirty; }
int32_t GfxGetScreenTransformDepth() { return gXf.screenDepth; }

// Writes through the pointer, so while a caller's matrix is bound it is that matrix that changes.
void GfxSetWorldMatrix(const Matrix4* m) {
  if (!m) return;
  *gXf.world = *m;
  // Marks WVP, WV, the world inverse and the inverses of WVP and WV. VP, its inverse and the view
  // inverse do not depend on world.
  gXf.dirty |= 0x6B;
}

void GfxSetViewMatrix(const Matrix4* m) {
  if (!m) return;
  // Goes to the storage even while a screen transform is active. The getters then keep using the
  // screen view, and the new matrix takes effect at the last pop.
  gXf.viewStorage = *m;
  // Marks everything except the world inverse (0x08).
  gXf.dirty |= 0xF7;
}

void GfxSetProjectionMatrix(const Matrix4* m) {
  if (!m) return;
  gXf.projectionStorage = *m;
  // Marks VP, WVP and their two inverses; the world-view matrices stay valid.
  gXf.dirty |= 0xA5;
}

void GfxSetWorldInverseMatrix(const Matrix4* m) {
  if (!m) return;
  *gXf.worldInverse = *m;
  // Call after setting the world matrix. In the other order GfxSetWorldMatrix marks the inverse
  // stale again, and the getter overwrites the one supplied here.
  gXf.dirty &= ~0x08u;
}

// Both matrices must outlive the binding. A caller that edits its world matrix directly sets no
// dirty bits, so it has to bind again or go through GfxSetWorldMatrix.
void GfxBindWorldMatrix(Matrix4* world, Matrix4* inverse) {
  if (!world || !inverse) return;
  gXf.world = world;
  gXf.worldInverse = inverse;
  gXf.dirty = (gXf.dirty & ~0x08u) | 0x63;
}

void GfxBindWorldMatrixOnly(Matrix4* world, Matrix4* inverseStorage) {
  if (!world || !inverseStorage) return;
  gXf.world = world;
  gXf.worldInverse = inverseStorage;
  // Adds 0x08 to the bits of GfxBindWorldMatrix, because here the inverse still has to be
  // computed.
  gXf.dirty |= 0x6B;
}

void GfxResetWorldMatrix() {
  // With nothing bound the products are left valid, which saves recomputing them.
  if (gXf.world == &gXf.worldStorage && gXf.worldInverse == &gXf.worldInverseStorage) return;
  gXf.world = &gXf.worldStorage;
  gXf.worldInverse = &gXf.worldInverseStorage;
  gXf.dirty = (gXf.dirty & ~0x08u) | 0x63;
}

const Matrix4* GfxGetWorldMatrix() { return gXf.world; }
void GfxGetViewMatrix(Matrix4* out) {
  if (out) *out = *gXf.view;
}
void GfxGetProjectionMatrix(Matrix4* out) {
  if (out) *out = *gXf.projection;
}

// The getters for derived matrices share this pattern: recompute if the bit is set, clear that
// bit, return a pointer to the stored result. The contents change at a later recompute, so copy
// the matrix to keep it.
const Matrix4* GfxGetViewProjMatrix() {
  if (gXf.dirty & 0x04) {
    MtxMultiply(&gXf.vp, gXf.view, gXf.projection);
    gXf.dirty &= ~0x04u;
  }
  return &gXf.vp;
}

const Matrix4* GfxGetWorldViewMatrix() {
  if (gXf.dirty & 0x02) {
    MtxMultiply(&gXf.wv, gXf.world, gXf.view);
    gXf.dirty &= ~0x02u;
  }
  return &gXf.wv;
}

const Matrix4* GfxGetWorldViewProjMatrix() {
  if (gXf.dirty & 0x01) {
    // Fetched through the getter so that a stale VP is refreshed first; this clears bit 0x04 as
    // well.
    const Matrix4* vp = GfxGetViewProjMatrix();
    MtxMultiply(&gXf.wvp, gXf.world, vp);
    gXf.dirty &= ~0x01u;
  }
  return &gXf.wvp;
}

const Matrix4* GfxGetWorldInverseMatrix() {
  if (gXf.dirty & 0x08) {
    // Writes into the caller's storage when a world matrix is bound.
    Invert(gXf.worldInverse, gXf.world);
    gXf.dirty &= ~0x08u;
  }
  return gXf.worldInverse;
}

const Matrix4* GfxGetViewInverseMatrix() {
  if (gXf.dirty & 0x10) {
    Invert(&gXf.viewInverse, gXf.view);
    gXf.dirty &= ~0x10u;
  }
  return &gXf.viewInverse;
}

const Matrix4* GfxGetWorldViewInverseMatrix() {
  if (gXf.dirty & 0x40) {
    const Matrix4* wv = GfxGetWorldViewMatrix();
    Invert(&gXf.wvInverse, wv);
    gXf.dirty &= ~0x40u;
  }
  return &gXf.wvInverse;
}

const Matrix4* GfxGetViewProjInverseMatrix() {
  if (gXf.dirty & 0x80) {
    const Matrix4* vp = GfxGetViewProjMatrix();
    Invert(&gXf.vpInverse, vp);
    gXf.dirty &= ~0x80u;
  }
  return &gXf.vpInverse;
}

const Matrix4* GfxGetWorldViewProjInverseMatrix() {
  if (gXf.dirty & 0x20) {
    const Matrix4* worldInverse = GfxGetWorldInverseMatrix();
    const Matrix4* vpInverse = GfxGetViewProjInverseMatrix();
    // The inverse of W x VP is VP inverse x W inverse, so the factors are in reverse order. A
    // world inverse supplied by the caller enters this result.
    MtxMultiply(&gXf.wvpInverse, vpInverse, worldInverse);
    gXf.dirty &= ~0x20u;
  }
  return &gXf.wvpInverse;
}

void GfxPushScreenTransform() {
  ++gXf.screenDepth;
  gXf.view = &gScreenView;
  gXf.projection = &gScreenProjection;
  // The previous contents are not saved: a world matrix held in the internal storage must be set
  // again after the pop.
  gXf.worldStorage = kIdentity;
  gXf.wv = kIdentity;
  gXf.worldInverseStorage = kIdentity;
  gXf.viewInverse = kIdentity;
  gXf.wvInverse = kIdentity;
  gXf.wvp = kScreenProjection;
  gXf.vp = kScreenProjection;
  gXf.wvpInverse = kScreenProjectionInverse;
  gXf.vpInverse = kScreenProjectionInverse;
  // The products and inverses above were written out directly, so none needs computing. A nested
  // push repeats the same values.
  gXf.dirty = 0;
}

void GfxPopScreenTransform() {
  // An inner pop just lowers the depth; the screen matrices stay in use.
  if (--gXf.screenDepth == 0) {
    gXf.view = &gXf.viewStorage;
    gXf.projection = &gXf.projectionStorage;
    // The products still hold screen values, so whatever depends on view or projection is marked.
    // The pop does not touch world, hence no 0x08.
    gXf.dirty |= 0xF7;
  }
}

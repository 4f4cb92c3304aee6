/*
 * Pairs a color surface with a depth surface and brackets the drawing into them. Drawing goes to
 * the color surface, which may be multisampled, and EndRender copies the result into the texture
 * for later sampling. BeginRender keeps the earlier bindings in the target as counted references
 * until EndRender puts them back, so the two calls belong in pairs. Release serves as teardown, as
 * cleanup of a half-built target and as the first step of a new Create.
 */
#include "gfx/device/front/render_target.h"

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"

namespace {

void ReleaseRef(IDirect3DSurface9** s) {
  if (*s) (*s)->Release();
  *s = nullptr;
}

// Level 0 of the target's texture (a new reference), or null.
IDirect3DSurface9* TextureSurface(RenderTarget* t) {
  IDirect3DTexture9Wrapper* tex = t->texture.GetTexture();
  IDirect3DSurface9* s = nullptr;
  if (tex && FAILED(tex->GetSurfaceLevel(0, &s))) s = nullptr;
  return s;
}

}  // namespace

bool RenderTarget::Create(RenderTarget* t, uint32_t width, uint32_t height, uint32_t flags) {
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  if (!t || !device || width == 0 || height == 0) return false;
  // The old surfaces go only after the arguments pass, so a zero size leaves an existing target
  // untouched. The fields must already be null or hold owned references.
  Release(t);
  // Flags of 0x2000 give ms = 2 and so four samples; 0 and 3 leave the type at 0.
  uint32_t ms = (flags >> kMultisampleShift) & 3;
  D3DMULTISAMPLE_TYPE type = static_cast<D3DMULTISAMPLE_TYPE>(0);
  if (!(flags & kNoMultisample)) {
    if (ms == 1) type = static_cast<D3DMULTISAMPLE_TYPE>(2);
    if (ms == 2) type = static_cast<D3DMULTISAMPLE_TYPE>(4);
  }
  GfxEnterResourceLock();
  // Direct3D 9 wants color and depth bound together to have the same multisample type, so both
  // take it from one variable.
  bool ok =
      SUCCEEDED(device->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8, type, 0, FALSE, &t->color, nullptr)) &&
      SUCCEEDED(device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, type, 0, FALSE, &t->depth, nullptr));
  if (ok && !(flags & kNoTexture)) {
    IDirect3DTexture9* tex = nullptr;
    ok = SUCCEEDED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                         &tex, nullptr));
    if (ok)
      t->texture.Set(static_cast<IDirect3DTexture9Wrapper*>(tex), width, height);
    else if (tex)
      tex->Release();
  }
  GfxLeaveResourceLock();
  if (!ok) {
    Release(t);
    return false;
  }
  t->width = width;
  t->height = height;
  t->flags = flags;
  return true;
}

void RenderTarget::Release(RenderTarget* t) {
  if (!t) return;
  ReleaseRef(&t->color);
  ReleaseRef(&t->depth);
  ReleaseRef(&t->savedColor);
  ReleaseRef(&t->savedDepth);
  if (IDirect3DTexture9Wrapper* tex = t->texture.GetTexture()) tex->Release();
  t->texture.Set(nullptr, 0, 0);
  t->width = t->height = t->flags = 0;
}

void RenderTarget::BeginRender(RenderTarget* t, bool copy) {
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  if (!t || !device || !t->color) return;
  // The getters overwrite these pointers with new references, so leftovers from an unfinished pass
  // are released first.
  ReleaseRef(&t->savedColor);
  ReleaseRef(&t->savedDepth);
  device->GetRenderTarget(0, &t->savedColor);
  device->GetDepthStencilSurface(&t->savedDepth);
  if (copy) {
    if (IDirect3DSurface9* picture = TextureSurface(t)) {
      device->StretchRect(picture, nullptr, t->color, nullptr, D3DTEXF_NONE);
      picture->Release();
    }
  }
  device->SetRenderTarget(0, t->color);
  device->SetDepthStencilSurface(t->depth);
  GfxSetViewport(0, 0, t->width, t->height, 0.0f, 1.0f);
  RECT r{0, 0, static_cast<LONG>(t->width), static_cast<LONG>(t->height)};
  GfxSetScissorRect(&r);
}

void RenderTarget::EndRender(RenderTarget* t) {
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  if (!t || !device || !t->color) return;
  if (IDirect3DSurface9* picture = TextureSurface(t)) {
    device->StretchRect(t->color, nullptr, picture, nullptr, D3DTEXF_NONE);
    picture->Release();
  }
  // Direct3D 9 does not accept a null render target 0, whereas a null depth surface validly
  // unbinds depth; hence the check on color alone.
  if (t->savedColor) device->SetRenderTarget(0, t->savedColor);
  device->SetDepthStencilSurface(t->savedDepth);
  ReleaseRef(&t->savedColor);
  ReleaseRef(&t->savedDepth);
  // Binding a target sizes the device's viewport to it; the draws after
  // this one take it (and the scissor) only once it is applied.
  GfxResetViewport();
  GfxResetScissor();
}

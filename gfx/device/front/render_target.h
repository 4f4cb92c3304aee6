// Off-screen render targets of the renderer: a color surface, a depth
// surface of the same size and (unless asked not to) a same-size texture
// that the picture is copied into at the end, wrapped as a texture object
// so that it can be registered and bound by name.
#pragma once
#include <cstdint>

#include "gfx/device/texture/texture.h"

class IDirect3DSurface9;

struct RenderTarget {
  static constexpr uint32_t kNoTexture = 0x200;
  static constexpr uint32_t kNoMultisample = 0x400;
  static constexpr uint32_t kMultisampleShift = 12;  // bits 12-13: 1 = 2x, 2 = 4x

  IDirect3DSurface9* color = nullptr;
  IDirect3DSurface9* depth = nullptr;
  KW::CTextureSystem texture;  // the picture, when created with a texture
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t flags = 0;
  // Targets bound before BeginRender, restored by EndRender.
  IDirect3DSurface9* savedColor = nullptr;
  IDirect3DSurface9* savedDepth = nullptr;

  // Under the resource lock: an A8R8G8B8 color target (multisampled 2x or
  // 4x by flag bits 12-13), a D24S8 depth surface and, unless kNoTexture, a
  // one-level A8R8G8B8 render-target texture. False (nothing kept) when the
  // device is missing or a creation fails.
  static bool Create(RenderTarget* target, uint32_t width, uint32_t height, uint32_t flags);
  static void Release(RenderTarget* target);
  // Saves the current color and depth targets, binds the target's own and
  // resets viewport and scissor to its size; with `copy` and a texture the
  // previous picture is first copied into the color surface.
  static void BeginRender(RenderTarget* target, bool copy);
  // Copies the color surface into the texture, rebinds the saved targets
  // and resets viewport and scissor to the restored color target's size.
  static void EndRender(RenderTarget* target);
};

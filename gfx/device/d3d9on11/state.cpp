// Render, sampler and clip-plane state: the Direct3D 9 calls write a shadow
// of the Direct3D 11 descriptions, and every draw turns the dirty groups into
// state objects and constant buffers.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "gfx/device/d3d9on11/device.h"

namespace {

// Two handler tables, indexed by Direct3D 9 state number, cast each value to its Direct3D 11 field
// and set a dirty flag for its group or sampler. FlushDeviceState() later reads those flags, fills
// in the fields that depend on several states (back-face stencil, alpha blend factors, sampler
// filter) and then binds new state objects or refills constant buffers. Some handlers store
// without setting a flag, so their value waits for the next flush of the group it belongs to.
// DeviceStateShadow::Reset() supplies the starting values and marks three groups, so the first
// flush binds something for them.
DeviceStateShadow* gCurrentShadow = nullptr;

// Direct3D 9 passes float states as raw bits in a DWORD, and memcpy reinterprets them without
// breaking the aliasing rules: 0x3FC00000 becomes 1.5.
float FloatBits(DWORD v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Stores the value and marks the group dirty when it differs.
template <class T, class V>
void Store(T& field, V value, uint8_t& dirty) {
  T v = static_cast<T>(value);
  // The comparison runs after the cast, so only what the field can hold counts. A NaN never equals
  // itself and therefore marks the group on every call.
  if (!(field == v)) {
    field = v;
    dirty = 1;
  }
}

// Float to integer toward zero, saturating (NaN gives 0).
INT TruncateToInt(float f) {
  if (!(f == f)) return 0;
  // 2147483520 is the largest float below 2^31. Casting a value outside the INT range is undefined
  // behavior, so both ends return early: 1e20 gives INT32_MAX, while -2.5 reaches the cast and
  // gives -2.
  if (f >= 2147483520.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<INT>(f);
}

using RenderStateHandler = void (*)(DeviceStateShadow&, DWORD);
using SamplerStateHandler = void (*)(SamplerRecord&, DWORD);

// Fills the slots that have no handler of their own, so a call through the table needs no null
// check and such a state is accepted without effect.
void IgnoreState(DeviceStateShadow&, DWORD) {}
void IgnoreSampler(SamplerRecord&, DWORD) {}

// Maps a render state number to its handler. Enum values are cast straight across because both
// APIs use the same numbers for the blend factors, comparison functions, stencil operations and
// cull modes they share: blend factor 5 is source alpha in both.
struct RenderStateTable {
  RenderStateHandler h[kD3DRenderStateCount];
  RenderStateTable() {
    for (auto& f : h) f = IgnoreState;
#define DS(s) s.depthStencil
#define BL(s) s.blend.RenderTarget
    h[D3DRS_ZENABLE] = [](DeviceStateShadow& s, DWORD v) { Store(DS(s).DepthEnable, v, s.depthStencilDirty); };
    h[D3DRS_FILLMODE] = [](DeviceStateShadow& s, DWORD v) { Store(s.rasterizer.FillMode, v, s.rasterizerDirty); };
    h[D3DRS_ZWRITEENABLE] = [](DeviceStateShadow& s, DWORD v) { Store(DS(s).DepthWriteMask, v, s.depthStencilDirty); };
    h[D3DRS_ALPHATESTENABLE] = [](DeviceStateShadow& s, DWORD v) { Store(s.alphaTestEnable, v, s.alphaDirty); };
    h[D3DRS_SRCBLEND] = [](DeviceStateShadow& s, DWORD v) { Store(BL(s)[0].SrcBlend, v, s.blendDirty); };
    h[D3DRS_DESTBLEND] = [](DeviceStateShadow& s, DWORD v) { Store(BL(s)[0].DestBlend, v, s.blendDirty); };
    h[D3DRS_CULLMODE] = [](DeviceStateShadow& s, DWORD v) { Store(s.rasterizer.CullMode, v, s.rasterizerDirty); };
    h[D3DRS_ZFUNC] = [](DeviceStateShadow& s, DWORD v) { Store(DS(s).DepthFunc, v, s.depthStencilDirty); };
    h[D3DRS_ALPHAREF] = [](DeviceStateShadow& s, DWORD v) { Store(s.alphaRef, v, s.alphaDirty); };
    h[D3DRS_ALPHABLENDENABLE] = [](DeviceStateShadow& s, DWORD v) { Store(BL(s)[0].BlendEnable, v, s.blendDirty); };
    h[D3DRS_STENCILENABLE] = [](DeviceStateShadow& s, DWORD v) { Store(DS(s).StencilEnable, v, s.depthStencilDirty); };
    h[D3DRS_STENCILFAIL] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).FrontFace.StencilFailOp, v, s.depthStencilDirty);
    };
    h[D3DRS_STENCILZFAIL] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).FrontFace.StencilDepthFailOp, v, s.depthStencilDirty);
    };
    h[D3DRS_STENCILPASS] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).FrontFace.StencilPassOp, v, s.depthStencilDirty);
    };
    h[D3DRS_STENCILFUNC] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).FrontFace.StencilFunc, v, s.depthStencilDirty);
    };
    // The reference value is not part of the depth-stencil description, but
    // OMSetDepthStencilState() takes it together with the object, so it shares that group's flag.
    h[D3DRS_STENCILREF] = [](DeviceStateShadow& s, DWORD v) { Store(s.stencilRef, v, s.depthStencilDirty); };
    h[D3DRS_STENCILMASK] = [](DeviceStateShadow& s, DWORD v) {
      // The description has 8 bits for the mask, so 0xFFFFFFFF is stored as 0xFF.
      Store(DS(s).StencilReadMask, UINT8(v), s.depthStencilDirty);
    };
    h[D3DRS_STENCILWRITEMASK] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).StencilWriteMask, UINT8(v), s.depthStencilDirty);
    };
    h[D3DRS_CLIPPLANEENABLE] = [](DeviceStateShadow& s, DWORD v) { Store(s.clipPlaneEnable, v, s.clipDirty); };
    // The mask is an argument of OMSetBlendState() and sets no flag: a new value reaches the
    // context when another state next marks the blend group.
    h[D3DRS_MULTISAMPLEMASK] = [](DeviceStateShadow& s, DWORD v) { s.sampleMask = v; };
    h[D3DRS_COLORWRITEENABLE] = [](DeviceStateShadow& s, DWORD v) {
      Store(BL(s)[0].RenderTargetWriteMask, UINT8(v), s.blendDirty);
    };
    h[D3DRS_BLENDOP] = [](DeviceStateShadow& s, DWORD v) { Store(BL(s)[0].BlendOp, v, s.blendDirty); };
    h[D3DRS_SCISSORTESTENABLE] = [](DeviceStateShadow& s, DWORD v) {
      Store(s.rasterizer.ScissorEnable, v, s.rasterizerDirty);
    };
    h[D3DRS_SLOPESCALEDEPTHBIAS] = [](DeviceStateShadow& s, DWORD v) {
      Store(s.rasterizer.SlopeScaledDepthBias, FloatBits(v), s.rasterizerDirty);
    };
    h[D3DRS_TWOSIDEDSTENCILMODE] = [](DeviceStateShadow& s, DWORD v) {
      Store(s.twoSidedStencil, uint8_t(v != 0), s.depthStencilDirty);
    };
    h[D3DRS_CCW_STENCILFAIL] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).BackFace.StencilFailOp, v, s.depthStencilDirty);
    };
    h[D3DRS_CCW_STENCILZFAIL] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).BackFace.StencilDepthFailOp, v, s.depthStencilDirty);
    };
    h[D3DRS_CCW_STENCILPASS] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).BackFace.StencilPassOp, v, s.depthStencilDirty);
    };
    h[D3DRS_CCW_STENCILFUNC] = [](DeviceStateShadow& s, DWORD v) {
      Store(DS(s).BackFace.StencilFunc, v, s.depthStencilDirty);
    };
    h[D3DRS_COLORWRITEENABLE1] = [](DeviceStateShadow& s, DWORD v) {
      Store(BL(s)[1].RenderTargetWriteMask, UINT8(v), s.blendDirty);
    };
    h[D3DRS_COLORWRITEENABLE2] = [](DeviceStateShadow& s, DWORD v) {
      Store(BL(s)[2].RenderTargetWriteMask, UINT8(v), s.blendDirty);
    };
    h[D3DRS_COLORWRITEENABLE3] = [](DeviceStateShadow& s, DWORD v) {
      Store(BL(s)[3].RenderTargetWriteMask, UINT8(v), s.blendDirty);
    };
    // No comparison is made here, so repeating the same factor still rebuilds the blend state at
    // the next flush.
    h[D3DRS_BLENDFACTOR] = [](DeviceStateShadow& s, DWORD v) {
      SplitColor(v, s.blendFactor);
      s.blendDirty = 1;
    };
    h[D3DRS_DEPTHBIAS] = [](DeviceStateShadow& s, DWORD v) {
      float f = FloatBits(v);
      // The stored integer is compared with the untruncated input. 3.7 is stored as 3, and a
      // second 3.7 marks the group again because 3.0 != 3.7; a repeated 3.0 does not.
      if (float(s.rasterizer.DepthBias) != f) {
        s.rasterizer.DepthBias = TruncateToInt(f);
        s.rasterizerDirty = 1;
      }
    };
    // Only the value 1 turns separate alpha on. No flag is set, so the switch is read at the next
    // blend flush that another state causes.
    h[D3DRS_SEPARATEALPHABLENDENABLE] = [](DeviceStateShadow& s, DWORD v) { s.separateAlpha = v == 1; };
    h[D3DRS_SRCBLENDALPHA] = [](DeviceStateShadow& s, DWORD v) { Store(BL(s)[0].SrcBlendAlpha, v, s.blendDirty); };
    h[D3DRS_DESTBLENDALPHA] = [](DeviceStateShadow& s, DWORD v) { Store(BL(s)[0].DestBlendAlpha, v, s.blendDirty); };
    h[D3DRS_BLENDOPALPHA] = [](DeviceStateShadow& s, DWORD v) { Store(BL(s)[0].BlendOpAlpha, v, s.blendDirty); };
#undef DS
#undef BL
  }
};

struct SamplerStateTable {
  SamplerStateHandler h[kD3DSamplerStateCount];
  SamplerStateTable() {
    for (auto& f : h) f = IgnoreSampler;
    h[D3DSAMP_ADDRESSU] = [](SamplerRecord& r, DWORD v) { Store(r.desc.AddressU, v, r.dirty); };
    h[D3DSAMP_ADDRESSV] = [](SamplerRecord& r, DWORD v) { Store(r.desc.AddressV, v, r.dirty); };
    h[D3DSAMP_ADDRESSW] = [](SamplerRecord& r, DWORD v) { Store(r.desc.AddressW, v, r.dirty); };
    h[D3DSAMP_BORDERCOLOR] = [](SamplerRecord& r, DWORD v) {
      float c[4];
      SplitColor(v, c);
      // Components are compared one by one, so one differing component is enough to mark the
      // sampler and an equal color leaves it alone.
      for (int i = 0; i < 4; ++i) Store(r.desc.BorderColor[i], c[i], r.dirty);
    };
    h[D3DSAMP_MAGFILTER] = [](SamplerRecord& r, DWORD v) { Store(r.magFilter, v, r.dirty); };
    h[D3DSAMP_MINFILTER] = [](SamplerRecord& r, DWORD v) { Store(r.minFilter, v, r.dirty); };
    h[D3DSAMP_MIPFILTER] = [](SamplerRecord& r, DWORD v) { Store(r.mipFilter, v, r.dirty); };
    h[D3DSAMP_MIPMAPLODBIAS] = [](SamplerRecord& r, DWORD v) { Store(r.desc.MipLODBias, FloatBits(v), r.dirty); };
    // The Direct3D 9 state names the most detailed mip level that may be used, which is the lower
    // LOD clamp in Direct3D 11: 3 becomes MinLOD 3.0.
    h[D3DSAMP_MAXMIPLEVEL] = [](SamplerRecord& r, DWORD v) { Store(r.desc.MinLOD, float(v), r.dirty); };
    h[D3DSAMP_MAXANISOTROPY] = [](SamplerRecord& r, DWORD v) { Store(r.desc.MaxAnisotropy, v, r.dirty); };
  }
};

// Both tables are filled by constructors during static initialization, so state calls belong after
// that phase.
const RenderStateTable kRenderStates;
const SamplerStateTable kSamplerStates;

// Direct3D 11 filter from the three Direct3D 9 filters.
D3D11_FILTER TranslateFilter(const SamplerRecord& r) {
  // Anisotropy on either filter wins, and the mip filter is then not looked at.
  if (r.minFilter == D3DTEXF_ANISOTROPIC || r.magFilter == D3DTEXF_ANISOTROPIC) return D3D11_FILTER_ANISOTROPIC;
  UINT f = 0;
  // Direct3D 11 encodes linear filtering as one bit each for min (0x10), mag (0x4) and mip (0x1).
  // Any value other than POINT sets the bit, so linear min, point mag and mip NONE give 0x11.
  if (r.minFilter != D3DTEXF_POINT) f |= 0x10;
  if (r.magFilter != D3DTEXF_POINT) f |= 0x4;
  if (r.mipFilter != D3DTEXF_POINT) f |= 0x1;
  return static_cast<D3D11_FILTER>(f);
}

}  // namespace

DeviceStateShadow* GetCurrentDeviceStateShadow() { return gCurrentShadow; }
// Stores the pointer without taking ownership. Whoever publishes a shadow has to publish another
// one, or null, before that shadow goes away.
void PublishDeviceStateShadow(DeviceStateShadow* shadow) { gCurrentShadow = shadow; }

void DeviceStateShadow::Reset() {
  // Clears every field at once, dirty flags included, so the struct must stay trivially copyable:
  // a member with a constructor or virtual functions would be corrupted here.
  std::memset(this, 0, sizeof *this);
  rasterizer.DepthClipEnable = TRUE;
  sampleMask = 0xFFFFFFFFu;
  // A zero MaxLOD would clamp sampling to the most detailed mip level.
  for (SamplerRecord& r : samplers) r.desc.MaxLOD = FLT_MAX;
  // Samplers, alpha test and clip planes stay unmarked, so nothing is bound for them until a state
  // call changes a value.
  depthStencilDirty = blendDirty = rasterizerDirty = 1;
}

HRESULT IDirect3DDevice9Wrapper::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
  if (State >= kD3DRenderStateCount) return D3DERR_INVALIDCALL;
  kRenderStates.h[State](stateShadow, Value);
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
  if (Type >= kD3DSamplerStateCount) return D3DERR_INVALIDCALL;
  int record;
  // Pixel samplers 0 to 15 keep their number and the four vertex samplers follow them in the
  // array: 258 is D3DVERTEXTEXTURESAMPLER0 + 1 and lands at kPixelSamplerCount + 1. Other numbers
  // succeed without storing anything.
  if (Sampler < 16) {
    record = int(Sampler);
  } else if (Sampler >= D3DVERTEXTEXTURESAMPLER0 && Sampler < D3DVERTEXTEXTURESAMPLER0 + 4) {
    record = kPixelSamplerCount + int(Sampler - D3DVERTEXTEXTURESAMPLER0);
  } else {
    return S_OK;
  }
  kSamplerStates.h[Type](stateShadow.samplers[record], Value);
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::SetClipPlane(DWORD Index, const float* pPlane) {
  if (Index >= 4 || !pPlane) return D3DERR_INVALIDCALL;
  for (int i = 0; i < 4; ++i) Store(stateShadow.clipPlanes[Index][i], pPlane[i], stateShadow.clipDirty);
  return S_OK;
}

// Each state object is released right after binding because the context holds its own reference. A
// failed creation binds null, which selects the Direct3D 11 default, and still clears the flag, so
// a refused description is not retried until its group is marked again.
void FlushDeviceState(DeviceStateShadow* s, IDirect3DDevice9Wrapper* device, ID3D11DeviceContext* context) {
  ID3D11Device* d3d = device->d3dDevice;
  if (s->depthStencilDirty) {
    // The copy goes into the shadow itself, so back-face values stored while one-sided mode is on
    // are replaced here and must be set again after the mode changes.
    if (!s->twoSidedStencil) s->depthStencil.BackFace = s->depthStencil.FrontFace;
    ID3D11DepthStencilState* state = nullptr;
    if (FAILED(d3d->CreateDepthStencilState(&s->depthStencil, &state))) state = nullptr;
    context->OMSetDepthStencilState(state, s->stencilRef);
    s->depthStencilDirty = 0;
    if (state) state->Release();
  }
  if (s->blendDirty) {
    D3D11_RENDER_TARGET_BLEND_DESC& t = s->blend.RenderTarget[0];
    // As with the stencil faces, the color settings overwrite the stored alpha settings whenever
    // separate alpha is off.
    if (!s->separateAlpha) {
      t.BlendOpAlpha = t.BlendOp;
      t.SrcBlendAlpha = t.SrcBlend;
      t.DestBlendAlpha = t.DestBlend;
    }
    ID3D11BlendState* state = nullptr;
    if (FAILED(d3d->CreateBlendState(&s->blend, &state))) state = nullptr;
    context->OMSetBlendState(state, s->blendFactor, s->sampleMask);
    s->blendDirty = 0;
    if (state) state->Release();
  }
  if (s->rasterizerDirty) {
    ID3D11RasterizerState* state = nullptr;
    if (FAILED(d3d->CreateRasterizerState(&s->rasterizer, &state))) state = nullptr;
    context->RSSetState(state);
    s->rasterizerDirty = 0;
    if (state) state->Release();
  }
  for (int i = 0; i < kSamplerRecordCount; ++i) {
    SamplerRecord& r = s->samplers[i];
    if (!r.dirty) continue;
    // The filter combines three states, so it is worked out once here and not in each handler.
    r.desc.Filter = TranslateFilter(r);
    ID3D11SamplerState* state = nullptr;
    if (FAILED(d3d->CreateSamplerState(&r.desc, &state))) state = nullptr;
    // Undoes the record numbering of SetSamplerState(): record kPixelSamplerCount + 1 becomes
    // vertex slot 1.
    if (i < kPixelSamplerCount) {
      context->PSSetSamplers(UINT(i), 1, &state);
    } else {
      context->VSSetSamplers(UINT(i - kPixelSamplerCount), 1, &state);
    }
    r.dirty = 0;
    if (state) state->Release();
  }
  if (s->alphaDirty) {
    ConstantBufferRecord& rec = device->constantBuffers[kConstAlphaTest];
    D3D11_MAPPED_SUBRESOURCE m{};
    // WRITE_DISCARD leaves the old contents undefined, so both fields are written on each update.
    // Unlike the state objects, the flag is cleared only after a successful write, so a missing
    // buffer or failed map is tried again at the next flush.
    if (rec.buffer && SUCCEEDED(context->Map(rec.buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
      uint8_t* p = static_cast<uint8_t*>(m.pData);
      // Scales the 8-bit reference to the 0 to 1 range: 51 becomes 0.2.
      float ref = float(s->alphaRef) / 255.0f;
      std::memcpy(p, &s->alphaTestEnable, 4);
      std::memcpy(p + 4, &ref, 4);
      context->Unmap(rec.buffer, 0);
      context->PSSetConstantBuffers(2, 1, &rec.buffer);
      s->alphaDirty = 0;
    }
  }
  if (s->clipDirty) {
    ConstantBufferRecord& rec = device->constantBuffers[kConstClipPlanes];
    D3D11_MAPPED_SUBRESOURCE m{};
    if (rec.buffer && SUCCEEDED(context->Map(rec.buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
      uint8_t* p = static_cast<uint8_t*>(m.pData);
      std::memcpy(p, &s->clipPlaneEnable, 4);
      // The enable mask has the first 16 bytes to itself and each plane fills 16 more, so plane 2
      // starts at byte 48 and the block ends at 80.
      for (int i = 0; i < 4; ++i) std::memcpy(p + 16 + 16 * i, s->clipPlanes[i], 16);
      context->Unmap(rec.buffer, 0);
      context->VSSetConstantBuffers(2, 1, &rec.buffer);
      s->clipDirty = 0;
    }
  }
}

// Reference programs: shaders whose container names a program built into the
// stand-in are run on the CPU for triangle-list draws, so that the few
// built-in passes of the program (the multisampled depth copy) give real
// pixels. Everything else is recorded but not rasterized.
//
// Programs:
//   "position_passthrough" (vertex): the float3 POSITION / SV_POSITION input
//       becomes the clip position (x, y, 0.5, 1).
//   "depth_average4" (pixel): loads samples 0-3 of the multisampled depth
//       texture at t0 at the pixel's integer position and writes
//       lerp(lerp(s0, s1, 0.5), lerp(s2, s3, 0.5), 0.5) to the depth target.
#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "platform/d3d11/objects.h"

namespace platform::d3d11 {
namespace {

// A vertex after the viewport transform: render target pixels, with y growing downwards. No depth
// is kept, because the pixel program supplies it.
struct ScreenVertex {
  float x, y;
};

// Letters of `s` are raised to upper case before comparing, so "sv_Position" matches; the names
// passed to `eq` must themselves be upper case.
bool IsPosition(const std::string& s) {
  auto eq = [&](const char* n) {
    if (s.size() != std::strlen(n)) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c != n[i]) return false;
    }
    return true;
  };
  return eq("POSITION") || eq("SV_POSITION");
}

// Reads one float of the position element of vertex `v`; false when the
// vertex lies outside the buffer (the draw then reads zeros, as hardware
// does for out-of-range fetches).
bool FetchPosition(const Pipeline& p, const LayoutElement& el, uint64_t v, float out[3]) {
  // Zeroed before any check, because RunReferenceDraw ignores the result and uses whatever is left
  // here.
  out[0] = out[1] = out[2] = 0.0f;
  const Buffer* vb = static_cast<const Buffer*>(p.vb[el.slot]);
  if (!vb) return false;
  uint64_t at = uint64_t(p.vbOffset[el.slot]) + v * p.vbStride[el.slot] + el.offset;
  // A two-float position leaves z at 0. Any other format gives n = 0 and counts as a failed read.
  UINT n = el.format == DXGI_FORMAT_R32G32B32_FLOAT ? 3 : (el.format == DXGI_FORMAT_R32G32_FLOAT ? 2 : 0);
  // `at > size` is tested first so that the subtraction cannot wrap. With a size of 100 and `at` =
  // 92, three floats need 12 bytes but 8 remain, so the read fails.
  if (!n || at > vb->size || n * 4 > vb->size - at) return false;
  std::memcpy(out, vb->bytes + at, n * 4);
  return true;
}

// On failure *out is left as it was, so the caller chooses the fallback index by initializing it.
// Any format other than R32_UINT is read as 16-bit.
bool FetchIndex(const Pipeline& p, uint64_t i, uint64_t* out) {
  const Buffer* ib = static_cast<const Buffer*>(p.ib);
  if (!ib) return false;
  UINT size = p.ibFormat == DXGI_FORMAT_R32_UINT ? 4 : 2;
  uint64_t at = p.ibOffset + i * size;
  if (!base::InBounds(ib->size, at, size)) return false;
  *out = size == 4 ? base::LoadU32LE(&ib->bytes[at]) : base::LoadU16LE(&ib->bytes[at]);
  return true;
}

// The averaged depth at pixel (x, y) of the multisampled texture at t0.
bool AverageDepth(const Pipeline& p, UINT x, UINT y, float* depth) {
  // An unbound t0 reads as zero, and the draw still writes that depth.
  if (!p.psSRV[0]) {
    *depth = 0.0f;
    return true;
  }
  const ViewRange& r = static_cast<ShaderResourceView*>(p.psSRV[0])->range;
  ResourceData* d = r.data;
  // Subresources are numbered mip first, then slice: with 4 mips, slice 2 and mip 1 give 2 * 4 + 1
  // = 9.
  UINT sub = r.firstSlice * d->mips + r.firstMip;
  const SubresourceLayout& s = d->subs[sub];
  // Pixels outside the texture and samples it does not have keep the value 0 and still count in
  // the average.
  float v[4] = {0, 0, 0, 0};
  if (x < s.width && y < s.height) {
    for (UINT i = 0; i < 4 && i < d->samples; ++i) {
      const uint8_t* t = d->SamplePtr(sub, i) + size_t(y) * s.rowPitch + size_t(x) * 4;
      if (r.format == DXGI_FORMAT_R32_FLOAT) {
        std::memcpy(&v[i], t, 4);
      } else {
        v[i] = LoadDepth24(t);
      }
    }
  }
  // Nested in the same order as the shader, so rounding follows it too. Samples 0.2, 0.4, 0.6, 0.8
  // give 0.3 and 0.7, then 0.5.
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  *depth = lerp(lerp(v[0], v[1], 0.5f), lerp(v[2], v[3], 0.5f), 0.5f);
  return true;
}

// The incoming value is the left operand: LESS passes when the new depth is nearer than the stored
// one. The default branch covers ALWAYS.
bool DepthPasses(UINT func, float incoming, float stored) {
  switch (func) {
    case D3D11_COMPARISON_NEVER: return false;
    case D3D11_COMPARISON_LESS: return incoming < stored;
    case D3D11_COMPARISON_EQUAL: return incoming == stored;
    case D3D11_COMPARISON_LESS_EQUAL: return incoming <= stored;
    case D3D11_COMPARISON_GREATER: return incoming > stored;
    case D3D11_COMPARISON_NOT_EQUAL: return incoming != stored;
    case D3D11_COMPARISON_GREATER_EQUAL: return incoming >= stored;
    default: return true;
  }
}

// Tests and writes one pixel's depth in every sample of the target. Each sample is compared with
// its own stored value, so some may change while others stay.
void WriteDepth(const Pipeline& p, UINT x, UINT y, float depth) {
  const ViewRange& r = static_cast<DepthStencilView*>(p.dsv)->range;
  ResourceData* d = r.data;
  UINT sub = r.firstSlice * d->mips + r.firstMip;
  const SubresourceLayout& s = d->subs[sub];
  if (x >= s.width || y >= s.height) return;
  // These are the D3D11 defaults that apply when no depth-stencil state is bound; GetDesc
  // overwrites them otherwise.
  D3D11_DEPTH_STENCIL_DESC ds{TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0xFF, 0xFF, {}, {}};
  if (p.depthStencil) p.depthStencil->GetDesc(&ds);
  UINT bpp = GetFormatInfo(r.format).bitsPerTexel / 8;
  for (UINT smp = 0; smp < d->samples; ++smp) {
    uint8_t* t = d->SamplePtr(sub, smp) + size_t(y) * s.rowPitch + size_t(x) * bpp;
    float stored;
    if (r.format == DXGI_FORMAT_D24_UNORM_S8_UINT) {
      stored = LoadDepth24(t);
    } else if (r.format == DXGI_FORMAT_D32_FLOAT) {
      std::memcpy(&stored, t, 4);
    } else {
      continue;  // the reference programs write 24-bit and 32-bit float depth only
    }
    if (ds.DepthEnable && !DepthPasses(ds.DepthFunc, depth, stored)) continue;
    // Turning the depth test off also turns depth writes off, as in D3D11, so a disabled test
    // leaves the target unchanged.
    if (!ds.DepthEnable || ds.DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ALL) continue;
    if (r.format == DXGI_FORMAT_D24_UNORM_S8_UINT) {
      StoreDepth24(t, depth);
    } else {
      std::memcpy(t, &depth, 4);
    }
  }
}

// Culls by winding, reorders the vertices to clockwise, clips the bounding box to viewport and
// scissor, then tests pixel centres against the three edges. Only viewport 0 and scissor 0 are
// used.
void RasterizeTriangle(const Pipeline& p, const ScreenVertex v[3], const D3D11_RASTERIZER_DESC& rs) {
  // Twice the signed area. With y pointing down a positive value means clockwise on screen: (0,0),
  // (10,0), (0,10) gives 10 * 10 - 0 = 100. Zero means a degenerate triangle, which covers
  // nothing.
  float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
  if (area == 0.0f) return;
  bool clockwise = area > 0.0f;
  bool front = rs.FrontCounterClockwise ? !clockwise : clockwise;
  if ((rs.CullMode == D3D11_CULL_BACK && !front) || (rs.CullMode == D3D11_CULL_FRONT && front)) return;
  ScreenVertex t[3] = {v[0], v[1], v[2]};
  // The edge test below takes positive as inside, which holds only for clockwise order. The swap
  // must follow culling, which needs the original winding.
  if (!clockwise) std::swap(t[1], t[2]);
  const D3D11_VIEWPORT& vp = p.viewports[0];
  float minX = std::fmin(std::fmin(t[0].x, t[1].x), t[2].x), maxX = std::fmax(std::fmax(t[0].x, t[1].x), t[2].x);
  float minY = std::fmin(std::fmin(t[0].y, t[1].y), t[2].y), maxY = std::fmax(std::fmax(t[0].y, t[1].y), t[2].y);
  float left = std::fmax(minX, vp.TopLeftX), right = std::fmin(maxX, vp.TopLeftX + vp.Width);
  float top = std::fmax(minY, vp.TopLeftY), bottom = std::fmin(maxY, vp.TopLeftY + vp.Height);
  if (rs.ScissorEnable && p.scissorCount) {
    left = std::fmax(left, float(p.scissors[0].left));
    right = std::fmin(right, float(p.scissors[0].right));
    top = std::fmax(top, float(p.scissors[0].top));
    bottom = std::fmin(bottom, float(p.scissors[0].bottom));
  }
  // An empty box ends here. The box is also clamped to zero below, so the later casts to UINT
  // never see a negative coordinate.
  if (!(left < right && top < bottom) || right < 0 || bottom < 0) return;
  // Rounding outwards only picks candidates; the centre test in the loop decides. For left = 2.6
  // and right = 4.4 the loop visits 2, 3 and 4, but only centre 3.5 lies in the range.
  int x0 = int(std::fmax(0.0f, std::floor(left))), x1 = int(std::ceil(right));
  int y0 = int(std::fmax(0.0f, std::floor(top))), y1 = int(std::ceil(bottom));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      if (px < left || px >= right || py < top || py >= bottom) continue;
      bool inside = true;
      for (int e = 0; e < 3 && inside; ++e) {
        const ScreenVertex& a = t[e];
        const ScreenVertex& b = t[(e + 1) % 3];
        float dx = b.x - a.x, dy = b.y - a.y;
        // Positive when the pixel centre is on the inner side of edge a-b. For (0,0) to (10,0) and
        // centre (3.5, 2.5) it is 10 * 2.5 - 0 = 25.
        float w = dx * (py - a.y) - dy * (px - a.x);
        // Top-left rule: in clockwise order a top edge runs right and a left edge runs up. A
        // centre exactly on an edge shared by two triangles is thus filled by one of them, not by
        // both or neither.
        bool topLeft = (dy == 0.0f && dx > 0.0f) || dy < 0.0f;
        inside = w > 0.0f || (w == 0.0f && topLeft);
      }
      if (!inside) continue;
      float depth;
      if (!AverageDepth(p, UINT(x), UINT(y), &depth)) continue;
      // The depth written by the pixel program is clamped to the viewport's range; the vertex
      // program's constant 0.5 plays no part.
      depth = std::fmin(std::fmax(depth, vp.MinDepth), vp.MaxDepth);
      WriteDepth(p, UINT(x), UINT(y), depth);
    }
  }
}

}  // namespace

// Runs a draw only when the bound state matches the one supported pair of programs, a triangle
// list and a depth target; otherwise it returns without touching anything. `start` counts indices
// when `indexed` is set and vertices when not, and `base` matters only for indexed draws.
void RunReferenceDraw(const Pipeline& p, bool indexed, UINT count, UINT start, INT base) {
  if (!p.vs || !p.ps || !p.layout || !p.dsv || !p.viewportCount) return;
  if (p.topology != D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST) return;
  const ShaderInfo& vs = static_cast<VertexShader*>(p.vs)->info;
  const ShaderInfo& ps = static_cast<PixelShader*>(p.ps)->info;
  if (vs.referenceProgram != "position_passthrough" || ps.referenceProgram != "depth_average4") return;
  // If several layout elements are positions, the last one is used.
  const LayoutElement* pos = nullptr;
  for (const LayoutElement& el : static_cast<InputLayout*>(p.layout)->elements)
    if (IsPosition(el.semantic)) pos = &el;
  if (!pos) return;
  // The depth texture read and the depth target written, as bytes.
  for (const ViewRange* r : {p.psSRV[0] ? &static_cast<ShaderResourceView*>(p.psSRV[0])->range : nullptr,
                             &static_cast<DepthStencilView*>(p.dsv)->range})
    if (r) r->data->Settle(r->firstSlice * r->data->mips + r->firstMip);
  // D3D11's default rasterizer state, used when none is bound: back faces culled, clockwise
  // triangles in front.
  D3D11_RASTERIZER_DESC rs{D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
  if (p.rasterizer) p.rasterizer->GetDesc(&rs);
  const D3D11_VIEWPORT& vp = p.viewports[0];
  // One or two leftover vertices are dropped: a count of 7 draws the triangles at 0 and 3.
  for (UINT tri = 0; tri + 3 <= count; tri += 3) {
    ScreenVertex sv[3];
    for (UINT k = 0; k < 3; ++k) {
      uint64_t vertex = uint64_t(start) + tri + k;
      if (indexed) {
        // Stays 0 when the index lies outside the buffer, so the vertex becomes `base`.
        uint64_t index = 0;
        FetchIndex(p, uint64_t(start) + tri + k, &index);
        // Added as signed 64-bit because `base` may be negative: index 10 with base -4 fetches
        // vertex 6.
        vertex = uint64_t(int64_t(index) + base);
      }
      float f[3];
      FetchPosition(p, *pos, vertex, f);
      // Clip position (x, y, 0.5, 1) through the viewport.
      sv[k].x = vp.TopLeftX + (f[0] + 1.0f) * 0.5f * vp.Width;
      // Clip y points up and screen y down, hence the flip: in a viewport 600 high starting at 0,
      // y = 1 maps to 0 and y = -1 to 600. With w = 1 no division is needed.
      sv[k].y = vp.TopLeftY + (1.0f - f[1]) * 0.5f * vp.Height;
    }
    RasterizeTriangle(p, sv, rs);
  }
}

}  // namespace platform::d3d11

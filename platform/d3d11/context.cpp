// The stand-in's immediate context: pipeline setters and getters, maps,
// copies, clears, resolves, queries and recorded draws.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/d3d11/objects.h"

namespace platform::d3d11 {

// Serialises context calls while multithread protection is on.
class ContextLock {
 public:
  // Whether to lock is decided once, here, and kept as a null or non-null c_. The destructor thus
  // unlocks exactly what was locked, even if protection is switched while the call runs. The
  // public calls that touch the pipeline or resources take this lock first; private helpers such
  // as RecordDraw, CopyBytes and UnbindHazards take none and rely on their caller's.
  explicit ContextLock(Context* c) : c_(c->protected_ ? c : nullptr) {
    if (c_) c_->mt_.lock();
  }
  ~ContextLock() {
    if (c_) c_->mt_.unlock();
  }

 private:
  Context* c_;
};

namespace {

// Binds a value to a slot that owns one reference. The new object gets its reference before the
// old one loses its own, and the slot already holds the new value when Release runs, so an object
// destroyed by that Release is no longer reachable through the slot. Binding what is already bound
// changes no count.
template <class T>
void Set(T*& slot, T* value) {
  if (slot == value) return;
  if (value) value->AddRef();
  T* old = slot;
  slot = value;
  if (old) old->Release();
}

// Hands out a bound object with a reference that the caller must release; an empty slot gives
// null.
template <class T>
void Get(T* value, T** out) {
  if (value) value->AddRef();
  *out = value;
}

// These casts are unchecked, so a view must be non-null and one of this implementation's own
// classes. Callers test for null first.
const ViewRange& RangeOf(ID3D11ShaderResourceView* v) { return static_cast<ShaderResourceView*>(v)->range; }
const ViewRange& RangeOf(ID3D11RenderTargetView* v) { return static_cast<RenderTargetView*>(v)->range; }
const ViewRange& RangeOf(ID3D11DepthStencilView* v) { return static_cast<DepthStencilView*>(v)->range; }

// Returns true when the range is bad. Comparing count with limit - start, after start is known to
// be within the limit, avoids the wrap of start + count: start 4 and count 0xFFFFFFFE would add up
// to 2 and pass. An empty range at start == limit is accepted.
bool BadRange(const char* call, UINT start, UINT count, UINT limit) {
  if (start > limit || count > limit - start) {
    ReportError(std::string(call) + ": slots out of range");
    return true;
  }
  return false;
}

// Null passes because binding null is how a slot is emptied.
bool HasBind(ID3D11Buffer* b, UINT bind) { return !b || (static_cast<Buffer*>(b)->bind & bind); }

// Binds values (none: nulls) to slots [start, start + n); false, with the
// range reported, when the slots run past `limit`.
template <class T>
bool SetSlots(const char* call, T** slots, UINT limit, UINT start, UINT n, T* const* values) {
  // A range that runs too far is refused as a whole: no slot changes, not even those within the
  // limit.
  if (BadRange(call, start, n, limit)) return false;
  for (UINT i = 0; i < n; ++i) Set(slots[start + i], values ? values[i] : nullptr);
  return true;
}

// Binds constant buffers; a buffer not made for constants is reported and
// bound as null.
void SetConstantBuffers(const char* call, ID3D11Buffer** slots, UINT start, UINT n, ID3D11Buffer* const* bufs) {
  if (BadRange(call, start, n, kCBSlots)) return;
  for (UINT i = 0; i < n; ++i) {
    ID3D11Buffer* b = bufs ? bufs[i] : nullptr;
    // Only the offending buffer is replaced by null; the other buffers of the same call are still
    // bound.
    if (!HasBind(b, D3D11_BIND_CONSTANT_BUFFER)) {
      ReportError(std::string(call) + ": buffer is not a constant buffer");
      b = nullptr;
    }
    Set(slots[start + i], b);
  }
}

// Hands out slots [start, start + n), each with a reference of its own.
template <class T>
void GetSlots(const char* call, T* const* slots, UINT limit, UINT start, UINT n, T** out) {
  // On a bad range nothing is written to out, so the caller's pointers keep what they held before.
  if (BadRange(call, start, n, limit)) return;
  for (UINT i = 0; i < n; ++i) Get(slots[start + i], &out[i]);
}

}  // namespace

// The pipeline slots own references, so they have to be given back before the context goes.
Context::~Context() { ClearState(); }

// The context has two interface bases. IUnknown is answered through the ID3D11DeviceContext base,
// so repeated queries yield the same pointer, as COM identity demands. Each success adds a
// reference, and a failed query clears the result.
HRESULT Context::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_ID3D11Multithread) {
    AddRef();
    *ppv = static_cast<ID3D11Multithread*>(this);
    return S_OK;
  }
  if (riid == IID_IUnknown) {
    AddRef();
    *ppv = static_cast<ID3D11DeviceContext*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// The context keeps no count of its own: references go to the device. Holding the context
// therefore keeps the device alive, and releasing the context may be what ends the device.
ULONG Context::AddRef() { return device_->AddRef(); }
ULONG Context::Release() { return device_->Release(); }
void Context::GetDevice(ID3D11Device** pp) {
  device_->AddRef();
  *pp = device_;
}

// ---- shader stages ----------------------------------------------------------

void Context::VSSetShader(ID3D11VertexShader* s, ID3D11ClassInstance* const*, UINT n) {
  ContextLock lock(this);
  // Raised before the arguments are checked, as in the other setters, so refused calls and calls
  // that bind the same value count too. An unchanged number means that no setter ran in between; a
  // higher one does not prove that the state differs.
  ++p_.changes;
  CountCall(Call::kVSSetShader);
  // The report does not stop the call: the shader is bound all the same, without its class
  // instances.
  if (n) ReportError("VSSetShader: class instances are not supported");
  Set(p_.vs, s);
}

void Context::PSSetShader(ID3D11PixelShader* s, ID3D11ClassInstance* const*, UINT n) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kPSSetShader);
  if (n) ReportError("PSSetShader: class instances are not supported");
  Set(p_.ps, s);
}

void Context::GSSetShader(ID3D11GeometryShader* s, ID3D11ClassInstance* const*, UINT n) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kGSSetShader);
  if (n) ReportError("GSSetShader: class instances are not supported");
  Set(p_.gs, s);
}

void Context::GSSetConstantBuffers(UINT start, UINT n, ID3D11Buffer* const* bufs) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kGSSetConstantBuffers);
  SetConstantBuffers("GSSetConstantBuffers", p_.gsCB, start, n, bufs);
}

void Context::VSSetConstantBuffers(UINT start, UINT n, ID3D11Buffer* const* bufs) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kVSSetConstantBuffers);
  SetConstantBuffers("VSSetConstantBuffers", p_.vsCB, start, n, bufs);
}

void Context::PSSetConstantBuffers(UINT start, UINT n, ID3D11Buffer* const* bufs) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kPSSetConstantBuffers);
  SetConstantBuffers("PSSetConstantBuffers", p_.psCB, start, n, bufs);
}

// Empties those of the given slots whose view overlaps a bound render target or depth view. The
// shader resource setters call it for the slots they have just filled, while UnbindOutputsOf
// handles the opposite order, an output bound over an existing resource. In both cases the output
// wins. For example, a texture bound as target 0 and then set as pixel resource 3 leaves slot 3
// null.
void Context::UnbindHazards(ID3D11ShaderResourceView** slots, UINT count) {
  for (UINT i = 0; i < count; ++i) {
    if (!slots[i]) continue;
    const ViewRange& r = RangeOf(slots[i]);
    // The depth view is tested first, and the loop over the targets stops at the first overlap.
    bool hazard = p_.dsv && RangeOf(p_.dsv).Overlaps(r);
    for (UINT t = 0; t < kRTSlots && !hazard; ++t) hazard = p_.rtv[t] && RangeOf(p_.rtv[t]).Overlaps(r);
    if (hazard) {
      ReportError("shader resource is bound as an output: forced to null");
      // Set is used so that the slot's reference is released as well; writing null directly would
      // leak the view.
      Set(slots[i], static_cast<ID3D11ShaderResourceView*>(nullptr));
    }
  }
}

void Context::PSSetShaderResources(UINT start, UINT n, ID3D11ShaderResourceView* const* views) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kPSSetShaderResources);
  // The return matters: after a bad range, UnbindHazards would walk past the end of the slot
  // array.
  if (!SetSlots("PSSetShaderResources", p_.psSRV, kSRVSlots, start, n, views)) return;
  UnbindHazards(p_.psSRV + start, n);
}

void Context::VSSetShaderResources(UINT start, UINT n, ID3D11ShaderResourceView* const* views) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kVSSetShaderResources);
  if (!SetSlots("VSSetShaderResources", p_.vsSRV, kSRVSlots, start, n, views)) return;
  UnbindHazards(p_.vsSRV + start, n);
}

void Context::GSSetShaderResources(UINT start, UINT n, ID3D11ShaderResourceView* const* views) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kGSSetShaderResources);
  if (!SetSlots("GSSetShaderResources", p_.gsSRV, kSRVSlots, start, n, views)) return;
  UnbindHazards(p_.gsSRV + start, n);
}

void Context::PSSetSamplers(UINT start, UINT n, ID3D11SamplerState* const* s) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kPSSetSamplers);
  SetSlots("PSSetSamplers", p_.psSampler, kSamplerSlots, start, n, s);
}

void Context::VSSetSamplers(UINT start, UINT n, ID3D11SamplerState* const* s) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kVSSetSamplers);
  SetSlots("VSSetSamplers", p_.vsSampler, kSamplerSlots, start, n, s);
}

void Context::GSSetSamplers(UINT start, UINT n, ID3D11SamplerState* const* s) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kGSSetSamplers);
  SetSlots("GSSetSamplers", p_.gsSampler, kSamplerSlots, start, n, s);
}

// ---- input assembler --------------------------------------------------------------

void Context::IASetInputLayout(ID3D11InputLayout* layout) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kIASetInputLayout);
  Set(p_.layout, layout);
}

void Context::IASetVertexBuffers(UINT start, UINT n, ID3D11Buffer* const* bufs, const UINT* strides,
                                 const UINT* offsets) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kIASetVertexBuffers);
  if (BadRange("IASetVertexBuffers", start, n, kVBSlots)) return;
  for (UINT i = 0; i < n; ++i) {
    ID3D11Buffer* b = bufs ? bufs[i] : nullptr;
    // A wrong buffer is bound as null, yet its stride and offset are still stored, so the three
    // arrays stay in step slot by slot. Missing stride or offset arrays count as zeros.
    if (!HasBind(b, D3D11_BIND_VERTEX_BUFFER)) {
      ReportError("IASetVertexBuffers: buffer is not a vertex buffer");
      b = nullptr;
    }
    Set(p_.vb[start + i], b);
    p_.vbStride[start + i] = strides ? strides[i] : 0;
    p_.vbOffset[start + i] = offsets ? offsets[i] : 0;
  }
}

void Context::IASetIndexBuffer(ID3D11Buffer* b, DXGI_FORMAT format, UINT offset) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kIASetIndexBuffer);
  // A wrong format leaves the old index buffer, format and offset in place, whereas a buffer
  // without the index bind flag, tested next, is replaced by null and the new format and offset
  // are kept. With a null buffer the format is not checked, so unbinding with an unknown format
  // works.
  if (b && format != DXGI_FORMAT_R16_UINT && format != DXGI_FORMAT_R32_UINT) {
    ReportError("IASetIndexBuffer: index format must be R16_UINT or R32_UINT");
    return;
  }
  if (!HasBind(b, D3D11_BIND_INDEX_BUFFER)) {
    ReportError("IASetIndexBuffer: buffer is not an index buffer");
    b = nullptr;
  }
  Set(p_.ib, b);
  p_.ibFormat = format;
  p_.ibOffset = offset;
}

void Context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY t) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kIASetPrimitiveTopology);
  // The topologies with adjacency and the patch lists have higher values than the triangle strip
  // and are refused here; the previous topology stays bound.
  if (t > D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP) {
    ReportError("IASetPrimitiveTopology: topology the stand-in does not know");
    return;
  }
  p_.topology = t;
}

// ---- output merger and rasterizer ------------------------------------------------

void Context::UnbindOutputsOf(const ViewRange& r) {
  // Searches the resource slots of all three stages, since the same texture may be bound in
  // several places at once. Unlike UnbindHazards it reports nothing.
  for (UINT i = 0; i < kSRVSlots; ++i) {
    if (p_.psSRV[i] && RangeOf(p_.psSRV[i]).Overlaps(r))
      Set(p_.psSRV[i], static_cast<ID3D11ShaderResourceView*>(nullptr));
    if (p_.vsSRV[i] && RangeOf(p_.vsSRV[i]).Overlaps(r))
      Set(p_.vsSRV[i], static_cast<ID3D11ShaderResourceView*>(nullptr));
    if (p_.gsSRV[i] && RangeOf(p_.gsSRV[i]).Overlaps(r))
      Set(p_.gsSRV[i], static_cast<ID3D11ShaderResourceView*>(nullptr));
  }
}

// Checks the whole set of views before it binds any, so a refused call leaves the previous targets
// and depth view untouched. Null entries take no part in the comparison.
void Context::OMSetRenderTargets(UINT n, ID3D11RenderTargetView* const* rtvs, ID3D11DepthStencilView* dsv) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kOMSetRenderTargets);
  if (n > kRTSlots) {
    ReportError("OMSetRenderTargets: more than 8 targets");
    return;
  }
  // Every bound view must have the same size and sample count.
  const SubresourceLayout* first = nullptr;
  UINT samples = 0;
  // The first view that arrives sets the size and sample count, and later ones are compared with
  // it. The targets are passed in before the depth view, so a mismatch there is reported as the
  // depth view's.
  auto fits = [&](const ViewRange& r) {
    // Subresources are ordered slice by slice, with all levels of one slice together: slice 2,
    // level 1 of a texture with 5 levels is 2 * 5 + 1 = 11. The size compared is that of the
    // level, so level 1 of a 512-wide texture matches a 256-wide target.
    const SubresourceLayout& s = r.data->subs[r.firstSlice * r.data->mips + r.firstMip];
    if (!first) {
      first = &s;
      samples = r.data->samples;
      return true;
    }
    return s.width == first->width && s.height == first->height && r.data->samples == samples;
  };
  for (UINT i = 0; i < n; ++i)
    if (rtvs && rtvs[i] && !fits(RangeOf(rtvs[i]))) {
      ReportError("OMSetRenderTargets: targets of different sizes or sample counts");
      return;
    }
  if (dsv && !fits(RangeOf(dsv))) {
    ReportError("OMSetRenderTargets: depth view does not match the targets");
    return;
  }
  // All target slots are rewritten, not just the first n, so targets left from an earlier call are
  // released. A call with n = 0 and a depth view gives a depth-only setup.
  for (UINT i = 0; i < kRTSlots; ++i) {
    ID3D11RenderTargetView* v = (rtvs && i < n) ? rtvs[i] : nullptr;
    Set(p_.rtv[i], v);
    // A texture that was being read by a shader and now becomes a target loses its resource slots;
    // otherwise a draw would read and write the same memory.
    if (v) UnbindOutputsOf(RangeOf(v));
  }
  Set(p_.dsv, dsv);
  if (dsv) UnbindOutputsOf(RangeOf(dsv));
}

void Context::OMSetBlendState(ID3D11BlendState* s, const FLOAT factor[4], UINT mask) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kOMSetBlendState);
  Set(p_.blend, s);
  // A null factor stands for 1 in all four channels, as in Direct3D 11.
  for (int i = 0; i < 4; ++i) p_.blendFactor[i] = factor ? factor[i] : 1.0f;
  p_.sampleMask = mask;
}

void Context::OMSetDepthStencilState(ID3D11DepthStencilState* s, UINT ref) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kOMSetDepthStencilState);
  Set(p_.depthStencil, s);
  p_.stencilRef = ref;
}

void Context::RSSetState(ID3D11RasterizerState* s) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kRSSetState);
  Set(p_.rasterizer, s);
}

void Context::RSSetViewports(UINT n, const D3D11_VIEWPORT* vps) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kRSSetViewports);
  // A null array is accepted only with a count of 0, which removes all viewports.
  if (n > kViewportSlots || (n && !vps)) {
    ReportError("RSSetViewports: bad count");
    return;
  }
  for (UINT i = 0; i < n; ++i) {
    const D3D11_VIEWPORT& v = vps[i];
    // The condition is written as the negation of what is allowed so that a NaN, for which each
    // comparison is false, is refused too. All viewports are checked before one is stored, so a
    // bad entry leaves the old set complete.
    if (!(v.Width >= 0 && v.Height >= 0 && v.MinDepth >= 0 && v.MaxDepth <= 1 && v.MinDepth <= v.MaxDepth)) {
      ReportError("RSSetViewports: negative size or depth range outside 0..1");
      return;
    }
  }
  // Entries at and beyond the count keep old values, so readers must go by viewportCount, as
  // RecordDraw and RSGetViewports do.
  p_.viewportCount = n;
  for (UINT i = 0; i < n; ++i) p_.viewports[i] = vps[i];
}

void Context::RSSetScissorRects(UINT n, const D3D11_RECT* rects) {
  ContextLock lock(this);
  ++p_.changes;
  CountCall(Call::kRSSetScissorRects);
  if (n > kViewportSlots || (n && !rects)) {
    ReportError("RSSetScissorRects: bad count");
    return;
  }
  // The same rule as for viewports: only the first scissorCount entries are meaningful. The
  // rectangles themselves are stored unchecked.
  p_.scissorCount = n;
  for (UINT i = 0; i < n; ++i) p_.scissors[i] = rects[i];
}

// ---- draws ------------------------------------------------------------------------

void Context::RecordDraw(bool indexed, UINT count, UINT start, INT base) {
  // Takes down the pipeline as it stands at this draw, for later inspection. Draw and DrawIndexed
  // call it before they hand the draw on, and only while recording is set. The reference d stays
  // good because nothing else is added to the list inside this method.
  draws.emplace_back();
  DrawRecord& d = draws.back();
  d.indexed = indexed;
  d.count = count;
  d.start = start;
  d.baseVertex = base;
  d.tag[0] = drawTag[0];
  d.tag[1] = drawTag[1];
  d.topology = p_.topology;
  d.vs = p_.vs;
  d.ps = p_.ps;
  d.gs = p_.gs;
  d.layout = p_.layout;
  // Vertex buffers, and further down resources and samplers, are recorded for the first
  // kRecordedSlots slots only; what is bound above them does not show in the record.
  for (UINT i = 0; i < kRecordedSlots; ++i) d.vertexBuffers[i] = {p_.vb[i], p_.vbStride[i], p_.vbOffset[i]};
  d.indexBuffer = p_.ib;
  d.indexFormat = p_.ibFormat;
  d.indexOffset = p_.ibOffset;
  // Counts the strip-restart indices (0xFFFF) the draw would read; only 16-bit indices are looked
  // at. Indices are two bytes wide, so buffer offset 4 and start 3 begin at byte 10, and six
  // indices end at byte 22.
  if (indexed && p_.ibFormat == DXGI_FORMAT_R16_UINT)
    if (Buffer* b = static_cast<Buffer*>(p_.ib)) {
      const uint64_t first = uint64_t(p_.ibOffset) + 2ull * start;
      // The first test stops at the end of the buffer when the draw asks for more indices than it
      // holds. The sums are 64 bits wide, so large offsets and counts do not wrap. Comparing two
      // single bytes needs no alignment.
      for (uint64_t at = first; at + 2 <= b->size && at < first + 2ull * count; at += 2)
        d.restarts += b->bytes[at] == 0xFF && b->bytes[at + 1] == 0xFF;
    }
  // Covers the constants of the vertex and pixel stages. Of the geometry stage the record holds
  // only the shader.
  for (UINT i = 0; i < kCBSlots; ++i) {
    if (Buffer* b = static_cast<Buffer*>(p_.vsCB[i])) d.vsConstants[i] = {b, {b->bytes, b->bytes + b->size}};
    if (Buffer* b = static_cast<Buffer*>(p_.psCB[i])) d.psConstants[i] = {b, {b->bytes, b->bytes + b->size}};
  }
  for (UINT i = 0; i < kRecordedSlots; ++i) {
    d.psResources[i] = p_.psSRV[i];
    d.vsResources[i] = p_.vsSRV[i];
    // GetDesc needs an object, so an empty slot is skipped and its flag stays as the new record
    // had it. Blend, depth-stencil and rasterizer states below follow the same pattern, which lets
    // a reader tell default state from a state that was set.
    if (p_.psSampler[i]) {
      d.psSamplerBound[i] = true;
      p_.psSampler[i]->GetDesc(&d.psSamplers[i]);
    }
    if (p_.vsSampler[i]) {
      d.vsSamplerBound[i] = true;
      p_.vsSampler[i]->GetDesc(&d.vsSamplers[i]);
    }
  }
  if (p_.blend) {
    d.hasBlend = true;
    p_.blend->GetDesc(&d.blend);
  }
  std::memcpy(d.blendFactor, p_.blendFactor, sizeof d.blendFactor);
  d.sampleMask = p_.sampleMask;
  if (p_.depthStencil) {
    d.hasDepthStencil = true;
    p_.depthStencil->GetDesc(&d.depthStencil);
  }
  d.stencilRef = p_.stencilRef;
  if (p_.rasterizer) {
    d.hasRasterizer = true;
    p_.rasterizer->GetDesc(&d.rasterizer);
  }
  d.viewportCount = p_.viewportCount;
  // Only the first viewport and scissor are kept, next to the full count. The test matters because
  // entry 0 may hold an old value when the count is 0.
  if (p_.viewportCount) d.viewport = p_.viewports[0];
  d.scissorCount = p_.scissorCount;
  if (p_.scissorCount) d.scissor = p_.scissors[0];
  for (UINT i = 0; i < kRTSlots; ++i) d.renderTargets[i] = p_.rtv[i];
  d.depthStencilView = p_.dsv;
}

void Context::Draw(UINT count, UINT start) {
  ContextLock lock(this);
  CountCall(Call::kDraw);
  // A missing shader or topology is reported but does not stop the draw: it is still recorded and
  // passed on. Code that runs draws must therefore cope with an incomplete pipeline.
  if (!p_.vs) ReportError("Draw: no vertex shader bound");
  if (count && p_.topology == D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED) ReportError("Draw: primitive topology undefined");
  // Recorded before it runs, so the record describes the state the draw started from.
  if (recording) RecordDraw(false, count, start, 0);
  // A device with a Gpu back end draws there, and one without it goes through RunReferenceDraw.
  // Both get the same pipeline and arguments.
  if (Gpu* g = device_->gpu())
    g->Draw(p_, false, count, start, 0);
  else
    RunReferenceDraw(p_, false, count, start, 0);
}

void Context::DrawIndexed(UINT count, UINT start, INT base) {
  ContextLock lock(this);
  CountCall(Call::kDrawIndexed);
  if (!p_.vs) ReportError("DrawIndexed: no vertex shader bound");
  // As in Draw, the report does not end the call. RecordDraw allows for the missing buffer by
  // leaving the restart count alone.
  if (!p_.ib) ReportError("DrawIndexed: no index buffer bound");
  if (count && p_.topology == D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED)
    ReportError("DrawIndexed: primitive topology undefined");
  if (recording) RecordDraw(true, count, start, base);
  if (Gpu* g = device_->gpu())
    g->Draw(p_, true, count, start, base);
  else
    RunReferenceDraw(p_, true, count, start, base);
}

// ---- maps and copies ---------------------------------------------------------------

HRESULT Context::Map(ID3D11Resource* res, UINT sub, D3D11_MAP type, UINT flags, D3D11_MAPPED_SUBRESOURCE* out) {
  ContextLock lock(this);
  // A failing result ends the call before the resource is looked at, so out is not written and
  // nothing counts as mapped.
  HRESULT r = CallResult(Call::kMap);
  if (FAILED(r)) return r;
  ResourceData* d = DataOf(res);
  auto bad = [](const char* why) {
    ReportError(std::string("Map: ") + why);
    return E_INVALIDARG;
  };
  if (!d || sub >= d->SubCount()) return bad("no resource or subresource out of range");
  if (flags & ~D3D11_MAP_FLAG_DO_NOT_WAIT) return bad("unknown flags");
  // The mark is kept per subresource: other levels or slices of the same resource can be mapped at
  // the same time. Updates and copies look at the same marks and refuse to touch mapped memory.
  if (d->mapped[sub]) return bad("subresource is already mapped");
  const bool isBuffer = d->dimension == D3D11_RESOURCE_DIMENSION_BUFFER;
  // What may be mapped depends on the usage. Dynamic resources accept discard, and vertex or index
  // buffers no-overwrite as well. Staging resources accept read and write as far as their CPU
  // access flags go, and read-write needs both flags.
  switch (d->usage) {
    case D3D11_USAGE_DYNAMIC:
      if (type == D3D11_MAP_WRITE_NO_OVERWRITE) {
        if (!isBuffer || !(d->bind & (D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER)))
          return bad("no-overwrite mapping of a resource that is not a vertex or index buffer");
      } else if (type != D3D11_MAP_WRITE_DISCARD) {
        return bad("dynamic resources map only with discard or no-overwrite");
      }
      break;
    case D3D11_USAGE_STAGING: {
      bool wantRead = type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE;
      bool wantWrite = type == D3D11_MAP_WRITE || type == D3D11_MAP_READ_WRITE;
      if (!wantRead && !wantWrite) return bad("staging resources do not map with discard or no-overwrite");
      if ((wantRead && !(d->cpu & D3D11_CPU_ACCESS_READ)) || (wantWrite && !(d->cpu & D3D11_CPU_ACCESS_WRITE)))
        return bad("map type not allowed by the CPU access flags");
      break;
    }
    default: return bad("default and immutable resources cannot be mapped");
  }
  // Discard announces a write alone, since the old contents do not matter. Plain write and
  // read-write announce a read first and then a write, because the caller may change some bytes
  // and expects the others to be current. No-overwrite announces neither, as it promises to leave
  // data in use alone.
  if (type == D3D11_MAP_WRITE_DISCARD)
    CpuWrites(d, true);
  else if (type != D3D11_MAP_WRITE_NO_OVERWRITE)
    CpuReads(d);
  if (type == D3D11_MAP_WRITE || type == D3D11_MAP_READ_WRITE) CpuWrites(d);
  const SubresourceLayout& s = d->subs[sub];
  uint8_t* p = d->SamplePtr(sub, 0);
  // Discarded contents are undefined: make reads of stale data visible.
  if (type == D3D11_MAP_WRITE_DISCARD) {
    // A pending fill can simply be dropped here because the whole subresource is overwritten. In
    // the other branch it must be settled first, or the caller would see bytes from before the
    // clear.
    d->DropFill(sub);
    std::memset(p, 0xCD, s.sampleBytes());
  } else {
    d->Settle(sub);
  }
  // Set only after all checks have passed, so a refused Map needs no Unmap. A null out is
  // accepted, but the subresource is mapped all the same and has to be unmapped.
  d->mapped[sub] = 1;
  if (out) *out = {p, s.rowPitch, s.depthPitch};
  return S_OK;
}

void Context::Unmap(ID3D11Resource* res, UINT sub) {
  ContextLock lock(this);
  CountCall(Call::kUnmap);
  ResourceData* d = DataOf(res);
  // Each successful Map allows one Unmap; a second one finds the mark cleared and is reported.
  if (!d || sub >= d->SubCount() || !d->mapped[sub]) {
    ReportError("Unmap: subresource is not mapped");
    return;
  }
  d->mapped[sub] = 0;
  CpuWrote(d);
}

void Context::UpdateSubresource(ID3D11Resource* res, UINT sub, const D3D11_BOX* box, const void* src, UINT rowPitch,
                                UINT depthPitch) {
  ContextLock lock(this);
  CountCall(Call::kUpdateSubresource);
  ResourceData* d = DataOf(res);
  auto bad = [](const char* why) { ReportError(std::string("UpdateSubresource: ") + why); };
  if (!d || sub >= d->SubCount() || !src) return bad("no resource, data or subresource");
  if (d->usage != D3D11_USAGE_DEFAULT) return bad("resource is not default usage");
  if (d->samples > 1 || (d->bind & D3D11_BIND_DEPTH_STENCIL)) return bad("multisampled or depth-stencil resource");
  if (d->mapped[sub]) return bad("subresource is mapped");
  // The box may cover only part of the subresource, so a pending fill has to be written out first;
  // the texels outside the box must show it.
  d->Settle(sub);
  CpuWrites(d);
  // Calls CpuWrote on each way out from here, including the refusals of a bad box below, so that
  // the CpuWrites above always gets its counterpart. A new return added further down needs no call
  // of its own.
  struct Wrote {
    ResourceData* d;
    ~Wrote() { CpuWrote(d); }
  } wrote{d};
  const SubresourceLayout& s = d->subs[sub];
  const uint8_t* from = static_cast<const uint8_t*>(src);
  uint8_t* to = d->SamplePtr(sub, 0);
  if (d->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
    // A constant buffer is replaced as a whole or not at all: any box is refused, even one that
    // covers the full width.
    if (box && (d->bind & D3D11_BIND_CONSTANT_BUFFER)) return bad("partial update of a constant buffer");
    UINT left = box ? box->left : 0, right = box ? box->right : d->width;
    if (left > right || right > d->width) return bad("box outside the buffer");
    // The source starts at the first byte of the box, not of the buffer: a box from 16 to 48
    // copies the first 32 bytes of src to offset 16. An empty box copies nothing.
    std::memcpy(to + left, from, right - left);
    return;
  }
  UINT x0 = 0, y0 = 0, z0 = 0, x1 = s.width, y1 = s.height, z1 = s.depth;
  if (box) {
    x0 = box->left, y0 = box->top, z0 = box->front, x1 = box->right, y1 = box->bottom, z1 = box->back;
    // An empty box, with equal start and end, passes this test. Reversed ones must be caught here
    // because the unsigned differences below would wrap.
    if (x0 > x1 || y0 > y1 || z0 > z1 || x1 > s.width || y1 > s.height || z1 > s.depth)
      return bad("box outside the subresource");
  }
  const FormatInfo& fi = GetFormatInfo(d->format);
  // Texels are copied in the smallest unit the format can store. Block formats use 4 x 4 texels
  // per unit, others a single texel.
  UINT unit = (fi.flags & kFmtBlock) ? 4 : 1;
  UINT bytesPerUnit = (fi.flags & kFmtBlock) ? fi.blockBytes : fi.bitsPerTexel / 8;
  // Packed 4:2:2 formats store two neighbouring texels in four bytes, so they group columns but
  // not rows.
  if (fi.flags & kFmtPacked422) {
    unit = 2;
    bytesPerUnit = 4;
  }
  // Starts round down and ends round up to whole units. With blocks of 4, columns 4 to 12 become
  // units 1 to 3, two blocks; a level only 2 texels wide still gives (2 + 3) / 4 = 1 block.
  UINT ux0 = x0 / unit, ux1 = (x1 + unit - 1) / unit, uy0 = y0 / unit, uy1 = (y1 + unit - 1) / unit;
  // Only block formats store several texel rows in one memory row; for the others the row numbers
  // must not be divided by the unit.
  if (!(fi.flags & kFmtBlock)) uy0 = y0, uy1 = y1;
  UINT rowBytes = (ux1 - ux0) * bytesPerUnit;
  if (fi.bitsPerTexel < 8 && !(fi.flags & kFmtBlock)) rowBytes = s.rowBytes;
  // The destination is addressed from the start of the subresource with its own pitches, the
  // source from the corner of the box with the caller's. The casts to size_t keep products of
  // pitch and row from wrapping at 32 bits.
  for (UINT z = z0; z < z1; ++z)
    for (UINT y = uy0; y < uy1; ++y)
      std::memcpy(to + size_t(z) * s.depthPitch + size_t(y) * s.rowPitch + size_t(ux0) * bytesPerUnit,
                  from + size_t(z - z0) * depthPitch + size_t(y - uy0) * rowPitch, rowBytes);
}

void Context::CopyResource(ID3D11Resource* dst, ID3D11Resource* src) {
  ContextLock lock(this);
  CountCall(Call::kCopyResource);
  ResourceData* a = DataOf(dst);
  ResourceData* b = DataOf(src);
  auto bad = [](const char* why) { ReportError(std::string("CopyResource: ") + why); };
  if (!a || !b || a == b) return bad("missing resources or source equals destination");
  // The copy below moves the storage as one piece, so both resources must have the same shape down
  // to levels, slices and samples.
  if (a->dimension != b->dimension || a->width != b->width || a->height != b->height || a->depth != b->depth ||
      a->mips != b->mips || a->arraySize != b->arraySize || a->samples != b->samples)
    return bad("resources differ in kind, size, levels, array size or sample count");
  // Formats only have to share a family, since bytes are copied without conversion. Buffers are
  // left out of this test.
  if (a->dimension != D3D11_RESOURCE_DIMENSION_BUFFER &&
      GetFormatInfo(a->format).family != GetFormatInfo(b->format).family)
    return bad("formats of different families");
  if (a->usage == D3D11_USAGE_IMMUTABLE) return bad("destination is immutable");
  for (UINT i = 0; i < a->SubCount(); ++i)
    if (a->mapped[i] || b->mapped[i]) return bad("a subresource is mapped");
  // Samples the back end keeps on the device are copied there.
  if (Gpu* g = device_->gpu(); g && a->samples > 1) {
    // Both resources have the same shape by now, so equal indices name matching subresources.
    for (UINT i = 0; i < a->SubCount(); ++i) g->CopySamples(a, i, b, i);
    return;
  }
  // A source whose every subresource is a pending fill covering all its
  // bytes (no row padding, one slice) hands the fills on.
  bool allFills = b->fillsKept && a->dimension != D3D11_RESOURCE_DIMENSION_BUFFER && !device_->gpu();
  // Stays empty when the short cut is ruled out from the start. A Gpu back end rules it out, as do
  // buffers.
  std::vector<ResourceData::Fill> fills(allFills ? b->SubCount() : 0);
  for (UINT i = 0; allFills && i < b->SubCount(); ++i) {
    const SubresourceLayout& s = b->subs[i];
    fills[i].bpp = b->PendingFill(i, fills[i].texel);
    // The row test excludes padding: 64 texels of 4 bytes must have a pitch of exactly 256. The
    // first subresource that fails ends the loop, and the entire resource then goes through the
    // byte copy, so no half of it is handed on as fills.
    allFills = fills[i].bpp != 0 && s.rowPitch == size_t(s.width) * fills[i].bpp && s.rows == s.height && s.depth == 1;
  }
  if (allFills) {
    // The source keeps its own fills; the destination gets equal ones and no pixel memory is
    // touched.
    for (UINT i = 0; i < b->SubCount(); ++i) a->KeepFill(i, fills[i].bpp, fills[i].texel);
    return;
  }
  // The source's pending fills must be in its bytes before they are read. The destination's are
  // dropped instead, since each byte is about to be replaced; if they stayed, settling them later
  // would overwrite the copy.
  b->SettleAll();
  for (UINT i = 0; i < a->SubCount(); ++i) a->DropFill(i);
  CpuReads(b);
  CpuWrites(a, true);
  std::memcpy(a->bytes, b->bytes, a->size);
  CpuWrote(a);
}

// Does the bounds checks and the byte moves for CopySubresourceRegion, which must already have
// checked subresources, format family and sample counts and settled both sides. A region that does
// not fit is reported and nothing is copied; it is neither clipped nor shifted.
void Context::CopyBytes(ResourceData* dst, UINT dstSub, UINT dx, UINT dy, UINT dz, ResourceData* src, UINT srcSub,
                        const D3D11_BOX* box) {
  const SubresourceLayout& ds = dst->subs[dstSub];
  const SubresourceLayout& ss = src->subs[srcSub];
  if (dst->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
    UINT left = box ? box->left : 0, right = box ? box->right : src->width;
    // The order of the tests keeps the subtractions from wrapping: dx is compared with the width
    // before width - dx is formed. Copying 20 bytes to offset 90 of a 100-byte buffer fails
    // because 20 is more than the 10 left.
    if (left > right || right > src->width || dx > dst->width || right - left > dst->width - dx)
      return ReportError("CopySubresourceRegion: range outside a buffer");
    std::memmove(dst->bytes + dx, src->bytes + left, right - left);
    return;
  }
  UINT x0 = 0, y0 = 0, z0 = 0, x1 = ss.width, y1 = ss.height, z1 = ss.depth;
  if (box) x0 = box->left, y0 = box->top, z0 = box->front, x1 = box->right, y1 = box->bottom, z1 = box->back;
  if (x0 > x1 || y0 > y1 || z0 > z1 || x1 > ss.width || y1 > ss.height || z1 > ss.depth)
    return ReportError("CopySubresourceRegion: box outside the source");
  // The same pattern for each axis: first the corner, then the extent against the room that is
  // left. Positions and sizes are in texels here, also for block formats.
  if (dx > ds.width || x1 - x0 > ds.width - dx || dy > ds.height || y1 - y0 > ds.height - dy || dz > ds.depth ||
      z1 - z0 > ds.depth - dz)
    return ReportError("CopySubresourceRegion: region outside the destination");
  const FormatInfo& fi = GetFormatInfo(src->format);
  UINT unit = (fi.flags & kFmtBlock) ? 4 : 1;
  UINT bytesPerUnit = (fi.flags & kFmtBlock) ? fi.blockBytes : (fi.bitsPerTexel + 7) / 8;
  if (fi.flags & kFmtPacked422) unit = 2, bytesPerUnit = 4;
  // Sizes round up to whole units, so a region 10 texels wide in a block format moves (10 + 3) / 4
  // = 3 blocks per row.
  UINT cols = (x1 - x0 + unit - 1) / unit;
  UINT rows = (fi.flags & kFmtBlock) ? (y1 - y0 + 3) / 4 : (y1 - y0);
  // Rows are counted in blocks for block formats: a box that starts at texel row 8 starts at
  // memory row 2. Other formats, packed 4:2:2 included, keep texel rows.
  UINT sy = (fi.flags & kFmtBlock) ? y0 / 4 : y0, ty = (fi.flags & kFmtBlock) ? dy / 4 : dy;
  // Each sample has storage of its own, reached through SamplePtr, so the region is copied once
  // per sample. The caller has made sure that both sides have the same number.
  for (UINT sample = 0; sample < src->samples; ++sample)
    for (UINT z = 0; z < z1 - z0; ++z)
      for (UINT y = 0; y < rows; ++y)
        std::memmove(dst->SamplePtr(dstSub, sample) + size_t(dz + z) * ds.depthPitch + size_t(ty + y) * ds.rowPitch +
                         size_t(dx / unit) * bytesPerUnit,
                     src->SamplePtr(srcSub, sample) + size_t(z0 + z) * ss.depthPitch + size_t(sy + y) * ss.rowPitch +
                         size_t(x0 / unit) * bytesPerUnit,
                     size_t(cols) * bytesPerUnit);
}

void Context::CopySubresourceRegion(ID3D11Resource* dst, UINT dstSub, UINT dx, UINT dy, UINT dz, ID3D11Resource* src,
                                    UINT srcSub, const D3D11_BOX* box) {
  ContextLock lock(this);
  CountCall(Call::kCopySubresourceRegion);
  ResourceData* a = DataOf(dst);
  ResourceData* b = DataOf(src);
  auto bad = [](const char* why) { ReportError(std::string("CopySubresourceRegion: ") + why); };
  if (!a || !b || dstSub >= a->SubCount() || srcSub >= b->SubCount()) return bad("bad resource or subresource");
  // Two different subresources of one resource are allowed, for instance one level copied into
  // another.
  if (a == b && dstSub == srcSub) return bad("source and destination are the same subresource");
  if ((a->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) != (b->dimension == D3D11_RESOURCE_DIMENSION_BUFFER))
    return bad("copy between a buffer and a texture");
  if (a->dimension != D3D11_RESOURCE_DIMENSION_BUFFER &&
      GetFormatInfo(a->format).family != GetFormatInfo(b->format).family)
    return bad("formats of different families");
  if (a->samples != b->samples) return bad("different sample counts");
  // Any box is refused here, even one that covers the whole subresource; callers have to pass null
  // and zero offsets.
  if ((a->samples > 1 || (a->bind & D3D11_BIND_DEPTH_STENCIL)) && (box || dx || dy || dz))
    return bad("multisampled and depth-stencil resources copy whole subresources only");
  if (a->usage == D3D11_USAGE_IMMUTABLE) return bad("destination is immutable");
  if (a->mapped[dstSub] || b->mapped[srcSub]) return bad("a subresource is mapped");
  // Multisampled contents are copied by the back end when there is one; the settling and byte copy
  // below are then skipped.
  if (Gpu* g = device_->gpu(); g && a->samples > 1) return g->CopySamples(a, dstSub, b, srcSub);
  b->Settle(srcSub);
  // The destination is settled, not dropped as in CopyResource, because the region may cover only
  // part of it and the rest must keep the pending fill's value.
  a->Settle(dstSub);
  CpuReads(b);
  CpuWrites(a);
  CopyBytes(a, dstSub, dx, dy, dz, b, srcSub, box);
  CpuWrote(a);
}

void Context::ResolveSubresource(ID3D11Resource* dst, UINT dstSub, ID3D11Resource* src, UINT srcSub,
                                 DXGI_FORMAT format) {
  ContextLock lock(this);
  CountCall(Call::kResolveSubresource);
  ResourceData* a = DataOf(dst);
  ResourceData* b = DataOf(src);
  auto bad = [](const char* why) { ReportError(std::string("ResolveSubresource: ") + why); };
  if (!a || !b || dstSub >= a->SubCount() || srcSub >= b->SubCount()) return bad("bad resource or subresource");
  if (b->samples < 2 || a->samples != 1) return bad("source must be multisampled and destination not");
  const FormatInfo& fi = GetFormatInfo(format);
  // The format argument decides how samples are averaged, so it must be a plain color format that
  // can be rendered to. Typeless, depth and integer formats are among those refused.
  if (!fi.bitsPerTexel || (fi.flags & (kFmtTypeless | kFmtDepth | kFmtInteger | kFmtViewOnly)) ||
      !(fi.flags & kFmtRenderTarget))
    return bad("format cannot be resolved");
  // The resources themselves may be typeless; it is enough that the given format belongs to the
  // family of both.
  if (fi.family != GetFormatInfo(a->format).family || fi.family != GetFormatInfo(b->format).family)
    return bad("format does not fit both resources");
  const SubresourceLayout& ds = a->subs[dstSub];
  const SubresourceLayout& ss = b->subs[srcSub];
  if (ds.width != ss.width || ds.height != ss.height) return bad("sizes differ");
  if (Gpu* g = device_->gpu()) return g->Resolve(a, dstSub, b, srcSub);
  // Without a back end the average is taken from the bytes here, so pending fills on both sides
  // have to be written out first.
  b->Settle(srcSub);
  a->Settle(dstSub);
  // One pointer per sample, each to the first row of that sample's storage. They share the
  // source's row pitch, so ResolveTexels can step through all of them together.
  std::vector<const uint8_t*> samples(b->samples);
  for (UINT s = 0; s < b->samples; ++s) samples[s] = b->SamplePtr(srcSub, s);
  ResolveTexels(format, samples.data(), b->samples, ss.rowPitch, a->SamplePtr(dstSub, 0), ds.rowPitch, ss.width,
                ss.height);
}

// ---- clears -----------------------------------------------------------------------

namespace {

// Clears the view's subresources to `texel` (bpp bytes); `write` says
// which of its bytes are written (null: all of them). A whole texel is
// kept as a pending fill; part of one joins a pending fill of the same
// width, or is written into the settled bytes.
void FillView(const ViewRange& r, UINT bpp, const uint8_t* texel, const bool* write) {
  for (UINT slice = r.firstSlice; slice < r.firstSlice + r.sliceCount; ++slice) {
    // Each array slice of the view is a subresource of its own, at the one level the view names,
    // and is cleared separately.
    UINT sub = slice * r.data->mips + r.firstMip;
    // KeepFill can refuse, and then the code goes on to write the bytes at once. A mask rules this
    // way out, because a kept fill stands for whole texels.
    if (!write && r.data->KeepFill(sub, bpp, texel)) continue;
    uint8_t pending[16];
    // Example: a 4-byte depth-stencil texel is pending and only stencil is cleared. Byte 3 is
    // exchanged, bytes 0 to 2 stay, and the result is kept as one fill without touching the
    // pixels.
    if (write && r.data->PendingFill(sub, pending) == bpp) {
      for (UINT k = 0; k < bpp; ++k)
        if (write[k]) pending[k] = texel[k];
      r.data->KeepFill(sub, bpp, pending);
      continue;
    }
    // Reached when nothing suitable is pending or the fill could not be kept. What is pending must
    // go into the bytes first, or settling it later would undo this clear.
    r.data->Settle(sub);
    FillSubresource(r.data, sub, bpp, texel, write);
  }
}

}  // namespace

void Context::ClearRenderTargetView(ID3D11RenderTargetView* rtv, const FLOAT rgba[4]) {
  ContextLock lock(this);
  CountCall(Call::kClearRenderTargetView);
  if (!rtv || !rgba) return ReportError("ClearRenderTargetView: no view or color");
  const ViewRange& r = RangeOf(rtv);
  uint8_t texel[16];
  // The encoding comes before the choice of back end, so an unsupported format is refused on both
  // ways, though only the byte path uses the texel.
  if (!EncodeTexel(r.format, rgba, texel)) return ReportError("ClearRenderTargetView: format the stand-in cannot fill");
  if (Gpu* g = device_->gpu()) return g->ClearColor(r, rgba);
  // A color clear writes all bytes of each texel, hence no mask.
  FillView(r, GetFormatInfo(r.format).bitsPerTexel / 8, texel, nullptr);
}

void Context::ClearDepthStencilView(ID3D11DepthStencilView* dsv, UINT flags, FLOAT depth, UINT8 stencil) {
  ContextLock lock(this);
  CountCall(Call::kClearDepthStencilView);
  // Only the depth (1) and stencil (2) flags exist, and at least one must be given.
  if (!dsv || flags == 0 || (flags & ~3u)) return ReportError("ClearDepthStencilView: no view or bad flags");
  // Written as a negation so that a NaN is refused as well.
  if (!(depth >= 0.0f && depth <= 1.0f)) return ReportError("ClearDepthStencilView: depth outside 0..1");
  const ViewRange& r = RangeOf(dsv);
  if (Gpu* g = device_->gpu()) return g->ClearDepthStencil(r, flags, depth, stencil);
  const UINT bpp = GetFormatInfo(r.format).bitsPerTexel / 8;
  // One texel of the cleared values and the bytes the flags write.
  uint8_t texel[8] = {};
  bool write[8] = {};
  const bool d = (flags & D3D11_CLEAR_DEPTH) != 0, st = (flags & D3D11_CLEAR_STENCIL) != 0;
  // Builds one texel in the format's memory layout, with a mark for each byte the flags allow to
  // change. Both values go into the texel regardless of the flags; the marks alone decide what is
  // written.
  switch (r.format) {
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
      // Depth takes the three low bytes and stencil the fourth, so either can be cleared without
      // the other.
      StoreDepth24(texel, depth);
      texel[3] = stencil;
      write[0] = write[1] = write[2] = d;
      write[3] = st;
      break;
    case DXGI_FORMAT_D32_FLOAT:
      std::memcpy(texel, &depth, 4);
      write[0] = write[1] = write[2] = write[3] = d;
      break;
    case DXGI_FORMAT_D16_UNORM: {
      // Adding 0.5 rounds to the nearest step: depth 0.5 gives 32767.5 + 0.5 = 32768, and depth 1
      // gives 65535.5, cut to 65535, so the largest value does not overflow.
      uint16_t v = static_cast<uint16_t>(depth * 65535.0f + 0.5f);
      std::memcpy(texel, &v, 2);
      write[0] = write[1] = d;
      break;
    }
    default:  // D32_FLOAT_S8X24_UINT
      std::memcpy(texel, &depth, 4);
      texel[4] = stencil;
      write[0] = write[1] = write[2] = write[3] = d;
      write[4] = st;
      break;
  }
  // Must come before all_of, which would otherwise read beyond the eight marks.
  if (bpp > sizeof texel) return;
  // When all bytes are written the mask is dropped, which lets FillView keep the clear as a
  // pending fill. That holds for D24S8 with both flags, but not for the 8-byte format, whose bytes
  // 5 to 7 are unused and unmarked, so it takes the masked way even with both flags.
  const bool all = std::all_of(write, write + bpp, [](bool w) { return w; });
  FillView(r, bpp, texel, all ? nullptr : write);
}

// ---- queries ----------------------------------------------------------------------

void Context::Begin(ID3D11Asynchronous* a) {
  ContextLock lock(this);
  Query* q = static_cast<Query*>(static_cast<ID3D11Query*>(a));
  if (!q) return ReportError("Begin: no query");
  // These two kinds mark a single moment, so End alone issues them.
  if (q->desc.Query == D3D11_QUERY_EVENT || q->desc.Query == D3D11_QUERY_TIMESTAMP)
    return ReportError("Begin: event and timestamp queries have no Begin");
  q->begun = true;
  // A query that is begun again loses its old result: GetData answers S_FALSE until the next End.
  q->ended = false;
  if (q->desc.Query == D3D11_QUERY_OCCLUSION)
    if (Gpu* g = device_->gpu()) g->BeginQuery(q);
}

void Context::End(ID3D11Asynchronous* a) {
  ContextLock lock(this);
  Query* q = static_cast<Query*>(static_cast<ID3D11Query*>(a));
  if (!q) return ReportError("End: no query");
  // These kinds measure a span and need its start. Since begun is cleared below, a second End
  // without a new Begin is refused too.
  if ((q->desc.Query == D3D11_QUERY_OCCLUSION || q->desc.Query == D3D11_QUERY_TIMESTAMP_DISJOINT) && !q->begun)
    return ReportError("End: query was not begun");
  q->begun = false;
  q->ended = true;
  switch (q->desc.Query) {
    // An event counts as reached as soon as it is ended, so the next valid GetData can report it
    // done.
    case D3D11_QUERY_EVENT: q->value = 1; break;
    case D3D11_QUERY_TIMESTAMP:
      // Nanoseconds of the steady clock, which match the frequency of 1000000000 that GetData
      // gives for the disjoint query. Two stamps 2000000 apart are thus 2 ms.
      q->value = static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count());
      break;
    default:
      q->value = 0;  // headless: nothing is rasterized, no samples pass
      // With a back end the 0 above is only a start value; GetData replaces it with the real count
      // once that is known.
      if (q->desc.Query == D3D11_QUERY_OCCLUSION)
        if (Gpu* g = device_->gpu()) g->EndQuery(q);
      break;
  }
}

HRESULT Context::GetData(ID3D11Asynchronous* a, void* data, UINT size, UINT flags) {
  ContextLock lock(this);
  HRESULT r = CallResult(Call::kGetData);
  if (FAILED(r)) return r;
  Query* q = static_cast<Query*>(static_cast<ID3D11Query*>(a));
  // Null data with size 0 is valid and merely asks whether the result is there. Null data with a
  // size is an error, as is a buffer smaller than the query's result.
  if (!q || (flags & ~D3D11_ASYNC_GETDATA_DONOTFLUSH) || (data && size < q->GetDataSize()) || (!data && size)) {
    ReportError("GetData: no query, bad flags or a data size below the query's");
    return E_INVALIDARG;
  }
  if (!q->ended) return S_FALSE;
  if (q->desc.Query == D3D11_QUERY_OCCLUSION)
    if (Gpu* g = device_->gpu()) {
      uint64_t samples = 0;
      // The back end is told to flush unless the caller forbade it. While it has no answer the
      // caller gets S_FALSE, a success code, so testing with FAILED alone would take the result
      // for ready.
      if (!g->QueryResult(q, !(flags & D3D11_ASYNC_GETDATA_DONOTFLUSH), &samples)) return S_FALSE;
      q->value = samples;
    }
  if (data) {
    if (q->desc.Query == D3D11_QUERY_TIMESTAMP_DISJOINT) {
      uint64_t freq = 1000000000ull;
      BOOL disjoint = FALSE;
      // Follows the layout of D3D11_QUERY_DATA_TIMESTAMP_DISJOINT: the 64-bit frequency first, the
      // flag at byte 8. The clock is steady, so the span is reported as not disjoint.
      std::memcpy(data, &freq, 8);
      std::memcpy(static_cast<uint8_t*>(data) + 8, &disjoint, 4);
    } else if (q->desc.Query == D3D11_QUERY_EVENT) {
      BOOL done = TRUE;
      // An event's result is a BOOL of 4 bytes, not the 8 bytes copied for the other kinds.
      std::memcpy(data, &done, sizeof done);
    } else {
      std::memcpy(data, &q->value, 8);
    }
  }
  return S_OK;
}

// ---- getters -------------------------------------------------------------------------

void Context::VSGetConstantBuffers(UINT start, UINT n, ID3D11Buffer** out) {
  // The getters in this section take the lock but neither raise p_.changes nor count the call, so
  // saving and restoring state shows up only through the setters. Objects come back with a
  // reference that the caller must release.
  ContextLock lock(this);
  GetSlots("VSGetConstantBuffers", p_.vsCB, kCBSlots, start, n, out);
}
void Context::PSGetConstantBuffers(UINT start, UINT n, ID3D11Buffer** out) {
  ContextLock lock(this);
  GetSlots("PSGetConstantBuffers", p_.psCB, kCBSlots, start, n, out);
}
void Context::PSGetShaderResources(UINT start, UINT n, ID3D11ShaderResourceView** out) {
  ContextLock lock(this);
  GetSlots("PSGetShaderResources", p_.psSRV, kSRVSlots, start, n, out);
}
void Context::VSGetShaderResources(UINT start, UINT n, ID3D11ShaderResourceView** out) {
  ContextLock lock(this);
  GetSlots("VSGetShaderResources", p_.vsSRV, kSRVSlots, start, n, out);
}
void Context::PSGetSamplers(UINT start, UINT n, ID3D11SamplerState** out) {
  ContextLock lock(this);
  GetSlots("PSGetSamplers", p_.psSampler, kSamplerSlots, start, n, out);
}
void Context::PSGetShader(ID3D11PixelShader** out, ID3D11ClassInstance**, UINT* n) {
  ContextLock lock(this);
  Get(p_.ps, out);
  // Class instances are not kept by the setters, so the number is 0 for each stage.
  if (n) *n = 0;
}
void Context::VSGetShader(ID3D11VertexShader** out, ID3D11ClassInstance**, UINT* n) {
  ContextLock lock(this);
  Get(p_.vs, out);
  if (n) *n = 0;
}
void Context::GSGetShader(ID3D11GeometryShader** out, ID3D11ClassInstance**, UINT* n) {
  ContextLock lock(this);
  Get(p_.gs, out);
  if (n) *n = 0;
}
void Context::IAGetInputLayout(ID3D11InputLayout** out) {
  ContextLock lock(this);
  Get(p_.layout, out);
}
void Context::IAGetVertexBuffers(UINT start, UINT n, ID3D11Buffer** out, UINT* strides, UINT* offsets) {
  ContextLock lock(this);
  if (BadRange("IAGetVertexBuffers", start, n, kVBSlots)) return;
  for (UINT i = 0; i < n; ++i) {
    // Each of the three arrays is optional and tested by itself. Slots without a buffer give null
    // but still return their stored stride and offset.
    if (out) Get(p_.vb[start + i], &out[i]);
    if (strides) strides[i] = p_.vbStride[start + i];
    if (offsets) offsets[i] = p_.vbOffset[start + i];
  }
}
void Context::IAGetIndexBuffer(ID3D11Buffer** out, DXGI_FORMAT* format, UINT* offset) {
  ContextLock lock(this);
  if (out) Get(p_.ib, out);
  if (format) *format = p_.ibFormat;
  if (offset) *offset = p_.ibOffset;
}
void Context::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* t) {
  ContextLock lock(this);
  *t = p_.topology;
}
void Context::OMGetRenderTargets(UINT n, ID3D11RenderTargetView** rtvs, ID3D11DepthStencilView** dsv) {
  ContextLock lock(this);
  if (n > kRTSlots) return ReportError("OMGetRenderTargets: more than 8 targets");
  // Fills exactly n entries, with null for empty slots. Targets bound at n and beyond are not
  // mentioned to the caller.
  if (rtvs)
    for (UINT i = 0; i < n; ++i) Get(p_.rtv[i], &rtvs[i]);
  if (dsv) Get(p_.dsv, dsv);
}
void Context::OMGetBlendState(ID3D11BlendState** s, FLOAT factor[4], UINT* mask) {
  ContextLock lock(this);
  if (s) Get(p_.blend, s);
  if (factor) std::memcpy(factor, p_.blendFactor, sizeof p_.blendFactor);
  if (mask) *mask = p_.sampleMask;
}
void Context::OMGetDepthStencilState(ID3D11DepthStencilState** s, UINT* ref) {
  ContextLock lock(this);
  if (s) Get(p_.depthStencil, s);
  if (ref) *ref = p_.stencilRef;
}
void Context::RSGetState(ID3D11RasterizerState** s) {
  ContextLock lock(this);
  Get(p_.rasterizer, s);
}
void Context::RSGetViewports(UINT* n, D3D11_VIEWPORT* vps) {
  ContextLock lock(this);
  // Without an array the call only asks for the number, so a caller can size its array first.
  if (!vps) {
    *n = p_.viewportCount;
    return;
  }
  // On entry *n is the room in the array, on return the number bound. With room for 4 and one
  // viewport bound, entry 0 is filled, entries 1 to 3 are zeroed and *n becomes 1. With room for 1
  // and three bound, one is written and *n becomes 3.
  for (UINT i = 0; i < *n && i < kViewportSlots; ++i)
    vps[i] = i < p_.viewportCount ? p_.viewports[i] : D3D11_VIEWPORT{};
  *n = p_.viewportCount;
}
void Context::RSGetScissorRects(UINT* n, D3D11_RECT* rects) {
  ContextLock lock(this);
  if (!rects) {
    *n = p_.scissorCount;
    return;
  }
  // Same contract as RSGetViewports: unused entries are zeroed and *n returns the bound count,
  // which may be larger than the room given.
  for (UINT i = 0; i < *n && i < kViewportSlots; ++i) rects[i] = i < p_.scissorCount ? p_.scissors[i] : D3D11_RECT{};
  *n = p_.scissorCount;
}

void Context::ClearState() {
  ContextLock lock(this);
  Pipeline& p = p_;
  // The slots hold plain pointers, so each must be emptied through Set before the whole struct is
  // overwritten below; the assignment by itself would lose the references and leak the objects. A
  // new object slot in Pipeline needs a line here as well.
  Set(p.vs, static_cast<ID3D11VertexShader*>(nullptr));
  Set(p.ps, static_cast<ID3D11PixelShader*>(nullptr));
  Set(p.gs, static_cast<ID3D11GeometryShader*>(nullptr));
  Set(p.layout, static_cast<ID3D11InputLayout*>(nullptr));
  for (auto& b : p.vb) Set(b, static_cast<ID3D11Buffer*>(nullptr));
  Set(p.ib, static_cast<ID3D11Buffer*>(nullptr));
  for (auto& b : p.vsCB) Set(b, static_cast<ID3D11Buffer*>(nullptr));
  for (auto& b : p.psCB) Set(b, static_cast<ID3D11Buffer*>(nullptr));
  for (auto& v : p.vsSRV) Set(v, static_cast<ID3D11ShaderResourceView*>(nullptr));
  for (auto& v : p.psSRV) Set(v, static_cast<ID3D11ShaderResourceView*>(nullptr));
  for (auto& s : p.vsSampler) Set(s, static_cast<ID3D11SamplerState*>(nullptr));
  for (auto& s : p.psSampler) Set(s, static_cast<ID3D11SamplerState*>(nullptr));
  for (auto& b : p.gsCB) Set(b, static_cast<ID3D11Buffer*>(nullptr));
  for (auto& v : p.gsSRV) Set(v, static_cast<ID3D11ShaderResourceView*>(nullptr));
  for (auto& s : p.gsSampler) Set(s, static_cast<ID3D11SamplerState*>(nullptr));
  Set(p.blend, static_cast<ID3D11BlendState*>(nullptr));
  Set(p.depthStencil, static_cast<ID3D11DepthStencilState*>(nullptr));
  Set(p.rasterizer, static_cast<ID3D11RasterizerState*>(nullptr));
  for (auto& v : p.rtv) Set(v, static_cast<ID3D11RenderTargetView*>(nullptr));
  Set(p.dsv, static_cast<ID3D11DepthStencilView*>(nullptr));
  // The counter outlives the reset and goes one up, from 41 to 42 for example. Starting again at 0
  // would let a later state carry a number already seen and look unchanged.
  const uint64_t changes = p.changes;
  // Brings the plain values, such as strides, counts, topology and blend factor, back to
  // Pipeline's initial ones.
  p = Pipeline{};
  p.changes = changes + 1;
}

void Context::Flush() {
  ContextLock lock(this);
  CountCall(Call::kFlush);
  // Without a back end the call is only counted.
  if (Gpu* g = device_->gpu()) g->Flush();
}

}  // namespace platform::d3d11

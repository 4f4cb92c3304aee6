// Shader constants (Direct3D 9 register files packed per shader at draw
// time), shader objects from bytecode, and vertex declarations with one input
// layout per vertex shader.
#include "gfx/device/d3d9on11/shaders.h"

#include <cstring>

namespace {

// Constant writes land in a CPU shadow and mark the record dirty; UploadShaderConstants later
// copies the registers listed by the bound shader, in list order, into the record's Direct3D 11
// buffer and binds it. A vertex shader keeps a copy of its bytecode because ResolveInputLayout
// needs it when the shader first meets a declaration. Each declaration caches its layouts by
// ID3D11VertexShader pointer, so a dying vertex shader has to drop its entries from the registered
// declarations before it releases that pointer. declarationLock covers the declaration list and
// the cache lookups that ResolveInputLayout and DropInputLayouts make.
constexpr UINT kFloatRegisterBytes = 16;
constexpr UINT kBoolRegisterBytes = 4;
constexpr UINT kFloatRegisters = 256;
// 1024 registers of 4 bytes fill 4096 bytes, the same size as 256 float registers of 16 bytes.
constexpr UINT kBoolRegisters = 1024;
// Counts real elements only; the end marker may follow as one entry more.
constexpr UINT kMaxDeclarationElements = 64;

// Returns string literals, so the pointers stay valid in the layout descriptions that hold them. A
// usage without a case gives null, with which no layout can be created.
const char* SemanticOf(BYTE usage) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION: return "POSITION";
    case D3DDECLUSAGE_BLENDWEIGHT: return "BLENDWEIGHT";
    case D3DDECLUSAGE_BLENDINDICES: return "BLENDINDICES";
    case D3DDECLUSAGE_NORMAL: return "NORMAL";
    case D3DDECLUSAGE_PSIZE: return "PSIZE";
    case D3DDECLUSAGE_TEXCOORD: return "TEXCOORD";
    case D3DDECLUSAGE_TANGENT: return "TANGENT";
    case D3DDECLUSAGE_BINORMAL: return "BINORMAL";
    case D3DDECLUSAGE_COLOR: return "COLOR";
    default: return nullptr;
  }
}

DXGI_FORMAT FormatOf(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return DXGI_FORMAT_R32_FLOAT;
    case D3DDECLTYPE_FLOAT2: return DXGI_FORMAT_R32G32_FLOAT;
    case D3DDECLTYPE_FLOAT3: return DXGI_FORMAT_R32G32B32_FLOAT;
    case D3DDECLTYPE_FLOAT4: return DXGI_FORMAT_R32G32B32A32_FLOAT;
    // A D3DCOLOR is a 32-bit ARGB value, which lies in little-endian memory as B, G, R, A.
    case D3DDECLTYPE_D3DCOLOR: return DXGI_FORMAT_B8G8R8A8_UNORM;
    case D3DDECLTYPE_UBYTE4: return DXGI_FORMAT_R8G8B8A8_UINT;
    case D3DDECLTYPE_SHORT2: return DXGI_FORMAT_R16G16_SINT;
    case D3DDECLTYPE_SHORT4: return DXGI_FORMAT_R16G16B16A16_SINT;
    case D3DDECLTYPE_UBYTE4N: return DXGI_FORMAT_R8G8B8A8_UNORM;
    case D3DDECLTYPE_SHORT2N: return DXGI_FORMAT_R16G16_SNORM;
    case D3DDECLTYPE_SHORT4N: return DXGI_FORMAT_R16G16B16A16_SNORM;
    case D3DDECLTYPE_FLOAT16_2: return DXGI_FORMAT_R16G16_FLOAT;
    default: return DXGI_FORMAT_UNKNOWN;
  }
}

// Copies `count` registers of `bytes` each into a register file of `file`
// registers; writes beyond the file are refused.
HRESULT WriteRegisters(ConstantBufferRecord& r, UINT start, const void* data, UINT count, UINT bytes, UINT file) {
  // Testing start first keeps file - start from wrapping below zero, and comparing count with the
  // remainder avoids an overflowing start + count. With 256 registers, start 255 and count 2 fail
  // because 2 > 1.
  if (start > file || count > file - start || (count && !data)) return D3DERR_INVALIDCALL;
  std::memcpy(r.shadow + size_t(start) * bytes, data, size_t(count) * bytes);
  r.dirty = 1;
  // highWater is the byte end of the farthest write so far and never shrinks here: registers 4 and
  // 5 of 16 bytes give (4 + 2) * 16 = 96.
  UINT end = (start + count) * bytes;
  if (end > r.highWater) r.highWater = end;
  return S_OK;
}

// Makes a shader object; it is released again when its bytecode fails.
template <class Shader>
HRESULT CreateShaderFromBytecode(IDirect3DDevice9Wrapper* device, const void* code, UINT size, Shader** pp) {
  // The caller's pointer is assigned only on success, so after a failure it still holds its former
  // value.
  Shader* s = new Shader;
  HRESULT hr = s->InitFromBytecode(device, code, size);
  if (FAILED(hr)) {
    s->Release();
    return hr;
  }
  *pp = s;
  return hr;
}

}  // namespace

// ---- constants ----------------------------------------------------------------

HRESULT IDirect3DDevice9Wrapper::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  return WriteRegisters(constantBuffers[kConstVertexFloat], start, data, count, kFloatRegisterBytes, kFloatRegisters);
}
HRESULT IDirect3DDevice9Wrapper::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  return WriteRegisters(constantBuffers[kConstPixelFloat], start, data, count, kFloatRegisterBytes, kFloatRegisters);
}
HRESULT IDirect3DDevice9Wrapper::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  return WriteRegisters(constantBuffers[kConstVertexBool], start, data, count, kBoolRegisterBytes, kBoolRegisters);
}
HRESULT IDirect3DDevice9Wrapper::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  return WriteRegisters(constantBuffers[kConstPixelBool], start, data, count, kBoolRegisterBytes, kBoolRegisters);
}

// Returning early leaves dirty set, so the data is tried again on a later call; only reaching the
// end clears it. The shadow is indexed by register number, the buffer by position in the shader's
// list.
void UploadShaderConstants(ConstantBufferRecord* record, IDirect3DDevice9Wrapper* device,
                           ID3D11DeviceContext* context) {
  if (!record->dirty) return;
  const int32_t* list = nullptr;
  int32_t capacity = 0;
  const bool isFloat = record->kind == kConstVertexFloat || record->kind == kConstPixelFloat;
  switch (record->kind) {
    case kConstVertexBool:
    case kConstVertexFloat: {
      IDirect3DVertexShader9Wrapper* vs = device->vertexShader;
      if (!vs) return;
      list = isFloat ? vs->floatList : vs->boolList;
      capacity = isFloat ? vs->floatCapacity : vs->boolCapacity;
      break;
    }
    case kConstPixelBool:
    case kConstPixelFloat: {
      IDirect3DPixelShader9Wrapper* ps = device->pixelShader;
      if (!ps) return;
      list = isFloat ? ps->floatList : ps->boolList;
      capacity = isFloat ? ps->floatCapacity : ps->boolCapacity;
      break;
    }
    default: return;  // the state flush uploads the alpha and clip records
  }
  // A shader without a list (or with none attached) waits for one that has.
  if (capacity == 0 || !list) return;
  const UINT regBytes = isFloat ? kFloatRegisterBytes : kBoolRegisterBytes;
  const UINT fileRegs = record->size / regBytes;
  UINT n = list[0] > 0 ? UINT(list[0]) : 0;
  // The capacity includes the count entry, so 161 allows at most 160 registers however large
  // list[0] is.
  if (capacity > 0 && n > UINT(capacity - 1)) n = UINT(capacity - 1);
  // This cap keeps the packed output within record->size bytes, even if the list repeats
  // registers.
  if (n > fileRegs) n = fileRegs;
  if (n) {
    D3D11_MAPPED_SUBRESOURCE m{};
    // Discarding gives fresh memory with undefined contents, so bytes past the n packed registers
    // hold nothing a shader may rely on.
    if (FAILED(context->Map(record->buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) return;
    uint8_t* out = static_cast<uint8_t*>(m.pData);
    for (UINT i = 1; i <= n; ++i) {
      // Element 0 is the count, so register numbers start at 1 and output places at 0. A float
      // list {3, 5, 4, 0} puts registers 5, 4 and 0 at bytes 0, 16 and 32.
      int32_t reg = list[i];
      uint8_t* dst = out + size_t(i - 1) * regBytes;
      if (reg >= 0 && UINT(reg) < fileRegs) {
        std::memcpy(dst, record->shadow + size_t(reg) * regBytes, regBytes);
      } else {
        // The place is filled rather than skipped, so later registers keep the positions their
        // list gives them.
        std::memset(dst, 0, regBytes);
      }
    }
    context->Unmap(record->buffer, 0);
  }
  // In both stages floats use slot 0 and bools slot 1. This also runs for a list with count 0,
  // which binds the buffer without mapping it.
  switch (record->kind) {
    case kConstVertexFloat: context->VSSetConstantBuffers(0, 1, &record->buffer); break;
    case kConstVertexBool: context->VSSetConstantBuffers(1, 1, &record->buffer); break;
    case kConstPixelFloat: context->PSSetConstantBuffers(0, 1, &record->buffer); break;
    // Only kConstPixelBool can get here, since other kinds have returned from the first switch.
    default: context->PSSetConstantBuffers(1, 1, &record->buffer); break;
  }
  record->dirty = 0;
}

// ---- shader objects -------------------------------------------------------------

GeometryShader::~GeometryShader() {
  delete[] bytecode;
  if (shader) shader->Release();
}

// Meant for a fresh object: it overwrites bytecode and shader without freeing earlier values.
HRESULT GeometryShader::Init(const void* code, UINT size) {
  bytecode = new uint8_t[size ? size : 1];
  if (size) std::memcpy(bytecode, code, size);
  bytecodeSize = size;
  return device->d3dDevice->CreateGeometryShader(code, size, nullptr, &shader);
}

// Keeps the pointers, not copies, so the arrays must stay alive and in place while draws may use
// this shader. The shader destructors do not free them.
void ShaderRegisterLists::SetConstantRegisterLists(const int32_t* bools, int32_t boolCap, const int32_t* floats,
                                                   int32_t floatCap) {
  boolList = bools;
  boolCapacity = boolCap;
  floatList = floats;
  floatCapacity = floatCap;
}

void ShaderRegisterLists::ClearConstantRegisterLists() {
  boolList = floatList = nullptr;
  boolCapacity = floatCapacity = -1;
}

IDirect3DVertexShader9Wrapper::~IDirect3DVertexShader9Wrapper() {
  if (device) device->ForgetObject(this);
  // Has to come before shader->Release(): the caches are keyed by this pointer, and a later shader
  // created at the same address would otherwise find a layout built for this one.
  if (device && shader) device->DropInputLayouts(shader);
  delete geometryShader;
  delete[] bytecode;
  if (shader) shader->Release();
}

// The device is stored before creation can fail, so the destructor can still unregister the
// object.
HRESULT IDirect3DVertexShader9Wrapper::InitFromBytecode(IDirect3DDevice9Wrapper* d, const void* code, UINT size) {
  device = d;
  bytecode = new uint8_t[size ? size : 1];
  // Copied because the caller's memory need not outlive this call, while input layouts are created
  // from the bytecode at later draws.
  if (code && size) std::memcpy(bytecode, code, size);
  bytecodeSize = size;
  HRESULT hr = device->d3dDevice->CreateVertexShader(code, size, nullptr, &shader);
  ClearConstantRegisterLists();
  return hr;
}

// The vertex shader owns the result and deletes it on replacement or destruction, so callers must
// not free it. Attaching does not touch the context; the geometry shader is bound by the next
// SetVertexShader with this object.
GeometryShader* IDirect3DVertexShader9Wrapper::AttachGeometryShader(const void* code, UINT size) {
  GeometryShader* gs = new GeometryShader(device);
  gs->Init(code, size);
  delete geometryShader;
  geometryShader = gs;
  return gs;
}

IDirect3DPixelShader9Wrapper::~IDirect3DPixelShader9Wrapper() {
  if (device) device->ForgetObject(this);
  if (shader) shader->Release();
}

// No bytecode copy is kept, as input layouts are checked against vertex shaders only.
HRESULT IDirect3DPixelShader9Wrapper::InitFromBytecode(IDirect3DDevice9Wrapper* d, const void* code, UINT size) {
  device = d;
  HRESULT hr = device->d3dDevice->CreatePixelShader(code, size, nullptr, &shader);
  ClearConstantRegisterLists();
  return hr;
}

HRESULT IDirect3DDevice9Wrapper::CreateVertexShaderFromBytecode(const void* code, UINT size,
                                                                IDirect3DVertexShader9Wrapper** pp) {
  return CreateShaderFromBytecode(this, code, size, pp);
}

HRESULT IDirect3DDevice9Wrapper::CreatePixelShaderFromBytecode(const void* code, UINT size,
                                                               IDirect3DPixelShader9Wrapper** pp) {
  return CreateShaderFromBytecode(this, code, size, pp);
}

HRESULT IDirect3DDevice9Wrapper::SetVertexShader(IDirect3DVertexShader9* pShader) {
  IDirect3DVertexShader9Wrapper* s = static_cast<IDirect3DVertexShader9Wrapper*>(pShader);
  // A plain pointer is stored and no reference is added here; the shader's destructor reports to
  // the device through ForgetObject.
  vertexShader = s;
  context->VSSetShader(s ? s->shader : nullptr, nullptr, 0);
  // The flag records whether a geometry shader was bound here, so switching among plain vertex
  // shaders unbinds it once and then makes no further GSSetShader calls.
  if (s && s->geometryShader) {
    context->GSSetShader(s->geometryShader->shader, nullptr, 0);
    geometryShaderBound = 1;
  } else if (geometryShaderBound) {
    context->GSSetShader(nullptr, nullptr, 0);
    geometryShaderBound = 0;
  }
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::SetPixelShader(IDirect3DPixelShader9* pShader) {
  IDirect3DPixelShader9Wrapper* s = static_cast<IDirect3DPixelShader9Wrapper*>(pShader);
  pixelShader = s;
  context->PSSetShader(s ? s->shader : nullptr, nullptr, 0);
  return S_OK;
}

// ---- vertex declarations ----------------------------------------------------------

IDirect3DVertexDeclaration9Wrapper::~IDirect3DVertexDeclaration9Wrapper() {
  if (device) device->ForgetObject(this);
  // Leaving the device's list first means DropInputLayouts can no longer reach this map while its
  // layouts are being released.
  if (device) device->RemoveDeclaration(this);
  for (auto& entry : layouts)
    if (entry.second) entry.second->Release();
  layouts.clear();
  delete[] elements;
}

HRESULT IDirect3DVertexDeclaration9Wrapper::InitFromElements(IDirect3DDevice9Wrapper* d,
                                                             const D3DVERTEXELEMENT9* list) {
  device = d;
  // Registered before the list is checked; a declaration that fails below is taken off again by
  // its destructor.
  if (device) device->AddDeclaration(this);
  if (!list) return D3DERR_INVALIDCALL;
  UINT n = 0;
  while (list[n].Stream != 0xFF) {
    // Bounds the scan: 64 elements followed by the marker pass, while a 65th element without
    // Stream 0xFF is refused. A list with just the marker is valid and leaves elements null.
    if (++n > kMaxDeclarationElements) return D3DERR_INVALIDCALL;  // no end marker
  }
  elementCount = n;
  if (n) {
    elements = new D3DVERTEXELEMENT9[n];
    std::memcpy(elements, list, n * sizeof(D3DVERTEXELEMENT9));
  }
  return S_OK;
}

// Needs a non-null vertex shader. The lock is held from lookup to insertion, so two threads cannot
// both create a layout for the same pair.
void IDirect3DVertexDeclaration9Wrapper::ResolveInputLayout(IDirect3DDevice9Wrapper* d, ID3D11DeviceContext* ctx,
                                                            IDirect3DVertexShader9Wrapper* vs) {
  std::lock_guard<std::mutex> g(d->declarationLock);
  auto found = layouts.find(vs->shader);
  if (found != layouts.end()) {
    // May bind null, when an earlier creation for this pair failed.
    ctx->IASetInputLayout(found->second);
    return;
  }
  std::vector<D3D11_INPUT_ELEMENT_DESC> descs(elementCount);
  for (UINT i = 0; i < elementCount; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    descs[i] = {
        SemanticOf(e.Usage), e.UsageIndex, FormatOf(e.Type), e.Stream, e.Offset, D3D11_INPUT_PER_VERTEX_DATA, 0};
  }
  ID3D11InputLayout* layout = nullptr;
  if (FAILED(d->d3dDevice->CreateInputLayout(descs.data(), elementCount, vs->bytecode, vs->bytecodeSize, &layout)))
    layout = nullptr;
  // A failure is cached as null too, so a mismatched pair costs one creation attempt instead of
  // one per draw.
  layouts.emplace(vs->shader, layout);
  ctx->IASetInputLayout(layout);
}

// The list holds plain pointers without references, so each declaration must remove itself before
// it dies.
void IDirect3DDevice9Wrapper::AddDeclaration(IDirect3DVertexDeclaration9Wrapper* declaration) {
  std::lock_guard<std::mutex> g(declarationLock);
  declarations.push_back(declaration);
}

void IDirect3DDevice9Wrapper::RemoveDeclaration(IDirect3DVertexDeclaration9Wrapper* declaration) {
  std::lock_guard<std::mutex> g(declarationLock);
  for (auto it = declarations.begin(); it != declarations.end(); ++it) {
    if (*it == declaration) {
      declarations.erase(it);
      break;
    }
  }
}

// Takes the non-recursive declarationLock, so it must not be called by code already holding it.
void IDirect3DDevice9Wrapper::DropInputLayouts(ID3D11VertexShader* shader) {
  std::lock_guard<std::mutex> g(declarationLock);
  for (IDirect3DVertexDeclaration9Wrapper* declaration : declarations) {
    auto found = declaration->layouts.find(shader);
    if (found == declaration->layouts.end()) continue;
    if (found->second) found->second->Release();
    // Null entries are erased as well, or a new shader at this address would inherit the
    // remembered failure.
    declaration->layouts.erase(found);
  }
}

HRESULT IDirect3DDevice9Wrapper::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                                         IDirect3DVertexDeclaration9** ppDecl) {
  IDirect3DVertexDeclaration9Wrapper* decl = new IDirect3DVertexDeclaration9Wrapper;
  HRESULT hr = decl->InitFromElements(this, pElements);
  if (FAILED(hr)) {
    // Releasing runs the normal teardown, and *ppDecl stays untouched.
    decl->Release();
    return hr;
  }
  *ppDecl = decl;
  return hr;
}

// The stand-in's ID3D11Device: creation of resources, views, state objects,
// shaders, input layouts and queries, each validated as the runtime does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d11/objects.h"

namespace platform::d3d11 {
namespace {

// Rounds up to a multiple of 16 by adding 15 and clearing the low four bits: 20 becomes 35, then
// 32, while 32 stays 32. Values within 15 of the UINT maximum would wrap to 0.
UINT Align16(UINT v) { return (v + 15u) & ~15u; }

// Accepts counts up to 32, but this is just the first gate for a texture: QualityLevels gives 0
// for 16 and 32, so ValidateTexture still turns those down.
bool IsPow2SampleCount(UINT c) { return c == 1 || c == 2 || c == 4 || c == 8 || c == 16 || c == 32; }

// Adds the raw bytes of a value to a state key. T must hold no padding, or equal descriptions
// could yield different keys. Callers pass BOOL fields as `x != 0`, so that TRUE given as 1 or as
// 5 adds the same single byte.
template <class T>
void Append(std::string* key, const T& v) {
  key->append(reinterpret_cast<const char*>(&v), sizeof(T));
}

bool ValidCompare(UINT f) { return f >= 1 && f <= 8; }
bool ValidStencilOp(UINT o) { return o >= 1 && o <= 8; }
// The D3D11 blend factors leave a gap at 12 and 13, hence two ranges instead of one.
bool ValidBlend(UINT b) { return (b >= 1 && b <= 11) || (b >= 14 && b <= 19); }
// The alpha channel takes the same factors as color, less the six that read a color value; the
// alpha forms of those sources stay allowed.
bool ValidBlendAlpha(UINT b) {
  return ValidBlend(b) && b != D3D11_BLEND_SRC_COLOR && b != D3D11_BLEND_INV_SRC_COLOR && b != D3D11_BLEND_DEST_COLOR &&
         b != D3D11_BLEND_INV_DEST_COLOR && b != D3D11_BLEND_SRC1_COLOR && b != D3D11_BLEND_INV_SRC1_COLOR;
}
bool ValidBlendOp(UINT o) { return o >= 1 && o <= 5; }
bool ValidAddress(UINT a) { return a >= 1 && a <= 5; }
// Strips the comparison bit 0x80 and looks the rest up in the list of accepted combinations. For
// example 0x95 becomes 0x15 and passes, while 0x50 has no stray bits but is not in the list and
// fails.
bool ValidFilter(UINT f) {
  UINT base = f & ~0x80u;
  if (f & ~0xD5u) return false;
  return base == 0 || base == 1 || base == 4 || base == 5 || base == 0x10 || base == 0x11 || base == 0x14 ||
         base == 0x15 || base == 0x55;
}

// Compares ASCII letters without regard to case and independently of the locale. Input layouts use
// it to match semantic names, so "Position" equals "POSITION"; lengths must agree, so a prefix
// does not match.
bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Fields common to the three texture kinds, for validation and creation.
struct TextureRequest {
  // The CreateTexture functions and MakeTexture2D fill this struct by position, so moving or
  // inserting a member here means changing each of those initializer lists too.
  D3D11_RESOURCE_DIMENSION dimension;
  // Axes that a texture kind lacks are set to 1, never 0, because validation rejects a zero size.
  // A mips of 0 asks for the full chain, which CreateTexture turns into a real count before
  // validating.
  UINT width, height, depth, mips, arraySize;
  DXGI_FORMAT format;
  UINT samples, quality;
  D3D11_USAGE usage;
  UINT bind, cpu, misc;
};

}  // namespace

// ---- resource data ------------------------------------------------------------

ResourceData::~ResourceData() {
  // The back end is told first, while the bytes still exist. An object whose Allocate failed also
  // comes through here, and free accepts its null pointer.
  if (backEnd) backEnd->Forget(this);
  std::free(bytes);
}

// Writes one texel value over a subresource, for every sample. With a null `write` whole texels
// are copied; otherwise `write` holds bpp flags, and just the flagged bytes of each texel change.
// Rows are counted in texels by s.height, so this suits formats that store one texel per element,
// not block-compressed ones.
void FillSubresource(ResourceData* d, UINT sub, UINT bpp, const uint8_t* texel, const bool* write) {
  const SubresourceLayout& s = d->subs[sub];
  if (s.width == 0 || s.height == 0) return;
  const size_t rowBytes = size_t(s.width) * bpp;
  for (UINT smp = 0; smp < d->samples; ++smp) {
    uint8_t* base = d->SamplePtr(sub, smp);
    if (!write) {
      std::memcpy(base, texel, bpp);
      // The filled part of the row doubles on each pass, and the min stops the last copy at the
      // row's end. For 5 texels of 4 bytes, rowBytes is 20: the passes copy 4, 8 and then 4 bytes
      // after the first texel.
      for (size_t done = bpp; done < rowBytes; done *= 2)
        std::memcpy(base + done, base, std::min(done, rowBytes - done));
      // The finished first row serves as the source for the others. Rows start rowPitch apart but
      // only rowBytes are copied, so the alignment padding stays untouched.
      for (UINT y = 1; y < s.height; ++y) std::memcpy(base + size_t(y) * s.rowPitch, base, rowBytes);
      continue;
    }
    for (UINT y = 0; y < s.height; ++y) {
      uint8_t* row = base + size_t(y) * s.rowPitch;
      for (UINT x = 0; x < s.width; ++x)
        for (UINT k = 0; k < bpp; ++k)
          if (write[k]) row[size_t(x) * bpp + k] = texel[k];
    }
  }
}

// Records a fill instead of writing the texels, and returns false when it cannot, in which case
// nothing was recorded. A later fill of the same subresource replaces the earlier one. Until
// Settle runs, `bytes` still holds the older contents, so code that reads or partly overwrites
// them has to settle first.
bool ResourceData::KeepFill(UINT sub, UINT bpp, const uint8_t* texel) {
  if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER || sub >= SubCount() || bpp == 0 || bpp > sizeof(Fill::texel))
    return false;
  std::lock_guard<std::mutex> lock(fillLock);
  // The table gets its one entry per subresource on the first kept fill, so resources that never
  // keep one pay nothing for it. The other fill methods therefore check `sub` against
  // fills.size().
  if (fills.empty()) fills.resize(subs.size());
  fills[sub].bpp = bpp;
  std::memcpy(fills[sub].texel, texel, bpp);
  fillsKept = true;
  return true;
}

// Returns the texel size of the waiting fill and copies its value out, or returns 0 and leaves
// `texel` alone. A bpp of 0 is the mark for "no fill waiting" throughout these methods, which is
// why KeepFill refuses it. The fill stays pending after this call.
UINT ResourceData::PendingFill(UINT sub, uint8_t texel[16]) {
  if (!fillsKept) return 0;
  std::lock_guard<std::mutex> lock(fillLock);
  if (sub >= fills.size() || fills[sub].bpp == 0) return 0;
  std::memcpy(texel, fills[sub].texel, sizeof(Fill::texel));
  return fills[sub].bpp;
}

// Carries out a waiting fill in the CPU bytes and clears its mark, so a second call does nothing.
void ResourceData::Settle(UINT sub) {
  if (!fillsKept) return;
  std::lock_guard<std::mutex> lock(fillLock);
  if (sub >= fills.size() || fills[sub].bpp == 0) return;
  // The fill runs under fillLock and the mark is cleared after it. Were the mark cleared first and
  // the lock let go, another thread could find no fill waiting and read bytes not yet written.
  FillSubresource(this, sub, fills[sub].bpp, fills[sub].texel, nullptr);
  fills[sub].bpp = 0;
}

void ResourceData::SettleAll() {
  if (!fillsKept) return;
  // Settle takes fillLock itself and std::mutex is not recursive, so the lock may not be held
  // around this loop. It is taken afterwards, for the flag.
  for (UINT sub = 0; sub < SubCount(); ++sub) Settle(sub);
  std::lock_guard<std::mutex> lock(fillLock);
  fillsKept = false;
}

// Forgets a waiting fill without performing it. The bytes keep what they held before KeepFill, so
// this fits a subresource whose contents are about to be replaced as a whole or no longer matter.
void ResourceData::DropFill(UINT sub) {
  if (!fillsKept) return;
  std::lock_guard<std::mutex> lock(fillLock);
  if (sub < fills.size()) fills[sub].bpp = 0;
}

// Lays the subresources out one after another in a single block and allocates it zeroed. The
// descriptive fields (dimension, format, sizes, mips, samples) must be set before the call, and
// `bytes` must not yet be allocated. On failure `bytes` is left unset, though `subs` may be partly
// filled, so the object should then be released.
HRESULT ResourceData::Allocate(uint64_t limit) {
  subs.clear();
  uint64_t total = 0;
  // Slices are the outer loop and mips the inner one, which gives subresource index = mip + slice
  // * mips. With 3 mips, mip 1 of slice 2 is entry 7. Initial data is read in this same order.
  for (UINT slice = 0; slice < arraySize; ++slice) {
    for (UINT mip = 0; mip < mips; ++mip) {
      SubresourceLayout s{};
      // Each mip halves the size, rounding down, and never goes below 1: a width of 5 gives 5, 2,
      // 1.
      s.width = width >> mip ? width >> mip : 1;
      s.height = height >> mip ? height >> mip : 1;
      s.depth = depth >> mip ? depth >> mip : 1;
      if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        s.rowBytes = s.rowPitch = width;
        s.rows = 1;
      } else {
        SurfaceLayout(format, s.width, s.height, &s.rowBytes, &s.rows);
        // Rows of a texture start on 16-byte steps, so 5 texels of 4 bytes take 20 bytes in a
        // pitch of 32. Code walking the rows must use rowPitch to step and rowBytes for the
        // content.
        s.rowPitch = Align16(s.rowBytes);
      }
      uint64_t depthPitch = uint64_t(s.rowPitch) * s.rows;
      // Computed in 64 bits and checked before narrowing, because depthPitch is stored as a UINT
      // and would otherwise be cut off silently.
      if (depthPitch > limit || depthPitch > 0xFFFFFFFFu) return E_OUTOFMEMORY;
      s.depthPitch = static_cast<UINT>(depthPitch);
      s.offset = static_cast<size_t>(total);
      // Room is kept for every depth slice and every sample. Checking the sum on each turn keeps
      // it from growing far past the limit and stops the loops early for oversized requests.
      total += uint64_t(s.depthPitch) * s.depth * samples;
      if (total > limit) return E_OUTOFMEMORY;
      subs.push_back(s);
    }
  }
  // Reached when there are no mips or no slices, as the loops then add nothing.
  if (total == 0) return E_INVALIDARG;
  bytes = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(total), 1));
  if (!bytes) return E_OUTOFMEMORY;
  size = static_cast<size_t>(total);
  // One entry per subresource, starting at 0.
  mapped.assign(subs.size(), 0);
  return S_OK;
}

// Finds the ResourceData part of a resource, or null for a null pointer or an unknown dimension.
// GetType picks the concrete class, and the cast then goes down through the matching interface,
// letting the compiler adjust the pointer between base classes. The resource has to be one of this
// implementation's own objects, since the casts do not check.
ResourceData* DataOf(ID3D11Resource* resource) {
  if (!resource) return nullptr;
  D3D11_RESOURCE_DIMENSION dim = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  resource->GetType(&dim);
  switch (dim) {
    case D3D11_RESOURCE_DIMENSION_BUFFER: return static_cast<Buffer*>(static_cast<ID3D11Buffer*>(resource));
    case D3D11_RESOURCE_DIMENSION_TEXTURE1D: return static_cast<Texture1D*>(static_cast<ID3D11Texture1D*>(resource));
    case D3D11_RESOURCE_DIMENSION_TEXTURE2D: return static_cast<Texture2D*>(static_cast<ID3D11Texture2D*>(resource));
    case D3D11_RESOURCE_DIMENSION_TEXTURE3D: return static_cast<Texture3D*>(static_cast<ID3D11Texture3D*>(resource));
    default: return nullptr;
  }
}

Query::~Query() {
  // Needs the device to be alive still, which holds because a device deletes itself only when its
  // child count has reached zero.
  if (Gpu* g = device()->gpu()) g->ForgetQuery(this);
}

// Gives an empty string for a null device and for one that runs without a GPU back end.
std::string GpuDeviceName(ID3D11Device* device) {
  Gpu* g = device ? static_cast<Device*>(device)->gpu() : nullptr;
  return g ? g->DeviceName() : std::string();
}

void ReleaseGpu(ID3D11Device* device) {
  if (device) static_cast<Device*>(device)->ReleaseBackEnd();
}

UINT Query::GetDataSize() {
  // An event yields a BOOL. The disjoint result is a 64-bit frequency followed by a BOOL, padded
  // to 16 bytes. The other two kinds that CreateQuery accepts, occlusion and timestamp, yield one
  // 64-bit number.
  switch (desc.Query) {
    case D3D11_QUERY_EVENT: return sizeof(BOOL);
    case D3D11_QUERY_TIMESTAMP_DISJOINT: return 16;
    default: return 8;
  }
}

// ---- the device -------------------------------------------------------------

namespace {

// Picks the back end; says once per process why the headless path is used
// when a Vulkan device was wanted or could have been.
std::unique_ptr<Gpu> PickBackEnd(BackEnd wanted) {
  if (wanted == BackEnd::kAuto) {
    // The environment variable is consulted only for kAuto, so an explicit choice in the
    // configuration wins over it. Values other than the two names are ignored.
    const char* env = std::getenv("KW_D3D11_BACKEND");
    if (env && std::strcmp(env, "headless") == 0) return nullptr;
    if (env && std::strcmp(env, "vulkan") == 0) wanted = BackEnd::kVulkan;
  }
  // A null result means headless. Returning before the message below keeps a deliberately headless
  // run silent.
  if (wanted == BackEnd::kHeadless) return nullptr;
  std::string why;
  std::unique_ptr<Gpu> gpu = Gpu::Create(&why);
  // Shared by all devices of the process; exchange lets exactly one caller see false, even when
  // devices are created on several threads. The line printed describes that first attempt, and
  // later devices say nothing even if theirs turns out differently.
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) {
    if (gpu)
      std::fprintf(stderr, "d3d11: drawing on %s (Vulkan)\n", gpu->DeviceName().c_str());
    else
      std::fprintf(stderr, "d3d11: drawing headless (%s)\n", why.c_str());
  }
  return gpu;
}

}  // namespace

// The back end is chosen before the context and the DXGI face are made, so gpu() already has its
// final answer when they receive the device pointer. A null gpu_ is a valid state here;
// D3D11CreateDevice decides whether it is acceptable.
Device::Device(UINT flags, D3D_FEATURE_LEVEL level) : flags_(flags), level_(level), config_(GetConfig()) {
  ObjectCreated();
  gpu_ = PickBackEnd(config_.backEnd);
  context_ = std::make_unique<Context>(this);
  dxgi_ = std::make_unique<DXGIDeviceFace>(this);
  adapter_ = CreateAdapter(config_);
}

Device::~Device() {
  ReleaseAdapter(adapter_);
  ObjectDestroyed();
}

HRESULT Device::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ID3D11Device) {
    AddRef();
    *ppv = static_cast<ID3D11Device*>(this);
    return S_OK;
  }
  // The DXGI interface lives in a separate member object, yet the reference is counted on the
  // device, which owns that object and so keeps it alive.
  if (riid == IID_IDXGIDevice) {
    AddRef();
    *ppv = static_cast<IDXGIDevice*>(dxgi_.get());
    return S_OK;
  }
  // Answered by the context, which also sets *ppv, so no reference is added here.
  if (riid == IID_ID3D11Multithread) return context_->QueryInterface(riid, ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG Device::AddRef() { return ++refs_; }

// Dropping the last client reference does not necessarily delete the device: resources, views and
// states still alive keep it until the last of them goes. The count is kept in a local because the
// object may be gone by the time of the return.
ULONG Device::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    // The context's bindings hold children; drop them, then go when the last
    // child has gone too.
    ++children_;
    // Unbinding can destroy children, and each of them reports to ChildDestroyed. With released_
    // still false none of those calls can delete the device in the middle of ClearState.
    context_->ClearState();
    released_ = true;
    // Takes back the extra count added above. With no children the count goes 0, 1, 0 and the
    // device is deleted here; with two still held outside it goes 2, 3, 2 and the second one to
    // die deletes it.
    ChildDestroyed();
  }
  return left;
}

// After this call the device may no longer exist, so the caller must not touch it again.
void Device::ChildDestroyed() {
  if (--children_ == 0 && released_) delete this;
}

// Removes a state object's entry from the lookup table without releasing anything. The entry has
// to go when its object does, or MakeState would find the key and hand out a dead pointer.
void Device::ForgetState(int kind, const std::string& key) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  states_[kind].erase(key);
}

// The reference is added to the device, not to a count of the context's own. The device owns the
// context, so holding the context this way holds the device as well.
void Device::GetImmediateContext(ID3D11DeviceContext** pp) {
  AddRef();
  *pp = context_.get();
}

// Returns how many quality levels exist, so valid quality values run from 0 to the result minus 1,
// and 0 means the combination is unsupported. A count of 1 gives 1 for any plain format, even one
// that cannot be rendered to; 2, 4 and 8 need a color or depth target format.
UINT Device::QualityLevels(DXGI_FORMAT format, UINT samples) const {
  const FormatInfo& info = GetFormatInfo(format);
  if (!info.bitsPerTexel || (info.flags & (kFmtBlock | kFmtPacked422 | kFmtViewOnly))) return 0;
  if (samples == 1) return 1;
  bool renderable = (info.flags & kFmtRenderTarget) || DepthFormatOfFamily(format) != DXGI_FORMAT_UNKNOWN;
  if (!renderable) return 0;
  if (samples == 2 || samples == 4 || samples == 8) return config_.multisampleQualityLevels;
  return 0;
}

HRESULT Device::CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT samples, UINT* levels) {
  HRESULT r = CallResult(Call::kCheckMultisampleQualityLevels);
  if (FAILED(r)) return r;
  // An odd count such as 3 is not an error: the call succeeds and reports 0 levels. Only 0 or a
  // count above the D3D11 maximum fails.
  if (!levels || samples == 0 || samples > D3D11_MAX_MULTISAMPLE_SAMPLE_COUNT) return E_INVALIDARG;
  *levels = QualityLevels(format, samples);
  return S_OK;
}

// ---- resources --------------------------------------------------------------

namespace {

// Checks a request and puts the first broken rule into `why`, allocating nothing. CreateTexture
// has already replaced a mips of 0 with the full count. `init` is tested here just for being
// present; its entries are checked when they are copied.
HRESULT ValidateTexture(const Device& dev, const TextureRequest& t, const D3D11_SUBRESOURCE_DATA* init,
                        std::string* why) {
  auto bad = [why](const char* w) {
    *why = w;
    return E_INVALIDARG;
  };
  const FormatInfo& fi = GetFormatInfo(t.format);
  if (!(fi.flags & kFmtTexture)) return bad("format cannot make a texture");
  if (t.width == 0 || t.height == 0 || t.depth == 0 || t.arraySize == 0) return bad("zero size");
  switch (t.dimension) {
    case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
      if (t.width > D3D11_REQ_TEXTURE1D_U_DIMENSION || t.arraySize > D3D11_REQ_TEXTURE1D_ARRAY_AXIS_DIMENSION)
        return bad("1D texture over the size limits");
      if (fi.flags & (kFmtBlock | kFmtPacked422)) return bad("1D texture of a block format");
      break;
    case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
      if (t.width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || t.height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
          t.arraySize > D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION)
        return bad("2D texture over the size limits");
      break;
    // Stands for 3D textures, as the callers pass no other dimension.
    default:
      if (t.width > D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION || t.height > D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION ||
          t.depth > D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION)
        return bad("3D texture over the size limits");
      break;
  }
  if ((fi.flags & kFmtBlock) && (t.width % 4 || t.height % 4)) return bad("block-compressed size not a multiple of 4");
  if ((fi.flags & kFmtPacked422) && t.width % 2) return bad("packed 4:2:2 width not even");
  // FullMipCount is the length of the chain down to 1x1x1, so this bounds the shifts that Allocate
  // makes for each mip.
  if (t.mips > FullMipCount(t.width, t.height, t.depth)) return bad("more mip levels than the size allows");

  const UINT allowedBind =
      D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_UNORDERED_ACCESS;
  if (t.bind & ~allowedBind) return bad("buffer bind flags on a texture");
  if ((t.bind & D3D11_BIND_RENDER_TARGET) && !(fi.flags & kFmtRenderTarget))
    return bad("render-target bind with a format that cannot be rendered to");
  if (t.bind & D3D11_BIND_DEPTH_STENCIL) {
    // The typeless member of a depth family passes this test too, since the lookup is by family.
    // Such a texture can be bound both as depth and as a shader resource, which the test below
    // denies to the depth format itself.
    if (DepthFormatOfFamily(t.format) == DXGI_FORMAT_UNKNOWN) return bad("depth-stencil bind with a color format");
    if (t.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) return bad("depth-stencil bind on a 3D texture");
    if (t.bind & D3D11_BIND_RENDER_TARGET) return bad("depth-stencil and render-target bind together");
  }
  if ((t.bind & D3D11_BIND_SHADER_RESOURCE) && (fi.flags & kFmtDepth))
    return bad("shader-resource bind with a depth format (use its typeless family)");

  switch (t.usage) {
    case D3D11_USAGE_DEFAULT:
      if (t.cpu) return bad("CPU access on a default-usage texture");
      break;
    case D3D11_USAGE_IMMUTABLE:
      // Nothing can write to an immutable texture after creation, so its data must come now.
      if (t.cpu || !init) return bad("immutable texture with CPU access or without data");
      if (t.bind & ~D3D11_BIND_SHADER_RESOURCE) return bad("immutable texture bound for output");
      break;
    case D3D11_USAGE_DYNAMIC:
      // An exact comparison, not a bit test: asking for read access along with write fails as
      // well.
      if (t.cpu != D3D11_CPU_ACCESS_WRITE) return bad("dynamic texture without write-only CPU access");
      if (t.bind & ~D3D11_BIND_SHADER_RESOURCE) return bad("dynamic texture bound for output");
      if (t.mips != 1) return bad("dynamic texture with more than one mip level");
      break;
    case D3D11_USAGE_STAGING:
      if (t.bind) return bad("staging texture with bind flags");
      if (!(t.cpu & (D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE))) return bad("staging texture without CPU access");
      break;
    default: return bad("unknown usage");
  }
  if (t.cpu & ~(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE)) return bad("unknown CPU access flags");

  if (!IsPow2SampleCount(t.samples)) return bad("sample count not a power of two");
  if (t.samples > 1) {
    if (t.dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D) return bad("multisampled texture that is not 2D");
    if (t.mips != 1) return bad("multisampled texture with mip levels");
    if (t.usage != D3D11_USAGE_DEFAULT) return bad("multisampled texture that is not default usage");
    if (init) return bad("initial data for a multisampled texture");
    // An unsupported format or count has 0 levels, so even quality 0 fails here. This is where
    // sample counts of 16 and 32 are refused.
    if (t.quality >= dev.QualityLevels(t.format, t.samples)) return bad("multisample quality not supported");
  } else if (t.quality != 0) {
    return bad("quality level for a single-sampled texture");
  }
  if (t.misc & D3D11_RESOURCE_MISC_TEXTURECUBE) {
    if (t.dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D || t.arraySize % 6 != 0)
      return bad("cube texture whose array size is not a multiple of 6");
  }
  // Both binds must be present; the masked comparison fails if either one is missing.
  if ((t.misc & D3D11_RESOURCE_MISC_GENERATE_MIPS) &&
      (t.bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE)) !=
          (D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE))
    return bad("mip generation without render-target and shader-resource binds");
  return S_OK;
}

// Copies initial data into the new resource, checking each entry.
HRESULT CopyInitialData(ResourceData* d, const D3D11_SUBRESOURCE_DATA* init) {
  // `init` must point to SubCount() entries in the order Allocate laid them out, all mips of slice
  // 0 first. The array's length cannot be checked from here.
  for (UINT i = 0; i < d->SubCount(); ++i) {
    const D3D11_SUBRESOURCE_DATA& src = init[i];
    const SubresourceLayout& s = d->subs[i];
    if (!src.pSysMem) return E_INVALIDARG;
    // The pitch counts only when there is a second row to step to, so single-row data may leave it
    // at 0.
    if (s.rows > 1 && src.SysMemPitch < s.rowBytes) return E_INVALIDARG;
    // The last row of a slice need not be padded to the full pitch. With 4 rows of 16 bytes and a
    // pitch of 20 the least slice pitch is 20 * 3 + 16 = 76, not 80. The 64-bit product cannot
    // wrap.
    if (s.depth > 1 && src.SysMemSlicePitch < uint64_t(src.SysMemPitch) * (s.rows - 1) + s.rowBytes)
      return E_INVALIDARG;
    const uint8_t* from = static_cast<const uint8_t*>(src.pSysMem);
    uint8_t* to = d->SamplePtr(i, 0);
    // Copied row by row because the caller's pitches and ours differ in general; copying a slice
    // at once would misplace the rows after the first.
    for (UINT z = 0; z < s.depth; ++z)
      for (UINT r = 0; r < s.rows; ++r)
        std::memcpy(to + size_t(z) * s.depthPitch + size_t(r) * s.rowPitch,
                    from + size_t(z) * src.SysMemSlicePitch + size_t(r) * src.SysMemPitch, s.rowBytes);
  }
  return S_OK;
}

// Builds the object from a request that has passed validation. All fields are set before Allocate,
// which reads them, and the back end adopts the texture only after its initial data is in place.
// If any step fails the half-built object is released and *out is not written.
template <class Tex>
HRESULT MakeTexture(Device* dev, const TextureRequest& t, const D3D11_SUBRESOURCE_DATA* init, Tex** out) {
  Tex* tex = new Tex(dev);
  tex->dimension = t.dimension;
  tex->format = t.format;
  tex->width = t.width;
  tex->height = t.height;
  tex->depth = t.depth;
  tex->mips = t.mips;
  tex->arraySize = t.arraySize;
  tex->samples = t.samples;
  tex->quality = t.quality;
  tex->usage = t.usage;
  tex->bind = t.bind;
  tex->cpu = t.cpu;
  tex->misc = t.misc;
  HRESULT r = tex->Allocate(dev->config().maxResourceBytes);
  if (SUCCEEDED(r) && init) r = CopyInitialData(tex, init);
  if (SUCCEEDED(r) && dev->gpu()) r = dev->gpu()->Adopt(tex);
  if (FAILED(r)) {
    tex->Release();
    return r;
  }
  *out = tex;
  return S_OK;
}

// The common path of the three public texture calls. CallResult comes first, so a failure it gives
// is returned before the description is looked at. `t` is taken by value because the mip count may
// be changed.
template <class Tex>
HRESULT CreateTexture(Device* dev, Call call, TextureRequest t, const D3D11_SUBRESOURCE_DATA* init, Tex** out) {
  HRESULT r = CallResult(call);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  // A 256x64 texture asked for with 0 mips gets 9 levels: 256, 128 and so on down to 1.
  if (t.mips == 0) t.mips = FullMipCount(t.width, t.height, t.depth);
  std::string why;
  r = ValidateTexture(*dev, t, init, &why);
  if (FAILED(r)) {
    ReportError("CreateTexture: " + why);
    return r;
  }
  // A null `out` asks for validation alone, which D3D11 answers with S_FALSE. This must stay after
  // the checks, so that a bad description still gives its error, and before anything is allocated.
  if (!out) return S_FALSE;
  return MakeTexture(dev, t, init, out);
}

}  // namespace

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* init, ID3D11Buffer** out) {
  HRESULT r = CallResult(Call::kCreateBuffer);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  if (!desc) return E_INVALIDARG;
  const D3D11_BUFFER_DESC& d = *desc;
  const char* why = nullptr;
  // The first matching rule names the error, so a buffer that breaks several reports one. A
  // constant buffer of 20 bytes fails on the multiple of 16, and one also bound as a vertex buffer
  // fails whatever its size.
  if (d.ByteWidth == 0)
    why = "zero-size buffer";
  else if ((d.BindFlags & D3D11_BIND_CONSTANT_BUFFER) &&
           (d.BindFlags != D3D11_BIND_CONSTANT_BUFFER || d.ByteWidth % 16 || d.ByteWidth > 65536))
    why = "constant buffer combined with other binds, not a multiple of 16 bytes or over 64 KiB";
  else if (d.BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL))
    why = "render-target or depth-stencil bind on a buffer";
  else if (d.Usage == D3D11_USAGE_DEFAULT && d.CPUAccessFlags)
    why = "CPU access on a default-usage buffer";
  else if (d.Usage == D3D11_USAGE_IMMUTABLE && (d.CPUAccessFlags || !init))
    why = "immutable buffer with CPU access or without data";
  else if (d.Usage == D3D11_USAGE_DYNAMIC && d.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE)
    why = "dynamic buffer without write-only CPU access";
  else if (d.Usage == D3D11_USAGE_STAGING && (d.BindFlags || !d.CPUAccessFlags))
    why = "staging buffer with bind flags or without CPU access";
  else if (d.Usage > D3D11_USAGE_STAGING)
    why = "unknown usage";
  else if (init && !init->pSysMem)
    why = "initial data without memory";
  if (why) {
    ReportError(std::string("CreateBuffer: ") + why);
    return E_INVALIDARG;
  }
  if (!out) return S_FALSE;
  Buffer* b = new Buffer(this);
  b->dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
  b->width = d.ByteWidth;
  b->usage = d.Usage;
  b->bind = d.BindFlags;
  b->cpu = d.CPUAccessFlags;
  b->misc = d.MiscFlags;
  b->stride = d.StructureByteStride;
  // For a buffer Allocate makes one subresource with a single row of ByteWidth bytes, without
  // rounding the pitch.
  r = b->Allocate(config_.maxResourceBytes);
  if (FAILED(r)) {
    b->Release();
    return r;
  }
  // One plain copy is enough, as the buffer is a single row; the pitches in `init` are not used.
  if (init) std::memcpy(b->bytes, init->pSysMem, d.ByteWidth);
  // Adoption comes after the copy, so the back end receives a buffer that already holds its
  // contents. If it refuses, the client gets no object, just as when memory runs out.
  if (gpu_ && FAILED(r = gpu_->Adopt(b))) {
    b->Release();
    return r;
  }
  *out = b;
  return S_OK;
}

HRESULT Device::CreateTexture1D(const D3D11_TEXTURE1D_DESC* d, const D3D11_SUBRESOURCE_DATA* init,
                                ID3D11Texture1D** out) {
  if (!d) return E_INVALIDARG;
  TextureRequest t{D3D11_RESOURCE_DIMENSION_TEXTURE1D,
                   d->Width,
                   1,
                   1,
                   d->MipLevels,
                   d->ArraySize,
                   d->Format,
                   1,
                   0,
                   d->Usage,
                   d->BindFlags,
                   d->CPUAccessFlags,
                   d->MiscFlags};
  // The template needs a pointer of the concrete class, so the result goes through a local and is
  // converted to the interface below. Passing null when `out` is null keeps the validate-only
  // answer, and on failure the local stays null.
  Texture1D* tex = nullptr;
  HRESULT r = CreateTexture(this, Call::kCreateTexture1D, t, init, out ? &tex : nullptr);
  if (out) *out = tex;
  return r;
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* d, const D3D11_SUBRESOURCE_DATA* init,
                                ID3D11Texture2D** out) {
  if (!d) return E_INVALIDARG;
  TextureRequest t{D3D11_RESOURCE_DIMENSION_TEXTURE2D,
                   d->Width,
                   d->Height,
                   1,
                   d->MipLevels,
                   d->ArraySize,
                   d->Format,
                   d->SampleDesc.Count,
                   d->SampleDesc.Quality,
                   d->Usage,
                   d->BindFlags,
                   d->CPUAccessFlags,
                   d->MiscFlags};
  Texture2D* tex = nullptr;
  HRESULT r = CreateTexture(this, Call::kCreateTexture2D, t, init, out ? &tex : nullptr);
  if (out) *out = tex;
  return r;
}

// Gives the concrete class, skips CallResult and reports no error text, leaving that to the
// caller. `out` must not be null and is untouched on failure. MipLevels has to be a real count: 0
// is not expanded here, and the request then fails.
HRESULT Device::MakeTexture2D(const D3D11_TEXTURE2D_DESC& d, const D3D11_SUBRESOURCE_DATA* init, Texture2D** out) {
  TextureRequest t{D3D11_RESOURCE_DIMENSION_TEXTURE2D,
                   d.Width,
                   d.Height,
                   1,
                   d.MipLevels,
                   d.ArraySize,
                   d.Format,
                   d.SampleDesc.Count,
                   d.SampleDesc.Quality,
                   d.Usage,
                   d.BindFlags,
                   d.CPUAccessFlags,
                   d.MiscFlags};
  std::string why;
  HRESULT r = ValidateTexture(*this, t, init, &why);
  if (FAILED(r)) return r;
  return MakeTexture(this, t, init, out);
}

HRESULT Device::CreateTexture3D(const D3D11_TEXTURE3D_DESC* d, const D3D11_SUBRESOURCE_DATA* init,
                                ID3D11Texture3D** out) {
  if (!d) return E_INVALIDARG;
  TextureRequest t{D3D11_RESOURCE_DIMENSION_TEXTURE3D,
                   d->Width,
                   d->Height,
                   d->Depth,
                   d->MipLevels,
                   1,
                   d->Format,
                   1,
                   0,
                   d->Usage,
                   d->BindFlags,
                   d->CPUAccessFlags,
                   d->MiscFlags};
  Texture3D* tex = nullptr;
  HRESULT r = CreateTexture(this, Call::kCreateTexture3D, t, init, out ? &tex : nullptr);
  if (out) *out = tex;
  return r;
}

// ---- views ------------------------------------------------------------------

namespace {

// Resolves a mip range (count ~0u = all remaining); false when it does not fit.
bool MipRange(UINT levels, UINT first, UINT count, ViewRange* r) {
  if (first >= levels) return false;
  if (count == ~0u) count = levels - first;
  if (count == 0 || count > levels - first) return false;
  r->firstMip = first;
  r->mipCount = count;
  return true;
}

// Unlike MipRange this has no "all remaining" value: ~0u is taken as a plain count and fails for
// being too large.
bool SliceRange(UINT slices, UINT first, UINT count, ViewRange* r) {
  if (first >= slices || count == 0 || count > slices - first) return false;
  r->firstSlice = first;
  r->sliceCount = count;
  return true;
}

// Whether `view` may view a resource of format `res` for the given use.
bool ViewFormatFits(DXGI_FORMAT res, DXGI_FORMAT view) {
  if (view == res) return !FormatHas(res, kFmtTypeless);
  const FormatInfo& r = GetFormatInfo(res);
  const FormatInfo& v = GetFormatInfo(view);
  if (!(r.flags & kFmtTypeless) || !v.bitsPerTexel) return false;
  return v.family == r.family && !(v.flags & kFmtTypeless);
}

// Reports why a view creation failed and gives its result.
HRESULT BadView(const char* call, const char* why) {
  ReportError(std::string(call) + ": " + why);
  return E_INVALIDARG;
}

// Leaves the mip and slice fields at ViewRange's own defaults. They stay so for view kinds that do
// not call both range helpers, for example a plain 1D view, which sets its mips but no slices.
ViewRange StartRange(ID3D11Resource* res, ResourceData* d, DXGI_FORMAT format) {
  ViewRange range;
  range.resource = res;
  range.data = d;
  range.format = format;
  return range;
}

// Range of a render-target or depth-stencil view of a 2D texture: one mip of
// a single texture or of an array, or a multisampled texture. `plain`,
// `array` and `ms` are the view's own dimension values for the three.
template <class View>
bool TargetRange(const ResourceData* d, const View& v, decltype(View::ViewDimension) plain,
                 decltype(View::ViewDimension) array, decltype(View::ViewDimension) ms, ViewRange* range) {
  // A plain view of an array texture is allowed and gets slice 0. The multisampled case sets no
  // mips, since ValidateTexture lets such textures have just one.
  if (v.ViewDimension == plain)
    return d->samples == 1 && MipRange(d->mips, v.Texture2D.MipSlice, 1, range) &&
           SliceRange(d->arraySize, 0, 1, range);
  if (v.ViewDimension == array)
    return d->samples == 1 && MipRange(d->mips, v.Texture2DArray.MipSlice, 1, range) &&
           SliceRange(d->arraySize, v.Texture2DArray.FirstArraySlice, v.Texture2DArray.ArraySize, range);
  if (v.ViewDimension == ms) return d->samples > 1 && SliceRange(d->arraySize, 0, 1, range);
  return false;
}

}  // namespace

HRESULT Device::CreateShaderResourceView(ID3D11Resource* res, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** out) {
  HRESULT r = CallResult(Call::kCreateShaderResourceView);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  ResourceData* d = DataOf(res);
  auto bad = [](const char* why) { return BadView("CreateShaderResourceView", why); };
  if (!d) return bad("no resource");
  if (!(d->bind & D3D11_BIND_SHADER_RESOURCE)) return bad("resource not bound as a shader resource");
  D3D11_SHADER_RESOURCE_VIEW_DESC v{};
  if (desc) {
    // The description is copied because an UNKNOWN format is replaced by the resource's own; the
    // completed copy, not the caller's, goes to the view object.
    v = *desc;
    if (v.Format == DXGI_FORMAT_UNKNOWN) v.Format = d->format;
  } else {
    v.Format = d->format;
    switch (d->dimension) {
      case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
        v.ViewDimension = d->arraySize > 1 ? D3D11_SRV_DIMENSION_TEXTURE1DARRAY : D3D11_SRV_DIMENSION_TEXTURE1D;
        // The per-dimension structs share a union, and the array form begins with the same two mip
        // fields as the plain form. Filling the array form therefore serves both dimensions chosen
        // above.
        v.Texture1DArray = {0, d->mips, 0, d->arraySize};
        break;
      case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
        if (d->samples > 1) {
          v.ViewDimension = d->arraySize > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D11_SRV_DIMENSION_TEXTURE2DMS;
          v.Texture2DMSArray = {0, d->arraySize};
        } else {
          v.ViewDimension = d->arraySize > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DARRAY : D3D11_SRV_DIMENSION_TEXTURE2D;
          v.Texture2DArray = {0, d->mips, 0, d->arraySize};
        }
        break;
      case D3D11_RESOURCE_DIMENSION_TEXTURE3D:
        v.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
        v.Texture3D = {0, d->mips};
        break;
      default:
        v.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
        // The default view of a buffer counts 4-byte elements from the start: 64 bytes give 16
        // elements.
        v.Buffer = {0, d->width / 4};
        break;
    }
  }
  // Depth data is read through a typeless resource and a color format of its family, so a depth
  // format in the view itself is refused, whether the caller named it or it came from the
  // resource.
  if (FormatHas(v.Format, kFmtDepth)) return bad("depth format in a shader-resource view");
  if (d->dimension != D3D11_RESOURCE_DIMENSION_BUFFER && !ViewFormatFits(d->format, v.Format))
    return bad("view format does not fit the resource format");
  ViewRange range = StartRange(res, d, v.Format);
  bool ok = false;
  const bool tex2D = d->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
  switch (v.ViewDimension) {
    case D3D11_SRV_DIMENSION_TEXTURE1D:
      ok = d->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D &&
           MipRange(d->mips, v.Texture1D.MostDetailedMip, v.Texture1D.MipLevels, &range);
      break;
    case D3D11_SRV_DIMENSION_TEXTURE1DARRAY:
      ok = d->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D &&
           MipRange(d->mips, v.Texture1DArray.MostDetailedMip, v.Texture1DArray.MipLevels, &range) &&
           SliceRange(d->arraySize, v.Texture1DArray.FirstArraySlice, v.Texture1DArray.ArraySize, &range);
      break;
    case D3D11_SRV_DIMENSION_TEXTURE2D:
      ok = tex2D && d->samples == 1 && MipRange(d->mips, v.Texture2D.MostDetailedMip, v.Texture2D.MipLevels, &range);
      break;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
      ok = tex2D && d->samples == 1 &&
           MipRange(d->mips, v.Texture2DArray.MostDetailedMip, v.Texture2DArray.MipLevels, &range) &&
           SliceRange(d->arraySize, v.Texture2DArray.FirstArraySlice, v.Texture2DArray.ArraySize, &range);
      break;
    case D3D11_SRV_DIMENSION_TEXTURE2DMS: ok = tex2D && d->samples > 1; break;
    case D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY:
      ok = tex2D && d->samples > 1 &&
           SliceRange(d->arraySize, v.Texture2DMSArray.FirstArraySlice, v.Texture2DMSArray.ArraySize, &range);
      break;
    case D3D11_SRV_DIMENSION_TEXTURE3D:
      ok = d->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D &&
           MipRange(d->mips, v.Texture3D.MostDetailedMip, v.Texture3D.MipLevels, &range);
      break;
    case D3D11_SRV_DIMENSION_TEXTURECUBE:
      ok = tex2D && (d->misc & D3D11_RESOURCE_MISC_TEXTURECUBE) &&
           MipRange(d->mips, v.TextureCube.MostDetailedMip, v.TextureCube.MipLevels, &range) &&
           SliceRange(d->arraySize, 0, 6, &range);
      break;
    case D3D11_SRV_DIMENSION_TEXTURECUBEARRAY:
      ok = tex2D && (d->misc & D3D11_RESOURCE_MISC_TEXTURECUBE) &&
           MipRange(d->mips, v.TextureCubeArray.MostDetailedMip, v.TextureCubeArray.MipLevels, &range) &&
           v.TextureCubeArray.NumCubes <= 0x7FFFFFFFu / 6 &&
           SliceRange(d->arraySize, v.TextureCubeArray.First2DArrayFace, v.TextureCubeArray.NumCubes * 6, &range);
      break;
    case D3D11_SRV_DIMENSION_BUFFER: ok = d->dimension == D3D11_RESOURCE_DIMENSION_BUFFER; break;
    default: break;
  }
  if (!ok) return bad("view dimension or range does not fit the resource");
  if (!out) return S_FALSE;
  *out = new ShaderResourceView(this, range, v);
  return S_OK;
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* res, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                       ID3D11RenderTargetView** out) {
  HRESULT r = CallResult(Call::kCreateRenderTargetView);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  ResourceData* d = DataOf(res);
  auto bad = [](const char* why) { return BadView("CreateRenderTargetView", why); };
  if (!d) return bad("no resource");
  if (!(d->bind & D3D11_BIND_RENDER_TARGET)) return bad("resource not bound as a render target");
  if (d->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D) return bad("only 2D render targets are supported");
  D3D11_RENDER_TARGET_VIEW_DESC v{};
  if (desc) {
    // Completed in the same way as a shader-resource view: an UNKNOWN format means the resource's
    // own, and a missing description covers mip 0 with all array slices.
    v = *desc;
    if (v.Format == DXGI_FORMAT_UNKNOWN) v.Format = d->format;
  } else {
    v.Format = d->format;
    if (d->samples > 1) {
      v.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DMS;
    } else if (d->arraySize > 1) {
      v.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
      v.Texture2DArray = {0, 0, d->arraySize};
    } else {
      v.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
      v.Texture2D = {0};
    }
  }
  // Two conditions are needed because a typeless resource may be viewed in any typed format of its
  // family, and not each of those has to be renderable.
  if (!ViewFormatFits(d->format, v.Format) || !FormatHas(v.Format, kFmtRenderTarget))
    return bad("view format does not fit the resource format");
  ViewRange range = StartRange(res, d, v.Format);
  const bool ok = TargetRange(d, v, D3D11_RTV_DIMENSION_TEXTURE2D, D3D11_RTV_DIMENSION_TEXTURE2DARRAY,
                              D3D11_RTV_DIMENSION_TEXTURE2DMS, &range);
  if (!ok) return bad("view dimension or range does not fit the resource");
  if (!out) return S_FALSE;
  *out = new RenderTargetView(this, range, v);
  return S_OK;
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* res, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                       ID3D11DepthStencilView** out) {
  HRESULT r = CallResult(Call::kCreateDepthStencilView);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  ResourceData* d = DataOf(res);
  auto bad = [](const char* why) { return BadView("CreateDepthStencilView", why); };
  if (!d) return bad("no resource");
  if (!(d->bind & D3D11_BIND_DEPTH_STENCIL)) return bad("resource not bound as depth-stencil");
  if (d->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D) return bad("only 2D depth-stencil views are supported");
  D3D11_DEPTH_STENCIL_VIEW_DESC v{};
  if (desc) {
    v = *desc;
  } else {
    v.Format = d->format;
    v.ViewDimension = d->samples > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
  }
  // Done after both branches, so it covers a caller's description that leaves the format open.
  if (v.Format == DXGI_FORMAT_UNKNOWN) v.Format = d->format;
  // Stricter than ViewFormatFits: the family has one depth format, and the view must name exactly
  // that one.
  if (!FormatHas(v.Format, kFmtDepth) || DepthFormatOfFamily(d->format) != v.Format)
    return bad("view format is not the depth format of the resource's family");
  if (v.Flags & ~3u) return bad("unknown flags");
  ViewRange range = StartRange(res, d, v.Format);
  const bool ok = TargetRange(d, v, D3D11_DSV_DIMENSION_TEXTURE2D, D3D11_DSV_DIMENSION_TEXTURE2DARRAY,
                              D3D11_DSV_DIMENSION_TEXTURE2DMS, &range);
  if (!ok) return bad("view dimension or range does not fit the resource");
  if (!out) return S_FALSE;
  *out = new DepthStencilView(this, range, v);
  return S_OK;
}

// ---- state objects ------------------------------------------------------------

template <class Obj, class Desc>
HRESULT Device::MakeState(int kind, const Desc& desc, std::string key, Obj** out) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  auto it = states_[kind].find(key);
  if (it != states_[kind].end()) {
    it->second->AddRef();
    *out = static_cast<Obj*>(it->second);
    return S_OK;
  }
  // Tested after the lookup, so at 4096 distinct states of one kind an existing one can still be
  // fetched and only a new one is refused.
  if (states_[kind].size() >= 4096) return D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS;
  Obj* obj = new Obj(this, desc, key);
  // The table stores a bare pointer and adds no reference of its own, so caching does not keep a
  // state alive; ForgetState is the way its entry goes. The key is moved here, after the object
  // was given its own use of it.
  states_[kind].emplace(std::move(key), static_cast<IUnknown*>(obj));
  NoteStateBuilt();
  *out = obj;
  return S_OK;
}

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out) {
  HRESULT r = CallResult(Call::kCreateBlendState);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  if (!desc) return E_INVALIDARG;
  std::string key;
  // The key holds the fields that matter, not the whole struct: BOOLs are reduced to true or
  // false, and without independent blending targets 1 to 7 are left out. Descriptions that differ
  // only there share an object, which carries the description of whoever created it first.
  Append(&key, desc->AlphaToCoverageEnable != 0);
  Append(&key, desc->IndependentBlendEnable != 0);
  for (int i = 0; i < 8; ++i) {
    const D3D11_RENDER_TARGET_BLEND_DESC& t = desc->RenderTarget[i];
    if (!desc->IndependentBlendEnable && i > 0) break;  // only target 0 counts
    // The factors are checked even for a target with blending off, so a zeroed target description
    // fails.
    if (!ValidBlend(t.SrcBlend) || !ValidBlend(t.DestBlend) || !ValidBlendOp(t.BlendOp) ||
        !ValidBlendAlpha(t.SrcBlendAlpha) || !ValidBlendAlpha(t.DestBlendAlpha) || !ValidBlendOp(t.BlendOpAlpha) ||
        t.RenderTargetWriteMask > 0xF) {
      ReportError("CreateBlendState: invalid blend factor, operation or write mask");
      return E_INVALIDARG;
    }
    Append(&key, t.BlendEnable != 0);
    Append(&key, t.SrcBlend);
    Append(&key, t.DestBlend);
    Append(&key, t.BlendOp);
    Append(&key, t.SrcBlendAlpha);
    Append(&key, t.DestBlendAlpha);
    Append(&key, t.BlendOpAlpha);
    Append(&key, t.RenderTargetWriteMask);
  }
  if (!out) return S_FALSE;
  BlendState* s = nullptr;
  r = MakeState(kStateBlend, *desc, std::move(key), &s);
  *out = s;
  return r;
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** out) {
  HRESULT r = CallResult(Call::kCreateDepthStencilState);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  if (!desc) return E_INVALIDARG;
  const D3D11_DEPTH_STENCIL_DESC& d = *desc;
  // Both faces are checked even when the stencil test is off, so an unused face must still hold
  // valid values.
  auto faceOk = [](const D3D11_DEPTH_STENCILOP_DESC& f) {
    return ValidStencilOp(f.StencilFailOp) && ValidStencilOp(f.StencilDepthFailOp) && ValidStencilOp(f.StencilPassOp) &&
           ValidCompare(f.StencilFunc);
  };
  if (d.DepthWriteMask > 1 || !ValidCompare(d.DepthFunc) || !faceOk(d.FrontFace) || !faceOk(d.BackFace)) {
    ReportError("CreateDepthStencilState: invalid write mask, comparison or stencil operation");
    return E_INVALIDARG;
  }
  std::string key;
  Append(&key, d.DepthEnable != 0);
  Append(&key, d.DepthWriteMask);
  Append(&key, d.DepthFunc);
  Append(&key, d.StencilEnable != 0);
  Append(&key, d.StencilReadMask);
  Append(&key, d.StencilWriteMask);
  // The whole struct can be added at once because it consists of four enums of equal size, with no
  // padding between them.
  Append(&key, d.FrontFace);
  Append(&key, d.BackFace);
  if (!out) return S_FALSE;
  DepthStencilState* s = nullptr;
  r = MakeState(kStateDepthStencil, d, std::move(key), &s);
  *out = s;
  return r;
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out) {
  HRESULT r = CallResult(Call::kCreateRasterizerState);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  if (!desc) return E_INVALIDARG;
  const D3D11_RASTERIZER_DESC& d = *desc;
  if ((d.FillMode != D3D11_FILL_WIREFRAME && d.FillMode != D3D11_FILL_SOLID) || d.CullMode < 1 || d.CullMode > 3) {
    ReportError("CreateRasterizerState: invalid fill or cull mode");
    return E_INVALIDARG;
  }
  std::string key;
  Append(&key, d.FillMode);
  Append(&key, d.CullMode);
  Append(&key, d.FrontCounterClockwise != 0);
  // The numeric fields are keyed by their bits, so for the float ones 0.0 and -0.0 make two
  // separate states.
  Append(&key, d.DepthBias);
  Append(&key, d.DepthBiasClamp);
  Append(&key, d.SlopeScaledDepthBias);
  Append(&key, d.DepthClipEnable != 0);
  Append(&key, d.ScissorEnable != 0);
  Append(&key, d.MultisampleEnable != 0);
  Append(&key, d.AntialiasedLineEnable != 0);
  if (!out) return S_FALSE;
  RasterizerState* s = nullptr;
  r = MakeState(kStateRasterizer, d, std::move(key), &s);
  *out = s;
  return r;
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) {
  HRESULT r = CallResult(Call::kCreateSamplerState);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  if (!desc) return E_INVALIDARG;
  const D3D11_SAMPLER_DESC& d = *desc;
  const bool comparison = (d.Filter & 0x80) != 0;
  // The comparison function is checked only for comparison filters, since the others do not use
  // it. Equal LOD limits are fine; a minimum above the maximum is not.
  if (!ValidFilter(d.Filter) || !ValidAddress(d.AddressU) || !ValidAddress(d.AddressV) || !ValidAddress(d.AddressW) ||
      d.MaxAnisotropy > 16 || (comparison && !ValidCompare(d.ComparisonFunc)) || d.MinLOD > d.MaxLOD) {
    ReportError("CreateSamplerState: invalid filter, address mode, anisotropy, comparison or LOD range");
    return E_INVALIDARG;
  }
  std::string key;
  Append(&key, d.Filter);
  Append(&key, d.AddressU);
  Append(&key, d.AddressV);
  Append(&key, d.AddressW);
  Append(&key, d.MipLODBias);
  Append(&key, d.MaxAnisotropy);
  // For other filters the function is keyed as 0, so samplers that differ only in this unused
  // field share one object.
  Append(&key, comparison ? d.ComparisonFunc : 0u);
  Append(&key, d.BorderColor);
  Append(&key, d.MinLOD);
  Append(&key, d.MaxLOD);
  if (!out) return S_FALSE;
  SamplerState* s = nullptr;
  r = MakeState(kStateSampler, d, std::move(key), &s);
  *out = s;
  return r;
}

// ---- shaders, layouts, queries ------------------------------------------------

namespace {

// Shared by the three shader stages: Obj is the concrete class to build and `stage` the one the
// bytecode must declare. The bytecode is parsed before anything is created, so bad input costs no
// object, and a null `out` still gets the full parse and the stage check.
template <class Obj, class Interface>
HRESULT MakeShader(Device* dev, Call call, ShaderStage stage, const void* code, SIZE_T size,
                   ID3D11ClassLinkage* linkage, Interface** out) {
  HRESULT r = CallResult(call);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  ShaderInfo info;
  std::string why;
  // A null code pointer or a class linkage skips the parser, leaving `why` empty; the message
  // below falls back to its fixed text in that case.
  if (!code || linkage || !ParseShaderBlob(code, size, &info, &why)) {
    ReportError("Create shader: " + (why.empty() ? std::string("no bytecode or a class linkage") : why));
    return E_INVALIDARG;
  }
  if (info.stage != stage) {
    ReportError("Create shader: bytecode of another stage");
    return E_INVALIDARG;
  }
  if (!out) return S_FALSE;
  Obj* s = new Obj(dev);
  const uint8_t* p = static_cast<const uint8_t*>(code);
  // The shader keeps its own copy of the bytecode, so the caller may free its buffer once the call
  // returns.
  s->bytecode.assign(p, p + size);
  s->info = std::move(info);
  // Without a GPU back end the shader is complete at this point. With one, translation needs the
  // bytecode and info set above, and its failure makes the creation fail with the same result
  // code.
  if (Gpu* gpu = dev->gpu()) {
    HRESULT t = gpu->Translate(s, &why);
    if (FAILED(t)) {
      ReportError("Create shader: " + why);
      s->Release();
      return t;
    }
  }
  *out = s;
  return S_OK;
}

}  // namespace

HRESULT Device::CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                   ID3D11VertexShader** out) {
  return MakeShader<VertexShader>(this, Call::kCreateVertexShader, ShaderStage::kVertex, code, size, linkage, out);
}
HRESULT Device::CreateGeometryShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                     ID3D11GeometryShader** out) {
  return MakeShader<GeometryShader>(this, Call::kCreateGeometryShader, ShaderStage::kGeometry, code, size, linkage,
                                    out);
}
HRESULT Device::CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage, ID3D11PixelShader** out) {
  return MakeShader<PixelShader>(this, Call::kCreatePixelShader, ShaderStage::kPixel, code, size, linkage, out);
}

// Checks the elements on their own and then against the inputs of the vertex shader passed along.
// The bytecode serves for this check and is not kept in the layout.
HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code, SIZE_T size,
                                  ID3D11InputLayout** out) {
  HRESULT r = CallResult(Call::kCreateInputLayout);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  auto bad = [](const std::string& why) {
    ReportError("CreateInputLayout: " + why);
    return E_INVALIDARG;
  };
  ShaderInfo info;
  std::string why;
  if (!code || !ParseShaderBlob(code, size, &info, &why)) return bad("bad shader bytecode: " + why);
  if (info.stage != ShaderStage::kVertex) return bad("bytecode is not a vertex shader");
  // Zero elements are allowed, even with a null array, for a shader that reads no vertex data.
  if (count > D3D11_IA_VERTEX_INPUT_STRUCTURE_ELEMENT_COUNT || (count && !elements)) return bad("element count");
  std::vector<LayoutElement> list;
  // For each slot, the byte just after the element declared last; an appended element starts
  // there.
  UINT slotEnd[kVBSlots] = {};
  for (UINT i = 0; i < count; ++i) {
    const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
    if (!e.SemanticName || !*e.SemanticName) return bad("element without a semantic name");
    const FormatInfo& fi = GetFormatInfo(e.Format);
    if (!(fi.flags & kFmtVertex)) return bad(std::string("format not usable as vertex input for ") + e.SemanticName);
    if (e.InputSlot >= kVBSlots) return bad("input slot out of range");
    if (e.InputSlotClass > 1 || (e.InputSlotClass == 0 && e.InstanceDataStepRate != 0))
      return bad("bad slot class or step rate");
    // In one slot a 12-byte element followed by an appended 8-byte one gives offsets 0 and 12, and
    // the next appended one starts at 20. An explicit offset moves this point too, so appending
    // follows the previous declaration, not the furthest byte used.
    UINT offset = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? slotEnd[e.InputSlot] : e.AlignedByteOffset;
    UINT bytes = fi.bitsPerTexel / 8;
    // Elements align to their own size up to 4 bytes: a 2-byte format needs an even offset, a
    // 16-byte one a multiple of 4.
    UINT align = bytes >= 4 ? 4 : bytes;
    if (align && offset % align) return bad(std::string("misaligned offset for ") + e.SemanticName);
    slotEnd[e.InputSlot] = offset + bytes;
    // A semantic is its name plus its index, so TEXCOORD0 and TEXCOORD1 can coexist, while
    // "texcoord" 0 would clash with the first.
    for (const LayoutElement& prev : list)
      if (prev.index == e.SemanticIndex && EqualNoCase(prev.semantic, e.SemanticName))
        return bad(std::string("duplicate semantic ") + e.SemanticName);
    list.push_back({e.SemanticName, e.SemanticIndex, e.Format, e.InputSlot, offset});
  }
  // Inputs marked as system values are not asked of the layout. Extra layout elements that the
  // shader does not read are accepted; just the missing ones are errors.
  for (const SignatureElement& s : info.inputs) {
    if (s.systemValue != 0) continue;
    bool found = false;
    for (const LayoutElement& el : list)
      if (el.index == s.index && EqualNoCase(el.semantic, s.semantic.c_str())) found = true;
    if (!found) return bad("the layout lacks " + s.semantic + std::to_string(s.index) + " that the shader reads");
  }
  if (!out) return S_FALSE;
  InputLayout* layout = new InputLayout(this);
  layout->elements = std::move(list);
  *out = layout;
  return S_OK;
}

HRESULT Device::CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** out) {
  HRESULT r = CallResult(Call::kCreateQuery);
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  if (!desc || desc->Query > D3D11_QUERY_TIMESTAMP_DISJOINT || desc->MiscFlags > 1) {
    ReportError("CreateQuery: unknown query kind or flags");
    return E_INVALIDARG;
  }
  if (!out) return S_FALSE;
  *out = new Query(this, *desc);
  return S_OK;
}

}  // namespace platform::d3d11

// ---- creation ---------------------------------------------------------------------

using namespace platform::d3d11;

HRESULT D3D11CreateDevice(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, void* Software, UINT Flags,
                          const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion,
                          ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                          ID3D11DeviceContext** ppImmediateContext) {
  // The outputs are cleared before any check, so a caller sees null after each failure below.
  if (ppDevice) *ppDevice = nullptr;
  if (ppImmediateContext) *ppImmediateContext = nullptr;
  HRESULT r = CallResult(Call::kCreateDevice);
  if (FAILED(r)) return r;
  if (SDKVersion != D3D11_SDK_VERSION) return E_INVALIDARG;
  // An explicit adapter goes with driver type UNKNOWN and with no other, and UNKNOWN in turn
  // demands an adapter. The next line ties the software module to the SOFTWARE type in the same
  // two-way manner.
  if ((pAdapter != nullptr) != (DriverType == D3D_DRIVER_TYPE_UNKNOWN)) return E_INVALIDARG;
  if ((Software != nullptr) != (DriverType == D3D_DRIVER_TYPE_SOFTWARE)) return E_INVALIDARG;
  const UINT knownFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x800;
  if (Flags & ~knownFlags) return E_INVALIDARG;
  static const D3D_FEATURE_LEVEL kDefault[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
                                               D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
  if (pFeatureLevels && FeatureLevels == 0) return E_INVALIDARG;
  const D3D_FEATURE_LEVEL* levels = pFeatureLevels ? pFeatureLevels : kDefault;
  UINT n = pFeatureLevels ? FeatureLevels : 6;
  D3D_FEATURE_LEVEL chosen = static_cast<D3D_FEATURE_LEVEL>(0);
  // The caller's order decides: the first level between 9_1 and 11_0 wins, even if a higher one
  // comes later. A list of 11_1 and 10_0 skips the first and gives 10_0; with no level in range
  // the call fails.
  for (UINT i = 0; i < n && !chosen; ++i)
    if (levels[i] <= D3D_FEATURE_LEVEL_11_0 && levels[i] >= D3D_FEATURE_LEVEL_9_1) chosen = levels[i];
  if (!chosen) return E_INVALIDARG;
  if (pFeatureLevel) *pFeatureLevel = chosen;
  // The chosen level has already been written, so a call without device and context pointers
  // serves to ask which level would be used.
  if (!ppDevice && !ppImmediateContext) return S_FALSE;
  Device* device = new Device(Flags, chosen);
  // A missing back end is fatal only when the configuration itself demands Vulkan. With kAuto the
  // device carries on headless.
  if (!device->gpu() && device->config().backEnd == BackEnd::kVulkan) {
    device->Release();
    return DXGI_ERROR_UNSUPPORTED;
  }
  // Takes a reference of its own, on the device, beside the one from creation.
  if (ppImmediateContext) device->GetImmediateContext(ppImmediateContext);
  if (ppDevice) {
    *ppDevice = device;
  } else {
    // Nobody asked for the device itself, so the creation reference is dropped. The context's
    // reference, taken just before, keeps the device alive; in the opposite order this Release
    // would destroy it.
    device->Release();
  }
  return S_OK;
}
